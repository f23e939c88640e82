#include "dbfengine/sortertree.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/dbfengine/sortertesthelpers.h"

namespace dbfengine {
namespace {

using namespace sorttest;

// Checks links, order and the balancing rule of one tree; returns its height (red-black:
// black height) or -1 after a failure.
struct TreeChecker {
  const TXdBinaryTreeSorter& s;
  int kind;  // 0 plain, 1 red-black, 2 AVL
  int Check(uint32_t n, uint32_t parent) {
    if (n == s.Nil()) return 0;
    EXPECT_EQ(s.ParentOf(n), parent);
    const uint32_t l = s.LeftOf(n), r = s.RightOf(n);
    if (l != s.Nil()) {
      EXPECT_LT(s.CompareFull(s.GetPSortItem(l), s.GetPSortItem(n)), 0);
    }
    if (r != s.Nil()) {
      EXPECT_GT(s.CompareFull(s.GetPSortItem(r), s.GetPSortItem(n)), 0);
    }
    const int hl = Check(l, n), hr = Check(r, n);
    if (kind == 1) {
      if (s.NodeInfo(n) == 1) {  // red: no red child
        if (l != s.Nil()) {
          EXPECT_EQ(s.NodeInfo(l), 0);
        }
        if (r != s.Nil()) {
          EXPECT_EQ(s.NodeInfo(r), 0);
        }
      }
      EXPECT_EQ(hl, hr) << "black heights differ";
      return hl + (s.NodeInfo(n) == 0 ? 1 : 0);
    }
    if (kind == 2) {
      EXPECT_EQ(int(int8_t(s.NodeInfo(n))), hr - hl) << "stored balance";
      EXPECT_LE(std::abs(hr - hl), 1);
    }
    return std::max(hl, hr) + 1;
  }
};

template <class Sorter>
void InsertDeleteAgainstASet(int kind) {
  const int n = 3000;
  TXdSorterParams p = Params(n, 3, nullptr, false);
  p.HashBits = 0;  // one tree, so balancing is stressed
  p.HashFunction = [](void*, const uint8_t*) -> uint32_t { return 0; };
  Sorter s(p);
  const auto keys = MakeKeys("dups", n, 3, 11);
  std::mt19937 rng(5);
  std::set<uint32_t> live;
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(s.Add(Item(i + 1, keys[i]).data()));
    live.insert(i);
    if (i % 3 == 2) {  // delete a random live node
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      s.DeleteItemFromTree(*it);
      EXPECT_EQ(s.ParentOf(*it), s.Nil());
      live.erase(it);
    }
    if (i % 500 == 0) {
      TreeChecker c{s, kind};
      c.Check(s.RootOf(0), n + 1);
    }
  }
  TreeChecker c{s, kind};
  c.Check(s.RootOf(0), n + 1);
  s.DeleteItemFromTree(*live.begin());  // twice: the second is ignored
  const uint32_t gone = *live.begin();
  live.erase(live.begin());
  s.DeleteItemFromTree(gone);
  uint32_t last;
  ASSERT_FALSE(s.GetLastSortItem(last));
  s.Sort();
  std::vector<uint32_t> expected(live.begin(), live.end());
  std::stable_sort(expected.begin(), expected.end(),
                   [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<uint32_t> got;
  for (bool end = s.FirstSortItem(); !end; end = s.NextSortItem())
    got.push_back(SortItemRecNo(s.GetCurrentSortItem()) - 1);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(last, expected.back());
}

TEST(TreeSorters, BinaryTreeKeepsOrderUnderInsertAndDelete) {
  InsertDeleteAgainstASet<TXdBinaryTreeSorter>(0);
}
TEST(TreeSorters, RedBlackTreeKeepsItsColoursUnderInsertAndDelete) {
  InsertDeleteAgainstASet<TXdRedBlackTreeSorter>(1);
}
TEST(TreeSorters, AVLTreeKeepsItsBalanceUnderInsertAndDelete) {
  InsertDeleteAgainstASet<TXdAVLTreeSorter>(2);
}

TEST(TreeSorters, UniqueKeepsTheFirstAndEqualKeysFollowRecordNumbers) {
  for (int kind = 0; kind < 3; ++kind) {
    auto make = [&](bool unique) -> std::unique_ptr<TXdBinaryTreeSorter> {
      const auto p = Params(3, 1, nullptr, unique);
      if (kind == 0) return std::make_unique<TXdBinaryTreeSorter>(p);
      if (kind == 1) return std::make_unique<TXdRedBlackTreeSorter>(p);
      return std::make_unique<TXdAVLTreeSorter>(p);
    };
    auto u = make(true);
    EXPECT_TRUE(u->Add(Item(1, "B").data()));
    EXPECT_TRUE(u->Add(Item(2, "A").data()));
    EXPECT_FALSE(u->Add(Item(3, "B").data()));
    u->Sort();
    EXPECT_EQ(u->Count(), 2);
    ASSERT_FALSE(u->FirstSortItem());
    EXPECT_EQ(SortItemRecNo(u->GetCurrentSortItem()), 2u);
    ASSERT_FALSE(u->NextSortItem());
    EXPECT_EQ(SortItemRecNo(u->GetCurrentSortItem()), 1u);
    EXPECT_TRUE(u->NextSortItem());

    auto d = make(false);
    for (uint32_t r : {7u, 3u, 5u}) d->Add(Item(r, "K").data());
    d->Sort();
    std::vector<uint32_t> order;
    for (bool end = d->FirstSortItem(); !end; end = d->NextSortItem())
      order.push_back(SortItemRecNo(d->GetCurrentSortItem()));
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 5, 7}));
  }
}

}  // namespace
}  // namespace dbfengine
