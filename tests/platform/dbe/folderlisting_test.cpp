#include "platform/dbe/folderlisting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dbe::folderlisting {
namespace {

QStringList Names(const QString& folder, const QString& prefix = QStringLiteral(".j")) {
  QStringList r;
  for (const TEntry& e : Entries(folder, prefix)) r << e.name;
  return r;
}

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A folder's names are kept once its times have settled; every entry made, renamed or removed
// after that is seen at the next look, even where the folder's modification time is set back
// to what it was (its change time cannot be).
TEST(FolderListing, WhatChangesAfterALookIsSeenAtTheNext) {
  QTemporaryDir dir;
  const QString f = dir.path();
  Touch(f + "/.j.1");
  Touch(f + "/outro");
  // Settled: older than a coarse clock's tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(Names(f), QStringList{".j.1"});
  EXPECT_EQ(Names(f), QStringList{".j.1"});
  EXPECT_EQ(Names(f, QString()), (QStringList{".j.1", "outro"}));

  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &before), 0);
  Touch(f + "/.j.2");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), times, 0), 0);
  EXPECT_EQ(Names(f), (QStringList{".j.1", ".j.2"}));

  ASSERT_TRUE(QFile::rename(f + "/.j.1", f + "/.j.3"));
  EXPECT_EQ(Names(f), (QStringList{".j.2", ".j.3"}));
  ASSERT_TRUE(QFile::remove(f + "/.j.2"));
  EXPECT_EQ(Names(f), QStringList{".j.3"});

  // Another folder put at the same path.
  ASSERT_TRUE(QDir(f).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(f));
  EXPECT_TRUE(Names(f).isEmpty());
}

// A folder on a local disk is kept a moment after it changed, not seconds: each change made
// between looks a few milliseconds to a few tenths of a second apart is seen at the next.
TEST(FolderListing, ChangesMomentsApartAreEachSeen) {
  QTemporaryDir dir;
  const QString f = dir.path();
  QStringList want;
  for (int i = 0; i < 12; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(i * 20));
    const QString name = QStringLiteral(".j.%1").arg(i, 2, 10, QLatin1Char('0'));
    Touch(f + '/' + name);
    want << name;
    EXPECT_EQ(Names(f), want) << i;
    EXPECT_EQ(Names(f), want) << i;
    if (i % 3 == 2) {
      ASSERT_TRUE(QFile::remove(f + '/' + want.takeFirst()));
      EXPECT_EQ(Names(f), want) << i;
    }
  }
}

TEST(FolderListing, SaysWhichEntriesArePlainFilesAndWhichFolders) {
  QTemporaryDir dir;
  const QString f = dir.path();
  Touch(f + "/.j.file");
  ASSERT_TRUE(QDir().mkpath(f + "/.j.folder"));
  ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(f + "/.j.link").constData()), 0);
  const std::vector<TEntry> e = Entries(f, ".j.");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(e[0].regular && !e[0].folder) << e[0].name.toStdString();
  EXPECT_TRUE(!e[1].regular && e[1].folder) << e[1].name.toStdString();
  EXPECT_TRUE(!e[2].regular && !e[2].folder) << e[2].name.toStdString();
  EXPECT_TRUE(Entries(f + "/nenhuma", ".j").empty());
  // A folder reached through a link to it: its own entries.
  ASSERT_EQ(::symlink(QFile::encodeName(f + "/.j.folder").constData(),
                      QFile::encodeName(f + "/ligada").constData()),
            0);
  Touch(f + "/.j.folder/.j.dentro");
  ASSERT_EQ(Entries(f + "/ligada", ".j").size(), 1u);
  EXPECT_EQ(Entries(f + "/ligada", ".j")[0].name, ".j.dentro");
}

}  // namespace
}  // namespace dbe::folderlisting
