// The station updater, run at start-up right after the single-instance guard. It keeps a
// client station's program in step with the copy in the server's data directory:
//
//   old program   server copy newer -> asks, copies CONTABIL.STR and GERAL.STR beside the
//                 program, copies the server's program to "temp0a0" (checked: size and
//                 version), starts "temp0a0 <own file name>", ends
//   temp0a0       checks its own image, renames the old program aside ("<name>.anterior"),
//                 writes itself under the old name, starts it with "deltemp", ends; when
//                 the write fails the old program is put back
//   new program   "deltemp": deletes "temp0a0" and the aside copy, then starts normally
//                 (the versions are now equal)
//
// A server copy older than the station's stops the station until the server is updated.
// Only a server program its data folder's administrator guards is installed: the file must
// belong to the folder's owner (or to root) and be writable by nobody else, and so must every
// folder from the file system's root down to it (maintenance/programaprotegido.h); it is
// checked on the open file and copied from that same file.
// Every wait for a file to become free is bounded; a file that is not there counts as gone.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/os/file_version.h"

class QFile;
class QLabel;
class QProgressBar;

// The names of the files involved, in the program folder unless said otherwise.
inline constexpr const char* kProgramaServidor = "orbalistra";  // in the server folder
inline constexpr const char* kArquivoSubstituto = "temp0a0";
inline constexpr const char* kParametroDelTemp = "deltemp";
inline constexpr const char* kSufixoAnterior = ".anterior";

class TfrmProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmProgress(QWidget* parent = nullptr);
  QLabel* lbMessage;
  QProgressBar* ProgressBar;
  void Mensagem(const QString& texto);
};

class TAtualizador {
 public:
  // programa: the running program file; parametros: its command-line parameters.
  TAtualizador(const QString& programa, const QStringList& parametros);

  // The start-up check; false when the process must end now.
  bool VerificaInstancia();

  bool EstacaoCliente();
  // 1 when the server's program is older than the running one, 0 when newer, -1 equal.
  int ComparaVersao();
  // Copies the new files down and starts the replacement; always false (the process ends).
  bool AtualizaTerminal();

  // Copies in blocks of 4,097 bytes, the bar (may be null) following; false on any error,
  // the target then removed.
  static bool CopiaArquivo(const QString& origem, const QString& destino, QProgressBar* bar);
  static bool CopiaArquivo(QFile& de, const QString& destino, QProgressBar* bar);
  static void Aguarda(int milissegundos);
  static std::optional<platform::os::FileVersion> LeVersaoArquivo(const QString& arquivo);
  static QString PastaAnterior(const QString& pasta);

  QString PastaPrograma() const { return pasta_; }
  QString PastaServidor() const { return servidor_; }

  // Starts a program detached (replaced by tests).
  std::function<bool(const QString& programa, const QStringList& parametros)> Inicia;
  // How long a file may stay busy before the updater gives up on it.
  int EsperaMaximaMs = 5000;

 private:
  bool ApagaComEspera(const QString& arquivo);
  bool SubstituiComEspera(const QString& origem, const QString& destino);
  bool ExecutaSubstituto();
  // The catalogue nome from the folder (a descriptor), any spelling, beside the program.
  bool AtualizaEstrutura(TfrmProgress& progresso, int pasta, const QString& nome);

  QString programa_, pasta_, servidor_;
  QStringList parametros_;
};
