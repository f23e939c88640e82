#include "dbfengine/sorter.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "dbfengine/collation.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/memmgr.h"
#include "dbfengine/outersort.h"
#include "dbfengine/sortertree.h"
#include "dbfengine/sortertrie.h"

namespace dbfengine {

bool IsOuterSorterClass(TXdSorterClass cls) {
  return cls == TXdSorterClass::MergeSorter || cls == TXdSorterClass::Merge4PathSorter ||
         cls == TXdSorterClass::Merge8PathSorter;
}

TXdSortItem::TXdSortItem(int size)
    : size_(size), data_(static_cast<uint8_t*>(XdDBFMemManager().GetMem(this, size))) {
  Clear();
}

TXdSortItem::~TXdSortItem() {
  XdDBFMemManager().FreeMem(data_);
}

TXdSorterAbstract::TXdSorterAbstract(const TXdSorterParams& params, bool storesItems)
    : params_(params),
      capacity_(params.Capacity),
      keySize_(params.KeySize),
      unique_(params.Unique),
      useDefaultHash_(params.HashFunction == nullptr) {
  if (keySize_ > kMaxSortKeySize)
    throw EXdDbfError("TXdSorterAbstract.Create: Key size " + std::to_string(keySize_) +
                      " exceeds " + std::to_string(kMaxSortKeySize) + " bytes!");
  if (useDefaultHash_) {
    hashBits_ = 8;
    maxBitsInHashCode_ = 8;
  } else {
    hashBits_ = params.HashBits;
    maxBitsInHashCode_ = params.MaxBitsInHashCode > 32 ? 32 : params.MaxBitsInHashCode;
    if (maxBitsInHashCode_ < hashBits_)
      throw EXdDbfError(
          "TXdSorterAbstract.Create: MaxBitsInHashCode must be greater then number of bits used "
          "for HashTableSize!");
    // A table of 2^32 buckets cannot be addressed; far smaller ones already exhaust memory.
    if (hashBits_ > 28)
      throw EXdDbfError("TXdSorterAbstract.Create: Hash table of 2^" + std::to_string(hashBits_) +
                        " entries is not supported!");
  }
  hashTableSize_ = 1u << hashBits_;
  hashShift_ = static_cast<uint8_t>(maxBitsInHashCode_ - hashBits_);
  hashMask_ = maxBitsInHashCode_ >= 32 ? 0xFFFFFFFFu : ((1u << maxBitsInHashCode_) - 1);
  hashNegLimit_ = maxBitsInHashCode_ == 0 ? 0 : (uint32_t(1) << (maxBitsInHashCode_ - 1)) - 1;
  if (storesItems && capacity_) {
    auto& mm = XdDBFMemManager();
    const size_t bytes = size_t(ItemSize()) * capacity_;
    if (bytes > 0x7FFFFFFFu)
      throw EXdDbfError("TXdSorterAbstract.Create: Capacity too large for one memory block!");
    sortArray_ = static_cast<uint32_t*>(mm.GetMem(this, int(4 * size_t(capacity_))));
    items_ = static_cast<uint8_t*>(mm.GetMem(this, int(bytes)));
  }
}

TXdSorterAbstract::~TXdSorterAbstract() {
  XdDBFMemManager().FreeMem(sortArray_);
  XdDBFMemManager().FreeMem(items_);
}

void TXdSorterAbstract::CheckStoresItems(const char* accessor) const {
  if (itemless_)
    throw EXdDbfError(std::string(itemless_) + "." + accessor + ": Not implemented!");
}

uint32_t TXdSorterAbstract::GetSortArray(uint32_t i) const {
  CheckStoresItems("GetSortArray");
  return sortArray_[i];
}
void TXdSorterAbstract::SetSortArray(uint32_t i, uint32_t v) {
  CheckStoresItems("SetSortArray");
  sortArray_[i] = v;
}

void TXdSorterAbstract::GetSortItem(uint32_t i, TXdSortItem& item) const {
  CheckStoresItems("GetSortItem");
  std::memcpy(item.Data(), ItemPtr(i), std::min(item.Size(), ItemSize()));
}

void TXdSorterAbstract::SetSortItem(uint32_t i, const uint8_t* item) {
  CheckStoresItems("SetSortItem");
  std::memcpy(ItemPtr(i), item, ItemSize());
}

uint8_t* TXdSorterAbstract::GetPSortItem(uint32_t i) const {
  CheckStoresItems("GetPSortItem");
  return ItemPtr(i);
}

bool TXdSorterAbstract::AddNewItem(const uint8_t* item) {
  // More than Capacity items would write past the storage: refuse instead of corrupting.
  if (uint32_t(count_) >= capacity_)
    throw EXdDbfError("TXdSorterAbstract.AddNewItem: Sorter is full (" + std::to_string(capacity_) +
                      " items)!");
  sortArray_[count_] = uint32_t(count_);
  std::memcpy(ItemPtr(count_), item, ItemSize());
  ++count_;
  return true;
}

uint32_t TXdSorterAbstract::Hash(const uint8_t* item) const {
  if (useDefaultHash_) return keySize_ ? item[kSortItemHeader] : 0;
  const uint32_t code = params_.HashFunction(params_.HashSender, item);
  const int32_t s = static_cast<int32_t>(code);
  if (s < 0) {
    const uint32_t magnitude = 0u - code;
    if (magnitude > hashNegLimit_)
      throw EXdDbfError("TXdSorterAbstract.Hash: Hash value (" + std::to_string(magnitude) +
                        ") must be less than " + std::to_string(hashNegLimit_));
  } else if (code > hashMask_) {
    throw EXdDbfError("TXdSorterAbstract.Hash: Hash value (" + std::to_string(code) +
                      ") must be less than " + std::to_string(hashMask_));
  }
  if (hashBits_ == 0) return 0;
  return (code & hashMask_) >> hashShift_;
}

bool TXdSorterAbstract::Add(const uint8_t* item) {
  return AddNewItem(item);
}

void TXdSorterAbstract::Clear() {
  count_ = 0;
}

int TXdSorterAbstract::CompareChars(uint8_t a, uint8_t b) const {
  if (params_.CompareChars) return params_.CompareChars(params_.Sender, a, b);
  return int(a) - int(b);
}

// ---- quick sorter ----

TXdQuickSorter::TXdQuickSorter(const TXdSorterParams& params) : TXdInnerSorter(params, true) {
  if (params.Unique)
    throw EXdDbfError("TXdQuickSorter.Create: TXdQuickSorter not support Unique feature!");
  if (!params.CompareItems && !params.CompareRecNo && capacity_) {
    if (size_t(capacity_) * sizeof(Prefixed) > 0x7FFFFFFFu)
      throw EXdDbfError("TXdQuickSorter.Create: Capacity too large for one memory block!");
    prefixes_ = static_cast<Prefixed*>(
        XdDBFMemManager().GetMem(this, int(size_t(capacity_) * sizeof(Prefixed))));
  }
}

TXdQuickSorter::~TXdQuickSorter() {
  XdDBFMemManager().FreeMem(prefixes_);
}

namespace {

// Eight key bytes from off as a big-endian number, bytes from a zero byte on (and past the
// key) cleared: numbers that differ order exactly as the plain comparison orders the keys
// from off on.
uint64_t SorterPlainPrefix(const uint8_t* key, unsigned off, unsigned keySize) {
  uint64_t v = 0;
  const unsigned n = off < keySize ? std::min(8u, keySize - off) : 0u;
  std::memcpy(&v, key + off, n);  // little-endian: the first key byte is the lowest
  if constexpr (std::endian::native == std::endian::little) {
    // Exact for the lowest zero byte, which is the first one of the key.
    const uint64_t zero = (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL;
    if (zero) {
      const int bit = std::countr_zero(zero) & ~7;
      v &= bit ? (uint64_t(1) << bit) - 1 : 0;
    }
    return __builtin_bswap64(v);
  } else {
    bool ended = false;
    uint64_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
      const uint8_t c = i < n && !ended ? key[off + i] : 0;
      ended = ended || c == 0;
      r = (r << 8) | c;
    }
    return r;
  }
}

bool SorterHasZeroByte(uint64_t v) {
  return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
}

// Below this many entries a comparison sort beats another round of radix passes.
constexpr size_t kSorterRadixMin = 64;
// How far ahead item reads in sorted order are fetched.
constexpr size_t kSorterAhead = 16;

}  // namespace

// Entries [lo, hi) share their keys before off and none of those keys ended before off.
// A stable radix sort on the next eight bytes, then each run of equal bytes is sorted on
// the bytes after them; runs of keys that compare equal go in record-number order.
void TXdQuickSorter::SortFrom(Prefixed* a, Prefixed* tmp, size_t n, unsigned off) {
  const unsigned ks = keySize_;
  if (n < 2) return;
  if (n < kSorterRadixMin) {
    std::sort(a, a + n, [this, ks, off](const Prefixed& x, const Prefixed& y) {
      const uint8_t *p = ItemPtr(x.item), *q = ItemPtr(y.item);
      const int c =
          off < ks ? CompareBytes(p + kSortItemHeader + off, q + kSortItemHeader + off, ks - off)
                   : 0;
      return c < 0 || (c == 0 && SortItemRecNo(p) < SortItemRecNo(q));
    });
    return;
  }
  // One histogram set per thread: it is done with before any deeper call.
  static thread_local uint32_t counts[8][256];
  std::memset(counts, 0, sizeof counts);
  for (size_t i = 0; i < n; ++i) {
    // Below the first round the items are met out of order: fetch ahead of the loads.
    if (i + kSorterAhead < n)
      __builtin_prefetch(ItemPtr(a[i + kSorterAhead].item) + kSortItemHeader + off);
    const uint64_t v = SorterPlainPrefix(ItemPtr(a[i].item) + kSortItemHeader, off, ks);
    a[i].prefix = v;
    for (int b = 0; b < 8; ++b) ++counts[b][(v >> (8 * b)) & 0xFF];
  }
  // Least significant byte first; a byte every entry shares needs no pass.
  Prefixed *src = a, *dst = tmp;
  for (int b = 0; b < 8; ++b) {
    uint32_t* c = counts[b];
    if (c[(src[0].prefix >> (8 * b)) & 0xFF] == n) continue;
    uint32_t sum = 0;
    for (int d = 0; d < 256; ++d) {
      const uint32_t k = c[d];
      c[d] = sum;
      sum += k;
    }
    for (size_t i = 0; i < n; ++i) dst[c[(src[i].prefix >> (8 * b)) & 0xFF]++] = src[i];
    std::swap(src, dst);
  }
  if (src != a) std::memcpy(a, src, n * sizeof(Prefixed));
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && a[j].prefix == a[i].prefix) ++j;
    if (j - i > 1) {
      if (SorterHasZeroByte(a[i].prefix) || off + 8 >= ks) {
        // Equal keys: record order, which the items were usually added in already.
        auto byRec = [this](const Prefixed& x, const Prefixed& y) {
          return SortItemRecNo(ItemPtr(x.item)) < SortItemRecNo(ItemPtr(y.item));
        };
        if (!std::is_sorted(a + i, a + j, byRec)) std::sort(a + i, a + j, byRec);
      } else {
        SortFrom(a + i, tmp + i, j - i, off + 8);
      }
    }
    i = j;
  }
}

void TXdQuickSorter::Sort() {
  if (count_ <= 0) return;
  if (!prefixes_) {
    // Introsort: a middle-element quicksort went quadratic on tables whose keys come in a
    // few ascending runs (numbers that wrap), which is how many real tables are laid out.
    std::sort(sortArray_, sortArray_ + count_,
              [this](uint32_t x, uint32_t y) { return CompareFull(ItemPtr(x), ItemPtr(y)) < 0; });
    return;
  }
  // Plain comparison: a radix sort of (prefix, item) pairs, eight key bytes at a time, that
  // touches the items only to load the next eight bytes of keys still tied.
  for (int i = 0; i < count_; ++i) prefixes_[i] = {0, sortArray_[i]};
  std::vector<Prefixed> tmp(static_cast<size_t>(count_));
  SortFrom(prefixes_, tmp.data(), size_t(count_), 0);
  for (int i = 0; i < count_; ++i) sortArray_[i] = prefixes_[i].item;
}

bool TXdQuickSorter::FirstSortItem() {
  cursor_ = 0;
  return count_ == 0;
}

bool TXdQuickSorter::NextSortItem() {
  ++cursor_;
  // Items are read in sorted order, which is random order in memory.
  if (cursor_ + int(kSorterAhead) < count_)
    __builtin_prefetch(ItemPtr(sortArray_[cursor_ + int(kSorterAhead)]));
  return cursor_ >= count_;
}

const uint8_t* TXdQuickSorter::GetCurrentSortItem() {
  if (cursor_ < 0 || cursor_ >= count_) return nullptr;
  return ItemPtr(sortArray_[cursor_]);
}

// ---- factory ----

std::unique_ptr<TXdSorterAbstract> CreateSorter(TXdSorterClass cls, const TXdSorterParams& params) {
  switch (cls) {
    case TXdSorterClass::QuickSorter:
      return std::make_unique<TXdQuickSorter>(params);
    case TXdSorterClass::BinaryTreeSorter:
      return std::make_unique<TXdBinaryTreeSorter>(params);
    case TXdSorterClass::RedBlackTreeSorter:
      return std::make_unique<TXdRedBlackTreeSorter>(params);
    case TXdSorterClass::AVLTreeSorter:
      return std::make_unique<TXdAVLTreeSorter>(params);
    case TXdSorterClass::TrieTreeSorter:
      return std::make_unique<TXdTrieTreeSorter>(params);
    case TXdSorterClass::MergeSorter:
      return std::make_unique<TXdMergeSorter>(params);
    case TXdSorterClass::Merge4PathSorter:
      return std::make_unique<TXd4PathMergeSorter>(params);
    case TXdSorterClass::Merge8PathSorter:
      return std::make_unique<TXd8PathMergeSorter>(params);
  }
  throw EXdDbfError("CreateSorter: Unknown sorter class!");
}

}  // namespace dbfengine
