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

namespace dbfengine {
namespace {

// The quick sorter's plain order, eight key bytes at a time: keys that end early in a zero
// byte (whatever follows it), long shared heads that cross several eight-byte steps, many
// ties, and record numbers added out of order; equal keys must still come by record number.
TEST(Sorters, QuickSorterPlainOrderAcrossZeroBytesLongHeadsAndShuffledRecords) {
  std::mt19937 rng(20261212);
  for (int keySize : {1, 7, 8, 9, 16, 17, 23, 40, 200}) {
    for (int n : {63, 64, 65, 3000}) {
      SCOPED_TRACE("key size " + std::to_string(keySize) + ", " + std::to_string(n) + " items");
      const std::string head(size_t(keySize), 'H');
      std::vector<sorttest::Entry> in;
      for (int i = 0; i < n; ++i) {
        std::string k = head;
        // Keys differ only in a few bytes, most of them late, so most items tie on whole
        // eight-byte steps before they part.
        for (int c = int(rng() % 3); c >= 0; --c)
          k[rng() % k.size()] = char("AHZ\x01\xff"[rng() % 5]);
        if (rng() % 4 == 0) {
          const size_t z = rng() % k.size();
          k[z] = '\0';
          for (size_t j = z + 1; j < k.size(); ++j) k[j] = char(rng());  // unseen past the zero
        }
        in.push_back({uint32_t(rng() % 50000 + 1), k});
      }
      TXdQuickSorter s(sorttest::Params(uint32_t(n), uint16_t(keySize), nullptr, false));
      for (const auto& e : in) s.Add(sorttest::Item(e.recNo, e.key).data());
      s.Sort();
      std::vector<std::pair<std::string, uint32_t>> got;
      for (bool end = s.FirstSortItem(); !end; end = s.NextSortItem()) {
        const uint8_t* p = s.GetCurrentSortItem();
        got.emplace_back(std::string(reinterpret_cast<const char*>(p + 8), size_t(keySize)),
                         SortItemRecNo(p));
      }
      ASSERT_EQ(got.size(), in.size());
      for (size_t i = 1; i < got.size(); ++i) {
        const int c =
            CompareBytes(reinterpret_cast<const uint8_t*>(got[i - 1].first.data()),
                         reinterpret_cast<const uint8_t*>(got[i].first.data()), unsigned(keySize));
        ASSERT_TRUE(c < 0 || (c == 0 && got[i - 1].second <= got[i].second)) << "at " << i;
      }
      // Nothing lost or doubled.
      auto sortedIn = in;
      std::vector<std::pair<std::string, uint32_t>> want;
      for (const auto& e : sortedIn) want.emplace_back(e.key, e.recNo);
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
}  // namespace dbfengine
