// Starts the program: the application, the field-navigation key hook and an empty
// multiple-document main window.
#include "platform/os/file_version.h"
#include "platform/ui/field_navigation.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Reading the stamp also keeps it in the program file, where a station's updater finds it.
  app.setApplicationVersion(platform::os::ProgramVersion().ToString());
  platform::ui::FieldNavigationHook::Install();

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ORBALISTRA - Contabilidade"));
  window.setCentralWidget(new QMdiArea(&window));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
