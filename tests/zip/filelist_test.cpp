// The expansion of FilesList (masks, exclusions, recursion, freshen) and the update of an
// existing archive: entries kept, replaced in place, or kept when their new version cannot be
// had.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <random>

#include "tests/zip/zipwriter_testutil.h"
#include "zip/zipexcept.h"
#include "zip/zipwriter.h"

namespace zip {
namespace {

using namespace writertest;
using ziptest::TempDir;

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

void Touch(const std::string& name, std::chrono::seconds shift) {
  fs::last_write_time(name, fs::file_time_type::clock::now() + shift);
}

TEST(FileList, MaskWithMonthExclusionIgnoresCase) {
  TempDir dir;
  std::string root = dir.File("dados");
  for (const char* f : {"LANC01.DBF", "lanc02.dbf", "Saldo01.Dbf", "SALDO03.DBF", "notas.txt"})
    Put(root + "/" + f, "x");
  Put(root + "/sub/LANC04.DBF", "x");
  TZipWriter w;
  w.SetZipName(dir.File("b.zip"));
  w.SetStorePaths(true);
  w.FilesList() = {root + "/*.dbf"};
  w.ExcludeList = {"*01.DBF"};
  EXPECT_EQ(w.Zip(), 2);
  std::vector<std::string> names;
  for (int i = 0; i < w.GetCount(); ++i) names.push_back(w.GetFilename(i));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"SALDO03.DBF", "lanc02.dbf"}));
}

TEST(FileList, ExclusionPatternsAndMasks) {
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/x.txt", "1");
  Put(root + "/LEIAME", "2");
  Put(root + "/sub/x.txt", "3");
  Put(root + "/sub/y.txt", "4");
  struct TCase {
    std::vector<std::string> files, exclude;
    std::vector<std::string> expected;
  } cases[] = {
      {{">" + root + "/*.*"}, {}, {"LEIAME", "sub/", "sub/x.txt", "sub/y.txt", "x.txt"}},
      {{">" + root + "/*.txt"}, {"x.txt"}, {"sub/", "sub/y.txt"}},
      {{">" + root + "/*.txt"}, {"*/SUB/*"}, {"sub/", "x.txt"}},
      {{"|" + root + "/*"}, {}, {"LEIAME", "x.txt"}},
      {{root + "/sub/y.txt", "LEIAME", root + "/nada.txt"}, {}, {"LEIAME", "sub/y.txt"}},
  };
  int n = 0;
  for (const TCase& c : cases) {
    TZipWriter w;
    w.SetZipName(dir.File("e" + std::to_string(n++) + ".zip"));
    w.SetRootDir(root);
    w.SetRelativePaths(true);
    w.AddDirEntriesOnRecurse = true;
    w.FilesList() = c.files;
    w.ExcludeList = c.exclude;
    std::vector<std::string> missing;
    w.OnNoSuchFile = [&](TZipWriter*, const std::string& f) { missing.push_back(f); };
    w.Zip();
    EXPECT_EQ(Sorted(Names(w)), c.expected) << n;
    if (n == 5) {
      EXPECT_EQ(missing, std::vector<std::string>{root + "/nada.txt"});
    }
  }
}

TEST(FileList, ArchiveNeverHoldsItself) {
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/a.txt", "a");
  for (int run = 0; run < 2; ++run) {  // a new archive, then a rebuild
    TZipWriter w;
    w.SetZipName(root + "/self.zip");
    w.FilesList() = {root + "/*"};
    w.Zip();
    EXPECT_EQ(Names(w), std::vector<std::string>{"a.txt"}) << run;
  }
}

// An archive written as b.zip takes a different file B.ZIP beside it (another file on this
// file system), and never itself under another spelling of its path.
TEST(FileList, OtherLetterCaseIsAnotherFileToHold) {
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/B.ZIP", "not the archive");
  Put(root + "/a.txt", "a");
  TZipWriter w;
  w.SetZipName(root + "/b.zip");
  w.FilesList() = {root + "/*", root + "/../r/b.zip"};
  w.Zip();
  std::vector<std::string> names = Names(w);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.ZIP", "a.txt"}));
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.File("r");
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) Put(root_ + "/" + f, std::string("old ") + f);
    archive_ = dir_.File("u.zip");
    TZipWriter w;
    Prepare(w);
    w.FilesList() = {root_ + "/a.txt", root_ + "/b.txt", root_ + "/c.txt"};
    ASSERT_EQ(w.Zip(), 3);
  }
  void Prepare(TZipWriter& w) {
    w.SetZipName(archive_);
    w.SetRootDir(root_);
    w.SetRelativePaths(true);
  }
  // Entry names and contents, through Python's zipfile when present.
  std::string Contents() {
    TZipReader r;
    r.SetZipName(archive_);
    r.ReadZip();
    std::string out = dir_.File("out");
    fs::remove_all(out);
    fs::create_directories(out);
    r.SetDestDir(out);
    r.DoAll = true;
    r.UnZip();
    std::string s;
    for (const std::string& n : Names(r)) s += n + "=" + Text(out + "/" + n) + ";";
    return s;
  }

  TempDir dir_;
  std::string root_, archive_;
};

TEST_F(UpdateTest, SameDateKeepsNewerReplacesInPlace) {
  Put(root_ + "/b.txt", "new b");
  Touch(root_ + "/b.txt", std::chrono::hours(1));
  Put(root_ + "/d.txt", "new d");
  TZipWriter w;
  Prepare(w);
  std::vector<std::pair<TUpdateAction, int>> updates;
  w.OnUpdate = [&](TZipWriter*, TUpdateAction a, int i) { updates.push_back({a, i}); };
  w.FilesList() = {root_ + "/a.txt", root_ + "/b.txt", root_ + "/d.txt"};
  EXPECT_EQ(w.Zip(), 2);
  EXPECT_EQ(updates, (std::vector<std::pair<TUpdateAction, int>>{{TUpdateAction::uaKeeping, 0},
                                                                 {TUpdateAction::uaReplacing, 1}}));
  EXPECT_EQ(Contents(), "a.txt=old a.txt;b.txt=new b;c.txt=old c.txt;d.txt=new d;");
  if (HavePeers()) {
    EXPECT_TRUE(UnzipTest(archive_));
  }
}

TEST_F(UpdateTest, FreshenRefreshesOnlyWhatTheArchiveHas) {
  Put(root_ + "/a.txt", "new a");
  Touch(root_ + "/a.txt", std::chrono::hours(1));
  Put(root_ + "/d.txt", "new d");
  TZipWriter w;  // a fresh component: the directory is read from the file
  Prepare(w);
  w.ZipAction = TZipAction::zaFreshen;
  w.FilesList() = {root_ + "/*.txt"};
  EXPECT_EQ(w.Zip(), 1);
  EXPECT_EQ(Contents(), "a.txt=new a;b.txt=old b.txt;c.txt=old c.txt;");

  TZipWriter none;
  none.SetZipName(dir_.File("none.zip"));
  none.ZipAction = TZipAction::zaFreshen;
  none.FilesList() = {root_ + "/*.txt"};
  EXPECT_EQ(none.Zip(), 0);
}

// The new version of a file cannot be added: the archive keeps the old entry.
TEST_F(UpdateTest, OldEntryStaysWhenTheNewVersionCannotBeAdded) {
  enum How { kSkipped, kVanished };
  for (How how : {kSkipped, kVanished}) {
    Put(root_ + "/b.txt", "new b");
    Touch(root_ + "/b.txt", std::chrono::hours(1));
    TZipWriter w;
    Prepare(w);
    w.ZipAction = TZipAction::zaReplace;
    if (how == kSkipped)
      w.OnStartZip = [](TZipWriter*, const std::string&, TZipHeaderInfo&, bool& skip) {
        skip = true;
      };
    else
      w.OnUpdate = [&](TZipWriter*, TUpdateAction, int) { fs::remove(root_ + "/b.txt"); };
    w.FilesList() = {root_ + "/b.txt"};
    EXPECT_EQ(w.Zip(), 0) << how;
    EXPECT_EQ(Contents(), "a.txt=old a.txt;b.txt=old b.txt;c.txt=old c.txt;") << how;
  }
}

// Rebuilding over a damaged archive ends with an engine exception (or succeeds when the damage
// lies in data it only copies), never a crash; a failed rebuild leaves the file as it was.
TEST(FileList, DamagedArchivesAreNeverMadeWorse) {
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/a.txt", Ledger(50, 1));
  Put(root + "/b.txt", Ledger(50, 2));
  Put(root + "/c.txt", "novo");
  std::string archive = dir.File("h.zip");
  {
    TZipWriter w;
    w.SetZipName(archive);
    w.SetRootDir(root);
    w.FilesList() = {root + "/a.txt", root + "/b.txt"};
    ASSERT_EQ(w.Zip(), 2);
  }
  const Bytes good = ziptest::ReadFile(archive);
  std::mt19937 rng(5);
  for (int round = 0; round < 120; ++round) {
    Bytes bad = good;
    if (round < 40) {
      bad.resize(rng() % good.size());
    } else {
      for (int k = 0; k < 1 + round % 6; ++k) bad[rng() % bad.size()] ^= uint8_t(1 + rng() % 255);
    }
    ziptest::WriteFile(archive, bad);
    TZipWriter w;
    w.SetZipName(archive);
    w.SetRootDir(root);
    w.FilesList() = {root + "/c.txt"};
    try {
      w.Zip();
    } catch (const Exception&) {
      EXPECT_EQ(ziptest::ReadFile(archive), bad) << round;
    }
    EXPECT_FALSE(w.Busy());
  }
}

TEST(FileList, InfoZipEntriesKeepExtraFieldsAndComments) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/a.txt", Ledger(100, 1));
  Put(root + "/b.txt", Ledger(100, 2));
  std::string archive = dir.File("iz.zip");
  ASSERT_TRUE(Sh("cd '" + root + "' && " + kZip + " -q '" + archive + "' a.txt"));
  std::ofstream(dir.File("c.py")) << "import sys, zipfile\n"
                                     "z = zipfile.ZipFile(sys.argv[1], 'a')\n"
                                     "if sys.argv[2] == 'set':\n"
                                     "    z.comment = b'comentario do arquivo'\n"
                                     "    z.close(); sys.exit(0)\n"
                                     "i = z.getinfo('a.txt')\n"
                                     "ok = z.comment == b'comentario do arquivo' and len(i.extra) "
                                     "> 0 and 'b.txt' in z.namelist()\n"
                                     "sys.exit(0 if ok else 1)\n";
  std::string py = std::string(ziptest::kPython) + " '" + dir.File("c.py") + "' '" + archive + "' ";
  ASSERT_TRUE(Sh(py + "set"));
  EXPECT_EQ(AddFiles(archive, root, {"b.txt"}), 1);
  EXPECT_TRUE(UnzipTest(archive));
  EXPECT_TRUE(ZipTest(archive));
  EXPECT_TRUE(Sh(py + "check"));
  EXPECT_TRUE(PythonMatches(dir, archive, root, 2));
}


// Info-ZIP on this system stores a name as its bytes (UTF-8) and says it was made on Unix; an
// update carries it over with those bytes, not turned to the DOS code page.
TEST(FileList, UnixMadeNamesKeepTheirBytesWhenCarriedOver) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("r");
  const std::string name = "a\xC3\xA7\xC3\xA3o.txt";  // "ação.txt"
  Put(root + "/" + name, Ledger(10, 1));
  Put(root + "/b.txt", Ledger(10, 2));
  std::string archive = dir.File("iz.zip");
  ASSERT_TRUE(Sh("cd '" + root + "' && " + kZip + " -q '" + archive + "' '" + name + "'"));
  EXPECT_EQ(AddFiles(archive, root, {"b.txt"}), 1);
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  EXPECT_EQ(Names(r), (std::vector<std::string>{name, "b.txt"}));
  EXPECT_TRUE(UnzipTest(archive));
  std::ofstream(dir.File("n.py"))
      << "import sys, zipfile\n"
         "i = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
         "raw = i.filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')\n"
         "sys.exit(0 if raw == 'a\\u00e7\\u00e3o.txt'.encode('utf-8') else 1)\n";
  EXPECT_TRUE(Sh(std::string(ziptest::kPython) + " '" + dir.File("n.py") + "' '" + archive + "'"));
}

// Archives written to a pipe carry their sizes in data descriptors (flag bit 3). An update
// carries such entries over with a descriptor, so that the peers find every entry where the
// directory says: Python's zipfile and Info-ZIP, plain and encrypted.
TEST(FileList, PipedArchivesStayValidWhenUpdated) {
  if (!HavePeers()) GTEST_SKIP() << "no unzip, zip or python3";
  TempDir dir;
  std::string root = dir.File("r");
  Put(root + "/a.txt", Ledger(300, 1));
  Put(root + "/b.bin", Random(5000, 2));
  Put(root + "/novo.txt", Ledger(40, 3));
  std::ofstream(dir.File("pipe.py"))
      << "import sys, zipfile, os\n"
         "with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "    for n in ('a.txt', 'b.bin'):\n"
         "        with open(os.path.join(sys.argv[1], n), 'rb') as f:\n"
         "            z.writestr(n, f.read(), zipfile.ZIP_STORED if n.endswith('.bin') else None)\n";
  const std::string py = std::string(ziptest::kPython) + " '" + dir.File("pipe.py") + "' '" + root +
                         "' | cat > ";
  const std::string iz = "cd '" + root + "' && " + kZip + " -q ";
  struct Case {
    const char* name;
    std::string make;  // writes the archive named after it
    const char* password;
  } cases[] = {
      {"python", py, ""},
      {"infozip", iz + "- a.txt b.bin | cat > ", ""},
      {"encrypted", iz + "-P segredo - a.txt b.bin | cat > ", "segredo"},
  };
  for (const Case& c : cases) {
    std::string archive = dir.File(std::string(c.name) + ".zip");
    ASSERT_TRUE(Sh("{ " + c.make + "'" + archive + "'; }")) << c.name;
    {
      TZipReader before;
      before.SetZipName(archive);
      before.ReadZip();
      ASSERT_EQ(before.GetCount(), 2) << c.name;
      EXPECT_TRUE(before.Entry(0).HasDataDescriptor()) << c.name;
    }
    EXPECT_EQ(AddFiles(archive, root, {"novo.txt"}), 1) << c.name;
    EXPECT_TRUE(Sh(std::string(kUnzip) + " -tq -P '" + c.password + "' '" + archive + "'"))
        << c.name;
    if (*c.password == 0) {
      EXPECT_TRUE(PythonMatches(dir, archive, root, 3)) << c.name;
    }

    TZipReader r;
    r.SetZipName(archive);
    std::string out = dir.File(std::string("out-") + c.name);
    r.SetDestDir(out);
    r.DoAll = true;
    r.OnBadPassword = [&](TZipReader*, int, std::string& pw) { pw = c.password; };
    EXPECT_EQ(r.UnZip(), 3) << c.name;
    for (const char* f : {"a.txt", "b.bin", "novo.txt"})
      EXPECT_EQ(Slurp(out + "/" + f), Slurp(root + "/" + f)) << c.name << " " << f;
  }
}

}  // namespace
}  // namespace zip
