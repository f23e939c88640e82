// TfrmTorvik: the program's multiple-document main window. It owns the main menu, the
// company list that sets the active-company context, the seven tool bars with their pop-up
// menu, the three-panel status bar with its progress bar, the wallpaper, and it finishes
// the start-up in a set-up step posted to itself when it is first shown. Closing it saves
// the tool-bar layout to "layout.ini"; "Finalizar Sistema" ends the program without that.
#pragma once

#include <QDateTime>
#include <QEvent>
#include <QKeySequence>
#include <QPair>
#include <QPointer>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QTimer;
class TFormStorage;
class TMdiBackdrop;

// ---- Globals of the main window unit ----
extern bool AgenteHabilitado;  // assistant settings: kept and edited only
extern QString AgenteNome;
extern bool ComImagemFundo;        // a wallpaper picture is in use
extern bool ImagemCentro;          // wallpaper centred
extern bool ImagemInteira;         // wallpaper stretched
extern QString DiretorioDadosIni;  // data directory as configured
extern QString DiretorioWindows;   // the station's own folder of its error log
extern int HorasAvisoAtualizacao;  // update-check interval in hours, 0 = off
extern QDateTime ProximoAvisoAtualizacao;
// What each tick of the update timer runs (VerificaNovaVersao); the support subsystem sets it.
extern std::function<void()> AoVerificarNovaVersao;

class TfrmTorvik : public QMainWindow {
  Q_OBJECT
 public:
  // FormCreate: builds the window, its menu and tool bars; sets the date format.
  explicit TfrmTorvik(QWidget* parent = nullptr);
  // FormDestroy.
  ~TfrmTorvik() override;

  // ---- components ----
  QMenuBar* MainMenu;
  QMdiArea* mdiArea;
  QStatusBar* stbMain;
  QLabel* stbPainel0;       // "Usuário: ..." (initially "Data")
  QLabel* stbPainel1;       // hints
  QProgressBar* pgbTorvik;  // panel 2, shown only while an operation reports progress
  QToolBar* tlbEmpresa;
  QToolBar* TlbCadastros;
  QToolBar* tlbMnuEmpresa;
  QToolBar* tlbMovimentos;
  QToolBar* tlbRelatorios;
  QToolBar* tlbUtilitarios;
  QToolBar* tlbAjuda;
  QComboBox* cmbEmpresa;
  QMenu* ppmnu;
  QAction* empresa;  // pop-up check items, one per tool bar
  QAction* atalhos;
  QAction* Movimentos;
  QAction* CadEmp;
  QAction* ppmnuRelatorios;
  QAction* ppmnuUtilitarios;
  QAction* ppmnuAjuda;
  QAction* ppmnuFinalizar;
  TMdiBackdrop* imgFundo;
  TFormStorage* FormStorage;

  // The menu item of that component name, or null.
  QAction* ItemMenu(const QString& nome) const;

  // ---- steps ----
  void FormShow();         // first show: status line, access items, layout, wallpaper
  void CmFormSetupMain();  // the set-up posted by FormShow
  // Tests: called with the name of each set-up step before it runs ("logerros",
  // "estruturas", "migracao", "permissoes", "empresas", "progresso", "impressao"); what it
  // throws is that step's failure.
  static std::function<void(const char* passo)> AntesDoPasso;
  bool SetupConcluido() const { return setupDone_; }
  void LeLayout();
  void GravaLayout();
  void ShowHint(const QString& hint);
  void ProgressoMotor(int percentual, const QString& mensagem);
  // Makes ProgressoMotor the engine's progress callback until the window is freed.
  void RegistraProgressoMotor();
  // Posts every table of the window, of its child windows and of the data module left in
  // edit, insert or key state; an engine error propagates and the rest stay as they are.
  void PostaPendentes();

  // ---- company list ----
  void cmbEmpresaDropDown();
  void cmbEmpresaChange();
  // Selects the list item whose text is given (or whose first four characters are the
  // code) and runs cmbEmpresaChange; false when no item matches.
  bool SelecionaEmpresa(const QString& itemOuCodigo);

  // ---- commands ----
  // Runs a menu item's command by its component name, guarded: an exception is handed to
  // the exception handler and does not cross the event loop.
  void ExecutaComando(const QString& nome);
  void mnuFinalizarClick();
  void mnuFechaTodasClick();
  void mnuAtivaEmpClick();
  void mnuConteudoClick();
  void mnuSobreClick();
  void mnuRelClick();  // the preview on an empty report

  // The update-check timer (identifier 2000 of the classic window): ticks every `segundos`
  // seconds into AoVerificarNovaVersao until stopped or the window is freed.
  void IniciaAvisoAtualizacao(int segundos);
  void ParaAvisoAtualizacao();
  bool AvisoAtualizacaoLigado() const;

  // The program's folder (fundo.jpg, fundo.bmp, ORBALISTRA.INI): PastaPrograma().
  QString PastaLayout() const;
  // "Finalizar Sistema" was chosen: the program ends without the close steps.
  bool Finalizando() const { return finalizando_; }

  // The set-up message FormShow posts to the window.
  static constexpr QEvent::Type kEventoSetup = QEvent::Type(QEvent::User + 1);

 signals:
  void SetupTerminado();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;  // FormClose
  bool event(QEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* event) override;
  QMenu* createPopupMenu() override;  // the tool bars have their own pop-up menu

 private:
  void CriaBarraStatus();
  void CriaBarrasFerramentas();
  void CriaMenuBarras();
  void LigaMenu();
  void LigaAcoesJanelas();
  void AtualizaMenuJanelas();
  void AtualizaAcoesJanelas();
  void MostraBarras();
  void CarregaFundo();
  // The set-up's first half: catalogue, migration of the registry users, permissions. False
  // when the program ends (told the user); the access then stays closed.
  bool AplicaAcesso();
  void EncerraNaPreparacao();
  void Passo(const char* nome);
  void CedeAtalhosAoFilho(QWidget* foco);
  QToolBar* NovaBarra(const QString& nome, const QString& titulo, const QStringList& itens);

  bool shown_ = false;
  bool setupDone_ = false;
  bool finalizando_ = false;
  bool progressoRegistrado_ = false;
  int progressoPasso_ = 0;  // counts reports, so a finished bar hides only if none came after
  QMenu* mnuJanelas_ = nullptr;
  QTimer* tmrAtualizacao_ = nullptr;
  QList<QAction*> windowListActions_;
  // Main-menu shortcuts, and menu-bar titles' texts with their mnemonics, set aside while a
  // child window that has the same keys holds the focus.
  QList<QPair<QPointer<QAction>, QList<QKeySequence>>> atalhosCedidos_;
  QList<QPair<QPointer<QAction>, QString>> titulosCedidos_;
};

// Refreshes the form's status bar hint from its focused control: the long part of the
// control's tool tip (after "|") in panel 1 of the form's first status bar with panels.
void MostraDicaControle(QWidget* form);

// The main window of the run (borrowed; null before it is created and after it is freed).
extern TfrmTorvik* frmTorvik;
