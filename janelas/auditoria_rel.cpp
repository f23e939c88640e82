// The audit viewer's printed list.
#include "janelas/auditoria_form.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"

namespace {

constexpr int kLinha = 45;  // 0.1 mm

TRLabel* Rotulo(TRBand* banda, const QString& nome, const QString& texto, int x, int y, int w) {
  return banda->AddLabel(nome, texto, x, y, w, kLinha);
}

}  // namespace

std::unique_ptr<TReport> RelatorioAuditoria(TDataSet* consulta, const TCabecalhoAuditoria& c) {
  auto r = std::make_unique<TReport>();
  r->Title = QStringLiteral("RELATORIO DE AUDITORIA");
  r->Font = QFont(QStringLiteral("Courier New"), 8);
  r->DataSet = consulta;
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;

  TRBand* cabecalho = r->AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  cabecalho->Height = 6 * kLinha;
  Rotulo(cabecalho, QStringLiteral("lblTitulo"), r->Title, 0, 0, largura / 2);
  cabecalho->AddSysData(QStringLiteral("sysData"), TRSysDataKind::Date, QStringLiteral("DATA: "),
                        largura / 2, 0, largura / 4, kLinha);
  cabecalho->AddSysData(QStringLiteral("sysPagina"), TRSysDataKind::PageNumber,
                        QStringLiteral("PAGINA: "), largura - largura / 4, 0, largura / 4, kLinha,
                        TTextAlign::Right);
  Rotulo(cabecalho, QStringLiteral("lblPesquisa"), QStringLiteral("PESQUISA POR:      ") + c.filtro,
         0, kLinha + 10, largura);
  Rotulo(cabecalho, QStringLiteral("lblIntervalo"),
         QStringLiteral("INTERVALO:         ") + c.intervalo, 0, 2 * kLinha + 10, largura);
  Rotulo(cabecalho, QStringLiteral("lblTexto"),
         QStringLiteral("TEXTO PARA FILTRO: ") + c.texto.trimmed(), 0, 3 * kLinha + 10, largura);

  const struct {
    const char* campo;
    const char* titulo;
    int largura;  // 0.1 mm
  } colunas[] = {{"USUARIO", "USUARIO", 480},
                 {"MODULO", "MODULO", 700},
                 {"ESTACAO", "COMPUTADOR", 340},
                 {"DATA", "DATA", 220},
                 {"HORA", "HORA", 120}};
  TRBand* detalhe = r->AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
  detalhe->Height = kLinha;
  int x = 0, i = 0;
  TRDBText* hora = nullptr;
  for (const auto& col : colunas) {
    Rotulo(cabecalho, QStringLiteral("lblColuna%1").arg(i), QString::fromLatin1(col.titulo), x,
           4 * kLinha + 20, col.largura);
    auto* t = detalhe->Add<TRDBText>(QStringLiteral("dbt%1").arg(i++));
    t->DataSet = consulta;
    t->DataField = QString::fromLatin1(col.campo);
    t->Left = x;
    t->Width = col.largura;
    t->Height = kLinha;
    x += col.largura + 20;
    hora = t;
  }
  // Hours and minutes only.
  hora->OnPrint = [](TRTextItem&, QString& texto) { texto = texto.left(5); };
  for (int linha : {4 * kLinha + 12, 5 * kLinha + 22}) {
    auto* regua = cabecalho->Add<TRShape>(QStringLiteral("shpRegua%1").arg(linha));
    regua->Shape = TRShapeKind::HorLine;
    regua->Top = linha;
    regua->Width = largura;
    regua->Height = 4;
  }
  return r;
}
