#include "core/relatorios.h"

#include "platform/report/report.h"

QStringList NomesImpressoras;
QStringList TabelaFontesImpressoras;
bool ImprimeCondensado = false;
bool AutoVisualizarRelatorios = true;
QWidget* JanelaRelatorios = nullptr;
std::function<int()> ContaImpressoras;

QString EntradaFontesImpressora(int indice, const QString&, const QStringList&) {
  return QString::number(indice) + QChar(10);
}
void CarregaFontesImpressoras() {}
void ProcessaPreview(TReport& relatorio) {
  ProcessaPreview(JanelaRelatorios, relatorio, AutoVisualizarRelatorios);
}
void ProcessaPreview(QWidget*, TReport&, bool) {
  ImprimeCondensado = false;
}
