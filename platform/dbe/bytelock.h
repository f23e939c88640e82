// Locks on one byte of a station's own files (the redo log, the record of operations under way,
// the hold file's agreement byte): open-file-description locks where the system has them, so
// two handles of one process exclude each other as two processes do. Internal to the engine.
#pragma once

#include <fcntl.h>

#include <cerrno>

namespace dbe::bytelock {

#ifdef F_OFD_SETLK
inline constexpr int kSet = F_OFD_SETLK, kSetWait = F_OFD_SETLKW, kGet = F_OFD_GETLK;
#else
inline constexpr int kSet = F_SETLK, kSetWait = F_SETLKW, kGet = F_GETLK;
#endif

inline struct flock Byte(off_t at) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  return fl;
}

// The write lock on byte at, without waiting.
inline bool TryLock(int fd, off_t at = 0) {
  struct flock fl = Byte(at);
  return ::fcntl(fd, kSet, &fl) == 0;
}

// The write lock on byte at, waiting for it.
inline void Lock(int fd, off_t at) {
  struct flock fl = Byte(at);
  while (::fcntl(fd, kSetWait, &fl) != 0 && errno == EINTR) {
  }
}

// Whether another open file description holds a lock on byte at.
inline bool HeldByAnother(int fd, off_t at = 0) {
  struct flock fl = Byte(at);
  return ::fcntl(fd, kGet, &fl) == 0 && fl.l_type != F_UNLCK;
}

}  // namespace dbe::bytelock
