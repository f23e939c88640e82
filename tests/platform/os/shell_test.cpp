#include "platform/os/shell.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace platform::os;

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUrlOpener([this](const QUrl& url) {
      opened_ << url;
      return true;
    });
  }
  void TearDown() override { SetUrlOpener({}); }
  QList<QUrl> opened_;
};

TEST_F(ShellTest, TheHelpFileOpensWithTheDesktopViewer) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile help(dir.filePath("Didadiri.hlp"));
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  EXPECT_TRUE(OpenHelpFile(help.fileName(), 1058));
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(opened_[0], QUrl::fromLocalFile(QFileInfo(help.fileName()).absoluteFilePath()));
}

TEST_F(ShellTest, AMissingFileIsNotHandedToTheDesktop) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(OpenHelpFile(dir.filePath("Didadiri.hlp")));
  EXPECT_FALSE(OpenDocument(dir.path()));
  EXPECT_TRUE(opened_.isEmpty());
}

TEST(TempFolderTest, IsAnExistingFolderWithoutTrailingSeparator) {
  const QString temp = TempFolder();
  EXPECT_TRUE(QDir(temp).exists());
  EXPECT_FALSE(temp.endsWith('/') && temp != "/");
}

}  // namespace
