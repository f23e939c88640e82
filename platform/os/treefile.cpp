#include "platform/os/treefile.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace platform::os {

namespace {

// A folder opened to make things in it: its links followed once, here, and never again.
int OpenFolder(const QString& folder) {
  return ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The group and bits of the folder made, from the folder above it; never failing the make (a
// group the maker is not in is refused by the system; the bits still apply).
void ShareWithFolder(int fd, const struct stat& folder, mode_t bits) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return;
  if (own.st_gid != folder.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
  if ((own.st_mode & 07777) != bits) (void)::fchmod(fd, bits);
}

}  // namespace

int CreateTreeFileAt(int dirFd, const char* name, TAtName atName, int access) {
  struct stat folder {};
  if (::fstat(dirFd, &folder) != 0) return -1;
  // A name that is being removed and made again by another station meanwhile: a few turns.
  for (int turn = 0; turn < 8; ++turn) {
    // 0600 until the folder's bits are set: never readable by others before that.
    const int fd = ::openat(dirFd, name, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ShareWithFolder(fd, folder, folder.st_mode & 0666);
      return fd;
    }
    if (errno != EEXIST || atName == TAtName::Refuse) return -1;
    // Removes the name itself: a link goes, its target stays untouched.
    if (::unlinkat(dirFd, name, 0) != 0 && errno != ENOENT) return -1;
  }
  errno = EEXIST;
  return -1;
}

int CreateTreeFile(const QString& path, TAtName atName, int access) {
  const QFileInfo info(path);
  const QByteArray name = QFile::encodeName(info.fileName());
  if (name.isEmpty() || name == "." || name == "..") {
    errno = EINVAL;
    return -1;
  }
  const int dirFd = OpenFolder(info.absolutePath());
  if (dirFd < 0) return -1;
  const int fd = CreateTreeFileAt(dirFd, name.constData(), atName, access);
  const int error = errno;
  ::close(dirFd);
  errno = error;
  return fd;
}

bool MakeTreeFolder(const QString& path) {
  const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList missing;
  QString base = target;
  while (!QFileInfo::exists(base)) {
    const QString up = QFileInfo(base).path();
    if (up == base) return false;
    missing.prepend(QFileInfo(base).fileName());
    base = up;
  }
  if (missing.isEmpty()) return QFileInfo(target).isDir();
  int dirFd = OpenFolder(base);
  if (dirFd < 0) return false;
  for (const QString& part : missing) {
    const QByteArray name = QFile::encodeName(part);
    const bool made = ::mkdirat(dirFd, name.constData(), 0700) == 0;
    if (!made && errno != EEXIST) break;
    // Made by us or by another station just now: a folder there, not a link planted.
    const int child =
        ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) break;
    struct stat parent {};
    if (made && ::fstat(dirFd, &parent) == 0) ShareWithFolder(child, parent, parent.st_mode & 02777);
    ::close(dirFd);
    dirFd = child;
  }
  ::close(dirFd);
  return QFileInfo(target).isDir() && !QFileInfo(target).isSymLink();
}

bool ShareLike(int fd, const char* reference) {
  struct stat ref {};
  if (::stat(reference, &ref) != 0) return false;
  struct stat own {};
  if (::fstat(fd, &own) != 0) return false;
  ShareWithFolder(fd, ref, ref.st_mode & 0666);
  return ::fstat(fd, &own) == 0 && (own.st_mode & 07777) == (ref.st_mode & 0666);
}

bool ShareLike(const char* path, const char* reference) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = ShareLike(fd, reference);
  ::close(fd);
  return ok;
}

bool RenameInTree(const QString& from, const QString& to) {
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag (some network ones): a hard link is refused an existing
  // name as well; where links are not kept either, a check just before the rename.
  if (::link(a.constData(), b.constData()) == 0) return ::unlink(a.constData()) == 0;
  if (errno == EEXIST) return false;
  struct stat st {};
  if (::lstat(b.constData(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(a.constData(), b.constData()) == 0;
}

bool PlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace platform::os
