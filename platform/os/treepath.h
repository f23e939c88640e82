// Every file of an office's data tree reached beneath the tree's root, never through a link.
//
// The tree is written by every member of the office, so a name in it may be a link another
// member planted, or a folder swapped for one between a check and the next step. Checking a
// path and then acting on the same path again is never enough. Here the roots (the data
// folder, and the general folder above it where the shared registers live) are opened once as
// folder descriptors; each of them may itself be a link (the README lets an office point its
// data folder elsewhere), nothing below them is followed:
//
//   path of the tree  --ResolveFolder-->  its folder's descriptor, reached from the root by
//                                         openat2(RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS), or
//                                         (a kernel without openat2, ENOSYS) one component at a
//                                         time with O_NOFOLLOW | O_DIRECTORY
//                     --the *at call-->   the act on the last name, relative to that descriptor:
//                                         opened with O_NOFOLLOW, made exclusively, renamed,
//                                         linked, unlinked, made a folder, removed
//
// A recursive removal walks the descriptors with unlinkat and never enters a link: a link in
// the way is removed itself, its target untouched. A link on the way to a name (or at a name
// that is opened) fails with ELOOP, a name leading above the root with EXDEV.
//
// A path that lies beneath no root (a backup folder the user chose, a temporary folder) has
// its folder opened as it is, links followed, and only the last name is acted on without
// following one. The program asks for the roots (RequireTreeRoots) before anything else: until
// they are set no name but those of the station's own folders (its program's, with layout.ini
// and the start-up log, and the user's own settings, with the error log) is reached (EPERM),
// since none could be told apart as the tree's.
//
// The roots are held for the whole run and never opened again by their names: a root whose
// folder was removed, or whose name now leads to another folder (another member renamed it
// away and put a folder or a link there), refuses every name beneath it (ESTALE) from then
// on, its name put back or not, and the work stops; ChangedTreeRoot tells which folder.
//
// The program sets the roots where it learns its data folder (SetTreeRootsFrom, at the login);
// a test sets them with SetTreeRoots (TTreeRootsForTest restores the previous ones) and may
// record every name acted on (SetTreeRecorder).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "platform/os/treefile.h"

namespace platform::os {

// The data folder and the general folder above it (either may be empty): opened now, links
// followed (a general folder that is the one above the data folder reached is taken from the
// data folder's descriptor), and used for every path beneath them until the next call. Answers false when a
// folder given cannot be opened (it is then no root).
bool SetTreeRoots(const QString& dataFolder, const QString& generalFolder);
// The data folder at the path the station configured (a link there followed, once) and the
// general folder above the folder reached, taken from its descriptor. The data root's path is
// then the folder's own (TreeDataRoot), the configured one another spelling of it. False, and
// no roots, when either cannot be opened.
bool SetTreeRootsFrom(const QString& configured);
// From now on, while no root is set, nothing is reached outside the station's own folder and
// the user's settings store (Registry::StoreFolder) (an empty one: as before, every path
// beneath no root opened as it is).
void RequireTreeRoots(const QString& station);
bool TreeRootsRequired();
bool TreeRootsSet();
// The held data folder's own status, and the process's current folder moved into it.
bool TreeDataRootStat(struct stat& st);
bool EnterTreeDataRoot();
// The root path lies beneath when that root was removed or replaced since it was set (empty
// otherwise): a failure with ESTALE is told by it.
QString ChangedTreeRoot(const QString& path);
// The folders given to the last SetTreeRoots (empty when none).
QString TreeDataRoot();
QString TreeGeneralRoot();
// Whether path lies beneath (or is) a root.
bool InTree(const QString& path);

// Tests: the roots for the life of the object, the previous ones put back after.
class TTreeRootsForTest {
 public:
  TTreeRootsForTest(const QString& dataFolder, const QString& generalFolder);
  ~TTreeRootsForTest();
  TTreeRootsForTest(const TTreeRootsForTest&) = delete;
  TTreeRootsForTest& operator=(const TTreeRootsForTest&) = delete;

 private:
  QString data_, general_;
};

// Tests: walk the components even where the kernel has openat2 (the older kernels' path).
void SetTreeWalkForTest(bool walk);

// What was done to a name, as the recorder is told.
enum class TTreeAct { Open, Create, Rename, Link, Unlink, MakeFolder, Remove, Folder };
// Tests: told of every path acted on through this module (a rename tells both names), before
// the act. Answers the recorder it replaces; an empty one stops the recording.
using TTreeRecorder = std::function<void(TTreeAct act, const QString& path)>;
TTreeRecorder SetTreeRecorder(TTreeRecorder recorder);

// A name of a folder as it was read: its own status (a link's, never its target's).
struct TTreeEntry {
  QString name;
  struct stat st {};
  bool IsFolder() const { return S_ISDIR(st.st_mode); }
  bool IsFile() const { return S_ISREG(st.st_mode); }
  bool IsLink() const { return S_ISLNK(st.st_mode); }
};

// What a whole read of a tree file takes at most unless told otherwise: the tree's small
// files (journals, settings, lists); a table is read through its descriptor.
constexpr qint64 kTreeReadMax = qint64(64) << 20;

// A folder reached as above: owns its descriptor (O_PATH), acts on plain names in it.
// Invalid (Fd() < 0) when it could not be reached, with the errno of the failure in Error().
class TTreeFolder {
 public:
  TTreeFolder() = default;
  explicit TTreeFolder(const QString& folder);
  ~TTreeFolder();
  TTreeFolder(TTreeFolder&& other) noexcept;
  TTreeFolder& operator=(TTreeFolder&& other) noexcept;
  TTreeFolder(const TTreeFolder&) = delete;
  TTreeFolder& operator=(const TTreeFolder&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  int Error() const { return error_; }
  const QString& Path() const { return path_; }
  QString PathOf(const QString& name) const;

  // The folder beneath by a plain name, never through a link (ELOOP, or ENOTDIR for a file).
  TTreeFolder Child(const QString& name) const;
  // Opens the file (flags as open's, O_CREAT not allowed: Create makes files), never through a
  // link; O_CLOEXEC | O_NOFOLLOW added. -1 with errno.
  int Open(const QString& name, int flags) const;
  // CreateTreeFileAt on this folder.
  int Create(const QString& name, TAtName atName = TAtName::Refuse, int access = O_RDWR) const;
  // The name's own status, a link's included (fstatat without following); the folder's own
  // for an empty name.
  bool Stat(const QString& name, struct stat& st) const;
  bool Exists(const QString& name) const;
  // Whether this user may act on the name (access's mode: R_OK, W_OK, X_OK) as it is, a link
  // never followed; the folder itself for an empty name. Asked, not opened: a descriptor
  // closed would let go of the process's locks on the file.
  bool Allows(const QString& name, int mode) const;
  bool Unlink(const QString& name) const;
  // Removes the name and, for a folder, everything in it, never entering a link; true when
  // nothing is left at the name.
  bool RemoveAll(const QString& name) const;
  // Renames name to to in folder, over whatever is there (replace), or to a name nothing
  // holds (EEXIST otherwise, a dangling link included).
  bool Rename(const QString& name, const TTreeFolder& folder, const QString& to,
              bool replace = true) const;
  // A hard link of the file name at to in folder (never of a link's target).
  bool Link(const QString& name, const TTreeFolder& folder, const QString& to) const;
  // Makes the folder name with the group and bits of this one; true when a real folder is
  // there afterwards (a link is refused).
  bool MakeFolder(const QString& name) const;
  // The plain names in the folder (no "." or ".."), empty when it cannot be read.
  QStringList Names() const;
  // The same with each name's own status (names gone meanwhile are left out).
  std::vector<TTreeEntry> Entries() const;
  // The whole of a regular file of the folder, never through a link: false with errno (EINVAL
  // for what is no regular file, EFBIG past max bytes).
  bool Read(const QString& name, QByteArray& bytes, qint64 max = kTreeReadMax) const;
  // fsync of the folder's entries (0 or the errno).
  int SyncEntries() const;

 private:
  TTreeFolder(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  int error_ = 0;
  QString path_;
};

// The folder of the path opened beneath its root and the act done on its last name there.
int OpenInTree(const QString& path, int flags);
// A file the user named (an archive, a file to import): beneath a root as OpenInTree; elsewhere
// a read follows the user's own links as any program would, a write never does.
int OpenNamedFile(const QString& path, int flags);
bool StatInTree(const QString& path, struct stat& st);
bool ExistsInTree(const QString& path);
bool UnlinkInTree(const QString& path);
bool RemoveInTree(const QString& path);
// Moves from to to, over whatever is at to (a link there is replaced, never followed).
bool MoveInTree(const QString& from, const QString& to);
bool LinkInTree(const QString& from, const QString& to);
// Copies the file from to to, a name nothing holds yet (EEXIST otherwise, a link included):
// neither name reached through a link, the copy made with the bits of its folder. A copy that
// fails midway is taken away.
bool CopyInTree(const QString& from, const QString& to);
// Puts a file holding bytes at path in place of whatever is there, whole or not at all: made
// under a name of its own in the same folder (exclusively, never through a link), synced, then
// renamed over path within the folder's descriptor (a link at path is replaced, never
// followed). The file takes the bits of its folder. False with errno, path left as it was.
bool ReplaceInTree(const QString& path, const QByteArray& bytes);
// The names in the folder at path (empty when it cannot be reached or read).
QStringList NamesInTree(const QString& folder);
std::vector<TTreeEntry> EntriesInTree(const QString& folder);
// TTreeFolder::Read of the file at path.
bool ReadInTree(const QString& path, QByteArray& bytes, qint64 max = kTreeReadMax);
// Every name beneath the folder at path, depth first, told by its path below the folder
// ("a/b") with its own status; a folder is told before what it holds and entered only when it
// is a real folder, never a link. False when the folder cannot be reached or a folder beneath
// it could not be read (the rest is still told).
bool WalkInTree(const QString& folder,
                const std::function<void(const QString& below, const struct stat& st)>& visit);

}  // namespace platform::os
