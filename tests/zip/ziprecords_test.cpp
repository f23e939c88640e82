#include "zip/ziprecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/zip/zipreader_testutil.h"
#include "zip/stream.h"
#include "zip/zipexcept.h"
#include "zip/ziputil.h"

using namespace zip;
using readertest::Bytes;

namespace {

std::vector<uint8_t> CentralRecord(uint16_t madeBy, uint16_t flag, const std::string& name,
                                   uint32_t stamp = 0) {
  std::vector<uint8_t> r(kCentralRecordSize + name.size());
  PutLE32(r.data(), kCentralSignature);
  PutLE16(&r[4], madeBy);
  PutLE16(&r[8], flag);
  PutLE32(&r[12], stamp);
  PutLE16(&r[28], uint16_t(name.size()));
  std::copy(name.begin(), name.end(), r.begin() + kCentralRecordSize);
  return r;
}

std::vector<uint8_t> LocalRecord(uint16_t flag, const std::string& name) {
  std::vector<uint8_t> r(kLocalHeaderSize + name.size());
  PutLE32(r.data(), kLocalSignature);
  PutLE16(&r[6], flag);
  PutLE16(&r[26], uint16_t(name.size()));
  std::copy(name.begin(), name.end(), r.begin() + kLocalHeaderSize);
  return r;
}

// Python's zipfile reads the archive's bytes, saved in dir as r.zip, whole, and finds in its
// first entry (i) and itself (z) what the condition says.
bool PythonFindsFirstEntry(const ziptest::TempDir& dir, const std::vector<uint8_t>& bytes,
                           const std::string& condition) {
  ziptest::WriteFile(dir.File("r.zip"), bytes);
  return ziptest::RunPython(dir,
                            "import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "i = z.infolist()[0]\n"
                            "ok = z.testzip() is None and (" +
                                condition + ")\nsys.exit(0 if ok else 1)\n",
                            dir.File("r.zip"));
}

}  // namespace

TEST(ZipHeaderInfo, NewRecordDefaultsAndNameSplit) {
  TZipHeaderInfo h;
  EXPECT_EQ(h.VersionMadeBy, 20);
  EXPECT_EQ(h.CompressionMethod, 8);
  EXPECT_EQ(h.Crc32, 0xFFFFFFFFu);
  EXPECT_EQ(h.InternalFileAttributes, 1);
  EXPECT_EQ(h.ExternalFileAttributes, 0x20u);
  h.SetFilename("a.dbf");
  h.SetFolder("dados/2024");
  EXPECT_EQ(h.Folder(), "dados/2024/");
  EXPECT_EQ(h.FileNameLength, 16);
  EXPECT_EQ(h.LocalSize(), 30u + 16);
  h.SetComment(std::string("abc"));
  EXPECT_EQ(h.CentralSize(), 46u + 16 + 3);
  h.SetComment(std::nullopt);
  EXPECT_FALSE(h.HasComment());
}

TEST(ZipHeaderInfo, WrittenRecordsReadBackAndPythonAgrees) {
  TMemoryStream ms;
  TZipHeaderInfo h;
  h.SetPath("pasta/sub/arquivo.txt");
  h.CompressionMethod = 0;
  h.LastModFileTimeDate = 0x5A8C6B2E;
  h.Crc32 = Crc32("hello", 5);
  h.CompressedSize = h.UncompressedSize = 5;
  h.ExtraFieldLength = 4;
  h.SetComment(std::string("nota"));
  h.WriteLocal(ms);
  ms.WriteBuffer("hello", 5);
  TEndCentral end;
  end.CentralOffset = uint32_t(ms.Position());
  h.WriteCentral(ms, std::string_view("\xfe\xca\x00\x00", 4));
  end.CentralSize = uint32_t(ms.Position()) - end.CentralOffset;
  end.TotalEntries = end.EntriesThisDisk = 1;
  end.SetComment(std::string("arquivo"));
  end.WriteEnd(ms);

  // Extra field before the comment.
  const auto& d = ms.Data();
  size_t c = end.CentralOffset + kCentralRecordSize + 21;
  EXPECT_EQ(std::string(d.begin() + c, d.begin() + c + 8), std::string("\xfe\xca\x00\x00nota", 8));

  ms.SetPosition(end.CentralOffset);
  TZipHeaderInfo back;
  ASSERT_TRUE(back.ReadCentral(ms));
  EXPECT_EQ(back.Path(), "pasta/sub/arquivo.txt");
  EXPECT_EQ(back.FileName(), "arquivo.txt");
  EXPECT_EQ(back.Crc32, h.Crc32);
  EXPECT_EQ(back.CentralPosition, end.CentralOffset);
  EXPECT_EQ(back.FileCommentLength, 4);
  EXPECT_EQ(ms.Position(), int64_t(end.CentralOffset + kCentralRecordSize + 21));

  TEndCentral found;
  ASSERT_TRUE(found.FindEnd(ms));
  EXPECT_EQ(found.TotalEntries, 1);
  EXPECT_EQ(found.CentralOffset, end.CentralOffset);
  EXPECT_EQ(found.CommentPosition, d.size() - 7);

  if (!ziptest::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  ziptest::TempDir dir;
  EXPECT_TRUE(PythonFindsFirstEntry(dir, ms.Data(),
                                    "i.filename == 'pasta/sub/arquivo.txt' and\n"
                                    "      z.read(i) == b'hello' and i.comment == b'nota' and\n"
                                    "      z.comment == b'arquivo' and\n"
                                    "      i.date_time == (2025, 4, 12, 13, 25, 28)"));
}

TEST(ZipHeaderInfo, NameConversionFollowsHostAndFlags) {
  // CP850 0x87 is "ç"; a "\" stored by a DOS program is a folder delimiter.
  const std::string oemName = "pasta\\a\x87\xc6o.txt";
  struct Case {
    uint16_t madeBy;
    uint16_t flag;
    std::string stored;
    std::string expected;
  } cases[] = {
      {0x0014, 0, oemName, "pasta/ação.txt"},           // MS-DOS host: converted
      {0x0314, 0, "pasta/ação.txt", "pasta/ação.txt"},  // Unix host: as stored
      {0x0014, 0x0800, "ação.txt", "ação.txt"},         // UTF-8 flag: as stored
  };
  for (const Case& c : cases) {
    TMemoryStream ms(CentralRecord(c.madeBy, c.flag, c.stored));
    TZipHeaderInfo h(true);
    ASSERT_TRUE(h.ReadCentral(ms));
    EXPECT_EQ(h.Path(), c.expected) << c.madeBy;
  }
  // The local header of the same name is converted whatever the host.
  TMemoryStream local(LocalRecord(0, oemName));
  TZipHeaderInfo h(true);
  ASSERT_TRUE(h.ReadLocal(local));
  EXPECT_EQ(h.Path(), "pasta/ação.txt");
  EXPECT_EQ(h.ArchiveName(), "pasta/a\x87\xc6o.txt");
  // Without the OEM flag, nothing is converted.
  TMemoryStream raw(CentralRecord(0x0014, 0, oemName));
  TZipHeaderInfo plain(false);
  ASSERT_TRUE(plain.ReadCentral(raw));
  EXPECT_EQ(plain.FileName(), "a\x87\xc6o.txt");
}

// A DOS-made record of a non-ASCII name, named and written on its own (no archive writer
// around it): the length fields count the OEM bytes written, with no blanks after them, and
// the peers read the name back.
TEST(ZipHeaderInfo, OemNameOnItsOwnCountsTheBytesItWrites) {
  const struct {
    const char* how;
    std::function<void(TZipHeaderInfo&)> name;
  } ways[] = {
      {"SetPath", [](TZipHeaderInfo& h) { h.SetPath("preços/ação.txt"); }},
      {"SetFolder then SetFilename",
       [](TZipHeaderInfo& h) {
         h.SetFolder("preços");
         h.SetFilename("ação.txt");
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    TMemoryStream ms;
    TZipHeaderInfo h(true);
    h.VersionMadeBy = 0x0014;  // MS-DOS
    way.name(h);
    EXPECT_EQ(h.FileNameLength, 15);  // "preços/ação.txt" in CP850: one byte a letter
    h.CompressionMethod = 0;
    h.Crc32 = Crc32("hello", 5);
    h.CompressedSize = h.UncompressedSize = 5;
    h.WriteLocal(ms);
    ms.WriteBuffer("hello", 5);
    TEndCentral end;
    end.CentralOffset = uint32_t(ms.Position());
    h.WriteCentral(ms);
    end.CentralSize = uint32_t(ms.Position()) - end.CentralOffset;
    end.TotalEntries = end.EntriesThisDisk = 1;
    end.WriteEnd(ms);
    const auto& d = ms.Data();
    EXPECT_EQ(GetLE16(&d[26]), 15);
    EXPECT_EQ(std::string(d.begin() + kLocalHeaderSize, d.begin() + kLocalHeaderSize + 15),
              "pre\x87os/a\x87\xc6o.txt");
    EXPECT_EQ(GetLE16(&d[end.CentralOffset + 28]), 15);
    ms.SetPosition(end.CentralOffset);
    TZipHeaderInfo back(true);
    ASSERT_TRUE(back.ReadCentral(ms));
    EXPECT_EQ(back.Path(), "preços/ação.txt");

    if (!ziptest::HavePython()) continue;
    ziptest::TempDir dir;
    EXPECT_TRUE(PythonFindsFirstEntry(
        dir, ms.Data(),
        "i.filename.encode('cp437').decode('cp850') == 'preços/ação.txt' and z.read(i) == b'hello'"));
    if (std::system("unzip -v >/dev/null 2>&1") == 0) {
      const std::string cmd = "unzip -tq " + dir.File("r.zip") + " >/dev/null 2>&1";
      EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
  }
}

TEST(ZipHeaderInfo, StampOutOfRangeIsRepaired) {
  // 2024, month 0, day 0, 25:61:10
  uint32_t date = (44u << 9) | (0u << 5) | 0u;
  uint32_t time = (25u << 11) | (61u << 5) | 5u;
  TMemoryStream ms(CentralRecord(0, 0, "x", date << 16 | time));
  TZipHeaderInfo h;
  ASSERT_TRUE(h.ReadCentral(ms));
  uint32_t want = ((44u << 9) | (1u << 5) | 1u) << 16 | (23u << 11) | (59u << 5) | 5u;
  EXPECT_EQ(h.LastModFileTimeDate, want);
}

TEST(ZipHeaderInfo, BadRecordsGiveFalseAndLeaveTheStream) {
  auto good = CentralRecord(0, 0, "nome.txt");
  std::vector<std::vector<uint8_t>> bad = {
      {},
      std::vector<uint8_t>(good.begin(), good.begin() + 20),  // cut in the fixed part
      std::vector<uint8_t>(good.begin(), good.end() - 3),     // cut in the name
      LocalRecord(0, "nome.txt"),                             // wrong signature
  };
  for (auto& bytes : bad) {
    std::vector<uint8_t> data(7, 'x');
    data.insert(data.end(), bytes.begin(), bytes.end());
    TMemoryStream ms(data);
    ms.SetPosition(7);
    TZipHeaderInfo h;
    EXPECT_FALSE(h.ReadCentral(ms));
    EXPECT_EQ(ms.Position(), 7);
    if (bytes.size() >= 4 && GetLE32(bytes.data()) == kLocalSignature) continue;
    EXPECT_FALSE(h.ReadLocal(ms));
    EXPECT_EQ(ms.Position(), 7);
  }
}

TEST(ZipHeaderInfo, CentralRecordCutAtTheEndOfADiskGoesOnOnTheNext) {
  auto rec = CentralRecord(0, 0, "nome.txt");
  TMemoryStream first(std::vector<uint8_t>(rec.begin(), rec.begin() + 20));
  TMemoryStream second(std::vector<uint8_t>(rec.begin() + 20, rec.end()));
  int calls = 0;
  TZipHeaderInfo h;
  ASSERT_TRUE(h.ReadCentral(first, [&]() -> TStream& {
    ++calls;
    return second;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h.FileName(), "nome.txt");
}

TEST(EndCentral, FindEndTable) {
  auto archive = readertest::BuildZip({{"a.txt", "abc"}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool found;
    uint16_t entries;
  } cases[] = {
      {"empty file: archive without entries", {}, true, 0},
      {"21 bytes", std::vector<uint8_t>(21, 0), false, 0},
      {"no signature", std::vector<uint8_t>(300, 'P'), false, 0},
      {"plain archive", archive, true, 1},
  };
  for (auto& c : cases) {
    TMemoryStream ms(c.bytes);
    TEndCentral end;
    EXPECT_EQ(end.FindEnd(ms), c.found) << c.what;
    EXPECT_EQ(end.TotalEntries, c.entries) << c.what;
  }

  // A signature inside the comment with 18 bytes after it wins.
  std::string inner =
      std::string("PK\x05\x06", 4) + std::string(6, '\0') + "\x07" + std::string(11, '\0');
  auto withInner = readertest::BuildZip({{"a.txt", "abc"}}, inner);
  TMemoryStream ms(withInner);
  TEndCentral end;
  ASSERT_TRUE(end.FindEnd(ms));
  EXPECT_EQ(end.TotalEntries, 7);

  // The longest comment: the record 65,557 bytes before the end is found.
  auto longest = readertest::BuildZip({{"a.txt", "abc"}}, std::string(65535, 'c'));
  TMemoryStream ms2(longest);
  TEndCentral end2;
  ASSERT_TRUE(end2.FindEnd(ms2));
  EXPECT_EQ(end2.CommentLength, 65535);
  EXPECT_EQ(end2.TotalEntries, 1);
}

TEST(SortedZip, OrdersOfTheSortModes) {
  auto make = [](const std::string& path, uint32_t stamp, uint32_t comp, uint32_t size,
                 uint32_t offset) {
    auto* h = new TZipHeaderInfo;
    h->SetPath(path);
    h->LastModFileTimeDate = stamp;
    h->CompressedSize = comp;
    h->UncompressedSize = size;
    h->RelativeOffsetOfLocalHeader = offset;
    return h;
  };
  const uint32_t older = 0x50210000, newer = 0x58210000;
  auto fill = [&](TSortedZip& list) {
    list.Add(make("b/Zeta.txt", older, 10, 100, 300));
    list.Add(make("A/beta.txt", newer, 90, 100, 100));
    list.Add(make("c/alpha.txt", older, 50, 200, 200));
  };
  auto order = [](const TSortedZip& list) {
    std::string s;
    for (auto* h : list) s += h->FileName().substr(0, 1);
    return s;
  };
  struct Case {
    TZipSortMode mode;
    const char* expected;
  } cases[] = {
      {TZipSortMode::ByName, "bZa"},           {TZipSortMode::ByFileName, "abZ"},
      {TZipSortMode::ByDirectoryName, "bZa"},  {TZipSortMode::ByDate, "bZa"},
      {TZipSortMode::ByCompressedSize, "baZ"}, {TZipSortMode::ByUnCompressedSize, "aZb"},
      {TZipSortMode::ByRate, "baZ"},           {TZipSortMode::ByNone, "baZ"},
  };
  for (auto& c : cases) {
    TSortedZip list(TDuplicates::dupAccept, true, c.mode);
    fill(list);
    EXPECT_EQ(order(list), c.expected) << int(c.mode);
  }

  // Physical order refuses two records at one place.
  TSortedZip master(TDuplicates::dupError, true, TZipSortMode::ByNone);
  master.Add(make("x", 0, 0, 0, 100));
  std::unique_ptr<TZipHeaderInfo> twin(make("y", 0, 0, 0, 100));
  EXPECT_THROW(master.Add(twin.get()), EListError);
  // Equal stamps never compare equal by date.
  TSortedZip byDate(TDuplicates::dupError, true, TZipSortMode::ByDate);
  byDate.Add(make("x", older, 0, 0, 1));
  byDate.Add(make("y", older, 0, 0, 2));
  EXPECT_EQ(byDate.Count(), 2);
}
