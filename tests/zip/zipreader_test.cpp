#include "zip/zipreader.h"

#include <gtest/gtest.h>

#include "tests/zip/zipreader_testutil.h"
#include "zip/zipexcept.h"

using namespace zip;
using readertest::BuildZip;
using readertest::CentralOffset;
using readertest::TestEntry;
using ziptest::TempDir;
using ziptest::WriteFile;

namespace {

std::string WriteArchive(const TempDir& dir, const std::vector<uint8_t>& bytes,
                         const std::string& name = "a.zip") {
  WriteFile(dir.File(name), bytes);
  return dir.File(name);
}

}  // namespace

TEST(ZipReader, DirectoryEntriesAndNameChanges) {
  TempDir dir;
  TestEntry folder("dados/", "");
  TestEntry b("dados/Beta.DBF", "bbbb");
  TestEntry a("alfa.txt", "a");
  std::string name = WriteArchive(dir, BuildZip({folder, b, a}));
  TZipReader r;
  EXPECT_EQ(r.GetCount(), 0);
  r.SetZipName(name);
  r.ReadZip();
  ASSERT_EQ(r.GetCount(), 3);
  EXPECT_EQ(r.GetFilename(1), "Beta.DBF");
  EXPECT_EQ(r.GetPathname(1), "dados/");
  EXPECT_EQ(r.GetFilename(0), "");
  EXPECT_EQ(r.GetUnCompressedSize(1), 4u);
  EXPECT_EQ(r.NumDisks(), 1);
  EXPECT_THROW(r.GetFilename(3), EListError);
  try {
    r.GetFilename(-1);
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Index -1 is out of range");
  }

  // The same name keeps the directory; another name forgets it, and so does the name in other
  // letter case, another file on this file system.
  r.SetZipName(name);
  EXPECT_EQ(r.GetCount(), 3);
  std::string upper = name;
  upper.replace(upper.size() - 5, 5, "A.ZIP");
  r.SetZipName(upper);
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(r.ZipName(), upper);
  r.SetZipName(name);
  r.ReadZip();
  r.SetZipName(dir.File("b.zip"));
  EXPECT_EQ(r.GetCount(), 0);
  r.SetZipName(name);
  r.ReadZip();
  r.ClearZip();
  EXPECT_EQ(r.GetCount(), 0);
  EXPECT_EQ(r.ZipName(), "");
}

TEST(ZipReader, SortedViewsAndDetails) {
  TempDir dir;
  TestEntry z("b/zeta.txt", std::string(1000, 'z'));
  z.stamp = 0x58210000 | (13u << 11) | (5u << 5);  // 01/01/2024 13:05
  TestEntry a("a/Alfa.txt", "alfa");
  a.flag = 1;
  a.comment = "nota";
  a.data = std::string(250, 'x');
  a.method = 8;
  a.uncompressed = 1000;
  a.stamp = 0x5A8C0000 | (9u << 11) | (7u << 5);  // 12/04/2025 09:07
  std::string name = WriteArchive(dir, BuildZip({z, a}));
  TZipReader r;
  r.SetZipName(name);
  r.ReadZip();
  EXPECT_EQ(r.GetFilename(0), "zeta.txt");  // physical order
  r.Sort(TZipSortMode::ByName);
  EXPECT_EQ(r.SortMode, TZipSortMode::ByName);
  EXPECT_EQ(r.GetFilename(0), "Alfa.txt");
  std::vector<std::string> lines;
  r.GetDetails(lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "alfa.txt#@\t04/12/25\t09:07am\t    1000\t     250\t 25%\tdef\ta/");
  EXPECT_EQ(lines[1], "zeta.txt\t01/01/24\t01:05pm\t    1000\t    1000\t100%\tstor\tb/");
  EXPECT_EQ(r.GetFileComment(0), "nota");
  r.Sort(TZipSortMode::ByNone);
  EXPECT_EQ(r.GetFilename(0), "zeta.txt");
}

TEST(ZipReader, CommentsReadOnFirstUseAndChangedInMemory) {
  TempDir dir;
  TestEntry e("a.txt", "abc");
  e.comment = "do arquivo";
  std::string name = WriteArchive(dir, BuildZip({e, TestEntry("b.txt", "b")}, "da coleção"));
  TZipReader r;
  r.SetZipName(name);
  r.ReadZip();
  EXPECT_FALSE(r.Entry(0).Comment().has_value());  // not read yet
  EXPECT_EQ(r.GetFileComment(0), "do arquivo");
  EXPECT_EQ(r.GetFileComment(1), "");
  EXPECT_EQ(r.GetZipComment(), "da coleção");
  r.SetZipComment("da coleção");
  EXPECT_FALSE(r.EndCentral().CommentsChanged);
  r.SetFileComment(1, "novo");
  EXPECT_TRUE(r.EndCentral().CommentsChanged);
  EXPECT_EQ(r.GetFileComment(1), "novo");
}

TEST(ZipReader, MissingExtraFieldOfACentralRecordIsToleratedOnce) {
  TempDir dir;
  auto bytes = BuildZip({TestEntry("a.txt", "a"), TestEntry("b.txt", "b")});
  // The first central record counts a 4-byte extra field that is not there.
  PutLE16(&bytes[CentralOffset(bytes) + 30], 4);
  TZipReader r;
  r.SetZipName(WriteArchive(dir, bytes));
  r.ReadZip();
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetFilename(1), "b.txt");
}

TEST(ZipReader, DestDirAndRootDirForms) {
  TZipReader r;
  r.SetDestDir("/tmp/destino/");
  EXPECT_EQ(r.DestDir(), "/tmp/destino");
  r.SetRootDir("dados");
  EXPECT_EQ(r.RootDir(), "dados/");
  r.SetRootDir("");
  EXPECT_EQ(r.RootDir(), "");
  EXPECT_THROW(r.SetDestDir("?"), EUserCanceled);
  EXPECT_EQ(r.DestDir(), "/tmp/destino");
  r.OnChooseDestDir = [](TZipReader*, std::string& d) {
    d = "/tmp/escolhida/";
    return true;
  };
  r.SetDestDir("?");
  EXPECT_EQ(r.DestDir(), "/tmp/escolhida");
  EXPECT_THROW(r.SetZipName("/tmp/?"), EUserCanceled);
}

TEST(ZipReader, ArchiveWithoutEndRecord) {
  TempDir dir;
  auto full = BuildZip({TestEntry("a.txt", "alfa"), TestEntry("sub/b.txt", "beta")});
  // Cut off after the last local entry.
  std::vector<uint8_t> cut(full.begin(), full.begin() + CentralOffset(full));
  std::string name = WriteArchive(dir, cut);

  TZipReader plain;  // no handler: the archive is not taken for an empty one; the name kept
  plain.SetZipName(name);
  EXPECT_THROW(plain.ReadZip(), EIncompleteZip);
  EXPECT_EQ(plain.GetCount(), 0);
  EXPECT_EQ(plain.ZipName(), name);

  TZipReader notZip;
  notZip.SetZipName(name);
  notZip.IncompleteZipMode = TIncompleteZipMode::izAssumeNotAZip;
  EXPECT_THROW(notZip.ReadZip(), ENotAZipFile);
  EXPECT_EQ(notZip.ZipName(), "");

  // A handler that leaves the mode and cannot bring another file ends the reading.
  TZipReader multi;
  int asked = 0;
  multi.OnInCompleteZip = [&](TZipReader*, TIncompleteZipMode&) { ++asked; };
  multi.SetZipName(name);
  multi.ReadZip();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(multi.GetCount(), 0);

  TZipReader scan;
  scan.OnInCompleteZip = [](TZipReader*, TIncompleteZipMode& m) {
    m = TIncompleteZipMode::izAssumeBad;
  };
  scan.SetZipName(name);
  scan.ReadZip();
  ASSERT_EQ(scan.GetCount(), 2);
  EXPECT_EQ(scan.GetPathname(1), "sub/");
  EXPECT_EQ(scan.Entry(1).UncompressedSize, 4u);
  EXPECT_EQ(scan.Entry(1).Crc32, Crc32("beta", 4));

  // Nothing that looks like a local header: not a zip file.
  TZipReader none;
  none.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
  none.SetZipName(WriteArchive(dir, std::vector<uint8_t>(5000, 'x'), "x.zip"));
  EXPECT_THROW(none.ReadZip(), EBadZipFile);
}

TEST(ZipReader, TwoEntriesAtOneOffsetAreRebuiltFromTheLocalHeaders) {
  TempDir dir;
  TestEntry a("a.txt", "alfa");
  a.comment = "primeiro";
  TestEntry b("b.txt", "beta");
  b.offset = 0;  // claims the first entry's place
  TZipReader r;
  r.SetZipName(WriteArchive(dir, BuildZip({a, b})));
  r.ReadZip();
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetFilename(0), "b.txt");  // the central record merged into the first place
  EXPECT_EQ(r.Entry(1).ExternalFileAttributes, 0u);  // no central record of its own
  EXPECT_EQ(r.GetFilename(1), "b.txt");
}
