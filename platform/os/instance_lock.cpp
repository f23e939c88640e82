#include "platform/os/instance_lock.h"


#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace platform::os {

QString UserLockFolder() {
  const QString sessao = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QFileInfo info(sessao);
  if (!sessao.isEmpty() && info.isDir() && info.isWritable() && info.ownerId() == ::getuid())
    return sessao;
  const QString pasta =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
          .filePath(QStringLiteral("ORBALISTRA"));
  // A home that cannot be written (a kiosk account): the temporary folder, where the user's
  // id in the name still keeps users apart.
  if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isWritable()) return QDir::tempPath();
  return pasta;
}

InstanceLock::InstanceLock(const QString& name, const QString& folder)
    : path_(QDir(folder.isEmpty() ? UserLockFolder() : folder)
                .filePath(name + QLatin1Char('-') + QString::number(::getuid()) +
                          QStringLiteral(".lock"))),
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
