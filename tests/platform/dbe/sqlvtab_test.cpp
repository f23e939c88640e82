// The "dbf" virtual tables under TQuery: scans and tag walks give the same rows, and writes
// keep the table, its tags and its record locks right.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "otherstation.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"
#include "tests/common/chamadas_leitura.h"

namespace dbe {
namespace {

constexpr int kRows = 240;

QString Lanc(int i) {
  return QString::number(i).rightJustified(5, '0');
}

// Level 4 (python3-dbfread reads it): LANC, DATA, VALOR, NOME; plain tags on the first three
// and a tag with a FOR condition on NOME. Every 7th record deleted.
void MakeTable(const QString& folder) {
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName("MOV");
  t.SetTableLevel(4);
  t.DBFFieldDefs().Add("LANC", 'C', 5);
  t.DBFFieldDefs().Add("DATA", 'D', 8);
  t.DBFFieldDefs().Add("VALOR", 'N', 12, 2);
  t.DBFFieldDefs().Add("NOME", 'C', 20);
  t.IndexDefs().Add("LANC", "LANC");
  t.IndexDefs().Add("DATA", "DATA");
  t.IndexDefs().Add("VALOR", "VALOR");
  t.IndexDefs().Add("NOMEALTO", "NOME", 0, "VALOR > 100");
  t.CreateTable();
  t.Open();
  for (int i = 1; i <= kRows; ++i) {
    t.Append();
    t.FieldByName("LANC")->SetAsString(Lanc(i));
    t.FieldByName("DATA")->SetValue(QDate(2024, 1, 1).addDays((i * 37) % 90));
    t.FieldByName("VALOR")->SetValue(double((i * 7919) % 20000) / 100.0);
    t.FieldByName("NOME")->SetAsString(i % 3 ? QString::fromUtf8("Conta ação %1").arg(i % 10)
                                             : QString("conta %1").arg(i % 10));
    t.Post();
  }
  for (int i = 7; i <= kRows; i += 7) {
    t.SetRecNo(i);
    t.Delete();
  }
  t.Close();
}

class VtabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    MakeTable(dir_.path());
    q_.SetDatabaseName(dir_.path());
  }
  QStringList Rows(const QString& sql) {
    q_.SetSQL({sql});
    q_.Open();
    QStringList out;
    for (q_.First(); !q_.Eof(); q_.Next()) {
      QStringList row;
      for (TField* f : q_.Fields())
        row << (f->IsNull()                ? QString("<null>")
                : f->DataType() == ftFloat ? QString::number(f->AsFloat(), 'f', 2)
                                           : f->AsString());
      out << row.join('|');
    }
    q_.Close();
    return out;
  }
  int Exec(const QString& sql) {
    q_.SetSQL({sql});
    q_.ExecSQL();
    return q_.RowsAffected();
  }
  // The table's visible records through a tag, and the same records re-sorted from the
  // natural order: they must agree.
  void ExpectTagsAgree() {
    TTable t;
    t.SetDatabaseName(dir_.path());
    t.SetTableName("MOV");
    t.SetSetDeleted(true);
    t.Open();
    struct Rec {
      QString lanc, data;
      double valor;
      int recNo;
    };
    std::vector<Rec> natural;
    for (t.First(); !t.Eof(); t.Next())
      natural.push_back({t.FieldByName("LANC")->AsString(),
                         t.FieldByName("DATA")->Value().toDate().toString(Qt::ISODate),
                         t.FieldByName("VALOR")->AsFloat(), t.RecNo()});
    for (const char* tag : {"LANC", "DATA", "VALOR"}) {
      std::vector<Rec> sorted = natural;
      std::stable_sort(sorted.begin(), sorted.end(), [&](const Rec& a, const Rec& b) {
        if (tag == std::string("LANC")) return a.lanc < b.lanc;
        if (tag == std::string("DATA")) return a.data < b.data;
        return a.valor < b.valor;
      });
      t.SetIndexName(tag);
      QStringList walked, expected;
      for (t.First(); !t.Eof(); t.Next())
        walked << t.FieldByName("LANC")->AsString() + "@" +
                      (tag == std::string("VALOR") ? QString::number(t.FieldByName(tag)->AsFloat())
                                                   : t.FieldByName(tag)->AsString());
      for (const Rec& r : sorted)
        expected << r.lanc + "@" +
                        (tag == std::string("LANC") ? r.lanc
                         : tag == std::string("DATA")
                             ? QDate::fromString(r.data, Qt::ISODate).toString("dd/MM/yyyy")
                             : QString());
      if (tag != std::string("VALOR")) {
        EXPECT_EQ(walked, expected) << tag;
      } else {
        ASSERT_EQ(walked.size(), expected.size());
        for (int i = 1; i < walked.size(); ++i)  // equal values may come in any order
          EXPECT_LE(walked[i - 1].section('@', 1).toDouble(), walked[i].section('@', 1).toDouble());
      }
    }
    t.Close();
  }
  QTemporaryDir dir_;
  TQuery q_;
};

// Each case twice: as written (a tag can serve it) and with the column hidden in an expression
// (a plain scan); the rows must be the same.
TEST_F(VtabTest, TagWalksAnswerAsScans) {
  const char* cases[][2] = {
      {"LANC = '00012'", "LANC || '' = '00012'"},
      {"LANC = '00014'", "LANC || '' = '00014'"},  // deleted
      {"LANC BETWEEN '00010' AND '00030'", "LANC || '' BETWEEN '00010' AND '00030'"},
      {"LANC > '00010' AND LANC < '00030'", "LANC || '' > '00010' AND LANC || '' < '00030'"},
      {"DATA BETWEEN '01/10/2024' AND '02/05/2024'",
       "DATA || '' BETWEEN '2024-01-10' AND '2024-02-05'"},
      {"DATA = '2024-01-01'", "DATA || '' = '2024-01-01'"},
      {"VALOR >= 10 AND VALOR <= 50.5", "VALOR + 0 >= 10 AND VALOR + 0 <= 50.5"},
      {"VALOR = 79.19", "VALOR + 0 = 79.19"},
      {"NOME = 'conta 3'", "NOME || '' = 'conta 3'"},  // the FOR tag leaves rows out: unused
      {"NOME BETWEEN 'Conta' AND 'Contz'", "NOME || '' BETWEEN 'Conta' AND 'Contz'"},
  };
  for (const auto& c : cases) {
    const QString base = "SELECT LANC, DATA, VALOR, NOME FROM MOV WHERE %1 ORDER BY LANC";
    const QStringList viaTag = Rows(base.arg(c[0]));
    EXPECT_EQ(viaTag, Rows(base.arg(c[1]))) << c[0];
    EXPECT_FALSE(viaTag.isEmpty() && QString(c[0]) != "LANC = '00014'") << c[0];
  }
  EXPECT_TRUE(Rows("SELECT * FROM MOV WHERE LANC = '00014'").isEmpty());
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM MOV"), QStringList({QString::number(kRows - kRows / 7)}));
  // correlated: the inner table is walked through its tag once per outer row
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM MOV A WHERE (SELECT COUNT(*) FROM MOV B WHERE "
                 "B.LANC = A.LANC) = 1"),
            QStringList({QString::number(kRows - kRows / 7)}));
}

// The equality really goes through the tag: with a key changed behind the index's back, the
// tag no longer finds the record that a scan finds.
TEST_F(VtabTest, EqualityIsServedByTheTag) {
  QFile f(dir_.filePath("MOV.DBF"));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QByteArray head = f.read(12);
  const int headerLength = uint8_t(head[8]) | uint8_t(head[9]) << 8;
  const int recordLength = uint8_t(head[10]) | uint8_t(head[11]) << 8;
  f.seek(headerLength + recordLength * 1 + 1);  // record 2, field LANC
  f.write("00900");
  f.close();
  EXPECT_TRUE(Rows("SELECT LANC FROM MOV WHERE LANC = '00900'").isEmpty());
  EXPECT_EQ(Rows("SELECT LANC FROM MOV WHERE LANC || '' = '00900'"), QStringList({"00900"}));
}

TEST_F(VtabTest, DeleteLeavesTagsAndFileRight) {
  const QString cond = "VALOR > 100 OR LANC BETWEEN '00001' AND '00003'";
  const int doomed = Rows("SELECT COUNT(*) FROM MOV WHERE " + cond).first().toInt();
  const int before = Rows("SELECT COUNT(*) FROM MOV").first().toInt();
  ASSERT_GT(doomed, 3);
  EXPECT_EQ(Exec("DELETE FROM MOV WHERE " + cond), doomed);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM MOV").first().toInt(), before - doomed);
  EXPECT_TRUE(Rows("SELECT * FROM MOV WHERE " + cond).isEmpty());
  ExpectTagsAgree();

  const QString python = "/usr/bin/python3";
  if (!QFileInfo::exists(python)) GTEST_SKIP() << "no python3";
  QProcess p;
  p.start(python, {"-c",
                   "import sys, dbfread\n"
                   "t = dbfread.DBF(sys.argv[1], encoding='latin-1')\n"
                   "print(len(t.deleted))\n"
                   "for r in sorted(t, key=lambda r: r['LANC']): print(r['LANC'])\n",
                   dir_.filePath("MOV.DBF")});
  ASSERT_TRUE(p.waitForFinished(60000));
  if (p.exitCode() != 0 && p.readAllStandardError().contains("No module")) GTEST_SKIP();
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.takeFirst().toInt(), kRows - (before - doomed));
  EXPECT_EQ(lines, Rows("SELECT LANC FROM MOV ORDER BY LANC"));
}

TEST_F(VtabTest, InsertAndUpdateReachTheTags) {
  EXPECT_EQ(Exec("INSERT INTO MOV (LANC, DATA, VALOR, NOME) VALUES "
                 "('09001', '03/20/2024', 12.5, 'Inserção')"),
            1);
  EXPECT_EQ(Exec("INSERT INTO MOV SELECT '8' || SUBSTRING(LANC FROM 2 FOR 4), DATA, VALOR, "
                 "UPPER(NOME) FROM MOV WHERE LANC BETWEEN '00001' AND '00003'"),
            3);
  const QString moved = "LANC BETWEEN '00020' AND '00040'";
  const int n = Rows("SELECT COUNT(*) FROM MOV WHERE " + moved).first().toInt();
  const double sum = Rows("SELECT SUM(VALOR) FROM MOV WHERE " + moved).first().toDouble();
  // the walked tag's own column changes: every record still moves once
  EXPECT_EQ(Exec("UPDATE MOV SET VALOR = VALOR + 1000, LANC = '7' || SUBSTRING(LANC FROM 2) "
                 "WHERE " +
                 moved),
            n);
  EXPECT_DOUBLE_EQ(
      Rows("SELECT SUM(VALOR) FROM MOV WHERE LANC BETWEEN '70020' AND '70040'").first().toDouble(),
      sum + 1000.0 * n);
  ExpectTagsAgree();

  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("MOV");
  t.SetSetDeleted(true);
  t.Open();
  t.SetIndexName("LANC");
  ASSERT_TRUE(t.FindKey({"09001"}));
  EXPECT_EQ(t.FieldByName("NOME")->AsString().trimmed(), QString::fromUtf8("Inserção"));
  EXPECT_EQ(t.FieldByName("DATA")->Value().toDate(), QDate(2024, 3, 20));
  ASSERT_TRUE(t.FindKey({"80002"}));
  EXPECT_EQ(t.FieldByName("NOME")->AsString().trimmed(), QString::fromUtf8("CONTA AÇÃO 2"));
  EXPECT_FALSE(t.FindKey({"00025"}));
  EXPECT_TRUE(t.FindKey({"70025"}));
  t.SetIndexName("DATA");
  EXPECT_TRUE(t.FindKey({QDate(2024, 3, 20)}));
  t.Close();
}

// Kinds beyond C, N, D and L go through the engine's conversions; memo texts come from the
// memo file, in natural order and through a tag alike.
TEST(Vtab, MemoAndLevelSevenFields) {
  QTemporaryDir dir;
  TTable t;
  t.SetDatabaseName(dir.path());
  t.SetTableName("NOTAS");
  t.DBFFieldDefs().Add("COD", 'C', 3);
  t.DBFFieldDefs().Add("TEXTO", 'M', 10);
  t.DBFFieldDefs().Add("QTD", 'I', 4);
  t.DBFFieldDefs().Add("PRECO", 'O', 8);
  t.IndexDefs().Add("COD", "COD");
  t.CreateTable();
  t.Open();
  for (int i = 1; i <= 3; ++i) {
    t.Append();
    t.FieldByName("COD")->SetAsString(QString::number(i));
    t.FieldByName("TEXTO")->SetAsString(QString::fromUtf8("Observação número %1").arg(i));
    t.FieldByName("QTD")->SetValue(i * 10);
    t.FieldByName("PRECO")->SetValue(i * 1.25);
    t.Post();
  }
  t.Close();
  TQuery q;
  q.SetDatabaseName(dir.path());
  for (const char* sql : {"SELECT TEXTO, QTD, PRECO FROM NOTAS WHERE COD || '' = '2'",
                          "SELECT TEXTO, QTD, PRECO FROM NOTAS WHERE COD = '2'"}) {
    q.SetSQL({sql});
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1) << sql;
    EXPECT_EQ(q.FieldByName("TEXTO")->AsString(), QString::fromUtf8("Observação número 2"));
    EXPECT_EQ(q.FieldByName("QTD")->DataType(), ftInteger);
    EXPECT_EQ(q.FieldByName("QTD")->AsInteger(), 20);
    EXPECT_DOUBLE_EQ(q.FieldByName("PRECO")->AsFloat(), 2.5);
    q.Close();
  }
  q.SetSQL({"UPDATE NOTAS SET QTD = QTD + 1 WHERE COD = '3'"});
  q.ExecSQL();
  q.SetSQL({"SELECT SUM(QTD) S, MAX(TEXTO) T FROM NOTAS"});
  q.Open();
  EXPECT_EQ(q.FieldByName("S")->AsInteger(), 61);
  EXPECT_EQ(q.FieldByName("T")->AsString(), QString::fromUtf8("Observação número 3"));
}

// A record another station has in edit is not written under it.
TEST_F(VtabTest, UpdateOfALockedRecordIsRefused) {
  const QString sql = "UPDATE MOV SET NOME = 'X' WHERE LANC = '00005'";
  {
    TOtherStation other(dir_.path(), "MOV", 5);
    ASSERT_TRUE(other.Ok());
    try {
      Exec(sql);
      ADD_FAILURE() << "the locked record was written";
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::RecordLocked) << e.what();
      EXPECT_NE(QString::fromStdString(e.what()).indexOf(sql), -1);
    }
    EXPECT_TRUE(other.Leave());
  }
  EXPECT_EQ(Exec(sql), 1);
  EXPECT_EQ(Rows("SELECT NOME FROM MOV WHERE LANC = '00005'"), QStringList({"X"}));
}

// ---- joins: the inner side looked up by equality many times ----

// CONTAS (CODIGO, NOME; tag on CODIGO) is the small side; MOVS (CONTA, VALOR) has no tag on
// CONTA, so SQLite scans it and looks each of its rows up in CONTAS. Some codes need the
// code page; some rows name an account CONTAS does not have.
class VtabJoinTest : public ::testing::Test {
 protected:
  static constexpr int kContas = 40;
  static constexpr int kMovs = 4000;
  static QString Codigo(int i) {
    return (i % 5 == 0 ? QString::fromUtf8("Ç") : QString("1.")) + QString::number(i);
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    TTable contas;
    contas.SetDatabaseName(dir_.path());
    contas.SetTableName("CONTAS");
    contas.DBFFieldDefs().Add("CODIGO", 'C', 10);
    contas.DBFFieldDefs().Add("NOME", 'C', 20);
    contas.IndexDefs().Add("CODIGO", "CODIGO");
    contas.CreateTable();
    contas.Open();
    for (int i = 1; i <= kContas; ++i) AddConta(contas, i, QString("conta %1").arg(i));
    contas.Close();
    TTable movs;
    movs.SetDatabaseName(dir_.path());
    movs.SetTableName("MOVS");
    movs.DBFFieldDefs().Add("CONTA", 'C', 10);
    movs.DBFFieldDefs().Add("VALOR", 'N', 12, 2);
    movs.CreateTable();
    movs.Open();
    for (int i = 1; i <= kMovs; ++i) {
      movs.Append();
      movs.FieldByName("CONTA")->SetAsString(Codigo(i % (kContas + 3) + 1));  // up to 43
      movs.FieldByName("VALOR")->SetValue(double(i));
      movs.Post();
    }
    movs.Close();
    q_.SetDatabaseName(dir_.path());
  }
  static void AddConta(TTable& contas, int i, const QString& nome) {
    contas.Append();
    contas.FieldByName("CODIGO")->SetAsString(Codigo(i));
    contas.FieldByName("NOME")->SetAsString(nome);
    contas.Post();
  }
  // Rows per account name and their sum, as the join answers them.
  std::map<QString, std::pair<int, double>> Join() {
    q_.SetSQL({"SELECT C.NOME, M.VALOR FROM CONTAS C, MOVS M WHERE C.CODIGO = M.CONTA"});
    q_.Open();
    std::map<QString, std::pair<int, double>> out;
    for (q_.First(); !q_.Eof(); q_.Next()) {
      auto& [n, sum] = out[q_.FieldByName("NOME")->AsString()];
      ++n;
      sum += q_.FieldByName("VALOR")->AsFloat();
    }
    q_.Close();
    return out;
  }
  // The same, worked out from the rows as they were written (accounts 1..contas).
  static std::map<QString, std::pair<int, double>> Expected(int contas, int renamed = 0) {
    std::map<QString, std::pair<int, double>> out;
    for (int i = 1; i <= kMovs; ++i) {
      const int conta = i % (kContas + 3) + 1;
      if (conta > contas) continue;
      auto& [n, sum] = out[conta == renamed ? QString("renomeada") : QString("conta %1").arg(conta)];
      ++n;
      sum += i;
    }
    return out;
  }
  QTemporaryDir dir_;
  TQuery q_;
};

// Each row of the big side once looked its account up through the tag: a lock, the index
// header and the record read again per row, thousands of reads for a join of this size. The
// small side is read once for the statement instead.
TEST_F(VtabJoinTest, TheSmallSideIsReadOncePerStatement) {
  const qint64 before = ChamadasDeLeitura();
  if (before < 0) GTEST_SKIP() << "no /proc/self/io";
  const auto rows = Join();
  const qint64 reads = ChamadasDeLeitura() - before;
  EXPECT_EQ(rows, Expected(kContas));
  EXPECT_LT(reads, kMovs / 8) << "read calls for " << kMovs << " joined rows";
}

// What another station commits between two runs of a statement is in the second run: the
// small side read for one run is not kept for the next.
TEST_F(VtabJoinTest, AnotherStationsChangesReachTheNextRun) {
  ASSERT_EQ(Join(), Expected(kContas));
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      TTable contas;
      contas.SetDatabaseName(dir_.path());
      contas.SetTableName("CONTAS");
      contas.Open();
      contas.SetIndexName("CODIGO");
      if (!contas.FindKey({Codigo(7)})) _exit(3);
      contas.Edit();
      contas.FieldByName("NOME")->SetAsString("renomeada");
      contas.Post();
      for (int i = kContas + 1; i <= kContas + 3; ++i) AddConta(contas, i, QString("conta %1").arg(i));
      contas.Close();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Join(), Expected(kContas + 3, 7));
}

}  // namespace
}  // namespace dbe
