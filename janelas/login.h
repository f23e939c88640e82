// The login: the window TfrmSplashScreen, first window of a run, and the login context the
// rest of the run reads.
//
// Modes, decided when the window is created:
//   users table    CTUS.DBF in DiretorioUsuarios holds rows: login and password checked
//                  against CTUS (a missing CTUS.MDX is rebuilt first)
//   registry copy  otherwise, when the station's registry copy holds users: checked there
//   no users       otherwise: no fields; enters without a user after five seconds or Enter;
//                  refused when permission rows (CTUA) show that the tree had users
// The data tree decides whether there are users, never the station's own store, which its
// user may empty: a CTUS that cannot be read, or whose index cannot be rebuilt, refuses the
// login with the cause.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// ---- Login context, written only by the login --------------------------------------------

// Login name followed by the user's three-digit code; code "000" for a login accepted from
// the registry copy; empty when the station has no users.
extern QString UsuarioAtual;
extern bool AuditoriaAtiva;
// Folder of CTUS and CTUA: the parent of the data folder.
extern QString DiretorioUsuarios;
extern QString VersaoPrograma;  // "major.minor.release.build"
// A login accepted from the registry copy: its password scrambled as CTUS keeps it, for the
// migration of the copy that follows the login; cleared by it, empty otherwise.
extern QString SenhaMigracao;

// The login part and the code part of UsuarioAtual (code: the last three characters).
QString LoginDoUsuario(const QString& usuarioAtual);
QString CodigoDoUsuario(const QString& usuarioAtual);

// The user-table folder of a data folder: the parent of the folder itself (symbolic links
// resolved, as the tables' path rule finds the shared tables), whatever the path's spelling,
// without a final separator.
QString PastaUsuarios(const QString& diretorioDados);

// The data folder a station uses when layout.ini names none: "ORBALISTRA/Dados" in the
// user's home.
QString PastaDadosPadrao();
// Makes it (the user's own, before the roots as after them); false when it cannot be made.
bool CriaPastaDadosPadrao();

enum class TModoLogin { TabelaUsuarios, Registro, SemUsuarios };

// What the station dialog starts with when the data folder named in layout.ini is missing:
// the station type and the folder exactly as the file holds them, so a client stays a client
// pointed at its server's folder.
struct TPresetEstacao {
  QString Estacao;  // [SISTEMA] "Estação" as written ("Server", "Client", ...); may be empty
  QString Dados;    // [SISTEMA] "Dados" as written
};
TPresetEstacao PresetEstacao();

// The message shown when the data folder named in layout.ini cannot be reached.
QString MensagemPastaDadosAusente(const QString& pasta);

// The login's decisions, without a window.
class TLogin {
 public:
  TLogin();
  ~TLogin();
  TLogin(const TLogin&) = delete;
  TLogin& operator=(const TLogin&) = delete;

  // Opens the station dialog, preset from layout.ini, when the configured data folder does
  // not exist; true when the user chose a folder and the dialog set DiretorioUsuarios and the
  // current directory. The station dialog (AbreDialogoEstacao) unless a test replaces it;
  // unset: the login is refused.
  static std::function<bool(const TPresetEstacao&)> DialogoEstacao;

  // Finds the data folder (layout.ini [SISTEMA] "Dados"), makes it current, cuts
  // DiretorioUsuarios and decides the mode. Only a station with no folder named starts on the
  // default tree: a named folder that is missing (a server share not mounted) is reported
  // and handed to the station dialog, and false is answered when no folder came of it (the
  // program must end rather than keep books in a private tree). A CTUS that cannot be read,
  // or whose missing index cannot be rebuilt, is reported with its cause and answers false.
  bool Prepara();
  bool Preparado() const { return preparado_; }
  TModoLogin Modo() const { return modo_; }
  bool SemUsuarios() const { return semUsuarios_; }

  // Checks a login; true (and the context set) when accepted. In registry mode on a network
  // drive the refusal message is shown.
  bool Valida(const QString& usuario, const QString& senha);
  // No-users mode: enters without a user.
  void EntraSemUsuarios();
  bool LoginAceito() const { return loginAceito_; }

 private:
  bool ValidaRegistro(const QString& usuario, const QString& senha);
  bool LeUsuarios();
  bool ValidaTabela(const QString& usuario, const QString& senha);

  TModoLogin modo_ = TModoLogin::SemUsuarios;
  bool semUsuarios_ = true;
  bool loginAceito_ = false;
  bool preparado_ = false;
};

class TfrmSplashScreen : public QDialog {
  Q_OBJECT

 public:
  // Prepares the login (TLogin::Prepara) and lays the window out for its mode.
  explicit TfrmSplashScreen(QWidget* parent = nullptr);
  ~TfrmSplashScreen() override;

  // Accepted only after a login was accepted; Esc and closing reject (the start-up then
  // ends the program).
  bool LoginAceito() const { return login_.LoginAceito(); }
  // False when no data folder could be reached: the window closes itself when shown.
  bool Preparado() const { return login_.Preparado(); }
  TModoLogin Modo() const { return login_.Modo(); }

  QLabel* lblUsuario = nullptr;
  QLineEdit* edtUsuario = nullptr;
  QLabel* lblSenha = nullptr;
  QLineEdit* edtSenha = nullptr;
  QPushButton* btnValida = nullptr;
  QPushButton* btnEntrarSemSenha = nullptr;  // "Entrar sem senha"
  QLabel* lblVersao = nullptr;
  QPushButton* btnSuporte = nullptr;
  QLabel* lblSuporte = nullptr;
  QLabel* lblFonesSuporte = nullptr;
  QTimer* Timer1 = nullptr;  // 5000 ms, no-users mode

  void Valida();  // validate button, "Entrar sem senha", Enter in the password
  void Timer1Timer();
  void btnSuporteClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void BuildForm();
  TLogin login_;
};
