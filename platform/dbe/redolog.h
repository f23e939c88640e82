// The redo logs of a folder's tables. What an operation writes in place into a table's files is
// also written, as one frame at the operation's end, into the station's log beside them; the
// operation is then on the disk once that log is synced, where before every file it touched
// was: one run of bytes in a file that never grows, against a score of scattered pages and
// the file system's own journal.
//
// Each process writing in a folder has a log of its own there (kRedoLogPrefix + a unique
// name, hidden like the hold file), written with zeros as it grows (kRedoLogFirst bytes, then
// doubling up to kRedoLogSize) and then written over, so that a sync carries no size or block
// change. It holds an open-file lock on
// byte 0 of it while it uses it; a log nobody locks is taken up by the next process.
//
//   offset 0   the header, kRedoLogHeader bytes:
//     0   8   "ORDIARIO"
//     8   4   generation (little-endian)
//     12  8   checkpoint time: every record of any log of the folder made before it is void
//     20  8   base: what this boot's times add to the monotonic clock, which starts again at
//             each boot; the first station of a boot to need it takes one past every time the
//             logs hold (under a lock on byte 1 of the hold file), the others read it here
//     28  8   inode and +36 8 birth time of the folder the generation began in: records of a
//             log copied with its folder find their files by name
//     44  64  the boot the base is of (/proc/sys/kernel/random/boot_id and the time
//             namespace, as text, zeros after it)
//   then frames, each:
//     0   4   "ORRF"
//     4   4   generation (a frame of an older one ends the log)
//     8   4   length n of the body
//     12  n   records, each:
//       +0   8   time the write was made (ns: CLOCK_MONOTONIC plus the boot's base, below)
//       +8   1   kind (1 write, 2 cut, 3 barrier)
//       +9   8   inode of the file; +17 8 its birth time (ns, 0 when unknown)
//       +25  1   length m of its name; +26 m the name (in the folder)
//       write: 8 offset, 4 length k, k bytes; cut: 8 new size; barrier: nothing more
//     12+n 4   CRC-32 (as zip's) of bytes 4 .. 12+n
//
// A power cut keeps of each table file any mix of what was written since it was last synced.
// What makes the logs put it right:
//   - every write of an open table's files is recorded with the time it was made, except a
//     batch hold's (it has its rollback journal and syncs itself) and a table's opened alone
//     (synced in place). Two stations write the same
//     bytes only one after the other, under a lock, so the times order them; the stations of a
//     folder are processes of one machine (the logs are not used on a network file system);
//   - what is synced in place has its records synced before or with it (an operation's end
//     syncs the log; any other sync of table files syncs the log as well);
//   - a file about to be written without the log (a batch hold, a table opened alone, a
//     rebuild) gets a barrier: the file synced, then a barrier record synced; its records made
//     before the barrier are void;
//   - a log that is full starts over: every write so far synced (the files it names, each by
//     itself, when it is the folder's only log and all its records are this process's; else
//     the whole file system, syncfs, for the other stations' writes), then
//     its header rewritten with a new generation and the checkpoint time taken before that
//     sync, which voids every older record of every log;
//   - a station that cannot have its log (a full disk) writes nothing in place: the write
//     fails before it is made, as on a full disk. Nor does one while a log of an earlier boot
//     holds records no checkpoint voided (the boot's first station in the folder was not alone
//     there, so none replayed them): the first station alone there puts them back first;
//   - a process alone in the folder (no other station has a table of it open) checkpoints every
//     log the same way when it opens the folder's first table (replaying the records first:
//     whatever they name that is still the same file, in the order of their times), when the
//     last one closes, and before a whole-folder operation replaces files.
//
// Logs are collected by the checkpoint: a process alone in the folder has every other log
// written in, synced and started over (void), then removes it (its station is gone: a live one
// would have a table of the folder open). A folder at rest keeps the last station's log only.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbfengine/proxystream.h"

namespace dbe {

inline constexpr char kRedoLogPrefix[] = ".orbalistra-diario.";
inline constexpr int64_t kRedoLogSize = 8 << 20;
inline constexpr int64_t kRedoLogFirst = 256 << 10;  // the size it is made with
inline constexpr int64_t kRedoLogHeader = 4096;

// The office's choice of path, a file of the data folder that every station obeys: one line,
// kWritePathLog (every station logs, as on a local disk) or kWritePathInPlace (every station
// syncs each operation's files in place, as on a network file system). It is the choice of an
// office whose server writes the folder on its own disk while the other computers reach it
// over SMB or NFS: each station would otherwise choose by its own view of the file system, and
// a station syncing in place beside stations that log has its writes put back over by their
// replay. Without the file each station chooses by what it sees.
inline constexpr char kWritePathFile[] = ".orbalistra-gravacao";
inline constexpr char kWritePathLog[] = "diario";
inline constexpr char kWritePathInPlace[] = "direto";
inline constexpr int kWritePathMax = 64;  // bytes: a longer file is no setting

enum class TWritePath {
  Detect,   // no setting: the station's own view
  Log,      // kWritePathLog
  InPlace,  // kWritePathInPlace
  Invalid,  // a file there that is not one of them (or not a plain file, or unreadable): the
            // station writes nothing in place rather than guess
};

namespace redolog {
struct TLog;
}

// What the log asks of the table whose files it watches (TTable), and tells it.
class TLoggedTable {
 public:
  // Its writes go without the log now (its batch hold, or the end mark its close writes).
  virtual bool WritesWithoutLog() const = 0;
  // A write of its files went without the log, or into it, since their last sync.
  virtual void WroteWithoutLog() = 0;
  virtual void WroteToLog() = 0;

 protected:
  ~TLoggedTable() = default;
};

// Records the writes of one open file stream of a table.
class TRedoFile final : public dbfengine::TWriteObserver {
 public:
  // Watches stream (open on a file) of table, which outlives it. Writes are not recorded while
  // the table writes without the log, nor at all when alone (the table opened alone): the
  // table is told of them. Null when the folder's files cannot be logged.
  static std::unique_ptr<TRedoFile> Attach(dbfengine::TProxyStream& stream, TLoggedTable& table,
                                           bool alone = false);
  ~TRedoFile();
  TRedoFile(const TRedoFile&) = delete;
  TRedoFile& operator=(const TRedoFile&) = delete;

  // Before an operation writes the file: raises EDbeError(WriteFailed) when its writes could
  // not be logged (the station's log cannot be made), so that nothing is written in place.
  void Ready();
  bool Writing() override;
  void Written(int64_t at, const void* bytes, int64_t count) override;
  void Truncated(int64_t size) override;
  // The process's log these records go to (descriptor, name); -1 while it has none.
  std::pair<int, QString> Log() const;

 private:
  TRedoFile() = default;
  void Record(uint8_t kind, int64_t at, const void* bytes, int64_t count);
  // The write goes without the log (the table opened alone, or writing so for now).
  bool Unlogged() const { return alone_ || table_->WritesWithoutLog(); }
  redolog::TLog* log_ = nullptr;
  std::string key_;  // inode, birth and name, as records carry them
  QString name_;
  TLoggedTable* table_ = nullptr;
  bool alone_ = false;
  uint64_t namedIn_ = 0;  // the body its name was last put in the names of (frame, below)
};

namespace redolog {

// Writes this thread's records into the station's logs, a frame for each. A log that cannot
// take them is remembered for TakeFailed.
void Flush();
// Whether writing records failed since the last call: the caller syncs the files in place.
bool TakeFailed();
// What of that could not be made safe (no log to start over: other stations' older records of
// the same bytes stay live), as an error to raise once the files are synced; empty when none.
std::string TakeLost();
// The logs this thread wrote frames into since the last call (descriptor, name), to sync.
std::vector<std::pair<int, QString>> TakeTouched();

// Before files of folder (absolute paths) are written without the log, or once they were
// synced in place: when the logs may hold records of them (HasRecordsFor), the files are
// synced (unless synced says they just were) and a barrier for them is recorded and synced.
// Raises EDbeError(WriteFailed).
void Barrier(const QString& folder, const QStringList& files, bool synced = false);

// Whether any log of folder (absolute, clean) may hold records.
bool HasRecords(const QString& folder);
// Whether records of the files (absolute paths) of folder may be in its logs: this process's
// own, or any in another station's log.
bool HasRecordsFor(const QString& folder, const QStringList& files);
// Whether this process wrote records into folder's log since it last checkpointed it.
bool Appended(const QString& folder);
// Checkpoints every log of folder: with replay, their records are written into their files
// first (after a crash); then every file named synced, each log started over and every log but
// this process's own removed (their stations are gone). Only while
// the process has the folder alone. Raises EDbeError(WriteFailed); answers how many records
// were replayed. Records another thread of the process has not written into the log yet stay
// live. Without replay, a folder whose only log is this process's, made, started over or taken
// up empty by it and had since, is not read back: the files its records name are known.
int Checkpoint(const QString& folder, bool replay);
// Lets go of this process's log of folder (its tables are closed, or its files are about to
// be replaced); the next write takes one up again.
void Forget(const QString& folder);

// The data folder whose kWritePathFile governs the path of that folder, every folder below it
// and the folders in also (the general folder above it); read at each governed folder's first
// open by this process. Empty: no setting (each station's own view).
void SetWritePathSetting(const QString& dataFolder, const QStringList& also = {});
// The setting kept in dataFolder, checked (the folder is written by every member of the office).
TWritePath ReadWritePath(const QString& dataFolder);

// Tests: the boot the clock counts in (empty: the system's) and how far it is moved, as after
// a reboot.
void SetClockForTest(const std::string& boot, int64_t shift);
// The boot this station runs in, as the logs record it (moved by SetClockForTest).
std::string CurrentBoot();

}  // namespace redolog

}  // namespace dbe
