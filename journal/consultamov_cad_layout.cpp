// The controls of the consultation window and their wiring.
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "journal/consultamov_cad.h"
#include "journal/consultamov_grafico.h"
#include "uikit/comboedit.h"
#include "uikit/kittypes.h"

namespace {

QRadioButton* Opcao(QWidget* pai, const char* nome, const QString& texto) {
  auto* r = new QRadioButton(texto, pai);
  r->setObjectName(QLatin1String(nome));
  return r;
}

}  // namespace

void TfrmConsultaMovimentoCad::CriaControles() {
  CriaMenu();
  auto* l = new QVBoxLayout(this);
  l->setMenuBar(mnuPrincipal);
  l->addWidget(CriaCabecalho());
  pgcConsulta = new QTabWidget(this);
  pgcConsulta->setObjectName(QStringLiteral("pgcConsulta"));
  tbsGrade = CriaPaginaGrade();
  tbsGrafico = CriaPaginaGrafico();
  pgcConsulta->addTab(tbsGrade, QStringLiteral("&Grade"));
  pgcConsulta->addTab(tbsGrafico, QStringLiteral("Grá&fico"));
  l->addWidget(pgcConsulta, 1);
  l->addWidget(CriaRodape());
  resize(740, 620);
}

void TfrmConsultaMovimentoCad::CriaMenu() {
  mnuPrincipal = new QMenuBar(this);
  QMenu* estilo = mnuPrincipal->addMenu(QStringLiteral("Estilo do Gráfico "));
  estilo->setObjectName(QStringLiteral("mnuEstilo"));
  auto* grupo = new QActionGroup(this);
  auto item = [&](const char* nome, const QString& texto, bool marcavel) {
    QAction* a = estilo->addAction(texto);
    a->setObjectName(QLatin1String(nome));
    a->setCheckable(marcavel);
    return a;
  };
  mnuBarras = item("mnuBarras", QStringLiteral("Barras"), true);
  mnuPizza = item("mnuPizza", QStringLiteral("Pizza"), true);
  mnuLinhas = item("mnuLinhas", QStringLiteral("Linhas"), true);
  mnuPontos = item("mnuPontos", QStringLiteral("Pontos"), true);
  for (QAction* a : {mnuBarras, mnuPizza, mnuLinhas, mnuPontos}) grupo->addAction(a);
  mnuBarras->setChecked(true);
  estilo->addSeparator();
  mnuGrafico3D = item("mnuGrafico3D", QStringLiteral("Gráfico 3D"), true);
  mnuLegenda = item("mnuLegenda", QStringLiteral("Legenda"), true);
  mnuSair = mnuPrincipal->addAction(QStringLiteral("Sair"));
  mnuSair->setObjectName(QStringLiteral("mnuSair"));
}

QWidget* TfrmConsultaMovimentoCad::CriaCabecalho() {
  auto* w = new QWidget(this);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* rotulo = new QLabel(QStringLiteral("&Conta:"), w);
  edtConta = new TComboEdit(w);
  edtConta->setObjectName(QStringLiteral("edtConta"));
  edtConta->ClickKey = VK_F2;
  edtConta->setMinimumWidth(170);
  rotulo->setBuddy(edtConta);
  lblDescricao = new QLabel(w);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  lblDescricao->setMinimumWidth(220);
  edtReduzido = new QLineEdit(w);
  edtReduzido->setObjectName(QStringLiteral("edtReduzido"));
  edtReduzido->setReadOnly(true);
  edtReduzido->setFocusPolicy(Qt::NoFocus);
  edtReduzido->setFixedWidth(90);
  auto* giro = new QWidget(w);
  giro->setToolTip(QStringLiteral("Movimentar-se entre contas..."));
  auto* lg = new QVBoxLayout(giro);
  lg->setContentsMargins(0, 0, 0, 0);
  lg->setSpacing(0);
  spbAnterior = new QToolButton(giro);
  spbAnterior->setObjectName(QStringLiteral("spbAnterior"));
  spbAnterior->setArrowType(Qt::UpArrow);
  spbProxima = new QToolButton(giro);
  spbProxima->setObjectName(QStringLiteral("spbProxima"));
  spbProxima->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {spbAnterior, spbProxima}) {
    b->setFixedSize(18, 12);
    b->setToolTip(giro->toolTip());
    lg->addWidget(b);
  }
  l->addWidget(rotulo);
  l->addWidget(edtConta);
  l->addWidget(giro);
  l->addWidget(lblDescricao, 1);
  l->addWidget(new QLabel(QStringLiteral("Reduzido:"), w));
  l->addWidget(edtReduzido);
  return w;
}

QWidget* TfrmConsultaMovimentoCad::CriaPaginaGrade() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tbsGrade"));
  grdMovimento = new QTableWidget(12, 4, w);
  grdMovimento->setObjectName(QStringLiteral("grdMovimento"));
  grdMovimento->verticalHeader()->hide();
  grdMovimento->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdMovimento->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdMovimento->setSelectionMode(QAbstractItemView::SingleSelection);
  grdMovimento->setStyleSheet(QStringLiteral("QTableWidget::item { padding-right: 3px; }"));
  grdMovimento->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  auto* saldo = new QHBoxLayout;
  saldo->addWidget(new QLabel(QStringLiteral("Saldo Inicial:"), w));
  lblSaldoIni = new QLabel(w);
  lblSaldoIni->setObjectName(QStringLiteral("lblSaldoIni"));
  saldo->addWidget(lblSaldoIni);
  saldo->addStretch(1);
  auto* l = new QVBoxLayout(w);
  l->addLayout(saldo);
  l->addWidget(grdMovimento, 1);
  return w;
}

QWidget* TfrmConsultaMovimentoCad::CriaPaginaGrafico() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tbsGrafico"));
  chtMovimento = new TGraficoMovimento(w);
  auto* l = new QVBoxLayout(w);
  l->addWidget(chtMovimento, 1);
  return w;
}

QWidget* TfrmConsultaMovimentoCad::CriaRodape() {
  auto* w = new QWidget(this);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  rgpEncerramento = new QGroupBox(QStringLiteral("Considerar encerramento "), w);
  rgpEncerramento->setObjectName(QStringLiteral("rgpEncerramento"));
  rbtnNormal = Opcao(rgpEncerramento, "rbtnNormal", QStringLiteral("&Normal"));
  rbtnConsolidado = Opcao(rgpEncerramento, "rbtnConsolidado", QStringLiteral("Con&solidado"));
  rbtnNormal->setChecked(true);
  auto* le = new QHBoxLayout(rgpEncerramento);
  le->addWidget(rbtnNormal);
  le->addWidget(rbtnConsolidado);

  pnlOpcoes = new QWidget(w);
  pnlOpcoes->setObjectName(QStringLiteral("pnlOpcoes"));
  auto* estilo = new QGroupBox(QStringLiteral("Estilo do Gráfico "), pnlOpcoes);
  rbtnBarras = Opcao(estilo, "rbtnBarras", QStringLiteral("Barras"));
  rbtnPizza = Opcao(estilo, "rbtnPizza", QStringLiteral("Pizza"));
  rbtnLinhas = Opcao(estilo, "rbtnLinhas", QStringLiteral("Linhas"));
  rbtnPontos = Opcao(estilo, "rbtnPontos", QStringLiteral("Pontos"));
  rbtnBarras->setChecked(true);
  auto* ls = new QHBoxLayout(estilo);
  for (QRadioButton* r : {rbtnBarras, rbtnPizza, rbtnLinhas, rbtnPontos}) ls->addWidget(r);
  chkGrafico3D = new QCheckBox(QStringLiteral("Gráfico 3&D"), pnlOpcoes);
  chkGrafico3D->setObjectName(QStringLiteral("chkGrafico3D"));
  chkLegenda = new QCheckBox(QStringLiteral("&Legenda"), pnlOpcoes);
  chkLegenda->setObjectName(QStringLiteral("chkLegenda"));
  auto* lc = new QVBoxLayout;
  lc->addWidget(chkGrafico3D);
  lc->addWidget(chkLegenda);
  auto* lo = new QHBoxLayout(pnlOpcoes);
  lo->setContentsMargins(0, 0, 0, 0);
  lo->addWidget(estilo);
  lo->addLayout(lc);
  pnlOpcoes->hide();

  bbtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), w);
  bbtnImprimir->setObjectName(QStringLiteral("bbtnImprimir"));
  bbtnOk = new QPushButton(QStringLiteral("&OK"), w);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  for (QPushButton* b : {bbtnImprimir, bbtnOk}) b->setAutoDefault(false);
  auto* lb = new QVBoxLayout;
  lb->addWidget(bbtnImprimir);
  lb->addWidget(bbtnOk);
  l->addWidget(rgpEncerramento);
  l->addWidget(pnlOpcoes);
  l->addStretch(1);
  l->addLayout(lb);
  return w;
}

void TfrmConsultaMovimentoCad::LigaEventos() {
  auto liga = [this](auto* emissor, auto sinal, std::function<void()> fn) {
    connect(emissor, sinal, this, [fn] { ExecutaProtegido(fn); });
  };
  edtConta->OnButtonClick = [this] { ExecutaProtegido([this] { edtContaButtonClick(); }); };
  edtConta->OnExit = [this] {
    if (CodigoDigitado() != conta_) ExecutaProtegido([this] { MostraConta(); });
  };
  edtConta->installEventFilter(this);
  liga(spbAnterior, &QToolButton::clicked, [this] { spbAnteriorClick(); });
  liga(spbProxima, &QToolButton::clicked, [this] { spbProximaClick(); });
  liga(rbtnNormal, &QRadioButton::clicked, [this] { rgpEncerramentoClick(kModoNormal); });
  liga(rbtnConsolidado, &QRadioButton::clicked, [this] { rgpEncerramentoClick(kModoConsolidado); });
  const std::pair<QRadioButton*, QAction*> estilos[] = {
      {rbtnBarras, mnuBarras}, {rbtnPizza, mnuPizza}, {rbtnLinhas, mnuLinhas}, {rbtnPontos, mnuPontos}};
  const int numeros[] = {egBarras, egPizza, egLinhas, egPontos};
  for (int i = 0; i < 4; ++i) {
    const int n = numeros[i];
    liga(estilos[i].first, &QRadioButton::clicked, [this, n] { DefineEstilo(n); });
    liga(estilos[i].second, &QAction::triggered, [this, n] { DefineEstilo(n); });
  }
  liga(chkGrafico3D, &QCheckBox::clicked, [this] { DefineGrafico3D(chkGrafico3D->isChecked()); });
  liga(mnuGrafico3D, &QAction::triggered, [this] { DefineGrafico3D(mnuGrafico3D->isChecked()); });
  liga(chkLegenda, &QCheckBox::clicked, [this] { DefineLegenda(chkLegenda->isChecked()); });
  liga(mnuLegenda, &QAction::triggered, [this] { DefineLegenda(mnuLegenda->isChecked()); });
  liga(mnuSair, &QAction::triggered, [this] { Fecha(); });
  liga(bbtnOk, &QPushButton::clicked, [this] { Fecha(); });
  liga(bbtnImprimir, &QPushButton::clicked, [this] { bbtnImprimirClick(); });
  connect(pgcConsulta, &QTabWidget::currentChanged, this,
          [this](int pagina) { pnlOpcoes->setVisible(pgcConsulta->widget(pagina) == tbsGrafico); });
}
