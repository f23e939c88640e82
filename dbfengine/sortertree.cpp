#include "dbfengine/sortertree.h"

#include <algorithm>

#include "dbfengine/dbferror.h"
#include "dbfengine/memmgr.h"

namespace dbfengine {

namespace {
constexpr uint8_t kRed = 1, kBlack = 0;
}

TXdBinaryTreeSorter::TXdBinaryTreeSorter(const TXdSorterParams& params)
    : TXdBinaryTreeSorterAbstract(params, true), nil_(params.Capacity) {
  // Nodes, NIL and one anchor per bucket share every array, so relinking code never asks
  // which kind of node it holds.
  const size_t n = size_t(nil_) + 1 + hashTableSize_;
  if (n * 4 > 0x7FFFFFFFu)
    throw EXdDbfError("TXdBinaryTreeSorter.Create: Tree too large for one memory block!");
  auto& mm = XdDBFMemManager();
  left_ = static_cast<uint32_t*>(mm.GetMem(this, int(n * 4)));
  right_ = static_cast<uint32_t*>(mm.GetMem(this, int(n * 4)));
  parent_ = static_cast<uint32_t*>(mm.GetMem(this, int(n * 4)));
  info_ = static_cast<uint8_t*>(mm.GetMem(this, int(n)));
  InitTree();
}

TXdBinaryTreeSorter::~TXdBinaryTreeSorter() {
  auto& mm = XdDBFMemManager();
  mm.FreeMem(left_);
  mm.FreeMem(right_);
  mm.FreeMem(parent_);
  mm.FreeMem(info_);
}

void TXdBinaryTreeSorter::InitTree() {
  const size_t n = size_t(nil_) + 1 + hashTableSize_;
  std::fill(left_, left_ + n, nil_);
  std::fill(right_, right_ + n, nil_);
  std::fill(parent_, parent_ + n, nil_);
  std::fill(info_, info_ + n, uint8_t(0));
  bucketOrder_.clear();
  cursor_ = 0;
}

void TXdBinaryTreeSorter::Clear() {
  TXdBinaryTreeSorterAbstract::Clear();
  InitTree();
}

bool TXdBinaryTreeSorter::Add(const uint8_t* item) {
  TXdBinaryTreeSorterAbstract::Add(item);
  return AddItemInTree(uint32_t(count_ - 1));
}

bool TXdBinaryTreeSorter::LinkNode(uint32_t n, uint32_t& anchor) {
  const uint8_t* it = ItemPtr(n);
  anchor = Anchor(Hash(it));
  left_[n] = right_[n] = nil_;
  uint32_t p = anchor, x = right_[anchor];
  bool goLeft = false;
  while (x != nil_) {
    int keyOnly;
    const int c = CompareFull(it, ItemPtr(x), &keyOnly);
    if (unique_ && keyOnly == 0) return false;
    p = x;
    goLeft = c < 0;
    x = goLeft ? left_[x] : right_[x];
  }
  parent_[n] = p;
  if (p != anchor && goLeft)
    left_[p] = n;
  else
    right_[p] = n;
  return true;
}

bool TXdBinaryTreeSorter::AddItemInTree(uint32_t n) {
  uint32_t anchor;
  if (!LinkNode(n, anchor)) return false;
  InitNode(n);
  return true;
}

void TXdBinaryTreeSorter::Transplant(uint32_t u, uint32_t v) {
  const uint32_t p = parent_[u];
  if (left_[p] == u)
    left_[p] = v;
  else
    right_[p] = v;
  parent_[v] = p;  // NIL's parent is a scratch slot the red-black repair reads
}

void TXdBinaryTreeSorter::Rotate(uint32_t x, bool toLeft) {
  uint32_t* near = toLeft ? left_ : right_;
  uint32_t* far = toLeft ? right_ : left_;
  const uint32_t y = far[x];
  far[x] = near[y];
  if (near[y] != nil_) parent_[near[y]] = x;
  const uint32_t p = parent_[x];
  parent_[y] = p;
  if (left_[p] == x)
    left_[p] = y;
  else
    right_[p] = y;
  near[y] = x;
  parent_[x] = y;
}

uint32_t TXdBinaryTreeSorter::Leftmost(uint32_t n) const {
  while (left_[n] != nil_) n = left_[n];
  return n;
}

uint32_t TXdBinaryTreeSorter::Rightmost(uint32_t n) const {
  while (right_[n] != nil_) n = right_[n];
  return n;
}

bool TXdBinaryTreeSorter::UnlinkNode(uint32_t n, THole& hole) {
  if (n >= nil_ || parent_[n] == nil_) return false;
  if (left_[n] == nil_ || right_[n] == nil_) {
    hole.child = left_[n] == nil_ ? right_[n] : left_[n];
    hole.parent = parent_[n];
    hole.onLeft = !IsAnchor(hole.parent) && left_[hole.parent] == n;
    hole.removedInfo = info_[n];
    Transplant(n, hole.child);
  } else {
    const uint32_t m = Rightmost(left_[n]);
    hole.removedInfo = info_[m];
    hole.child = left_[m];
    if (parent_[m] == n) {
      hole.parent = m;
      hole.onLeft = true;
      parent_[hole.child] = m;
    } else {
      hole.parent = parent_[m];
      hole.onLeft = false;
      Transplant(m, hole.child);
      left_[m] = left_[n];
      parent_[left_[m]] = m;
    }
    Transplant(n, m);
    right_[m] = right_[n];
    parent_[right_[m]] = m;
    info_[m] = info_[n];
  }
  left_[n] = right_[n] = parent_[n] = nil_;
  return true;
}

void TXdBinaryTreeSorter::DeleteItemFromTree(uint32_t n) {
  THole hole;
  UnlinkNode(n, hole);
}

void TXdBinaryTreeSorter::Sort() {
  bucketOrder_.clear();
  for (uint32_t b = 0; b < hashTableSize_; ++b)
    if (right_[Anchor(b)] != nil_) bucketOrder_.push_back(b);
  std::sort(bucketOrder_.begin(), bucketOrder_.end(), [this](uint32_t a, uint32_t b) {
    return CompareFull(ItemPtr(right_[Anchor(a)]), ItemPtr(right_[Anchor(b)])) < 0;
  });
  int written = 0;
  for (uint32_t b : bucketOrder_) {
    for (uint32_t n = Leftmost(right_[Anchor(b)]); !IsAnchor(n);) {
      sortArray_[written++] = n;
      if (right_[n] != nil_) {
        n = Leftmost(right_[n]);
        continue;
      }
      uint32_t p = parent_[n];
      while (!IsAnchor(p) && right_[p] == n) {
        n = p;
        p = parent_[p];
      }
      n = p;
    }
  }
  count_ = written;
}

bool TXdBinaryTreeSorter::FirstSortItem() {
  cursor_ = 0;
  return count_ == 0;
}

bool TXdBinaryTreeSorter::NextSortItem() {
  return ++cursor_ >= count_;
}

const uint8_t* TXdBinaryTreeSorter::GetCurrentSortItem() {
  if (cursor_ < 0 || cursor_ >= count_) return nullptr;
  return ItemPtr(sortArray_[cursor_]);
}

bool TXdBinaryTreeSorter::GetLastSortItem(uint32_t& n) {
  uint32_t best = nil_;
  for (uint32_t b = 0; b < hashTableSize_; ++b) {
    const uint32_t root = right_[Anchor(b)];
    if (root == nil_) continue;
    const uint32_t m = Rightmost(root);
    if (best == nil_ || CompareFull(ItemPtr(m), ItemPtr(best)) > 0) best = m;
  }
  n = best;
  return best == nil_;
}

// ---- red-black ----

TXdRedBlackTreeSorter::TXdRedBlackTreeSorter(const TXdSorterParams& params)
    : TXdBinaryTreeSorter(params) {}

bool TXdRedBlackTreeSorter::AddItemInTree(uint32_t n) {
  uint32_t anchor;
  if (!LinkNode(n, anchor)) return false;
  info_[n] = kRed;
  uint32_t z = n;
  // Anchors and NIL are black, so the loop stops below the root.
  while (info_[parent_[z]] == kRed) {
    uint32_t p = parent_[z];
    const uint32_t g = parent_[p];
    // The cases with p on g's right mirror those with p on its left.
    const bool pLeft = p == left_[g];
    const uint32_t* far = pLeft ? right_ : left_;
    const uint32_t y = far[g];
    if (info_[y] == kRed) {
      info_[p] = info_[y] = kBlack;
      info_[g] = kRed;
      z = g;
    } else {
      if (z == far[p]) {
        z = p;
        Rotate(z, pLeft);
        p = parent_[z];
      }
      info_[p] = kBlack;
      info_[g] = kRed;
      Rotate(g, !pLeft);
    }
  }
  info_[right_[anchor]] = kBlack;
  return true;
}

void TXdRedBlackTreeSorter::DeleteItemFromTree(uint32_t n) {
  THole hole;
  if (!UnlinkNode(n, hole) || hole.removedInfo != kBlack) return;
  uint32_t x = hole.child;
  parent_[x] = hole.parent;
  bool first = true;
  while (!IsAnchor(parent_[x]) && info_[x] == kBlack) {
    const uint32_t p = parent_[x];
    // x may be NIL on the first round; the side is then the one the hole was on.
    const bool xLeft = first ? hole.onLeft : x == left_[p];
    first = false;
    // The cases with x on p's right mirror those with x on its left.
    const uint32_t* near = xLeft ? left_ : right_;
    const uint32_t* far = xLeft ? right_ : left_;
    uint32_t w = far[p];
    if (info_[w] == kRed) {
      info_[w] = kBlack;
      info_[p] = kRed;
      Rotate(p, xLeft);
      w = far[p];
    }
    if (info_[left_[w]] == kBlack && info_[right_[w]] == kBlack) {
      info_[w] = kRed;
      x = p;
    } else {
      if (info_[far[w]] == kBlack) {
        info_[near[w]] = kBlack;
        info_[w] = kRed;
        Rotate(w, !xLeft);
        w = far[p];
      }
      info_[w] = info_[p];
      info_[p] = kBlack;
      info_[far[w]] = kBlack;
      Rotate(p, xLeft);
      x = nil_;
      break;
    }
  }
  info_[x] = kBlack;
  info_[nil_] = kBlack;
  parent_[nil_] = nil_;
}

// ---- AVL ----

TXdAVLTreeSorter::TXdAVLTreeSorter(const TXdSorterParams& params) : TXdBinaryTreeSorter(params) {}

uint32_t TXdAVLTreeSorter::Rebalance(uint32_t p, bool& heightDropped) {
  // s: +1 when p leans right (balance 2), -1 when it leans left; the left case mirrors the
  // right one.
  const int s = Bal(p) == 2 ? 1 : -1;
  const bool rightHeavy = s > 0;
  const uint32_t c = rightHeavy ? right_[p] : left_[p];
  if (s * Bal(c) >= 0) {
    Rotate(p, rightHeavy);
    heightDropped = Bal(c) != 0;
    if (Bal(c) == 0) {
      SetBal(p, s);
      SetBal(c, -s);
    } else {
      SetBal(p, 0);
      SetBal(c, 0);
    }
    return c;
  }
  const uint32_t g = rightHeavy ? left_[c] : right_[c];
  Rotate(c, !rightHeavy);
  Rotate(p, rightHeavy);
  const int b = Bal(g);
  SetBal(p, b == s ? -s : 0);
  SetBal(c, b == -s ? s : 0);
  SetBal(g, 0);
  heightDropped = true;
  return g;
}

bool TXdAVLTreeSorter::AddItemInTree(uint32_t n) {
  uint32_t anchor;
  if (!LinkNode(n, anchor)) return false;
  SetBal(n, 0);
  for (uint32_t x = n;;) {
    const uint32_t p = parent_[x];
    if (IsAnchor(p)) break;
    const int b = Bal(p) + (x == left_[p] ? -1 : 1);
    SetBal(p, b);
    if (b == 0) break;
    if (b == 1 || b == -1) {
      x = p;
      continue;
    }
    if (b != 2 && b != -2)
      throw EXdDbfError("TXdAVLTreeSorter.AddItemInTree: Illegal range of balance factor!");
    bool dropped;
    Rebalance(p, dropped);
    break;
  }
  return true;
}

void TXdAVLTreeSorter::DeleteItemFromTree(uint32_t n) {
  THole hole;
  if (!UnlinkNode(n, hole)) return;
  uint32_t p = hole.parent;
  bool onLeft = hole.onLeft;
  parent_[nil_] = nil_;
  while (!IsAnchor(p)) {
    const int b = Bal(p) + (onLeft ? 1 : -1);
    SetBal(p, b);
    if (b == 1 || b == -1) break;
    uint32_t sub = p;
    if (b == 2 || b == -2) {
      bool dropped;
      sub = Rebalance(p, dropped);
      if (!dropped) break;
    } else if (b != 0) {
      throw EXdDbfError("TXdAVLTreeSorter.DeleteItemFromTree: Illegal range of balance factor!");
    }
    const uint32_t q = parent_[sub];
    if (IsAnchor(q)) break;
    onLeft = left_[q] == sub;
    p = q;
  }
}

}  // namespace dbfengine
