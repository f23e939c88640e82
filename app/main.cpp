// Starts the program: the application, the field-navigation key hook, the default data
// folder and an empty multiple-document main window.
#include "platform/os/file_version.h"
#include "platform/ui/field_navigation.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>

namespace {

// Until the settings file names one, the data live in a folder of the user's home, so that a
// first start works with no set-up. Tables are looked up from the current directory.
void EnterDefaultDataFolder() {
  const QString folder = QDir::home().filePath(QStringLiteral("ORBALISTRA/Dados"));
  if (QDir().mkpath(folder)) QDir::setCurrent(folder);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Reading the stamp also keeps it in the program file, where a station's updater finds it.
  app.setApplicationVersion(platform::os::ProgramVersion().ToString());
  platform::ui::FieldNavigationHook::Install();
  EnterDefaultDataFolder();

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ORBALISTRA - Contabilidade"));
  window.setCentralWidget(new QMdiArea(&window));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
