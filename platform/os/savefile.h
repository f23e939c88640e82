// Putting a written file in place of its target, only when it was written whole.
#pragma once

#include <QFile>
#include <QString>

#include "platform/os/treepath.h"

class QSaveFile;

namespace platform::os {

// QSaveFile's work for a target that may lie in the office's tree: the new file is made under
// a name of its own in the target's folder, that folder reached beneath the tree's root without
// following a link (treepath.h), with the folder's group and bits; commit syncs it and renames
// it over the target within the folder's descriptor (a link at the target is replaced, never
// followed). Until commit the target stays as it was; a file neither committed nor kept is
// taken away on destruction. Open with QIODevice::WriteOnly.
class TTreeSaveFile : public QFile {
 public:
  explicit TTreeSaveFile(const QString& name = QString());
  ~TTreeSaveFile() override;
  TTreeSaveFile(const TTreeSaveFile&) = delete;
  TTreeSaveFile& operator=(const TTreeSaveFile&) = delete;

  // The target; the file written has a name of its own until commit.
  QString fileName() const override { return target_; }
  void setFileName(const QString& name) { target_ = name; }
  bool open(OpenMode mode) override;
  // Flushes, syncs, closes and renames over the target; false (errorString the system's
  // reason) when any step failed or cancelWriting was called, the target then untouched.
  bool commit();
  // The next commit discards the file.
  void cancelWriting();

 private:
  void Discard();

  QString target_;
  TTreeFolder folder_;
  QString name_;  // the target's plain name in folder_
  QString temp_;  // the file being written, in folder_
  bool cancelled_ = false;
};

// QSaveFile::commit() takes a last flush that wrote only part of its buffer (a disk that filled
// at the end) for a success: the flush and any error the file met on the way are checked
// first. A file not written whole is discarded and the target left as it was; false then, with
// the system's reason in reason.
bool CommitWhole(QSaveFile& file, QString* reason = nullptr);
bool CommitWhole(TTreeSaveFile& file, QString* reason = nullptr);

// file opened on a descriptor the tree's module gave (OpenInTree, OpenNamedFile,
// CreateTreeFile), owning it from here: false when fd < 0 (errno as the module left it) or Qt
// would not take it (the descriptor closed, EBADF).
bool OpenOnDescriptor(QFile& file, int fd, QIODevice::OpenMode mode);

}  // namespace platform::os
