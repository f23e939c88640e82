// The station dialog TfrmConfigEstacoes: shown by the login when the data folder named in
// "layout.ini" is missing, it makes the station a server (or single-user installation) on its
// own data tree, or a client on the data folder of a server, and writes the choice into
// "layout.ini" together with the default tool-bar, wallpaper and assistant keys.
//
// The folder checks of a client are shared with the settings window's page "Estação", so a
// station can never be pointed at a folder the login would refuse.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class TComboEdit;
struct TConfigLayout;
struct TPresetEstacao;

// The station types as "layout.ini" holds them.
inline constexpr const char* kEstacaoServidor = "Server";
inline constexpr const char* kEstacaoCliente = "Client";

// A [SISTEMA] "Estação" value names a client: compared upper-cased, as the station updater
// reads it. Anything else (missing, "Server", a damaged value) is a server.
bool EhEstacaoCliente(const QString& estacao);

// The data folder of a server or single-user station: its own data tree, never the
// program's folder (the shared tables lie in the data folder's parent).
QString PastaDadosServidor();

// Checks of a client's server folder, in the order they are made.
enum class TErroPastaCliente {
  Nenhum,
  NaoInformada,   // empty after removing spaces
  ForaDoSistema,  // not a data folder inside an "ORBALISTRA" folder
  Inexistente,
};
TErroPastaCliente VerificaPastaCliente(const QString& pasta);
// The message of a refused folder; empty for Nenhum.
QString MensagemPastaCliente(TErroPastaCliente erro);
// Checks the folder and tells the user why it is refused; true when accepted.
bool ConferePastaCliente(const QString& pasta);

// The station choice as the station dialog and the settings page show it: the server and
// client radio buttons and the server folder edit (disabled), whose button or F2 browses
// for the folder. All three are children of the parent.
struct TEscolhaEstacao {
  QRadioButton* server;
  QRadioButton* client;
  TComboEdit* pasta;
};
TEscolhaEstacao CriaEscolhaEstacao(QWidget* pai, const char* nomePasta);

// Tells the user that "layout.ini" could not be written (nothing of the change was kept).
void AvisaFalhaLayout();

class TfrmConfigEstacoes : public QDialog {
  Q_OBJECT

 public:
  // Starts from what "layout.ini" says: a client stays a client on its server's folder.
  explicit TfrmConfigEstacoes(const TPresetEstacao& preset, QWidget* parent = nullptr);
  ~TfrmConfigEstacoes() override;

  QLabel* lblTitulo = nullptr;
  QRadioButton* rdbServer = nullptr;
  QRadioButton* rdbClient = nullptr;
  QLabel* lblDiretorio = nullptr;
  TComboEdit* DirEstacao = nullptr;  // its button browses for the folder
  QPushButton* bbtnOk = nullptr;
  QPushButton* bbtnCancela = nullptr;
  // Only a successful OK (or Cancela, which ends the program) lets the dialog close.
  bool PodeFecharEstacao = false;

  // Writes the tool-bar, wallpaper and assistant keys of a new station into "layout.ini"
  // ([Principal] BarraPadrao, BarraEmpresa, BarraCadEmp, BarraMovimentos, BarraAjuda,
  // BarraUtilitarios, ImgFundo, ImgCentro, ImgInteiro; [AGENTE] Habilitado, Nome); false when
  // the file cannot be written.
  static bool GravaLayoutPadrao(const TConfigLayout& valores);

  void bbtnOkClick();
  void bbtnCancelaClick();
  void rdbServerClick();
  void rdbClientClick();

 protected:
  void reject() override;  // Esc and the close button: refused until OK succeeded
  void closeEvent(QCloseEvent* event) override;

 private:
  void MontaForm();
  QString pastaCliente_;  // the client folder, kept while the server choice shows its own
};

// Runs the dialog modally from the login's hook (TLogin::DialogoEstacao): true when the
// station was set up (DiretorioUsuarios, DiretorioDadosIni and the current directory point at
// the chosen data folder), false when the user cancelled and the program must end.
bool AbreDialogoEstacao(const TPresetEstacao& preset);
