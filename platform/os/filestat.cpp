#include "platform/os/filestat.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace platform::os {

namespace {

constexpr unsigned kWithoutTimes = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID |
                                   STATX_GID | STATX_INO | STATX_SIZE | STATX_BLOCKS;

bool Fill(int dirFd, const char* path, int flags, struct stat& st) {
  struct statx x {};
  if (::statx(dirFd, path, flags, kWithoutTimes, &x) != 0) {
    if (errno != ENOSYS) return false;
    // A kernel before statx: the plain call, times and all.
    return (flags & AT_EMPTY_PATH) ? ::fstat(dirFd, &st) == 0
                                   : ::fstatat(dirFd, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  st = {};
  st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  st.st_ino = x.stx_ino;
  st.st_mode = x.stx_mode;
  st.st_nlink = x.stx_nlink;
  st.st_uid = x.stx_uid;
  st.st_gid = x.stx_gid;
  st.st_rdev = makedev(x.stx_rdev_major, x.stx_rdev_minor);
  st.st_size = off_t(x.stx_size);
  st.st_blksize = blksize_t(x.stx_blksize);
  st.st_blocks = blkcnt_t(x.stx_blocks);
  return true;
}

}  // namespace

bool StatWithoutTimes(int fd, struct stat& st) { return Fill(fd, "", AT_EMPTY_PATH, st); }

bool StatWithoutTimesAt(int dirFd, const char* name, struct stat& st) {
  return Fill(dirFd, name, AT_SYMLINK_NOFOLLOW, st);
}

}  // namespace platform::os
