// Starts the program: the application object, then the start-up in its fixed order (single
// instance, trace, engine and printer checks, login, data module, main window, message loop).
#include "app/comandos_programa.h"
#include "app/recuperacao_programa.h"
#include "core/excecoes.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "maintenance/atualizacao.h"
#include "maintenance/atualizador.h"
#include "maintenance/restore.h"
#include "platform/os/file_version.h"
#include "platform/os/treepath.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "platform/ui/qt_translations.h"

#include <QApplication>

namespace {

// Exceptions must not cross Qt's event loop: whatever escapes an event handler reaches the
// program's exception handler here.
class TAplicacao : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool result = false;
    ExecutaProtegido([&] { result = QApplication::notify(receiver, event); });
    return result;
  }
};

bool MostraLogin() {
  TfrmSplashScreen login;
  return platform::ui::ExecDialog(login) == QDialog::Accepted && login.LoginAceito();
}

}  // namespace

int main(int argc, char** argv) {
  TAplicacao app(argc, argv);
  // Until the login holds the data folder, no name outside the program's own folder and the
  // user's own settings (where an early error is logged) is reached.
  platform::os::RequireTreeRoots(QCoreApplication::applicationDirPath());
  // Reading the stamp also keeps it in the program file, where a station's updater finds it.
  app.setApplicationVersion(platform::os::ProgramVersion().ToString());
  platform::ui::FieldNavigationHook::Install();
  platform::ui::InstallQtTranslations();
  RegistraComandosDoPrograma();
  InstalaRecuperacoes();  // what a dead station left half written, put right first
  InstalaAvisoAtualizacao();  // the update timer asks the maker's web server

  TPassosInicio passos;
  passos.pastaPrograma = QCoreApplication::applicationDirPath();
  passos.temParametros = argc > 1;
  passos.login = MostraLogin;
  passos.recupera = [] { ExecutaProtegido(RecuperaPreparosAbandonados); };
  passos.atualizador = [] {
    TAtualizador atualizador(QCoreApplication::applicationFilePath(),
                             QCoreApplication::arguments().mid(1));
    return atualizador.VerificaInstancia();
  };
  passos.laco = [] { return QApplication::exec(); };
  return ExecutaInicio(passos);
}
