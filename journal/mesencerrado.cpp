#include "journal/mesencerrado.h"

#include "core/arquivoslivros.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"

namespace {

QString MesDoisDigitos(int mes) {
  return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
}

// A live row of the month and kind; deleted rows keep their keys until the file is packed.
bool TemLinhaEncerramento(TZrTable& cgsc, const QString& mm, const QString& tipo) {
  if (!cgsc.FindKey({mm, tipo})) return false;
  for (; !cgsc.Eof(); cgsc.Next()) {
    if (cgsc.FieldByName(CGSC::MES)->AsString().trimmed() != mm ||
        cgsc.FieldByName(CGSC::TIPO)->AsString().trimmed() != tipo)
      return false;
    if (!cgsc.IsDeleted()) return true;
  }
  return false;
}

}  // namespace

bool MesSobEncerramento(const QString& empresa, const QString& ano, int mes) {
  TZrTable cgsc;
  if (!AbreSaldos(cgsc, empresa, ano)) return false;
  cgsc.SetIndexName(QString::fromLatin1(CGSC::TagMesTipo));
  if (TemLinhaEncerramento(cgsc, QStringLiteral("12"),
                           QString::fromLatin1(CGSC::TipoEncerramentoAnual)))
    return true;
  for (int m = qMax(mes, 1); m <= 12; ++m)
    if (TemLinhaEncerramento(cgsc, MesDoisDigitos(m),
                             QString::fromLatin1(CGSC::TipoEncerramentoMensal)))
      return true;
  return false;
}

QString RecusaPostagemMesEncerrado(const QString& empresa, const QString& ano, int mes) {
  if (!MesSobEncerramento(empresa, ano, mes)) return {};
  return QStringLiteral("O mês de ") + NomeMes(mes) +
         QStringLiteral(" já foi encerrado e o encerramento não incluiria estes lançamentos. "
                        "Para lançar neste mês, cancele o encerramento através do menu "
                        "\"Cancelar Encerramento\", faça os lançamentos e refaça o encerramento.");
}
