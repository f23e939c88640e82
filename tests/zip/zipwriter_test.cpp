// The writer component: archives checked by Info-ZIP (unzip -t, zip -T), Python's zipfile and
// our own reader; the values of new entries; events; failures that must leave no file behind or
// the old archive as it was.
#include "zip/zipwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/zip/zipwriter_testutil.h"
#include "zip/stream.h"
#include "zip/zipexcept.h"

namespace zip {
namespace {

using namespace writertest;
// Named here, as the reader tests' Bytes is visible too when the files share a unity batch.
using writertest::Bytes;
using ziptest::TempDir;

// A writer that stores folders relative to root, as the backup does with its data folder.
void Prepare(TZipWriter& w, const std::string& archive, const std::string& root, int level = 6) {
  w.SetZipName(archive);
  w.SetRootDir(root);
  w.SetRelativePaths(true);
  w.PackLevel = level;
}

// Nested folders of small files of several kinds, some empty files and empty folders.
int MakeTree(const std::string& root, int files) {
  std::mt19937 rng(7);
  for (int i = 0; i < files; ++i) {
    std::string dir = root + "/d" + std::to_string(i % 7) + "/e" + std::to_string(i % 13);
    std::string name = dir + "/f" + std::to_string(i) + (i % 3 ? ".txt" : ".dat");
    if (i % 50 == 0)
      Put(name, std::string());
    else if (i % 3 == 0)
      Put(name, Random(rng() % 3000, uint32_t(i)));
    else
      Put(name, Ledger(rng() % 60, uint32_t(i)));
  }
  fs::create_directories(root + "/empty/inner");
  fs::create_directories(root + "/d1/vazia");
  return files;
}

TEST(ZipWriter, TreeOfThousandsOfFilesPassesInfoZipAndPython) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("src");
  MakeTree(root, 2500);
  TZipWriter w;
  Prepare(w, dir.File("tree.zip"), root);
  w.AddDirEntriesOnRecurse = true;
  w.FilesList().push_back(root + "/*.*");
  int completed = -1;
  w.OnZipComplete = [&](TZipWriter*, int n) { completed = n; };
  int n = w.Zip();
  // 2500 files, 7 + 91 folders of files, empty, empty/inner, d1/vazia.
  EXPECT_EQ(n, 2500 + 7 + 91 + 3);
  EXPECT_EQ(completed, n);
  EXPECT_FALSE(w.Busy());
  EXPECT_TRUE(w.FilesList().empty());
  EXPECT_EQ(w.GetCount(), n) << "the writer holds the directory it wrote";
  EXPECT_TRUE(UnzipTest(dir.File("tree.zip")));
  EXPECT_TRUE(ZipTest(dir.File("tree.zip")));
  EXPECT_TRUE(PythonMatches(dir, dir.File("tree.zip"), root, n));
}

TEST(ZipWriter, EveryLevelPassesThePeers) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/ledger.csv", Ledger(3000, 1));
  Put(root + "/random.bin", Random(70000, 2));
  Put(root + "/short.bin", Random(100, 3));
  Put(root + "/empty.txt", std::string());
  Put(root + "/sub/zeros.dat", Bytes(200000, 0));
  for (int level = 0; level <= 9; ++level) {
    std::string archive = dir.File("l" + std::to_string(level) + ".zip");
    TZipWriter w;
    Prepare(w, archive, root, level);
    w.FilesList().push_back(root + "/*");
    ASSERT_EQ(w.Zip(), 5) << level;
    EXPECT_TRUE(UnzipTest(archive)) << level;
    EXPECT_TRUE(ZipTest(archive)) << level;
    EXPECT_TRUE(PythonMatches(dir, archive, root, -1)) << level;
  }
}

TEST(ZipWriter, HundredMegabyteFile) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("src");
  std::string text = Ledger(300, 5);  // repeats within the window: quick to compress
  fs::create_directories(root);
  {
    std::ofstream out(root + "/big.txt", std::ios::binary);
    for (size_t written = 0; written < 100u << 20; written += text.size()) out << text;
  }
  TZipWriter w;
  Prepare(w, dir.File("big.zip"), root, 1);
  w.FilesList().push_back(root + "/big.txt");
  ASSERT_EQ(w.Zip(), 1);
  EXPECT_GT(w.Entry(0).UncompressedSize, 100u << 20);
  EXPECT_LT(w.Entry(0).CompressedSize, 40u << 20);
  EXPECT_TRUE(UnzipTest(dir.File("big.zip")));
  EXPECT_TRUE(PythonMatches(dir, dir.File("big.zip"), root, 1));
}

TEST(ZipWriter, RandomizedRoundTripThroughOurReader) {
  TempDir dir;
  std::string root = dir.File("src");
  std::mt19937 rng(99);
  for (int i = 0; i < 40; ++i) {
    size_t n = rng() % 150000;
    Bytes data;
    if (i % 2) {
      data = Random(n, rng());
    } else {
      std::string unit = Ledger(1 + rng() % 5, rng());
      while (data.size() < n) data.insert(data.end(), unit.begin(), unit.end());
    }
    Put(root + "/r" + std::to_string(i % 5) + "/f" + std::to_string(i), data);
  }
  for (int level : {0, 1, 5, 9}) {
    std::string archive = dir.File("rt" + std::to_string(level) + ".zip");
    TZipWriter w;
    Prepare(w, archive, root, level);
    w.FilesList().push_back(root + "/*");
    ASSERT_EQ(w.Zip(), 40);

    TZipReader r;
    r.SetZipName(archive);
    r.ReadZip();
    std::string out = dir.File("out" + std::to_string(level));
    fs::create_directories(out);
    r.SetDestDir(out);
    r.DoAll = true;
    r.RecreateDirs = true;
    EXPECT_EQ(r.UnZip(), 40) << level;
    for (int i = 0; i < 40; ++i) {
      std::string rel = "/r" + std::to_string(i % 5) + "/f" + std::to_string(i);
      ASSERT_EQ(Slurp(out + rel), Slurp(root + rel)) << level << rel;
    }
  }
}

TEST(ZipWriter, ValuesOfNewEntries) {
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/a.csv", Ledger(200, 1));
  Put(root + "/empty.txt", std::string());
  Put(root + "/noise.bin", Random(500, 4));
  fs::create_directories(root + "/pasta");
  struct TCase {
    int level;
    uint16_t flag;
  } cases[] = {{0, 0}, {1, 4}, {6, 0}, {9, 2}};
  for (const TCase& c : cases) {
    std::string archive = dir.File("v" + std::to_string(c.level) + ".zip");
    TZipWriter w;
    Prepare(w, archive, root, c.level);
    w.FilesList() = {root + "/a.csv", root + "/empty.txt", root + "/noise.bin", root + "/pasta/"};
    ASSERT_EQ(w.Zip(), 4);
    TZipReader r;
    r.SetZipName(archive);
    r.ReadZip();
    ASSERT_EQ(r.GetCount(), 4);
    const TZipHeaderInfo& csv = r.Entry(0);
    EXPECT_EQ(csv.CompressionMethod, c.level ? 8 : 0);
    EXPECT_EQ(csv.Flag, c.flag);
    EXPECT_EQ(csv.InternalFileAttributes, c.level ? 1 : 0);
    EXPECT_EQ(csv.VersionMadeBy, 20);
    EXPECT_EQ(csv.ExternalFileAttributes & 0x20, 0x20u);
    const TZipHeaderInfo& empty = r.Entry(1);
    EXPECT_EQ(empty.CompressionMethod, 0);
    EXPECT_EQ(empty.CompressedSize, 0u);
    EXPECT_EQ(empty.InternalFileAttributes, c.level ? 1 : 0);
    const TZipHeaderInfo& noise = r.Entry(2);
    EXPECT_EQ(noise.CompressionMethod, 0) << "random bytes that do not shrink are stored";
    EXPECT_EQ(noise.Flag, c.flag) << "the level's flag bits stay";
    EXPECT_EQ(noise.CompressedSize, 500u);
    const TZipHeaderInfo& folder = r.Entry(3);
    EXPECT_EQ(folder.Path(), "pasta/");
    EXPECT_EQ(folder.ExternalFileAttributes & 0x10, 0x10u);
    EXPECT_EQ(folder.Crc32, 0u);
  }
  // Without stored paths a folder entry has an empty name.
  TZipWriter w;
  w.SetZipName(dir.File("nopath.zip"));
  w.FilesList() = {root + "/pasta/", root + "/a.csv"};
  ASSERT_EQ(w.Zip(), 2);
  EXPECT_EQ(w.Entry(0).Path(), "");
  EXPECT_EQ(w.Entry(1).Path(), "a.csv");
}

TEST(ZipWriter, BlankNameDuplicatesAndVanishedFiles) {
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/a.txt", "aaa");
  Put(root + "/b.txt", "bbb");
  TZipWriter w;
  int completed = -1;
  w.OnZipComplete = [&](TZipWriter*, int n) { completed = n; };
  w.SetZipName("   ");
  w.FilesList() = {root + "/a.txt"};
  EXPECT_EQ(w.Zip(), 0);
  EXPECT_EQ(completed, 0);

  Prepare(w, dir.File("dup.zip"), root);
  std::vector<TSkipReason> skipped;
  w.OnSkippingFile = [&](TZipReader*, TSkipReason why, const std::string&, int, bool&) {
    skipped.push_back(why);
  };
  // b.txt goes away after the list was expanded, before its turn.
  w.OnStartZip = [&](TZipWriter*, const std::string& f, TZipHeaderInfo&, bool&) {
    if (f == root + "/a.txt") fs::remove(root + "/b.txt");
  };
  w.FilesList() = {root + "/a.txt", root + "/a.txt", root + "/b.txt"};
  EXPECT_EQ(w.Zip(), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(skipped, std::vector<TSkipReason>{TSkipReason::srNoOverwrite});
}

TEST(ZipWriter, EventsAndProgress) {
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/a.txt", Ledger(500, 1));
  Put(root + "/b.txt", Ledger(500, 2));
  TZipWriter w;
  Prepare(w, dir.File("ev.zip"), root);
  std::vector<std::string> log;
  w.OnStartZipInfo = [&](TZipWriter*, int n, int64_t total, TEndCentral&, bool&) {
    log.push_back("info " + std::to_string(n) + " " + std::to_string(total > 0));
  };
  w.OnStartZip = [&](TZipWriter*, const std::string& f, TZipHeaderInfo&, bool&) {
    log.push_back("start " + ExtractFileName(f));
  };
  w.OnEndZip = [&](TZipWriter*, const std::string& f, uint32_t u, uint32_t c, int64_t) {
    log.push_back("end " + ExtractFileName(f) + " " + std::to_string(u > c));
  };
  int lastTotal = -1;
  w.OnTotalPercentDone = [&](TZipReader*, int p) {
    EXPECT_GE(p, lastTotal);
    lastTotal = p;
  };
  w.OnZipComplete = [&](TZipWriter*, int n) {
    log.push_back("complete " + std::to_string(n) + " after " + std::to_string(lastTotal));
  };
  w.FilesList() = {root + "/a.txt", root + "/b.txt"};
  w.Zip();
  EXPECT_EQ(log, (std::vector<std::string>{"info 2 1", "start a.txt", "end a.txt 1", "start b.txt",
                                           "end b.txt 1", "complete 2 after 100"}));
}

// Counts the temporary files left in a folder.
int Leftovers(const std::string& folder) {
  int n = 0;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("ZTM", 0) == 0) ++n;
  return n;
}

// The archive of root's a.txt that a failed run must then keep.
void ZipFirstFile(const std::string& archive, const std::string& root) {
  TZipWriter w;
  Prepare(w, archive, root);
  w.FilesList() = {root + "/a.txt"};
  ASSERT_EQ(w.Zip(), 1);
}

TEST(ZipWriter, FailedRunsLeaveNoFileAndKeepTheOldArchive) {
  TempDir dir;
  std::string root = dir.File("src");
  std::string tmp = dir.File("tmp");
  fs::create_directories(tmp);
  Put(root + "/a.txt", Ledger(3000, 1));
  Put(root + "/b.txt", Ledger(3000, 2));
  std::string archive = dir.File("fail.zip");
  bool completed = false;
  auto cancelMidway = [](TZipWriter& w) {
    w.OnFilePercentDone = [&w](TZipReader*, int p) {
      if (p > 50) w.CancelTheOperation();
    };
  };
  {
    TZipWriter w;
    Prepare(w, archive, root);
    w.TempPath = tmp;
    w.OnZipComplete = [&](TZipWriter*, int) { completed = true; };
    cancelMidway(w);
    w.FilesList() = {root + "/a.txt"};
    EXPECT_THROW(w.Zip(), EUserCanceled);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(fs::exists(archive)) << "a failed new archive leaves nothing";
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.FilesList().empty());
  }
  ZipFirstFile(archive, root);
  Bytes before = ziptest::ReadFile(archive);
  {
    TZipWriter w;
    Prepare(w, archive, root);
    w.TempPath = tmp;
    w.OnZipComplete = [&](TZipWriter*, int) { completed = true; };
    cancelMidway(w);
    w.FilesList() = {root + "/b.txt"};
    EXPECT_THROW(w.Zip(), EUserCanceled);
    EXPECT_FALSE(completed);
  }
  EXPECT_EQ(ziptest::ReadFile(archive), before) << "a failed rebuild keeps the old archive";
  EXPECT_EQ(Leftovers(tmp), 0);
}

// Fails the nth write (or size change) of every handle stream, with an error or short.
class TFailNthZipWrite final : public TWriteFault {
 public:
  int failAt = 0;
  int64_t keep = -1;
  int seen = 0;
  bool hit = false;
  int64_t Allow(int, int64_t, int64_t count) override {
    if (failAt == 0 || ++seen != failAt) return count;
    hit = true;
    return count == 0 || keep < 0 ? -1 : std::min<int64_t>(keep, count - 1);
  }
};

// Every write of an update of an archive fails in turn, with an error and as a short write:
// the run fails, the old archive stays as it was and nothing is left in the work folder; the
// same update then goes through and the peers read it.
TEST(ZipWriter, EveryFailedWriteOfAnUpdateKeepsTheOldArchive) {
  TempDir dir;
  std::string root = dir.File("src");
  std::string tmp = dir.File("tmp");
  fs::create_directories(tmp);
  Put(root + "/a.txt", Ledger(400, 1));
  Put(root + "/b.txt", Ledger(900, 2));
  std::string archive = dir.File("upd.zip");
  ZipFirstFile(archive, root);
  Bytes before = ziptest::ReadFile(archive);
  TFailNthZipWrite fault;
  SetWriteFault(&fault);
  for (const int64_t keep : {int64_t(-1), int64_t(3)}) {
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::to_string(keep) + " at " + std::to_string(at));
      fault.failAt = at;
      fault.keep = keep;
      fault.seen = 0;
      fault.hit = false;
      TZipWriter w;
      Prepare(w, archive, root);
      w.TempPath = tmp;
      w.FilesList() = {root + "/b.txt"};
      bool failed = false;
      try {
        w.Zip();
      } catch (const std::exception&) {
        failed = true;
      }
      if (!fault.hit) {
        fault.failAt = 0;
        EXPECT_FALSE(failed);
        ASSERT_GT(at, 2);
        fs::remove(archive);  // back to the one-entry archive for the next kind
        ZipFirstFile(archive, root);
        before = ziptest::ReadFile(archive);
        break;
      }
      EXPECT_TRUE(failed);
      ASSERT_EQ(ziptest::ReadFile(archive), before);
      EXPECT_EQ(Leftovers(tmp), 0);
    }
  }
  SetWriteFault(nullptr);
  TZipWriter w;
  Prepare(w, archive, root);
  w.FilesList() = {root + "/b.txt"};
  EXPECT_EQ(w.Zip(), 1);
  if (HavePeers()) {
    EXPECT_TRUE(UnzipTest(archive));
  }
}

// A medium on which the finished archive cannot take the old one's place.
class TStuckWriter : public TZipWriter {
 protected:
  bool ReplaceArchive(const std::string&, const std::string&) override { return false; }
};

TEST(ZipWriter, FailedReplacementIsAFailureOfZip) {
  TempDir dir;
  std::string root = dir.File("src");
  std::string tmp = dir.File("tmp");
  fs::create_directories(tmp);
  Put(root + "/a.txt", "first");
  Put(root + "/b.txt", "second");
  std::string archive = dir.File("old.zip");
  ZipFirstFile(archive, root);
  Bytes before = ziptest::ReadFile(archive);
  TStuckWriter w;
  Prepare(w, archive, root);
  w.TempPath = tmp;
  bool completed = false;
  w.OnZipComplete = [&](TZipWriter*, int) { completed = true; };
  w.FilesList() = {root + "/b.txt"};
  EXPECT_THROW(w.Zip(), EFCreateError);
  EXPECT_FALSE(completed);
  EXPECT_EQ(ziptest::ReadFile(archive), before);
  EXPECT_EQ(Leftovers(tmp), 0);
  EXPECT_FALSE(w.Busy());
  // The component still describes the archive on disk.
  w.ReadZip();
  EXPECT_EQ(Names(w), std::vector<std::string>{"a.txt"});
}

TEST(ZipWriter, SetPathnameIsWrittenByTheNextZip) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/x/a.txt", Ledger(10, 1));
  std::string archive = dir.File("p.zip");
  TZipWriter w;
  Prepare(w, archive, root);
  w.FilesList() = {root + "/x/a.txt"};
  ASSERT_EQ(w.Zip(), 1);
  EXPECT_THROW(w.SetPathname(5, "y"), EListError);
  w.SetPathname(0, "novo/lugar");
  EXPECT_EQ(w.Zip(), 0) << "carried-over entries are not counted";
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  EXPECT_EQ(Names(r), std::vector<std::string>{"novo/lugar/a.txt"});
  EXPECT_TRUE(UnzipTest(archive));
}

TEST(ZipWriter, DisposeDeletesSourcesOnlyAfterSuccess) {
  TempDir dir;
  std::string root = dir.File("src");
  Put(root + "/a.txt", "a");
  Put(root + "/b.txt", "b");
  TZipWriter w;
  Prepare(w, dir.File("d.zip"), root);
  w.Dispose = true;
  w.OnDisposeFile = [](TZipWriter*, const std::string& f, bool& skip) {
    skip = ExtractFileName(f) == "b.txt";
  };
  w.FilesList() = {root + "/a.txt", root + "/b.txt"};
  ASSERT_EQ(w.Zip(), 2);
  EXPECT_FALSE(fs::exists(root + "/a.txt"));
  EXPECT_TRUE(fs::exists(root + "/b.txt"));

  // A failed run deletes nothing.
  Put(root + "/c.txt", Ledger(2000, 3));
  TZipWriter f;
  Prepare(f, dir.File("e.zip"), root);
  f.Dispose = true;
  f.OnFilePercentDone = [&f](TZipReader*, int) { f.CancelTheOperation(); };
  f.FilesList() = {root + "/c.txt"};
  EXPECT_THROW(f.Zip(), EUserCanceled);
  EXPECT_TRUE(fs::exists(root + "/c.txt"));
}

// Names go into the archive in the OEM code page, whose bytes are fewer than the UTF-8 text.
TEST(ZipWriter, AccentedNamesKeepTheirLength) {
  TempDir dir;
  std::string root = dir.File("src");
  const std::string name = "Relat\xC3\xB3rio a\xC3\xA7\xC3\xA3o.txt";  // "Relatório ação.txt"
  Put(root + "/pasta/" + name, "conteúdo");
  std::string archive = dir.File("acc.zip");
  TZipWriter w;
  Prepare(w, archive, root);
  w.FilesList() = {root + "/pasta/" + name};
  ASSERT_EQ(w.Zip(), 1);
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  EXPECT_EQ(Names(r), std::vector<std::string>{"pasta/" + name});
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  EXPECT_TRUE(UnzipTest(archive));
  std::ofstream(dir.File("n.py"))
      << "import sys, zipfile\n"
         "n = zipfile.ZipFile(sys.argv[1]).namelist()[0].encode('cp437').decode('cp850')\n"
         "sys.exit(0 if n == 'pasta/Relat\\u00f3rio a\\u00e7\\u00e3o.txt' else 1)\n";
  EXPECT_TRUE(Sh(std::string(ziptest::kPython) + " '" + dir.File("n.py") + "' '" + archive + "'"));
}

// A writer that keeps names as they are (no OEM conversion) flags a UTF-8 name so: without
// the flag every reader, ours included, took it for the DOS code page.
TEST(ZipWriter, NamesKeptAsTheyAreAreFlaggedUtf8) {
  TempDir dir;
  std::string root = dir.File("src");
  const std::string name = "Relat\xC3\xB3rio a\xC3\xA7\xC3\xA3o.txt";  // "Relatório ação.txt"
  Put(root + "/" + name, "conteúdo");
  Put(root + "/plain.txt", "ascii");
  std::string archive = dir.File("utf8.zip");
  TZipWriter w;
  Prepare(w, archive, root);
  w.OEMConvert = false;
  w.FilesList() = {root + "/" + name, root + "/plain.txt"};
  ASSERT_EQ(w.Zip(), 2);
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  EXPECT_EQ(Names(r), (std::vector<std::string>{name, "plain.txt"}));
  EXPECT_EQ(r.Entry(0).Flag & 0x0800, 0x0800);
  EXPECT_EQ(r.Entry(1).Flag & 0x0800, 0) << "an ASCII name needs no flag";
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  EXPECT_TRUE(UnzipTest(archive));
  std::ofstream(dir.File("n.py"))
      << "import sys, zipfile\n"
         "n = zipfile.ZipFile(sys.argv[1]).namelist()[0]\n"
         "sys.exit(0 if n == 'Relat\\u00f3rio a\\u00e7\\u00e3o.txt' else 1)\n";
  EXPECT_TRUE(Sh(std::string(ziptest::kPython) + " '" + dir.File("n.py") + "' '" + archive + "'"));
}

}  // namespace
}  // namespace zip
