#include "platform/os/savefile.h"

#include <unistd.h>

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace platform::os {

TTreeSaveFile::TTreeSaveFile(const QString& name) : target_(name) {}

TTreeSaveFile::~TTreeSaveFile() { Discard(); }

void TTreeSaveFile::Discard() {
  if (isOpen()) close();
  if (!temp_.isEmpty() && folder_.Valid()) folder_.Unlink(temp_);
  temp_.clear();
}

bool TTreeSaveFile::open(OpenMode mode) {
  if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
    setErrorString(QStringLiteral("Unsupported open mode"));
    return false;
  }
  cancelled_ = false;
  const QFileInfo info(target_);
  name_ = info.fileName();
  if (!PlainFileName(name_)) {
    setErrorString(qt_error_string(EISDIR));
    return false;
  }
  folder_ = TTreeFolder(info.path());
  if (!folder_.Valid()) {
    setErrorString(qt_error_string(folder_.Error()));
    return false;
  }
  // Refused now, as QSaveFile does, rather than after the whole file was written: a folder at
  // the name, or a file the user may not write.
  struct stat st {};
  if (folder_.Stat(name_, st)) {
    const int refused = S_ISDIR(st.st_mode)                                        ? EISDIR
                        : S_ISREG(st.st_mode) && !folder_.Allows(name_, W_OK) ? EACCES
                                                                               : 0;
    if (refused) {
      setErrorString(qt_error_string(refused));
      return false;
    }
  }
  // Stale ones of a station killed midway are replaced (a link at the name itself, never its
  // target); the process id keeps two stations' apart.
  temp_ = QStringLiteral("~%1.%2.grava").arg(name_).arg(::getpid());
  const int fd = folder_.Create(temp_, TAtName::Replace, O_WRONLY);
  if (fd < 0) {
    setErrorString(qt_error_string(errno));
    temp_.clear();
    return false;
  }
  if (!QFile::open(fd, WriteOnly | (mode & Text), AutoCloseHandle)) {
    ::close(fd);
    folder_.Unlink(temp_);
    temp_.clear();
    return false;
  }
  return true;
}

void TTreeSaveFile::cancelWriting() { cancelled_ = true; }

bool TTreeSaveFile::commit() {
  if (!isOpen() || temp_.isEmpty()) return false;
  if (cancelled_) {
    Discard();
    return false;
  }
  QString reason;
  bool ok = flush() && error() == NoError;
  if (!ok) reason = errorString();
  if (ok && ::fsync(handle()) != 0) {
    ok = false;
    reason = qt_error_string(errno);
  }
  close();
  if (ok && error() != NoError) {
    ok = false;
    reason = errorString();
  }
  if (ok && !folder_.Rename(temp_, folder_, name_)) {
    ok = false;
    reason = qt_error_string(errno);
  }
  if (!ok) {
    Discard();
    setErrorString(reason);
    return false;
  }
  temp_.clear();
  folder_.SyncEntries();
  return true;
}

bool CommitWhole(QSaveFile& file, QString* reason) {
  if (!file.isOpen()) {
    if (reason) *reason = file.errorString();
    return false;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    if (reason) *reason = file.errorString();
    file.cancelWriting();
    file.commit();  // discards the temporary file
    return false;
  }
  if (file.commit()) return true;
  if (reason) *reason = file.errorString();
  return false;
}

bool CommitWhole(TTreeSaveFile& file, QString* reason) {
  if (file.commit()) return true;
  if (reason) *reason = file.errorString();
  return false;
}

bool OpenOnDescriptor(QFile& file, int fd, QIODevice::OpenMode mode) {
  if (fd < 0) return false;
  if (file.open(fd, mode, QFileDevice::AutoCloseHandle)) return true;
  ::close(fd);
  errno = EBADF;
  return false;
}

}  // namespace platform::os
