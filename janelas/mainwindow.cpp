// TfrmTorvik: construction of the window (menu, tool bars, status bar, wallpaper) and its
// commands. The start-up steps and the layout file are in mainwindow_setup.cpp.
#include "janelas/mainwindow.h"

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/janelaprincipal.h"
#include "core/relatorios.h"
#include "janelas/calculadora.h"
#include "janelas/empresaativa_form.h"
#include "janelas/inicio.h"
#include "janelas/logerroscon.h"
#include "janelas/login.h"
#include "janelas/menu.h"
#include "janelas/menu_icones.h"
#include "platform/dbe/progress.h"
#include "platform/os/shell.h"
#include "platform/os/treepath.h"
#include "platform/report/pageset.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "reporting/previewprovider.h"
#include "uikit/mdibackdrop.h"
#include "uikit/mnemonicos.h"
#include "uikit/placemnt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

bool AgenteHabilitado = false;
QString AgenteNome;
bool ComImagemFundo = false;
bool ImagemCentro = false;
bool ImagemInteira = false;
QString DiretorioDadosIni;
QString DiretorioWindows;
int HorasAvisoAtualizacao = 2;
QDateTime ProximoAvisoAtualizacao;
std::function<void()> AoVerificarNovaVersao;

TfrmTorvik* frmTorvik = nullptr;

namespace {

constexpr int kEsperaOcultarProgressoMs = 1500;

// The company list refills itself each time it drops down.
class TListaEmpresas : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> AoAbrir;
  void showPopup() override {
    if (AoAbrir) AoAbrir();
    QComboBox::showPopup();
  }
};

// Commands of the main window itself; the other subsystems register theirs.
const char* const kComandosProprios[] = {
    "mnuFinalizar", "mnuAtivaEmp", "mnuFechaTodas", "mnuSobre", "mnuAutoVisualizarRelatrios",
    "mnuRel", "mnuCalculadora", "mnuLogErros"};

// The engine's private folder: the only place whose stale lock files the program may delete.
QString PastaPrivadaMotor() {
  return QDir(platform::os::TempFolder()).filePath(QStringLiteral("ORBALISTRA"));
}

void ApagaBloqueiosAntigos() {
  QDir pasta(PastaPrivadaMotor());
  if (!pasta.exists()) return;
  for (const QString& nome : pasta.entryList({QStringLiteral("*.lck")}, QDir::Files))
    pasta.remove(nome);
}

}  // namespace

TfrmTorvik::TfrmTorvik(QWidget* parent) : QMainWindow(parent) {
  ProximoAvisoAtualizacao = QDateTime::currentDateTime();
  GravaLogInicio(QStringLiteral("frmMain FormCreate"));
  if (!frmTorvik) {
    frmTorvik = this;
    JanelaPrincipal.areaJanelas = [this] { return mdiArea; };
    JanelaPrincipal.finaliza = [this] { mnuFinalizarClick(); };
    JanelaPrincipal.empresaNaCaixa = [this] { return cmbEmpresa->currentText(); };
    JanelaPrincipal.escolheEmpresa = [this](const QString& itemOuCodigo) {
      cmbEmpresaDropDown();
      SelecionaEmpresa(itemOuCodigo);
    };
    JanelaPrincipal.janela = this;
  }
  // A logged-in user runs nothing until the set-up applied the permissions.
  if (!UsuarioAtual.isEmpty()) FechaAcesso();
  setObjectName(QStringLiteral("frmTorvik"));
  setWindowTitle(QString::fromLatin1(kTituloPrincipal));
  QFont fonte(QStringLiteral("Arial"));
  fonte.setPointSize(8);
  setFont(fonte);
  ApagaBloqueiosAntigos();

  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  setCentralWidget(mdiArea);
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  setMenuBar(MainMenu);
  MontaMenuPrincipal(MainMenu, this);
  AplicaIconesMenu(MainMenu);
  LigaMenu();
  LigaAcoesJanelas();

  // Dates are shown and typed "dd/mm/yyyy" throughout the program.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

  CriaBarraStatus();
  CriaMenuBarras();
  CriaBarrasFerramentas();

  imgFundo = new TMdiBackdrop(this);
  imgFundo->setObjectName(QStringLiteral("imgFundo"));
  imgFundo->SetEnabled(false);

  FormStorage = new TFormStorage(this);
  FormStorage->setObjectName(QStringLiteral("FormStorage"));
  FormStorage->SetIniFileName(QDir(PastaLayout()).filePath(QStringLiteral("ORBALISTRA.INI")));
  FormStorage->SetStoredProps({QStringLiteral("mnuAutoVisualizarRelatrios.Checked")});

  platform::ui::FieldNavigationHook::Install();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
    CedeAtalhosAoFilho(agora);
    if (!agora) return;
    QWidget* form = agora;
    while (form->parentWidget() && !form->isWindow() &&
           !qobject_cast<QMdiSubWindow*>(form->parentWidget()))
      form = form->parentWidget();
    MostraDicaControle(form);
  });
  qApp->installEventFilter(this);
  JanelaRelatorios = this;
  GravaLogInicio(QStringLiteral("frmMain FormCreate ok"));
  // F10 reaches the calculator only while the program is the active application: the item's
  // shortcut is an application shortcut, so no system-wide hot key is needed.
  if (QAction* calc = ItemMenu(QStringLiteral("mnuCalculadora")))
    calc->setShortcutContext(Qt::ApplicationShortcut);
  resize(1024, 700);
}

TfrmTorvik::~TfrmTorvik() {
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  qApp->removeEventFilter(this);
  // The workspace outlives this part of the object while its windows go away.
  mdiArea->disconnect(this);
  for (const char* nome : kComandosProprios) RemoveComando(QString::fromLatin1(nome));
  RemoveComando(QStringLiteral("mnuConteudo"));
  if (progressoRegistrado_) dbe::SetProgressCallback(nullptr);
  NomesImpressoras.clear();
  TabelaFontesImpressoras.clear();
  if (JanelaRelatorios == this) JanelaRelatorios = nullptr;
  if (frmTorvik == this) {
    frmTorvik = nullptr;
    JanelaPrincipal = {};
    LiberaAcesso();
  }
}

// A child window's own shortcut or Alt+letter comes before the main window's while the focus is
// inside it (the chart's Ctrl+L for the cash-book list, the entries' "&Mês" before the menu
// "Movimento"): Qt finds such a pair ambiguous and runs neither, or the one registered first.
// The main window's action shortcuts and menu-bar mnemonics the child also has are set aside;
// the rest keep working from inside the child.
void TfrmTorvik::CedeAtalhosAoFilho(QWidget* foco) {
  QMdiSubWindow* filho = nullptr;
  for (QWidget* w = foco; w && !filho; w = w->parentWidget())
    filho = qobject_cast<QMdiSubWindow*>(w);
  QList<QKeySequence> doFilho;
  if (filho && filho->mdiArea() == mdiArea) {
    for (QAction* a : filho->findChildren<QAction*>())
      if (a->isEnabled()) doFilho += a->shortcuts();
    doFilho += MnemonicosAtivos(filho);
  }
  // Keys compared as X delivers them: the child's Ctrl+Backtab is the main window's
  // Ctrl+Shift+Tab.
  for (QKeySequence& k : doFilho) k = TeclaComoX(k);
  auto colide = [&doFilho](const QList<QKeySequence>& atalhos) {
    for (const QKeySequence& k : atalhos)
      if (!k.isEmpty() && doFilho.contains(TeclaComoX(k))) return true;
    return false;
  };
  // Only what changes is touched: this runs before every shortcut key, and each change makes
  // the menus lay themselves out again.
  for (qsizetype i = atalhosCedidos_.size() - 1; i >= 0; --i) {
    const auto& [acao, atalhos] = atalhosCedidos_[i];
    if (acao && colide(atalhos)) continue;
    if (acao) acao->setShortcuts(atalhos);
    atalhosCedidos_.removeAt(i);
  }
  for (qsizetype i = titulosCedidos_.size() - 1; i >= 0; --i) {
    const auto& [titulo, texto] = titulosCedidos_[i];
    if (titulo && colide({QKeySequence::mnemonic(texto)})) continue;
    if (titulo) titulo->setText(texto);
    titulosCedidos_.removeAt(i);
  }
  if (doFilho.isEmpty()) return;
  for (QAction* a : findChildren<QAction*>()) {
    bool deFilho = false;
    for (QObject* o = a->parent(); o && !deFilho; o = o->parent()) deFilho = o == mdiArea;
    if (deFilho || !colide(a->shortcuts())) continue;
    atalhosCedidos_.append({a, a->shortcuts()});
    a->setShortcuts({});
  }
  for (QAction* titulo : MainMenu->actions()) {
    const QString texto = titulo->text();
    if (!colide({QKeySequence::mnemonic(texto)})) continue;
    titulosCedidos_.append({titulo, texto});
    titulo->setText(SemMnemonico(texto));
  }
}

// A control of a child window enabled or shown since the focus came to it brings its key along:
// the shortcuts are weighed again just before Qt looks the key up.
bool TfrmTorvik::eventFilter(QObject* objeto, QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride && objeto == QApplication::focusObject()) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool atalho = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                        (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35);
    if (atalho) CedeAtalhosAoFilho(QApplication::focusWidget());
  }
  return QMainWindow::eventFilter(objeto, e);
}

QAction* TfrmTorvik::ItemMenu(const QString& nome) const {
  return AcaoMenu(MainMenu, nome);
}

QString TfrmTorvik::PastaLayout() const {
  return PastaPrograma();
}

// ---- construction ------------------------------------------------------------------------

void TfrmTorvik::LigaMenu() {
  RegistraComando(QStringLiteral("mnuFinalizar"), [this] { mnuFinalizarClick(); });
  RegistraComando(QStringLiteral("mnuAtivaEmp"), [this] { mnuAtivaEmpClick(); });
  RegistraComando(QStringLiteral("mnuFechaTodas"), [this] { mnuFechaTodasClick(); });
  RegistraComando(QStringLiteral("mnuSobre"), [this] { mnuSobreClick(); });
  RegistraComando(QStringLiteral("mnuRel"), [this] { mnuRelClick(); });
  RegistraComando(QStringLiteral("mnuCalculadora"), [] { AbreCalculadora(); });
  RegistraJanela(QStringLiteral("mnuLogErros"), "TfrmLogErrosCon",
                 [] { return new TfrmLogErrosCon; });
  // Without its help file the item stays disabled.
  if (platform::os::ExistsInTree(ArquivoAjuda()))
    RegistraComando(QStringLiteral("mnuConteudo"), [this] { mnuConteudoClick(); });
  // The check item toggles itself; the report entry reads the mirror.
  RegistraComando(QStringLiteral("mnuAutoVisualizarRelatrios"), [] {});
  if (QAction* auto_ = ItemMenu(QStringLiteral("mnuAutoVisualizarRelatrios"))) {
    AutoVisualizarRelatorios = auto_->isChecked();
    connect(auto_, &QAction::toggled, this, [](bool on) { AutoVisualizarRelatorios = on; });
  }
  // The window menu lists the open child windows.
  mnuJanelas_ = MainMenu->findChild<QMenu*>(QStringLiteral("mnuJanelas"));
  if (mnuJanelas_)
    connect(mnuJanelas_, &QMenu::aboutToShow, this, &TfrmTorvik::AtualizaMenuJanelas);
}

void TfrmTorvik::LigaAcoesJanelas() {
  if (!dmMain) return;
  connect(dmMain->actJanelasCascata, &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
  connect(dmMain->actJanelasHor, &QAction::triggered, this, [this] {
    // One above the other, each the full width.
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList();
    const QSize area = mdiArea->viewport()->size();
    for (int i = 0; i < subs.size(); ++i) {
      subs[i]->showNormal();
      const int h = area.height() / int(subs.size());
      subs[i]->setGeometry(0, i * h, area.width(), h);
    }
  });
  connect(dmMain->actJanelasVer, &QAction::triggered, this, [this] {
    const QList<QMdiSubWindow*> subs = mdiArea->subWindowList();
    const QSize area = mdiArea->viewport()->size();
    for (int i = 0; i < subs.size(); ++i) {
      subs[i]->showNormal();
      const int w = area.width() / int(subs.size());
      subs[i]->setGeometry(i * w, 0, w, area.height());
    }
  });
  connect(dmMain->actJanelasMini, &QAction::triggered, this, [this] {
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) sub->showMinimized();
  });
  connect(dmMain->WindowArrange1, &QAction::triggered, this, [this] {
    // Minimised windows lined up along the bottom edge.
    int x = 0;
    const int base = mdiArea->viewport()->height();
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
      if (!sub->isMinimized()) continue;
      sub->move(x, base - sub->height());
      x += sub->width();
    }
  });
  const std::pair<const char*, QAction*> itens[] = {{"mnuCascata", dmMain->actJanelasCascata},
                                                    {"mnuOrgHor", dmMain->actJanelasHor},
                                                    {"mnuOrgVer", dmMain->actJanelasVer},
                                                    {"mnuMiniTodas", dmMain->actJanelasMini},
                                                    {"mnuArrange", dmMain->WindowArrange1}};
  for (const auto& [nome, acao] : itens) {
    QAction* item = ItemMenu(QString::fromLatin1(nome));
    if (!item) continue;
    item->setText(acao->text());
    item->setStatusTip(acao->statusTip());
    item->setEnabled(acao->isEnabled());
    connect(item, &QAction::triggered, acao, &QAction::trigger);
    connect(acao, &QAction::changed, item, [item, acao] { item->setEnabled(acao->isEnabled()); });
  }
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmTorvik::AtualizaAcoesJanelas);
}

void TfrmTorvik::AtualizaAcoesJanelas() {
  if (!dmMain) return;
  const bool abertas = !mdiArea->subWindowList().isEmpty();
  for (QAction* a : {dmMain->actJanelasCascata, dmMain->actJanelasHor, dmMain->actJanelasVer,
                     dmMain->actJanelasMini, dmMain->WindowArrange1})
    a->setEnabled(abertas);
}

void TfrmTorvik::AtualizaMenuJanelas() {
  AtualizaAcoesJanelas();
  for (QAction* a : windowListActions_) {
    mnuJanelas_->removeAction(a);
    delete a;
  }
  windowListActions_.clear();
  const QList<QMdiSubWindow*> subs = mdiArea->subWindowList();
  if (subs.isEmpty()) return;
  windowListActions_.append(mnuJanelas_->addSeparator());
  for (int i = 0; i < subs.size(); ++i) {
    QMdiSubWindow* sub = subs[i];
    QAction* a = mnuJanelas_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
        sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle()));
    a->setCheckable(true);
    a->setChecked(sub == mdiArea->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, sub] { mdiArea->setActiveSubWindow(sub); });
    windowListActions_.append(a);
  }
}

void TfrmTorvik::CriaBarraStatus() {
  stbMain = statusBar();
  stbMain->setObjectName(QStringLiteral("stbMain"));
  stbPainel0 = new QLabel(QStringLiteral("Data"), stbMain);
  stbPainel0->setObjectName(QStringLiteral("stbPainel0"));
  stbPainel0->setFixedWidth(150);
  stbPainel0->setAlignment(Qt::AlignCenter);
  stbPainel1 = new QLabel(stbMain);
  stbPainel1->setObjectName(QStringLiteral("stbPainel1"));
  stbPainel1->setMinimumWidth(500);
  pgbTorvik = new QProgressBar(stbMain);
  pgbTorvik->setObjectName(QStringLiteral("pgbTorvik"));
  pgbTorvik->setRange(0, 100);
  pgbTorvik->setTextVisible(true);
  pgbTorvik->hide();
  stbMain->addWidget(stbPainel0);
  stbMain->addWidget(stbPainel1, 1);
  stbMain->addPermanentWidget(pgbTorvik);
}

QToolBar* TfrmTorvik::NovaBarra(const QString& nome, const QString& titulo,
                                const QStringList& itens) {
  auto* barra = new QToolBar(titulo, this);
  barra->setObjectName(nome);
  // Image over caption; an item without an image shows its caption alone.
  barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The tool bars are switched on and off through the pop-up menu only.
  barra->toggleViewAction()->setVisible(false);
  barra->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(barra, &QWidget::customContextMenuRequested, this,
          [this, barra](const QPoint& p) { ppmnu->exec(barra->mapToGlobal(p)); });
  for (const QString& item : itens) {
    if (item.isEmpty()) {
      barra->addSeparator();
    } else if (QAction* a = ItemMenu(item)) {
      // The button is the menu item itself: caption, hint, state and command are shared.
      barra->addAction(a);
    }
  }
  addToolBar(Qt::TopToolBarArea, barra);
  return barra;
}

void TfrmTorvik::CriaBarrasFerramentas() {
  tlbEmpresa = NovaBarra(QStringLiteral("tlbEmpresa"), QStringLiteral("Empresa Ativa"), {});
  tlbEmpresa->addWidget(new QLabel(QStringLiteral("Empresa :  "), tlbEmpresa));
  auto* lista = new TListaEmpresas(tlbEmpresa);
  lista->AoAbrir = [this] { cmbEmpresaDropDown(); };
  cmbEmpresa = lista;
  cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
  cmbEmpresa->setFixedWidth(275);
  cmbEmpresa->addItem(QString::fromLatin1(kNenhumaEmpresa));
  connect(cmbEmpresa, &QComboBox::activated, this, [this] { cmbEmpresaChange(); });
  tlbEmpresa->addWidget(cmbEmpresa);

  TlbCadastros = NovaBarra(QStringLiteral("TlbCadastros"), QStringLiteral("Geral"),
                           {"mnuGeralEmp", "mnuCidades", "mnuCNAEF", "mnuResp", "mnuHistPad",
                            "mnuLancPad", "mnuPlContasGer", "", "mnuValores"});
  tlbMnuEmpresa = NovaBarra(
      QStringLiteral("tlbMnuEmpresa"), QStringLiteral("Empresa"),
      {"mnuHistorico", "", "mnuPlanoContas", "", "mnuCentrosCustos", "", "mnuConfiguracoes"});
  tlbMovimentos = NovaBarra(QStringLiteral("tlbMovimentos"), QStringLiteral("Movimento"),
                            {"mnuLancCont", "", "mnuLancRemun", "mnuProcessaLanc", "mnuConsMov"});
  tlbRelatorios = NovaBarra(QStringLiteral("tlbRelatorios"), QStringLiteral("Relatórios"),
                            {"mnuItemRelBalancIni", "mnuItemRelBalancMen", "mnuRelDiario",
                             "mnuRelLivCaixa", "mnuRelRazao", "mnuRelBalanco", "mnuRelTermos",
                             "mnuModelo1", "mnuDemResMod2rel", "mnuRelDLPA"});
  tlbUtilitarios =
      NovaBarra(QStringLiteral("tlbUtilitarios"), QStringLiteral("Utilitários"),
                {"mnuCriar", "mnuRestaurar", "mnuCopiarPlanoContas", "mnuReorganiza", "mnuSendMail",
                 "mnuConfigura", "mnuCalculadora", "mnuAtivaEmp", "mnuLogErros"});
  tlbAjuda = NovaBarra(QStringLiteral("tlbAjuda"), QStringLiteral("Ajuda"),
                       {"mnuConteudo", "", "mnuFinalizar"});
  MostraBarras();
}

void TfrmTorvik::CriaMenuBarras() {
  ppmnu = new QMenu(this);
  ppmnu->setObjectName(QStringLiteral("ppmnu"));
  auto marca = [this](const char* nome, const QString& texto, bool marcado) {
    QAction* a = ppmnu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setCheckable(true);
    a->setChecked(marcado);
    connect(a, &QAction::toggled, this, [this] { MostraBarras(); });
    return a;
  };
  empresa = marca("empresa", QStringLiteral("Empresa Ativa"), true);
  atalhos = marca("atalhos", QStringLiteral("Barra - Geral"), true);
  Movimentos = marca("Movimentos", QStringLiteral("Barra - Movimentos"), true);
  CadEmp = marca("CadEmp", QStringLiteral("Barra - Empresas"), false);
  ppmnuRelatorios = marca("ppmnuRelatorios", QStringLiteral("Barra - Relatórios"), false);
  ppmnuUtilitarios = marca("ppmnuUtilitarios", QStringLiteral("Barra - Utilitários"), false);
  ppmnuAjuda = marca("ppmnuAjuda", QStringLiteral("Barra - Ajuda"), false);
  ppmnu->addSeparator();
  ppmnuFinalizar = ppmnu->addAction(QStringLiteral("Finalizar Sistema"));
  ppmnuFinalizar->setObjectName(QStringLiteral("ppmnuFinalizar"));
  // Shown in the pop-up only: the menu item holds the window's Alt+F4.
  ppmnuFinalizar->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
  ppmnuFinalizar->setShortcutContext(Qt::WidgetShortcut);
  connect(ppmnuFinalizar, &QAction::triggered, this, [this] { mnuFinalizarClick(); });
}

void TfrmTorvik::MostraBarras() {
  if (!tlbAjuda) return;  // still being built
  tlbEmpresa->setVisible(empresa->isChecked());
  TlbCadastros->setVisible(atalhos->isChecked());
  tlbMovimentos->setVisible(Movimentos->isChecked());
  tlbMnuEmpresa->setVisible(CadEmp->isChecked());
  tlbRelatorios->setVisible(ppmnuRelatorios->isChecked());
  tlbUtilitarios->setVisible(ppmnuUtilitarios->isChecked());
  tlbAjuda->setVisible(ppmnuAjuda->isChecked());
}

QMenu* TfrmTorvik::createPopupMenu() {
  return nullptr;
}

// ---- events ------------------------------------------------------------------------------

bool TfrmTorvik::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  if (e->type() == kEventoSetup) {
    // A set-up stopped half-way (menus not yet restricted) ends the program.
    ExecutaEtapaInicio([this] { CmFormSetupMain(); });
    return true;
  }
  return QMainWindow::event(e);
}

void TfrmTorvik::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (shown_) return;
  shown_ = true;
  ExecutaProtegido([this] { FormShow(); });
}

void TfrmTorvik::ShowHint(const QString& hint) {
  stbPainel1->setText(hint.isEmpty() ? QString() : QStringLiteral("Mensagem : ") + hint);
}

void TfrmTorvik::ProgressoMotor(int percentual, const QString& mensagem) {
  if (percentual == dbe::kProgressEnded) {
    ++progressoPasso_;
    pgbTorvik->hide();
    return;
  }
  // The bar repaints; keys typed meanwhile wait for the operation's end, when the window that
  // is then on top takes them (processed now, they would reach a window the operation has
  // disabled and be lost, and the keys after them would land elsewhere).
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  pgbTorvik->show();
  if (percentual < 0) {
    // No percentage: show the message and pulse the bar.
    pgbTorvik->setFormat(mensagem.left(128));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    pgbTorvik->setValue(pgbTorvik->value() == 100 ? 0 : 100);
  } else {
    pgbTorvik->setFormat(QStringLiteral("%p%"));
    pgbTorvik->setValue(qBound(0, percentual, 100));
  }
  // A finished operation's bar goes away, so a stale "100%" doesn't read as work under way.
  const int passo = ++progressoPasso_;
  if (percentual >= 100)
    QTimer::singleShot(kEsperaOcultarProgressoMs, this, [this, passo] {
      if (passo == progressoPasso_) pgbTorvik->hide();
    });
}

void TfrmTorvik::RegistraProgressoMotor() {
  dbe::SetProgressCallback(
      [this](int percentual, const QString& mensagem) { ProgressoMotor(percentual, mensagem); });
  progressoRegistrado_ = true;
}

void MostraDicaControle(QWidget* form) {
  if (!form) return;
  QWidget* ativo = form->focusWidget();
  if (!ativo) return;
  for (QStatusBar* barra : form->findChildren<QStatusBar*>()) {
    const QList<QLabel*> paineis = barra->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (paineis.size() < 2) continue;
    QString dica = ativo->statusTip().isEmpty() ? ativo->toolTip() : ativo->statusTip();
    const qsizetype barraVertical = dica.indexOf(QLatin1Char('|'));
    if (barraVertical >= 0) dica = dica.mid(barraVertical + 1);
    const QString texto = QStringLiteral("Mensagem: ") + dica;
    paineis[1]->setText(texto == QLatin1String("Mensagem: ") ? QString() : texto);
    return;
  }
}

// ---- commands ----------------------------------------------------------------------------

void TfrmTorvik::ExecutaComando(const QString& nome) {
  ExecutaProtegido([&nome] { ExecutaItemMenu(nome); });
}

void TfrmTorvik::mnuFinalizarClick() {
  // Ends at once: the close steps (layout saving) do not run; but a record left in edit is
  // stored first, and one the engine refuses keeps the program running.
  bool postados = false;
  ExecutaProtegido([&] {
    PostaPendentes();
    postados = true;
  });
  if (!postados) return;
  finalizando_ = true;
  QCoreApplication::exit(0);
}

void TfrmTorvik::mnuFechaTodasClick() {
  for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) sub->close();
}

void TfrmTorvik::mnuAtivaEmpClick() {
  TfrmAtivaEmpresa dialogo(this, cmbEmpresa->currentText().left(4));
  platform::ui::ExecDialog(dialogo);
}

void TfrmTorvik::mnuConteudoClick() {
  platform::os::OpenHelpFile(ArquivoAjuda());
}

void TfrmTorvik::mnuRelClick() {
  // An empty report: the preview's own commands open saved reports.
  TPageSet vazio;
  PreviewCondensado = false;
  PreviewNomesImpressoras = &NomesImpressoras;
  PreviewFontesImpressoras = &TabelaFontesImpressoras;
  PreviewPageSet(vazio, nullptr);
}

void TfrmTorvik::mnuSobreClick() {
  platform::ui::MessageBox(QStringLiteral("ORBALISTRA - Contabilidade\rVersão: ") + VersaoPrograma,
                           QStringLiteral("Sobre"),
                           platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}
