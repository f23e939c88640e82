#include "dbfengine/companionfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/os/treepath.h"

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

// What answers to a name besides plain files: anything for a table's name, no folder for a
// companion file (a link counts as a file, whatever it points at: it is refused when opened,
// never followed to see what it is).
TEST(CompanionFile, WhatElseAnswersToTheName) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkdir("PASTA.DBF"));
  ASSERT_TRUE(dir.mkdir("ALVO"));
  ASSERT_TRUE(QFile::link(dir.filePath("ALVO"), dir.filePath("LIGA.DBF")));
  ASSERT_TRUE(QFile::link(dir.filePath("NADA"), dir.filePath("SOLTA.DBF")));
  Touch(dir, ".OCULTA.DBF");
  struct Case {
    const char* asked;
    const char* anySpelling;  // FindAnySpelling, empty for none
    const char* companion;    // FindCompanionFile
  } cases[] = {
      {"pasta.dbf", "PASTA.DBF", "pasta.dbf"},
      {"liga.dbf", "LIGA.DBF", "LIGA.DBF"},
      {"solta.dbf", "SOLTA.DBF", "SOLTA.DBF"},
      {".oculta.dbf", ".OCULTA.DBF", ".OCULTA.DBF"},
      {"SOLTA.DBF", "SOLTA.DBF", "SOLTA.DBF"},
      {"falta.dbf", "", "falta.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const QString asked = dir.filePath(QString::fromUtf8(c.asked));
    const QString any = QString::fromUtf8(c.anySpelling);
    EXPECT_EQ(FindAnySpelling(asked), any.isEmpty() ? QString() : dir.filePath(any));
    EXPECT_EQ(FindCompanionFile(asked), dir.filePath(QString::fromUtf8(c.companion)));
  }
  EXPECT_EQ(FindAnySpelling(dir.filePath("nowhere/a.dbf")), QString());
}

// A folder of the tree another member swapped for a link to a folder of his own: its names are
// not the tree's, and no spelling of them is told (the table would be opened there).
TEST(CompanionFile, NothingIsFoundThroughALinkBeneathTheRoot) {
  QTemporaryDir tree, outside;
  const QDir dir(tree.path());
  Touch(QDir(outside.path()), "CONTAS.DBF");
  Touch(QDir(outside.path()), "CONTAS.MDX");
  ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("0001")));
  const platform::os::TTreeRootsForTest roots(tree.path(), QString());
  for (const char* asked : {"0001/contas.dbf", "0001/CONTAS.DBF"}) {
    SCOPED_TRACE(asked);
    const QString path = dir.filePath(QString::fromUtf8(asked));
    EXPECT_EQ(FindAnySpelling(path), QString());
    EXPECT_EQ(FindCompanionFile(dir.filePath("0001/contas.mdx")), dir.filePath("0001/contas.mdx"));
  }
  // The same folder reached as it is: found.
  EXPECT_EQ(FindAnySpelling(QDir(outside.path()).filePath("contas.dbf")),
            QDir(outside.path()).filePath("CONTAS.DBF"));
}

}  // namespace
}  // namespace dbfengine
