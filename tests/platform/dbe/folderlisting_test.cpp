#include "platform/dbe/folderlisting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

#include "tests/common/rede.h"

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

// What a network client shows of a folder's times may lag behind another computer's change
// to it (the attributes it keeps: a second on SMB, a minute on NFS): times that do not move
// (frozen by the stat hook, settled long ago) keep a listing on a local disk as before, and
// never hide a name from a folder on a network file system, read at every look.
TEST(FolderListing, ANameAnotherComputerMadeIsSeenAtOnceOnANetworkFileSystem) {
  QTemporaryDir dir;
  const QString f = dir.path();
  Touch(f + "/.j.0");
  static struct stat frozen {};
  ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &frozen), 0);
  frozen.st_mtim.tv_sec -= 60;
  frozen.st_ctim.tv_sec -= 60;
  struct Restore {
    decltype(folderlisting_internal::FolderStat) stat = folderlisting_internal::FolderStat;
    ~Restore() { folderlisting_internal::FolderStat = stat; }
  } restore;
  folderlisting_internal::FolderStat = [](const char*, struct stat* st) {
    *st = frozen;
    return 0;
  };
  QStringList want{".j.0"};
  for (const bool network : {false, true}) {
    const rede_teste::TComoEmRede rede(network);
    EXPECT_EQ(Names(f), want) << network;
    const QString name = network ? QStringLiteral(".j.rede") : QStringLiteral(".j.local");
    Touch(f + '/' + name);  // another computer's
    QStringList seen = want;
    seen << name;
    seen.sort();
    EXPECT_EQ(Names(f), network ? seen : want) << network;
    want = seen;
  }
}

// The same by the file system the folder is on, as statfs reports it (no setting): on a FUSE
// mount, NFS or SMB a name another computer made is seen at the next look, though the folder's
// times have not moved; on a local disk the listing is kept as before. The type is asked once a
// folder, not at every look.
TEST(FolderListing, AFolderOnAShareIsReadAfreshAtEveryLookByItsFileSystemType) {
  static struct stat frozen {};
  static uint32_t type = 0;
  static int asked = 0;
  struct Restore {
    decltype(folderlisting_internal::FolderStat) stat = folderlisting_internal::FolderStat;
    decltype(folderlisting_internal::FolderStatFs) statFs = folderlisting_internal::FolderStatFs;
    ~Restore() {
      folderlisting_internal::FolderStat = stat;
      folderlisting_internal::FolderStatFs = statFs;
    }
  } restore;
  folderlisting_internal::FolderStat = [](const char*, struct stat* st) {
    *st = frozen;
    return 0;
  };
  folderlisting_internal::FolderStatFs = [](const char*, struct statfs* fs) {
    ++asked;
    *fs = {};
    fs->f_type = decltype(fs->f_type)(type);
    return 0;
  };
  // No setting: the file system alone decides.
  const QByteArray setting = qgetenv("ORBALISTRA_REDE");
  qunsetenv("ORBALISTRA_REDE");
  struct Puts {
    QByteArray back;
    ~Puts() {
      if (!back.isNull()) qputenv("ORBALISTRA_REDE", back);
    }
  } puts{setting};
  const struct {
    const char* name;
    uint32_t type;
    bool afresh;
  } cases[] = {{"FUSE", 0x65735546u, true}, {"NFS", 0x6969u, true}, {"SMB2", 0xFE534D42u, true},
               {"CIFS", 0xFF534D42u, true}, {"ext4", 0xEF53u, false}, {"XFS", 0x58465342u, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString f = dir.path();
    Touch(f + "/.j.0");
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &frozen), 0);
    frozen.st_mtim.tv_sec -= 60;  // settled long ago, and not moving
    frozen.st_ctim.tv_sec -= 60;
    type = c.type;
    asked = 0;
    EXPECT_EQ(Names(f), QStringList{".j.0"});
    Touch(f + "/.j.1");  // another computer's
    for (int look = 0; look < 5; ++look)
      EXPECT_EQ(Names(f), c.afresh ? QStringList({".j.0", ".j.1"}) : QStringList{".j.0"});
    EXPECT_EQ(asked, 1);
  }
}

// The file systems whose listings are kept: the machine's own disks, never a share.
TEST(FolderListing, OnlyALocalDisksListingsAreKept) {
  const struct {
    uint32_t type;
    bool local;
  } cases[] = {{0xEF53u, true},      {0x58465342u, true},  {0x9123683Eu, true},
               {0x01021994u, true},  {0x6969u, false},     {0x517Bu, false},
               {0xFF534D42u, false}, {0xFE534D42u, false}, {0x65735546u, false},
               {0x01021997u, false}, {0x00C36400u, false}, {0x5346414Fu, false},
               {0u, false}};
  for (const auto& c : cases) EXPECT_EQ(LocalDiskType(c.type), c.local) << std::hex << c.type;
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
