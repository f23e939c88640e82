#include "dbfengine/dbflocks.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "dbfengine/proxystream.h"

namespace dbfengine {

namespace {

// Exclusive or deny-write opens keep every other writer out, so locks would only cost time.
bool LocksNeeded(const TProxyStream& stream) {
  return stream.AccessMode().IsShared();
}

// The byte offsets each protocol locks: record n at record + recordStep * n.
struct TProtocolOffsets {
  int64_t record;
  int64_t recordStep;
  int64_t header;
  int64_t memo;
};
constexpr TProtocolOffsets kProtocolOffsets[] = {
    {0xEFFFFFFE, -1, 0xEFFFFFFF, 0xEFFFFFFF},  // lpDB4Lock
    {1000000000, 1, 1000000000, 1000000000},   // lpClipperLock
    {0x7FFFFFFE, -1, 0x7FFFFFFE, 0x40000000},  // lpFoxLock
    {0, 1, 0, 0},                              // lpClipperForFoxLob
};

// Null for lpNone and for values outside the enumeration.
const TProtocolOffsets* OffsetsOf(LockProtocolType protocol) {
  const auto i = static_cast<uint8_t>(protocol);
  return i >= 1 && i <= std::size(kProtocolOffsets) ? &kProtocolOffsets[i - 1] : nullptr;
}

}  // namespace

bool IsValidLockProtocol(LockProtocolType protocol) {
  return static_cast<uint8_t>(protocol) <=
         static_cast<uint8_t>(LockProtocolType::lpClipperForFoxLob);
}

std::optional<int64_t> RecordLockOffset(LockProtocolType protocol, uint32_t recNo) {
  const TProtocolOffsets* o = OffsetsOf(protocol);
  if (!o) return std::nullopt;
  return o->record + o->recordStep * int64_t{recNo};
}

std::optional<int64_t> HeaderLockOffset(LockProtocolType protocol) {
  const TProtocolOffsets* o = OffsetsOf(protocol);
  return o ? std::optional<int64_t>(o->header) : std::nullopt;
}

std::optional<int64_t> MemoLockOffset(LockProtocolType protocol) {
  const TProtocolOffsets* o = OffsetsOf(protocol);
  return o ? std::optional<int64_t>(o->memo) : std::nullopt;
}

void TXdDBFLocks::Reset() {
  records_.clear();
  headerLocked_ = false;
  memoLocked_ = false;
  tableHeld_ = heldAlone_ = false;
}

bool TXdDBFLocks::HoldTable(TProxyStream& table, bool lockFree) {
  if (tableHeld_) return true;
  heldCount_ = 0;
  if (lockFree || !LocksNeeded(table)) {
    // Opened alone, or held by another handle of this process: nothing is locked here.
    tableHeld_ = heldAlone_ = true;
    return true;
  }
  if (LockProtocol != LockProtocolType::lpDB4Lock) return false;
  tableHeld_ = table.Lock(0, kDb4TableEnd);
  return tableHeld_;
}

void TXdDBFLocks::ReleaseTable(TProxyStream& table, const std::vector<uint32_t>& alsoKept) {
  if (!tableHeld_) return;
  tableHeld_ = false;
  heldCount_ = 0;
  if (heldAlone_) {
    heldAlone_ = false;
    return;
  }
  // The bytes still counted as held stay locked: only the gaps between them are released.
  std::vector<int64_t> kept;
  for (uint32_t n : records_) kept.push_back(*RecordLockOffset(LockProtocol, n));
  for (uint32_t n : alsoKept) kept.push_back(*RecordLockOffset(LockProtocol, n));
  if (headerLocked_) kept.push_back(*HeaderLockOffset(LockProtocol));
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  int64_t from = 0;
  for (int64_t at : kept) {
    if (at > from) table.Unlock(from, at - from);
    from = at + 1;
  }
  if (from < kDb4TableEnd) table.Unlock(from, kDb4TableEnd - from);
}

bool TXdDBFLocks::TryWithRetry(TProxyStream& stream, int64_t offset) {
  const int attempts = std::max(1, WaitBusyRes);
  for (int i = 0; i < attempts; ++i) {
    if (stream.Lock(offset, 1)) return true;
    // The holder is another station or handle; give it time to finish its write.
    if (i + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

namespace {

// Retries an invalid protocol as a lock that never succeeds, so the caller sees the same
// timing as a busy lock.
void WaitOut(int waitBusyRes) {
  const int attempts = std::max(1, waitBusyRes);
  for (int i = 1; i < attempts; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

bool TXdDBFLocks::LockRecord(TProxyStream& table, uint32_t recNo) {
  if (IsRecordLocked(recNo) || !LocksNeeded(table)) return true;
  if (tableHeld_) {
    records_.push_back(recNo);
    return true;
  }
  if (LockProtocol == LockProtocolType::lpNone) {
    records_.push_back(recNo);
    return true;
  }
  const auto offset = RecordLockOffset(LockProtocol, recNo);
  if (!offset) {
    WaitOut(WaitBusyRes);
    return false;
  }
  if (!TryWithRetry(table, *offset)) return false;
  records_.push_back(recNo);
  return true;
}

bool TXdDBFLocks::UnlockRecord(TProxyStream& table, uint32_t recNo) {
  if (!LocksNeeded(table)) return true;
  const auto it = std::find(records_.begin(), records_.end(), recNo);
  if (LockProtocol == LockProtocolType::lpNone) {
    if (it != records_.end()) records_.erase(it);
    return true;
  }
  const auto offset = RecordLockOffset(LockProtocol, recNo);
  if (!offset) return false;
  // Unlocking a range this handle does not hold would release nothing of ours; report it
  // as done without touching the file.
  if (it == records_.end()) return true;
  if (!tableHeld_ && !table.Unlock(*offset, 1)) return false;
  records_.erase(it);
  return true;
}

// The header and the memo file each hold one lock byte, at the offset of their protocol.
bool TXdDBFLocks::LockByte(TProxyStream& stream, bool& held, LockProtocolType protocol,
                           std::optional<int64_t> offset) {
  if (held || !LocksNeeded(stream) || protocol == LockProtocolType::lpNone ||
      (tableHeld_ && &held == &headerLocked_)) {
    held = true;
    return true;
  }
  if (!offset) {
    WaitOut(WaitBusyRes);
    held = false;
    return false;
  }
  held = TryWithRetry(stream, *offset);
  return held;
}

bool TXdDBFLocks::UnlockByte(TProxyStream& stream, bool& held, LockProtocolType protocol,
                             std::optional<int64_t> offset) {
  if (!LocksNeeded(stream) || !held || protocol == LockProtocolType::lpNone) {
    held = false;
    return true;
  }
  if (!offset) return false;
  if (tableHeld_ && &held == &headerLocked_) {
    held = false;
    return true;
  }
  held = !stream.Unlock(*offset, 1);
  return !held;
}

bool TXdDBFLocks::LockHeader(TProxyStream& table) {
  return LockByte(table, headerLocked_, LockProtocol, HeaderLockOffset(LockProtocol));
}

bool TXdDBFLocks::UnlockHeader(TProxyStream& table) {
  return UnlockByte(table, headerLocked_, LockProtocol, HeaderLockOffset(LockProtocol));
}

bool TXdDBFLocks::LockMemo(TProxyStream& memo) {
  return LockByte(memo, memoLocked_, LobLockProtocol, MemoLockOffset(LobLockProtocol));
}

bool TXdDBFLocks::UnlockMemo(TProxyStream& memo) {
  return UnlockByte(memo, memoLocked_, LobLockProtocol, MemoLockOffset(LobLockProtocol));
}

void TXdDBFLocks::UnlockAllRecords(TProxyStream& table) {
  const std::vector<uint32_t> held = records_;
  for (uint32_t n : held) UnlockRecord(table, n);
  records_.clear();
}

bool TXdDBFLocks::IsRecordLocked(uint32_t recNo) const {
  return std::find(records_.begin(), records_.end(), recNo) != records_.end();
}

}  // namespace dbfengine
