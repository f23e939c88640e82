// A batch scope holds its tables for itself: another station waiting for a table still gets it,
// two tables of this process on one file take turns, a record lock held before the batch stays
// held after it, and a batch cut short leaves the table as it was before.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <set>
#include <utility>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/rede.h"
#include "tests/platform/dbe/saldostable.h"

namespace dbe {
namespace {

class BatchHold : public TSaldosTest {
 protected:
  void SetUp() override { Create(); }
  // Adds valor to the row of codigo from the value on disk, appending the row when missing.
  static void Sum(TTable& t, const QString& codigo, int valor) {
    if (!t.FindKey({codigo})) return Add(t, codigo, valor);
    t.Edit();
    t.FieldByName("VALOR")->SetAsInteger(t.FieldByName("VALOR")->AsInteger() + valor);
    t.Post();
  }
  // Every row by code as a fresh table reads it through the tag, checked against the natural
  // order (the tag holds each record once).
  std::map<QString, int> Rows() {
    TTable t;
    Open(t);
    std::map<QString, int> rows;
    std::set<int> seen;
    for (t.First(); !t.Eof(); t.Next()) {
      EXPECT_TRUE(seen.insert(t.RecNo()).second);
      rows[t.FieldByName("CODIGO")->AsString()] += t.FieldByName("VALOR")->AsInteger();
    }
    t.SetIndexName(QString());
    EXPECT_EQ(int(seen.size()), t.RecordCount());
    return rows;
  }
  // Runs body in a forked station; answers its pid. The body's result is the exit code.
  static pid_t Station(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      int code = 3;
      try {
        code = body();
      } catch (...) {
      }
      _exit(code);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

};

TEST_F(BatchHold, AStationPostingWhileABatchRunsGetsInAndNothingIsLost) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = Station([&] {
    char c;
    if (read(ready[0], &c, 1) != 1) return 2;
    TTable t;
    Open(t);
    for (int i = 0; i < 40; ++i) Sum(t, i % 2 ? "PAR" : "IMPAR", 1);
    return 0;
  });
  TTable t;
  Open(t);
  int posted = 0;
  {
    TBatchScope lote;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    bool started = false;
    while (std::chrono::steady_clock::now() < fim) {
      Sum(t, QString("C%1").arg(posted % 50), 1);
      Sum(t, "PAR", 1);
      ++posted;
      if (!started) {
        ASSERT_EQ(write(ready[1], "x", 1), 1);
      }
      started = true;
    }
  }
  EXPECT_EQ(Wait(other), 0);
  const std::map<QString, int> rows = Rows();
  EXPECT_EQ(rows.at("PAR"), posted + 20);
  EXPECT_EQ(rows.at("IMPAR"), 20);
  for (int fd : ready) close(fd);
}

TEST_F(BatchHold, TwoTablesOfOneFileInOneBatchTakeTurns) {
  TTable t, u;
  Open(t);
  Open(u);
  {
    TBatchScope lote;
    for (int i = 0; i < 30; ++i) {
      Sum(t, QString("T%1").arg(i % 7), 1);
      Sum(u, QString("T%1").arg(i % 7), 10);  // sees what t wrote
      ASSERT_TRUE(u.FindKey({QString("T%1").arg(i % 7)}));
      ASSERT_TRUE(t.FindKey({QString("T%1").arg(i % 7)}));
      EXPECT_EQ(t.FieldByName("VALOR")->AsInteger(), u.FieldByName("VALOR")->AsInteger());
    }
    TTable v;  // a table opened inside the batch
    Open(v);
    Sum(v, "T0", 100);
  }
  const std::map<QString, int> rows = Rows();
  EXPECT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.at("T0"), 5 * 11 + 100);
  EXPECT_EQ(rows.at("T6"), 4 * 11);
}

// The record count in the file's header, as other programs read it, and the count its size gives.
std::pair<uint32_t, uint32_t> HeaderAndSizeCounts(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {0, 0};
  const QByteArray h = f.read(12);
  const auto le = [&](int at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(h[at + i]);
    return v;
  };
  const uint32_t headerLength = le(8, 2), recordLength = le(10, 2);
  return {le(4, 4), uint32_t((f.size() - headerLength) / recordLength)};
}

TEST_F(BatchHold, AppendsUnderTheHoldLeaveTheHeaderCountRight) {
  struct TCase {
    const char* name;
    bool twoTables;  // a second table of the file appends between the first one's appends
    bool closeFirst;  // the tables close inside the batch
  };
  const TCase cases[] = {{"one table", false, false},
                         {"two tables taking turns", true, false},
                         {"closed inside the batch", true, true}};
  int expected = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTable t, u;
    Open(t);
    Open(u);
    {
      TBatchScope lote;
      for (int i = 0; i < 25; ++i) {
        Add(t, QString("%1T%2").arg(c.name[0]).arg(i), 1);
        ++expected;
        if (!c.twoTables) continue;
        Add(u, QString("%1U%2").arg(c.name[0]).arg(i), 1);
        ++expected;
        EXPECT_EQ(u.RecordCount(), expected);  // u counts what t appended under its hold
      }
      if (c.closeFirst) {
        t.Close();
        u.Close();
      }
    }
    const auto [header, bySize] = HeaderAndSizeCounts(t.TableFileName());
    EXPECT_EQ(header, uint32_t(expected));
    EXPECT_EQ(bySize, uint32_t(expected));
    EXPECT_EQ(int(Rows().size()), expected);
  }
}

// The live rows by code, read in the file's order.
std::map<QString, int> Live(TTable& t) {
  t.SetIndexName(QString());
  std::map<QString, int> rows;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsDeleted()) rows[t.FieldByName("CODIGO")->AsString()] += t.FieldByName("VALOR")->AsInteger();
  return rows;
}

// A batch writes the rows it appends later, together: until then the table itself finds,
// moves to, changes and deletes them as rows of the file, in key and in natural order.
TEST_F(BatchHold, RowsAppendedUnderTheHoldAreTheTablesOwnAtOnce) {
  TTable t;
  Open(t);
  Add(t, "ANTES", 1);  // record 1; Code(i) is record i + 2
  std::map<QString, int> expected{{"ANTES", 1}};
  const auto add = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      Add(t, Code(i), i);
      expected[Code(i)] = i;
    }
  };
  {
    TBatchScope lote;
    add(0, 30);
    ASSERT_TRUE(t.FindKey({Code(20)}));
    t.Delete();
    expected.erase(Code(20));
    add(30, 40);
    Sum(t, Code(35), 100);
    expected[Code(35)] += 100;
    t.SetRecNo(38);
    ASSERT_EQ(t.RecNo(), 38);
    EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), Code(36));
    Add(t, "DEPOIS", 7);
    expected["DEPOIS"] = 7;
    t.SetRange({Code(0)}, {Code(39)});
    EXPECT_EQ(t.RecordCount(), 42);  // a range counts the file's records
    t.CancelRange();
    ASSERT_TRUE(t.FindKey({Code(39)}));
    EXPECT_EQ(t.FieldByName("VALOR")->AsInteger(), 39);
    EXPECT_EQ(Live(t), expected);
    t.SetIndexName("CODIGO");
    Add(t, "FIM", 3);
    expected["FIM"] = 3;
  }
  const auto [header, bySize] = HeaderAndSizeCounts(t.TableFileName());
  EXPECT_EQ(header, 43u);
  EXPECT_EQ(bySize, 43u);
  t.Close();
  TTable o;
  Open(o);
  EXPECT_EQ(Live(o), expected);
}

TEST_F(BatchHold, ARecordLockedBeforeTheBatchStaysLockedAfterIt) {
  TTable t;
  Open(t);
  Add(t, "A", 1);
  Add(t, "B", 2);
  t.LockRecord(1);
  {
    TBatchScope lote;
    Sum(t, "B", 1);  // the hold takes the table and lets it go at the end
    Sum(t, "C", 1);
  }
  const auto tryEdit = [&] {
    TTable o;
    Open(o);
    o.SetWaitBusyRes(20);
    o.SetRecNo(1);
    try {
      o.Edit();
    } catch (const EDbeError& e) {
      return e.kind() == TDbeErrorKind::RecordLocked ? 0 : 1;
    }
    return 4;
  };
  EXPECT_EQ(Wait(Station(tryEdit)), 0);
  t.UnlockRecord(1);
  EXPECT_EQ(Wait(Station(tryEdit)), 4);
  EXPECT_EQ(Rows(), (std::map<QString, int>{{"A", 1}, {"B", 3}, {"C", 1}}));
}

// The data file's size when the hold under way began, as its journal tells (-1 without one).
int64_t HoldBeganAt(const QString& data) {
  QFile f(HoldJournalPath(data));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = f.read(16);
  if (head.size() < 16) return -1;
  int64_t size = 0;
  for (int i = 15; i >= 8; --i) size = size << 8 | uint8_t(head[i]);
  return size;
}

// A run of appends with no operation nested in it (a document's entries) is one unit, never
// committed in part however short the hold's slice, up to 4096 records; past that the holds go
// in slices again, and an operation's end starts the next unit.
TEST_F(BatchHold, AUnitOfAppendsIsHeldWholeUpToItsLimitAndSlicedPastIt) {
  constexpr int kUnidade = 4096;
  struct TFatia {
    int antes = SetHoldSliceSteps(2);  // a commit every other operation outside a unit
    ~TFatia() { SetHoldSliceSteps(antes); }
  } fatia;
  const QString data = dir.filePath("SALDOS.DBF");
  TTable t;
  Open(t);
  const int64_t antes = QFileInfo(data).size();
  int n = 0;
  {
    TBatchScope lote;
    for (; n < kUnidade; ++n) {
      Add(t, Code(n), n);
      ASSERT_EQ(HoldBeganAt(data), antes) << "append " << n + 1;
    }
    // Past the unit: a slice commits what was appended, and the next hold starts after it.
    for (; n < kUnidade + 8 && HoldBeganAt(data) == antes; ++n) Add(t, Code(n), n);
    EXPECT_GT(HoldBeganAt(data), antes + int64_t(kUnidade) * t.RecordLength());
    // An operation nested in the batch ends the run: the appends after it are one unit again.
    { TSyncScope operacao; }
    Add(t, Code(n), n);
    ++n;
    const int64_t segunda = HoldBeganAt(data);
    ASSERT_GT(segunda, 0);
    for (const int fim = n + 40; n < fim; ++n) {
      Add(t, Code(n), n);
      ASSERT_EQ(HoldBeganAt(data), segunda) << "append " << n + 1;
    }
  }
  EXPECT_EQ(HoldBeganAt(data), -1);
  const std::map<QString, int> rows = Rows();
  ASSERT_EQ(int(rows.size()), n);
  EXPECT_EQ(rows.rbegin()->second, n - 1);
}

// On the local path (the redo log) and a network file system's.
using BatchHoldCaminho = rede_teste::TNosDoisCaminhos<BatchHold>;
INSTANTIATE_TEST_SUITE_P(Caminho, BatchHoldCaminho, ::testing::Bool(), rede_teste::NomeCaminho);

TEST_P(BatchHoldCaminho, ABatchCutShortLeavesTheTableAsBeforeIt) {
  {
    TTable t;
    Open(t);
    Add(t, "ANTES", 1);
  }
  const pid_t cut = Station([&] {
    TTable t;
    Open(t);
    TBatchScope lote;
    for (int i = 0; i < 50; ++i) Add(t, QString("R%1").arg(i), i);
    _exit(0);  // the process ends in the middle of the batch
    return 0;
  });
  ASSERT_EQ(Wait(cut), 0);
  // The open finds the batch's journal and puts records and index back as they were.
  EXPECT_EQ(Rows(), (std::map<QString, int>{{"ANTES", 1}}));
  TTable t;
  Open(t);
  Sum(t, "ANTES", 1);
  Add(t, "DEPOIS", 2);
  t.Close();
  EXPECT_EQ(Rows(), (std::map<QString, int>{{"ANTES", 2}, {"DEPOIS", 2}}));
}

}  // namespace
}  // namespace dbe
