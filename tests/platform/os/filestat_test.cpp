// A file's size and identity asked without its times: the same device, inode, type and size as
// stat gives (the engine compares them with what stat gave elsewhere), the times left zero.
#include "platform/os/filestat.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {

using platform::os::StatWithoutTimes;

void ExpectSameAsStat(const struct stat& ours, const struct stat& plain) {
  EXPECT_EQ(ours.st_dev, plain.st_dev);
  EXPECT_EQ(ours.st_ino, plain.st_ino);
  EXPECT_EQ(ours.st_mode, plain.st_mode);
  EXPECT_EQ(ours.st_nlink, plain.st_nlink);
  EXPECT_EQ(ours.st_size, plain.st_size);
  EXPECT_EQ(ours.st_uid, plain.st_uid);
  EXPECT_EQ(ours.st_gid, plain.st_gid);
  EXPECT_EQ(ours.st_mtim.tv_sec, 0);
  EXPECT_EQ(ours.st_ctim.tv_sec, 0);
}

TEST(StatWithoutTimes, TellsWhatStatTellsButTheTimes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray file = QFile::encodeName(dir.filePath("a.dbf"));
  const QByteArray link = QFile::encodeName(dir.filePath("link"));
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0640);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "0123456789", 10, 4090), 10);
  ASSERT_EQ(::symlink(file.constData(), link.constData()), 0);

  struct stat plain {}, ours {};
  ASSERT_EQ(::fstat(fd, &plain), 0);
  ASSERT_TRUE(StatWithoutTimes(fd, ours));
  ExpectSameAsStat(ours, plain);
  EXPECT_EQ(ours.st_size, 4100);

  // A name in a folder is its own: a link answers for itself, never for the file it names.
  const int at = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY);
  ASSERT_GE(at, 0);
  for (const char* name : {"a.dbf", "link"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::fstatat(at, name, &plain, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_TRUE(StatWithoutTimesAt(at, name, ours));
    ExpectSameAsStat(ours, plain);
  }
  ::close(fd);

  errno = 0;
  EXPECT_FALSE(StatWithoutTimesAt(at, "none", ours));
  ::close(at);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(StatWithoutTimes(fd, ours));  // closed
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
