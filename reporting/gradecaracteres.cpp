#include "reporting/gradecaracteres.h"

#include <QFont>
#include <algorithm>

#include "platform/report/report.h"
#include "reporting/regua.h"

void TGradeCaracteres::Prepara(TReport& r) {
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Page.Orientation = TPageOrientation::Portrait;
  coluna = std::max(1, r.TextWidth(r.Font, QString(100, QLatin1Char('M'))) / 100);
  altura = r.LineHeight(r.Font);
  colunas = (r.Page.Width() - r.Page.LeftMargin - r.Page.RightMargin) / coluna;
}

TRLabel* TGradeCaracteres::Rotulo(TRBand* b, const QString& nome, int col, int largura, int linha,
                                  TTextAlign alinha) const {
  return b->AddLabel(nome, {}, col * coluna, linha * altura, std::max(1, largura) * coluna, altura,
                     alinha);
}

TRLabel* TGradeCaracteres::Regua(TRBand* b, const QString& nome, int linha, int largura,
                                 int tracos) const {
  TRLabel* l = Rotulo(b, nome, 0, largura, linha);
  l->Caption = QString(tracos, QLatin1Char('-'));
  const int naTela = colunas;
  l->OnPrint = [naTela](TRTextItem& item, QString& texto) {
    texto = CortaRegua(item.Report(), texto, naTela, 114);
  };
  return l;
}
