#include "dbfengine/memmgr.h"

#include <cstdlib>
#include <functional>
#include <new>

#include "dbfengine/dbferror.h"

namespace dbfengine {

TXdDBFOneAlloc::TXdDBFOneAlloc(const void* owner, std::string caption, int size)
    : p_(std::malloc(static_cast<size_t>(size))),
      size_(size),
      owner_(owner),
      caption_(std::move(caption)) {
  if (!p_) throw std::bad_alloc();
}

TXdDBFOneAlloc::~TXdDBFOneAlloc() {
  std::free(p_);
}

void* TXdDBFMemMgr::GetMem(const void* owner, int size) {
  if (size <= 0) throw EXdDbfError("TXdDBFOneAlloc: Can not allocate 0 bytes memory!");
  return Register(owner, std::string(), size);
}

void* TXdDBFMemMgr::GetMemCaption(const std::string& caption, int size) {
  // A caption request is a fixed-size copy buffer; a non-positive size would still be a bug.
  if (size <= 0) throw EXdDbfError("TXdDBFOneAlloc: Can not allocate 0 bytes memory!");
  return Register(nullptr, caption, size);
}

void* TXdDBFMemMgr::Register(const void* owner, std::string caption, int size) {
  auto rec = std::make_unique<TXdDBFOneAlloc>(owner, std::move(caption), size);
  void* p = rec->P();
  int index = 0;
  std::lock_guard g(mutex_);
  FindBlockLocked(p, index);
  list_.insert(list_.begin() + index, std::move(rec));
  return p;
}

void TXdDBFMemMgr::FreeMem(void* p) {
  if (!p) return;
  int index = 0;
  std::lock_guard g(mutex_);
  if (FindBlockLocked(p, index)) list_.erase(list_.begin() + index);
}

int TXdDBFMemMgr::Count() const {
  std::lock_guard g(mutex_);
  return static_cast<int>(list_.size());
}

void TXdDBFMemMgr::Clear() {
  std::lock_guard g(mutex_);
  list_.clear();
}

bool TXdDBFMemMgr::FindBlock(const void* p, int& index) const {
  std::lock_guard g(mutex_);
  return FindBlockLocked(p, index);
}

bool TXdDBFMemMgr::FindBlockLocked(const void* p, int& index) const {
  // Addresses of unrelated blocks are compared through std::less, which gives a total order.
  std::less<const void*> below;
  const int n = static_cast<int>(list_.size());
  index = n;
  if (n == 0) return false;
  if (!below(list_[0]->P(), p)) {
    index = 0;
  } else {
    // Invariant: address at lo is below p; address at hi (or the end) is not.
    int lo = 0;
    int hi = n;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (below(list_[mid]->P(), p))
        lo = mid;
      else
        hi = mid;
    }
    index = hi;
  }
  return index < n && list_[index]->P() == p;
}

TXdDBFMemMgr& XdDBFMemManager() {
  static TXdDBFMemMgr manager;
  return manager;
}

}  // namespace dbfengine
