// Process-wide registry of the engine's work buffers (record buffers, index pages, sorter and
// copy buffers). Every block is remembered with its owner, so it can be given back by address
// alone and whatever is still outstanding when the process ends is released with the registry.
// Tables are opened from several threads of a process (a station's workers), so the registry
// is guarded by a lock of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dbfengine {

// One registered block. Destroying the record frees the block.
class TXdDBFOneAlloc {
 public:
  TXdDBFOneAlloc(const void* owner, std::string caption, int size);
  ~TXdDBFOneAlloc();
  TXdDBFOneAlloc(const TXdDBFOneAlloc&) = delete;
  TXdDBFOneAlloc& operator=(const TXdDBFOneAlloc&) = delete;

  void* P() const { return p_; }
  int Size() const { return size_; }
  const void* Owner() const { return owner_; }  // borrowed; may be null
  const std::string& Caption() const { return caption_; }

 private:
  void* p_;
  int size_;
  const void* owner_;
  std::string caption_;
};

// The registry: records kept in ascending block address so a block is found by binary search.
class TXdDBFMemMgr {
 public:
  TXdDBFMemMgr() = default;
  ~TXdDBFMemMgr() = default;  // frees every block still registered
  TXdDBFMemMgr(const TXdDBFMemMgr&) = delete;
  TXdDBFMemMgr& operator=(const TXdDBFMemMgr&) = delete;

  // Size bytes, not zero-filled. Size 0 (or negative) raises EXdDbfError
  // "TXdDBFOneAlloc: Can not allocate 0 bytes memory!" and registers nothing.
  void* GetMem(const void* owner, int size);
  // The same block kind labelled by a caption (copy buffers of the proxy stream).
  void* GetMemCaption(const std::string& caption, int size);
  // Null and unregistered addresses are ignored; a block is freed once.
  void FreeMem(void* p);
  // Lower-bound search: Index is the first record whose address is not below P (Count() when
  // none); true when that record is P's.
  bool FindBlock(const void* p, int& index) const;

  int Count() const;
  // For a thread that knows no other one is using the registry (tests).
  const TXdDBFOneAlloc& Item(int index) const { return *list_[index]; }
  // Frees every registered block (used at shutdown and by tests).
  void Clear();

 private:
  void* Register(const void* owner, std::string caption, int size);
  bool FindBlockLocked(const void* p, int& index) const;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TXdDBFOneAlloc>> list_;
};

// The single instance, created on first use and destroyed at process exit.
TXdDBFMemMgr& XdDBFMemManager();

// A block taken from the registry for the life of a scope, given back also when an exception
// leaves the scope.
class TXdDBFMemBlock {
 public:
  TXdDBFMemBlock(const void* owner, int size) : p_(XdDBFMemManager().GetMem(owner, size)) {}
  ~TXdDBFMemBlock() { XdDBFMemManager().FreeMem(p_); }
  TXdDBFMemBlock(const TXdDBFMemBlock&) = delete;
  TXdDBFMemBlock& operator=(const TXdDBFMemBlock&) = delete;

  void* get() const { return p_; }
  unsigned char* bytes() const { return static_cast<unsigned char*>(p_); }

 private:
  void* p_;
};

}  // namespace dbfengine
