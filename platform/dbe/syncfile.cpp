#include "platform/dbe/syncfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/dbe/dbeerrors.h"
#include "platform/os/filestat.h"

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

// Syncs every file, each once when synced collects the files already done; answers the
// failures, empty when none.
std::string SyncEach(const std::vector<std::pair<int, QString>>& files,
                     std::set<std::pair<dev_t, ino_t>>* synced) {
  std::string errors;
  for (const auto& [fd, name] : files) {
    struct stat st {};
    if (synced && platform::os::StatWithoutTimes(fd, st) &&
        !synced->insert({st.st_dev, st.st_ino}).second)
      continue;
    if (const int error = Sync(fd)) syncscope_internal::AddError(errors, SyncError(name, error));
  }
  return errors;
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
  const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const int error = Sync(fd);
  ::close(fd);
  if (error) throw EDbeError(TDbeErrorKind::WriteFailed, SyncError(name, error));
  return true;
}

void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw EDbeError(TDbeErrorKind::WriteFailed, SyncError(folder, errno));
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

constexpr size_t kFilesForSyncfs = 3;
bool SyncTogether(const std::vector<std::pair<int, QString>>& files, bool oneDevice) {
  if (!oneDevice || files.size() < kFilesForSyncfs || syncFunction.load() != &::fdatasync)
    return false;
  return ::syncfs(files.front().first) == 0;
}

std::string SyncFiles(const std::vector<std::pair<int, QString>>& files) {
  return SyncEach(files, nullptr);
}

std::string SyncFilesTogether(const std::vector<std::pair<int, QString>>& files) {
  bool oneDevice = true;
  dev_t device = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (!platform::os::StatWithoutTimes(files[i].first, st) || (i > 0 && st.st_dev != device))
      oneDevice = false;
    device = st.st_dev;
  }
  return SyncTogether(files, oneDevice) ? std::string() : SyncEach(files, nullptr);
}

}  // namespace syncscope_internal

}  // namespace dbe
