#include "platform/os/instance_lock.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using namespace platform::os;

namespace {

TEST(InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto first = std::make_unique<InstanceLock>("ORBCTB", dir.path());
  InstanceLock second("ORBCTB", dir.path());
  InstanceLock other("OUTRO", dir.path());
  ASSERT_TRUE(first->TryLock());
  EXPECT_TRUE(first->TryLock());  // holding it already
  EXPECT_FALSE(second.TryLock());
  EXPECT_FALSE(second.IsLocked());
  EXPECT_TRUE(other.TryLock());  // another name is another lock
  first->Unlock();
  EXPECT_TRUE(second.TryLock());
  second.Unlock();
  ASSERT_TRUE(first->TryLock());
  first.reset();  // destruction releases
  EXPECT_TRUE(second.TryLock());
}

TEST(InstanceLockTest, ALockLeftByAnEndedProcessDoesNotBlock) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  InstanceLock lock("ORBCTB", dir.path());
  // The lock file of a process that no longer runs (no process has this number).
  QFile stale(lock.FilePath());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("2147483600\norbalistra\n");
  stale.close();
  EXPECT_TRUE(lock.TryLock());
}

// The lock belongs to the user: the session's folder, or the user's settings folder when the
// session has none, and the user's id in its name.
TEST(InstanceLockTest, TheDefaultFolderIsTheUsersOwn) {
  const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir sessao;
  qputenv("XDG_RUNTIME_DIR", sessao.path().toLocal8Bit());
  InstanceLock lock("orb-test-instance-lock");
  EXPECT_EQ(lock.FilePath(), QDir(sessao.path()).filePath(QStringLiteral("orb-test-instance-lock-%1.lock").arg(::getuid())));
  qunsetenv("XDG_RUNTIME_DIR");
  InstanceLock semSessao("orb-test-instance-lock");
  EXPECT_TRUE(semSessao.FilePath().startsWith(
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
  EXPECT_EQ(QFileInfo(semSessao.FilePath()).absolutePath(), UserLockFolder());
  if (!antes.isEmpty()) qputenv("XDG_RUNTIME_DIR", antes);
}

}  // namespace
