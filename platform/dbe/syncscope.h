// When table writes reach the disk.
//
//   - Every post, delete and recall of a TTable is in its files (DBF, MDX, memo) when it
//     returns, inside a scope or not: other stations see it at once.
//   - Putting the files on the disk (fdatasync) is grouped by scopes:
//       no scope open   the write syncs the files it touched before it returns
//       TSyncScope      one user-level operation (an entry with its balances, one register
//                       record): each file written inside it is synced once, at its end
//       TBatchScope     the same for a batch process (reprocessing, closings, imports,
//                       consolidation, asset postings, restore)
//     Scopes nest: an inner one joins the outermost, which does the syncing. A table closed
//     inside a scope syncs its files as it closes. Scopes belong to the thread that opened
//     them and cover the tables written on that thread.
//   - Outside a batch, a table's writes also go into its folder's redo log (redolog.h), and
//     the scope's end syncs the logs instead of the files their writes went to.
//   - A failed sync is an error: EDbeError(WriteFailed), raised by the write outside a scope,
//     or by End() / the end of the outermost scope, after every other file was still synced.
//     A scope ended by another exception syncs all the same and lets that exception go on.
//   - A rename that replaces or moves a file is followed by SyncFolder of its folder.
//   - A table's first write inside a scope names its file in the station's record of
//     operations under way (opmark.h), emptied at the outermost scope's end: a station killed
//     in the middle of a scope is found by the next one to open a table of the folder.
//
// Inside a batch scope a table holds itself for the batch: the first operation that needs a
// lock takes, without waiting, the index file's lock and one lock over the header and every
// record of the data file, and keeps them until the batch ends (or the table closes). While
// held, record and header locks cost no system call, the index pages and the records read stay
// in memory, and each changed index page and each record edited on a tag is written once, when
// the hold ends. A hold is whole: its first write starts a rollback journal of the bytes it
// overwrites (holdjournal.h) and marks the index "update under way"; the index header written
// with the mark cleared commits it, and a process killed before that leaves a journal that the
// next station to lock the index rolls back. Appends are written when posted. A station
// waiting for the table gets it: a hold is let go (and committed) every 250 ms for a
// pause, and a table whose locks another station holds is worked one lock at a time, as
// outside a batch. A table opened exclusively is held the same way without any lock, for the
// whole batch. Tables of one file on this thread share one hold (the locks of the first, one
// journal): the one about to work takes from the one that worked last its changed index pages
// and has its held records written, with no commit in between; the hold ends for all of them
// together (the batch's end, a slice, one of them closing).
//
// A hold never commits in the middle of a unit of the batch: once the batch appends a record,
// slices and contention wait for the end of the next operation nested in the batch (a
// document's entries are appended, then the document is posted in a scope of its own), the
// batch's own edit or deletion of a record (the run of appends is over) or the batch's end. A kill then leaves each document of up to 4096 records whole or not at all,
// whichever caller runs the batch; past that many appends without a nested operation's end (a
// month's movement rebuilt) the holds go in slices again. A table that another station kept
// locked when the unit first needed it is worked lock by lock all the same, and is not so
// guarded; a station waiting on the holds waits for the end of the unit.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/syncfile.h"

namespace dbe {

// What a scope asks of a table written inside it (TTable).
class TScopeTable {
 public:
  // The data file's path, which tables holding one file share.
  virtual const QString& HoldKey() = 0;
  virtual QString TableFileName() const = 0;
  // Lets go of the batch hold (raises EDbeError when a write fails, the hold gone all the same).
  virtual void ReleaseHold() = 0;
  // Every write since the last sync is in the redo log.
  virtual bool LogsWrites() = 0;
  // The open files written since their last sync (descriptor, name).
  virtual std::vector<std::pair<int, QString>> WrittenFiles() = 0;
  // The device and inode of an open file of the table (descriptor, name), asked of the system
  // once while open (false when it cannot be asked).
  virtual bool FileIdentity(int fd, const QString& name, uint64_t& device, uint64_t& inode) = 0;
  // The scope synced what the table wrote in it, or the logs that hold it: nothing is left to
  // sync, and the table is no longer joined.
  virtual void ScopeEnded() = 0;

 protected:
  ~TScopeTable() = default;
};

class TSyncScope {
 public:
  TSyncScope();
  // Ends the scope as End() does unless End() ran; raises only when no other exception is
  // on its way.
  ~TSyncScope() noexcept(false);
  TSyncScope(const TSyncScope&) = delete;
  TSyncScope& operator=(const TSyncScope&) = delete;

  // Ends the scope now. The outermost syncs every file written inside it once and raises
  // EDbeError(WriteFailed) naming the files that failed; an inner scope only leaves.
  void End();

  // Whether a scope is open on this thread.
  static bool Open();

 private:
  bool ended_ = false;
  bool batch_ = false;
  bool keep_ = false;
  int uncaught_;  // exceptions in flight when the scope began

 protected:
  struct TBatch {};
  explicit TSyncScope(TBatch);
  struct TKeep {};
  explicit TSyncScope(TKeep);
};

// A batch process's scope: the same syncing, and its tables held for it (above).
class TBatchScope : public TSyncScope {
 public:
  TBatchScope() : TSyncScope(TBatch{}) {}
};

// One short user-level operation (an entry with all it carries) that keeps the index lock of
// the file it works on until it turns to another file or ends: the ten-odd balance rows of an
// entry then lock only their records, with no lock and header read of the index per row.
// Other stations wait for each file's run of steps as for one write, and find the file free
// while the operation works on the others. A lock this thread finds taken first lets go of the
// kept one (another station may be waiting on it), so two stations never wait on each other.
// Not for an operation that asks the user anything.
class TOperationScope : public TSyncScope {
 public:
  TOperationScope() : TSyncScope(TKeep{}) {}
  // Lets go of the locks kept so far, before the operation waits on anything else.
  static void LetGo();
};

// Names the operation the open scope runs (words: what it is and over which period, no '/')
// in the station's record of operations under way of the table's folder, synced, until the
// outermost scope's end, as its tables are: the handler that finds the record of a station
// killed in the middle learns what to run again (opmark.h). Call it before the operation's
// first write. Does nothing without a scope; raises EDbeError(WriteFailed) when the record
// cannot be written (the operation must not go on).
void NameOperation(const TScopeTable& table, const QString& words);

namespace syncscope_internal {
// For TTable: joins the table to the open scope, false when none is open (the caller syncs
// at once). Leave forgets it (closed or destroyed); error, when not empty, is a failed sync
// at its close, raised at the scope's end.
bool Join(TScopeTable* table);
void Leave(TScopeTable* table, const std::string& error = std::string());
// Before a table's first write inside a scope: its file is named in the station's record of
// operations under way in folder (opmark.h), until the outermost scope's end. Raises
// EDbeError(WriteFailed) when it cannot be (nothing may be written then).
void Intend(TScopeTable* table, const QString& folder, const QString& file);
// Whether the table needs no Intend now (named already, or no scope open).
bool Intended(TScopeTable* table);

// The batch hold. InBatch: a batch scope is open on this thread. MayHold: no contention was
// met lately. Hold/Unhold list a table holding itself; YieldFile makes every other table of
// this thread holding file let go; Contended lets go of every hold and works lock by lock for
// a while.
bool InBatch();
bool MayHold();
// A unit of a batch: the records it appends in a row, from the first to the end of the next
// operation (scope) nested in it, or to a record the batch itself edits or deletes. Appended: the table appended a record in a batch, which opens the
// unit; InUnit: one is open (of at most 4096 appends), and no hold of this thread commits (a
// slice waits for its end).
void Appended();
// A record is about to be edited or deleted by the batch itself (no operation nested in it is
// open): the run of appends is over, and so is the unit.
void WritesInPlace();
bool InUnit();
void Hold(TScopeTable* table);
void Unhold(TScopeTable* table);
void YieldFile(TScopeTable* table, const QString& file);
void Contended();
// The other tables of this thread holding file (sharing one hold).
std::vector<TScopeTable*> HoldersOf(TScopeTable* table, const QString& file);
}  // namespace syncscope_internal

}  // namespace dbe
