// A power cut keeps of each table file any mix of what was written since it was last synced.
// The stations' redo logs put back every operation that returned: the stations here are forked
// processes that end without closing anything, and the "cut" puts back the files as they were
// last synced before the next station opens the folder.
#include "platform/dbe/redolog.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/rede.h"
#include "tests/platform/dbe/saldostable.h"

#ifndef CLONE_NEWTIME
#define CLONE_NEWTIME 0x00000080
#endif

namespace dbe {
namespace {

using TFiles = std::map<QString, QByteArray>;  // by name in the folder

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

int NoSync(int) {
  return 0;
}

// A log whose header was written again (a start over) cannot be synced; nothing else is
// synced at all.
int StartOverFails(int fd) {
  char head[12];
  if (::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
      std::memcmp(head, "ORDIARIO", 8) == 0 && uint8_t(head[8]) > 1) {
    errno = EIO;
    return -1;
  }
  return 0;
}

// Syncs by inode.
std::map<ino_t, int> syncsOf;
int CountingSync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) ++syncsOf[st.st_ino];
  return 0;
}

// Syncs that keep, of each table file, what it held as it was synced (into keptDir, by name):
// what a power cut leaves of it. The logs are synced at every operation's end, so as the last
// operation left them.
QString keptDir;
int KeepingSync(int fd) {
  const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
  const QString name = QFileInfo(path).fileName();
  if (name.endsWith(QLatin1String(".DBF")) || name.endsWith(QLatin1String(".MDX"))) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QFile kept(QDir(keptDir).filePath(name));
    if (!kept.open(QIODevice::WriteOnly | QIODevice::Truncate) || kept.write(f.readAll()) < 0)
      return -1;
  }
  return 0;
}

class RedoLog : public TSaldosTest {
 protected:
  static constexpr int kRows = 40;

  void SetUp() override {
    Create();
    TTable t;
    Open(t);
    TBatchScope lote;
    for (int i = 0; i < kRows; ++i) Add(t, Code(i), i);
  }
  // One operation, as the entry form posts: the row's value raised under its lock.
  static void Raise(TTable& t, int row, int by) {
    TOperationScope operacao;
    ASSERT_TRUE(t.FindKey({Code(row)}));
    t.Edit();
    t.FieldByName("VALOR")->SetAsInteger(t.FieldByName("VALOR")->AsInteger() + by);
    t.Post();
  }
  // The table's files, and the logs too when asked.
  TFiles Files(bool logs) {
    TFiles out;
    const QDir d(dir.path());
    QStringList names{"SALDOS.DBF", "SALDOS.MDX"};
    if (logs)
      names << d.entryList({QLatin1String(kRedoLogPrefix) + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& n : names) out[n] = Read(d.filePath(n));
    return out;
  }
  void Put(const TFiles& files) {
    for (const auto& [name, bytes] : files) Write(dir.filePath(name), bytes);
  }
  // Runs a station in a process of its own, which ends without closing a table: whatever it
  // did not checkpoint is left in its log.
  static void Station(const std::function<void(TTable&)>& work, RedoLog* self) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        auto* t = new TTable;  // never closed
        self->Open(*t);
        work(*t);
      } catch (...) {
        _exit(1);
      }
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A station of its own that is left running: work runs, then it tells the test over a pipe
  // and waits there until it is killed.
  pid_t Waiting(const std::function<void(TTable&)>& work) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(ready[0]);
      try {
        auto* t = new TTable;  // never closed
        Open(*t);
        work(*t);
      } catch (...) {
        _exit(1);
      }
      const char c = ::testing::Test::HasFailure() ? 'f' : 'k';
      if (::write(ready[1], &c, 1) != 1) _exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool ok = ::read(ready[0], &c, 1) == 1 && c == 'k';
    ::close(ready[0]);
    if (!ok) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return -1;
    }
    return pid;
  }
  static int ExitOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  // The files as a station that appended left them, the end mark its appends did not reach
  // written as the table closed.
  void ExpectAsLeft(const TFiles& written) {
    const TFiles now = Files(false);
    EXPECT_EQ(now.at("SALDOS.MDX"), written.at("SALDOS.MDX"));
    EXPECT_EQ(now.at("SALDOS.DBF"), written.at("SALDOS.DBF") + '\x1A');
  }
  // A station that adds rows, each in an operation of its own (an index page and its header,
  // and a row), until the folder's log, its first 12 bytes and its size, is `enough`, and then
  // `more`; syncs skipped: the count of operations, not the disk, is the point. Answers the
  // rows added. An operation's record holds what it changed, so how many
  // make a log of some size is not a fixed figure.
  int AddInOperationsUntil(const std::function<bool(const QByteArray&, qint64)>& enough,
                           int more = 0, TSyncFunction sync = NoSync) {
    QTemporaryFile count;
    if (!count.open()) return -1;
    const QString countPath = count.fileName();
    const QString folder = dir.path();
    Station(
        [&](TTable& t) {
          SetSyncFunction(sync);
          int added = 0, after = -1;
          for (; added < 200000 && after != 0; ++added) {
            TOperationScope operacao;
            Add(t, Code(kRows + added), added);
            if (after > 0) {
              --after;
            } else if (added % 50 == 0) {
              const QStringList logs =
                  QDir(folder).entryList({QLatin1String(kRedoLogPrefix) + u'*'},
                                         QDir::Files | QDir::Hidden);
              if (logs.size() == 1) {
                QFile log(QDir(folder).filePath(logs[0]));
                if (log.open(QIODevice::ReadOnly) && enough(log.read(12), log.size()))
                  after = more;
              }
            }
          }
          SetSyncFunction(nullptr);
          Write(countPath, QByteArray::number(added));
        },
        this);
    return Read(countPath).toInt();
  }
  // The folder's log, which must be the only one.
  void OnlyLog(QString& path) {
    const QStringList logs =
        QDir(dir.path())
            .entryList({QLatin1String(kRedoLogPrefix) + u'*'}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(logs.size(), 1);
    path = dir.filePath(logs[0]);
  }
  // A station's disk full as its log has to grow past its first size; sync the one it runs with.
  static void FullDisk(TSyncFunction sync) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{rlim_t(kRedoLogFirst), rlim_t(kRedoLogFirst)};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    SetSyncFunction(sync);
  }
  // Rows() of an open whose replay of the log must leave the files as they are.
  std::map<QString, int> RowsOfAReplayThatChangesNothing() {
    const TFiles written = Files(false);
    auto rows = Rows();
    EXPECT_EQ(Files(false), written);
    return rows;
  }
  // Value of every live row, read through the index.
  std::map<QString, int> Rows() {
    std::map<QString, int> rows;
    TTable t;
    Open(t);
    for (t.First(); !t.Eof(); t.Next())
      rows[t.FieldByName("CODIGO")->AsString().trimmed()] = t.FieldByName("VALOR")->AsInteger();
    return rows;
  }
};

TEST_F(RedoLog, WhatAPowerCutTookFromAnyMixOfTheFilesComesBackFromTheLog) {
  const TFiles synced = Files(false);  // as the making of the table left them on the disk
  Station(
      [](TTable& t) {
        for (int i = 0; i < 10; ++i) Raise(t, i, 100);
        TOperationScope operacao;
        Add(t, "NOVO", 7);
      },
      this);
  const TFiles written = Files(true);
  // Which files the cut took back to their last sync.
  const std::vector<QStringList> cases{
      {"SALDOS.DBF", "SALDOS.MDX"}, {"SALDOS.DBF"}, {"SALDOS.MDX"}, {}};
  for (const QStringList& lost : cases) {
    SCOPED_TRACE(lost.join(",").toStdString());
    Put(written);
    for (const QString& name : lost) Write(dir.filePath(name), synced.at(name));
    EXPECT_TRUE(redolog::HasRecords(dir.path()));
    {
      TTable t;
      Open(t);  // the folder's first table: the log is replayed
      EXPECT_EQ(t.RecordCount(), kRows + 1);
    }
    ExpectAsLeft(written);
    EXPECT_FALSE(redolog::HasRecords(dir.path()));  // checkpointed
  }
  const auto rows = Rows();
  EXPECT_EQ(rows.at(Code(3)), 103);
  EXPECT_EQ(rows.at(Code(20)), 20);
  EXPECT_EQ(rows.at("NOVO"), 7);
}

// Stations that come and go each leave a log; the next one alone in the folder writes in what
// they logged and removes their logs, so the folder keeps the last one's only. The last one's
// records still come back after a power cut that took the files to their last sync.
TEST_F(RedoLog, TheLogsOfStationsGoneAreRemovedOnceWrittenIn) {
  auto logs = [this] {
    return QDir(dir.path())
        .entryList({QLatin1String(kRedoLogPrefix) + u'*'}, QDir::Files | QDir::Hidden);
  };
  for (int station = 0; station < 4; ++station) {
    Station(
        [this, station](TTable& t) {
          // Opened: the logs of the stations before are in the files, synced. The disk now.
          Write(dir.filePath("cut.DBF"), Read(dir.filePath("SALDOS.DBF")));
          Write(dir.filePath("cut.MDX"), Read(dir.filePath("SALDOS.MDX")));
          for (int i = 0; i < 5; ++i) Raise(t, station * 5 + i, 100);
        },
        this);
    EXPECT_EQ(logs().size(), 1) << logs().join(u' ').toStdString();
  }
  Write(dir.filePath("SALDOS.DBF"), Read(dir.filePath("cut.DBF")));  // the power cut
  Write(dir.filePath("SALDOS.MDX"), Read(dir.filePath("cut.MDX")));
  const auto rows = Rows();
  for (int i = 0; i < kRows; ++i) EXPECT_EQ(rows.at(Code(i)), i + (i < 20 ? 100 : 0)) << i;
  EXPECT_TRUE(logs().isEmpty()) << logs().join(u' ').toStdString();
}

TEST_F(RedoLog, TwoStationsRaisingTheSameRowsLoseNothingAcrossAPowerCut) {
  const TFiles synced = Files(false);
  const pid_t a = fork();
  ASSERT_GE(a, 0);
  if (a == 0) {
    Station([](TTable& t) { for (int i = 0; i < 60; ++i) Raise(t, i % 5, 1); }, this);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  Station([](TTable& t) { for (int i = 0; i < 60; ++i) Raise(t, i % 5, 1000); }, this);
  int status = 0;
  ASSERT_EQ(waitpid(a, &status, 0), a);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const TFiles written = Files(false);
  Put(synced);  // every write of both stations lost in place; only their logs are left
  const auto rows = Rows();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows.at(Code(i)), i + 12 * 1001) << i;
  EXPECT_EQ(Files(false), written);
}

TEST_F(RedoLog, ABatchHoldAfterLoggedWritesIsNotUndoneByTheReplay) {
  TTable outra;  // another station's table: the batch below cannot empty the log
  Open(outra);
  Station(
      [](TTable& t) {
        Raise(t, 0, 1);
        {
          TBatchScope lote;  // its hold writes without the log: a barrier first
          for (int i = 0; i < kRows; ++i) {
            ASSERT_TRUE(t.FindKey({Code(i)}));
            t.Edit();
            t.FieldByName("VALOR")->SetAsInteger(t.FieldByName("VALOR")->AsInteger() + 10);
            t.Post();
          }
        }
        Raise(t, 1, 5);
      },
      this);
  outra.Close();
  EXPECT_TRUE(redolog::HasRecords(dir.path()));
  const auto rows = RowsOfAReplayThatChangesNothing();  // the raises before the batch stay under it
  EXPECT_EQ(rows.at(Code(0)), 11);
  EXPECT_EQ(rows.at(Code(1)), 16);
  EXPECT_EQ(rows.at(Code(2)), 12);
}

TEST_F(RedoLog, ALogThatCannotGrowStartsOverAndOlderRecordsDoNotComeBack) {
  TTable outra;  // another station's table: no checkpoint empties the logs in between
  Open(outra);
  Station([](TTable& t) { for (int i = 0; i < 5; ++i) Raise(t, i, 1000); }, this);
  // The next station takes up that log and finds the disk full as the log has to grow: the
  // raises whose frames no longer fit go to the disk in place.
  Station(
      [](TTable& t) {
        ASSERT_NO_FATAL_FAILURE(FullDisk(NoSync));
        for (int i = 0; i < 4000; ++i) Raise(t, i % 5, 1);
        SetSyncFunction(nullptr);
      },
      this);
  outra.Close();
  QString theLog;
  ASSERT_NO_FATAL_FAILURE(OnlyLog(theLog));
  EXPECT_EQ(QFileInfo(theLog).size(), kRedoLogFirst);
  const auto rows = RowsOfAReplayThatChangesNothing();  // nothing older than the raises in place
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows.at(Code(i)), i + 1000 + 800) << i;
}

// A full log that cannot start over (its header cannot be synced) cannot void the records
// older than the operation's writes: the operation is not called done.
TEST_F(RedoLog, AnOperationWhoseLogCannotStartOverIsNotCalledDone) {
  TTable outra;  // another station's table: no checkpoint empties the logs in between
  Open(outra);
  Station(
      [](TTable& t) {
        ASSERT_NO_FATAL_FAILURE(FullDisk(StartOverFails));
        int told = 0;
        for (int i = 0; i < 4000 && !told; ++i) {
          try {
            Raise(t, i % 5, 1);
          } catch (const EDbeError& e) {
            EXPECT_EQ(e.kind(), TDbeErrorKind::WriteFailed);
            ++told;
          }
        }
        SetSyncFunction(nullptr);
        EXPECT_EQ(told, 1);
      },
      this);
}

TEST_F(RedoLog, AFolderHoldAfterACrashWritesInWhatTheLogsHold) {
  const TFiles synced = Files(false);
  Station([](TTable& t) { for (int i = 0; i < 5; ++i) Raise(t, i, 100); }, this);
  Put(synced);  // the cut took every write in place
  { TFolderHold hold({dir.path()}); }  // a whole-folder operation before any table is opened
  const auto rows = Rows();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows.at(Code(i)), i + 100) << i;
}

// Another thread's operation under way while the folder is checkpointed: its records, still
// to come into the log, are of writes the checkpoint did not sync.
TEST_F(RedoLog, ACheckpointLeavesAnotherThreadsRecordsLive) {
  {
    TTable outra;
    outra.SetDatabaseName(dir.path());
    outra.SetTableName("OUTRA.DBF");
    outra.DBFFieldDefs().Add("NOME", 'C', 10);
    outra.CreateTable();
  }
  const TFiles synced = Files(false);
  Station(
      [this](TTable&) {
        TTable outra;  // a logged write elsewhere in the folder: the hold checkpoints
        outra.SetDatabaseName(dir.path());
        outra.SetTableName("OUTRA.DBF");
        outra.Open();
        {
          TOperationScope operacao;
          outra.Append();
          outra.FieldByName("NOME")->SetAsString("X");
          outra.Post();
        }
        std::atomic<int> step{0};
        std::thread other([&] {
          auto* t = new TTable;  // never closed
          Open(*t);
          TOperationScope operacao;
          ASSERT_TRUE(t->FindKey({Code(1)}));
          t->Edit();
          t->FieldByName("VALOR")->SetAsInteger(101);
          t->Post();
          step = 1;
          while (step != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (step != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        { TFolderHold hold({dir.path()}); }
        step = 2;
        other.join();
      },
      this);
  Put({{"SALDOS.DBF", synced.at("SALDOS.DBF")}});  // the raise was never synced in place
  EXPECT_EQ(Rows().at(Code(1)), 101);
}

// The first open of a folder finishes a swap left there. Another thread of the process that
// opens a table of it meanwhile waits: else it would work on a file about to be replaced.
TEST_F(RedoLog, AnotherThreadWaitsWhileTheFolderIsSetUp) {
  const QString copias = dir.filePath("copias");
  ASSERT_TRUE(QDir().mkpath(copias));
  {
    TFolderHold hold({dir.path()});
    for (const char* f : {"SALDOS.DBF", "SALDOS.MDX"})
      ASSERT_TRUE(QFile::copy(dir.filePath(f), copias + u'/' + QLatin1String(f)));
    TFileSwap swap(dir.path());
    swap.AddTable(dir.path(), "SALDOS", copias, "SALDOS");
    swap.Arm();  // work in place that is never disarmed: the copies go back at the next open
    TTable t;
    Open(t);
    Raise(t, 0, 5000);
  }
  std::atomic<bool> raised{false};
  std::thread other;
  folderhold_internal::AfterTake = [&](const QStringList&) {
    if (other.joinable()) return;
    other = std::thread([&] {
      TTable t;
      Open(t);
      Raise(t, 0, 1000);
      raised = true;
    });
    for (int i = 0; i < 60 && !raised; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  {
    TTable t;
    Open(t);
  }
  folderhold_internal::AfterTake = nullptr;
  ASSERT_TRUE(other.joinable());
  other.join();
  EXPECT_EQ(Rows().at(Code(0)), 1000);
}

TEST_F(RedoLog, RecordsOfAFileSinceReplacedAreNotReplayed) {
  Station([](TTable& t) { for (int i = 0; i < 10; ++i) Raise(t, i, 100); }, this);
  ASSERT_TRUE(QFile::remove(dir.filePath("SALDOS.DBF")));
  ASSERT_TRUE(QFile::remove(dir.filePath("SALDOS.MDX")));
  Create();
  EXPECT_TRUE(RowsOfAReplayThatChangesNothing().empty());
}

TEST_F(RedoLog, ATornFrameEndsTheReplay) {
  const TFiles synced = Files(false);
  Station([](TTable& t) { Raise(t, 0, 100); Raise(t, 1, 100); }, this);
  // The last frame of the log, its body torn.
  QString theLog;
  ASSERT_NO_FATAL_FAILURE(OnlyLog(theLog));
  QByteArray log = Read(theLog);
  auto le = [&](int at) {
    return uint32_t(uint8_t(log[at])) | uint32_t(uint8_t(log[at + 1])) << 8 |
           uint32_t(uint8_t(log[at + 2])) << 16 | uint32_t(uint8_t(log[at + 3])) << 24;
  };
  int at = int(kRedoLogHeader), last = -1;
  while (log.mid(at, 4) == "ORRF" && le(at + 4) == le(8)) {
    last = at;
    at += 12 + int(le(at + 8)) + 4;
  }
  ASSERT_GT(last, int(kRedoLogHeader));  // one frame before it
  log[last + 12 + 20] = char(log[last + 12 + 20] ^ 0x55);
  Write(theLog, log);
  Put(synced);
  const auto rows = Rows();
  EXPECT_EQ(rows.at(Code(0)), 100);
  EXPECT_EQ(rows.at(Code(1)), 1);
}

// A log of megabytes (frames across every block the replay reads it by) comes back whole.
TEST_F(RedoLog, ALogOfMegabytesComesBackWholeAfterAPowerCut) {
  const TFiles synced = Files(false);
  // Past 2 MB: the log has doubled past the megabytes its frames fill.
  const int kAdded = AddInOperationsUntil([](const QByteArray&, qint64 size) {
    return size > (2 << 20);
  });
  ASSERT_GT(kAdded, 0);
  QString theLog;
  ASSERT_NO_FATAL_FAILURE(OnlyLog(theLog));
  const QByteArray log = Read(theLog);
  ASSERT_EQ(uint8_t(log[8]), 1);  // not started over: every frame is live
  ASSERT_GT(log.size(), 2 << 20);
  const TFiles written = Files(false);
  Put(synced);  // the cut took every write since the table was made
  const auto rows = Rows();
  EXPECT_EQ(rows.size(), size_t(kRows + kAdded));
  EXPECT_EQ(rows.at(Code(kRows + kAdded - 1)), kAdded - 1);
  ExpectAsLeft(written);
}

// Keys that land anywhere in the pages (between others, in splits, changed, removed): the log
// holds of a page written in place what changed in it, and a replay over the pages as the disk
// last had them puts back every byte.
TEST_F(RedoLog, WhatChangedInEachPagePutsThePagesBack) {
  const TFiles synced = Files(false);
  constexpr int kNew = 400;
  std::map<QString, int> want;
  for (int i = 0; i < kRows; ++i) want[Code(i)] = i;
  std::vector<int> order(kNew);
  for (int i = 0; i < kNew; ++i) order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  const auto code = [](int i) { return Code(kRows + 3 * i); };  // room between them
  for (int i : order) want[code(i)] = i;
  for (int i = 0; i < kNew; i += 5) {
    want.erase(code(i));
    want[Code(kRows + 3 * i + 1)] = i;
  }
  for (int i = 1; i < kNew; i += 7)
    if (i % 5 != 0) want.erase(code(i));
  Station(
      [&](TTable& t) {
        SetSyncFunction(NoSync);
        for (int i : order) {
          TOperationScope operacao;
          Add(t, code(i), i);
        }
        for (int i = 0; i < kNew; i += 5) {
          TOperationScope operacao;
          ASSERT_TRUE(t.FindKey({code(i)}));
          t.Edit();
          t.FieldByName("CODIGO")->SetAsString(Code(kRows + 3 * i + 1));
          t.Post();
        }
        for (int i = 1; i < kNew; i += 7) {
          if (i % 5 == 0) continue;
          TOperationScope operacao;
          ASSERT_TRUE(t.FindKey({code(i)}));
          t.Delete();
        }
        SetSyncFunction(nullptr);
      },
      this);
  QString theLog;
  ASSERT_NO_FATAL_FAILURE(OnlyLog(theLog));
  const TFiles written = Files(false);
  Put(synced);
  EXPECT_EQ(Rows(), want);
  ExpectAsLeft(written);
}

TEST_F(RedoLog, AFullLogStartsOverInPlace) {
  // Until it started over, and some operations after that.
  const int added = AddInOperationsUntil(
      [](const QByteArray& head, qint64) { return head.size() > 8 && uint8_t(head[8]) > 1; },
      300);
  ASSERT_GT(added, 0);
  QString theLog;
  ASSERT_NO_FATAL_FAILURE(OnlyLog(theLog));
  EXPECT_EQ(QFileInfo(theLog).size(), kRedoLogSize);
  const QByteArray header = Read(theLog).left(12);
  EXPECT_GT(uint8_t(header[8]), 1);  // a later generation
  const TFiles written = Files(false);
  const auto rows = Rows();  // replaying what followed the last start leaves the files as they are
  EXPECT_EQ(rows.size(), size_t(kRows + added));
  EXPECT_EQ(rows.at(Code(kRows + added - 1)), added - 1);
  ExpectAsLeft(written);
}

// A log alone in its folder starts over having synced the files it named, each by itself (not
// the whole file system, which waits for every other program's writes): a power cut after that
// loses no operation, those before the start in the files, those after it in the log.
TEST_F(RedoLog, AFullLogAloneInItsFolderSyncsTheFilesItNamedAsItStartsOver) {
  const TFiles synced = Files(false);
  QTemporaryDir kept;
  ASSERT_TRUE(kept.isValid());
  keptDir = kept.path();
  const int added = AddInOperationsUntil(
      [](const QByteArray& head, qint64) { return head.size() > 8 && uint8_t(head[8]) > 1; }, 30,
      KeepingSync);
  ASSERT_GT(added, 30);
  TFiles cut = synced;
  for (const auto& [name, bytes] : synced) {
    ASSERT_TRUE(QFile::exists(QDir(keptDir).filePath(name))) << name.toStdString();
    cut[name] = Read(QDir(keptDir).filePath(name));
  }
  Put(cut);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), size_t(kRows + added));
  for (int i = 0; i < added; ++i) EXPECT_EQ(rows.at(Code(kRows + i)), i) << i;
}

// The monotonic clock starts again at each boot. A boot that ran a day ended with a clean
// close, whose checkpoint is a day in; the next boot's raises, each reported done, are then
// cut off by a power cut after the n-th: every one of them comes back.
TEST_F(RedoLog, ABootsRecordsOutliveTheCheckpointOfALongerBootBefore) {
  constexpr int64_t kDay = int64_t(86400) * 1000000000;
  std::map<QString, int> expected = Rows();
  int boot = 0;
  for (const int posted : {1, 9, 40}) {
    SCOPED_TRACE(posted);
    const pid_t pid = fork();
    if (pid == 0) {
      redolog::SetClockForTest("boot-" + std::to_string(boot), kDay);
      {
        TTable t;
        Open(t);
        for (int i = 0; i < 5; ++i) Raise(t, i, 1);
      }  // closed: the folder's last table checkpoints the log
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ASSERT_EQ(ExitOf(pid), 0);
    for (int i = 0; i < 5; ++i) expected[Code(i)] += 1;
    const TFiles synced = Files(false);
    ASSERT_FALSE(redolog::HasRecords(dir.path()));
    const std::string next = "boot-" + std::to_string(boot + 1);
    Station(
        [&](TTable& t) {
          redolog::SetClockForTest(next, 0);
          for (int i = 0; i < posted; ++i) Raise(t, i, 100);
        },
        this);
    for (int i = 0; i < posted; ++i) expected[Code(i)] += 100;
    Put(synced);  // the cut: nothing written in place since the boot began reached the disk
    redolog::SetClockForTest("boot-" + std::to_string(boot + 2), 0);
    EXPECT_EQ(Rows(), expected);
    redolog::SetClockForTest(std::string(), 0);
    boot += 3;
  }
}

// The same with the boot before run a day ahead in a time namespace of its own, where the
// system has them.
TEST_F(RedoLog, ABootsRecordsOutliveTheCheckpointOfABootADayAheadInATimeNamespace) {
  const pid_t outer = fork();
  if (outer == 0) {
    if (::unshare(CLONE_NEWTIME) != 0) _exit(77);
    QFile offsets(QStringLiteral("/proc/self/timens_offsets"));
    if (!offsets.open(QIODevice::WriteOnly) || offsets.write("monotonic 86400 0\n") < 0) _exit(77);
    offsets.close();
    const pid_t inner = fork();  // the namespace is its children's
    if (inner == 0) {
      redolog::SetClockForTest(std::string(), 0);
      {
        TTable t;
        Open(t);
        for (int i = 0; i < 5; ++i) Raise(t, i, 1);
      }  // closed: the checkpoint is a day in
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    _exit(ExitOf(inner));
  }
  const int code = ExitOf(outer);
  if (code == 77) GTEST_SKIP() << "no time namespace here";
  ASSERT_EQ(code, 0);
  const TFiles synced = Files(false);
  ASSERT_FALSE(redolog::HasRecords(dir.path()));
  Station(
      [](TTable& t) {
        redolog::SetClockForTest(std::string(), 0);
        for (int i = 0; i < 40; ++i) Raise(t, i, 100);
      },
      this);
  Put(synced);  // the cut
  const auto rows = Rows();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(rows.at(Code(i)), i + (i < 5 ? 101 : 100)) << i;
}

// Records an earlier boot left live while another station had the folder open (so that none
// put them back at the boot's first open) wait for a station alone there: until then nobody
// writes over their files, and nothing voids them unreplayed. Then they come before the next
// boot's, however long the earlier boot ran.
TEST_F(RedoLog, AnEarlierBootsRecordsWaitForTheReplayBeforeAnyWrite) {
  constexpr int64_t kDay = int64_t(86400) * 1000000000;
  TTable outra;
  Open(outra);
  Station(
      [](TTable& t) {
        redolog::SetClockForTest("boot-um", kDay);
        Raise(t, 0, 100);
      },
      this);
  const TFiles synced = Files(false);
  constexpr int kRefused = 12;
  const pid_t pid = fork();
  if (pid == 0) {
    redolog::SetClockForTest("boot-dois", 0);
    try {
      TTable t;
      Open(t);
      Raise(t, 1, 1000);
    } catch (const EDbeError& e) {
      _exit(e.kind() == TDbeErrorKind::TableBusy ? kRefused : 2);
    }
    _exit(0);
  }
  EXPECT_EQ(ExitOf(pid), kRefused);
  EXPECT_EQ(Files(false), synced);
  outra.Close();
  ASSERT_TRUE(redolog::HasRecords(dir.path()));
  Station(
      [](TTable& t) {  // alone: the open puts the records back first
        redolog::SetClockForTest("boot-dois", 0);
        Raise(t, 0, 1000);
      },
      this);
  Put(synced);  // and a power cut
  redolog::SetClockForTest("boot-tres", 0);
  const auto rows = Rows();
  redolog::SetClockForTest(std::string(), 0);
  EXPECT_EQ(rows.at(Code(0)), 1100);
  EXPECT_EQ(rows.at(Code(1)), 1);
}

// A station whose log cannot be made (the disk refuses its first bytes) writes nothing in
// place: another station's older record of the same bytes would be replayed over it. It is
// told; the other station, killed, leaves its raise to the replay.
TEST_F(RedoLog, AStationThatCannotMakeItsLogIsToldAndWritesNothing) {
  const pid_t y = Waiting([](TTable& t) { Raise(t, 0, 100); });
  ASSERT_GT(y, 0);
  const QByteArray before = Read(dir.filePath("SALDOS.DBF"));
  constexpr int kRefused = 12;
  const pid_t x = fork();
  if (x == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(64 << 10), rlim_t(64 << 10)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    try {
      TTable t;
      Open(t);
      Raise(t, 0, 1000);
    } catch (const EDbeError& e) {
      _exit(e.kind() == TDbeErrorKind::WriteFailed ? kRefused : 3);
    } catch (...) {
      _exit(4);
    }
    _exit(0);
  }
  EXPECT_EQ(ExitOf(x), kRefused);  // told, not "done"
  EXPECT_EQ(Read(dir.filePath("SALDOS.DBF")), before);
  ::kill(y, SIGKILL);
  ASSERT_EQ(ExitOf(y), 100 + SIGKILL);
  EXPECT_EQ(Rows().at(Code(0)), 100);
}

// A folder copied after a crash, before its next open: the copy's files are new ones, but
// the log came with them and its records are theirs.
TEST_F(RedoLog, AFolderCopiedAfterACrashReplaysItsLogByName) {
  const TFiles synced = Files(false);
  Station([](TTable& t) { for (int i = 0; i < 10; ++i) Raise(t, i, 100); }, this);
  Put(synced);  // the cut took every write in place
  QTemporaryDir copia;
  QDirIterator it(dir.path(), QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QString f = it.next();
    ASSERT_TRUE(QFile::copy(f, copia.filePath(QFileInfo(f).fileName())));
  }
  {
    TTable t;
    t.SetDatabaseName(copia.path());
    t.SetTableName("SALDOS.DBF");
    t.SetIndexName("CODIGO");
    t.Open();
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(t.FindKey({Code(i)}));
      EXPECT_EQ(t.FieldByName("VALOR")->AsInteger(), i + (i < 10 ? 100 : 0)) << i;
    }
  }
  EXPECT_FALSE(redolog::HasRecords(copia.path()));
  EXPECT_EQ(Rows().at(Code(3)), 103);  // and the original at its own next open
}

// ORBALISTRA_REDE=1: every folder taken as on a network file system, where the stations'
// clocks cannot order one log's records against another's. No log; each operation's files
// synced in place as it ends.
TEST_F(RedoLog, OnTheNetworkPathNoLogIsKeptAndEachOperationSyncsItsFiles) {
  const rede_teste::TComoEmRede rede;
  syncsOf.clear();
  SetSyncFunction(CountingSync);
  {
    TTable t;
    Open(t);
    for (int i = 0; i < 5; ++i) Raise(t, i, 100);
  }
  SetSyncFunction(nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("SALDOS.DBF")).constData(), &st), 0);
  EXPECT_GE(syncsOf[st.st_ino], 5);
  EXPECT_TRUE(QDir(dir.path())
                  .entryList({QLatin1String(kRedoLogPrefix) + u'*'}, QDir::Files | QDir::Hidden)
                  .isEmpty());
  EXPECT_EQ(Rows().at(Code(4)), 104);
}

// The log is made for every station of the office, whatever the umask of the one that made it.
TEST_F(RedoLog, TheLogTakesItsFoldersModeWhateverTheUmask) {
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadGroup |
                                                    QFile::WriteGroup | QFile::ExeGroup));
  Station(
      [](TTable& t) {
        ::umask(077);
        Raise(t, 0, 1);
      },
      this);
  QString theLog;
  ASSERT_NO_FATAL_FAILURE(OnlyLog(theLog));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(theLog).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

}  // namespace
}  // namespace dbe

namespace dbe {
namespace {

// The office's setting in the data folder decides the path for every station, whatever file
// system each one sees; what it reads there is checked, and a setting that is not one of the
// two words has the station write nothing rather than guess.
class WritePathSetting : public RedoLog {
 protected:
  enum TPath { kLogged = 10, kInPlace = 11, kRefused = 12 };
  // What a station (a process of its own, seeing the folder as on the network or not) does
  // with a raise under the setting made by make.
  TPath StationUnder(const std::function<void(const QString& file)>& make, bool network) {
    const QString file = dir.filePath(QLatin1String(kWritePathFile));
    QFile::remove(file);
    QDir(file).removeRecursively();
    make(file);
    const rede_teste::TComoEmRede rede(network);
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        redolog::SetWritePathSetting(dir.path());
        auto* t = new TTable;  // never closed
        Open(*t);
        Raise(*t, 0, 1);
        _exit(redolog::Appended(QDir::cleanPath(dir.path())) ? kLogged : kInPlace);
      } catch (const EDbeError& e) {
        _exit(e.kind() == TDbeErrorKind::WriteFailed ? kRefused : 3);
      } catch (...) {
        _exit(4);
      }
    }
    return TPath(ExitOf(pid));
  }
  static std::function<void(const QString&)> Text(const QByteArray& bytes) {
    return [bytes](const QString& file) { Write(file, bytes); };
  }
};

TEST_F(WritePathSetting, EveryStationTakesThePathTheDataFolderNames) {
  const auto none = [](const QString&) {};
  const auto link = [this](const QString& file) {
    Write(dir.filePath("elsewhere"), "diario\n");
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(file).constData()), 0);
  };
  const auto folder = [](const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); };
  const auto fifo = [](const QString& file) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0660), 0);
  };
  const struct {
    const char* what;
    std::function<void(const QString&)> make;
    bool network;
    TPath path;
  } cases[] = {
      {"no setting, local disk", none, false, kLogged},
      {"no setting, network", none, true, kInPlace},
      {"log, seen over the network (the server's share)", Text("diario\n"), true, kLogged},
      {"in place, on the server's own disk", Text("direto\n"), false, kInPlace},
      {"in place, spelt in capitals with blanks", Text("  DIRETO \r\n"), false, kInPlace},
      {"log, on the local disk", Text("diario"), false, kLogged},
      {"another word", Text("talvez\n"), false, kRefused},
      {"empty", Text(""), true, kRefused},
      {"the word and more", Text("diario direto\n"), false, kRefused},
      {"longer than a setting", Text(QByteArray(70, ' ') + "direto"), false, kRefused},
      {"a link to a file that says log", link, true, kRefused},
      {"a folder", folder, false, kRefused},
      {"a pipe (read, it would wait)", fifo, false, kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = Read(dir.filePath("SALDOS.DBF"));
    const TPath path = StationUnder(c.make, c.network);
    EXPECT_EQ(path, c.path);
    if (c.path == kRefused) {
      EXPECT_EQ(Read(dir.filePath("SALDOS.DBF")), before);
    }
  }
  EXPECT_EQ(Rows().at(Code(0)), 6);  // each station that wrote raised it once
}

}  // namespace
}  // namespace dbe
