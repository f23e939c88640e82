// Tree sorters: one binary tree per hash bucket, links as 32-bit item numbers in arrays made
// once for Capacity items (no allocation per item).
//
// Node numbering: items 0 .. Capacity-1 are the nodes; NIL = Capacity; bucket h has the anchor
// pseudo-node Capacity+1+h whose Right is the root of its tree (the root's Parent is the anchor;
// an anchor's Left is always NIL, so relinking a child of the anchor always lands in Right).
// A node whose Parent is NIL is in no tree. Smaller items go left, the rest right.
//
// Sort orders the non-empty buckets by comparing their root items, then walks each bucket's
// tree in order into SortArray; reading walks SortArray.
#pragma once

#include <vector>

#include "dbfengine/sorter.h"

namespace dbfengine {

class TXdBinaryTreeSorterAbstract : public TXdInnerSorter {
 public:
  // Links stored item n into its bucket's tree; false when a unique sorter already holds
  // its key (the item stays stored but belongs to no tree).
  virtual bool AddItemInTree(uint32_t n) = 0;
  // Unlinks n; nothing when n is in no tree.
  virtual void DeleteItemFromTree(uint32_t n) = 0;
  // The greatest item in the trees; true when the trees are empty.
  virtual bool GetLastSortItem(uint32_t& n) = 0;
  bool AddItemToTree(uint32_t n) { return AddItemInTree(n); }
  void RemoveItemFromTree(uint32_t n) { DeleteItemFromTree(n); }

 protected:
  using TXdInnerSorter::TXdInnerSorter;
};

class TXdBinaryTreeSorter : public TXdBinaryTreeSorterAbstract {
 public:
  explicit TXdBinaryTreeSorter(const TXdSorterParams& params);
  ~TXdBinaryTreeSorter() override;

  bool Add(const uint8_t* item) override;
  void Sort() override;
  void Clear() override;
  bool FirstSortItem() override;
  bool NextSortItem() override;
  const uint8_t* GetCurrentSortItem() override;

  bool AddItemInTree(uint32_t n) override;
  void DeleteItemFromTree(uint32_t n) override;
  bool GetLastSortItem(uint32_t& n) override;

  // Test hooks: the tree shape of a bucket.
  uint32_t Nil() const { return nil_; }
  uint32_t RootOf(uint32_t bucket) const { return right_[Anchor(bucket)]; }
  uint32_t LeftOf(uint32_t n) const { return left_[n]; }
  uint32_t RightOf(uint32_t n) const { return right_[n]; }
  uint32_t ParentOf(uint32_t n) const { return parent_[n]; }
  uint8_t NodeInfo(uint32_t n) const { return info_[n]; }  // colour or balance

 protected:
  uint32_t Anchor(uint32_t bucket) const { return nil_ + 1 + bucket; }
  bool IsAnchor(uint32_t n) const { return n > nil_; }
  virtual void InitTree();
  virtual void InitNode(uint32_t n) { info_[n] = 0; }
  // Plain insertion: links n and returns true, or false for a unique duplicate.
  bool LinkNode(uint32_t n, uint32_t& anchor);
  // Where a deletion left its hole: the node whose left (onLeft) or right subtree lost a node
  // (for rebalancing), the child that took the removed place and the info byte of the node
  // physically removed.
  struct THole {
    uint32_t parent = 0;
    bool onLeft = false;
    uint32_t child = 0;
    uint8_t removedInfo = 0;
  };
  // Plain deletion with the predecessor taking a two-child node's place (and its info byte);
  // false, with nothing done, when n is not a node linked in a tree.
  bool UnlinkNode(uint32_t n, THole& hole);
  void Transplant(uint32_t u, uint32_t v);
  // x goes down to the left (toLeft) or the right; its child on the other side takes its place.
  void Rotate(uint32_t x, bool toLeft);
  void RotateLeft(uint32_t x) { Rotate(x, true); }
  void RotateRight(uint32_t x) { Rotate(x, false); }
  uint32_t Leftmost(uint32_t n) const;
  uint32_t Rightmost(uint32_t n) const;

  uint32_t nil_;
  uint32_t* left_ = nullptr;
  uint32_t* right_ = nullptr;
  uint32_t* parent_ = nullptr;
  uint8_t* info_ = nullptr;  // red-black colour (1 red) or AVL balance (signed)
  std::vector<uint32_t> bucketOrder_;
  int cursor_ = 0;
};

class TXdRedBlackTreeSorter : public TXdBinaryTreeSorter {
 public:
  explicit TXdRedBlackTreeSorter(const TXdSorterParams& params);
  bool AddItemInTree(uint32_t n) override;
  void DeleteItemFromTree(uint32_t n) override;
};

class TXdAVLTreeSorter : public TXdBinaryTreeSorter {
 public:
  explicit TXdAVLTreeSorter(const TXdSorterParams& params);
  bool AddItemInTree(uint32_t n) override;
  void DeleteItemFromTree(uint32_t n) override;

 private:
  int8_t Bal(uint32_t n) const { return static_cast<int8_t>(info_[n]); }
  void SetBal(uint32_t n, int b) { info_[n] = static_cast<uint8_t>(static_cast<int8_t>(b)); }
  // Repairs a node of balance +-2; returns the new subtree root; heightDropped tells whether
  // the subtree got lower (always after an insertion repair).
  uint32_t Rebalance(uint32_t p, bool& heightDropped);
};

}  // namespace dbfengine
