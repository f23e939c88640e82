#include "dbfengine/sortertrie.h"

#include <gtest/gtest.h>

#include "dbfengine/dbferror.h"
#include "tests/dbfengine/sortertesthelpers.h"

namespace dbfengine {
namespace {

using namespace sorttest;

TEST(TrieSorter, EqualKeysComeOutInTheOrderAdded) {
  TXdTrieTreeSorter s(Params(3, 2, nullptr, false));
  for (uint32_t r : {7u, 3u, 5u}) EXPECT_TRUE(s.Add(Item(r, "KK").data()));
  const auto out = SortAll(s, {});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].recNo, 7u);
  EXPECT_EQ(out[1].recNo, 3u);
  EXPECT_EQ(out[2].recNo, 5u);
}

TEST(TrieSorter, UniqueRejectsAWholeKeyAlreadyPresent) {
  TXdTrieTreeSorter s(Params(3, 1, nullptr, true));
  EXPECT_TRUE(s.Add(Item(1, "B").data()));
  EXPECT_TRUE(s.Add(Item(2, "A").data()));
  EXPECT_FALSE(s.Add(Item(3, "B").data()));
  EXPECT_EQ(s.Count(), 2);
}

TEST(TrieSorter, LongestKeysWork) {
  const auto keys = MakeKeys("dups", 60, kMaxSortKeySize, 3);
  TXdTrieTreeSorter s(Params(60, kMaxSortKeySize, nullptr, false));
  EXPECT_EQ(SortAll(s, keys), Reference(keys, nullptr, false));
}

TEST(TrieSorter, ItemAccessIsNotOffered) {
  TXdTrieTreeSorter s(Params(3, 1, nullptr, false));
  TXdSortItem item(9);
  EXPECT_EQ(s.GetPSortItem(0), nullptr);
  try {
    s.GetSortItem(0, item);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdTrieTreeSorter.GetSortItem: Not implemented!");
  }
  EXPECT_THROW(s.GetSortArray(0), EXdDbfError);
  EXPECT_THROW(s.SetSortArray(0, 0), EXdDbfError);
  EXPECT_THROW(s.SetSortItem(0, item.Data()), EXdDbfError);
}

TEST(TrieSorter, NodePoolGrowsByHalvingBlocksNotBelowTheMinimum) {
  TXdMemSourceList pool(64, 32, 8);
  for (int i = 0; i < 8; ++i) pool.Take();
  EXPECT_EQ(pool.BlockCount(), 1);
  pool.Take();  // 64-byte block used up: a 32-byte one
  EXPECT_EQ(pool.BlockCount(), 2);
  for (int i = 0; i < 4; ++i) pool.Take();  // 32 again, never 16
  EXPECT_EQ(pool.BlockCount(), 3);
  pool.Clear();
  EXPECT_EQ(pool.BlockCount(), 1);
  try {
    TXdMemSourceItem tiny(8, 9);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdMemSourceItem.Create: No room!");
  }
}

}  // namespace
}  // namespace dbfengine
