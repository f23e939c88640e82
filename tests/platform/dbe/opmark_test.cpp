// A station killed inside a scope leaves its record of the tables it was writing; the next
// station to open a table of the folder hands it to the repair, and leaves a live station's
// record alone.
#include "platform/dbe/opmark.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/dbe/holdjournal.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncintent.h"
#include "platform/dbe/syncscope.h"
#include "tests/platform/dbe/saldostable.h"

namespace dbe {
namespace {

struct TChamada {
  QString folder;
  QStringList files;
};
std::vector<TChamada> chamadas;
bool resposta = true;

bool Registra(const QString& folder, const QStringList& files) {
  chamadas.push_back({folder, files});
  return resposta;
}

class OpMark : public TSaldosTest {
 protected:
  void SetUp() override {
    Create();
    for (const char* name : {"OUTRA.DBF", "TERCEIRA.DBF"}) {
      TTable t;
      Prepare(t);
      t.SetTableName(name);
      t.DBFFieldDefs().Add("CODIGO", 'C', 10);
      t.DBFFieldDefs().Add("VALOR", 'N', 10, 0);
      t.CreateTable();
    }
    chamadas.clear();
    resposta = true;
    anterior_ = opmark::SetHandler(&Registra);
  }
  void TearDown() override { opmark::SetHandler(anterior_); }

  QString Folder() const { return QFileInfo(dir.path()).absoluteFilePath(); }
  // The records of other stations (this one's own is made when it makes a table, and stays
  // while it runs).
  QStringList Records() const {
    QStringList r = QDir(dir.path()).entryList({QLatin1String(kOpMarkPrefix) + u'*'},
                                               QDir::Files | QDir::Hidden);
    const QString own = QFileInfo(opmark::OwnRecord(Folder())).fileName();
    if (!own.isEmpty()) r.removeAll(own);
    return r;
  }
  void OpenOther(TTable& t, const char* name = "OUTRA.DBF") {
    t.SetDatabaseName(dir.path());
    t.SetTableName(name);
    t.Open();
  }
  // A station that writes both tables inside a scope of the kind asked and then, with the
  // scope ended or not, waits for the word (or is killed there). The repairs asked before it
  // are forgotten.
  pid_t Station(bool batch, bool endScope, int* go, const char* words = nullptr) {
    chamadas.clear();
    int ready[2], wait[2];
    if (pipe(ready) != 0 || pipe(wait) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      char c = 'r';
      try {
        TTable a, b;
        Open(a);
        OpenOther(b);
        {
          std::optional<TSyncScope> operacao;
          std::optional<TBatchScope> lote;
          if (batch)
            lote.emplace();
          else
            operacao.emplace();
          if (words) NameOperation(a, QString::fromLatin1(words));
          Add(a, Code(1), 10);
          Add(b, Code(1), 10);
          if (endScope) {
            if (batch) lote->End(); else operacao->End();
          }
          if (write(ready[1], &c, 1) != 1 || read(wait[0], &c, 1) != 1) _exit(2);
        }
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
    close(wait[0]);
    *go = wait[1];
    return pid;
  }
  static void Kill(pid_t pid, int go) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(go);
  }

  opmark::THandler anterior_ = nullptr;
};

TEST_F(OpMark, AScopeNamesTheFilesItWritesUntilItEnds) {
  TTable a, b;
  Open(a);
  OpenOther(b);
  Add(a, Code(1), 1);  // outside a scope: whole by itself, named nowhere
  EXPECT_TRUE(opmark::Named(opmark::OwnRecord(Folder())).isEmpty());
  for (const bool batch : {false, true}) {
    std::optional<TSyncScope> operacao;
    std::optional<TBatchScope> lote;
    if (batch) lote.emplace(); else operacao.emplace();
    Add(a, Code(batch ? 2 : 3), 2);
    EXPECT_EQ(opmark::Named(opmark::OwnRecord(Folder())), QStringList{"SALDOS.DBF"});
    {
      TSyncScope interno;  // joins the outer one: nothing leaves the record at its end
      Add(b, Code(batch ? 2 : 3), 2);
    }
    EXPECT_EQ(opmark::Named(opmark::OwnRecord(Folder())), (QStringList{"OUTRA.DBF", "SALDOS.DBF"}));
    if (batch) lote->End(); else operacao->End();
    EXPECT_TRUE(opmark::Named(opmark::OwnRecord(Folder())).isEmpty()) << batch;
  }
  EXPECT_TRUE(chamadas.empty());
}

// An operation that names its tables ahead has them all in the record before its first write;
// a table named ahead and destroyed unwritten does not cover another one that takes its place.
TEST_F(OpMark, TablesNamedAheadAreInTheRecordBeforeAnyWrite) {
  TTable a;
  Open(a);
  std::optional<TTable> b(std::in_place);
  OpenOther(*b);
  {
    TOperationScope operacao;
    IntendWrites({&a, &*b});
    EXPECT_EQ(opmark::Named(opmark::OwnRecord(Folder())), (QStringList{"OUTRA.DBF", "SALDOS.DBF"}));
    Add(a, Code(1), 1);
    b.reset();
    b.emplace();  // the same storage, another file
    OpenOther(*b, "TERCEIRA.DBF");
    Add(*b, Code(1), 1);
    EXPECT_EQ(opmark::Named(opmark::OwnRecord(Folder())),
              (QStringList{"OUTRA.DBF", "SALDOS.DBF", "TERCEIRA.DBF"}));
    operacao.End();
  }
  EXPECT_TRUE(opmark::Named(opmark::OwnRecord(Folder())).isEmpty());
  EXPECT_TRUE(chamadas.empty());
}

// Killed inside the scope, after it, and the repair answering that it could not (the record
// stays for the next open) or that it did (the record goes).
TEST_F(OpMark, AStationKilledInsideAScopeIsHandedToTheNextOpen) {
  const struct {
    bool batch, endScope, repaired;
    int calls;
  } cases[] = {{false, false, true, 1}, {true, false, true, 1}, {false, false, false, 2},
               {false, true, true, 0},  {true, true, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.batch << c.endScope << c.repaired);
    int go = -1;
    const pid_t pid = Station(c.batch, c.endScope, &go);
    ASSERT_GT(pid, 0);
    try {
      TTable t;
      OpenOther(t, "TERCEIRA.DBF");  // the station is alive: its record is its own
    } catch (...) {
      ADD_FAILURE() << "the third table did not open";
    }
    EXPECT_TRUE(chamadas.empty());
    Kill(pid, go);
    resposta = c.repaired;
    for (int i = 0; i < 2; ++i) {
      TTable t;
      Open(t);
      resposta = true;
    }
    ASSERT_EQ(int(chamadas.size()), c.calls);
    for (const TChamada& ch : chamadas) {
      EXPECT_EQ(ch.folder, Folder());
      EXPECT_EQ(ch.files, (QStringList{"OUTRA.DBF", "SALDOS.DBF"}));
    }
    EXPECT_TRUE(Records().isEmpty()) << Records().join(u' ').toStdString();
  }
}

// A folder whose names have settled is not read again at each open while they stay as they
// were: a record made after the last look, and one of a station that was alive then and died
// since (the folder unchanged), are still handed on.
TEST_F(OpMark, ARecordIsSeenInAFolderThatHadSettled) {
  for (const bool madeBeforeTheLook : {false, true}) {
    SCOPED_TRACE(madeBeforeTheLook);
    int go = -1;
    pid_t pid = madeBeforeTheLook ? Station(false, false, &go) : 0;
    // Settled: older than a coarse clock's tick; then looked at by this process.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    {
      TTable t;
      OpenOther(t, "TERCEIRA.DBF");
    }
    EXPECT_TRUE(chamadas.empty());
    if (!madeBeforeTheLook) pid = Station(false, false, &go);
    ASSERT_GT(pid, 0);
    Kill(pid, go);
    {
      TTable t;
      Open(t);
    }
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].files, (QStringList{"OUTRA.DBF", "SALDOS.DBF"}));
    EXPECT_TRUE(Records().isEmpty()) << Records().join(u' ').toStdString();
  }
}

// A reader that needs the folder's tables between operations (a backup) asks whether one is
// under way: a live station inside its scope is; one whose scope ended is not (its record names
// only the tables it armed); a dead one is not once its record was handed on (a batch's hold
// journal rolled back on the way), unless the repair kept it. A hold's journal alone is.
TEST_F(OpMark, AnOperationIsUnderWayWhileAStationIsInsideItsScope) {
  const struct {
    bool batch, endScope, repaired, alive, dead;
  } cases[] = {{false, false, true, true, false}, {true, false, true, true, false},
               {false, false, false, true, true}, {false, true, true, false, false},
               {true, true, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.batch << c.endScope << c.repaired);
    int go = -1;
    const pid_t pid = Station(c.batch, c.endScope, &go);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(opmark::UnderWay(Folder()), c.alive);
    EXPECT_TRUE(chamadas.empty());  // a live station's record is its own
    Kill(pid, go);
    resposta = c.repaired;
    EXPECT_EQ(opmark::UnderWay(Folder()), c.dead);
    EXPECT_EQ(int(chamadas.size()), c.endScope ? 0 : 1);
    resposta = true;
    {
      TTable a, b;  // the next open puts right what is left
      Open(a);
      OpenOther(b);
    }
    EXPECT_FALSE(opmark::UnderWay(Folder()));
    EXPECT_TRUE(Records().isEmpty()) << Records().join(u' ').toStdString();
  }
  QFile journal(dir.path() + "/SALDOS.DBF" + kHoldJournalSuffix);
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
  journal.close();
  EXPECT_TRUE(opmark::UnderWay(Folder()));
}

// A station that ends well leaves no record behind, with or without a kill afterwards.
TEST_F(OpMark, AStationThatEndsLeavesNothingToRepair) {
  int go = -1;
  const pid_t pid = Station(false, true, &go);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(write(go, "g", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  close(go);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TTable t;
  Open(t);
  EXPECT_TRUE(chamadas.empty());
  EXPECT_TRUE(Records().isEmpty());
}

// A record names table files of its own folder: a name that leads out of it (a record written
// by hand, or damaged) is not handed on, nor its table opened for a repair.
TEST_F(OpMark, ANameLeadingOutOfTheFolderIsNotHandedOn) {
  const QByteArray body = "../FORA.DBF\nOUTRA.DBF\nsub/X.DBF\n";
  QByteArray record("ORBOBRA1", 8);
  for (int i = 0; i < 4; ++i) record += char((body.size() >> (8 * i)) & 0xff);
  QFile f(dir.filePath(QLatin1String(kOpMarkPrefix) + "99999.morto"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(record + body), record.size() + body.size());
  f.close();
  TTable t;
  Open(t);
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].files, QStringList{"OUTRA.DBF"});
}

// A power cut: what a finished operation wrote in place may be on the disk in part. The
// station's record names every table it wrote, synced before the first write: after a kill in
// the same boot only what was under way is handed on; a record of an earlier boot hands on
// all it names.
TEST_F(OpMark, ARecordOfAnEarlierBootHandsOnEveryTableTheStationWrote) {
  for (const bool reboot : {false, true}) {
    SCOPED_TRACE(reboot);
    int go = -1;
    const pid_t pid = Station(false, true, &go);
    ASSERT_GT(pid, 0);
    Kill(pid, go);
    if (reboot) redolog::SetClockForTest("outra inicializacao", 0);
    {
      TTable t;
      Open(t);
    }
    redolog::SetClockForTest("", 0);
    if (reboot) {
      ASSERT_EQ(chamadas.size(), 1u);
      EXPECT_EQ(chamadas[0].files, (QStringList{"OUTRA.DBF", "SALDOS.DBF"}));
    } else {
      EXPECT_TRUE(chamadas.empty());
    }
    EXPECT_TRUE(Records().isEmpty()) << Records().join(u' ').toStdString();
  }
}

// An operation's words go with its tables to the handler of a station killed in the middle,
// leave the record at the scope's end, and are never armed: a finished operation is not
// handed on after a power cut, though the tables it wrote are.
TEST_F(OpMark, AnOperationsWordsGoWithItsTablesOnlyWhileItRuns) {
  {
    TTable a;
    Open(a);
    TBatchScope lote;
    NameOperation(a, QStringLiteral("TESTE 03 2025-03-31"));
    EXPECT_EQ(opmark::Named(opmark::OwnRecord(Folder())), QStringList{"=TESTE 03 2025-03-31"});
    Add(a, Code(7), 1);
    lote.End();
    EXPECT_TRUE(opmark::Named(opmark::OwnRecord(Folder())).isEmpty());
  }
  const struct {
    bool endScope, reboot;
    QStringList files;
  } cases[] = {{false, false, {"=TESTE 03", "OUTRA.DBF", "SALDOS.DBF"}},
               {true, true, {"OUTRA.DBF", "SALDOS.DBF"}},
               {true, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.endScope << c.reboot);
    int go = -1;
    const pid_t pid = Station(true, c.endScope, &go, "TESTE 03");
    ASSERT_GT(pid, 0);
    Kill(pid, go);
    if (c.reboot) redolog::SetClockForTest("outra inicializacao", 0);
    {
      TTable t;
      Open(t);
    }
    redolog::SetClockForTest("", 0);
    if (c.files.isEmpty()) {
      EXPECT_TRUE(chamadas.empty());
    } else {
      ASSERT_EQ(chamadas.size(), 1u);
      EXPECT_EQ(chamadas[0].files, c.files);
    }
    QStringList mortos = Records();
    mortos.removeAll(QFileInfo(opmark::OwnRecord(Folder())).fileName());  // this process's
    EXPECT_TRUE(mortos.isEmpty()) << mortos.join(u' ').toStdString();
  }
}

// A kill in the middle of an index update leaves the index marked "update under way", or a
// page pointing past the file's end (here: made so after the kill): the tags of the tables the
// dead operation was writing are rebuilt before the next station reads through them.
TEST_F(OpMark, TheTagsOfADeadOperationsTablesAreRebuiltBeforeTheyAreRead) {
  {
    TTable t;
    Open(t);
    TBatchScope lote;
    for (int i = 100; i < 400; ++i) Add(t, Code(i), i);
  }
  enum TDano { dMarca, dBlocoPerdido };
  int esperadas = 300;
  for (const TDano dano : {dMarca, dBlocoPerdido}) {
    ++esperadas;  // the station's row
    SCOPED_TRACE(int(dano));
    int go = -1;
    const pid_t pid = Station(false, false, &go);
    ASSERT_GT(pid, 0);
    Kill(pid, go);
    QFile index(dir.filePath("SALDOS.MDX"));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    if (dano == dMarca) {
      ASSERT_TRUE(index.seek(27));
      ASSERT_TRUE(index.putChar(1));
    } else {
      // The last block handed out never written: the header's page count (offset 32) and the
      // file's end as before it, the page that points to it as after.
      ASSERT_TRUE(index.seek(32));
      QByteArray pages = index.read(4);
      uint32_t n = uint8_t(pages[0]) | uint32_t(uint8_t(pages[1])) << 8 |
                   uint32_t(uint8_t(pages[2])) << 16 | uint32_t(uint8_t(pages[3])) << 24;
      ASSERT_EQ(int64_t(n) * 512, index.size());
      n -= 2;  // one block of two 512-byte pages
      for (int i = 0; i < 4; ++i) pages[i] = char((n >> (8 * i)) & 0xff);
      ASSERT_TRUE(index.seek(32));
      ASSERT_EQ(index.write(pages), 4);
      ASSERT_TRUE(index.resize(int64_t(n) * 512));
    }
    index.close();
    TTable t;
    Open(t);
    int rows = 0;
    for (t.First(); !t.Eof(); t.Next()) ++rows;
    EXPECT_EQ(rows, esperadas);
    EXPECT_TRUE(t.FindKey({Code(1)}));
    EXPECT_EQ(chamadas.size(), 1u);
  }
}

// A kill between a record's write and its key's, on a unique tag (a document's totals row): the
// tag still walks and holds one key per value it has, but lacks the new row's; the repair
// counts the values the records hold and rebuilds it, so that a search through it finds the
// row and no second row is added for the same code.
TEST_F(OpMark, AUniqueTagThatMissesAKilledStationsRowIsRebuilt) {
  {
    TTable t;
    OpenOther(t);
    t.Close();
    t.AddIndex("CODIGO", "CODIGO", ixUnique);
  }
  int go = -1;
  const pid_t pid = Station(false, false, &go);
  ASSERT_GT(pid, 0);
  Kill(pid, go);
  // The row of one more code written after the station's, its key never.
  QFile dbf(dir.filePath("OUTRA.DBF"));
  ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
  const QByteArray head = dbf.read(12);
  const auto le = [&](int at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(head[at + i]);
    return v;
  };
  const uint32_t count = le(4, 4), headerLength = le(8, 2), recordLength = le(10, 2);
  ASSERT_TRUE(dbf.seek(headerLength));
  QByteArray row = dbf.read(recordLength);
  row.replace(1, 10, Code(2).leftJustified(10).toLatin1());
  ASSERT_TRUE(dbf.seek(headerLength + qint64(count) * recordLength));
  ASSERT_EQ(dbf.write(row + '\x1a'), recordLength + 1);
  const uint32_t more = count + 1;
  const char bytes[4] = {char(more & 0xff), char(more >> 8 & 0xff), char(more >> 16 & 0xff),
                         char(more >> 24)};
  ASSERT_TRUE(dbf.seek(4));
  ASSERT_EQ(dbf.write(bytes, 4), 4);
  dbf.close();

  chamadas.clear();
  TTable t;
  OpenOther(t);
  EXPECT_EQ(chamadas.size(), 1u);
  t.SetIndexName("CODIGO");
  EXPECT_TRUE(t.FindKey({Code(1)}));
  EXPECT_TRUE(t.FindKey({Code(2)}));
}

// A folder replaced under the station (a restore): its next operation is recorded in the
// folder now at that path, not in the file the old one held.
TEST_F(OpMark, ARecordFollowsTheFolderNowAtItsPath) {
  {
    TTable a;
    Open(a);
    TSyncScope operacao;
    Add(a, Code(1), 1);
  }
  const QString antigo = opmark::OwnRecord(Folder());
  ASSERT_FALSE(antigo.isEmpty());
  ASSERT_TRUE(QFile::remove(antigo));  // as a swap of the whole folder leaves it
  TTable a;
  Open(a);
  TSyncScope operacao;
  Add(a, Code(2), 2);
  EXPECT_NE(opmark::OwnRecord(Folder()), antigo);
  EXPECT_EQ(opmark::Named(opmark::OwnRecord(Folder())), QStringList{"SALDOS.DBF"});
}

// A long record is rewritten over several sectors, and a power cut may leave any of the new
// ones on the disk and not the others: it still reads as the record before or the one after,
// whole, never a mix of the two nor nothing.
TEST_F(OpMark, ARecordTornInItsRewriteReadsAsBeforeOrAfter) {
  const QString folder = Folder();
  std::vector<std::pair<QString, QString>> notes;
  for (int i = 0; i < 60; ++i) {
    const QString name =
        QStringLiteral("MOVIMENTO_DO_MES_DE_NOME_LONGO_%1.DBF").arg(i, 3, 10, QLatin1Char('0'));
    opmark::Note(folder, name, false);
    notes.push_back({folder, name});
  }
  const QString words = QStringLiteral("=REPROCESSAMENTO 01 2025-01-31 2025-12-31");
  opmark::Note(folder, words, true);
  notes.push_back({folder, words});
  const QString record = opmark::OwnRecord(folder);
  auto contents = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray before = contents(record);
  opmark::Done({notes.begin(), notes.begin() + 20});  // one rewrite: a third of the tables leave
  const QByteArray after = contents(record);
  const QString torn = dir.filePath(QStringLiteral("rasgado"));
  auto named = [&](const QByteArray& bytes) {
    QFile f(torn);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
      return QStringList{QStringLiteral("(not written)")};
    f.close();
    return opmark::Named(torn);
  };
  const QStringList old = named(before), now = named(after);
  ASSERT_EQ(old.size(), 61);
  ASSERT_EQ(now.size(), 41);
  ASSERT_TRUE(now.contains(words));
  ASSERT_GT(after.size(), 1500);
  constexpr qsizetype kSector = 512;
  const qsizetype size = std::max(before.size(), after.size());
  const qsizetype sectors = (after.size() + kSector - 1) / kSector;
  const struct {
    const char* name;
    bool (*applied)(qsizetype sector, qsizetype sectors);
  } cases[] = {
      {"none", [](qsizetype, qsizetype) { return false; }},
      {"all", [](qsizetype, qsizetype) { return true; }},
      {"first only", [](qsizetype i, qsizetype) { return i == 0; }},
      {"every other", [](qsizetype i, qsizetype) { return i % 2 == 0; }},
      {"every other, from the second", [](qsizetype i, qsizetype) { return i % 2 == 1; }},
      {"all but the first", [](qsizetype i, qsizetype) { return i != 0; }},
      {"last only", [](qsizetype i, qsizetype n) { return i == n - 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = before;
    bytes.resize(size, '\0');
    for (qsizetype i = 0; i < sectors; ++i)
      if (c.applied(i, sectors)) {
        const qsizetype at = i * kSector;
        bytes.replace(at, std::min(kSector, after.size() - at), after.mid(at, kSector));
      }
    const QStringList read = named(bytes);
    EXPECT_TRUE(read == old || read == now) << read.join(u' ').toStdString();
  }
  opmark::Done({notes.begin() + 20, notes.end()});
}

}  // namespace
}  // namespace dbe
