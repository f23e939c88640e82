#include "dbfengine/sorter.h"

#include <gtest/gtest.h>

#include "dbfengine/dbferror.h"
#include "dbfengine/memmgr.h"
#include "dbfengine/proxystream.h"
#include "dbfengine/sortertree.h"
#include "tests/dbfengine/sortertesthelpers.h"

namespace dbfengine {
namespace {

using namespace sorttest;

const char* ClassName(TXdSorterClass c) {
  static const char* names[] = {"Quick", "BinaryTree", "RedBlack", "AVL",
                                "Trie",  "Merge",      "Merge4",   "Merge8"};
  return names[int(c)];
}

// Every sorter, inner and outer, against the reference order on the same inputs. The outer
// sorters get blocks of a few entries and runs of 37 items, so every input spans many runs
// and several merge passes.
TEST(Sorters, EveryClassSortsLikeStableSortUnderTheCollation) {
  const std::vector<TXdSorterClass> classes = {
      TXdSorterClass::QuickSorter,        TXdSorterClass::BinaryTreeSorter,
      TXdSorterClass::RedBlackTreeSorter, TXdSorterClass::AVLTreeSorter,
      TXdSorterClass::TrieTreeSorter,     TXdSorterClass::MergeSorter,
      TXdSorterClass::Merge4PathSorter,   TXdSorterClass::Merge8PathSorter};
  const std::vector<std::string> kinds = {"random", "sorted", "reversed",
                                          "equal",  "dups",   "firstbyte"};
  const uint8_t* german = BuiltInCollationTable(TXdCollationTypes::cltGermanCollation);
  const int n = 600, keySize = 6;
  for (TXdSorterClass cls : classes) {
    for (const auto& kind : kinds) {
      for (const uint8_t* weights : {static_cast<const uint8_t*>(nullptr), german}) {
        for (bool unique : {false, true}) {
          if (unique && cls == TXdSorterClass::QuickSorter) continue;
          SCOPED_TRACE(std::string(ClassName(cls)) + " " + kind + (weights ? " german" : "") +
                       (unique ? " unique" : ""));
          const auto keys = MakeKeys(kind, n, keySize);
          TXdSorterParams p = Params(n, keySize, weights, unique);
          TProxyStream work;
          work.SetProxyStreamType(TProxyStreamType::pstInnerStream);
          work.CreateProxyStream();
          if (IsOuterSorterClass(cls)) {
            p.WorkStream = &work;
            p.BufferSize = 8 + 3 * (keySize + 4);
            p.SortItemPerInnerSorter = 37;
            p.InnerSorterClass =
                unique ? TXdSorterClass::RedBlackTreeSorter : TXdSorterClass::QuickSorter;
          }
          auto sorter = CreateSorter(cls, p);
          EXPECT_EQ(SortAll(*sorter, keys), Reference(keys, weights, unique));
        }
      }
    }
  }
}

TEST(Sorters, EmptySorterHasNoFirstItem) {
  for (int c = 0; c <= int(TXdSorterClass::TrieTreeSorter); ++c) {
    auto s = CreateSorter(TXdSorterClass(c), Params(10, 4, nullptr, false));
    s->Sort();
    EXPECT_TRUE(s->FirstSortItem()) << c;
  }
}

TEST(Sorters, ClearAllowsASecondBatch) {
  for (int c = 0; c <= int(TXdSorterClass::TrieTreeSorter); ++c) {
    auto s = CreateSorter(TXdSorterClass(c), Params(50, 3, nullptr, false));
    SortAll(*s, MakeKeys("random", 50, 3, 1));
    s->Clear();
    const auto keys = MakeKeys("random", 40, 3, 2);
    EXPECT_EQ(SortAll(*s, keys), Reference(keys, nullptr, false)) << c;
  }
}

TEST(Sorters, QuickSorterRefusesUnique) {
  try {
    TXdQuickSorter s(Params(4, 4, nullptr, true));
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdQuickSorter.Create: TXdQuickSorter not support Unique feature!");
  }
}

TEST(Sorters, AddingPastCapacityIsRefusedNotWrittenOutOfBounds) {
  TXdQuickSorter s(Params(2, 4, nullptr, false));
  s.Add(Item(1, "aaaa").data());
  s.Add(Item(2, "bbbb").data());
  EXPECT_THROW(s.Add(Item(3, "cccc").data()), EXdDbfError);
}

TEST(Sorters, SortItemsComeFromTheMemoryManager) {
  const int before = XdDBFMemManager().Count();
  {
    TXdQuickSorter s(Params(100, 8, nullptr, false));
    TXdSortItem item(16);
    EXPECT_EQ(XdDBFMemManager().Count(), before + 4);  // numbers, items, prefixes, item
  }
  EXPECT_EQ(XdDBFMemManager().Count(), before);
}

uint32_t ConstHash(void* sender, const uint8_t*) {
  return *static_cast<uint32_t*>(sender);
}

TEST(Sorters, HashBucketsAndLimits) {
  uint32_t code = 0xFFFFFFFFu;  // -1
  TXdSorterParams p = Params(4, 4, nullptr, false);
  p.HashFunction = ConstHash;
  p.HashSender = &code;
  p.HashBits = 8;
  p.MaxBitsInHashCode = 32;
  {
    TXdRedBlackTreeSorter s(p);
    EXPECT_EQ(s.Hash(Item(1, "abcd").data()), 255u);
  }
  p.MaxBitsInHashCode = 8;
  code = 300;
  {
    TXdRedBlackTreeSorter s(p);
    try {
      s.Hash(Item(1, "abcd").data());
      FAIL();
    } catch (const EXdDbfError& e) {
      EXPECT_STREQ(e.what(), "TXdSorterAbstract.Hash: Hash value (300) must be less than 255");
    }
  }
  p.HashBits = 9;  // more bucket bits than the code has
  try {
    TXdRedBlackTreeSorter s(p);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(),
                 "TXdSorterAbstract.Create: MaxBitsInHashCode must be greater then number of "
                 "bits used for HashTableSize!");
  }
  p.HashBits = 0;  // a single bucket: plain trees
  code = 12;
  TXdAVLTreeSorter one(p);
  EXPECT_EQ(one.HashTableSize(), 1u);
  const auto keys = MakeKeys("random", 4, 4);
  EXPECT_EQ(SortAll(one, keys), Reference(keys, nullptr, false));
}

// Buckets are the first key byte, but their order comes from comparing items: under a
// collation that moves 0x8E between 'A' and 'B' the 0x8E bucket must come second.
TEST(Sorters, DefaultHashBucketsFollowTheCollation) {
  const uint8_t* german = BuiltInCollationTable(TXdCollationTypes::cltGermanCollation);
  const std::vector<std::string> keys = {"B1",
                                         "\x8E"
                                         "1",
                                         "A1"};
  for (auto cls : {TXdSorterClass::BinaryTreeSorter, TXdSorterClass::AVLTreeSorter,
                   TXdSorterClass::TrieTreeSorter}) {
    auto s = CreateSorter(cls, Params(3, 2, german, false));
    const auto out = SortAll(*s, keys);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].key, "A1");
    EXPECT_EQ(out[1].key,
              "\x8E"
              "1");
    EXPECT_EQ(out[2].key, "B1");
  }
}

}  // namespace
}  // namespace dbfengine
