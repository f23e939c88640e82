#include "dbfengine/outersort.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "dbfengine/dbferror.h"
#include "dbfengine/proxystream.h"
#include "tests/dbfengine/sortertesthelpers.h"

namespace dbfengine {
namespace {

using namespace sorttest;

struct Work {
  TProxyStream stream;
  Work() {
    stream.SetProxyStreamType(TProxyStreamType::pstInnerStream);
    stream.CreateProxyStream();
  }
};

TXdSorterParams OuterParams(TProxyStream& work, uint32_t capacity, uint16_t keySize, int runSize,
                            int entriesPerBlock, bool unique = false) {
  TXdSorterParams p = Params(capacity, keySize, nullptr, unique);
  p.WorkStream = &work;
  p.BufferSize = 8 + entriesPerBlock * (keySize + 4);
  p.SortItemPerInnerSorter = runSize;
  return p;
}

TEST(OuterSorter, DerivedSizesFollowTheSettings) {
  Work w;
  TXdSorterParams p = Params(1000000, 10, nullptr, false);
  p.WorkStream = &w.stream;
  p.BufferSize = 65536;
  p.SortItemPerInnerSorter = -32;
  TXdMergeSorter s(p);
  EXPECT_EQ(s.EntriesPerBlock(), 4680u);
  EXPECT_EQ(s.RunSize(), 149760u);
  EXPECT_EQ(s.MaxRuns(), 1000000u / 149760u + 1);
  p.SortItemPerInnerSorter = 0;
  EXPECT_EQ(TXdMergeSorter(p).RunSize(), 4680u);
}

TEST(OuterSorter, MergePassesFollowTheFanIn) {
  struct Case {
    TXdSorterClass cls;
    int runs, passes;
  } cases[] = {{TXdSorterClass::MergeSorter, 1, 0},        // read back directly
               {TXdSorterClass::MergeSorter, 5, 2},        // (0,1)(2,3)4 -> ((0,1),(2,3))4
               {TXdSorterClass::Merge4PathSorter, 11, 1},  // (0..3)(4..7)(8,9,10)
               {TXdSorterClass::Merge8PathSorter, 17, 1},
               {TXdSorterClass::Merge8PathSorter, 8, 0}};
  for (const auto& c : cases) {
    Work w;
    const int runSize = 10, n = c.runs * runSize - 3;
    auto s = CreateSorter(c.cls, OuterParams(w.stream, n, 4, runSize, 3));
    const auto keys = MakeKeys("random", n, 4, c.runs);
    EXPECT_EQ(SortAll(*s, keys), Reference(keys, nullptr, false));
    auto& m = static_cast<TXdMergeSorter&>(*s);
    EXPECT_EQ(m.MergePasses(), c.passes) << c.runs;
    EXPECT_LE(m.RunCount(), m.FanIn());
  }
}

TEST(OuterSorter, ExactlyRunSizeItemsWriteTheRunOnTheLastAdd) {
  Work w;
  TXdMergeSorter s(OuterParams(w.stream, 10, 4, 10, 4));
  const auto keys = MakeKeys("random", 10, 4);
  for (int i = 0; i < 10; ++i) s.Add(Item(i + 1, keys[i]).data());
  EXPECT_EQ(s.RunCount(), 1);
  s.Sort();
  EXPECT_EQ(s.RunCount(), 1);
}

TEST(OuterSorter, UniqueKeepsTheEntryOfTheEarlierRun) {
  Work w;
  TXdSorterParams p = OuterParams(w.stream, 4, 1, 2, 2, true);
  p.InnerSorterClass = TXdSorterClass::AVLTreeSorter;
  TXd4PathMergeSorter s(p);
  const auto out = SortAll(s, {"B", "A", "C", "B"});  // runs {B1, A2} and {C3, B4}
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].key, "B");
  EXPECT_EQ(out[1].recNo, 1u);
}

TEST(OuterSorter, UniqueWithQuickInnerSorterFailsAtCreation) {
  Work w;
  TXdSorterParams p = OuterParams(w.stream, 4, 1, 2, 2, true);
  p.InnerSorterClass = TXdSorterClass::QuickSorter;
  try {
    TXdMergeSorter s(p);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdQuickSorter.Create: TXdQuickSorter not support Unique feature!");
  }
}

TEST(OuterSorter, SettingsWithoutRoomForAnEntryAreRefused) {
  Work w;
  TXdSorterParams p = OuterParams(w.stream, 4, 10, 2, 1);
  p.BufferSize = 8 + 13;
  EXPECT_THROW(TXdMergeSorter s(p), EXdDbfError);
  p.BufferSize = 4096;
  p.WorkStream = nullptr;
  EXPECT_THROW(TXdMergeSorter s(p), EXdDbfError);
}

// Real work file, memory far below the data: 40,000 items of 24 bytes (about 1 MB) through
// runs of 500 items (12 KB) and 4 KB blocks.
TEST(OuterSorter, WorkFileMuchLargerThanMemoryAndClearEmptiesIt) {
  QTemporaryDir dir;
  TProxyStream work;
  work.SetFileName(dir.filePath("sort.tmp"));
  work.CreateProxyStream();
  ASSERT_TRUE(work.IsOpen());
  const int n = 40000;
  TXdSorterParams p = Params(n, 16, nullptr, false);
  p.WorkStream = &work;
  p.BufferSize = 4096;
  p.SortItemPerInnerSorter = 500;
  TXd8PathMergeSorter s(p);
  const auto keys = MakeKeys("dups", n, 16);
  EXPECT_EQ(SortAll(s, keys), Reference(keys, nullptr, false));
  EXPECT_GE(s.MergePasses(), 2);
  // Freed blocks are reused: the file stays near the data size, not data x passes.
  const int64_t data = int64_t(n) * 20;
  EXPECT_LT(work.Size(), data * 3 / 2);
  s.Clear();
  EXPECT_EQ(work.Size(), 0);
  const auto again = MakeKeys("reversed", 3000, 16, 9);
  EXPECT_EQ(SortAll(s, again), Reference(again, nullptr, false));
  work.Close();
}

TEST(OuterSorter, DamagedWorkFileIsReportedNotRead) {
  Work w;
  TXdMergeSorter s(OuterParams(w.stream, 20, 4, 5, 2));
  const auto keys = MakeKeys("random", 20, 4);
  for (int i = 0; i < 20; ++i) s.Add(Item(i + 1, keys[i]).data());
  s.Sort();
  // Every block's count becomes huge.
  for (int64_t pos = 4; pos < w.stream.Size(); pos += 8 + 2 * 8) {
    const int32_t bad = 0x7FFFFFFF;
    w.stream.Seek(pos, 0);
    w.stream.Write(&bad, 4);
  }
  EXPECT_THROW(s.FirstSortItem(), EXdDbfError);
  // A chain that points back at itself, and one that points past the file.
  for (int32_t next : {0, 999}) {
    for (int64_t pos = 0; pos < w.stream.Size(); pos += 8 + 2 * 8) {
      const int32_t header[2] = {next, 1};
      w.stream.Seek(pos, 0);
      w.stream.Write(header, 8);
    }
    EXPECT_THROW(
        {
          for (bool end = s.FirstSortItem(); !end; end = s.NextSortItem()) {
          }
        },
        EXdDbfError);
  }
  w.stream.Seek(0, 0);
  w.stream.SetEndOfFile();  // a truncated file
  EXPECT_THROW(s.FirstSortItem(), EXdDbfError);
}

TEST(OuterSorter, ItemAccessIsNotOffered) {
  Work w;
  TXdMergeSorter s(OuterParams(w.stream, 4, 1, 2, 2));
  try {
    s.GetPSortItem(0);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdMergeSorter.GetPSortItem: Not implemented!");
  }
  EXPECT_THROW(s.GetSortArray(0), EXdDbfError);
}

}  // namespace
}  // namespace dbfengine
