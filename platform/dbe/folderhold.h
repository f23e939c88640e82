// The hold of a folder's tables across stations.
//
// Every folder that holds tables has a hold file (kHoldFileName, empty, hidden from folder
// listings). Its first byte carries an open-file-description lock:
//
//   holder                         lock on byte 0     kept
//   any open table of the folder   shared (read)      while the process has one open there
//   TFolderHold                    exclusive (write)  until the hold goes
//
// (Byte 1 is the redo logs': their stations agree there on a boot's base, redolog.h.)
//
// So an operation that deletes, moves or replaces a folder's files gets its hold only when no
// other station has a table of the folder open, and a station that opens a table while the
// hold is out waits a moment and is then refused (EFolderHeld). Within one process the locks
// are one per folder (a table opened under the process's own hold goes in; the hold of a folder
// whose tables the process has open is the same lock made exclusive, atomically; holds of one
// folder by nested operations of a process are counted).
//
// The lock follows the file, so after taking it a station checks that the name still leads to
// the file it locked: a folder moved away (a company deleted) under a waiting station is not
// taken for the one now at that path.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/holdfile.h"

struct stat;

namespace dbe {

// The folder is held by another station (TableBusy, so callers that test the kind see a busy
// table). InUse names the files other stations have open, relative to the folders asked for.
// Here: the files are open in this process, in another of its windows.
class EFolderHeld : public EDbeError {
 public:
  EFolderHeld(const QStringList& folders, const QStringList& inUse,
              std::source_location where = std::source_location::current());
  EFolderHeld(const QStringList& folders, const QStringList& inUse, bool here,
              std::source_location where = std::source_location::current());
  const QStringList& Folders() const { return folders_; }
  const QStringList& InUse() const { return inUse_; }
  bool Here() const { return here_; }

 private:
  QStringList folders_;
  QStringList inUse_;
  bool here_ = false;
};

// What a hold does with the tables this process already has open in a folder it takes.
enum class TOwnTables {
  Share,   // they go on under the hold (the operation's own tables)
  Refuse,  // another window has them: its handles would outlive files replaced under them
};

// Exclusive hold of folders, all of them or none; kept until the object goes. Not copyable:
// it mirrors locks on open files.
class TFolderHold {
 public:
  TFolderHold() = default;
  // waitMs: how long another station's tables may keep a folder before EFolderHeld.
  explicit TFolderHold(const QStringList& folders, int waitMs = 0,
                       TOwnTables own = TOwnTables::Share) {
    Take(folders, waitMs, own);
  }
  ~TFolderHold() { Release(); }
  TFolderHold(const TFolderHold&) = delete;
  TFolderHold& operator=(const TFolderHold&) = delete;

  // Adds folders to the hold (a folder already held is kept once); raises EFolderHeld and
  // then holds only what it held before. With TOwnTables::Refuse, tables of the folders that
  // this process has open refuse the hold too (EFolderHeld with Here()).
  void Take(const QStringList& folders, int waitMs = 0, TOwnTables own = TOwnTables::Share);
  void Release();
  bool Holds(const QString& folder) const;
  const QStringList& Folders() const { return folders_; }

 private:
  QStringList folders_;  // absolute, clean
};

// A folder taken up as the first open of a table there takes it (a swap cut short finished
// or undone, the redo logs of stations gone written in, the operations dead stations left
// under way put right), and kept so while the object lives: the caller then finds the
// folder's files as its open of a table will (a table a swap put back or took away, or whose
// cut making was taken away, included). The opens of this thread in the folder meanwhile
// find it so and do not look again. Raises EFolderHeld as an open does.
class TFolderTakenUp {
 public:
  explicit TFolderTakenUp(const QString& folder);
  ~TFolderTakenUp();
  TFolderTakenUp(const TFolderTakenUp&) = delete;
  TFolderTakenUp& operator=(const TFolderTakenUp&) = delete;

 private:
  QString folder_;
};

// The tree's folder maker (platform::os::MakeTreeFolder), for the engine's callers: each folder
// made takes the group and the bits of the folder above it, whatever the umask, so that every
// user of an office's tree may work in it (finish a swap journalled there by another user, for
// one), and a link planted at a name being made is refused. False when the folder is not there
// afterwards.
bool MakeSharedPath(const QString& path);

// A folder and every folder beneath it (a company and its years).
QStringList FolderTree(const QString& root);

// The table files (.DBF) of the folders that another station has open, as "folder/FILE.DBF"
// relative to base (or absolute when base is empty).
QStringList TablesInUseElsewhere(const QStringList& folders, const QString& base = QString());

// Whether a station (this process's other handles included) holds the folder exclusively now:
// a whole-file operation, or a replay of the logs, is under way there. Takes no lock.
bool HeldNow(const QString& folder);

// How long an opening table waits for a held folder (milliseconds); tests shorten it.
int FolderWaitMs();
void SetFolderWaitMs(int ms);

namespace folderhold_internal {
// Taken by every table that opens and given back when it closes; raises EFolderHeld after the
// wait. Finishes an interrupted swap journalled for the folder before anything is read.
void AcquireShared(const QString& folder);
void ReleaseShared(const QString& folder);
// What every open does before it reads the folder: the operations dead stations left under
// way there put right (opmark::Recover), unless a TFolderTakenUp of this thread did so.
void RecoverOperations(const QString& folder);
// Called for a swap being recovered: whether this process holds the folder exclusively.
bool HeldHere(const QString& folder);
// Runs work when this process has the folder alone (its own hold, or no other station with a
// table of it open: the process's lock made exclusive for the while, without waiting);
// answers whether it ran. Raises what work raises.
bool WhenAlone(const QString& folder, const std::function<void()>& work);
// Runs work while no station can be running a whole-file operation in the folder (none
// holds it: this process has its lock shared, or takes it shared at once for the while);
// answers whether it ran. Raises what work raises.
bool WhileNoRun(const QString& folder, const std::function<void()>& work);
// Runs use on a descriptor (O_PATH) of the folder that stands for its path: held by this
// process's open tables, with no hold of its own out, nobody can have moved or replaced the
// folder since it was opened. False, use not run, when the folder is not held so (reach it by
// its path then); else what use answers. use must not call into this module.
bool WithHeldFolder(const QString& folder, const std::function<bool(int fd)>& use);
// The folder's own status (fstat, times included) through that descriptor; false as above.
bool StatHeldFolder(const QString& folder, struct stat& st);
// Tests: called with the folders each time a TFolderHold has taken them.
extern std::function<void(const QStringList& folders)> AfterTake;
}  // namespace folderhold_internal

}  // namespace dbe
