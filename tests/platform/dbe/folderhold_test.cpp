// The hold of a folder's tables against other stations, and the journalled swap of files:
// other stations are forked processes; interruptions are SIGKILLs at each step.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/folderlisting.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/swaprecovery.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"
#include "tests/common/morte_contada.h"
#include "tests/common/rede.h"
#include "tests/platform/dbe/otherstation.h"

namespace dbe {
namespace {

void MakeHoldTable(const QString& folder, const QString& name, int records) {
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(name);
  t.DBFFieldDefs().Add("CODIGO", 'C', 10);
  t.IndexDefs().Add("CODIGO", "CODIGO");
  t.CreateTable();
  t.Open();
  for (int i = 0; i < records; ++i) {
    t.Append();
    t.FieldByName("CODIGO")->SetValue(QString::number(i));
    t.Post();
  }
  t.Close();
}

int RecordsOf(const QString& folder, const QString& name) {
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(name);
  t.SetIndexName("CODIGO");
  t.Open();
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) ++n;
  return n;
}

int ExitOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct WaitGuard {
  int before = FolderWaitMs();
  explicit WaitGuard(int ms) { SetFolderWaitMs(ms); }
  ~WaitGuard() { SetFolderWaitMs(before); }
};

TEST(FolderHold, RefusedWhileAnotherStationHasATableOpenAndNamesIt) {
  QTemporaryDir dir;
  MakeHoldTable(dir.path(), "CGPC.DBF", 2);
  MakeHoldTable(dir.path(), "CGLA01.DBF", 1);
  {
    TOtherStation other(dir.path(), "CGPC.DBF");
    ASSERT_TRUE(other.Ok());
    try {
      TFolderHold hold({dir.path()});
      FAIL() << "hold granted while a station has a table open";
    } catch (const EFolderHeld& e) {
      EXPECT_EQ(e.code(), DbeErrorCode(TDbeErrorKind::TableBusy));
      EXPECT_EQ(e.InUse(), QStringList{QDir(dir.path()).filePath("CGPC.DBF")});
    }
    EXPECT_TRUE(other.Leave());
  }
  TFolderHold hold({dir.path()});
  EXPECT_TRUE(hold.Holds(dir.path()));
}

TEST(FolderHold, AllFoldersOrNone) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("2026");
  const QString year = dir.path() + "/2026";
  MakeHoldTable(year, "CGLA01.DBF", 1);
  TOtherStation other(year, "CGLA01.DBF");
  ASSERT_TRUE(other.Ok());
  EXPECT_THROW(TFolderHold(FolderTree(dir.path())), EFolderHeld);
  // The company folder itself was given back: a second hold of it alone is granted.
  TFolderHold top({dir.path()});
  EXPECT_TRUE(top.Holds(dir.path()));
}

// Whether a whole-file operation holds the folder now, asked without taking any lock: a table
// open at another station is no hold; a hold is, here or at another station, while it lasts.
TEST(FolderHold, HeldNowTellsAHoldFromAnOpenTable) {
  QTemporaryDir dir;
  EXPECT_FALSE(HeldNow(dir.path()));  // no table ever opened there
  MakeHoldTable(dir.path(), "CGPC.DBF", 1);
  {
    TOtherStation other(dir.path(), "CGPC.DBF");
    ASSERT_TRUE(other.Ok());
    EXPECT_FALSE(HeldNow(dir.path()));
  }
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    char c = 'r';
    TFolderHold hold({dir.path()});
    if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(2);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_TRUE(HeldNow(dir.path()));
  ASSERT_EQ(write(done[1], "d", 1), 1);
  EXPECT_EQ(ExitOf(pid), 0);
  EXPECT_FALSE(HeldNow(dir.path()));
  {
    TFolderHold hold({dir.path()});
    EXPECT_TRUE(HeldNow(dir.path()));
  }
  EXPECT_FALSE(HeldNow(dir.path()));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// A station that opens a table while the hold is out waits; it is refused when the hold stays
// past its wait, and gets the table when the hold goes within it. The hold goes when the
// station has ended, or when it has said it is about to open: no guess of how long it takes.
TEST(FolderHold, OpeningStationWaitsThenIsRefused) {
  QTemporaryDir dir;
  MakeHoldTable(dir.path(), "CGPC.DBF", 3);
  struct Case {
    bool goesFirst;
    int waitMs, expected;  // 0 opened, 12 refused
  } cases[] = {{false, 100, 12}, {true, 600000, 0}};
  for (const Case& c : cases) {
    auto hold = std::make_unique<TFolderHold>(QStringList{dir.path()});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      SetFolderWaitMs(c.waitMs);
      try {
        if (write(ready[1], "x", 1) != 1) _exit(2);
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CGPC.DBF");
        t.Open();
        _exit(t.RecordCount() == 3 ? 0 : 1);
      } catch (const EFolderHeld&) {
        _exit(12);
      } catch (...) {
        _exit(13);
      }
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    close(ready[0]);
    close(ready[1]);
    if (c.goesFirst) {
      hold.reset();
      EXPECT_EQ(ExitOf(pid), c.expected) << c.waitMs;
    } else {
      EXPECT_EQ(ExitOf(pid), c.expected) << c.waitMs;
      hold.reset();
    }
  }
}

TEST(FolderHold, ProcessOwnTablesAndHoldShareOneLock) {
  QTemporaryDir dir;
  MakeHoldTable(dir.path(), "CGPC.DBF", 1);
  TTable mine;
  mine.SetDatabaseName(dir.path());
  mine.SetTableName("CGPC.DBF");
  mine.Open();
  {
    TFolderHold hold({dir.path()});
    TTable second;
    second.SetDatabaseName(dir.path());
    second.SetTableName("CGPC.DBF");
    second.Open();  // under the process's own hold
    EXPECT_EQ(second.RecordCount(), 1);
    // Another station is kept out meanwhile.
    WaitGuard w(50);
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CGPC.DBF");
        t.Open();
        _exit(0);
      } catch (const EFolderHeld&) {
        _exit(12);
      } catch (...) {
        _exit(13);
      }
    }
    EXPECT_EQ(ExitOf(pid), 12);
  }
  // The hold gone, the process's open table keeps its shared lock: no other hold is granted.
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      TFolderHold h({dir.path()});
      _exit(0);
    } catch (const EFolderHeld&) {
      _exit(12);
    }
  }
  EXPECT_EQ(ExitOf(pid), 12);
}

// A folder this process's tables hold is asked through the descriptor it keeps, not reached
// by its path at every look (a post looks several times): its changes are seen through it,
// and it is let go while the process's own hold may replace the folder and when the last
// table closes.
TEST(FolderHold, AFolderItsTablesHoldIsAskedThroughOneDescriptor) {
  QTemporaryDir dir;
  const QString f = QFileInfo(dir.path()).canonicalFilePath();
  MakeHoldTable(f, "CGPC.DBF", 1);
  int reached = 0;  // the folder opened by its path
  platform::os::TTreeRecorder before =
      platform::os::SetTreeRecorder([&](platform::os::TTreeAct act, const QString& path) {
        if (act == platform::os::TTreeAct::Folder && path == f) ++reached;
      });
  struct stat st {};
  {
    TTable mine;
    mine.SetDatabaseName(f);
    mine.SetTableName("CGPC.DBF");
    mine.Open();
    ASSERT_TRUE(folderhold_internal::StatHeldFolder(f, st));
    reached = 0;
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(folderhold_internal::StatHeldFolder(f, st));
      EXPECT_FALSE(folderlisting::HasAsciiName(f, "NOVO.DBF"));
    }
    EXPECT_EQ(reached, 0);
    const ino_t folderInode = st.st_ino;
    QFile made(f + "/novo.dbf");
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_TRUE(folderlisting::HasAsciiName(f, "NOVO.DBF"));
    EXPECT_EQ(reached, 0);
    {
      TFolderHold hold({f});
      EXPECT_FALSE(folderhold_internal::StatHeldFolder(f, st));
    }
    // Opened again by its path after the hold, once: the hold may have put another folder
    // there.
    reached = 0;
    EXPECT_TRUE(folderhold_internal::StatHeldFolder(f, st));
    EXPECT_TRUE(folderhold_internal::StatHeldFolder(f, st));
    EXPECT_EQ(st.st_ino, folderInode);
    EXPECT_EQ(reached, 1);
  }
  EXPECT_FALSE(folderhold_internal::StatHeldFolder(f, st));
  platform::os::SetTreeRecorder(before);
}

// ---- the journalled swap ----

// A swap over three folders of a company: a table of the company, two of one year and one of
// the next replaced by tables staged in a folder of their own (of another record count), and a
// fifth removed. The journals lie in the company's folder (the root) and in each year's.
struct SwapFixture {
  QTemporaryDir dir;
  QString live, live2, staged;
  static constexpr int kTables = 2;
  bool rootTable;  // without it the root's journal has no file of its own: it commits at once
  explicit SwapFixture(bool withRootTable = true) : rootTable(withRootTable) {
    live = dir.path() + "/EMP/2026";
    live2 = dir.path() + "/EMP/2027";
    staged = dir.path() + "/EMP/_NOVO";
    QDir().mkpath(live);
    QDir().mkpath(live2);
    QDir().mkpath(staged + "/2027");
    for (int i = 0; i < kTables; ++i) {
      MakeHoldTable(live, Name(i), 2);
      MakeHoldTable(staged, Name(i), 5);
    }
    MakeHoldTable(live2, "T9.DBF", 2);
    MakeHoldTable(staged + "/2027", "T9.DBF", 5);
    if (rootTable) {
      MakeHoldTable(dir.path() + "/EMP", "T8.DBF", 2);
      MakeHoldTable(staged, "T8.DBF", 5);
    }
    MakeHoldTable(live, "VELHA.DBF", 1);
  }
  static QString Name(int i) { return QString("T%1.DBF").arg(i); }
  QStringList Folders() const { return {dir.path() + "/EMP", live, live2}; }
  TFileSwap Swap() const {
    TFileSwap s(dir.path() + "/EMP");
    for (int i = 0; i < kTables; ++i)
      s.AddTable(live, QString("T%1").arg(i), staged, QString("T%1").arg(i));
    s.AddTable(live2, "T9", staged + "/2027", "T9");
    if (rootTable) s.AddTable(dir.path() + "/EMP", "T8", staged, "T8");
    s.AddTable(live, "VELHA", staged, "VELHA");
    return s;
  }
  // -1 before, 1 after, 0 neither.
  int State() const {
    int before = 0, after = 0;
    for (int i = 0; i < kTables; ++i) {
      const int n = RecordsOf(live, Name(i));
      before += n == 2;
      after += n == 5;
    }
    QStringList others{live2 + "/T9.DBF"};
    if (rootTable) others << dir.path() + "/EMP/T8.DBF";
    for (const QString& other : others) {
      const int n = RecordsOf(QFileInfo(other).path(), QFileInfo(other).fileName());
      before += n == 2;
      after += n == 5;
    }
    const int all = kTables + int(others.size());
    const bool old = QFile::exists(live + "/VELHA.DBF");
    if (before == all && old) return -1;
    if (after == all && !old) return 1;
    return 0;
  }
  // Journals, staged or aside files left in any folder of the swap.
  QStringList Left() const {
    QStringList r;
    for (const QString& f : Folders())
      for (const QString& n : QDir(f).entryList(
               {QString(kSwapJournalName) + "*", "*.troca-ant", "*.troca-novo"},
               QDir::Files | QDir::Hidden))
        r << f + "/" + n;
    return r;
  }
};

// The kill cases, on the local path (the redo log) and a network file system's.
using SwapJournalCaminho = rede_teste::TNosDoisCaminhos<::testing::Test>;
INSTANTIATE_TEST_SUITE_P(Caminho, SwapJournalCaminho, ::testing::Bool(), rede_teste::NomeCaminho);

struct TModeOf {
  mode_t mode = 0;
  gid_t group = 0;
  bool operator==(const TModeOf&) const = default;
};
TModeOf ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {mode_t(st.st_mode & 07777), st.st_gid};
}

// An office's tree (0770, owned by its group) used by two system users whose umask is 022:
// what one user's station makes there (the hold file, new tables, the swap's journal, tables
// swapped in) is the group's to read and write, so the other user's station holds the folder,
// replaces its tables and makes new ones too.
TEST(FolderHold, AnOfficeTreeIsHeldAndSwappedByEveryUserOfItsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as a second system user needs root";
  constexpr gid_t kOffice = 6100;
  constexpr uid_t kOther = 6001;
  QTemporaryDir dir;
  const QString folder = dir.path() + "/0001";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& p : {dir.path(), folder}) {
    ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, kOffice), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0770), 0);
  }
  const mode_t umaskBefore = ::umask(022);
  const TModeOf shared{0660, kOffice};
  // This user's writes go through its redo log and its record of operations under way, which
  // the other user's station must be able to take up and start over.
  MakeHoldTable(folder, "CGPC", 3);
  for (const char* f : {"CGPC.DBF", "CGPC.MDX", kHoldFileName})
    EXPECT_EQ(ModeOf(folder + "/" + f), shared) << f;
  const QStringList stationFiles = QDir(folder).entryList(
      {QString(kRedoLogPrefix) + "*", QString(kOpMarkPrefix) + "*"}, QDir::Files | QDir::Hidden);
  EXPECT_FALSE(stationFiles.isEmpty());
  for (const QString& f : stationFiles) EXPECT_EQ(ModeOf(folder + "/" + f), shared) << qPrintable(f);

  // A swap by this user: the journal and the table swapped in take the group's bits, whatever
  // the new file had.
  MakeHoldTable(folder, "CGPCNOVO", 5);
  for (const char* f : {"CGPCNOVO.DBF", "CGPCNOVO.MDX"}) {
    ASSERT_EQ(::chown(QFile::encodeName(folder + "/" + f).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + f).constData(), 0600), 0);
  }
  TModeOf journal;
  swapjournal_internal::AfterStep = [&](int step) {
    if (step == 0) journal = ModeOf(folder + "/" + kSwapJournalName);
  };
  {
    TFolderHold hold({folder});
    TFileSwap swap(folder);
    swap.AddTable(folder, "CGPC", folder, "CGPCNOVO");
    swap.Run();
  }
  swapjournal_internal::AfterStep = nullptr;
  EXPECT_EQ(journal, shared);
  for (const char* f : {"CGPC.DBF", "CGPC.MDX"}) EXPECT_EQ(ModeOf(folder + "/" + f), shared) << f;
  EXPECT_EQ(RecordsOf(folder, "CGPC"), 5);

  // This user's station dies with an undo armed (copies in a folder it made): the other
  // user's first open finishes it.
  const pid_t dead = fork();
  if (dead == 0) {
    TFolderHold hold({folder});
    const QString copies = folder + "/.copias";
    if (!MakeSharedPath(copies)) _exit(2);
    TFileSwap swap(folder);
    for (const char* f : {"CGPC.DBF", "CGPC.MDX"}) {
      if (!QFile::copy(folder + "/" + f, copies + "/" + f)) _exit(3);
      swap.Add(folder + "/" + f, copies + "/" + f);
    }
    swap.Arm();
    _exit(0);
  }
  ASSERT_EQ(ExitOf(dead), 0);
  EXPECT_EQ(ModeOf(folder + "/.copias"), (TModeOf{0770, kOffice}));
  ASSERT_TRUE(HasSwapJournal(folder));

  // The other user: finishes that undo, holds the folder, swaps a table and makes one.
  const pid_t pid = fork();
  if (pid == 0) {
    const gid_t groups[] = {kOffice};
    if (::setgroups(1, groups) != 0 || ::setgid(kOther) != 0 || ::setuid(kOther) != 0) _exit(3);
    ::umask(022);
    try {
      if (RecordsOf(folder, "CGPC") != 5 || HasSwapJournal(folder)) _exit(7);
      MakeHoldTable(folder, "CGPCDOIS", 2);
      TFolderHold hold({folder});
      TFileSwap swap(folder);
      swap.AddTable(folder, "CGPC", folder, "CGPCDOIS");
      swap.Run();
      MakeHoldTable(folder, "CGSC", 1);
      _exit(RecordsOf(folder, "CGPC") == 2 ? 0 : 4);
    } catch (const EFolderHeld&) {
      _exit(5);
    } catch (const std::exception& e) {
      fprintf(stderr, "second user: %s\n", e.what());
      _exit(6);
    }
  }
  EXPECT_EQ(ExitOf(pid), 0);
  ::umask(umaskBefore);
  for (const char* f : {"CGPC.DBF", "CGPC.MDX", "CGSC.DBF", "CGSC.MDX"})
    EXPECT_EQ(ModeOf(folder + "/" + f), shared) << f;
  EXPECT_EQ(RecordsOf(folder, "CGPC"), 2);
}

// Steps of the swap above: before its commit, three journals written and eight new files moved
// into their folders; then the commit, 10 asides (data and index of 5 tables), 8 news,
// "FEITO", the journals removed. A kill before the commit leaves every folder as it was, after it every
// folder as the swap makes it, whichever folder is opened first.
TEST_P(SwapJournalCaminho, KilledAtEachStepIsFinishedAtTheNextOpen) {
  // A killed process loses nothing the system holds: syncs only cost time here.
  const TSyncFunction sync = SetSyncFunction([](int) { return 0; });
  struct Restore {
    TSyncFunction fn;
    ~Restore() { SetSyncFunction(fn); }
  } restore{sync};
  for (const bool rootTable : {true, false}) {
    int first = 0, last = 0;
    {
      SwapFixture f(rootTable);
      swapjournal_internal::AfterStep = [&](int s) {
        first = std::min(first, s);
        last = std::max(last, s);
      };
      f.Swap().Run();
      swapjournal_internal::AfterStep = nullptr;
      EXPECT_EQ(f.State(), 1);
      EXPECT_TRUE(f.Left().isEmpty()) << f.Left().join(' ').toStdString();
    }
    // Without the root's table: two journals and six new files before; 8 asides, 6 news.
    ASSERT_EQ(first, rootTable ? -11 : -8);
    ASSERT_EQ(last, rootTable ? 20 : 16);
    for (int kill = first; kill <= last; ++kill) {
      for (const bool yearFirst : {true, false}) {
        // The sanitizer build kills at every step of the swap with the root's table and at
        // every other one without it (the same kinds of step, fewer of each), the next open
        // in one folder or the other by turns.
        const int turno = rootTable ? kill : kill / 2;
        if (morte::kSanitizado && ((!rootTable && kill % 2 != 0) || yearFirst != (turno % 2 == 0)))
          continue;
        SwapFixture f(rootTable);
        const pid_t pid = fork();
        if (pid == 0) {
          TFolderHold hold(FolderTree(f.dir.path() + "/EMP"));
          swapjournal_internal::AfterStep = [kill](int s) {
            if (s == kill) raise(SIGKILL);
          };
          f.Swap().Run();
          _exit(0);
        }
        ASSERT_EQ(ExitOf(pid), 100 + SIGKILL) << kill;
        // The next open of a table of any folder of the swap finishes or undoes it whole.
        const int n = yearFirst ? RecordsOf(f.live2, "T9.DBF") : RecordsOf(f.live, "T0.DBF");
        const std::string where = "step " + std::to_string(kill) + (yearFirst ? " 2027" : " 2026") +
                                  (rootTable ? " root table" : "");
        EXPECT_EQ(n, kill < 0 ? 2 : 5) << where;
        EXPECT_EQ(f.State(), kill < 0 ? -1 : 1) << where;
        EXPECT_TRUE(f.Left().isEmpty()) << where << ' ' << f.Left().join(' ').toStdString();
      }
    }
  }
}

TEST_P(SwapJournalCaminho, KilledWhileRecoveringIsFinishedByTheNextOne) {
  SwapFixture f;
  const pid_t first = fork();
  if (first == 0) {
    TFolderHold hold(FolderTree(f.dir.path() + "/EMP"));
    swapjournal_internal::AfterStep = [](int s) {
      if (s == 4) raise(SIGKILL);
    };
    f.Swap().Run();
    _exit(0);
  }
  ASSERT_EQ(ExitOf(first), 100 + SIGKILL);
  const pid_t second = fork();
  if (second == 0) {
    swapjournal_internal::AfterStep = [](int s) {
      if (s == 3) raise(SIGKILL);
    };
    RecoverSwap(f.dir.path() + "/EMP");
    _exit(0);
  }
  // The recovery moves only what is left, so it may end before its third step.
  const int code = ExitOf(second);
  EXPECT_TRUE(code == 100 + SIGKILL || code == 0) << code;
  EXPECT_EQ(f.State(), 1);
}

TEST(SwapJournal, FailureWithinTheSwapPutsEveryFileBack) {
  for (int failAt : {-8, -3, -1, 1, 5, 9, 13}) {
    SwapFixture f;
    TFolderHold hold(FolderTree(f.dir.path() + "/EMP"));
    swapjournal_internal::AfterStep = [failAt](int s) {
      if (s == failAt) throw EDbeError(TDbeErrorKind::WriteFailed, "disk full");
    };
    EXPECT_THROW(f.Swap().Run(), EDbeError);
    swapjournal_internal::AfterStep = nullptr;
    hold.Release();
    EXPECT_TRUE(f.Left().isEmpty()) << failAt << ' ' << f.Left().join(' ').toStdString();
    EXPECT_EQ(f.State(), -1) << failAt;
    // The staged files are back where they were made.
    EXPECT_EQ(RecordsOf(f.staged, "T0.DBF"), 5) << failAt;
  }
}

// The recoveries told while it is installed.
class TToldSwaps {
 public:
  TToldSwaps() : before_(SetSwapRecoveredHandler(&Keep)) { Told().clear(); }
  ~TToldSwaps() { SetSwapRecoveredHandler(before_); }
  TToldSwaps(const TToldSwaps&) = delete;
  TToldSwaps& operator=(const TToldSwaps&) = delete;
  static std::vector<TSwapRecovered>& Told() {
    static std::vector<TSwapRecovered> told;
    return told;
  }

 private:
  static void Keep(const TSwapRecovered& r) { Told().push_back(r); }
  TSwapRecoveredHandler before_;
};

// The swap of a run killed before or after its commit: the next opens tell, once, the words
// the run gave it and whether it was finished or taken back (a swap killed before its root's
// journal leaves parts found each from its own folder); a journal without words (an earlier
// version's) is recovered and told all the same.
TEST(SwapJournal, ARecoveryTellsTheRunsWordsAndWhatItDid) {
  const TSyncFunction sync = SetSyncFunction([](int) { return 0; });
  struct Restore {
    TSyncFunction fn;
    ~Restore() { SetSwapRecoveredHandler(nullptr), SetSyncFunction(fn); }
  } restore{sync};
  const struct {
    int kill;
    const char* words;
    bool finished;
  } cases[] = {{-11, "RENUMERACAO 0001 2026 03", false},
               {-1, "RENUMERACAO 0001 2026 03", false},
               {-3, "RENUMERACAO 0001 2026 03", false},
               {0, "RENUMERACAO 0001 2026 03", true},
               {7, "RESTAURACAO 0001 2026", true},
               {7, "", true},
               {-1, "", false}};
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.kill) + " '" + c.words + "'";
    SwapFixture f;
    TToldSwaps told;
    const pid_t pid = fork();
    if (pid == 0) {
      TFolderHold hold(FolderTree(f.dir.path() + "/EMP"));
      swapjournal_internal::AfterStep = [&c](int s) {
        if (s == c.kill) raise(SIGKILL);
      };
      TFileSwap swap = f.Swap();
      if (*c.words) swap.SetDescription(c.words);
      swap.Run();
      _exit(0);
    }
    ASSERT_EQ(ExitOf(pid), 100 + SIGKILL) << where;
    // The next opens, of each folder.
    EXPECT_EQ(RecordsOf(f.live, "T0.DBF"), c.finished ? 5 : 2) << where;
    EXPECT_EQ(RecordsOf(f.live2, "T9.DBF"), c.finished ? 5 : 2) << where;
    EXPECT_EQ(RecordsOf(f.dir.path() + "/EMP", "T8.DBF"), c.finished ? 5 : 2) << where;
    EXPECT_TRUE(f.Left().isEmpty()) << where << ' ' << f.Left().join(' ').toStdString();
    ASSERT_EQ(told.Told().size(), 1u) << where;
    const TSwapRecovered& r = told.Told().front();
    EXPECT_EQ(r.words, QString(c.words)) << where;
    EXPECT_EQ(r.finished, c.finished) << where;
    EXPECT_FALSE(r.undoesWork || r.onlyCopies) << where;
    if (c.kill == -11 || c.kill >= 0) {  // the root's journal decided
      EXPECT_EQ(QDir(r.folder).canonicalPath(), QDir(f.dir.path() + "/EMP").canonicalPath())
          << where;
    }
  }
}

// A run that works in place on copies it took (the copies' folder, then the swap armed, then
// disarmed once the work is whole), killed at each stage: the next open puts the copies back
// when it was armed and says it undid the run, says nothing was changed when it died before,
// says nothing once it was disarmed; no folder of copies is left in any case.
TEST(SwapJournal, CopiesOfARunCutShortAreTakenAwayAndItsUndoTold) {
  const TSyncFunction sync = SetSyncFunction([](int) { return 0; });
  struct Restore {
    TSyncFunction fn;
    ~Restore() { SetSyncFunction(fn); }
  } restore{sync};
  enum TStage { kCopiesTaken, kArmedAndWorking, kDisarmed };
  for (const TStage stage : {kCopiesTaken, kArmedAndWorking, kDisarmed}) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/ANO";
    QDir().mkpath(folder);
    MakeHoldTable(folder, "T0.DBF", 2);
    TToldSwaps told;
    const pid_t pid = fork();
    if (pid == 0) {
      TFolderHold hold({folder});
      TFileSwap swap(folder);
      swap.SetDescription("TRANSFERENCIA 0001 2025 2026");
      const QString copies = swap.CopiesFolder();
      for (const char* ext : {".DBF", ".MDX"}) {
        if (!QFile::copy(folder + "/T0" + ext, copies + "T0" + ext)) _exit(2);
        swap.Add(folder + "/T0" + ext, copies + "T0" + ext);
      }
      if (stage >= kArmedAndWorking) {
        swap.Arm();
        TTable t;  // the work, in place
        t.SetDatabaseName(folder);
        t.SetTableName("T0.DBF");
        t.Open();
        for (int i = 0; i < 3; ++i) {
          t.Append();
          t.FieldByName("CODIGO")->SetValue(QString("N%1").arg(i));
          t.Post();
        }
        t.Close();
      }
      if (stage == kDisarmed) swap.Disarm();
      raise(SIGKILL);
    }
    ASSERT_EQ(ExitOf(pid), 100 + SIGKILL) << stage;
    EXPECT_EQ(RecordsOf(folder, "T0.DBF"), stage == kDisarmed ? 5 : 2) << stage;
    EXPECT_TRUE(QDir(folder).entryList({QString(kSwapJournalName) + "*"},
                                       QDir::AllEntries | QDir::Hidden).isEmpty())
        << stage;
    if (stage == kDisarmed) {
      EXPECT_TRUE(told.Told().empty()) << stage;
      continue;
    }
    ASSERT_EQ(told.Told().size(), 1u) << stage;
    const TSwapRecovered& r = told.Told().front();
    EXPECT_EQ(r.words, "TRANSFERENCIA 0001 2025 2026");
    EXPECT_TRUE(r.undoesWork) << stage;
    EXPECT_EQ(r.onlyCopies, stage == kCopiesTaken);
    EXPECT_EQ(r.finished, stage == kArmedAndWorking);
  }
}

TEST(SwapJournal, JournalCutBeforeItsEndMovesNothing) {
  for (const char* text : {"ORBALISTRA TROCA 1\nK 0\nS 1\tT0.DBF\tT1.DBF\tT0.x\n",
                           "ORBALISTRA TROCA 2\nI 1\nR\nK 0\nS 1\tT0.DBF\tT1.DBF\tT0.x\n"}) {
    SwapFixture f;
    QFile j(f.live + "/" + kSwapJournalName);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(text);
    j.close();
    EXPECT_EQ(RecordsOf(f.live, "T0.DBF"), 2);
    EXPECT_FALSE(HasSwapJournal(f.live));
    EXPECT_EQ(f.State(), -1);
  }
}

// A journal an earlier version left, of its first format, in one folder: finished as it was
// written when every name is a plain name of its folder; otherwise refused and left there.
TEST(SwapJournal, AJournalOfTheFirstFormatIsFinishedOrRefused) {
  const struct {
    const char* text;
    bool finished;
  } cases[] = {
      {"ORBALISTRA TROCA 1\nK 0\nS 1\tT0.DBF\tVELHA.DBF\tT0.x\nS 1\tT0.MDX\tVELHA.MDX\tT0.y\n"
       "FIM\n",
       true},
      {"ORBALISTRA TROCA 1\nK 0\nS 1\tT0.DBF\t../_NOVO/T0.DBF\tT0.x\nFIM\n", false},
      {"ORBALISTRA TROCA 1\nK 0\nS 1\t2026/T0.DBF\t_NOVO/T0.DBF\t2026/T0.x\nFIM\n", false},
  };
  for (const auto& c : cases) {
    SwapFixture f;
    const QString folder = c.finished ? f.live : f.dir.path() + "/EMP";
    QFile j(folder + "/" + kSwapJournalName);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(c.text);
    j.close();
    if (c.finished) {
      EXPECT_EQ(RecordsOf(f.live, "T0.DBF"), 1) << c.text;
      EXPECT_FALSE(QFile::exists(f.live + "/VELHA.DBF"));
      EXPECT_FALSE(QFile::exists(f.live + "/T0.x"));
      EXPECT_FALSE(HasSwapJournal(folder));
    } else {
      auto bytes = [&](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      };
      const QByteArray before = bytes(f.live + "/T0.DBF");
      EXPECT_THROW(RecoverSwap(folder), ERefusedName) << c.text;
      // Every open beneath it is refused too, until someone looks at it.
      EXPECT_THROW(RecordsOf(f.live, "T0.DBF"), ERefusedName) << c.text;
      EXPECT_TRUE(HasSwapJournal(folder));
      EXPECT_EQ(bytes(f.live + "/T0.DBF"), before);
      EXPECT_TRUE(QFile::exists(f.staged + "/T0.DBF"));
    }
  }
}

}  // namespace
}  // namespace dbe
