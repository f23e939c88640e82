// TTable's batch hold (syncscope.h): taking, sharing and letting go of it, what it writes at
// its end under its rollback journal (holdjournal.h), and the journal a killed hold left.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/mdxformat.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"

namespace dbe {

using dbetable_internal::kHeldRecordsMax;
using dbetable_internal::TFlagWhile;
using dbetable_internal::TIndexRead;

namespace {

// A batch keeps its hold this long before letting it go for a pause longer than the index
// lock's retry step (5 ms), so that a station waiting for the table gets it.
std::atomic<int> holdSliceMs{250};
std::atomic<int> holdSliceSteps{0};  // > 0: slices counted in operations instead (tests)
constexpr std::chrono::milliseconds kHoldPause{6};

}  // namespace

int SetHoldSliceMs(int ms) {
  return holdSliceMs.exchange(ms);
}

int SetHoldSliceSteps(int steps) {
  return holdSliceSteps.exchange(steps);
}

const QString& TTable::HoldKey() {
  if (holdKey_.isEmpty()) holdKey_ = QDir::cleanPath(TableFileName());
  return holdKey_;
}

TMdxFile* TTable::IndexFile() const {
  auto* bag = defs_->Count() ? static_cast<TXdMDXBag*>(defs_->Items(0)) : nullptr;
  return bag ? bag->File() : nullptr;
}

void TTable::ForgetDirectLock(uint32_t recNo) {
  directLocks_.erase(std::remove(directLocks_.begin(), directLocks_.end(), recNo),
                     directLocks_.end());
}

void TTable::KeepWritten(uint32_t recNo, TRecordBuffer buffer) {
  if (!held_ || recNo == 0) return;
  // The base may have moved its cursor over the buffer: only the record it still holds.
  if (buffer && BufferRecNo(buffer, RecordLength()) == recNo)
    heldRecords_[recNo].assign(buffer, size_t(RecordLength()));
  else
    heldRecords_.erase(recNo);
}

void TTable::BatchHold() {
  // A table opened alone has no station waiting for it: its hold lasts the whole batch.
  const bool alone = OpenedAlone();
  if (held_) {
    if (passive_) TakeOverHold();
    const int passos = holdSliceSteps.load();
    if (alone || syncscope_internal::InUnit() ||
        (passos > 0 ? ++heldSteps_ < passos
                    : std::chrono::steady_clock::now() - heldSince_ <
                          std::chrono::milliseconds(holdSliceMs.load())))
      return;
    // Not in the middle of an index update or an append.
    const TMdxFile* f = IndexFile();
    if ((f && f->LockCount() > 1) || Locks().HeaderLocked()) return;
    ReleaseHold();
    // A waiting station's turn. Slices counted in steps are a crash test's, whose station is
    // killed alone: its slices are for the state on the disk, and nobody waits for them.
    if (passos == 0) std::this_thread::sleep_for(kHoldPause);
  }
  if (!syncscope_internal::InBatch() || !Active()) return;
  if (ShareHold()) return;
  syncscope_internal::YieldFile(this, HoldKey());
  if (!GetCanModify()) return;
  if (!alone && (LockProtocol() != dbfengine::LockProtocolType::lpDB4Lock ||
                 !syncscope_internal::MayHold()))
    return;
  TMdxFile* f = IndexFile();
  if (f && (f->LockCount() > 0 || f->Updating())) return;  // an operation of its own is under way
  if (f && !f->TryLock()) {
    if (!alone) syncscope_internal::Contended();
    return;
  }
  if (!MutableLocks().HoldTable(Proxy())) {
    if (f) f->Unlock();
    if (!alone) syncscope_internal::Contended();
    return;
  }
  try {
    ShieldFromLog();  // the hold writes without the log
  } catch (...) {
    MutableLocks().ReleaseTable(Proxy(), directLocks_);
    if (f) f->Unlock();
    throw;
  }
  if (f) f->SetHoldUpdates(true);
  held_ = true;
  heldSince_ = std::chrono::steady_clock::now();
  heldSteps_ = 0;
  heldRecords_.clear();
  syncscope_internal::Hold(this);
}

bool TTable::ShareHold() {
  if (OpenedAlone()) return false;
  const std::vector<TTable*> others = OtherHolders();
  if (others.empty()) return false;
  TTable* holder = others.front();
  TMdxFile* f = IndexFile();
  const TMdxFile* g = holder->IndexFile();
  if (!f != !g || holder->RecordLength() != RecordLength() ||
      holder->HeaderLength() != HeaderLength())
    return false;
  if (f && (f->TagCount() != g->TagCount() || f->LockCount() > 0 || f->Updating())) return false;
  // Two descriptors of one process conflict on their locks: this table takes none, the
  // holder's stand for both until the hold ends for all of them.
  held_ = borrowed_ = passive_ = true;
  heldSince_ = holder->heldSince_;
  heldSteps_ = 0;
  heldRecords_.clear();
  journal_ = holder->journal_;
  if (f) {
    f->AdoptLock();
    f->SetHoldUpdates(true);
  }
  MutableLocks().HoldTable(Proxy(), true);
  syncscope_internal::Hold(this);
  TakeOverHold();
  return true;
}

std::vector<TTable*> TTable::OtherHolders() {
  std::vector<TTable*> tables;
  // Only tables hold.
  for (TScopeTable* t : syncscope_internal::HoldersOf(this, HoldKey()))
    tables.push_back(static_cast<TTable*>(t));
  return tables;
}

void TTable::TakeOverHold() {
  TTable* active = nullptr;
  for (TTable* t : OtherHolders())
    if (!t->passive_) active = t;
  if (active) {
    // Its records go to the file, its index pages and headers come here: nothing is committed,
    // the locks and the journal stay as they are.
    active->FlushHeldRecords();
    active->WritePendingHeader();
    active->passive_ = true;
    TMdxFile* mine = IndexFile();
    TMdxFile* theirs = active->IndexFile();
    if (mine && theirs) mine->TakeFrom(*theirs);
  }
  passive_ = false;
  heldRecords_.clear();  // the other table may have written any of them
  MutableLocks().SetHeldRecordCount(0);
}

void TTable::LeaveSharedHold() {
  if (!held_) return;
  held_ = passive_ = borrowed_ = false;
  heldRecords_.clear();
  syncscope_internal::Unhold(this);
  if (TMdxFile* f = IndexFile()) {
    f->ForgetHeldUpdate();
    f->Unlock();
  }
  journal_ = std::make_shared<THoldJournal>();  // the shared one ended with the commit
  if (Proxy().IsOpen()) MutableLocks().ReleaseTable(Proxy(), directLocks_);
}

void TTable::ReleaseHold() {
  if (!held_) return;
  const std::vector<TTable*> others = OtherHolders();
  if (others.empty()) return ReleaseOwnHold();
  // A shared hold ends for all its tables at once: the one that worked last commits it, then
  // the others let go (the owner of the locks after the commit).
  TTable* active = passive_ ? nullptr : this;
  for (TTable* t : others)
    if (!t->passive_) active = t;
  if (!active) active = this;
  std::exception_ptr failure;
  try {
    active->ReleaseOwnHold();
  } catch (...) {
    failure = std::current_exception();
  }
  if (active != this) LeaveSharedHold();
  for (TTable* t : others)
    if (t != active) t->LeaveSharedHold();
  if (failure) std::rethrow_exception(failure);
}

void TTable::ReleaseOwnHold() {
  if (!held_) return;
  // What the hold writes as it ends is its own (journaled, synced at the commit): not logged.
  const TFlagWhile ending(withoutLog_);
  held_ = passive_ = borrowed_ = false;
  heldRecords_.clear();
  syncscope_internal::Unhold(this);
  std::exception_ptr failure;
  TMdxFile* index = IndexFile();
  try {
    // The old bytes of every page about to be written and of the held records, on disk with
    // one sync before any of them is written.
    if (journal_->Open() && index && index->Updating())
      journal_->Save(THoldJournal::fIndex, index->PendingWrites());
    journal_->Sync();
    FlushHeldRecords();
    WritePendingHeader();
  } catch (...) {
    failure = std::current_exception();
  }
  if (TMdxFile* f = IndexFile(); f && failure) {
    // The records did not all reach the file: the hold is not committed, its journal stays
    // for the next lock of the index to roll back.
    journal_->Abandon();
    f->SetHoldUpdates(false);
    f->Unlock();
  } else if (f) {
    try {
      f->SetHoldUpdates(false);
      if (f->Updating()) {
        journal_->BeginCommit();  // the files are synced before the header (BeforeHeldIndexWrite)
        f->EndUpdate();  // the header with its mark cleared: the hold is committed
        written_ |= wfIndex;
        // The commit on disk before the journal that could undo it goes.
        if (journal_->Open()) {
          SyncFile(defs_->Items(0)->Stream().Handle(), IndexFileName());
          written_ &= ~unsigned(wfData | wfIndex);  // both synced here: the scope has no more
        }
      }
      journal_->Commit();
    } catch (...) {
      // Left for the next lock of the index to roll back (the mark is still set).
      journal_->Abandon();
      f->SetHoldUpdates(false);
      failure = std::current_exception();
    }
    f->Unlock();
  }
  journal_->Abandon();
  if (Proxy().IsOpen()) MutableLocks().ReleaseTable(Proxy(), directLocks_);
  if (failure) std::rethrow_exception(failure);
  if (written_ & wfIndex) Written(wfIndex);
}

bool TTable::ReadHeldBlock(uint32_t recNo) {
  // Held, the rows cannot change under the batch: a row read from the file brings the others of
  // its 4 KiB with it, for a batch walks a range or comes back to rows near the last.
  constexpr int64_t kBlock = 4096;
  const int len = RecordLength();
  const uint32_t per = uint32_t(std::max<int64_t>(1, kBlock / len));
  const uint32_t first = recNo - (recNo - 1) % per;
  // Read over at each call, never cleared: the bytes past what was read are not looked at.
  static thread_local std::vector<char> block;
  block.resize(size_t(per) * size_t(len));
  const int64_t at = int64_t(HeaderLength()) + int64_t(first - 1) * len;
  if (Proxy().Seek(at, 0) < 0) return false;
  const int64_t got = Proxy().Read(block.data(), int64_t(block.size()));
  if (got < int64_t(recNo - first + 1) * len) return false;
  if (heldRecords_.size() + per >= kHeldRecordsMax) heldRecords_.clear();
  bool found = false;
  for (uint32_t i = 0; int64_t(i + 1) * len <= got; ++i) {
    const uint32_t n = first + i;
    // Rows still to be written are newer than the file.
    if (!heldDirty_.empty() && heldDirty_.count(n)) continue;
    auto* image = reinterpret_cast<uint8_t*>(block.data() + size_t(i) * size_t(len));
    DecryptRecord(n, image);
    // One kept already is newer than the file too: try_emplace leaves it.
    heldRecords_.try_emplace(n, reinterpret_cast<const char*>(image), size_t(len));
    found |= n == recNo;
  }
  return found;
}

void TTable::FlushHeldRecords() {
  if (heldDirty_.empty()) return;
  const int len = RecordLength();
  if (journal_->Open()) {
    // Their entries were saved at the posts: on disk now, before the records overwrite them.
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (const auto& held : heldDirty_)
      ranges.emplace_back(int64_t(HeaderLength()) + int64_t(held.first - 1) * len, len);
    journal_->Guard(THoldJournal::fData, ranges);
  }
  std::map<uint32_t, std::string> dirty;
  dirty.swap(heldDirty_);
  std::string run;
  uint32_t first = 0, next = 0;
  auto write = [&] {
    if (run.empty()) return;
    const int64_t at = int64_t(HeaderLength()) + int64_t(first - 1) * len;
    const char* p = run.data();
    size_t left = run.size();
    int64_t pos = at;
    while (left > 0) {
      const ssize_t w = ::pwrite(Proxy().Handle(), p, left, off_t(pos));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0)
        throw EDbeError(TDbeErrorKind::WriteFailed,
                        "cannot write " + TableFileName().toStdString() + " (" +
                            std::strerror(errno ? errno : EIO) + ")");
      p += w;
      left -= size_t(w);
      pos += w;
    }
    run.clear();
  };
  for (auto& [recNo, image] : dirty) {
    if (recNo != next) {
      write();
      first = recNo;
    }
    EncryptRecord(recNo, reinterpret_cast<uint8_t*>(image.data()));  // a copy: the window has the plain one
    run += image;
    next = recNo + 1;
  }
  write();
}

void TTable::HoldWritesRecord(uint32_t recNo, bool deferred) {
  if (!held_ || recNo == 0) return;
  HoldWrites(int64_t(HeaderLength()) + int64_t(recNo - 1) * RecordLength(), RecordLength(),
             deferred);
}

void TTable::HoldWrites(int64_t offset, int64_t length, bool deferred) {
  if (!held_) return;
  TMdxFile* f = IndexFile();
  if (!f) return;  // no index to carry the mark: such a table's hold is not journaled
  if (!journal_->Open()) {
    const int data = Proxy().Handle();
    const int index = defs_->Items(0)->Stream().Handle();
    // An index already marked before the journal could save its header: left to a rebuild.
    if (data < 0 || index < 0 || f->Updating()) return;
    journal_->Begin(HoldJournalPath(HoldKey()), data, index);
    try {
      // Header (its count and counters) and the end mark an append writes over.
      const int64_t size = Proxy().Size();
      journal_->Save(THoldJournal::fData,
                     {{0, HeaderLength()}, {std::max<int64_t>(0, size - 1), 1}});
      journal_->Save(THoldJournal::fIndex, 0, kMdxTagTableOffset);  // where the mark goes
      if (length > 0) journal_->Save(THoldJournal::fData, offset, length);  // with the same sync
      journal_->Sync();
      f->BeginUpdate();  // the mark that tells a killed hold
      written_ |= wfIndex;
      // On disk before anything the hold appends or writes over: a disk that holds any of it
      // also tells that the hold did not commit.
      SyncFile(index, IndexFileName());
    } catch (...) {
      // Left as a killed hold leaves it (the next lock rolls it back while the mark is set,
      // drops it once clear); the failure goes to the caller before anything it guards.
      journal_->Abandon();
      throw;
    }
  }
  if (length <= 0) return;
  if (deferred)
    journal_->Save(THoldJournal::fData, offset, length);
  else
    journal_->Guard(THoldJournal::fData, {{offset, length}});
}

void TTable::BeforeHeldIndexWrite(int64_t at, int64_t length) {
  if (!journal_->Open()) return;
  if (journal_->Committing()) {
    // The header clearing the mark: every other write of the hold on disk before it.
    if (at == 0) {
      SyncFile(Proxy().Handle(), TableFileName());
      SyncFile(defs_->Items(0)->Stream().Handle(), IndexFileName());
    }
    journal_->Save(THoldJournal::fIndex, at, length);  // saved with the rest before the commit
    return;
  }
  // Written before the hold's end (a trimmed cache): the other pages due go into the journal
  // with these, so that the next such writes need no sync of their own.
  journal_->Save(THoldJournal::fIndex, at, length);
  if (journal_->Durable()) return;
  if (TMdxFile* f = IndexFile()) journal_->Save(THoldJournal::fIndex, f->PendingWrites());
  journal_->Sync();
}

void TTable::RecoverInterrupted() {
  TXdMDXIndex* ix = AnyOpenIndex();
  if (!ix) return;
  // Held since a lock that read the header: a killed hold marks the header before it writes,
  // and none can have begun since.
  if (ix->Bag() && ix->Bag()->File() && ix->Bag()->File()->HoldsLock()) return;
  if (!platform::os::ExistsInTree(HoldJournalPath(HoldKey()))) return;
  // Taking the lock reads the header: a mark still set rolls the journal back.
  TIndexRead reading(*ix, *this);
  // Still there: the header read under the lock had its mark cleared, so the hold committed.
  RollBackHold(HoldJournalPath(HoldKey()), -1, -1, true);
}

bool TTable::RollBackFromJournal() {
  const QString path = HoldJournalPath(HoldKey());
  if (!platform::os::ExistsInTree(path)) return false;
  const int index = defs_->Count() ? defs_->Items(0)->Stream().Handle() : -1;
  if (!RollBackHold(path, Proxy().Handle(), index, false)) return false;
  heldRecords_.clear();
  const_cast<dbfengine::TXdDbfWindow&>(Window()).Invalidate();
  return true;
}

void TTable::RecoverBeforeOpen() {
  const QString dataFile = TableFileName();
  const QString indexFile = IndexFileName();
  // Beneath the tree's root and never through a link: the journal writes into what they lead
  // to, and a link there is another member's way into someone else's file.
  const int data = platform::os::OpenInTree(dataFile, O_RDWR);
  const int dataError = errno;
  const int index = platform::os::OpenInTree(indexFile, O_RDWR);
  const int indexError = errno;
  const bool indexGone = index < 0 && indexError == ENOENT;
  if ((data < 0 && RefusedLink(dataError)) || (index < 0 && RefusedLink(indexError))) {
    if (index >= 0) ::close(index);
    if (data >= 0) ::close(data);
    const bool atData = data < 0 && RefusedLink(dataError);
    throw ERefusedName(TRefusal::Link, QFile::encodeName(atData ? dataFile : indexFile).toStdString());
  }
  auto closeBoth = [&] {
    if (index >= 0) ::close(index);  // the lock goes with it
    if (data >= 0) ::close(data);
  };
  if (data >= 0 && indexGone) {
    // The index was deleted for a rebuild: nothing tells whether the hold committed, and the
    // rebuilt index would say it had. The data goes back to before the hold, a whole state too.
    try {
      RollBackHold(HoldJournalPath(dataFile), data, -1, false);
    } catch (...) {
      closeBoth();
      throw;
    }
    return closeBoth();
  }
  if (data < 0 || index < 0) return closeBoth();
  // The index file's lock, as TMdxFile takes it: the journal's hold is dead once it is ours.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = TMdxFile::kLockOffset;
  fl.l_len = 1;
  bool locked = false;
  for (int i = 0; i < 400 && !locked; ++i) {
    locked = ::fcntl(index, F_OFD_SETLK, &fl) == 0;
    if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!locked) return closeBoth();  // the open's own lock of the index tries again
  try {
    uint8_t head[kMdxTagTableOffset];
    TMdxFileHeader h;
    const bool read = ::pread(index, head, sizeof head, 0) == ssize_t(sizeof head) &&
                      DecodeFileHeader(head, h);
    RollBackHold(HoldJournalPath(dataFile), data, index, read && !h.updating);
  } catch (...) {
    closeBoth();
    throw;
  }
  closeBoth();
}

}  // namespace dbe
