#include "dbfengine/ntxcache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/memmgr.h"
#include "dbfengine/ntxformat.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {

uint8_t* TXdNTXNode::Page() const {
  return Buffer->Memory + size_t(Index) * kNtxPageSize;
}

TXdNTXBuffer::TXdNTXBuffer(uint32_t base, int pages) : Base(base), PageCount(pages) {
  Memory = static_cast<uint8_t*>(XdDBFMemManager().GetMem(this, pages * kNtxPageSize));
  std::memset(Memory, 0, size_t(pages) * kNtxPageSize);
  Nodes.resize(size_t(pages));
  for (int i = 0; i < pages; ++i) Nodes[size_t(i)].Buffer = this;
  Renumber(base);
}

TXdNTXBuffer::~TXdNTXBuffer() {
  XdDBFMemManager().FreeMem(Memory);
}

void TXdNTXBuffer::Renumber(uint32_t base) {
  Base = base;
  for (int i = 0; i < PageCount; ++i) {
    Nodes[size_t(i)].Offset = base + uint32_t(i) * kNtxPageSize;
    Nodes[size_t(i)].Index = i;
    Nodes[size_t(i)].Dirty = false;
  }
}

void TXdNTXBuffers::Configure(TXdLimitIndexPages& limits, int halfPage, int recordCount) {
  LimitType = limits.LimitPagesType;
  // A buffer holds at most 510 pages; anything outside 1 .. 510 is brought inside.
  PagesPerBuffer = std::clamp(limits.PagesPerBuffer, 1, 510);
  limits.PagesPerBuffer = PagesPerBuffer;
  if (LimitType == TXdLimitBuffersType::lbtAuto) {
    const double r = std::log(double(std::max(recordCount, 0)) + 100000.0) /
                     std::log(double(std::max(halfPage, 1)) + 1.0);
    LimitBuffers = 3 * int(std::nearbyint(r));
    limits.LimitBuffers = LimitBuffers;
  } else {
    LimitBuffers = limits.LimitBuffers;
  }
}

int TXdNTXBuffers::FindBuffer(uint32_t base, bool& found) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (buffers_[size_t(mid)]->Base < base)
      lo = mid + 1;
    else
      hi = mid;
  }
  found = lo < Count() && buffers_[size_t(lo)]->Base == base;
  return lo;
}

void TXdNTXBuffers::Load(TProxyStream& stream, TXdNTXBuffer& b, bool read, int index) {
  const int64_t span = int64_t(b.PageCount) * kNtxPageSize;
  const int64_t want = read ? span : span - kNtxPageSize;
  if (want <= 0) return;
  // A failed seek or read leaves no page to cache: old or zeroed bytes would pass for one.
  if (stream.Seek(b.Base, 0) != int64_t(b.Base))
    throw EXdDbfError("TXdNTXBuffers.GetNTXBuffer: Can not seek to index page");
  const int64_t got = stream.Read(b.Memory, want);
  if (got < 0) throw EXdDbfError("TXdNTXBuffers.GetNTXBuffer: Can not read index page");
  // Past the file end (a short read) the pages are zeros, not what another span left there;
  // the page asked for must have come from the file whole.
  std::memset(b.Memory + got, 0, size_t(span - got));
  if (read && got < int64_t(index + 1) * kNtxPageSize)
    throw EXdDbfError("TXdNTXBuffers.GetNTXBuffer: Index page beyond the end of the file");
  // Only whole pages that came from the file are deciphered.
  if (got >= kNtxPageSize && Ciphered()) CipherPages(b, 0, int(got / kNtxPageSize) - 1, false);
}

bool TXdNTXBuffers::Ciphered() const {
  return Crypt && Crypt->Active();
}

void TXdNTXBuffers::CipherPages(TXdNTXBuffer& b, int first, int last, bool encrypt) {
  for (int i = first; i <= last; ++i) {
    const uint32_t off = b.Nodes[size_t(i)].Offset;
    if (off == 0) continue;  // the header
    uint8_t* page = b.Memory + size_t(i) * kNtxPageSize;
    if (encrypt)
      Crypt->EncryptIndexPage(off, page);
    else
      Crypt->DecryptIndexPage(off, page);
  }
}

TXdNTXNode* TXdNTXBuffers::GetNTXBuffer(TProxyStream& stream, uint32_t offset, uint8_t*& page,
                                        bool read) {
  const uint32_t span = uint32_t(PagesPerBuffer) * kNtxPageSize;
  const uint32_t base = span * (offset / span);
  const int index = int((offset - base) / kNtxPageSize);
  bool found = false;
  int at = FindBuffer(base, found);
  TXdNTXBuffer* b;
  if (found) {
    b = buffers_[size_t(at)].get();
    if (index >= b->PageCount) {  // made before PagesPerBuffer changed
      Flash(stream, *b);
      buffers_.erase(buffers_.begin() + at);
      return GetNTXBuffer(stream, offset, page, read);
    }
    ++b->PinCount;
    ++b->UseCount;
  } else if (LimitType != TXdLimitBuffersType::lbtUnlimited &&
             Count() >= std::max(LimitBuffers, 1)) {
    int victim = -1;
    for (int i = 0; i < Count(); ++i) {
      const TXdNTXBuffer& c = *buffers_[size_t(i)];
      if (c.PinCount == 0 && c.PageCount == PagesPerBuffer &&
          (victim < 0 || c.UseCount < buffers_[size_t(victim)]->UseCount))
        victim = i;
    }
    if (victim < 0)
      throw EXdDbfError(
          "TXdNTXBuffers.GetNTXBuffer: There is no enough free NTX page buffers! Increase "
          "LimitPages property.");
    b = buffers_[size_t(victim)].get();
    Flash(stream, *b);
    ++b->PinCount;
    ++b->UseCount;
    b->Renumber(base);
    try {
      Load(stream, *b, read, index);
    } catch (...) {
      buffers_.erase(buffers_.begin() + victim);  // holds no page of either span
      throw;
    }
    int i = victim;
    while (i + 1 < Count() && buffers_[size_t(i + 1)]->Base < base) {
      std::swap(buffers_[size_t(i)], buffers_[size_t(i + 1)]);
      ++i;
    }
    while (i > 0 && buffers_[size_t(i - 1)]->Base > base) {
      std::swap(buffers_[size_t(i)], buffers_[size_t(i - 1)]);
      --i;
    }
  } else {
    auto nb = std::make_unique<TXdNTXBuffer>(base, PagesPerBuffer);
    b = nb.get();
    b->PinCount = 1;
    b->UseCount = 1;
    buffers_.insert(buffers_.begin() + at, std::move(nb));
    try {
      Load(stream, *b, read, index);
    } catch (...) {
      buffers_.erase(buffers_.begin() + at);  // never cached without its pages
      throw;
    }
  }
  TXdNTXNode* node = &b->Nodes[size_t(index)];
  page = node->Page();
  return node;
}

void TXdNTXBuffers::ReleaseBuffer(TXdNTXNode* node) {
  if (node && node->Buffer->PinCount > 0) --node->Buffer->PinCount;
}

void TXdNTXBuffers::MarkPageDirty(uint32_t offset) {
  Changed = true;
  const uint32_t span = uint32_t(PagesPerBuffer) * kNtxPageSize;
  bool found = false;
  const int at = FindBuffer(span * (offset / span), found);
  if (!found) return;
  TXdNTXBuffer& b = *buffers_[size_t(at)];
  const int index = int((offset - b.Base) / kNtxPageSize);
  if (index < b.PageCount) b.Nodes[size_t(index)].Dirty = true;
}

void TXdNTXBuffers::Flash(TProxyStream& stream, TXdNTXBuffer& b) {
  int first = -1, last = -1;
  for (int i = 0; i < b.PageCount; ++i)
    if (b.Nodes[size_t(i)].Dirty) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return;
  const int64_t length = int64_t(last - first + 1) * kNtxPageSize;
  const bool ciphered = Ciphered();
  if (ciphered) CipherPages(b, first, last, true);
  const bool ok = stream.Seek(b.Nodes[size_t(first)].Offset, 0) >= 0 &&
                  stream.Write(b.Memory + size_t(first) * kNtxPageSize, length) == length;
  // The cache keeps the plain pages, also when the write failed.
  if (ciphered) CipherPages(b, first, last, false);
  if (!ok)
    throw EXdDbfError("TXdNTXBuffers.Flash: Can not write index pages of \"" +
                      stream.FileName().toStdString() + "\"");
  for (TXdNTXNode& n : b.Nodes) n.Dirty = false;
}

void TXdNTXBuffers::FlushAllBuffers(TProxyStream& stream) {
  for (auto& b : buffers_) Flash(stream, *b);
}

void TXdNTXBuffers::Clear() {
  buffers_.clear();
  Changed = false;
}

}  // namespace dbfengine
