#include "dbfengine/memmgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "dbfengine/dbferror.h"

namespace dbfengine {
namespace {

TEST(MemMgr, BlocksFreedInAnyOrderLeaveRegistryEmpty) {
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
  for (const auto& order : orders) {
    TXdDBFMemMgr mm;
    void* blocks[3] = {mm.GetMem(&mm, 16), mm.GetMem(nullptr, 32), mm.GetMemCaption("copy", 64)};
    ASSERT_EQ(mm.Count(), 3);
    for (int i : order) {
      mm.FreeMem(blocks[i]);
      mm.FreeMem(blocks[i]);  // a second free of the same address is ignored
    }
    EXPECT_EQ(mm.Count(), 0);
  }
}

TEST(MemMgr, ZeroSizeRaisesAndRegistersNothing) {
  TXdDBFMemMgr mm;
  try {
    mm.GetMem(&mm, 0);
    FAIL() << "no exception";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDBFOneAlloc: Can not allocate 0 bytes memory!");
  }
  EXPECT_THROW(mm.GetMem(&mm, -5), EXdDbfError);
  EXPECT_EQ(mm.Count(), 0);
}

TEST(MemMgr, RegistryStaysSortedAndFindsEveryBlock) {
  TXdDBFMemMgr mm;
  std::vector<void*> ps;
  for (int i = 0; i < 200; ++i) ps.push_back(mm.GetMem(&mm, 1 + (i * 37) % 300));
  std::less<const void*> below;
  for (int i = 1; i < mm.Count(); ++i) EXPECT_TRUE(below(mm.Item(i - 1).P(), mm.Item(i).P()));
  for (void* p : ps) {
    int index = -1;
    ASSERT_TRUE(mm.FindBlock(p, index));
    EXPECT_EQ(mm.Item(index).P(), p);
    EXPECT_EQ(mm.Item(index).Owner(), &mm);
  }
  int stray = 0;
  int local = 0;
  EXPECT_FALSE(mm.FindBlock(&local, stray));
  mm.FreeMem(&local);  // unknown address: ignored, nothing freed
  EXPECT_EQ(mm.Count(), 200);
  for (size_t i = 0; i < ps.size(); i += 2) mm.FreeMem(ps[i]);
  EXPECT_EQ(mm.Count(), 100);
}

TEST(MemMgr, OutstandingBlocksReleasedWithTheRegistry) {
  // Run under the leak checker: nothing may remain after the registry goes.
  auto mm = std::make_unique<TXdDBFMemMgr>();
  mm->GetMem(nullptr, 1000);
  mm->GetMemCaption("left over", 61440);
  mm.reset();
  SUCCEED();
}

TEST(MemMgr, ScopedBlockGivesBackOnException) {
  const int before = XdDBFMemManager().Count();
  try {
    TXdDBFMemBlock block(nullptr, 128);
    EXPECT_EQ(XdDBFMemManager().Count(), before + 1);
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(XdDBFMemManager().Count(), before);
}

// Tables open and close on several threads of a station at once: the shared registry keeps
// every block of each.
TEST(MemMgr, ThreadsTakingAndGivingBackAtOnceLoseNoBlock) {
  TXdDBFMemMgr mm;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&mm] {
      std::vector<void*> mine;
      for (int i = 0; i < 2000; ++i) {
        mine.push_back(mm.GetMem(&mm, 16 + i % 64));
        if (i % 3 == 2) {
          int index = 0;
          ASSERT_TRUE(mm.FindBlock(mine.front(), index));
          mm.FreeMem(mine.front());
          mine.erase(mine.begin());
        }
      }
      for (void* p : mine) mm.FreeMem(p);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mm.Count(), 0);
}

}  // namespace
}  // namespace dbfengine
