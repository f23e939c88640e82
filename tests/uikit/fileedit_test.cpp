#include "uikit/fileedit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "platform/ui/scoped_responder.h"

namespace {

using platform::ui::ScopedResponder;

void FileReportFailure(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TEST(FilenameEditTest, QuotingAndValidation) {
  TFilenameEdit e;
  e.SetFileName(QStringLiteral("/tmp/meus arquivos/adINSS-00001-2024.TXT"));
  EXPECT_EQ(e.Text(), QStringLiteral("\"/tmp/meus arquivos/adINSS-00001-2024.TXT\""));
  EXPECT_EQ(e.FileName(), QStringLiteral("/tmp/meus arquivos/adINSS-00001-2024.TXT"));
  e.SetText(QStringLiteral("/naoexiste/a.txt /b"));  // no such file: the first token
  EXPECT_EQ(e.FileName(), QStringLiteral("/naoexiste/a.txt"));
  try {
    e.SetFileName(QStringLiteral("a|b.txt"));
    FAIL();
  } catch (const EComboEditError& err) {
    EXPECT_EQ(err.Message, QStringLiteral("Invalid file name - a|b.txt"));
  }
  EXPECT_EQ(e.Text(), QStringLiteral("/naoexiste/a.txt /b"));
  EXPECT_EQ(QuoteFileName(QStringLiteral("\"a b\"")), QStringLiteral("\"a b\""));
}

TEST(FilenameEditTest, ButtonRunsTheDialogAndTheChoiceReachesTheEdit) {
  QTemporaryDir dir;
  const QString chosen = dir.filePath(QStringLiteral("saida.txt"));
  QFile f(chosen);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TFilenameEdit e;
  QString seen;
  e.OnAfterDialog = [&](TFileDirEdit*, QString& name, bool& action) {
    seen = name;
    EXPECT_TRUE(action);
  };
  ScopedResponder answers(FileReportFailure);
  answers.ExpectDialog([&](QDialog& d) {
    auto& dlg = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Browse"));
    dlg.selectFile(chosen);
    return int(QDialog::Accepted);
  });
  e.ClickButton();
  EXPECT_EQ(seen, chosen);
  EXPECT_EQ(e.FileName(), chosen);
  EXPECT_EQ(e.InitialDir, dir.path());
}

TEST(FilenameEditTest, BeforeDialogMayCancel) {
  TFilenameEdit e;
  e.OnBeforeDialog = [](TFileDirEdit*, QString&, bool& action) { action = false; };
  ScopedResponder answers(FileReportFailure);  // no dialog expected
  e.ClickButton();
  EXPECT_EQ(answers.Seen().size(), 0);
}

}  // namespace
