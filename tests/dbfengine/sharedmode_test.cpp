#include "dbfengine/sharedmode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

namespace {

mode_t ModeOf(const QByteArray& path) {
  struct stat st {};
  ::stat(path.constData(), &st);
  return st.st_mode & 07777;
}

// A file made under umask 022 in an office's 0770 folder is usable by the group: 0660.
TEST(SharedMode, ANewFileTakesTheFolderBitsWhateverTheUmask) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  const struct { mode_t folder, file; } cases[] = {{0770, 0660}, {0755, 0644}, {0700, 0600},
                                                   {02770, 0660}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(folder.constData(), c.folder), 0);
    const mode_t old = ::umask(022);
    const QByteArray file = folder + "/T.DBF";
    ::unlink(file.constData());
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0644);
    ::umask(old);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(dbfengine::ShareLike(fd, folder.constData()));
    ::close(fd);
    EXPECT_EQ(ModeOf(file), c.file) << std::oct << c.folder;
  }
  ::chmod(folder.constData(), 0700);
}

TEST(SharedMode, AFileTakesTheBitsOfTheTableItReplaces) {
  QTemporaryDir dir;
  const QByteArray old = QFile::encodeName(dir.path()) + "/CGPC.DBF";
  const QByteArray fresh = QFile::encodeName(dir.path()) + "/CGPC.NEW";
  ::close(::open(old.constData(), O_RDWR | O_CREAT, 0600));
  ::chmod(old.constData(), 0640);
  ::close(::open(fresh.constData(), O_RDWR | O_CREAT, 0600));
  EXPECT_TRUE(dbfengine::ShareLike(fresh.constData(), old.constData()));
  EXPECT_EQ(ModeOf(fresh), 0640u);
  EXPECT_FALSE(dbfengine::ShareLike(fresh.constData(), (old + ".missing").constData()));
}

}  // namespace
