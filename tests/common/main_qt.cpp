// Test main for code that needs a QApplication: headless unless a platform is forced.
// Every message box a test did not expect fails that test instead of waiting for a click.
// Home and settings folders point into a temporary folder, so no test reads or writes the
// user's own settings, registry store or data folder.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#include "platform/ui/scoped_responder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (home.isValid()) {
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
  }
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::ui::SetFailureHandler(
      [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
  platform::ui::ScopedResponder noBoxExpected;
  return RUN_ALL_TESTS();
}
