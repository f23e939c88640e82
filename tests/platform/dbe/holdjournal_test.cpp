// A batch killed at any moment leaves its table as before the batch or as after it: the files
// read by an outside reader (python3-dbfread) and the index walked against the records agree
// with one of the two.
#include "platform/dbe/holdjournal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/journalbytes.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/mdxformat.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/morte_contada.h"
#include "tests/common/rede.h"
#include "tests/platform/dbe/saldostable.h"

namespace dbe {
namespace {

using TRows = std::map<QString, int>;  // live rows by code

// The hold's slice for a test, put back at its end.
struct TFatiaDaPosse {
  int antes;
  explicit TFatiaDaPosse(int ms) : antes(SetHoldSliceMs(ms)) {}
  ~TFatiaDaPosse() { SetHoldSliceMs(antes); }
};
// The same, counted in operations.
struct TFatiaContada {
  int antes;
  explicit TFatiaContada(int passos) : antes(SetHoldSliceSteps(passos)) {}
  ~TFatiaContada() { SetHoldSliceSteps(antes); }
};

class HoldJournal : public TSaldosTest {
 protected:
  void SetUp() override {
    Create(true);  // a level the outside reader knows
    TTable t;
    Open(t);
    TBatchScope lote;
    for (int i = 0; i < kRows; ++i) Add(t, Code(i), i);
  }
  // The batch: every row's value and a few codes change, rows are added and some deleted.
  static void Batch(TTable& t) {
    TBatchScope lote;
    for (int i = 0; i < kRows; ++i) {
      ASSERT_TRUE(t.FindKey({Code(i)}));
      t.Edit();
      t.FieldByName("VALOR")->SetAsInteger(t.FieldByName("VALOR")->AsInteger() + 1000);
      if (i % 10 == 3) t.FieldByName("CODIGO")->SetAsString(Code(i + 50000));
      t.Post();
    }
    for (int i = 0; i < kRows / 2; ++i) Add(t, Code(kRows + i), -i);
    for (int i = 0; i < kRows; i += 17) {
      if (i % 10 == 3) continue;
      ASSERT_TRUE(t.FindKey({Code(i)}));
      t.Delete();
    }
  }
  static TRows Expected(bool after) {
    TRows rows;
    for (int i = 0; i < kRows; ++i) {
      if (after && i % 17 == 0 && i % 10 != 3) continue;
      rows[after && i % 10 == 3 ? Code(i + 50000) : Code(i)] = i + (after ? 1000 : 0);
    }
    if (after)
      for (int i = 0; i < kRows / 2; ++i) rows[Code(kRows + i)] = -i;
    return rows;
  }
  // The rows through the tag, checked against the natural order (each live record once).
  TRows RowsThroughTheIndex() {
    TTable t;
    Open(t);
    TRows rows;
    std::set<int> seen;
    QString last;
    for (t.First(); !t.Eof(); t.Next()) {
      EXPECT_TRUE(seen.insert(t.RecNo()).second);
      const QString code = t.FieldByName("CODIGO")->AsString();
      EXPECT_LT(last, code);
      last = code;
      rows[code] = t.FieldByName("VALOR")->AsInteger();
    }
    t.SetIndexName(QString());
    int live = 0;
    for (t.First(); !t.Eof(); t.Next()) ++live;
    EXPECT_EQ(live, int(seen.size()));
    return rows;
  }
  // The live rows as python3-dbfread reads the data file; nullopt-like empty map with ok false
  // when the reader is missing.
  TRows RowsOutside(bool& ok) {
    ok = false;
    const QString python = "/usr/bin/python3";
    if (!QFileInfo::exists(python)) return {};
    QProcess p;
    p.start(python, {"-c",
                     "import sys, dbfread\n"
                     "for r in dbfread.DBF(sys.argv[1], encoding='latin-1'):\n"
                     "  print(r['CODIGO'], int(r['VALOR']))\n",
                     dir.filePath("SALDOS.DBF")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    ok = true;
    TRows rows;
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      const QStringList parts = line.split(' ');
      if (parts.size() == 2) rows[parts[0]] = parts[1].toInt();
    }
    return rows;
  }

  // A station forked with a pipe it writes to when it reached where the test waits for it.
  static pid_t Station(int ready[2]) {
    if (pipe(ready) != 0) return -1;
    return fork();
  }
  // Such a station running work on the table, open (exclusive or not); it exits with work's
  // answer, 3 when the work throws.
  pid_t StationOnTheTable(int ready[2], bool exclusive, const std::function<int(TTable&)>& work) {
    const pid_t pid = Station(ready);
    if (pid != 0) return pid;
    int rc = 3;
    try {
      TTable t;
      Open(t, exclusive);
      rc = work(t);
    } catch (...) {
    }
    _exit(rc);
  }

  // A station that changes 50 rows and appends `added` in a batch, then is killed mid-hold.
  void KillMidBatch(const std::function<void(TTable&)>& added, bool exclusive = false) {
    // One hold for the whole batch however slow the station (a sanitizer, a busy machine): a
    // slice counted in operations that never comes, and none by the clock, so that a station
    // that went by the clock would commit every row.
    const TFatiaContada umaPosse(std::numeric_limits<int>::max());
    const TFatiaDaPosse semRelogio(0);
    int ready[2];
    const pid_t pid = StationOnTheTable(ready, exclusive, [&](TTable& t) {
      TBatchScope lote;
      for (int i = 0; i < 50; ++i) {
        if (!t.FindKey({Code(i)})) _exit(4);
        t.Edit();
        t.FieldByName("VALOR")->SetAsInteger(-1);
        t.Post();
      }
      added(t);
      if (write(ready[1], "x", 1) != 1) _exit(2);
      pause();
      return 3;
    });
    ASSERT_GE(pid, 0);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
  }

  static constexpr int kRows = 400;
};

// The kill and power-cut cases, on the local path (the redo log) and a network file system's.
using HoldJournalCaminho = rede_teste::TNosDoisCaminhos<HoldJournal>;
INSTANTIATE_TEST_SUITE_P(Caminho, HoldJournalCaminho, ::testing::Bool(), rede_teste::NomeCaminho);

TEST_F(HoldJournal, ABatchThatEndsLeavesNoJournalAndEveryChange) {
  {
    TTable t;
    Open(t);
    Batch(t);
  }
  EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  EXPECT_EQ(RowsThroughTheIndex(), Expected(true));
}

TEST_P(HoldJournalCaminho, ABatchKilledAtAnyMomentLeavesTheTableAsBeforeOrAsAfterIt) {
  // The batch is one hold, whatever the load: a longer one would commit in slices (tested
  // apart), and a kill between them leave neither state.
  const TFatiaDaPosse umaPosse(60000);
  // How many changes to its files the batch makes, so that the kills spread over all of them.
  const QString backup = dir.filePath("backup");
  ASSERT_TRUE(QDir().mkpath(backup));
  for (const char* f : {"SALDOS.DBF", "SALDOS.MDX"})
    ASSERT_TRUE(QFile::copy(dir.filePath(f), backup + "/" + f));
  auto restore = [&] {
    for (const char* f : {"SALDOS.DBF", "SALDOS.MDX"}) {
      QFile::remove(dir.filePath(f));
      ASSERT_TRUE(QFile::copy(backup + "/" + f, dir.filePath(f)));
    }
  };
  // killAt > 0: the station kills itself at that change; otherwise it ends and says how many
  // it made.
  const auto run = [&](long killAt, long& changes) {
    int ready[2];
    const pid_t pid = StationOnTheTable(ready, false, [&](TTable& t) {
      morte::MataNaMudanca(killAt);
      Batch(t);
      t.Close();
      const long made = morte::Mudancas();
      return write(ready[1], &made, sizeof made) != sizeof made ? 2 : 0;
    });
    ASSERT_GE(pid, 0);
    close(ready[1]);
    const bool ended = read(ready[0], &changes, sizeof changes) == sizeof changes;
    close(ready[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (killAt > 0 && changes >= killAt) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the batch station failed: " << status;
    } else {
      ASSERT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "the batch station failed: " << status;
    }
  };
  long span = 0;
  ASSERT_NO_FATAL_FAILURE(run(0, span));
  ASSERT_GT(span, 0);
  restore();

  const TRows before = Expected(false), after = Expected(true);
  int asBefore = 0, asAfter = 0;
  // The sanitizer build's kills spread as far, and one batch that ends.
  constexpr int kRounds = morte::kSanitizado ? 7 : 24;
  constexpr int kEnds = morte::kSanitizado ? 1 : 3;
  for (int round = 0; round < kRounds; ++round) {
    // From the batch's first change to its end; the last rounds let it end.
    long changes = span;
    ASSERT_NO_FATAL_FAILURE(
        run(round < kRounds - kEnds ? 1 + span * round / (kRounds - kEnds) : 0, changes));

    const TRows indexed = RowsThroughTheIndex();  // the open rolls back a killed batch
    EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
    const bool isBefore = indexed == before, isAfter = indexed == after;
    EXPECT_TRUE(isBefore || isAfter) << "round " << round << ": " << indexed.size() << " rows";
    bool ok = false;
    const TRows outside = RowsOutside(ok);
    if (ok) {
      EXPECT_EQ(outside, indexed) << "round " << round;
    }
    asBefore += isBefore;
    asAfter += isAfter;
    restore();
  }
  std::printf("killed batches: %d as before, %d as after\n", asBefore, asAfter);
  EXPECT_GT(asBefore, 0);
  EXPECT_GT(asAfter, 0);
}

// A table opened alone is held for its batch too (no lock taken): killed mid-batch, its
// journal puts it back; a batch that ends leaves every change and no journal.
TEST_P(HoldJournalCaminho, AnExclusiveTableKilledMidBatchIsAsBeforeTheBatch) {
  KillMidBatch(
      [](TTable& t) {
        for (int i = 60; i < 120; i += 3) {  // keys that move: index pages change
          ASSERT_TRUE(t.FindKey({Code(i)}));
          t.Edit();
          t.FieldByName("CODIGO")->SetAsString(Code(i + 50000));
          t.Post();
        }
        for (int i = 0; i < 150; ++i) Add(t, Code(kRows + i), i);
      },
      true);
  ASSERT_TRUE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  EXPECT_EQ(RowsThroughTheIndex(), Expected(false));
  EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  bool ok = false;
  const TRows outside = RowsOutside(ok);
  if (ok) {
    EXPECT_EQ(outside, Expected(false));
  }

  {
    TTable t;
    Open(t, true);
    Batch(t);
  }
  EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  EXPECT_EQ(RowsThroughTheIndex(), Expected(true));
}

// Two tables of one file on one thread (a form's and a posting's) share the batch's hold:
// each sees what the other wrote, through the index and the records, without the hold
// committing between them; another process then reads every change.
TEST_F(HoldJournal, TwoTablesOfOneFileShareTheHold) {
  TRows expected = Expected(false);
  {
    TTable a, b;
    Open(a);
    Open(b);
    TBatchScope lote;
    for (int i = 0; i < 120; ++i) {
      Add(a, Code(kRows + i), i);
      expected[Code(kRows + i)] = i;
      ASSERT_TRUE(b.FindKey({Code(kRows + i)})) << i;  // a's append, through b's index
      EXPECT_EQ(b.FieldByName("VALOR")->AsInteger(), i);
      ASSERT_TRUE(b.FindKey({Code(i)}));
      b.Edit();
      b.FieldByName("VALOR")->SetAsInteger(-i - 1);
      if (i % 10 == 4) b.FieldByName("CODIGO")->SetAsString(Code(i + 50000));  // a key moves
      b.Post();
      const QString now = i % 10 == 4 ? Code(i + 50000) : Code(i);
      expected.erase(Code(i));
      expected[now] = -i - 1;
      ASSERT_TRUE(a.FindKey({now})) << i;  // b's change, through a's index
      EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), -i - 1);
      EXPECT_FALSE(a.FindKey({Code(i)}) && now != Code(i));
    }
    // One hold, not one per hand-over: its journal is there until the batch ends.
    EXPECT_TRUE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  }
  EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  int ready[2];
  const pid_t pid = Station(ready);
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(RowsThroughTheIndex() == expected ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process read otherwise";
  bool ok = false;
  const TRows outside = RowsOutside(ok);
  if (ok) {
    EXPECT_EQ(outside, expected);
  }
}

// Killed while two tables share the hold, the batch goes back whole.
TEST_P(HoldJournalCaminho, TwoTablesSharingAHoldKilledMidBatchAreAsBeforeIt) {
  KillMidBatch([this](TTable& t) {
    auto* other = new TTable;  // left open when the station is killed
    Open(*other);
    for (int i = 0; i < 30; ++i) {
      Add(t, Code(kRows + i), i);
      if (!other->FindKey({Code(kRows + i)})) _exit(5);
      other->Edit();
      other->FieldByName("CODIGO")->SetAsString(Code(kRows + 1000 + i));
      other->Post();
    }
  });
  ASSERT_TRUE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  // Opening the second table committed the rows edited before it; what the two did after
  // goes back.
  TRows expected = Expected(false);
  for (int i = 0; i < 50; ++i) expected[Code(i)] = -1;
  EXPECT_EQ(RowsThroughTheIndex(), expected);
  bool ok = false;
  const TRows outside = RowsOutside(ok);
  if (ok) {
    EXPECT_EQ(outside, expected);
  }
}

// A station that has the table open when the batch station dies finds the files put back when
// it next takes the index's lock, before it writes.
TEST_P(HoldJournalCaminho, AStationAlreadyOpenRollsBackBeforeItsNextWrite) {
  TTable other;
  Open(other);
  KillMidBatch([](TTable& t) { Add(t, "NOVO", 7); });
  ASSERT_TRUE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  // An edit that keeps its key takes no index lock: it looks for the journal first.
  other.SetIndexName(QString());
  other.First();
  other.Edit();
  other.FieldByName("VALOR")->SetAsInteger(other.FieldByName("VALOR")->AsInteger() + 5);
  other.Post();
  other.Close();
  EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  TRows expected = Expected(false);
  expected[Code(0)] += 5;
  EXPECT_EQ(RowsThroughTheIndex(), expected);
}

// An index deleted for a rebuild cannot tell whether the killed hold committed: the data file
// goes back to before the batch rather than keep half of it under a new index.
TEST_P(HoldJournalCaminho, ADeletedIndexLeavesTheDataAsBeforeTheKilledBatch) {
  KillMidBatch([](TTable& t) {
    for (int i = 0; i < 20; ++i) Add(t, Code(kRows + i), i);
  });
  ASSERT_TRUE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  ASSERT_TRUE(QFile::remove(dir.filePath("SALDOS.MDX")));
  {
    TTable t;
    Prepare(t);
    try {
      t.Open();  // without its index the open may refuse; the data is put back before it
    } catch (const std::exception&) {
    }
  }
  EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(dir.filePath("SALDOS.DBF"))));
  bool ok = false;
  const TRows outside = RowsOutside(ok);
  if (ok) {
    EXPECT_EQ(outside, Expected(false));
  }
}

// ---- a power cut at any moment ----
// A power cut keeps of each file what its last sync put on the disk, and any of the bytes
// written since. The sync function records, at each sync, every file of the table as the
// program sees it; between two syncs the disk may then hold, of each file, any bytes of its
// last synced image and of the images seen at both ends.

enum TCutFile { cutData, cutIndex, cutJournal };
using TCutImages = std::array<QByteArray, 3>;  // a journal that is not there: empty
struct TCutSync {
  int file;  // the one synced
  TCutImages seen;
};
std::array<std::string, 3> cutPaths;
std::vector<TCutSync>* cutLog = nullptr;

TCutImages CutRead() {
  TCutImages images;
  for (int f = 0; f < 3; ++f) {
    QFile file(QString::fromStdString(cutPaths[size_t(f)]));
    if (file.open(QIODevice::ReadOnly)) images[size_t(f)] = file.readAll();
  }
  return images;
}

int CutRecordingSync(int fd) {
  struct stat st {};
  if (cutLog && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    int synced = -1;
    for (int f = 0; f < 3; ++f) {
      struct stat ps {};
      if (::stat(cutPaths[size_t(f)].c_str(), &ps) == 0 && ps.st_ino == st.st_ino &&
          ps.st_dev == st.st_dev)
        synced = f;
    }
    if (synced >= 0) cutLog->push_back({synced, CutRead()});
  }
  return ::fdatasync(fd);
}

bool CutMarked(const QByteArray& index) {
  TMdxFileHeader h;
  return index.size() >= kMdxTagTableOffset &&
         DecodeFileHeader(reinterpret_cast<const uint8_t*>(index.constData()), h) && h.updating;
}

// The old bytes the whole entries of a journal image hold, by file and offset; nullopt
// without a whole header naming the first sizes.
std::optional<std::array<std::map<qsizetype, char>, 2>> CutEntries(const QByteArray& j,
                                                                   const TCutImages& before) {
  auto le = [&](int at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(j[at + i]);
    return v;
  };
  if (j.size() < 24 || !j.startsWith("ORBLOTE1") || le(8, 8) != uint64_t(before[cutData].size()) ||
      le(16, 8) != uint64_t(before[cutIndex].size()))
    return std::nullopt;
  std::array<std::map<qsizetype, char>, 2> old;
  int at = 24;
  while (at + 17 <= j.size()) {
    const int file = uint8_t(j[at]);
    const qsizetype offset = qsizetype(le(at + 1, 8));
    const int n = int(le(at + 9, 4));
    if (file > 1 || n > j.size() - at - 17) break;
    uint32_t h = 2166136261u;
    for (int i = 0; i < 13 + n; ++i) h = (h ^ uint8_t(j[at + i])) * 16777619u;
    if (uint32_t(le(at + 13 + n, 4)) != h) break;
    for (int i = 0; i < n; ++i) old[size_t(file)][offset + i] = j[at + 13 + i];
    at += 17 + n;
  }
  return old;
}

// The first moment at which a power cut could leave the table neither as before the batch
// nor as after it once recovered, described; empty when there is none.
std::string CutFault(const TCutImages& before, const TCutImages& after,
                     const std::vector<TCutSync>& log) {
  TCutImages durable = before;
  for (size_t j = 0; j <= log.size(); ++j) {
    const TCutImages& from = j == 0 ? before : log[j - 1].seen;
    const TCutImages& to = j < log.size() ? log[j].seen : after;
    const std::string at = "before sync " + std::to_string(j) + " of " + std::to_string(log.size());
    if (durable[cutData] == after[cutData] && durable[cutIndex] == after[cutIndex]) break;
    // Bytes of the hold that may be on the disk now.
    std::vector<std::pair<int, qsizetype>> overwritten;
    bool grown = false, beyondHeader = false;
    for (const TCutImages* image : {static_cast<const TCutImages*>(&durable), &from, &to})
      for (int f : {cutData, cutIndex}) {
        const QByteArray& now = (*image)[size_t(f)];
        const QByteArray& was = before[size_t(f)];
        grown = grown || now.size() > was.size();
        for (qsizetype p = 0; p < std::min(now.size(), was.size()); ++p)
          if (now[p] != was[p]) {
            overwritten.emplace_back(f, p);
            beyondHeader = beyondHeader || f == cutData || p >= kMdxTagTableOffset;
          }
      }
    if (overwritten.empty() && !grown) {
      if (j < log.size()) durable[size_t(log[j].file)] = log[j].seen[size_t(log[j].file)];
      continue;
    }
    const auto old = CutEntries(durable[cutJournal], before);
    if (!old) return at + ": the hold's writes can be on the disk without its journal";
    for (const auto& [f, p] : overwritten) {
      const auto it = (*old)[size_t(f)].find(p);
      if (it == (*old)[size_t(f)].end() || it->second != before[size_t(f)][p])
        return at + ": byte " + std::to_string(p) + " of " + (f == cutData ? "data" : "index") +
               " can be on the disk before its old value in the journal";
    }
    if ((grown || beyondHeader) && !CutMarked(durable[cutIndex]))
      return at + ": the hold's writes can be on the disk without the mark";
    for (const TCutImages* image : {&from, &to}) {
      const QByteArray& index = (*image)[cutIndex];
      const bool commitWritten = !CutMarked(index) && index.left(kMdxTagTableOffset) !=
                                                          before[cutIndex].left(kMdxTagTableOffset);
      if (commitWritten &&
          (durable[cutData] != after[cutData] ||
           durable[cutIndex].mid(kMdxTagTableOffset) != after[cutIndex].mid(kMdxTagTableOffset)))
        return at + ": the commit can be on the disk before the hold's writes";
      if ((*image)[cutJournal].isEmpty())
        return at + ": the journal can be gone before the commit is on the disk";
    }
    if (j < log.size()) durable[size_t(log[j].file)] = log[j].seen[size_t(log[j].file)];
  }
  if (durable[cutData] != after[cutData] || durable[cutIndex] != after[cutIndex])
    return "the batch's end left the table off the disk";
  return {};
}

// The files the power-cut checks follow: the data, the index and the journal of SALDOS.
void CutFollows(const QTemporaryDir& dir) {
  cutPaths = {dir.filePath("SALDOS.DBF").toStdString(), dir.filePath("SALDOS.MDX").toStdString(),
              HoldJournalPath(dir.filePath("SALDOS.DBF")).toStdString()};
}

// Puts the data and the index back as they were, for the next round of a check.
void CutPutsBack(const TCutImages& before) {
  for (int f : {cutData, cutIndex}) {
    QFile file(QString::fromStdString(cutPaths[size_t(f)]));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(before[size_t(f)]), before[size_t(f)].size());
  }
}

// Every step a power cut can stop leaves the table as before the batch or as after it, at a
// few syncs for the whole batch: a table shared (a hold of one slice) or exclusive, and two
// tables of one file handing one hold to each other.
TEST_P(HoldJournalCaminho, APowerCutAtAnyMomentLeavesTheBatchWhole) {
  // One hold for each batch, however slow the machine: the check follows one hold whole.
  const TFatiaDaPosse umaFatia(3600 * 1000);
  CutFollows(dir);
  for (const char* kind : {"shared", "exclusive", "two tables", "small cache"}) {
    SCOPED_TRACE(kind);
    const bool two = std::string(kind) == "two tables";
    const bool small = std::string(kind) == "small cache";
    const TCutImages before = CutRead();
    std::vector<TCutSync> log;
    TCutImages after;
    {
      TTable t, u;
      Open(t, std::string(kind) == "exclusive");
      if (two) Open(u);
      // A cache this small is trimmed within the hold: its changed pages are written before
      // the hold ends, each after its old bytes are durable in the journal.
      if (small)
        dynamic_cast<TXdMDXBag*>(t.IndexTableDefs()->Items(0))->File()->SetCacheLimit(6);
      cutLog = &log;
      const TSyncFunction previous = SetSyncFunction(&CutRecordingSync);
      if (two) {
        TBatchScope lote;
        for (int i = 0; i < 120; ++i) {
          Add(t, Code(kRows + i), i);
          ASSERT_TRUE(u.FindKey({Code(i)}));
          u.Edit();
          u.FieldByName("VALOR")->SetAsInteger(-i - 1);
          if (i % 10 == 4) u.FieldByName("CODIGO")->SetAsString(Code(i + 50000));
          u.Post();
          if (i % 30 == 7) u.Delete();
        }
      } else {
        Batch(t);
      }
      SetSyncFunction(previous);
      cutLog = nullptr;
      after = CutRead();  // the batch's end (the close may stamp the header)
    }
    ASSERT_TRUE(after[cutJournal].isEmpty());
    if (!two) {
      EXPECT_EQ(RowsThroughTheIndex(), Expected(true));
    }
    EXPECT_EQ(CutFault(before, after, log), "");
    // Hundreds of rows changed, added and deleted: syncs by the hold, not by the row.
    if (!small) {
      EXPECT_LE(log.size(), 16u);
    }
    // The next round starts from before the batch.
    ASSERT_NO_FATAL_FAILURE(CutPutsBack(before));
  }
}

// A batch longer than a hold's slice is committed hold by hold: a power cut in any of them
// leaves the table as that hold found it or as it left it. Each hold rewrites the journal, which
// within a hold only grows: a journal that does not extend the last one seen starts a hold.
TEST_P(HoldJournalCaminho, APowerCutInAnyHoldOfALongBatchLeavesThatHoldWhole) {
  const TFatiaDaPosse fatiaCurta(0);  // a hold for each operation
  CutFollows(dir);
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two ? "two tables" : "one table");
    const TCutImages before = CutRead();
    std::vector<TCutSync> log;
    TCutImages after;
    {
      TTable t, u;
      Open(t);
      if (two) Open(u);
      TTable& editor = two ? u : t;
      cutLog = &log;
      const TSyncFunction previous = SetSyncFunction(&CutRecordingSync);
      {
        TBatchScope lote;
        for (int i = 0; i < 12; ++i) {
          ASSERT_TRUE(editor.FindKey({Code(i * 7)}));
          editor.Edit();
          editor.FieldByName("VALOR")->SetAsInteger(-i - 1);
          if (i % 4 == 1) editor.FieldByName("CODIGO")->SetAsString(Code(i + 50000));
          editor.Post();
          if (i % 4 == 2) Add(t, Code(kRows + i), i);
          if (i % 4 == 3) editor.Delete();
        }
      }
      SetSyncFunction(previous);
      cutLog = nullptr;
      after = CutRead();
    }
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(log.front().seen[cutJournal].isEmpty());
    std::vector<size_t> starts;
    QByteArray journal;
    for (size_t i = 0; i < log.size(); ++i) {
      const QByteArray& seen = log[i].seen[cutJournal];
      if (seen.isEmpty()) continue;
      if (starts.empty() || !seen.startsWith(journal)) starts.push_back(i);
      journal = seen;
    }
    EXPECT_GE(starts.size(), 6u);
    for (size_t k = 0; k < starts.size(); ++k) {
      SCOPED_TRACE("hold " + std::to_string(k + 1) + " of " + std::to_string(starts.size()));
      const size_t end = k + 1 < starts.size() ? starts[k + 1] : log.size();
      TCutImages holdBefore = log[starts[k]].seen, holdAfter = after;
      holdBefore[cutJournal].clear();
      if (end < log.size()) {
        holdAfter = log[end].seen;
        holdAfter[cutJournal].clear();
      }
      const std::vector<TCutSync> holdLog(log.begin() + ptrdiff_t(starts[k]),
                                          log.begin() + ptrdiff_t(end));
      EXPECT_EQ(CutFault(holdBefore, holdAfter, holdLog), "");
    }
    ASSERT_NO_FATAL_FAILURE(CutPutsBack(before));
  }
}

// Putting back a killed batch survives a power cut too: the index's mark is cleared only once
// everything else put back is on the disk, and the journal goes only after that.
TEST_F(HoldJournal, ARollBackClearsTheMarkOnlyOnceAllElseIsOnTheDisk) {
  KillMidBatch([](TTable& t) {
    for (int i = 0; i < 60; ++i) Add(t, Code(kRows + i), i);
  });
  CutFollows(dir);
  const TCutImages killed = CutRead();
  ASSERT_FALSE(killed[cutJournal].isEmpty());
  ASSERT_TRUE(CutMarked(killed[cutIndex]));
  std::vector<TCutSync> log;
  cutLog = &log;
  const TSyncFunction previous = SetSyncFunction(&CutRecordingSync);
  const int data = ::open(cutPaths[cutData].c_str(), O_RDWR);
  const int index = ::open(cutPaths[cutIndex].c_str(), O_RDWR);
  EXPECT_TRUE(RollBackHold(QString::fromStdString(cutPaths[cutJournal]), data, index, false));
  ::close(data);
  ::close(index);
  SetSyncFunction(previous);
  cutLog = nullptr;
  const TCutImages back = CutRead();
  EXPECT_FALSE(CutMarked(back[cutIndex]));
  EXPECT_TRUE(back[cutJournal].isEmpty());
  TCutImages durable = killed;  // a killed process leaves its writes to the system
  for (size_t j = 0; j <= log.size(); ++j) {
    const TCutImages& from = j == 0 ? killed : log[j - 1].seen;
    const TCutImages& to = j < log.size() ? log[j].seen : back;
    for (const TCutImages* image : {&from, &to}) {
      if (!CutMarked((*image)[cutIndex])) {
        EXPECT_TRUE(durable[cutData] == back[cutData] &&
                    durable[cutIndex].mid(512) == back[cutIndex].mid(512))
            << "before sync " << j << ": the mark can be cleared on the disk before the rest";
      }
      if ((*image)[cutJournal].isEmpty()) {
        EXPECT_EQ(durable[cutIndex], back[cutIndex])
            << "before sync " << j << ": the journal can go before the rollback is on the disk";
      }
    }
    if (j < log.size()) durable[size_t(log[j].file)] = log[j].seen[size_t(log[j].file)];
  }
  EXPECT_EQ(RowsThroughTheIndex(), Expected(false));
}

// A journal made by a user whose umask shuts the group out is still one the office's other
// users can roll back or finish: it takes the folder's group bits.
TEST(JournalFiles, TakeTheirFolderModeWhateverTheUmask) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  const auto mode = [](const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
  };
  const struct { mode_t folder, file; } cases[] = {{0770, 0660}, {0750, 0640}, {0700, 0600}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
    const mode_t old = ::umask(077);
    const QString data = folder + QStringLiteral("/T.DBF");
    QFile(data).remove();
    const int fd = ::open(QFile::encodeName(data).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    {
      THoldJournal hold;
      hold.Begin(HoldJournalPath(data), fd, -1);
      EXPECT_EQ(mode(HoldJournalPath(data)), c.file) << std::oct << c.folder;
    }
    ::close(fd);
    QFile(HoldJournalPath(data)).remove();
    QFile copy(folder + QStringLiteral("/T.NOVO"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    TFileSwap swap(folder);
    swap.Add(data, copy.fileName());
    swap.Arm();
    EXPECT_EQ(mode(folder + u'/' + QLatin1String(kSwapJournalName)), c.file) << std::oct << c.folder;
    swap.Disarm();
    ::umask(old);
  }
  ::chmod(QFile::encodeName(folder).constData(), 0700);
}

// A period begun over the end mark of the last one's appends, which was written after the
// data file's last sync: a power cut may take that one byte, counted in the journal's first
// size. The roll-back writes back the mark the journal holds; any other shortfall is refused.
TEST(HoldJournalRollBack, TakesADataFileShortOnlyByAnEndMarkTheJournalHolds) {
  const struct {
    const char* name;
    int64_t onDisk;   // of the first size 1025
    uint8_t lastByte;  // the journal's byte at 1024
    bool saved;        // the journal holds the last unit
    bool accepted;
  } cases[] = {{"the end mark lost", 1024, 0x1A, true, true},
               {"a record byte lost", 1024, 'x', true, false},
               {"the mark's unit never saved", 1024, 0x1A, false, false},
               {"two bytes lost", 1023, 0x1A, true, false},
               {"whole", 1025, 0x1A, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("T.DBF"));
    QByteArray before(1025, 'r');
    before[1024] = char(c.lastByte);
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before.left(c.onDisk));
    f.close();
    std::vector<uint8_t> j(24);
    std::memcpy(j.data(), "ORBLOTE1", 8);
    journalbytes::PutLe(j.data() + 8, 1025, 8);
    journalbytes::PutLe(j.data() + 16, 0, 8);
    const auto entry = [&](int64_t from, int64_t n) {
      const size_t at = j.size();
      j.resize(at + 13 + size_t(n) + 4);
      j[at] = THoldJournal::fData;
      journalbytes::PutLe(j.data() + at + 1, uint64_t(from), 8);
      journalbytes::PutLe(j.data() + at + 9, uint64_t(n), 4);
      std::memcpy(j.data() + at + 13, before.constData() + from, size_t(n));
      journalbytes::PutLe(j.data() + at + 13 + n, journalbytes::Fnv(j.data() + at, 13 + size_t(n)), 4);
    };
    entry(0, 512);
    if (c.saved) entry(1024, 1);
    QFile journal(HoldJournalPath(data));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(reinterpret_cast<const char*>(j.data()), qint64(j.size()));
    journal.close();
    const int fd = ::open(QFile::encodeName(data).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    bool refused = false;
    try {
      RollBackHold(HoldJournalPath(data), fd, -1, false);
    } catch (const ERefusedName& e) {
      refused = e.Why() == TRefusal::NotItsTable;
    }
    ::close(fd);
    EXPECT_EQ(!refused, c.accepted);
    if (!c.accepted) continue;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_FALSE(QFileInfo::exists(HoldJournalPath(data)));
  }
}

}  // namespace
}  // namespace dbe
