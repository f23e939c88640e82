#include "reporting/regua.h"

#include <QFont>
#include <algorithm>

#include "platform/report/report.h"
#include "reporting/textfilter.h"

int CaracteresNaLargura(const TReport& r, const QFont& fonte, QChar traco, int unidades) {
  return unidades / std::max(1, r.TextWidth(fonte, QString(traco)));
}

QString CortaRegua(const TReport& r, const QString& regua, int caracteresNaTela,
                   int caracteresExportados) {
  if (r.Output() == TReportOutput::Screen) return regua.left(caracteresNaTela);
  if (r.Output() == TReportOutput::Export && r.FilterName() != tzrRptTextFilter::kFilterName)
    return regua.left(caracteresExportados);
  return regua;
}
