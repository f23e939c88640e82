#include "platform/dbe/syncfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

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
  std::vector<int> failed(files.size(), 0);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < files.size();) failed[i] = Sync(files[i].first);
  };
  // Each of the system's syncs ends waiting for the disk to flush its cache: asked from a few
  // threads at once, one flush serves several files (a checkpoint syncs scores of them). A
  // sync a test put in its place is called in order, from this thread.
  const size_t threads =
      syncFunction.load() == &::fdatasync ? std::min<size_t>(files.size() / 2, 8) : 0;
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: this one syncs the rest
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
  std::string errors;
  for (size_t i = 0; i < files.size(); ++i)
    if (failed[i]) AddError(errors, SyncError(files[i].second, failed[i]));
  return errors;
}

}  // namespace syncscope_internal

}  // namespace dbe
