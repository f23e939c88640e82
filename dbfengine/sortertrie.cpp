#include "dbfengine/sortertrie.h"

#include <algorithm>

#include "dbfengine/dbferror.h"
#include "dbfengine/memmgr.h"

namespace dbfengine {

namespace {
constexpr int kMinPoolBlock = 4096;
constexpr uint64_t kMaxPoolBlock = 256u << 20;
}  // namespace

TXdMemSourceItem::TXdMemSourceItem(int size, int nodeSize) : size_(size), nodeSize_(nodeSize) {
  if (size < nodeSize) throw EXdDbfError("TXdMemSourceItem.Create: No room!");
  data_ = static_cast<uint8_t*>(XdDBFMemManager().GetMem(this, size));
  std::memset(data_, 0, size);
}

TXdMemSourceItem::~TXdMemSourceItem() {
  XdDBFMemManager().FreeMem(data_);
}

void* TXdMemSourceItem::Take() {
  if ((used_ + 1) * nodeSize_ > size_) return nullptr;
  return data_ + (used_++) * nodeSize_;
}

TXdMemSourceList::TXdMemSourceList(int firstSize, int minSize, int nodeSize)
    : firstSize_(firstSize), minSize_(minSize), nodeSize_(nodeSize) {
  Clear();
}

void TXdMemSourceList::Clear() {
  blocks_.clear();
  blocks_.push_back(std::make_unique<TXdMemSourceItem>(firstSize_, nodeSize_));
}

void* TXdMemSourceList::Take() {
  if (void* p = blocks_.back()->Take()) return p;
  const int next = std::max(blocks_.back()->Size() / 2, minSize_);
  blocks_.push_back(std::make_unique<TXdMemSourceItem>(next, nodeSize_));
  return blocks_.back()->Take();
}

static int FirstPoolBlock(const TXdSorterParams& p, int nodeSize) {
  uint64_t bytes = (uint64_t(p.KeySize) + 4) * p.Capacity / 2;
  bytes = std::min(bytes, kMaxPoolBlock);
  bytes -= bytes % nodeSize;
  return static_cast<int>(std::max<uint64_t>(bytes, kMinPoolBlock));
}

TXdTrieTreeSorter::TXdTrieTreeSorter(const TXdSorterParams& params)
    : TXdInnerSorter(params, false),
      pool_(FirstPoolBlock(params, sizeof(Node)), kMinPoolBlock, sizeof(Node)) {
  itemless_ = "TXdTrieTreeSorter";
  roots_.assign(hashTableSize_, nullptr);
  reps_.assign(size_t(hashTableSize_) * ItemSize(), 0);
  hasRep_.assign(hashTableSize_, 0);
  path_.assign(size_t(keySize_) + 1, nullptr);
  current_.assign(ItemSize(), 0);
}

TXdTrieTreeSorter::~TXdTrieTreeSorter() = default;

TXdTrieTreeSorter::Node* TXdTrieTreeSorter::NewNode(uint8_t ch) {
  Node* n = static_cast<Node*>(pool_.Take());
  n->sibling = nullptr;
  n->child = nullptr;
  n->ch = ch;
  return n;
}

void TXdTrieTreeSorter::Reset() {
  std::fill(roots_.begin(), roots_.end(), nullptr);
  std::fill(hasRep_.begin(), hasRep_.end(), uint8_t(0));
  bucketOrder_.clear();
  orderPos_ = 0;
}

void TXdTrieTreeSorter::Clear() {
  TXdInnerSorter::Clear();
  pool_.Clear();
  Reset();
}

bool TXdTrieTreeSorter::Add(const uint8_t* item) {
  if (!AddNewItem(item)) return false;
  ++count_;
  return true;
}

bool TXdTrieTreeSorter::AddNewItem(const uint8_t* item) {
  const uint32_t b = Hash(item);
  const uint8_t* key = item + kSortItemHeader;
  const bool newBucket = roots_[b] == nullptr;
  Node** link = &roots_[b];
  int level = 0;
  for (; level < keySize_; ++level) {
    const uint8_t ch = key[level];
    Node** pos = link;
    bool found = false;
    while (*pos) {
      const int c = CompareChars(ch, (*pos)->ch);
      if (c == 0) {
        found = true;
        break;
      }
      if (c < 0) break;
      pos = &(*pos)->sibling;
    }
    if (found) {
      link = &(*pos)->child;
      continue;
    }
    // The rest of the key becomes a fresh chain hanging from a node put before *pos.
    Node* n = NewNode(ch);
    n->sibling = *pos;
    *pos = n;
    Node* tail = n;
    for (int l = level + 1; l < keySize_; ++l) {
      Node* c = NewNode(key[l]);
      tail->child = c;
      tail = c;
    }
    Node* leaf = NewNode(0);
    leaf->recNo = SortItemRecNo(item);
    if (keySize_ > 0) tail->child = leaf;
    break;
  }
  if (level == keySize_) {
    // The whole key is present (or KeySize is 0): a further leaf at the end of the chain.
    if (*link && unique_) return false;
    Node** pos = link;
    while (*pos) pos = &(*pos)->sibling;
    Node* leaf = NewNode(0);
    leaf->recNo = SortItemRecNo(item);
    *pos = leaf;
  }
  if (newBucket) {
    if (hasRep_[b])
      throw EXdDbfError("TXdTrieTreeSorter.AddNewItem: Illegal use HashSortItem array!");
    std::memcpy(&reps_[size_t(b) * ItemSize()], item, ItemSize());
    hasRep_[b] = 1;
  }
  return true;
}

void TXdTrieTreeSorter::Sort() {
  bucketOrder_.clear();
  for (uint32_t b = 0; b < hashTableSize_; ++b)
    if (roots_[b]) bucketOrder_.push_back(b);
  const int is = ItemSize();
  std::sort(bucketOrder_.begin(), bucketOrder_.end(), [this, is](uint32_t a, uint32_t b) {
    return CompareFull(&reps_[size_t(a) * is], &reps_[size_t(b) * is]) < 0;
  });
}

void TXdTrieTreeSorter::Descend(int level, Node* node) {
  path_[level] = node;
  for (int l = level;; ++l) {
    if (l == keySize_) {
      const uint32_t rec = path_[l]->recNo;
      SetSortItemHeader(current_.data(), 0, rec);
      return;
    }
    current_[kSortItemHeader + l] = path_[l]->ch;
    path_[l + 1] = path_[l]->child;
  }
}

bool TXdTrieTreeSorter::StartBucket(size_t orderIndex) {
  orderPos_ = orderIndex;
  if (orderPos_ >= bucketOrder_.size()) return true;
  Descend(0, roots_[bucketOrder_[orderPos_]]);
  return false;
}

bool TXdTrieTreeSorter::FirstSortItem() {
  if (count_ == 0) return true;
  return StartBucket(0);
}

bool TXdTrieTreeSorter::NextSortItem() {
  if (orderPos_ >= bucketOrder_.size()) return true;
  for (int l = keySize_; l >= 0; --l) {
    if (Node* s = path_[l]->sibling) {
      Descend(l, s);
      return false;
    }
  }
  return StartBucket(orderPos_ + 1);
}

const uint8_t* TXdTrieTreeSorter::GetCurrentSortItem() {
  if (orderPos_ >= bucketOrder_.size()) return nullptr;
  return current_.data();
}


}  // namespace dbfengine
