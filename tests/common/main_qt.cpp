// Test main for code that needs a QApplication: headless unless a platform is forced.
// Every message box a test did not expect fails that test instead of waiting for a click.
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/ui/scoped_responder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::ui::SetFailureHandler(
      [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
  platform::ui::ScopedResponder noBoxExpected;
  return RUN_ALL_TESTS();
}
