#include "platform/os/instance_lock.h"

#include "platform/os/shell.h"

#include <QDir>
#include <QLockFile>

namespace platform::os {

InstanceLock::InstanceLock(const QString& name, const QString& folder)
    : path_(
          QDir(folder.isEmpty() ? TempFolder() : folder).filePath(name + QStringLiteral(".lock"))),
      lock_(std::make_unique<QLockFile>(path_)) {
  // Only a dead owner makes a lock stale, never its age: the program runs for days.
  lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryLock() {
  if (lock_->isLocked()) return true;
  return lock_->tryLock(0);
}

void InstanceLock::Unlock() {
  lock_->unlock();
}

bool InstanceLock::IsLocked() const {
  return lock_->isLocked();
}

}  // namespace platform::os
