#include "dbfengine/sharedmode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbfengine {

bool ShareLike(int fd, const char* reference) {
  struct stat ref {};
  struct stat own {};
  if (::stat(reference, &ref) != 0 || ::fstat(fd, &own) != 0) return false;
  if (own.st_gid != ref.st_gid) {
    // Fails where the creator is not in the folder's group; the bits below still apply.
    (void)::fchown(fd, static_cast<uid_t>(-1), ref.st_gid);
  }
  const mode_t mode = ref.st_mode & 0666;
  if ((own.st_mode & 07777) == mode) return true;
  return ::fchmod(fd, mode) == 0;
}

bool ShareLike(const char* path, const char* reference) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = ShareLike(fd, reference);
  ::close(fd);
  return ok;
}

}  // namespace dbfengine
