// A named lock held for the life of its owner: the program's single-instance guard.
// A lock file in a folder (the temporary folder by default); a file left behind by a
// process that has ended does not block the next start.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform::os {

class InstanceLock {
 public:
  // The lock file is <folder>/<name>.lock; an empty folder means the temporary folder.
  explicit InstanceLock(const QString& name, const QString& folder = {});
  ~InstanceLock();  // releases the lock
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object now holds the lock; false when another holder has it.
  // Never waits.
  bool TryLock();
  void Unlock();
  bool IsLocked() const;
  QString FilePath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace platform::os
