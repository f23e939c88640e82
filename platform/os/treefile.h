// Files and folders made in an office's data tree (or its backup folder): a tree every member
// of the office writes (0770, of the office's group), so none of them is trusted.
//
// A file is made exclusively (O_CREAT | O_EXCL | O_NOFOLLOW) relative to its folder, reached
// beneath the tree's root without following a link (treepath.h), so a link planted at its name
// or on the way to it is never followed: the file made is in the folder whose bits it takes.
// Its group and mode are set on the open descriptor from that folder's (0770 gives 0660),
// whatever the maker's umask; a folder others may write (o+w or sticky: a shared /tmp, a
// backup folder open to all) passes on no "other" bits. A folder is made the same way: each
// missing one by mkdirat in its parent, then opened without following links and given the
// parent's group and bits (setgid included). The functions live in treepath.cpp.
//
// Every file and folder the program makes in the tree goes through CreateTreeFile and
// MakeTreeFolder; ShareLike gives a file that came in some other way (renamed or extracted into
// place) the bits of what it belongs to.
#pragma once

#include <fcntl.h>

#include <QString>

namespace platform::os {

// What CreateTreeFile does when something is at the name already.
enum class TAtName {
  Refuse,   // fails with EEXIST
  Replace,  // removes the name (a link itself, never its target), then makes the file
};

// Makes the file at path (its folder must exist) and answers its descriptor (O_CLOEXEC, the
// access given: O_RDWR or O_WRONLY, maybe with O_APPEND), or -1 with errno: EEXIST when
// something is at the name and atName is Refuse, EISDIR when a folder is there. The file takes
// the group and the read/write bits of its folder.
int CreateTreeFile(const QString& path, TAtName atName = TAtName::Refuse, int access = O_RDWR);
// The same within a folder the caller has open (dirFd), for a plain name.
int CreateTreeFileAt(int dirFd, const char* name, TAtName atName = TAtName::Refuse,
                     int access = O_RDWR);

// Makes the folder and its missing parents (like QDir::mkpath), each one made taking the group
// and the bits (setgid included) of the folder above it, whatever the umask; a link planted at
// a name being made is refused, never followed. True when path is a folder afterwards.
bool MakeTreeFolder(const QString& path);

// Moves the file from to a name nothing holds yet; false (errno EEXIST) when anything is at to,
// a link included. Never copies: QFile::rename, refused a name a dangling link holds, copies
// the data through the link to wherever it points.
bool RenameInTree(const QString& from, const QString& to);

// Gives the open file fd the group and the read/write bits of reference: a folder's bits less
// execute (0770 gives 0660), a file's as they are. The creator's umask does not narrow them;
// special bits are dropped. A group the creator is not in is left as it is (the system refuses
// it). Answers false when reference or fd cannot be read or the bits cannot be set.
bool ShareLike(int fd, const char* reference);
// The same for a file by its path (a file renamed or extracted into place); a link at path is
// refused.
bool ShareLike(const char* path, const char* reference);

// Whether name, read from a file of the tree (a journal, a log, a record), is a plain file
// name of the folder it was found in: not empty, no separator, not "." or "..". Anything else
// could lead a write out of the folder.
bool PlainFileName(const QString& name);

}  // namespace platform::os
