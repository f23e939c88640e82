// Archives written into, and extracted into, a folder of the office's tree that another member
// replaced by a link to somewhere else: nothing is written through the link.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/os/treepath.h"
#include "tests/zip/zipwriter_testutil.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"
#include "zip/zipwriter.h"

namespace {

using namespace writertest;
using platform::os::TTreeRootsForTest;
using zip::TMultiMode;
using zip::TZipWriter;

// A tree (dados) whose folder "saida" is a link to a folder outside it, and a file to zip.
struct TLinkedTree {
  TLinkedTree() {
    fs::create_directories(dados);
    fs::create_directories(fora);
    fs::create_directory_symlink(fora, dados + "/saida");
    Put(src + "/a.txt", Ledger(50, 7));
    roots = std::make_unique<TTreeRootsForTest>(QString::fromStdString(dados), QString());
  }
  std::vector<std::string> Outside() const {
    std::vector<std::string> v;
    for (auto& e : fs::directory_iterator(fora)) v.push_back(e.path().filename().string());
    return v;
  }
  ziptest::TempDir dir;
  const std::string dados = dir.File("dados"), fora = dir.File("fora"), src = dir.File("src");
  std::unique_ptr<TTreeRootsForTest> roots;
};

struct TWriteCase {
  const char* label;
  TMultiMode mode;
  bool existing;  // an archive of that name is there already (the rebuilding pass)
};

class ZipInTree : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(ZipInTree, AnArchiveIsNeverWrittenThroughALinkOnItsWay) {
  const TWriteCase& c = GetParam();
  TLinkedTree t;
  if (c.existing) {
    TZipWriter old;
    old.SetZipName(t.fora + "/copia.zip");
    old.SetRootDir(t.src);
    old.FilesList() = {t.src + "/a.txt"};
    ASSERT_EQ(old.Zip(), 1);
    Put(t.src + "/b.txt", "novo");
  }
  const Bytes before = c.existing ? Slurp(t.fora + "/copia.zip") : Bytes();
  TZipWriter w;
  w.SetZipName(t.dados + "/saida/copia.zip");
  w.SetRootDir(t.src);
  w.MultiZipInfo.MultiMode = c.mode;
  w.MultiZipInfo.BlockSize = 1 << 20;
  w.FilesList() = {t.src + (c.existing ? "/b.txt" : "/a.txt")};
  EXPECT_THROW(w.Zip(), zip::Exception);
  const std::vector<std::string> expected =
      c.existing ? std::vector<std::string>{"copia.zip"} : std::vector<std::string>{};
  EXPECT_EQ(t.Outside(), expected);
  if (c.existing) {
    EXPECT_EQ(Slurp(t.fora + "/copia.zip"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ZipInTree,
                         ::testing::Values(TWriteCase{"Plain", TMultiMode::mmNone, false},
                                           TWriteCase{"Blocks", TMultiMode::mmBlocks, false},
                                           TWriteCase{"Span", TMultiMode::mmSpan, false},
                                           TWriteCase{"Rebuilt", TMultiMode::mmNone, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ZipInTree, TheSameArchiveBeneathNoLinkIsWritten) {
  TLinkedTree t;
  fs::create_directory(t.dados + "/real");
  TZipWriter w;
  w.SetZipName(t.dados + "/real/copia.zip");
  w.SetRootDir(t.src);
  w.FilesList() = {t.src + "/a.txt"};
  ASSERT_EQ(w.Zip(), 1);
  if (HavePeers()) {
    EXPECT_TRUE(UnzipTest(t.dados + "/real/copia.zip"));
  }
}

TEST(ZipInTree, NothingIsExtractedThroughALinkOnTheWay) {
  TLinkedTree t;
  const std::string archive = t.dir.File("a.zip");
  {
    TZipWriter w;
    w.SetZipName(archive);
    w.SetRootDir(t.src);
    w.FilesList() = {t.src + "/a.txt"};
    ASSERT_EQ(w.Zip(), 1);
  }
  zip::TZipReader r;
  r.SetZipName(archive);
  r.SetDestDir(t.dados + "/saida");
  r.DoAll = true;
  r.OverwriteMode = zip::TZipOverwriteMode::Always;
  int skipped = 0;
  r.OnSkippingFile = [&skipped](zip::TZipReader*, zip::TSkipReason, const std::string&, int,
                                bool&) { ++skipped; };
  EXPECT_EQ(r.UnZip(), 0);
  EXPECT_EQ(skipped, 1);
  EXPECT_TRUE(t.Outside().empty());
}

}  // namespace
