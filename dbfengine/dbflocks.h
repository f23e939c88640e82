// Record, header and memo locks of a table in the layouts of the xBase families, so shared
// tables can be written beside other programs of those families. Every lock is one byte taken
// through TProxyStream::Lock (a byte-range lock for files).
//
//   protocol            record n                header       memo (memo file)
//   lpNone              granted, no lock        granted      granted
//   lpDB4Lock           0xEFFFFFFE - n          0xEFFFFFFF   0xEFFFFFFF
//   lpClipperLock       1000000000 + n          1000000000   1000000000
//   lpFoxLock           0x7FFFFFFE - n          0x7FFFFFFE   0x40000000
//   lpClipperForFoxLob  n                       0            0
//
// Locks are skipped (granted at once) when the stream's access mode has ShareExclusive or
// ShareDenyWrite: nobody else can write then. A failed attempt is retried after a pause of one
// millisecond, WaitBusyRes attempts in all (at least one).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dbfengine {

class TProxyStream;

enum class LockProtocolType : uint8_t {
  lpNone = 0,
  lpDB4Lock = 1,
  lpClipperLock = 2,
  lpFoxLock = 3,
  lpClipperForFoxLob = 4,
};

// Offsets of the table above; nullopt for lpNone and for values outside the enumeration.
std::optional<int64_t> RecordLockOffset(LockProtocolType protocol, uint32_t recNo);
std::optional<int64_t> HeaderLockOffset(LockProtocolType protocol);
// lpDB4Lock's bytes, every record's and the header's, lie below this: a hold of the whole table
// locks [0, kDb4TableEnd).
inline constexpr int64_t kDb4TableEnd = int64_t{0xF0000000};
std::optional<int64_t> MemoLockOffset(LockProtocolType protocol);
bool IsValidLockProtocol(LockProtocolType protocol);

// The lock state of one table component: the records it holds locked and the header and memo
// flags. Not copyable: it mirrors locks held on open files.
class TXdDBFLocks {
 public:
  static constexpr int kDefaultWaitBusyRes = 3000;

  TXdDBFLocks() = default;
  TXdDBFLocks(const TXdDBFLocks&) = delete;
  TXdDBFLocks& operator=(const TXdDBFLocks&) = delete;

  LockProtocolType LockProtocol = LockProtocolType::lpNone;     // table file
  LockProtocolType LobLockProtocol = LockProtocolType::lpNone;  // memo file
  int WaitBusyRes = kDefaultWaitBusyRes;                        // attempts

  // Forgets every lock without touching files (opening a table; the handles were closed).
  void Reset();

  // table: the table's proxy. A record already held is granted from the list.
  // Counts a record lock this handle took by other means as held, so UnlockRecord frees it.
  void AdoptRecordLock(uint32_t recNo) {
    if (!IsRecordLocked(recNo)) records_.push_back(recNo);
  }
  bool LockRecord(TProxyStream& table, uint32_t recNo);
  bool UnlockRecord(TProxyStream& table, uint32_t recNo);
  // The header lock is not counted: a second lock is granted from the flag, the first unlock
  // releases it.
  bool LockHeader(TProxyStream& table);
  bool UnlockHeader(TProxyStream& table);
  // memo: the memo file's proxy; LobLockProtocol applies.
  bool LockMemo(TProxyStream& memo);
  bool UnlockMemo(TProxyStream& memo);
  // Releases every record lock still held (closing).
  void UnlockAllRecords(TProxyStream& table);

  // The whole table at once for a batch (lpDB4Lock only): one lock over the header byte and
  // every record byte, taken without waiting; a stream opened alone (no sharing) is held
  // with no lock at all. While it is held the record and header locks
  // above are bookkeeping alone: no other writer of the protocol can come between. Release
  // lets go of it, keeping the bytes of the records and header still counted as held.
  // alsoKept: records whose bytes the owner locked by other means and still holds.
  // lockFree: another handle of this process holds the table's lock for the same work, so
  // nothing is locked here (the bookkeeping alone).
  bool HoldTable(TProxyStream& table, bool lockFree = false);
  void ReleaseTable(TProxyStream& table, const std::vector<uint32_t>& alsoKept = {});
  bool TableHeld() const { return tableHeld_; }
  // The record count of the file while the table is held (0: not known yet): no other writer
  // can append, so an append need not ask the file for its size.
  uint32_t HeldRecordCount() const { return tableHeld_ ? heldCount_ : 0; }
  void SetHeldRecordCount(uint32_t count) {
    if (tableHeld_) heldCount_ = count;
  }

  bool IsRecordLocked(uint32_t recNo) const;
  const std::vector<uint32_t>& LockedRecords() const { return records_; }
  bool HeaderLocked() const { return headerLocked_; }
  bool MemoLocked() const { return memoLocked_; }

 private:
  bool TryWithRetry(TProxyStream& stream, int64_t offset);
  bool LockByte(TProxyStream& stream, bool& held, LockProtocolType protocol,
                std::optional<int64_t> offset);
  bool UnlockByte(TProxyStream& stream, bool& held, LockProtocolType protocol,
                  std::optional<int64_t> offset);

  std::vector<uint32_t> records_;
  bool headerLocked_ = false;
  bool memoLocked_ = false;
  bool tableHeld_ = false;
  bool heldAlone_ = false;  // held without a lock: the stream is not shared
  uint32_t heldCount_ = 0;
};

}  // namespace dbfengine
