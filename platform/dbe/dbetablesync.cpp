// TTable: what it wrote since the last sync, and how those files reach the disk: by the
// station's redo log (redolog.h) or synced in place at the end of the sync scope it joined.
#include "platform/dbe/dbetable.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include "dbfengine/companionfile.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbflocks.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbfrecord.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/filestat.h"
#include "platform/os/treepath.h"

namespace dbe {

void TTable::FlushBuffers() {
  if (!Active()) return;
  ReleaseHold();  // its index pages go to the file first, so that the sync below covers them
  FlushIndexes();
  written_ = wfData | wfIndex | wfMemo;
  SyncWritten();
}

void TTable::BeforeWrite() {
  if (!inScope_) {
    if (!syncscope_internal::Join(this)) return;  // outside a scope a write is whole by itself
    inScope_ = true;
  }
  if (!syncscope_internal::Intended(this))
    syncscope_internal::Intend(this, heldFolder_, TableFileName());
}

void TTable::Written(unsigned files) {
  written_ |= files;
  if (inScope_) return;
  inScope_ = syncscope_internal::Join(this);
  if (inScope_) return;
  // A write of its own is an operation of its own: on the disk once its record is.
  if (LogsWrites()) {
    redolog::Flush();
    const auto log = redoData_->Log();
    if (!redolog::TakeFailed() && log.first >= 0) {
      SyncFile(log.first, log.second);
      written_ = 0;
      logged_ = false;
      redolog::TakeTouched();
      return;
    }
  }
  SyncWritten();
  if (std::string lost = redolog::TakeLost(); !lost.empty())
    throw EDbeError(TDbeErrorKind::WriteFailed, lost);
}

std::vector<std::pair<int, QString>> TTable::WrittenFiles() {
  std::vector<std::pair<int, QString>> files;
  if ((written_ & wfData) && Proxy().Handle() >= 0)
    files.emplace_back(Proxy().Handle(), Proxy().FileName());
  // The open streams' names: IndexFileName() searches the folder for the file's spelling.
  if ((written_ & wfIndex) && defs_->Count() && defs_->Items(0)->Stream().Handle() >= 0)
    files.emplace_back(defs_->Items(0)->Stream().Handle(), defs_->Items(0)->Stream().FileName());
  if ((written_ & wfMemo) && Memo().IsOpen() && Memo().Proxy().Handle() >= 0)
    files.emplace_back(Memo().Proxy().Handle(), Memo().Proxy().FileName());
  return files;
}

bool TTable::FileIdentity(int fd, const QString& name, uint64_t& device, uint64_t& inode) {
  for (const TFileIdentity& f : fileIds_)
    if (f.fd == fd && f.name == name) {
      device = f.device;
      inode = f.inode;
      return true;
    }
  struct stat st {};
  if (!platform::os::StatWithoutTimes(fd, st)) return false;
  device = uint64_t(st.st_dev);
  inode = uint64_t(st.st_ino);
  fileIds_.push_back({fd, name, device, inode});
  return true;
}

std::string TTable::SyncWrittenFiles() {
  const std::vector<std::pair<int, QString>> files = WrittenFiles();
  std::string errors = syncscope_internal::SyncFiles(files);
  if (logged_ && errors.empty() && !files.empty()) {
    // Synced in place: what the log holds of these files is void from here (redolog.h), or a
    // replay could put an older record over them.
    QStringList paths;
    for (const auto& f : files) paths << QFileInfo(f.second).absoluteFilePath();
    try {
      redolog::Barrier(folderhold_internal::Clean(QFileInfo(TableFileName()).absolutePath()),
                       paths, true);
    } catch (const std::exception& e) {
      errors = e.what();
    }
  }
  ForgetWritten();
  return errors;
}

void TTable::ForgetWritten() {
  written_ = 0;
  unlogged_ = logged_ = false;
}

void TTable::ScopeEnded() {
  ForgetWritten();
  inScope_ = false;
}

bool TTable::OpenedAlone() {
  return exclusive_ || !AccessMode().IsShared();
}

std::unique_ptr<TRedoFile> TTable::AttachRedo(dbfengine::TProxyStream& stream) {
  return TRedoFile::Attach(stream, *this, OpenedAlone());
}

bool TTable::LogsWrites() {
  if (unlogged_ || !redoData_) return false;
  if (Memo().IsOpen() && !redoMemo_) return false;
  return !defs_->Count() || defs_->Items(0)->Stream().Handle() < 0 || redoIndex_ != nullptr;
}

QStringList TTable::OwnFiles() {
  QStringList files{QFileInfo(TableFileName()).absoluteFilePath()};
  if (defs_->Count() && defs_->Items(0)->Stream().Handle() >= 0)
    files << QFileInfo(defs_->Items(0)->Stream().FileName()).absoluteFilePath();
  else if (const QString index = IndexFileName(); !index.isEmpty())
    files << QFileInfo(index).absoluteFilePath();
  if (Memo().IsOpen()) files << QFileInfo(Memo().Proxy().FileName()).absoluteFilePath();
  return files;
}

void TTable::ShieldFromLog() {
  const QString folder = folderhold_internal::Clean(QFileInfo(TableFileName()).absolutePath());
  const QStringList files = OwnFiles();
  if (!redolog::HasRecordsFor(folder, files)) return;
  redolog::Barrier(folder, files);
}

void TTable::SyncWritten() {
  const std::string errors = SyncWrittenFiles();
  if (!errors.empty()) throw EDbeError(TDbeErrorKind::WriteFailed, errors);
}

}  // namespace dbe
