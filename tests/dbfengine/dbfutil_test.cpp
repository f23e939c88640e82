#include "dbfengine/dbfutil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace dbfengine {
namespace {

TEST(DbfUtil, WildcardMatchTable) {
  struct Case {
    const char* pattern;
    const char* value;
    bool match;
  };
  const Case cases[] = {
      {"A%", "ABC", true},       {"%C", "ABC", true},      {"A_C", "ABC", true},
      {"%B%", "ABC", true},      {"AB", "ABC", false},     {"ABCD", "ABC", false},
      {"AB%CD", "ABC", false},   {"%A", "ABA", true},      {"A%BC", "AB", false},
      {"%", "", true},           {"", "", false},          {"%%", "", false},
      {"ABC", "ABC", true},      {"%", "ABC", true},       {"A%B%C", "AXBYC", true},
      {"A%B%C", "AXCYB", false}, {"___", "AB", false},     {"%_", "", false},
      {"%AB%AB", "ABAB", true},  {"%AB%AB", "ABA", false}, {"", "A", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.value), c.match) << c.pattern << " / " << c.value;
  EXPECT_TRUE(WildcardMatch("A*?C", "ABBBC", '*', '?'));
}

TEST(DbfUtil, ZeroPadAndKeyTexts) {
  EXPECT_EQ(ZeroPad(5, 4), "0005");
  EXPECT_EQ(ZeroPad(-5, 4), "-005");
  EXPECT_EQ(ZeroPad(-12345, 4), "-2345");
  EXPECT_EQ(ZeroPad(123456, 4), "123456");
  EXPECT_EQ(ZeroPad(0, 0), "0");
  EXPECT_EQ(ZeroPad(7, 1000).size(), 255u);

  const QDateTime dt(QDate(2004, 3, 5), QTime(7, 8, 9));
  EXPECT_EQ(FormatDTOS(dt.date()), "20040305");
  EXPECT_EQ(FormatDTOS(dt), "20040305");
  EXPECT_EQ(FormatDTTOS(dt), "20040305070809");
  EXPECT_EQ(FormatTimeKey(dt), "070809");

  std::string digits = "0123456789.-";
  NegateKeyDigits(digits);
  const std::string expected = {44, 43, 42, 41, 40, 39, 38, 37, 36, 35, '.', '/'};
  EXPECT_EQ(digits, expected);
  std::string blanks = " a b ";
  ReplaceBlanks(blanks, '0');
  EXPECT_EQ(blanks, "0a0b0");
}

TEST(DbfUtil, TextToNumberTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    long double value;
  };
  const Case cases[] = {{"12abc", 12},  {"   -3.5", -3.5L}, {"1.5e3", 1.5L},
                        {"abc", 0},     {"1-2", 1},         {"\t42\r\n", 42},
                        {"", 0},        {"-", 0},           {"+7", 7},
                        {"--5", 0},     {"nan", 0},         {"inf", 0},
                        {".25", 0.25L}, {"5.", 5},          {"123.45", 123.45L}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(static_cast<double>(TextToNumber(c.text)), static_cast<double>(c.value))
        << c.text;
}

TEST(DbfUtil, StringFunctions) {
  EXPECT_EQ(SubStr("ABCDE", 2, 0), "BCDE");
  EXPECT_EQ(SubStr("ABCDE", 6, 1), "");
  EXPECT_EQ(SubStr("ABCDE", 4, 9), "DE");
  EXPECT_EQ(SubStr("ABCDE", 0, 2), "");
  EXPECT_EQ(Stuff("ABCDE", 2, 3, "xy"), "AxyE");
  EXPECT_EQ(Stuff("ABCDE", 4, 9, ""), "ABC");
  EXPECT_EQ(Stuff("ABC", 9, 1, "z"), "ABCz");
  EXPECT_EQ(Stuff("ABC", 0, 1, "z"), "zBC");
  EXPECT_EQ(StrTran("a.b.c", ".", ",", 1, 0), "a,b,c");
  EXPECT_EQ(StrTran("a.b.c", ".", ",", 2, 0), "a.b,c");
  EXPECT_EQ(StrTran("a.b.c", ".", ",", 1, 1), "a,b.c");
  EXPECT_EQ(StrTran("a.b.c", ".", ",", 0, 0), "a,b,c");
  EXPECT_EQ(StrTran("aa", "a", "aa", 1, 0), "aaaa");
  EXPECT_EQ(StrTran("aab", "ab", "b", 1, 0), "ab");
  EXPECT_EQ(StrTran("abc", "", "x", 1, 0), "abc");
  EXPECT_EQ(StrTran("abc", "z", "x", 1, 0), "abc");
}

TEST(DbfUtil, TempFileNamesAreNewEmptyFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = MakeTempFileName(dir.path());  // no trailing separator: one is added
  const QString b = MakeTempFileName(dir.path() + "/");
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  EXPECT_NE(a, b);
  for (const QString& n : {a, b}) {
    const QFileInfo fi(n);
    EXPECT_TRUE(fi.exists());
    EXPECT_EQ(fi.size(), 0);
    EXPECT_EQ(fi.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(fi.fileName().startsWith("XDT"));
    EXPECT_TRUE(fi.fileName().endsWith(".TMP"));
  }
  EXPECT_TRUE(MakeTempFileName(dir.path() + "/missing/sub").isEmpty());
}

TEST(DbfUtil, SystemTempFolderKeepsBlanks) {
  // A temporary folder with a blank in its name must be used as it is, not cut at the blank.
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString spaced = base.path() + "/with blank";
  ASSERT_TRUE(QDir().mkpath(spaced));
  const bool had = qEnvironmentVariableIsSet("TMPDIR");
  const QByteArray old = qgetenv("TMPDIR");
  qputenv("TMPDIR", spaced.toLocal8Bit());
  const QString name = MakeTempFileName(kSystemTmpPath);
  if (had)
    qputenv("TMPDIR", old);
  else
    qunsetenv("TMPDIR");
  ASSERT_FALSE(name.isEmpty());
  EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(spaced).absoluteFilePath());
}

}  // namespace
}  // namespace dbfengine
