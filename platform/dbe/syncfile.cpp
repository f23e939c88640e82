#include "platform/dbe/syncfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"

namespace dbe {

namespace {

std::atomic<TSyncFunction> syncFunction{&::fdatasync};

std::string SyncError(const QString& name, int error) {
  return "cannot sync " + QFile::encodeName(name).toStdString() + " (" + std::strerror(error) + ")";
}

// 0, or the error of a failed sync.
int Sync(int fd) {
  errno = 0;
  if (syncFunction.load()(fd) == 0) return 0;
  return errno ? errno : EIO;
}

}  // namespace

TSyncFunction SetSyncFunction(TSyncFunction fn) {
  return syncFunction.exchange(fn ? fn : &::fdatasync);
}

void SyncFile(int fd, const QString& name) {
  if (const int error = Sync(fd))
    throw EDbeError(TDbeErrorKind::WriteFailed, SyncError(name, error));
}

bool SyncNamedFile(const QString& name) {
  const int fd = platform::os::OpenInTree(name, O_RDONLY);
  if (fd < 0) return false;
  const int error = Sync(fd);
  ::close(fd);
  if (error) throw EDbeError(TDbeErrorKind::WriteFailed, SyncError(name, error));
  return true;
}

void SyncFolder(const QString& folder) {
  const platform::os::TTreeFolder dir(folder);
  const int fd = dir.Valid() ? ::openat(dir.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0)
    TreeFailure(QFile::encodeName(folder).toStdString(), dir.Valid() ? errno : dir.Error(),
                "cannot sync");
  const int error = Sync(fd);
  ::close(fd);
  if (error) throw EDbeError(TDbeErrorKind::WriteFailed, SyncError(folder, error));
}

namespace syncscope_internal {

void AddError(std::string& errors, const std::string& error) {
  if (error.empty()) return;
  if (!errors.empty()) errors += "; ";
  errors += error;
}

std::string SyncFiles(const std::vector<std::pair<int, QString>>& files) {
  std::string errors;
  for (const auto& [fd, name] : files)
    if (const int error = Sync(fd)) AddError(errors, SyncError(name, error));
  return errors;
}

}  // namespace syncscope_internal

}  // namespace dbe
