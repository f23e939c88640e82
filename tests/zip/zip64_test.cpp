// ZIP64: records past the 16- and 32-bit limits written and read back, Info-ZIP's forced ZIP64
// archives read and updated, and an archive of more entries than the end record can count.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/zip/zipwriter_testutil.h"
#include "zip/stream.h"
#include "zip/zipexcept.h"
#include "zip/zipwriterint.h"

namespace zip {
namespace {

using namespace writertest;
using ziptest::TempDir;

constexpr uint64_t k4G = uint64_t(1) << 32;

bool HasZip64Field(std::string_view extra) {
  return extra.size() >= 4 && GetLE16(reinterpret_cast<const uint8_t*>(extra.data())) == kZip64Tag;
}

// Each value alone just below, at and past the 32-bit limit: the ZIP64 field appears exactly
// from the marker value on, and a reading gives the values back.
TEST(Zip64, CentralRecordsAroundTheLimit) {
  enum Field { kUncompressed, kCompressed, kOffset };
  for (Field f : {kUncompressed, kCompressed, kOffset}) {
    for (uint64_t v : {k4G - 2, k4G - 1, k4G, k4G * 3 + 12345}) {
      TZipHeaderInfo h;
      h.SetPath("pasta/arquivo.dbf");
      h.CompressedSize = 10;
      h.UncompressedSize = 20;
      h.RelativeOffsetOfLocalHeader = 30;
      (f == kUncompressed ? h.UncompressedSize
                          : f == kCompressed ? h.CompressedSize : h.RelativeOffsetOfLocalHeader) = v;
      TMemoryStream ms;
      h.WriteCentral(ms, std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9));
      const bool big = v >= k4G - 1;
      const auto& b = ms.Data();
      std::string_view extra(reinterpret_cast<const char*>(b.data()) + kCentralRecordSize + 17,
                             GetLE16(&b[30]));
      EXPECT_EQ(HasZip64Field(extra), big) << f << " " << v;
      EXPECT_EQ(extra.size(), big ? 9u + 12u : 9u) << f << " " << v;
      EXPECT_EQ(GetLE16(&b[6]), big ? 45 : 20) << f << " " << v;

      ms.SetPosition(0);
      TZipHeaderInfo back;
      ASSERT_TRUE(back.ReadCentral(ms)) << f << " " << v;
      EXPECT_EQ(back.UncompressedSize, h.UncompressedSize);
      EXPECT_EQ(back.CompressedSize, h.CompressedSize);
      EXPECT_EQ(back.RelativeOffsetOfLocalHeader, h.RelativeOffsetOfLocalHeader);
      EXPECT_EQ(ms.Position(), int64_t(kCentralRecordSize + 17));  // after the name, as before
    }
  }
}

// A marker whose value the extra field does not hold makes the record unusable; a local
// header with the ZIP64 field gives both sizes.
TEST(Zip64, MissingValuesAndLocalHeaders) {
  TZipHeaderInfo h;
  h.SetPath("a.txt");
  h.CompressedSize = k4G + 7;
  TMemoryStream ms;
  h.WriteCentral(ms);
  std::vector<uint8_t> cut = ms.Data();
  PutLE16(&cut[30], 0);  // the extra field's length gone
  TMemoryStream damaged(cut);
  TZipHeaderInfo back;
  EXPECT_FALSE(back.ReadCentral(damaged));
  EXPECT_EQ(damaged.Position(), 0);
  std::vector<uint8_t> huge = ms.Data();
  PutLE64(&huge[kCentralRecordSize + 5 + 4], uint64_t(1) << 63);  // no file is that large
  TMemoryStream hs(huge);
  EXPECT_FALSE(back.ReadCentral(hs));

  TZipHeaderInfo local;
  local.SetPath("b.txt");
  local.Zip64Local = true;
  local.UncompressedSize = k4G * 2;
  local.CompressedSize = 99;
  TMemoryStream ls;
  local.WriteLocal(ls, std::string_view("\x0a\x00\x00\x00", 4));
  EXPECT_EQ(local.LocalExtraFieldLength, 24);
  EXPECT_EQ(GetLE32(&ls.Data()[18]), 0xFFFFFFFFu);
  ls.SetPosition(0);
  TZipHeaderInfo lb;
  ASSERT_TRUE(lb.ReadLocal(ls));
  EXPECT_EQ(lb.UncompressedSize, k4G * 2);
  EXPECT_EQ(lb.CompressedSize, 99u);
  EXPECT_EQ(lb.DescriptorSize(), 0u);
  lb.Flag |= 8;
  EXPECT_EQ(lb.DescriptorSize(), 24u);
}

// The end record gets the ZIP64 records exactly when a count or a position does not fit.
TEST(Zip64, EndRecordsAroundTheLimits) {
  struct Case {
    uint64_t entries, size, offset;
    bool zip64;
  } cases[] = {
      {65534, 1000, 5000, false},      {65535, 1000, 5000, true},
      {70000, 1000, 5000, true},       {10, k4G - 2, 5000, false},
      {10, k4G - 1, 5000, true},       {10, 1000, k4G - 2, false},
      {10, 1000, k4G + 100, true},     {200000, k4G * 2, k4G * 5, true},
  };
  for (const Case& c : cases) {
    TEndCentral e;
    e.TotalEntries = e.EntriesThisDisk = c.entries;
    e.CentralSize = c.size;
    e.CentralOffset = c.offset;
    e.SetComment(std::string("backup"));
    EXPECT_EQ(e.NeedsZip64(), c.zip64) << c.entries;
    TMemoryStream ms(std::vector<uint8_t>(64, 'x'));
    ms.SetPosition(64);
    e.WriteEnd(ms);
    EXPECT_EQ(ms.Data().size(), 64 + e.EndSize()) << c.entries;
    TEndCentral back;
    ASSERT_TRUE(back.FindEnd(ms));
    back.ReadZip64(ms);
    EXPECT_EQ(back.TotalEntries, c.entries);
    EXPECT_EQ(back.EntriesThisDisk, c.entries);
    EXPECT_EQ(back.CentralSize, c.size);
    EXPECT_EQ(back.CentralOffset, c.offset);
    EXPECT_EQ(back.EndPosition(), 64 + (c.zip64 ? kZip64EndSize + kZip64LocatorSize : 0));

    if (!c.zip64) continue;
    // A locator pointing at no ZIP64 end record is a damaged archive, never an empty one,
    // when the end record needs it; without markers it is taken for stray bytes.
    std::vector<uint8_t> bad = ms.Data();
    bad[64] ^= 0xFF;
    TMemoryStream bs(bad);
    TEndCentral b;
    ASSERT_TRUE(b.FindEnd(bs));
    EXPECT_THROW(b.ReadZip64(bs), EBadZipFile);
    const size_t end = 64 + kZip64EndSize + kZip64LocatorSize;
    PutLE16(&bad[end + 8], 3);
    PutLE16(&bad[end + 10], 3);
    PutLE32(&bad[end + 12], 100);
    PutLE32(&bad[end + 16], 5);
    TMemoryStream stray(bad);
    ASSERT_TRUE(b.FindEnd(stray));
    EXPECT_NO_THROW(b.ReadZip64(stray));
    EXPECT_EQ(b.TotalEntries, 3u);
    EXPECT_EQ(b.CentralOffset, 5u);
  }
}

// The local header of a file near 4 GiB takes the ZIP64 field before its data are known.
TEST(Zip64, LocalHeaderRoomFromTheFileSize) {
  EXPECT_FALSE(wri::NeedsZip64Header(0));
  EXPECT_FALSE(wri::NeedsZip64Header(kMax32 - (1u << 20) - 1));
  EXPECT_TRUE(wri::NeedsZip64Header(kMax32 - (1u << 20)));
  EXPECT_TRUE(wri::NeedsZip64Header(k4G * 3));
}

// Info-ZIP's forced ZIP64 archives (every field in the ZIP64 records) are read, extracted and
// updated; the update passes the peers.
TEST(Zip64, InfoZipForcedArchives) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/a.txt", Ledger(2000, 1));
  Put(root + "/sub/b.bin", Random(70000, 2));
  Put(root + "/c.txt", "novo");
  std::string archive = dir.File("fz.zip");
  ASSERT_TRUE(Sh("cd '" + root + "' && " + kZip + " -q -fz '" + archive + "' a.txt sub/b.bin"));

  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  ASSERT_EQ(r.GetCount(), 2);
  r.SetDestDir(dir.File("out"));
  r.DoAll = true;
  r.RecreateDirs = true;
  EXPECT_EQ(r.UnZip(), 2);
  EXPECT_EQ(Slurp(dir.File("out/a.txt")), Slurp(root + "/a.txt"));
  EXPECT_EQ(Slurp(dir.File("out/sub/b.bin")), Slurp(root + "/sub/b.bin"));

  EXPECT_EQ(AddFiles(archive, root, {"c.txt"}), 1);
  EXPECT_TRUE(UnzipTest(archive));
  EXPECT_TRUE(PythonMatches(dir, archive, root, 3));
}

// More entries than the end record counts: a real archive of 70,000 tiny stored files.
TEST(Zip64, SeventyThousandFilesPassThePeers) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  constexpr int kFiles = 70000;
  TempDir dir;
  std::string root = dir.File("r");
  for (int d = 0; d < 70; ++d) {
    std::string folder = root + "/e" + std::to_string(d);
    fs::create_directories(folder);
    for (int i = 0; i < kFiles / 70; ++i)
      ziptest::WriteFile(folder + "/" + std::to_string(i) + ".txt",
                         Bytes{uint8_t('0' + d % 10), uint8_t('a' + i % 26)});
  }
  std::string archive = dir.File("muitos.zip");
  TZipWriter w;
  w.SetZipName(archive);
  w.PackLevel = 0;
  w.SetRootDir(root);
  w.SetRelativePaths(true);
  w.DoProcessMessages = false;
  w.FilesList() = {root + "/*"};
  ASSERT_EQ(w.Zip(), kFiles);
  EXPECT_TRUE(w.EndCentral().NeedsZip64());

  EXPECT_TRUE(UnzipTest(archive));
  EXPECT_TRUE(PythonMatches(dir, archive, root, kFiles));
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  EXPECT_EQ(r.GetCount(), kFiles);
}

}  // namespace
}  // namespace zip
