// Archives written into numbered block files and over "removable disks" (folders standing in
// for disks, with a small free space): block sizes, disk numbers in the records, the joined set
// tested by Info-ZIP, our reader over the blocks, the configuration file and cancelling.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/zip/zipwriter_testutil.h"
#include "zip/zipexcept.h"
#include "zip/ziprecords.h"
#include "zip/zipwriter.h"

namespace zip {
namespace {

using namespace writertest;
using ziptest::TempDir;

std::string Block(const TempDir& dir, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "set.%03d", n);
  return dir.File(buf);
}

void MakeFiles(const std::string& root) {
  for (int i = 0; i < 6; ++i)
    Put(root + "/f" + std::to_string(i) + ".bin", Random(300 + i * 97, i));
  Put(root + "/ledger.txt", Ledger(40, 9));
}

// Bytes of the end record at the end of a file.
TEndCentral EndOf(const std::string& file) {
  Bytes b = ziptest::ReadFile(file);
  TEndCentral e;
  e.Decode(b.data() + b.size() - kEndRecordSize);
  return e;
}

// Sets w to store the files of MakeFiles in dir/src into dir/set.zip in blocks: the first of
// 1000 bytes, the others of blockSize.
void StoredInBlocks(TZipWriter& w, TempDir& dir, int64_t blockSize) {
  const std::string root = dir.File("src");
  MakeFiles(root);
  w.SetZipName(dir.File("set.zip"));
  w.SetRootDir(root);
  w.FilesList() = {root + "/*"};
  w.PackLevel = 0;
  w.MultiZipInfo.MultiMode = TMultiMode::mmBlocks;
  w.MultiZipInfo.FirstBlockSize = 1000;
  w.MultiZipInfo.BlockSize = blockSize;
}

TEST(Spanning, BlocksOfFixedSizesJoinedByInfoZip) {
  TempDir dir;
  const std::string root = dir.File("src");
  TZipWriter w;
  StoredInBlocks(w, dir, 500);
  ASSERT_EQ(w.Zip(), 7);
  int blocks = w.NumDisks();
  ASSERT_GT(blocks, 3);
  EXPECT_EQ(w.ZipName(), Block(dir, blocks)) << "ZipName names the last block";
  EXPECT_FALSE(fs::exists(dir.File("set.zip")));
  EXPECT_LE(fs::file_size(Block(dir, 1)), 1000u);
  for (int n = 2; n <= blocks; ++n) EXPECT_LE(fs::file_size(Block(dir, n)), 500u) << n;
  EXPECT_EQ(EndOf(Block(dir, blocks)).ThisDisk, blocks - 1);
  // Every entry's local header lies whole in the block its record names.
  for (int i = 0; i < w.GetCount(); ++i) {
    const TZipHeaderInfo& h = w.Entry(i);
    Bytes b = ziptest::ReadFile(Block(dir, h.DiskNumberStart + 1));
    ASSERT_LE(h.RelativeOffsetOfLocalHeader + h.LocalSize(), b.size()) << i;
    EXPECT_EQ(GetLE32(b.data() + h.RelativeOffsetOfLocalHeader), kLocalSignature) << i;
  }

  // Our reader over the set.
  TZipReader r;
  r.SetZipName(Block(dir, blocks));
  r.ReadZip();
  std::string out = dir.File("out");
  fs::create_directories(out);
  r.SetDestDir(out);
  r.DoAll = true;
  EXPECT_EQ(r.UnZip(), 7);
  EXPECT_EQ(Slurp(out + "/f5.bin"), Slurp(root + "/f5.bin"));

  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  // Info-ZIP names the parts of a split archive .z01, .z02, ... and the last one .zip.
  std::string izip = dir.File("iz");
  fs::create_directories(izip);
  for (int n = 1; n < blocks; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/set.z%02d", n);
    fs::copy_file(Block(dir, n), izip + name);
  }
  fs::copy_file(Block(dir, blocks), izip + "/set.zip");
  ASSERT_TRUE(Sh("cd '" + izip + "' && " + kZip + " -s 0 set.zip --out joined.zip"));
  EXPECT_TRUE(UnzipTest(izip + "/joined.zip"));
  EXPECT_TRUE(PythonMatches(dir, izip + "/joined.zip", root, 7));
}

// Stored files "a.bin" and "b.bin": local headers of 35 bytes. A first block that leaves exactly
// 35 bytes after a's data cannot take b's header; one more byte can.
TEST(Spanning, LocalHeaderEndingAtTheBlockEndStartsTheNextBlock) {
  for (int spare : {0, 1}) {
    TempDir dir;
    std::string root = dir.File("src");
    Put(root + "/a.bin", Random(400, 1));
    Put(root + "/b.bin", Random(10, 2));
    TZipWriter w;
    w.SetZipName(dir.File("set.zip"));
    w.PackLevel = 0;
    w.MultiZipInfo.MultiMode = TMultiMode::mmBlocks;
    w.MultiZipInfo.FirstBlockSize = 35 + 400 + 35 + spare;
    w.MultiZipInfo.BlockSize = 1000;
    w.FilesList() = {root + "/a.bin", root + "/b.bin"};
    ASSERT_EQ(w.Zip(), 2);
    const TZipHeaderInfo& b = w.Entry(1);
    EXPECT_EQ(b.DiskNumberStart, spare ? 0 : 1) << spare;
    EXPECT_EQ(b.RelativeOffsetOfLocalHeader, spare ? 435u : 0u) << spare;
  }
}

TEST(Spanning, EverythingInTheFirstBlockIsAnOrdinaryArchive) {
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/a.txt", "pequeno");
  Put(dir.File("one.zip"), "an older file of the same name");
  TZipWriter w;
  w.SetZipName(dir.File("one.zip"));
  w.SetRootDir(root);
  w.MultiZipInfo.MultiMode = TMultiMode::mmBlocks;
  w.MultiZipInfo.SaveZipInfoOnFirstDisk = true;
  w.FilesList() = {root + "/a.txt"};
  ASSERT_EQ(w.Zip(), 1);
  EXPECT_EQ(w.ZipName(), dir.File("one.zip"));
  EXPECT_FALSE(fs::exists(dir.File("one.001")));
  EXPECT_FALSE(fs::exists(dir.File("one.zfc"))) << "no configuration file for one block";
  if (HavePeers()) {
    EXPECT_TRUE(UnzipTest(dir.File("one.zip")));
  }
}

TEST(Spanning, ConfigurationFileHoldsTheDirectory) {
  TempDir dir;
  TZipWriter w;
  StoredInBlocks(w, dir, 700);
  w.MultiZipInfo.SaveZipInfoOnFirstDisk = true;
  ASSERT_EQ(w.Zip(), 7);
  EXPECT_GT(w.MultiZipInfo.SaveOnFirstDisk, 0) << "the room reserved stays in the property";
  Bytes zfc = ziptest::ReadFile(dir.File("set.zfc"));
  ASSERT_GT(zfc.size(), kEndRecordSize);
  EXPECT_EQ(GetLE32(zfc.data()), kCentralSignature);
  TEndCentral e = EndOf(dir.File("set.zfc"));
  EXPECT_EQ(e.TotalEntries, 7);
  EXPECT_EQ(e.ThisDisk, w.NumDisks() - 1);
}

// Folders stand for the disks of a drive with little room; the handler moves to the next one.
struct TDisks {
  explicit TDisks(const TempDir& d) : dir(d) {}
  void Attach(TZipWriter& w, int refuseAt = 0) {
    w.FreeSpace = [](const std::string&) -> int64_t { return 1200; };
    w.OnGetNextDisk = [this, refuseAt](TZipReader*, int next, std::string& name) {
      asked.push_back(next);
      if (next == refuseAt) {
        name.clear();
        return;
      }
      fs::create_directories(dir.File("disk" + std::to_string(next)));
      name = dir.File("disk" + std::to_string(next) + "/sinco.zip");
    };
    w.OnPrepareNextDisk = [this](TZipWriter*, int n) { prepared.push_back(n); };
  }
  const TempDir& dir;
  std::vector<int> asked, prepared;
};

// Four files of 700 random bytes in dir/src, set to span the disks from dir/disk1; answers
// the folder of the files.
std::string SpanFourFiles(TZipWriter& w, const TempDir& dir) {
  const std::string root = dir.File("src");
  for (int i = 1; i <= 4; ++i) Put(root + "/sinco" + std::to_string(i) + ".txt", Random(700, i));
  fs::create_directories(dir.File("disk1"));
  w.SetZipName(dir.File("disk1/sinco.zip"));
  w.SetMultiMode(TMultiMode::mmSpan);
  w.FilesList() = {root + "/sinco1.txt", root + "/sinco2.txt", root + "/sinco3.txt",
                   root + "/sinco4.txt"};
  return root;
}

TEST(Spanning, SpanOverDisksAndCancel) {
  TempDir dir;
  {
    TZipWriter w;
    TDisks disks(dir);
    disks.Attach(w);
    SpanFourFiles(w, dir);
    std::vector<std::string> copies;
    w.OnStartSpanCopy = [&](TZipWriter*, const std::string& f, int64_t) { copies.push_back(f); };
    ASSERT_EQ(w.Zip(), 4);
    int n = w.NumDisks();
    EXPECT_GE(n, 3);
    EXPECT_EQ(copies.size(), 4u);
    for (int d = 2; d <= n; ++d) {
      EXPECT_EQ(disks.asked[size_t(d - 2)], d);
      EXPECT_EQ(disks.prepared[size_t(d - 2)], d);
      EXPECT_LE(fs::file_size(dir.File("disk" + std::to_string(d) + "/sinco.zip")), 1200u);
    }
    EXPECT_EQ(w.ZipName(), dir.File("disk1/sinco.zip")) << "ZipName is unchanged";
  }
  // The user refuses the third disk: the run fails, the first two disks stay, the third is
  // never created.
  fs::remove_all(dir.File("disk1"));
  fs::remove_all(dir.File("disk2"));
  fs::remove_all(dir.File("disk3"));
  TZipWriter w;
  TDisks disks(dir);
  disks.Attach(w, 3);
  bool completed = false;
  w.OnZipComplete = [&](TZipWriter*, int) { completed = true; };
  SpanFourFiles(w, dir);
  EXPECT_THROW(w.Zip(), EUserCanceled);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(fs::exists(dir.File("disk1/sinco.zip")));
  EXPECT_TRUE(fs::exists(dir.File("disk2/sinco.zip")));
  EXPECT_FALSE(fs::exists(dir.File("disk3/sinco.zip")));
}

// A drive of folders like TDisks, where the disk inserted at the prompt for disk fullAt reports
// no room, once or (always) at every prompt from then on; a user given a full disk five times
// cancels.
struct TFullDrive {
  TFullDrive(const TempDir& d, int fullAt, bool always) : dir(d), fullAt(fullAt), always(always) {}
  void Attach(TZipWriter& w) {
    // The drive's free space is the inserted disk's, whatever the path asked about.
    w.FreeSpace = [this](const std::string&) -> int64_t { return full ? 0 : 1200; };
    w.OnGetNextDisk = [this](TZipReader*, int next, std::string& name) {
      asked.push_back(next);
      full = next >= fullAt && (always || fullGiven == 0);
      if (full && ++fullGiven > 5) {
        name.clear();
        return;
      }
      const std::string disk = full ? "full" : "disk" + std::to_string(next);
      fs::create_directories(dir.File(disk));
      name = dir.File(disk + "/sinco.zip");
    };
    w.OnPrepareNextDisk = [this](TZipWriter*, int n) { prepared.push_back(n); };
  }
  const TempDir& dir;
  int fullAt;
  bool always;
  bool full = false;
  int fullGiven = 0;
  std::vector<int> asked, prepared;
};

// A full disk at a prompt takes no number and no data: the same disk is asked for again, and
// the set written is whole; a user who only has full disks cancels, and the run fails.
TEST(Spanning, FullDiskIsAskedForAgain) {
  for (bool always : {true, false}) {
    SCOPED_TRACE(always ? "full at every prompt from disk 3" : "full at the prompt for disk 3");
    TempDir dir;
    TZipWriter w;
    const std::string root = SpanFourFiles(w, dir);
    TFullDrive drive(dir, 3, always);
    drive.Attach(w);
    bool completed = false;
    w.OnZipComplete = [&](TZipWriter*, int) { completed = true; };
    if (always) {
      EXPECT_THROW(w.Zip(), EUserCanceled);
      EXPECT_FALSE(completed);
      EXPECT_EQ(drive.asked, (std::vector<int>{2, 3, 3, 3, 3, 3, 3}));
      EXPECT_EQ(drive.prepared, std::vector<int>{2});
      EXPECT_FALSE(fs::exists(dir.File("full/sinco.zip"))) << "nothing goes on a full disk";
      continue;
    }
    ASSERT_EQ(w.Zip(), 4);
    EXPECT_TRUE(completed);
    const int n = w.NumDisks();
    ASSERT_GE(n, 3);
    std::vector<int> each;
    for (int d = 2; d <= n; ++d) each.push_back(d);
    EXPECT_EQ(drive.prepared, each);
    each.insert(each.begin() + 1, 3);
    EXPECT_EQ(drive.asked, each);
    EXPECT_FALSE(fs::exists(dir.File("full/sinco.zip")));

    if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
    const std::string izip = dir.File("iz");
    fs::create_directories(izip);
    for (int d = 1; d <= n; ++d) {
      char part[32];
      std::snprintf(part, sizeof part, "/set.z%02d", d);
      fs::copy_file(dir.File("disk" + std::to_string(d) + "/sinco.zip"),
                    izip + (d < n ? part : "/set.zip"));
    }
    ASSERT_TRUE(Sh("cd '" + izip + "' && " + kZip + " -s 0 set.zip --out joined.zip"));
    EXPECT_TRUE(UnzipTest(izip + "/joined.zip"));
    EXPECT_TRUE(PythonMatches(dir, izip + "/joined.zip", root, 4));
  }
}

}  // namespace
}  // namespace zip
