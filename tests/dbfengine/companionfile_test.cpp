#include "dbfengine/companionfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace dbfengine {
namespace {

void Touch(const QDir& dir, const QString& name) {
  QFile f(dir.filePath(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(CompanionFile, FoundWhateverTheCase) {
  struct Case {
    QStringList onDisk;
    const char* asked;
    const char* found;
  } cases[] = {
      {{"MEMOS.DBT"}, "memos.dbt", "MEMOS.DBT"},
      {{"MEMOS.DBT"}, "MEMOS.dbt", "MEMOS.DBT"},
      {{"names.ntx"}, "NAMES.NTX", "names.ntx"},
      {{"Cgla03.Mdx"}, "CGLA03.MDX", "Cgla03.Mdx"},
      {{"MEMOS.DBT", "memos.dbt"}, "memos.dbt", "memos.dbt"},  // the exact name first
      {{"MEMOS.DBT", "Memos.dbt"}, "memos.dbt", "MEMOS.DBT"},  // then the first in byte order
      {{"MEMOS.DBT"}, "memos.fpt", "memos.fpt"},               // none: the name asked for
      {{"ÇÃO.DBT"}, "çÃo.dbt", "çÃo.dbt"},                     // ASCII letters only, as DOS did
      {{"MEMO.DBT"}, "memos.dbt", "memos.dbt"},
  };
  for (const Case& c : cases) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    for (const QString& name : c.onDisk) Touch(dir, name);
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(FindCompanionFile(dir.filePath(QString::fromUtf8(c.asked))),
              dir.filePath(QString::fromUtf8(c.found)));
  }
}

TEST(CompanionFile, FoldersAreNotFilesAndMissingFoldersGiveThePathBack) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkdir("IDX.NTX"));
  EXPECT_EQ(FindCompanionFile(dir.filePath("idx.ntx")), dir.filePath("idx.ntx"));
  EXPECT_EQ(FindCompanionFile(dir.filePath("nowhere/a.dbt")), dir.filePath("nowhere/a.dbt"));
  EXPECT_EQ(FindCompanionFile(QString()), QString());
}

}  // namespace
}  // namespace dbfengine
