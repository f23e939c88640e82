#include "zip/dirsearch.h"

#include <gtest/gtest.h>

#include "tests/zip/ziptest.h"

using namespace zip;

namespace {

class DirSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"sub1/deep", "sub2"}) std::filesystem::create_directories(dir.File(d));
    for (const char* f : {"a.dbf", "b.txt", "noext", "sub1/c.dbf", "sub1/deep/d.dbf", "sub2/e.DBF"})
      ziptest::WriteFile(dir.File(f), std::vector<uint8_t>(std::string(f).size(), 'x'));
    std::filesystem::create_directory_symlink(dir.File("sub1"), dir.File("sub3"));
  }

  // Every path the search returns, relative to the temporary folder.
  std::vector<std::string> All(const std::string& folder, bool recurse,
                               const std::string& pattern) {
    TDirSearch search(folder, recurse, pattern);
    std::vector<std::string> paths;
    TSearchRec rec;
    for (std::string p = search.Next(rec); !p.empty(); p = search.Next(rec)) {
      paths.push_back(p.substr(dir.Path().size() + 1));
      if (!rec.isDir) {
        EXPECT_EQ(rec.size, static_cast<int64_t>(paths.back().size())) << p;
      }
    }
    return paths;
  }

  ziptest::TempDir dir;
};

using Paths = std::vector<std::string>;

}  // namespace

TEST_F(DirSearchTest, OneFolderWithMasks) {
  EXPECT_EQ(All(dir.Path(), false, "*.dbf"), (Paths{"a.dbf"}));
  EXPECT_EQ(All(dir.Path() + "/", false, "*.*"), (Paths{"a.dbf", "b.txt", "noext"}));
  EXPECT_EQ(All(dir.Path(), false, "*."), (Paths{"noext"}));
  EXPECT_EQ(All(dir.File("none"), false, "*"), Paths{});
}

TEST_F(DirSearchTest, RecursionReturnsEachFolderBeforeItsContents) {
  EXPECT_EQ(All(dir.Path(), true, "*.dbf"), (Paths{"a.dbf", "sub1/", "sub1/c.dbf", "sub1/deep/",
                                                   "sub1/deep/d.dbf", "sub2/", "sub2/e.DBF"}));
}

// A link to a file among the files is none of the folder's: an archive made of the folder
// never takes what it leads to.
TEST_F(DirSearchTest, ALinkToAFileIsLeftOut) {
  std::filesystem::create_symlink(dir.File("a.dbf"), dir.File("sub2/ligado.dbf"));
  EXPECT_EQ(All(dir.File("sub2"), false, "*"), (Paths{"sub2/e.DBF"}));
}

TEST_F(DirSearchTest, WildcardFoldersWalkMatchingSubfolders) {
  EXPECT_EQ(All(dir.Path() + "/*", false, "*.dbf"), (Paths{"sub1/c.dbf", "sub2/e.DBF"}));
  EXPECT_EQ(All(dir.Path() + "/sub?/deep/", false, "*"), (Paths{"sub1/deep/d.dbf"}));
  EXPECT_EQ(All(dir.Path() + "/*2/", true, "*"), (Paths{"sub2/e.DBF"}));
}
