// Trie sorter: one character trie per hash bucket. A key is a path of KeySize nodes, one per
// byte, each level a sibling list ordered by the character comparison; below the last byte
// hang the leaves, which carry record numbers. Equal keys become sibling leaves in the order
// they were added. Items themselves are not stored, only the trie nodes, which come from a
// pool of large blocks and are never freed one by one.
#pragma once

#include <vector>

#include "dbfengine/sorter.h"

namespace dbfengine {

// One pool block of zero-filled nodes.
class TXdMemSourceItem {
 public:
  // Raises "No room!" when size holds no node.
  TXdMemSourceItem(int size, int nodeSize);
  ~TXdMemSourceItem();
  TXdMemSourceItem(const TXdMemSourceItem&) = delete;
  TXdMemSourceItem& operator=(const TXdMemSourceItem&) = delete;

  // Next free node, or null when the block is used up.
  void* Take();
  int Size() const { return size_; }

 private:
  int size_;
  int nodeSize_;
  int used_ = 0;
  uint8_t* data_;
};

// Owning list of blocks: the first of firstSize bytes, each further one half the previous,
// never below minSize.
class TXdMemSourceList {
 public:
  TXdMemSourceList(int firstSize, int minSize, int nodeSize);
  void* Take();
  void Clear();  // frees every block and starts again with a first block
  int BlockCount() const { return static_cast<int>(blocks_.size()); }

 private:
  int firstSize_, minSize_, nodeSize_;
  std::vector<std::unique_ptr<TXdMemSourceItem>> blocks_;
};

class TXdTrieTreeSorter : public TXdInnerSorter {
 public:
  explicit TXdTrieTreeSorter(const TXdSorterParams& params);
  ~TXdTrieTreeSorter() override;

  bool AddNewItem(const uint8_t* item) override;
  bool Add(const uint8_t* item) override;
  void Sort() override;
  void Clear() override;
  bool FirstSortItem() override;
  bool NextSortItem() override;
  const uint8_t* GetCurrentSortItem() override;

  // The trie stores no items to hand out one by one: it has no item pointer to give.
  uint8_t* GetPSortItem(uint32_t) const override { return nullptr; }

 private:
  struct Node {
    Node* sibling;
    union {
      Node* child;
      uint32_t recNo;  // in a leaf
    };
    uint8_t ch;
  };
  Node* NewNode(uint8_t ch);
  void Reset();
  bool StartBucket(size_t orderIndex);
  // Fills path_ from level with first nodes down to the leaf, and the current item's key.
  void Descend(int level, Node* node);

  TXdMemSourceList pool_;
  std::vector<Node*> roots_;     // per bucket
  std::vector<uint8_t> reps_;    // per bucket: representative item
  std::vector<uint8_t> hasRep_;  // per bucket
  std::vector<uint32_t> bucketOrder_;
  size_t orderPos_ = 0;
  std::vector<Node*> path_;       // KeySize + 1 levels
  std::vector<uint8_t> current_;  // 8 + KeySize bytes
};

}  // namespace dbfengine
