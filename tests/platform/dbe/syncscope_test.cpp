// When table writes reach the disk: at once outside a scope, once per file at the end of the
// outermost scope; failed syncs raised; another station (a forked process) sees writes made
// inside a scope before it ends.
#include "platform/dbe/syncscope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <map>
#include <stdexcept>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/redolog.h"
#include "tests/common/rede.h"

namespace dbe {
namespace {

// What the sync hook saw: syncs per inode; a failing hook fails every call with EIO.
std::map<ino_t, int> syncs;
int folderSyncs = 0;

int ScopeCountingSync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode))
      ++folderSyncs;
    else
      ++syncs[st.st_ino];
  }
  return 0;
}

int FailingSync(int fd) {
  ScopeCountingSync(fd);
  errno = EIO;
  return -1;
}

ino_t Inode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class SyncScope : public ::testing::Test {
 protected:
  void SetUp() override {
    TTable t;
    Prepare(t);
    t.DBFFieldDefs().Add("CODIGO", 'C', 10);
    t.DBFFieldDefs().Add("NOTA", 'M', 10);
    t.IndexDefs().Add("CODIGO", "CODIGO");
    t.CreateTable();
    Use(ScopeCountingSync);
  }
  void TearDown() override { SetSyncFunction(nullptr); }

  void Prepare(TTable& t) {
    t.SetDatabaseName(dir.path());
    t.SetTableName("NOTAS.DBF");
  }
  void Open(TTable& t) {
    Prepare(t);
    t.SetIndexName("CODIGO");
    t.Open();
  }
  void Use(TSyncFunction fn) {
    SetSyncFunction(fn);
    syncs.clear();
    folderSyncs = 0;
  }
  void Add(TTable& t, const QString& codigo, const QString& nota = QString()) {
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    if (!nota.isEmpty()) t.FieldByName("NOTA")->SetAsString(nota);
    t.Post();
  }
  // Syncs of the data, index and memo file, and of the folder's redo logs, since the last Use.
  std::vector<int> Synced() {
    const QString base = dir.filePath("NOTAS.");
    int logs = 0;
    for (const QString& log : QDir(dir.path()).entryList({QLatin1String(kRedoLogPrefix) + u'*'},
                                                         QDir::Files | QDir::Hidden))
      logs += syncs[Inode(dir.filePath(log))];
    return {syncs[Inode(base + "DBF")], syncs[Inode(base + "MDX")], syncs[Inode(base + "dbt")],
            logs};
  }

  QTemporaryDir dir;
};

using Counts = std::vector<int>;

TEST_F(SyncScope, OutsideAScopeEveryPostAndDeleteIsSyncedAtOnce) {
  TTable t;
  Open(t);
  Add(t, "0");  // the first write makes the folder's log
  Use(ScopeCountingSync);
  // Each on the disk before it returns, by its record in the log: one sync, not one a file.
  Add(t, "A", "uma nota");
  EXPECT_EQ(Synced(), (Counts{0, 0, 0, 1}));
  Add(t, "B");
  EXPECT_EQ(Synced(), (Counts{0, 0, 0, 2}));
  t.First();
  t.Delete();
  EXPECT_EQ(Synced(), (Counts{0, 0, 0, 3}));
  t.First();
  t.Edit();
  t.Delete();  // from an edit
  EXPECT_EQ(Synced(), (Counts{0, 0, 0, 4}));
  // Closed, the table's files are synced in place and their records voided.
  t.Close();
  const Counts closed = Synced();
  EXPECT_GE(closed[0], 1);
  EXPECT_GE(closed[1], 1);
  EXPECT_FALSE(redolog::HasRecords(folderhold_internal::Clean(dir.path())));
}

TEST_F(SyncScope, InsideScopesEachFileIsSyncedOnceWhenTheOutermostEnds) {
  TTable t, u;  // two tables on one file still sync it once
  Open(t);
  Open(u);
  {
    TBatchScope lote;
    {
      TSyncScope operacao;
      for (int i = 0; i < 20; ++i) Add(t, QString::number(i), "nota");
      Add(u, "U");
      operacao.End();  // an inner scope leaves the syncing to the outer one
      // Only the batch hold's mark in the index, synced once as the hold begins.
      EXPECT_EQ(Synced(), (Counts{0, 1, 0, 0}));
      EXPECT_TRUE(TSyncScope::Open());
    }
    t.First();
    t.Delete();
    EXPECT_EQ(Synced(), (Counts{0, 1, 0, 0}));
  }
  EXPECT_FALSE(TSyncScope::Open());
  // The hold's commit: data and index before the header that commits, the index after it;
  // then the scope's end, once per file. The hold writes without the log.
  EXPECT_EQ(Synced(), (Counts{2, 4, 1, 0}));
  Add(t, "depois");  // the first write through the folder's log makes it
  Use(ScopeCountingSync);
  Add(t, "e mais");  // and the next write outside is synced at once again, by its record
  EXPECT_EQ(Synced(), (Counts{0, 0, 0, 1}));
}

TEST_F(SyncScope, ATableClosedInsideAScopeIsSyncedAsItCloses) {
  TSyncScope operacao;
  {
    TTable t;
    Open(t);
    Add(t, "A");
  }
  // Synced before the handles go (the folder's last table also checkpoints its log, which
  // syncs what the log names once more); the scope's end has nothing left to sync.
  const Counts atClose = Synced();
  for (int n : atClose) EXPECT_GE(n, 1);
  operacao.End();
  EXPECT_EQ(Synced(), atClose);
}

// Files synced in place, as on a network file system (no log): a station whose log cannot be
// made writes nothing at all (redolog_test).
TEST_F(SyncScope, AFailedSyncIsAnError) {
  const rede_teste::TComoEmRede rede;
  TTable t;
  Open(t);
  auto failsToWrite = [](const auto& action) {
    try {
      action();
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::WriteFailed);
      EXPECT_EQ(e.code(), 8450);
      EXPECT_NE(std::string(e.what()).find("NOTAS.DBF"), std::string::npos) << e.what();
      return true;
    }
    return false;
  };
  // The station's first write of the table names it in its record, synced then; from here on
  // only the table's own files are synced.
  {
    TSyncScope primeira;
    Add(t, "0", "nota");
    primeira.End();
  }
  Use(FailingSync);
  // outside a scope: the post and the delete themselves
  EXPECT_TRUE(failsToWrite([&] { Add(t, "A"); }));
  EXPECT_EQ(t.State(), dsBrowse);
  t.First();
  EXPECT_TRUE(failsToWrite([&] { t.Delete(); }));
  EXPECT_EQ(t.State(), dsBrowse);
  // inside: the scope's end, after every file was tried
  EXPECT_TRUE(failsToWrite([&] {
    TSyncScope operacao;
    Add(t, "B", "nota");
    operacao.End();
  }));
  EXPECT_EQ(Synced(), (Counts{3, 2, 2, 0}));
  // a table closed inside the scope: still the scope's end
  EXPECT_TRUE(failsToWrite([&] {
    TSyncScope operacao;
    Add(t, "C");
    t.Close();
  }));
  // a scope left by another exception lets that one go on
  t.Open();
  EXPECT_THROW(
      {
        TSyncScope operacao;
        Add(t, "D");
        throw std::logic_error("outro erro");
      },
      std::logic_error);
  EXPECT_FALSE(TSyncScope::Open());
}

TEST_F(SyncScope, RenameAndFolderSyncs) {
  EXPECT_EQ(folderSyncs, 0);
  TTable t;
  Prepare(t);
  t.RenameTable("OUTRO.DBF");
  EXPECT_EQ(folderSyncs, 1);
  EXPECT_TRUE(QFile::exists(dir.filePath("OUTRO.MDX")));
  SyncFolder(dir.path());
  EXPECT_EQ(folderSyncs, 2);
  Use(FailingSync);
  EXPECT_THROW(SyncFolder(dir.path()), EDbeError);
  SetSyncFunction(nullptr);
  EXPECT_THROW(SyncFolder(dir.filePath("nenhuma")), EDbeError);
}

// The other station's view of a table written inside a scope that has not ended.
TEST_F(SyncScope, AnotherStationSeesWritesBeforeTheScopeEnds) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    char c;
    int code = 1;
    if (read(ready[0], &c, 1) == 1) {
      try {
        TTable u;
        Open(u);
        QStringList vivos;
        for (u.First(); !u.Eof(); u.Next()) vivos << u.FieldByName("CODIGO")->AsString();
        code = (vivos == QStringList{"ANTIGO", "NOVO"} && u.FindKey({"NOVO"}) &&
                u.FieldByName("NOTA")->AsString() == "nota nova")
                   ? 0
                   : 2;
      } catch (...) {
        code = 3;
      }
    }
    _exit(code);
  }
  TTable t;
  Open(t);
  Add(t, "ANTIGO");
  Add(t, "APAGADO");
  Use(ScopeCountingSync);
  {
    TSyncScope operacao;
    Add(t, "NOVO", "nota nova");
    ASSERT_TRUE(t.FindKey({"APAGADO"}));
    t.Delete();
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Synced(), (Counts{0, 0, 0, 0}));
  }
  EXPECT_EQ(Synced(), (Counts{0, 0, 0, 1}));  // the operation's records, with one sync
  for (int fd : ready) close(fd);
}

}  // namespace
}  // namespace dbe
