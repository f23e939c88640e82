#include "uikit/fileutil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(FileUtil, ValidFileNames) {
  EXPECT_TRUE(IsValidFileName("meu arquivo.txt"));
  EXPECT_FALSE(IsValidFileName("a|b"));
  EXPECT_FALSE(IsValidFileName(""));
  for (const char* bad : {"<", ">", "\"", "[", "]"}) EXPECT_FALSE(IsValidFileName(bad)) << bad;
  EXPECT_TRUE(ContainsAnyChar("abc", "xc"));
  EXPECT_FALSE(ContainsAnyChar("abc", ""));
}

TEST(FileUtil, DirectoriesAndNamesOnDisk) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QFile f(tmp.filePath("Relatorio Mensal.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(IsExistingDirectory(tmp.path()));
  EXPECT_FALSE(IsExistingDirectory(f.fileName()));
  EXPECT_FALSE(IsExistingDirectory(tmp.filePath("nada")));
  EXPECT_EQ(FileLongName(tmp.filePath("Relatorio*.txt")), "Relatorio Mensal.txt");
  EXPECT_EQ(FileShortName(tmp.filePath("Relatorio Mensal.txt")), "Relatorio Mensal.txt");
  EXPECT_EQ(FileLongName(tmp.filePath("*.dbf")), "");
}
