#include "dbfengine/sorter.h"

#include <algorithm>
#include <string>
#include <utility>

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

uint32_t TXdSorterAbstract::GetSortArray(uint32_t i) const {
  return sortArray_[i];
}
void TXdSorterAbstract::SetSortArray(uint32_t i, uint32_t v) {
  sortArray_[i] = v;
}

void TXdSorterAbstract::GetSortItem(uint32_t i, TXdSortItem& item) const {
  std::memcpy(item.Data(), ItemPtr(i), std::min(item.Size(), ItemSize()));
}

void TXdSorterAbstract::SetSortItem(uint32_t i, const uint8_t* item) {
  std::memcpy(ItemPtr(i), item, ItemSize());
}

uint8_t* TXdSorterAbstract::GetPSortItem(uint32_t i) const {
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

// The first 8 key bytes as a big-endian number, bytes after a zero byte cleared: numbers that
// differ order exactly as the plain comparison orders their keys.
uint64_t PlainPrefix(const uint8_t* key, unsigned keySize) {
  uint64_t v = 0;
  bool ended = false;
  for (unsigned i = 0; i < 8; ++i) {
    const uint8_t c = (i < keySize && !ended) ? key[i] : 0;
    ended = ended || (i < keySize && key[i] == 0);
    v = (v << 8) | c;
  }
  return v;
}

}  // namespace

void TXdQuickSorter::Sort() {
  if (count_ <= 0) return;
  if (!prefixes_) {
    // Introsort: a middle-element quicksort went quadratic on tables whose keys come in a
    // few ascending runs (numbers that wrap), which is how many real tables are laid out.
    std::sort(sortArray_, sortArray_ + count_,
              [this](uint32_t x, uint32_t y) { return CompareFull(ItemPtr(x), ItemPtr(y)) < 0; });
    return;
  }
  // Plain comparison: sort (prefix, item) pairs that sit together in memory, so most
  // comparisons never touch the items; equal prefixes fall back to the whole items.
  for (int i = 0; i < count_; ++i)
    prefixes_[i] = {PlainPrefix(ItemPtr(sortArray_[i]) + kSortItemHeader, keySize_), sortArray_[i]};
  const unsigned ks = keySize_;
  std::sort(prefixes_, prefixes_ + count_, [this, ks](const Prefixed& x, const Prefixed& y) {
    if (x.prefix != y.prefix) return x.prefix < y.prefix;
    // An element compared with itself needs no fetch of the item.
    if (x.item == y.item) return false;
    const uint8_t *a = ItemPtr(x.item), *b = ItemPtr(y.item);
    const int c = CompareBytes(a + kSortItemHeader, b + kSortItemHeader, ks);
    return c < 0 || (c == 0 && SortItemRecNo(a) < SortItemRecNo(b));
  });
  for (int i = 0; i < count_; ++i) sortArray_[i] = prefixes_[i].item;
}

bool TXdQuickSorter::FirstSortItem() {
  cursor_ = 0;
  return count_ == 0;
}

bool TXdQuickSorter::NextSortItem() {
  ++cursor_;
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
