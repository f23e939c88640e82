#include "dbfengine/dbfcursor.h"

#include <algorithm>
#include <cstring>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfformat.h"
#include "dbfengine/memmgr.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {

TXdDbfWindow::~TXdDbfWindow() {
  Release();
}

void TXdDbfWindow::Setup(const void* owner, TProxyStream* stream, int headerLength,
                         int recordLength, int capacity) {
  Release();
  owner_ = owner;
  stream_ = stream;
  headerLength_ = headerLength;
  recordLength_ = recordLength;
  capacity_ = capacity;
  block_ = static_cast<uint8_t*>(XdDBFMemManager().GetMem(owner, capacity * recordLength + 10));
  recNos_ =
      static_cast<uint32_t*>(XdDBFMemManager().GetMem(owner, capacity * int(sizeof(uint32_t))));
  std::memset(recNos_, 0, capacity * sizeof(uint32_t));
  Invalidate();
}

void TXdDbfWindow::Release() {
  XdDBFMemManager().FreeMem(block_);
  XdDBFMemManager().FreeMem(recNos_);
  block_ = nullptr;
  recNos_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

void TXdDbfWindow::Invalidate() {
  count_ = 0;
  knownCount_ = 0;
  fromEnd_ = false;
  slot_ = -1;
  bof_ = eof_ = true;
}

uint32_t TXdDbfWindow::FileRecordCount() const {
  int64_t size = stream_->Size();
  if (size < 0) return 0;
  const uint32_t n = RecordCountFromSize(size, headerLength_, recordLength_);
  // A file made shorter (a pack) starts the count seen anew.
  if (n <= held_) return held_ = n;
  held_ = RecordsHeld(*stream_, size, headerLength_, recordLength_, held_);
  return held_;
}

int TXdDbfWindow::ReadRecords(uint32_t first, int cnt, int firstSlot) {
  if (cnt <= 0) return 0;
  // A short read is the end of the file; a failed one is no end, and the table must not look
  // shorter than it is.
  const int64_t pos = RecordPosition(headerLength_, recordLength_, first);
  if (stream_->Seek(pos, 0) != pos) throw EXdDbfError(kRecordReadError);
  int64_t want = int64_t(cnt) * recordLength_;
  int64_t got = stream_->Read(block_ + size_t(firstSlot) * recordLength_, want);
  if (got < 0) throw EXdDbfError(kRecordReadError);
  int n = int(got / recordLength_);
  for (int i = 0; i < n; ++i) {
    recNos_[firstSlot + i] = first + uint32_t(i);
    if (OnRecordRead)
      OnRecordRead(first + uint32_t(i), block_ + size_t(firstSlot + i) * recordLength_);
  }
  return n;
}

void TXdDbfWindow::First() {
  if (InKeyOrder()) return FirstByKey();
  fromEnd_ = false;
  slot_ = -1;
  bof_ = true;
  eof_ = false;
  uint32_t n = FileRecordCount();
  int cnt = int(std::min<uint32_t>(uint32_t(capacity_), n));
  count_ = ReadRecords(1, cnt, 0);
  if (count_ == 0) eof_ = true;
}

void TXdDbfWindow::Last() {
  if (InKeyOrder()) return LastByKey();
  fromEnd_ = true;
  bof_ = false;
  eof_ = true;
  slot_ = capacity_;
  uint32_t n = FileRecordCount();
  count_ = 0;
  if (n == 0) {
    bof_ = true;
    return;
  }
  uint32_t start = n >= uint32_t(capacity_) ? n - uint32_t(capacity_) + 1 : 1;
  int cnt = int(n - start + 1);
  int got = ReadRecords(start, cnt, capacity_ - cnt);
  if (got < cnt) {
    // The file shrank under us: keep what was read, aligned to the end.
    std::memmove(block_ + size_t(capacity_ - got) * recordLength_,
                 block_ + size_t(capacity_ - cnt) * recordLength_, size_t(got) * recordLength_);
    std::memmove(recNos_ + (capacity_ - got), recNos_ + (capacity_ - cnt), got * sizeof(uint32_t));
  }
  count_ = got;
  if (count_ == 0) bof_ = true;
}

bool TXdDbfWindow::NextSlow() {
  if (count_ == 0) {
    First();
    if (count_ == 0) return false;
  }
  bof_ = false;
  if (slot_ < LastFilled()) {
    ++slot_;
    if (slot_ < FirstFilled()) slot_ = FirstFilled();
    eof_ = false;
    return true;
  }
  if (InKeyOrder()) {
    if (NextWindowByKey()) return true;
    slot_ = LastFilled() + 1;
    eof_ = true;
    return false;
  }
  uint32_t after = recNos_[LastFilled()] + 1;
  uint32_t n = FileRecordCount();
  int cnt = after > n ? 0 : int(std::min<uint32_t>(uint32_t(capacity_), n - after + 1));
  if (cnt > 0) {
    int got = ReadRecords(after, cnt, 0);
    if (got > 0) {
      count_ = got;
      fromEnd_ = false;
      slot_ = 0;
      eof_ = false;
      return true;
    }
  }
  slot_ = LastFilled() + 1;
  eof_ = true;
  return false;
}

bool TXdDbfWindow::Prior() {
  if (count_ == 0) {
    Last();
    if (count_ == 0) return false;
  }
  eof_ = false;
  if (slot_ > FirstFilled()) {
    --slot_;
    if (slot_ > LastFilled()) slot_ = LastFilled();
    bof_ = false;
    return true;
  }
  if (InKeyOrder()) {
    if (PriorWindowByKey()) return true;
    slot_ = FirstFilled() - 1;
    bof_ = true;
    return false;
  }
  uint32_t first = recNos_[FirstFilled()];
  if (first > 1) {
    uint32_t start = first > uint32_t(capacity_) ? first - uint32_t(capacity_) : 1;
    int cnt = int(first - start);
    int got = ReadRecords(start, cnt, capacity_ - cnt);
    if (got == cnt) {
      count_ = got;
      fromEnd_ = true;
      slot_ = capacity_ - 1;
      bof_ = false;
      return true;
    }
    // A short read left the window inconsistent; read it again around the first record.
    GotoRecord(first);
  }
  slot_ = FirstFilled() - 1;
  bof_ = true;
  return false;
}

bool TXdDbfWindow::GotoRecord(uint32_t n) {
  if (InKeyOrder()) return GotoRecordByKey(n);
  uint32_t half = uint32_t(capacity_ / 2);
  uint32_t start = n > half ? n - half : 1;
  HasRecord(n);
  const uint32_t total = knownCount_;
  int cnt = start > total ? 0 : int(std::min<uint32_t>(uint32_t(capacity_), total - start + 1));
  fromEnd_ = false;
  count_ = ReadRecords(start, cnt, 0);
  if (count_ == 0) {
    slot_ = -1;
    bof_ = eof_ = true;
    return false;
  }
  bof_ = eof_ = false;
  slot_ = 0;
  for (int i = 0; i < count_; ++i)
    if (recNos_[i] == n) slot_ = i;
  return true;
}

bool TXdDbfWindow::FindSlot(uint32_t n) {
  if (count_ == 0) return false;
  if (fromEnd_) {
    for (int i = capacity_ - 1; i >= FirstFilled(); --i)
      if (recNos_[i] == n) {
        slot_ = i;
        bof_ = eof_ = false;
        return true;
      }
  } else {
    for (int i = 0; i < count_; ++i)
      if (recNos_[i] == n) {
        slot_ = i;
        bof_ = eof_ = false;
        return true;
      }
  }
  return false;
}

void TXdDbfWindow::UpdateRecord(uint32_t n, const uint8_t* image) {
  for (int i = FirstFilled(); count_ > 0 && i <= LastFilled(); ++i)
    if (recNos_[i] == n) std::memcpy(block_ + size_t(i) * recordLength_, image, recordLength_);
}

// ---- key order ----

void TXdDbfWindow::Empty() {
  count_ = 0;
  fromEnd_ = false;
  slot_ = -1;
  bof_ = eof_ = true;
}

void TXdDbfWindow::FirstByKey() {
  fromEnd_ = false;
  slot_ = -1;
  bof_ = true;
  eof_ = false;
  count_ = 0;  // a fill that raises leaves no stale slots behind
  count_ = keyOrder_->WindowFillFirst(block_, capacity_, SlotNumbers());
  if (count_ == 0) eof_ = true;
}

void TXdDbfWindow::LastByKey() {
  fromEnd_ = true;
  bof_ = false;
  eof_ = true;
  slot_ = capacity_;
  count_ = 0;
  count_ = keyOrder_->WindowFillLast(block_, capacity_, SlotNumbers());
  if (count_ == 0) bof_ = true;
}

bool TXdDbfWindow::NextWindowByKey() {
  const int last = LastFilled();
  // The fill positions the index from this image before it writes any slot, and writes none
  // when nothing follows: the window then keeps its content.
  const int got =
      keyOrder_->WindowFillNext(recNos_[last], SlotImage(last), block_, capacity_, SlotNumbers());
  if (got <= 0) return false;
  count_ = got;
  fromEnd_ = false;
  slot_ = 0;
  eof_ = false;
  return true;
}

bool TXdDbfWindow::PriorWindowByKey() {
  const int first = FirstFilled();
  const int got = keyOrder_->WindowFillPrior(recNos_[first], SlotImage(first), block_, capacity_,
                                             SlotNumbers());
  if (got <= 0) return false;
  count_ = got;
  fromEnd_ = true;
  slot_ = capacity_ - 1;
  bof_ = false;
  return true;
}

bool TXdDbfWindow::GotoRecordByKey(uint32_t n) {
  Empty();
  if (!HasRecord(n) || ReadRecords(n, 1, 0) != 1) return false;
  const uint32_t at = keyOrder_->WindowPositionOn(n, SlotImage(0));
  if (at == 0) return false;
  if (at != n && ReadRecords(at, 1, 0) != 1) return false;
  count_ = 1;
  bof_ = eof_ = false;
  slot_ = 0;
  if (capacity_ > 1)
    count_ += keyOrder_->WindowFillNext(0, nullptr, SlotImage(1), capacity_ - 1, SlotNumbers() + 1);
  return true;
}

}  // namespace dbfengine
