// The record images a held table keeps (TTable's heldRecords_): all of one length, in one
// buffer, found by record number through an open-addressing table, so that a batch that reads
// a block of rows at a time allocates nothing per row, and letting go of the hold frees
// nothing row by row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dbe {

class THeldRecords {
 public:
  // The image of a record number: looked up when used.
  class TImage {
   public:
    TImage(THeldRecords& owner, uint32_t recNo) : owner_(&owner), recNo_(recNo) {}
    // The record must be kept.
    char* data() const { return owner_->At(owner_->Slot(recNo_)); }
    void assign(const char* p, size_t n) { owner_->Put(recNo_, p, n, true); }

   private:
    THeldRecords* owner_;
    uint32_t recNo_;
  };
  struct TEntry {
    uint32_t first;
    TImage second;
  };
  class iterator {
   public:
    iterator(THeldRecords& owner, uint32_t recNo) : entry_{recNo, TImage(owner, recNo)} {}
    const TEntry* operator->() const { return &entry_; }
    bool operator==(const iterator& o) const { return entry_.first == o.entry_.first; }

   private:
    TEntry entry_;
  };

  size_t size() const { return recOf_.size(); }
  bool empty() const { return recOf_.empty(); }
  size_t count(uint32_t recNo) const { return Slot(recNo) != kNone ? 1 : 0; }
  iterator find(uint32_t recNo) { return iterator(*this, count(recNo) ? recNo : 0); }
  iterator end() { return iterator(*this, 0); }
  TImage operator[](uint32_t recNo) { return TImage(*this, recNo); }
  // Keeps p as recNo's image unless one is kept already; recNo 0 is never kept.
  void try_emplace(uint32_t recNo, const char* p, size_t n) { Put(recNo, p, n, false); }
  void erase(uint32_t recNo) {
    if (recNo == 0 || recOf_.empty()) return;
    size_t at = Home(recNo);
    while (keys_[at] != 0 && keys_[at] != recNo) at = (at + 1) & Mask();
    if (keys_[at] == 0) return;
    const uint32_t slot = slots_[at];
    // Linear probing: the keys after the hole that hash at or before it move back into it.
    for (size_t next = (at + 1) & Mask(); keys_[next] != 0; next = (next + 1) & Mask()) {
      const size_t home = Home(keys_[next]);
      if (((next - home) & Mask()) >= ((next - at) & Mask())) {
        keys_[at] = keys_[next];
        slots_[at] = slots_[next];
        at = next;
      }
    }
    keys_[at] = 0;
    // The last image takes the freed place.
    const uint32_t last = uint32_t(recOf_.size() - 1);
    if (slot != last) {
      std::memcpy(At(slot), At(last), len_);
      recOf_[slot] = recOf_[last];
      slots_[Find(recOf_[slot])] = slot;
    }
    recOf_.pop_back();
    bytes_.resize(recOf_.size() * len_);
  }
  void clear() {
    if (recOf_.empty()) return;
    if (bytes_.capacity() > kKeptBytes || keys_.size() > kKeptKeys) {  // a big batch's: given back
      *this = THeldRecords();
      return;
    }
    std::fill(keys_.begin(), keys_.end(), 0u);
    recOf_.clear();
    bytes_.clear();
  }

 private:
  static constexpr uint32_t kNone = ~0u;
  // What a clear keeps for the next hold: a table open long holds no more than this.
  static constexpr size_t kKeptBytes = size_t(1) << 20;
  static constexpr size_t kKeptKeys = size_t(1) << 16;
  size_t Mask() const { return keys_.size() - 1; }
  size_t Home(uint32_t recNo) const { return size_t(recNo * 2654435769u) & Mask(); }
  // The key's place in keys_ (it must be there).
  size_t Find(uint32_t recNo) const {
    size_t at = Home(recNo);
    while (keys_[at] != recNo) at = (at + 1) & Mask();
    return at;
  }
  uint32_t Slot(uint32_t recNo) const {
    if (recNo == 0 || recOf_.empty()) return kNone;
    for (size_t at = Home(recNo);; at = (at + 1) & Mask()) {
      if (keys_[at] == recNo) return slots_[at];
      if (keys_[at] == 0) return kNone;
    }
  }
  char* At(uint32_t slot) { return bytes_.data() + size_t(slot) * len_; }
  // Keeps p as recNo's image; one kept already is written over when overwrite.
  void Put(uint32_t recNo, const char* p, size_t n, bool overwrite) {
    if (recNo == 0) return;
    if (n != len_) {
      clear();  // another length (a table opened again): the images kept so far go
      len_ = n;
    }
    if ((recOf_.size() + 1) * 2 > keys_.size()) Grow();
    size_t at = Home(recNo);
    while (keys_[at] != 0 && keys_[at] != recNo) at = (at + 1) & Mask();
    if (keys_[at] == recNo) {
      if (overwrite) std::memcpy(At(slots_[at]), p, n);
      return;
    }
    keys_[at] = recNo;
    slots_[at] = uint32_t(recOf_.size());
    recOf_.push_back(recNo);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void Grow() {
    const size_t size = keys_.empty() ? 256 : keys_.size() * 2;
    keys_.assign(size, 0u);
    slots_.assign(size, 0u);
    for (uint32_t slot = 0; slot < recOf_.size(); ++slot) {
      size_t at = Home(recOf_[slot]);
      while (keys_[at] != 0) at = (at + 1) & Mask();
      keys_[at] = recOf_[slot];
      slots_[at] = slot;
    }
  }

  std::vector<uint32_t> keys_;   // record numbers (0: free), a power of two of them
  std::vector<uint32_t> slots_;  // beside each key, its image's place in bytes_
  std::vector<uint32_t> recOf_;  // the record number of each image
  std::vector<char> bytes_;      // the images, len_ bytes each
  size_t len_ = 0;
};

}  // namespace dbe
