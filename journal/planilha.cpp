#include "journal/planilha.h"

#include <QComboBox>
#include <array>

#include "core/dmmain.h"
#include "core/relatorios.h"
#include "journal/lancamentos_con.h"
#include "journal/mescontabil.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

// The run's state: the row counter and the first-row flag. The flag is raised for the first
// row and at the start of every page and lowered by the detail band's before-print event,
// which first notes it for the row being printed: so the headings print on the first row of
// every page, whatever order the engine gives the band's and its cells' events.
struct TfrmLancamentosContabeisPlan::Estado {
  int contador = 0;
  bool primeiraLinha = true;
  bool cabecalhoDaLinha = false;  // the row being printed carries the headings
};

namespace {

struct Celula {
  const char* nome;
  int largura;  // screen pixels of the original layout
  const char* titulo;
  TTextAlign alinhamento;
};

constexpr std::array<Celula, 6> kCelulas{{
    {"lblDia", 50, "Dia", TTextAlign::Left},
    {"lblDeb", 150, "Débito", TTextAlign::Left},
    {"lblCre", 149, "Crédito", TTextAlign::Left},
    {"lblHis", 50, "C. Hist.", TTextAlign::Left},
    {"lblCom", 238, "Complemento do Histórico", TTextAlign::Center},
    {"lblVal", 94, "Valor", TTextAlign::Center},
}};

TRLabel* PlanilhaRotulo(TRBand* banda, const QString& nome, const QString& texto, int y,
                        int largura, const QFont& fonte) {
  auto* l = banda->AddLabel(nome, texto, 0, y, largura, banda->Report().LineHeight(fonte));
  l->Font = fonte;
  return l;
}

}  // namespace

TfrmLancamentosContabeisPlan::TfrmLancamentosContabeisPlan()
    : estado_(std::make_shared<Estado>()) {}

TfrmLancamentosContabeisPlan::~TfrmLancamentosContabeisPlan() = default;

std::unique_ptr<TReport> TfrmLancamentosContabeisPlan::Relatorio() {
  auto r = std::make_unique<TReport>();
  r->Title = QStringLiteral("PLANILHA DE LANÇAMENTOS CONTÁBEIS");
  r->Page.Paper = TPaperSize::A4;
  r->Page.Orientation = TPageOrientation::Portrait;
  r->Page.TopMargin = 100;
  r->Page.BottomMargin = 100;
  r->Page.LeftMargin = 80;
  r->Page.RightMargin = 80;
  r->Font = QFont(QStringLiteral("Arial"), 9);
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;

  TRBand* cab = r->AddBand(TRBandType::PageHeader, QStringLiteral("rbCabecalho"));
  QFont titulo = r->Font;
  titulo.setPointSize(12);
  titulo.setBold(true);
  auto* t = PlanilhaRotulo(cab, QStringLiteral("lblTitulo"), r->Title, 0, largura, titulo);
  t->Alignment = TTextAlign::Center;
  int y = t->Height + 20;
  for (const auto& [nome, texto] : {std::pair{QStringLiteral("lblEmp"), lblEmp},
                                    std::pair{QStringLiteral("lblCNPJ_IE"), lblCNPJ_IE},
                                    std::pair{QStringLiteral("lblData"), lblData}}) {
    y += PlanilhaRotulo(cab, nome, texto, y, largura, r->Font)->Height + 5;
  }
  cab->Height = y + 20;

  TRBand* det = r->AddBand(TRBandType::Detail, QStringLiteral("rbDetalhe"));
  det->Height = PixelsToUnits(25);
  det->AddShape(QStringLiteral("shpTopo"), TRShapeKind::HorLine, 0, 0, largura, 1);
  det->AddShape(QStringLiteral("shpBase"), TRShapeKind::HorLine, 0, det->Height - 1, largura, 1);
  int x = 0;
  std::shared_ptr<Estado> e = estado_;
  for (size_t i = 0; i < kCelulas.size(); ++i) {
    const Celula& c = kCelulas[i];
    const int w = PixelsToUnits(c.largura);
    det->AddShape(QStringLiteral("shpVert%1").arg(i), TRShapeKind::VertLine, x, 0, 1, det->Height);
    auto* l = det->Add<TRLabel>(QString::fromLatin1(c.nome));
    l->Left = x + 10;
    l->Width = w - 20;
    l->Height = r->LineHeight(r->Font);
    l->Top = (det->Height - l->Height) / 2;
    l->Alignment = c.alinhamento;
    const QString cabecalho = QString::fromUtf8(c.titulo);
    l->OnPrint = [e, cabecalho](TRTextItem&, QString& texto) {
      texto = e->cabecalhoDaLinha ? cabecalho : QString();
    };
    x += w;
  }
  det->AddShape(QStringLiteral("shpVertFim"), TRShapeKind::VertLine, std::min(x, largura - 1), 0, 1,
                det->Height);
  det->BeforePrint = [e](TRBand&, bool&) {
    e->cabecalhoDaLinha = e->primeiraLinha;
    e->primeiraLinha = false;
  };

  r->BeforePrint = [e](TReport&) {
    e->contador = 0;
    e->primeiraLinha = true;
  };
  r->OnStartPage = [e](TReport&) { e->primeiraLinha = true; };
  r->OnNeedData = [this, e](TReport&, bool& mais) {
    mais = e->contador < kLinhas;
    if (!mais) return;
    if (e->contador == 0) e->primeiraLinha = true;
    ++e->contador;
    if (Progresso) Progresso(e->contador * 100 / kLinhas);
  };
  return r;
}

void MostraPlanilha(TfrmLancamentosContabeisCon& browse) {
  if (browse.Ocupado()) return;
  if (!browse.Mes()) {
    MessageDlg(QStringLiteral("Selecione o mês antes de realizar esta operação!"),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    browse.cbxMes->setFocus(Qt::OtherFocusReason);
    return;
  }
  const TContextoMes& c = browse.Mes()->Contexto();
  TfrmLancamentosContabeisPlan planilha;
  planilha.lblEmp = QStringLiteral("EMPRESA: ") + c.Empresa + QStringLiteral(" - ") + c.NomeEmpresa;
  planilha.lblCNPJ_IE = TZrEmpresa().LinhaDocumentos(c.Empresa, true, true, true);
  planilha.lblData = browse.cbxMes->currentText().mid(5) + QStringLiteral(" de ") + c.Ano;
  std::unique_ptr<TReport> relatorio = planilha.Relatorio();
  ProcessaPreview(*relatorio);
}
