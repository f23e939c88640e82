#include "platform/dbe/syncscope.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "dbfengine/dbfutil.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncintent.h"

namespace dbe {

using syncscope_internal::AddError;

namespace {

// The scopes of one thread: how deep they nest, the tables written inside them and the
// failed syncs of tables closed before the end.
// Batch scopes open on this thread: a plain value, which tables closed while the program ends
// (after the thread's state is gone) can still read.
thread_local int batchDepth = 0;
// Operation scopes keeping their index locks.
thread_local int keepDepth = 0;
// Records the batch appended since its start or the end of the last operation nested in it: a
// unit of the batch (a document's entries) is open while there are some, and no hold commits
// until it closes. A run longer than a document (a batch that nests no operation, rebuilding a
// month's movement) lets the holds go in slices again past kUnitAppends, so that other stations
// are not kept waiting for the whole of it.
thread_local int unitAppends = 0;
constexpr int kUnitAppends = 4096;

struct TScopeState {
  int depth = 0;
  std::vector<TScopeTable*> tables;
  std::string errors;
  std::vector<TScopeTable*> holders;  // tables holding themselves for the batch
  std::vector<TScopeTable*> intended;  // tables named in the record of operations under way
  std::vector<std::pair<QString, QString>> notes;  // (folder, file) named there
  // Named there ahead of their first write (IntendWrites), with the file each was on then.
  std::vector<std::pair<TScopeTable*, QString>> declared;
  std::chrono::steady_clock::time_point noHoldUntil{};
};

// After contention the tables go lock by lock for this long before holding again.
constexpr std::chrono::milliseconds kContendedBackoff{50};

TScopeState& State() {
  thread_local TScopeState state;
  return state;
}

// The index files keep their locks while an operation scope is open outside a batch.
void KeepLocksNow() {
  TMdxFile::SetKeepLocks(keepDepth > 0 && batchDepth == 0);
}

}  // namespace

TSyncScope::TSyncScope() : uncaught_(std::uncaught_exceptions()) {
  ++State().depth;
}

TSyncScope::TSyncScope(TBatch) : batch_(true), uncaught_(std::uncaught_exceptions()) {
  ++State().depth;
  if (batchDepth++ == 0) unitAppends = 0;
  KeepLocksNow();
}

TSyncScope::TSyncScope(TKeep) : keep_(true), uncaught_(std::uncaught_exceptions()) {
  dbfengine::SetLockConflictHook(&TMdxFile::ReleaseAllKept);
  ++State().depth;
  ++keepDepth;
  KeepLocksNow();
}

void TOperationScope::LetGo() {
  TMdxFile::ReleaseAllKept();
}

TSyncScope::~TSyncScope() noexcept(false) {
  if (ended_) return;
  if (std::uncaught_exceptions() > uncaught_) {
    // The exception on its way says what went wrong; the files are synced all the same.
    try {
      End();
    } catch (...) {
    }
    return;
  }
  End();
}

bool TSyncScope::Open() {
  return State().depth > 0;
}

void TSyncScope::End() {
  if (ended_) return;
  ended_ = true;
  TScopeState& s = State();
  // An operation nested in a batch closes the batch's unit: what was appended before it is
  // whole (a document's entries, then the document posted).
  if (batchDepth > 0) unitAppends = 0;
  const bool lastBatch = batch_ && --batchDepth == 0;
  KeepLocksNow();
  if (lastBatch) {
    // The held tables write their index pages and let go before the files are synced.
    while (!s.holders.empty()) {
      try {
        s.holders.back()->ReleaseHold();  // takes itself off the list, also when it fails
      } catch (const std::exception& e) {
        AddError(s.errors, e.what());
      }
    }
  }
  // Let go before the syncs: what the locks guarded is written, others may go on.
  const bool lastKeep = keep_ && --keepDepth == 0;
  KeepLocksNow();
  if (lastKeep) TMdxFile::ReleaseAllKept();
  AddError(s.errors, TMdxFile::TakeLeftMarked());
  if (--s.depth > 0) return;
  std::vector<TScopeTable*> tables;
  tables.swap(s.tables);
  std::string errors;
  errors.swap(s.errors);
  // The tables' records go into the logs. An operation's tables (not a batch's, whose holds
  // write without the log) are then on the disk once the logs are; the logs are synced with
  // whatever is synced in place, so that no record older than a synced write outlives it.
  redolog::Flush();
  const bool logged = !redolog::TakeFailed() && !batch_;
  // Two tables on one file (one per form) still sync it once.
  std::vector<std::pair<int, QString>> files;
  // Each file's identity (asked once while its table is open) finds the duplicates.
  std::set<std::pair<uint64_t, uint64_t>> seen;
  for (TScopeTable* table : tables) {
    if (!(logged && table->LogsWrites())) {
      for (auto& file : table->WrittenFiles()) {
        uint64_t dev = 0, ino = 0;
        if (table->FileIdentity(file.first, file.second, dev, ino) &&
            !seen.insert({dev, ino}).second)
          continue;
        files.push_back(std::move(file));
      }
    }
    table->ScopeEnded();
  }
  for (auto& log : redolog::TakeTouched()) files.push_back(std::move(log));
  AddError(errors, syncscope_internal::SyncFiles(files));
  AddError(errors, redolog::TakeLost());
  // Every write of the scope is made (and synced, or reported as not): no longer under way.
  s.intended.clear();
  s.declared.clear();
  std::vector<std::pair<QString, QString>> notes;
  notes.swap(s.notes);
  opmark::Done(notes);
  if (!errors.empty()) throw EDbeError(TDbeErrorKind::WriteFailed, errors);
}

void NameOperation(const TScopeTable& table, const QString& words) {
  TScopeState& s = State();
  if (s.depth == 0) return;
  const QString folder = QFileInfo(table.TableFileName()).absolutePath();
  const QString name = QLatin1Char(kOpWordsMark) + words;
  opmark::Note(folder, name, true);
  s.notes.emplace_back(folder, name);
}

void IntendWrites(const std::vector<TScopeTable*>& tables) {
  TScopeState& s = State();
  if (s.depth == 0) return;
  // By folder, in the order first met: one write of each folder's record for all its files.
  struct TFolder {
    QString folder;
    QStringList names;
    std::vector<std::pair<TScopeTable*, QString>> tables;
  };
  std::vector<TFolder> folders;
  // The folder as a table's open names it, asked once a folder: a post names the same one's
  // tables each time. Kept from call to call for an absolute path only, whose folder is its
  // text's (a relative one's depends on the working folder of the moment).
  thread_local QString lastDir, lastFolder;
  bool kept = false;
  for (TScopeTable* table : tables) {
    if (!table) continue;
    if (syncscope_internal::Intended(table)) continue;
    const QString& path = table->HoldKey();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView dir = QStringView(path).left(slash + 1);
    if (!(kept || path.startsWith(u'/')) || lastFolder.isEmpty() || dir != lastDir) {
      lastDir = dir.toString();
      lastFolder = QFileInfo(path).absolutePath();
      kept = true;
    }
    const QString& folder = lastFolder;
    auto f = std::find_if(folders.begin(), folders.end(),
                          [&folder](const TFolder& x) { return x.folder == folder; });
    if (f == folders.end()) f = folders.insert(folders.end(), TFolder{lastFolder, {}, {}});
    f->names << path.mid(slash + 1);
    f->tables.emplace_back(table, path);
  }
  for (const TFolder& f : folders) {
    opmark::Note(f.folder, f.names, batchDepth > 0);
    s.declared.insert(s.declared.end(), f.tables.begin(), f.tables.end());
    for (const QString& name : f.names) s.notes.emplace_back(f.folder, name);
  }
}

namespace syncscope_internal {

bool Join(TScopeTable* table) {
  TScopeState& s = State();
  if (s.depth == 0) return false;
  if (std::find(s.tables.begin(), s.tables.end(), table) == s.tables.end())
    s.tables.push_back(table);
  return true;
}

void Leave(TScopeTable* table, const std::string& error) {
  TScopeState& s = State();
  s.tables.erase(std::remove(s.tables.begin(), s.tables.end(), table), s.tables.end());
  s.intended.erase(std::remove(s.intended.begin(), s.intended.end(), table), s.intended.end());
  s.declared.erase(std::remove_if(s.declared.begin(), s.declared.end(),
                                  [table](const auto& d) { return d.first == table; }),
                   s.declared.end());
  if (s.depth > 0) AddError(s.errors, error);
}

bool Intended(TScopeTable* table) {
  TScopeState& s = State();
  if (s.depth == 0 || std::find(s.intended.begin(), s.intended.end(), table) != s.intended.end())
    return true;
  // Named ahead: the same table on the same file (a table destroyed unwritten may leave its
  // address to another one).
  const auto d = std::find_if(s.declared.begin(), s.declared.end(),
                              [table](const auto& x) { return x.first == table; });
  if (d == s.declared.end()) return false;
  const bool same = d->second == table->HoldKey();
  s.declared.erase(d);
  if (same) s.intended.push_back(table);
  return same;
}

void Intend(TScopeTable* table, const QString& folder, const QString& file) {
  TScopeState& s = State();
  if (s.depth == 0) return;
  const QString name = QFileInfo(file).fileName();
  opmark::Note(folder, name, batchDepth > 0);
  s.intended.push_back(table);
  s.notes.emplace_back(folder, name);
}

bool InBatch() {
  return batchDepth > 0;
}

void Appended() {
  if (batchDepth > 0 && unitAppends <= kUnitAppends) ++unitAppends;
}

void WritesInPlace() {
  // Only the batch's own writes: an operation nested in it ends the unit as it ends.
  if (batchDepth > 0 && State().depth == batchDepth) unitAppends = 0;
}

bool InUnit() {
  return batchDepth > 0 && unitAppends > 0 && unitAppends <= kUnitAppends;
}

bool MayHold() {
  TScopeState& s = State();
  return s.noHoldUntil == std::chrono::steady_clock::time_point{} ||
         std::chrono::steady_clock::now() >= s.noHoldUntil;
}

void Hold(TScopeTable* table) {
  TScopeState& s = State();
  if (std::find(s.holders.begin(), s.holders.end(), table) == s.holders.end())
    s.holders.push_back(table);
}

void Unhold(TScopeTable* table) {
  TScopeState& s = State();
  s.holders.erase(std::remove(s.holders.begin(), s.holders.end(), table), s.holders.end());
}

void YieldFile(TScopeTable* table, const QString& file) {
  TScopeState& s = State();
  for (size_t i = 0; i < s.holders.size();) {
    TScopeTable* other = s.holders[i];
    if (other != table && other->HoldKey() == file)
      other->ReleaseHold();  // takes itself off the list
    else
      ++i;
  }
}

std::vector<TScopeTable*> HoldersOf(TScopeTable* table, const QString& file) {
  std::vector<TScopeTable*> out;
  for (TScopeTable* other : State().holders)
    if (other != table && other->HoldKey() == file) out.push_back(other);
  return out;
}

void Contended() {
  TScopeState& s = State();
  s.noHoldUntil = std::chrono::steady_clock::now() + kContendedBackoff;
  // Letting go now would commit part of the unit; the held tables wait for its end.
  if (InUnit()) return;
  while (!s.holders.empty()) s.holders.back()->ReleaseHold();  // each takes itself off
}

}  // namespace syncscope_internal

}  // namespace dbe
