// TfrmEmpresaConfiguracoes: building the pages.
#include "registers/configuracao_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "janelas/atalhos.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/ui/field_navigation.h"
#include "registers/editsaida.h"
#include "uikit/comboedit.h"
#include "uikit/kitlabels.h"

using platform::ui::FieldNavigationHook;

namespace {

using TComboEditSaida = TEditComSaida<TComboEdit>;

QComboBox* Lista(QWidget* dono, const QString& nome, const QStringList& itens) {
  auto* c = new QComboBox(dono);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

}  // namespace

TfrmEmpresaConfiguracoes::TfrmEmpresaConfiguracoes(QWidget* parent)
    : QWidget(parent), empresa_(EmpresaAtual), ano_(AnoAtual), nome_(NomeEmpresaAtual) {
  setObjectName(QStringLiteral("frmEmpresaConfiguracoes"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Configurações: ") + empresa_ + QStringLiteral(" - ") + nome_);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // Each page by its Alt+letter, which also puts the focus in its first field.
  PageControl->addTab(CriaPaginaConfiguracao(), QStringLiteral("Con&figuração de Contas"));
  PageControl->addTab(CriaPaginaGrupos(), QStringLiteral("&Grupos de Contas"));
  PageControl->addTab(CriaPaginaChaves(), QStringLiteral("Contas C&haves"));
  PageControl->addTab(CriaPaginaHistoricos(), QStringLiteral("Histó&ricos"));
  PageControl->addTab(CriaPaginaCentroCusto(), QStringLiteral("Centro de C&usto"));
  bbtnAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnAplicar->setObjectName(QStringLiteral("bbtnAplicar"));
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  for (QPushButton* b : {bbtnAplicar, bbtnOk, bbtnCancela}) b->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnAplicar);
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  auto* l = new QVBoxLayout(this);
  l->addWidget(PageControl);
  l->addLayout(botoes);
  connect(bbtnAplicar, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { Armazena(); }); });
  connect(bbtnOk, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, [this] { close(); });
  // Esc is Cancela's from any control of the window.
  QAction* esc = NovaAcao(this, "actCancela", QString(), QKeySequence(Qt::Key_Escape));
  addAction(esc);
  connect(esc, &QAction::triggered, this, [this] { close(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { AtualizaMascaraChaves(); });
  // Ctrl+Tab is the pages' here, not the main window's next child window. Backwards one
  // sequence only: the X keyboard offers Ctrl+Shift+Tab as Ctrl+Backtab too, and two actions
  // on one key are ambiguous, so neither ran.
  for (const auto& [tecla, passo] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
    auto* a = new QAction(this);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, passo] { MudaPagina(passo); });
  }
  ExecutaProtegido([this] { Carrega(); });
  LigaAtalhos(this);
  resize(700, 470);
}

TfrmEmpresaConfiguracoes::~TfrmEmpresaConfiguracoes() = default;

QWidget* TfrmEmpresaConfiguracoes::CriaPaginaConfiguracao() {
  auto* p = new QWidget;
  grpPlanoGeral = new QGroupBox(QStringLiteral(" Plano Geral "), p);
  rbtnImportar = new QRadioButton(QStringLiteral("Importar Plano Padrão"), grpPlanoGeral);
  rbtnPersonalizado = new QRadioButton(QStringLiteral("Personalizado"), grpPlanoGeral);
  rbtnImportar->setObjectName(QStringLiteral("rbtnImportar"));
  rbtnPersonalizado->setObjectName(QStringLiteral("rbtnPersonalizado"));
  lblPlanoPadrao = new QLabel(QStringLiteral("Selecione um Plano padrão do Sistema"), grpPlanoGeral);
  cboPlanoPadrao = Lista(grpPlanoGeral, QStringLiteral("cboPlanoPadrao"), {});
  auto* gp = new QGridLayout(grpPlanoGeral);
  gp->addWidget(rbtnImportar, 0, 0);
  gp->addWidget(rbtnPersonalizado, 1, 0);
  gp->addWidget(lblPlanoPadrao, 0, 1);
  gp->addWidget(cboPlanoPadrao, 1, 1);
  gp->setColumnStretch(1, 1);

  grpEstrutura = new QGroupBox(QStringLiteral(" Estrutura das Contas "), p);
  QStringList graus;
  for (int g = kMinGrausPlano; g <= kMaxGrausConta; ++g)
    graus << QStringLiteral("%1 Graus").arg(g, 2, 10, QLatin1Char('0'));
  cboGraus = Lista(grpEstrutura, QStringLiteral("cboGraus"), graus);
  auto* ge = new QGridLayout(grpEstrutura);
  ge->addWidget(new QLabel(QStringLiteral("Número de graus :"), grpEstrutura), 0, 0, 1, 2);
  ge->addWidget(cboGraus, 0, 2, 1, 2);
  for (int g = 1; g <= kMaxGrausConta; ++g) {
    const int linha = 1 + (g - 1) / 5, coluna = ((g - 1) % 5) * 2;
    ge->addWidget(new QLabel(QStringLiteral("%1º :").arg(g), grpEstrutura), linha, coluna);
    if (g <= 2) {
      cboDigitos[g] = nullptr;
      ge->addWidget(new QLabel(QStringLiteral("1"), grpEstrutura), linha, coluna + 1);
      continue;
    }
    cboDigitos[g] = Lista(grpEstrutura, QStringLiteral("cboDigitos%1").arg(g),
                          g <= 4 ? QStringList{"1", "2", "3", "4"}
                                 : QStringList{"1", "2", "3", "4", "5", "6"});
    ge->addWidget(cboDigitos[g], linha, coluna + 1);
  }
  cboDigitos[0] = nullptr;
  chkZerosDir = new QCheckBox(QStringLiteral("Preencher graus com zeros à direita."), grpEstrutura);
  chkZeroEGrau = new QCheckBox(QStringLiteral("Considerar zero (0) como dígito válido."), grpEstrutura);
  chkPonto = new QCheckBox(QStringLiteral("Exibir mascara com ponto entre os graus."), grpEstrutura);
  lblMascara = new QLabel(grpEstrutura);
  lblMascara->setObjectName(QStringLiteral("lblMascara"));
  ge->addWidget(chkZerosDir, 4, 0, 1, 10);
  ge->addWidget(chkZeroEGrau, 5, 0, 1, 10);
  ge->addWidget(chkPonto, 6, 0, 1, 10);
  ge->addWidget(new QLabel(QStringLiteral("Máscara :"), grpEstrutura), 7, 0, 1, 2);
  ge->addWidget(lblMascara, 7, 2, 1, 8);
  lblAviso = new QLabel(QStringLiteral("Já existem contas cadastradas no Plano desta empresa. "
                                       "Estas configurações só podem ser alteradas com o Plano "
                                       "vazio."),
                        p);
  lblAviso->setObjectName(QStringLiteral("lblAviso"));
  lblAviso->setWordWrap(true);
  lblAviso->setStyleSheet(QStringLiteral("color: #a00000"));
  auto* l = new QVBoxLayout(p);
  l->addWidget(grpPlanoGeral);
  l->addWidget(grpEstrutura);
  l->addWidget(lblAviso);
  l->addStretch(1);
  connect(rbtnImportar, &QRadioButton::clicked, this, [this] { AplicaPlanoPadrao(); });
  connect(rbtnPersonalizado, &QRadioButton::clicked, this, [this] { rbtnPersonalizadoClick(); });
  connect(cboPlanoPadrao, &QComboBox::activated, this, [this] { AplicaPlanoPadrao(); });
  connect(cboGraus, &QComboBox::activated, this, [this] { cboGrausChange(); });
  connect(chkZerosDir, &QCheckBox::clicked, this, [this] { chkZerosDirClick(); });
  connect(chkPonto, &QCheckBox::clicked, this, [this] { AtualizaPreview(); });
  for (int g = 3; g <= kMaxGrausConta; ++g)
    connect(cboDigitos[g], &QComboBox::currentIndexChanged, this, [this, g] {
      // A level beyond the number of levels keeps no width.
      if (!cboDigitos[g]->isEnabled() && cboDigitos[g]->currentIndex() >= 0)
        cboDigitos[g]->setCurrentIndex(-1);
      AtualizaPreview();
    });
  return p;
}

QWidget* TfrmEmpresaConfiguracoes::CriaPaginaGrupos() {
  auto* p = new QWidget;
  auto* g = new QGridLayout(p);
  cboGrupo[0] = nullptr;
  for (int i = 1; i <= 9; ++i) {
    cboGrupo[i] = Lista(p, QStringLiteral("cboGrupo%1").arg(i), TiposGrupoConta());
    // Alt+digit takes the user to the group's list.
    auto* rotulo = new TKitLabel(p);
    rotulo->setObjectName(QStringLiteral("lblGrupo%1").arg(i));
    rotulo->SetCaption(QStringLiteral("&%1 -").arg(i));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(19);
    fonte.setBold(true);
    rotulo->setFont(fonte);
    rotulo->SetAutoSize(true);
    rotulo->setMinimumSize(rotulo->size());  // the layout keeps the size the caption takes
    rotulo->SetFocusControl(cboGrupo[i]);
    g->addWidget(rotulo, i - 1, 0);
    g->addWidget(cboGrupo[i], i - 1, 1);
    connect(cboGrupo[i], &QComboBox::currentIndexChanged, this, [this] { Alterou(); });
  }
  g->setColumnStretch(2, 1);
  g->setRowStretch(9, 1);
  return p;
}

QWidget* TfrmEmpresaConfiguracoes::CriaPaginaChaves() {
  auto* p = new QWidget;
  auto* l = new QVBoxLayout(p);
  const auto grupo = [&](const QString& titulo, std::initializer_list<std::pair<const char*, TComboEdit**>> campos) {
    auto* box = new QGroupBox(titulo, p);
    auto* g = new QGridLayout(box);
    int linha = 0;
    for (const auto& [rotulo, edit] : campos) {
      *edit = new TComboEdit(box);
      (*edit)->setMaximumWidth(220);
      (*edit)->ClickKey = VK_F2;
      (*edit)->installEventFilter(this);
      // Enter on an empty key account opens the look-up: the form moves the focus itself.
      FieldNavigationHook::SetRole(*edit, FieldNavigationHook::Role::Ignore);
      (*edit)->OnButtonClick = [this, e = *edit] { ExecutaProtegido([&] { PesquisaConta(e); }); };
      (*edit)->OnChange = [this] { Alterou(); };
      g->addWidget(new QLabel(QString::fromUtf8(rotulo), box), linha, 0);
      g->addWidget(*edit, linha++, 1);
    }
    g->setColumnStretch(2, 1);
    l->addWidget(box);
  };
  grupo(QStringLiteral(" Ativo "), {{"Lucro na venda", &edtLucroVenda},
                                    {"Prejuízo na venda", &edtPrejuizoVenda},
                                    {"Capital", &edtCapital}});
  grupo(QStringLiteral(" Encerramento / DLPA"), {{"Resultados", &edtResultados},
                                                 {"Prejuízos acumulados", &edtPrejuizosAcum},
                                                 {"Lucros acumulados", &edtLucrosAcum}});
  l->addStretch(1);
  return p;
}

QWidget* TfrmEmpresaConfiguracoes::CriaPaginaHistoricos() {
  auto* p = new QWidget;
  auto* g = new QGridLayout(p);
  const char* rotulos[5] = {"Depreciação real do bem :", "Baixa do bem na conta :",
                            "Baixa da depreciação do bem :", "Registro da NF da venda do bem :",
                            "Hist. para lanc. final do encerramento:"};
  for (int i = 0; i < 5; ++i) {
    auto* e = new TComboEditSaida(p);
    e->setObjectName(QStringLiteral("edtHist%1").arg(i));
    e->SetMaxLength(5);
    e->setMaximumWidth(90);
    e->Saida = [this, i] {
      MostraHistorico(i);
      return true;
    };
    e->OnChange = [this, i] {
      lblHist[i]->setText(NomeHistorico(edtHist[i]->Text()));
      Alterou();
    };
    e->ClickKey = VK_F2;
    e->OnButtonClick = [this, i] {
      ExecutaProtegido([this, i] {
        PesquisaHistoricos({edtHist[i], lblHist[i]}, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                           historicosEmpresa_ ? empresa_ : QString());
      });
    };
    edtHist[i] = e;
    lblHist[i] = new QLabel(p);
    g->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), p), i, 0);
    g->addWidget(e, i, 1);
    g->addWidget(lblHist[i], i, 2);
  }
  g->setColumnStretch(2, 1);
  g->setRowStretch(5, 1);
  return p;
}

QWidget* TfrmEmpresaConfiguracoes::CriaPaginaCentroCusto() {
  auto* p = new QWidget;
  rbtnRateioAuto = new QRadioButton(
      QStringLiteral("Rateio automático de lançamento em contas do centro de custo."), p);
  rbtnRateioManual = new QRadioButton(
      QStringLiteral("Rateio manual de lançamento em contas do centro de custo."), p);
  for (QRadioButton* r : {rbtnRateioAuto, rbtnRateioManual})
    connect(r, &QRadioButton::toggled, this, [this] { Alterou(); });
  auto* l = new QVBoxLayout(p);
  l->addWidget(rbtnRateioAuto);
  l->addWidget(rbtnRateioManual);
  l->addStretch(1);
  return p;
}

bool TfrmEmpresaConfiguracoes::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    auto* e = dynamic_cast<TComboEdit*>(watched);
    if (e && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && SoDigitos(e->Text()).isEmpty()) {
      ExecutaProtegido([&] { PesquisaConta(e); });
      return true;
    }
    if (e) return FieldNavigationHook::NavigateKey(e, static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmEmpresaConfiguracoes::MudaPagina(int passo) {
  const int n = PageControl->count();
  if (n == 0) return;
  PageControl->setCurrentIndex((PageControl->currentIndex() + passo + n) % n);
  // The page's first field takes the keys, as with its letter.
  if (QWidget* campo = PrimeiroCampo(PageControl->currentWidget()))
    campo->setFocus(Qt::TabFocusReason);
}
