#include "zip/ziputil.h"

#include <gtest/gtest.h>

#include "tests/zip/ziptest.h"

using namespace zip;

TEST(IsMatch, PatternTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.dbf", "ABC.DBF", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"<a-c>x", "bx", true},
      {"<!a-c>x", "bx", false},
      {"<^a-c>x", "dx", true},
      {"<c-a>x", "bx", false},
      {"<!c-a>x", "bx", true},
      {"<abc>", "B", true},
      {"*", "", true},
      {"", "x", false},
      {"", "", true},
      {"<abc", "a", false},
      {"<>x", "x", false},
      {"<!>x", "ax", false},
      {"<a->", "a", false},
      {"*.*", "noext.", true},
      {"*.", "readme.", true},
      {"*.", "a.txt", false},
      {"*01.DBF", "cgla01.dbf", true},
      {"*01.DBF", "CGLA02.DBF", false},
      {"CTB*.ZIP", "ctbger010125.zip", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*a", "", false},
      {"a*", "a", true},
      {"*?", "a", true},
      {"*?", "", false},
      {"a**", "a", true},
      {"*x*y*z*", "..x..y..z..", true},
      {"?", "\xC3", true},
      {"\xC3\xA7*", "\xC3\xA7o", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  // A long run of stars against a name that misses stays fast (no exponential backtracking).
  EXPECT_FALSE(IsMatch(std::string(40, '*') + "b", std::string(5000, 'a')));
  EXPECT_TRUE(HasWildcards("a|b"));
  EXPECT_TRUE(HasWildcards("dir/<ab>"));
  EXPECT_FALSE(HasWildcards("plain/name.txt"));
}

TEST(ZipUtil, PercentOfRoundsHalvesToEvenAndCaps) {
  EXPECT_EQ(PercentOf(0, 5), 0);
  EXPECT_EQ(PercentOf(-3, 5), 0);
  EXPECT_EQ(PercentOf(200, 300), 100);
  EXPECT_EQ(PercentOf(8, 1), 12);  // 12.5
  EXPECT_EQ(PercentOf(8, 3), 38);  // 37.5
  EXPECT_EQ(PercentOf(1000, 250), 25);
  EXPECT_EQ(PercentOf64(1, 8), 12);
  EXPECT_EQ(PercentOf64(int64_t{3} << 40, int64_t{4} << 40), 75);
}

TEST(ZipUtil, FixDosDateTimeRepairsFieldByField) {
  EXPECT_EQ(FixDosDateTime(0xFFFFFFFFu), 0xEF9FBF7Du);
  TDateTime t = 0;
  ASSERT_TRUE(DosDateTimeToDateTime(0xEF9FBF7Du, t));
  EXPECT_EQ(DateTimeToDosDateTime(t), 0xEF9FBF7Du);
  // 2099-12-31 23:59:58 is day 73050 after 1899-12-30.
  EXPECT_NEAR(t, 73050 + (23 * 3600 + 59 * 60 + 58) / 86400.0, 1e-9);
  const uint32_t valid = DateTimeToDosDateTime(45000.5);  // 15/03/2023 12:00
  EXPECT_EQ(FixDosDateTime(valid), valid);
  EXPECT_EQ(FixDosDateTime(valid & ~(0x1Fu << 16)),
            (valid & ~(0x1Fu << 16)) | (1u << 16));  // day 0
  EXPECT_EQ(FixDosDateTime(valid & ~(0x0Fu << 21)),
            (valid & ~(0x0Fu << 21)) | (1u << 21));  // month 0
  // The 31st of April is not repaired, but does not convert either.
  uint32_t april31 = (4u << 21) | (31u << 16) | (43u << 25);
  EXPECT_EQ(FixDosDateTime(april31), april31);
  EXPECT_FALSE(DosDateTimeToDateTime(april31, t));
}

TEST(ZipUtil, FileDatesOfMissingAndRealFiles) {
  ziptest::TempDir dir;
  EXPECT_EQ(FileDosDateTimeOf(dir.File("missing")), 0xEF9FBF7Du);
  ziptest::WriteFile(dir.File("f"), {1, 2, 3});
  EXPECT_NEAR(FileDateTimeOf(dir.File("f")), NowDateTime(), 1.0 / 24);
}

TEST(ZipUtil, TextHelpers) {
  std::string s = "a\\b\\c";
  ToUnixSlashes(s);
  EXPECT_EQ(s, "a/b/c");
  ToDosSlashes(s);
  EXPECT_EQ(s, "a\\b\\c");
  EXPECT_EQ(LeftStr("abc", 2), "ab");
  EXPECT_EQ(LeftStr("abc", 9), "abc");
  EXPECT_EQ(RightStr("abc", 2), "bc");
  EXPECT_EQ(RightStr("abc", 9), "abc");
  EXPECT_EQ(ExtractFilePath("x/y/z.txt"), "x/y/");
  EXPECT_EQ(ExtractFileName("x/y/z.txt"), "z.txt");
  // CP850 holds Portuguese letters but no euro sign.
  EXPECT_EQ(AnsiToOem("Balan\xC3\xA7o \xC3\x89"), "Balan\x87o \x90");
  EXPECT_EQ(OemToAnsi("Balan\x87o \x90"), "Balan\xC3\xA7o \xC3\x89");
  std::string euro = "\xE2\x82\xAC 1";
  OemRoundTrip(euro);
  EXPECT_EQ(euro, "? 1");
}

TEST(ZipUtil, FilesTempNamesAndLabels) {
  ziptest::TempDir dir;
  std::string tmp = TempFileName(dir.Path());
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(ExtractFileName(tmp).substr(0, 3), "ZTM");
  EXPECT_EQ(FileSizeOf(tmp), 0);
  EXPECT_NE(TempFileName(dir.Path()), tmp);

  EXPECT_TRUE(ForceDirectories(dir.File("a/b/c")));
  EXPECT_TRUE(DirExists(dir.File("a/b")));
  EXPECT_FALSE(FileExists(dir.File("a/b")));

  EXPECT_TRUE(SetDiskLabel(dir.Path(), "PKBACK# 001"));
  EXPECT_EQ(GetDiskLabel(dir.Path()), "PKBACK# 001");
  EXPECT_TRUE(SetDiskLabel(dir.Path(), "PKBACK# 002"));
  EXPECT_EQ(GetDiskLabel(dir.Path()), "PKBACK# 002");
  EXPECT_EQ(GetDiskLabel(dir.File("a")), "");
}

TEST(ZipUtil, MoveOrCopyFileReplacesAndNeverLosesTheTarget) {
  ziptest::TempDir dir;
  ziptest::WriteFile(dir.File("new.zip"), {1, 2, 3});
  ziptest::WriteFile(dir.File("old.zip"), {9});
  EXPECT_TRUE(MoveOrCopyFile(dir.File("new.zip"), dir.File("old.zip")));
  EXPECT_EQ(ziptest::ReadFile(dir.File("old.zip")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(FileExists(dir.File("new.zip")));
  EXPECT_FALSE(FileExists(dir.File("old.zip$$$")));
  // A source that is not there leaves the target as it was.
  EXPECT_FALSE(MoveOrCopyFile(dir.File("none.zip"), dir.File("old.zip")));
  EXPECT_EQ(ziptest::ReadFile(dir.File("old.zip")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(FileExists(dir.File("old.zip$$$")));
}
