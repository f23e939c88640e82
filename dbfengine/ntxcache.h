// TXdNTXBuffers: the page cache of one NTX index. Pages live in buffers of PagesPerBuffer
// consecutive pages; a buffer is pinned while a caller works on one of its pages; at the limit
// the least used unpinned buffer is written back and reused. Dirty pages exist only in update
// mode; a flush writes the span from the first to the last dirty page of a buffer at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dbfengine/indexdefs.h"

namespace dbfengine {

class TProxyStream;
class TXdDBFCrypt;
class TXdNTXBuffer;

class TXdNTXNode {
 public:
  TXdNTXBuffer* Buffer = nullptr;
  uint32_t Offset = 0;
  int Index = 0;
  bool Dirty = false;
  uint8_t* Page() const;
};

class TXdNTXBuffer {
 public:
  TXdNTXBuffer(uint32_t base, int pages);
  ~TXdNTXBuffer();
  TXdNTXBuffer(const TXdNTXBuffer&) = delete;
  TXdNTXBuffer& operator=(const TXdNTXBuffer&) = delete;
  void Renumber(uint32_t base);

  uint32_t Base;
  int PinCount = 0;
  uint32_t UseCount = 0;
  int PageCount;
  uint8_t* Memory;  // PageCount x 1,024 bytes from the memory manager
  std::vector<TXdNTXNode> Nodes;
};

class TXdNTXBuffers {
 public:
  TXdNTXBuffers() = default;
  ~TXdNTXBuffers() { Clear(); }
  TXdNTXBuffers(const TXdNTXBuffers&) = delete;
  TXdNTXBuffers& operator=(const TXdNTXBuffers&) = delete;

  // lbtAuto: the limit is computed from the half page and the record count and written back.
  void Configure(TXdLimitIndexPages& limits, int halfPage, int recordCount);
  // Pins and returns the node of the page; read false for a page appended at the file end.
  TXdNTXNode* GetNTXBuffer(TProxyStream& stream, uint32_t offset, uint8_t*& page, bool read);
  void ReleaseBuffer(TXdNTXNode* node);
  void MarkPageDirty(uint32_t offset);
  void Flash(TProxyStream& stream, TXdNTXBuffer& buffer);
  void FlushAllBuffers(TProxyStream& stream);
  void Clear();

  int Count() const { return int(buffers_.size()); }
  const TXdNTXBuffer& Item(int i) const { return *buffers_[i]; }
  TXdLimitBuffersType LimitType = TXdLimitBuffersType::lbtUnlimited;
  int LimitBuffers = 0;
  int PagesPerBuffer = 4;
  // The table's cipher (borrowed, outlives the cache; null: none). While it is active the pages
  // are held deciphered and enciphered only on their way to the file; the header page at
  // offset 0 never is.
  TXdDBFCrypt* Crypt = nullptr;
  // A page was changed since the owner last cleared it: only then has a flush news for the
  // change counter.
  bool Changed = false;

 private:
  bool Ciphered() const;
  void CipherPages(TXdNTXBuffer& b, int first, int last, bool encrypt);
  int FindBuffer(uint32_t base, bool& found) const;
  // Raises when the stream fails or, with read, when page index is not in the file.
  void Load(TProxyStream& stream, TXdNTXBuffer& b, bool read, int index);
  std::vector<std::unique_ptr<TXdNTXBuffer>> buffers_;  // sorted by Base
};

// Pins a page for the length of a scope.
class TNtxPin {
 public:
  TNtxPin(TXdNTXBuffers& cache, TProxyStream& stream, uint32_t offset, bool read = true)
      : cache_(cache), node_(cache.GetNTXBuffer(stream, offset, page_, read)) {}
  ~TNtxPin() { cache_.ReleaseBuffer(node_); }
  TNtxPin(const TNtxPin&) = delete;
  TNtxPin& operator=(const TNtxPin&) = delete;
  uint8_t* Page() const { return page_; }
  TXdNTXNode* Node() const { return node_; }
  void Dirty() {
    node_->Dirty = true;
    cache_.Changed = true;
  }

 private:
  TXdNTXBuffers& cache_;
  uint8_t* page_ = nullptr;
  TXdNTXNode* node_;
};

}  // namespace dbfengine
