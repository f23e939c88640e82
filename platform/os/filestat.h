// What stat and fstat tell of a file, but its times.
//
// Asking a file's times marks it: the kernel (6.13 on) then gives the file's next change a
// time to the nanosecond and moves up the floor every later change on the machine takes. The
// station's log, written at each operation, then has new times at every write, and where the
// file system keeps no journal of its own (ext4 without one) each sync of the log writes its
// inode as well: a second wait on the disk for every post. The engine asks a file's size or
// identity between writes through these, and its times only where it uses them.
#pragma once

#include <sys/stat.h>

namespace platform::os {

// As fstat, with the times left zero.
bool StatWithoutTimes(int fd, struct stat& st);
// As fstatat of name in the folder dirFd, a link's own (never followed), with the times left
// zero.
bool StatWithoutTimesAt(int dirFd, const char* name, struct stat& st);

}  // namespace platform::os
