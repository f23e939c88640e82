// A named lock held for the life of its owner: the program's single-instance guard. It
// belongs to the user, not to the machine: the lock file lies in the user's session folder
// by default and its name carries the user's id, so each user of a shared machine (a
// terminal server) runs the program once. A file left behind by a process that has ended
// does not block the next start.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform::os {

class InstanceLock {
 public:
  // The lock file is <folder>/<name>-<user id>.lock; an empty folder means UserLockFolder().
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

// The user's session folder (XDG_RUNTIME_DIR, private to the user and gone at logout); when
// the session has none, the user's own settings folder (the temporary folder when that
// cannot be written).
QString UserLockFolder();

}  // namespace platform::os
