// Files made in a data tree shared by several system users (an office group owning the tree,
// each user with a umask of their own): a new file takes the group and the read/write bits of
// what it belongs to, so that every user who may use the folder may use the file.
#pragma once

namespace dbfengine {

// Gives the open file fd the group and the read/write bits of reference: a folder's bits less
// execute (0770 gives 0660), a file's as they are. The creator's umask does not narrow them;
// special bits are dropped. A group the creator is not in is left as it is (the system refuses
// it). Answers false when reference or fd cannot be read or the bits cannot be set.
bool ShareLike(int fd, const char* reference);
// The same for a file by its path (a file renamed or extracted into place).
bool ShareLike(const char* path, const char* reference);

}  // namespace dbfengine
