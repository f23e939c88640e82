// Sorters of index builds: objects that take sort items one by one, sort them and hand them
// back in key order. Every sorter shares the item layout and the interface below, so an index
// can be built through any of them.
//
// Sort item (8 + KeySize bytes, KeySize at most 1,024):
//   offset  width    field
//   0       4        HashCode: hash of the key as the index computed it (only its hash uses it)
//   4       4        RecNo: record number, unsigned
//   8       KeySize  Key
//
// Calling order: create; Add every item; Sort; FirstSortItem, then GetCurrentSortItem and
// NextSortItem until it returns true; Clear to reuse; destroy. Items with equal keys come out
// in record-number order (the trie and the merge sorters: in the order they were added).
//
// Hashing cuts the tree sorters' work into many small trees: the bucket of an item is its first
// key byte by default, or the top HashBits bits of the MaxBitsInHashCode-bit code of the index's
// hash function. Buckets are ordered by comparing items, so a hash function must keep every key
// lying between two keys of one bucket in that bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "dbfengine/collation.h"

namespace dbfengine {

class TProxyStream;

inline constexpr int kSortItemHeader = 8;
inline constexpr int kMaxSortKeySize = 1024;

inline uint32_t SortItemHash(const uint8_t* item) {
  uint32_t v;
  std::memcpy(&v, item, 4);
  return v;
}
inline uint32_t SortItemRecNo(const uint8_t* item) {
  uint32_t v;
  std::memcpy(&v, item + 4, 4);
  return v;
}
inline void SetSortItemHeader(uint8_t* item, uint32_t hash, uint32_t recNo) {
  std::memcpy(item, &hash, 4);
  std::memcpy(item + 4, &recNo, 4);
}

// Comparisons the index hands over; sender is the index (or whatever the caller gives).
// Item comparison: over maxLen key bytes of two sort items, negative when item1 sorts first.
using TXdCompareItems = int (*)(void* sender, const uint8_t* item1, const uint8_t* item2,
                                unsigned maxLen);
using TXdCompareChars = int (*)(void* sender, uint8_t char1, uint8_t char2);
using TXdCompareRecNo = int (*)(void* sender, uint32_t recNo1, uint32_t recNo2);
using TXdHashFunction = uint32_t (*)(void* sender, const uint8_t* item);

// Sorter class references, the order the index build operations name them.
enum class TXdSorterClass : uint8_t {
  QuickSorter,
  BinaryTreeSorter,
  RedBlackTreeSorter,
  AVLTreeSorter,
  TrieTreeSorter,
  MergeSorter,
  Merge4PathSorter,
  Merge8PathSorter,
};
// True for the file-backed (merge) sorters.
bool IsOuterSorterClass(TXdSorterClass cls);

// Construction values. Null comparisons mean plain bytes (stopping at a zero byte) and
// unsigned record numbers.
struct TXdSorterParams {
  uint32_t Capacity = 0;
  uint16_t KeySize = 0;
  TXdCompareItems CompareItems = nullptr;
  TXdCompareChars CompareChars = nullptr;
  TXdCompareRecNo CompareRecNo = nullptr;
  void* Sender = nullptr;  // borrowed; must outlive the sorter
  bool Unique = false;
  uint8_t HashBits = 8;
  TXdHashFunction HashFunction = nullptr;  // null: the first key byte
  void* HashSender = nullptr;
  uint8_t MaxBitsInHashCode = 32;
  bool KeepHashTree = false;
  // Outer sorters only.
  TProxyStream* WorkStream = nullptr;  // borrowed, open read-write; owned by the index build
  TXdSorterClass InnerSorterClass = TXdSorterClass::AVLTreeSorter;
  int BufferSize = 4096;
  int SortItemPerInnerSorter = 0;
};

// One free-standing sort item of Size bytes, zero-filled at creation.
class TXdSortItem {
 public:
  explicit TXdSortItem(int size);
  ~TXdSortItem();
  TXdSortItem(const TXdSortItem&) = delete;
  TXdSortItem& operator=(const TXdSortItem&) = delete;

  int Size() const { return size_; }
  uint8_t* Data() const { return data_; }
  void Clear() { std::memset(data_, 0, size_); }
  void Assign(const uint8_t* item) { std::memcpy(data_, item, size_); }

 private:
  int size_;
  uint8_t* data_;  // from the engine's memory manager
};

class TXdSorterAbstract {
 public:
  virtual ~TXdSorterAbstract();
  TXdSorterAbstract(const TXdSorterAbstract&) = delete;
  TXdSorterAbstract& operator=(const TXdSorterAbstract&) = delete;

  virtual uint32_t GetSortArray(uint32_t i) const;
  virtual void SetSortArray(uint32_t i, uint32_t v);
  // Copies item i into Item, which must hold at least 8 + KeySize bytes.
  virtual void GetSortItem(uint32_t i, TXdSortItem& item) const;
  virtual void SetSortItem(uint32_t i, const uint8_t* item);
  virtual uint8_t* GetPSortItem(uint32_t i) const;
  virtual bool AddNewItem(const uint8_t* item);
  // The bucket of an item.
  virtual uint32_t Hash(const uint8_t* item) const;
  // The item at the read position (valid until the next call on the sorter).
  virtual const uint8_t* GetCurrentSortItem() = 0;
  // False when the item was not taken (a duplicate key of a unique sorter).
  virtual bool Add(const uint8_t* item);
  virtual void Sort() = 0;
  virtual void Clear();
  // True when there is no item.
  virtual bool FirstSortItem() = 0;
  // True when the end is reached.
  virtual bool NextSortItem() = 0;

  int Count() const { return count_; }
  uint32_t Capacity() const { return capacity_; }
  uint16_t KeySize() const { return keySize_; }
  int ItemSize() const { return keySize_ + kSortItemHeader; }
  bool Unique() const { return unique_; }
  uint32_t HashTableSize() const { return hashTableSize_; }

  // Item comparison with the record-number tie-break; keyOnly (when given) gets the key result.
  int CompareFull(const uint8_t* a, const uint8_t* b, int* keyOnly = nullptr) const {
    const int k = CompareKeys(a, b);
    if (keyOnly) *keyOnly = k;
    if (k) return k;
    const uint32_t r1 = SortItemRecNo(a), r2 = SortItemRecNo(b);
    if (r1 == r2) return 0;
    if (params_.CompareRecNo) return params_.CompareRecNo(params_.Sender, r1, r2);
    return r1 < r2 ? -1 : 1;
  }
  int CompareKeys(const uint8_t* a, const uint8_t* b) const {
    if (params_.CompareItems) return params_.CompareItems(params_.Sender, a, b, keySize_);
    return CompareBytes(a + kSortItemHeader, b + kSortItemHeader, keySize_);
  }
  int CompareChars(uint8_t a, uint8_t b) const;

 protected:
  // storesItems: allocate Items and SortArray for Capacity items.
  TXdSorterAbstract(const TXdSorterParams& params, bool storesItems);
  uint8_t* ItemPtr(uint32_t i) const { return items_ + size_t(i) * ItemSize(); }

  TXdSorterParams params_;
  int count_ = 0;
  uint32_t capacity_;
  uint16_t keySize_;
  bool unique_;
  uint8_t hashBits_;
  uint32_t hashTableSize_;
  uint8_t maxBitsInHashCode_;
  uint8_t hashShift_;
  uint32_t hashMask_;
  uint32_t hashNegLimit_;
  bool useDefaultHash_;
  uint8_t* items_ = nullptr;       // Capacity items end to end
  uint32_t* sortArray_ = nullptr;  // Capacity item numbers
  // The class name of a sorter that stores no items itself (null when it stores them): its
  // item accessors raise "<name>.<accessor>: Not implemented!".
  const char* itemless_ = nullptr;

 private:
  void CheckStoresItems(const char* accessor) const;
};

// Sorters that keep everything in memory.
class TXdInnerSorter : public TXdSorterAbstract {
 protected:
  using TXdSorterAbstract::TXdSorterAbstract;
};

// Sort of the item numbers; items never move. With a comparison from the index it is an
// introsort; with the plain comparison a radix sort over eight-byte key prefixes kept beside
// the item numbers (16 more bytes per item, and as many again while sorting), which reads
// each item only for the prefixes of keys still tied.
class TXdQuickSorter : public TXdInnerSorter {
 public:
  // Raises for Unique: equal keys cannot be dropped by a sort that sees them only in pairs.
  explicit TXdQuickSorter(const TXdSorterParams& params);
  ~TXdQuickSorter() override;
  const uint8_t* GetCurrentSortItem() override;
  void Sort() override;
  bool FirstSortItem() override;
  bool NextSortItem() override;

 private:
  // Key prefix beside its item number: with the plain comparison the sort runs over these.
  struct Prefixed {
    uint64_t prefix;
    uint32_t item;
  };
  void SortFrom(Prefixed* a, Prefixed* tmp, size_t n, unsigned off);
  Prefixed* prefixes_ = nullptr;  // Capacity entries; null with a comparison from the index
  int cursor_ = 0;
};

// Any sorter by class reference. Outer sorters need WorkStream.
std::unique_ptr<TXdSorterAbstract> CreateSorter(TXdSorterClass cls, const TXdSorterParams& params);

}  // namespace dbfengine
