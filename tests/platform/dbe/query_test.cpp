// TQuery: statements over the DBF files of a folder, as a read-only dataset or run by ExecSQL.
#include "platform/dbe/query.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "otherstation.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/os/treepath.h"

namespace dbe {
namespace {

// A month of entries: LANC, DOC, DATA, DEB, VALOR, QTD, ATIVO, HIST; tag CGLA01A on LANC.
void MakeEntries(const QString& folder, const QString& name = "CGLA01.DBF") {
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(name);
  auto& f = t.DBFFieldDefs();
  f.Add("LANC", 'C', 5);
  f.Add("DOC", 'C', 5);
  f.Add("DATA", 'D', 8);
  f.Add("DEB", 'C', 19);
  f.Add("VALOR", 'N', 16, 2);
  f.Add("QTD", 'N', 5, 0);
  f.Add("ATIVO", 'L', 1);
  f.Add("HIST", 'C', 40);
  t.IndexDefs().Add("CGLA01A", "LANC");
  t.CreateTable();
  t.Open();
  struct Row {
    const char* lanc;
    const char* doc;
    QDate data;
    const char* deb;
    double valor;
    int qtd;
    bool ativo;
    const char* hist;
  };
  const Row rows[] = {
      {"00001", "00001", QDate(2024, 1, 5), "1101", 100.50, 1, true, "Lançamento à vista"},
      {"00002", "00001", QDate(2024, 1, 5), "1102", 200.25, 2, false, "Pagamento"},
      {"00003", "00002", QDate(2024, 1, 20), "1101", 50.00, 3, true, ""},
      {"00004", "00003", QDate(2024, 1, 31), "", 10.00, 4, true, "Sem débito"},
  };
  for (const Row& r : rows) {
    t.Append();
    t.FieldByName("LANC")->SetAsString(r.lanc);
    t.FieldByName("DOC")->SetAsString(r.doc);
    t.FieldByName("DATA")->SetValue(r.data);
    t.FieldByName("DEB")->SetAsString(r.deb);
    t.FieldByName("VALOR")->SetValue(r.valor);
    t.FieldByName("QTD")->SetValue(r.qtd);
    t.FieldByName("ATIVO")->SetValue(r.ativo);
    t.FieldByName("HIST")->SetAsString(QString::fromUtf8(r.hist));
    t.Post();
  }
  t.Close();
}

QStringList Column(TQuery& q, const QString& field) {
  QStringList out;
  for (q.First(); !q.Eof(); q.Next())
    out << (q.FieldByName(field)->IsNull() ? "<null>" : q.FieldByName(field)->AsString());
  return out;
}

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    MakeEntries(dir_.path());
    q_.SetDatabaseName(dir_.path());
  }
  QTemporaryDir dir_;
  TQuery q_;
};

TEST_F(QueryTest, FieldsAreTypedAsTheTableAndTheExpressions) {
  q_.SQL() << "SELECT LANC, DATA, VALOR, QTD, ATIVO, HIST, EXTRACT(MONTH FROM DATA) MES,"
           << "  CAST(QTD AS NUMERIC) QN, SUBSTRING(DEB FROM 1 FOR 2) D2"
           << "FROM CGLA01 ORDER BY LANC";
  q_.Open();
  EXPECT_EQ(q_.RecordCount(), 4);
  EXPECT_EQ(q_.FieldByName("LANC")->DataType(), ftString);
  EXPECT_EQ(q_.FieldByName("LANC")->Size(), 5);
  EXPECT_EQ(q_.FieldByName("DATA")->DataType(), ftDate);
  EXPECT_EQ(q_.FieldByName("VALOR")->DataType(), ftFloat);
  EXPECT_EQ(q_.FieldByName("QTD")->DataType(), ftInteger);
  EXPECT_EQ(q_.FieldByName("ATIVO")->DataType(), ftBoolean);
  EXPECT_EQ(q_.FieldByName("MES")->DataType(), ftInteger);
  EXPECT_EQ(q_.FieldByName("QN")->DataType(), ftFloat);
  EXPECT_EQ(q_.FieldByName("D2")->DataType(), ftString);
  q_.First();
  EXPECT_EQ(q_.FieldByName("DATA")->Value().toDate(), QDate(2024, 1, 5));
  EXPECT_DOUBLE_EQ(q_.FieldByName("VALOR")->AsFloat(), 100.5);
  EXPECT_EQ(q_.FieldByName("QTD")->AsInteger(), 1);
  EXPECT_TRUE(q_.FieldByName("ATIVO")->AsBoolean());
  EXPECT_EQ(q_.FieldByName("HIST")->AsString(), QString::fromUtf8("Lançamento à vista"));
  EXPECT_EQ(q_.FieldByName("MES")->AsInteger(), 1);
  EXPECT_EQ(q_.FieldByName("D2")->AsString(), "11");
  // blank fields are null, as the engine reports them
  EXPECT_EQ(Column(q_, "HIST").at(2), "<null>");
  EXPECT_EQ(Column(q_, "D2").at(3), "<null>");
  // read-only
  EXPECT_THROW(q_.Edit(), EDatabaseError);
}

TEST_F(QueryTest, ALikeLiteralMatchesTheTypedTextOnly) {
  EXPECT_EQ(LikeLiteral("10%_a\\b"), "10\\%\\_a\\\\b");
  struct Caso {
    const char* digitado;
    QStringList lancamentos;
  } casos[] = {
      {"_", {}},  // a bare wildcard would match every history that is not empty
      {"%", {}},
      {"Pag", {"00002"}},
      {"Sem d", {"00004"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    q_.Close();
    q_.SQL().clear();
    q_.SQL() << "SELECT LANC FROM CGLA01 WHERE HIST LIKE :Texto ESCAPE '\\' ORDER BY LANC";
    q_.ParamByName("Texto").SetAsString("%" + LikeLiteral(QString::fromUtf8(c.digitado)) + "%");
    q_.Open();
    EXPECT_EQ(Column(q_, "LANC"), c.lancamentos);
  }
}

TEST_F(QueryTest, AggregatesAndDatesAreTyped) {
  q_.SQL() << "SELECT DEB, SUM(VALOR) VALOR, COUNT(*) N, MAX(DATA) ULTIMA FROM CGLA01"
           << "WHERE DEB IS NOT NULL GROUP BY DEB ORDER BY DEB";
  q_.Open();
  EXPECT_EQ(q_.FieldByName("VALOR")->DataType(), ftFloat);
  EXPECT_EQ(q_.FieldByName("N")->DataType(), ftInteger);
  EXPECT_EQ(q_.FieldByName("ULTIMA")->DataType(), ftDate);
  EXPECT_EQ(Column(q_, "DEB"), QStringList({"1101", "1102"}));
  q_.First();
  EXPECT_DOUBLE_EQ(q_.FieldByName("VALOR")->AsFloat(), 150.5);
  EXPECT_EQ(q_.FieldByName("N")->AsInteger(), 2);
  EXPECT_EQ(q_.FieldByName("ULTIMA")->Value().toDate(), QDate(2024, 1, 20));
}

TEST_F(QueryTest, ParametersAreTypedAndFoundWithoutRegardToCase) {
  q_.SQL() << "SELECT LANC FROM CGLA01 WHERE DATA BETWEEN :Ini AND :Fim AND DOC <> :doc"
           << "AND (ATIVO = :Ativo OR :ini IS NULL) ORDER BY LANC";
  ASSERT_EQ(q_.ParamCount(), 4);
  EXPECT_EQ(q_.Params(0).Name(), "Ini");
  q_.ParamByName("INI").SetAsDate(QDate(2024, 1, 5));
  q_.ParamByName("fim").SetAsDateTime(QDateTime(QDate(2024, 1, 20), QTime(23, 59, 59)));
  q_.ParamByName("Doc").SetAsString("00001");
  q_.ParamByName("Ativo").SetAsBoolean(true);
  EXPECT_EQ(q_.ParamByName("ini").DataType(), ftDate);
  EXPECT_THROW(q_.ParamByName("Nenhum"), EDatabaseError);
  q_.Open();
  EXPECT_EQ(Column(q_, "LANC"), QStringList({"00003"}));

  // new text: the query closes; values of names that stay are kept
  q_.SQL().clear();
  q_.SQL() << "SELECT COUNT(*) N FROM CGLA01 WHERE DOC = :DOC";
  EXPECT_EQ(q_.ParamCount(), 1);
  EXPECT_EQ(q_.ParamByName("doc").AsString(), "00001");
  q_.Close();
  q_.Open();
  EXPECT_EQ(q_.FieldByName("N")->AsInteger(), 2);

  // a parameter without a value is refused; a cleared one is null
  q_.SetSQL({"SELECT COUNT(*) N FROM CGLA01 WHERE DOC = :Outro"});
  EXPECT_THROW(q_.Open(), EDatabaseError);
  q_.ParamByName("Outro").SetAsInteger(3);
  q_.ParamByName("Outro").Clear();
  q_.Open();
  EXPECT_EQ(q_.FieldByName("N")->AsInteger(), 0);
}

TEST_F(QueryTest, TablesAreNamedByFileNameOrPathInAnyCase) {
  QDir(dir_.path()).mkdir("2024");
  MakeEntries(dir_.filePath("2024"), "CGMM03.DBF");
  {  // a catalogue: a table with another extension and no index file
    TTable t;
    t.SetDatabaseName(dir_.path());
    t.SetTableName("GERAL.STR");
    t.DBFFieldDefs().Add("FILE_NAME", 'C', 10);
    t.CreateTable();
    t.Open();
    for (int i = 0; i < 4; ++i) t.AppendRecord({QString("GECE")});
    t.Close();
  }
  const QString abs = dir_.filePath("CGLA01.DBF");
  const QStringList statements = {
      "SELECT COUNT(*) FROM cgla01",
      "SELECT COUNT(*) FROM CGLA01.DBF",
      "SELECT COUNT(*) FROM \"cgla01.dbf\" X",
      "SELECT COUNT(*) FROM \"2024\\CGMM03.DBF\" M WHERE M.DOC <> \"99999\"",
      "SELECT COUNT(*) FROM \"2024/cgmm03\"",
      "SELECT COUNT(*) FROM '" + abs + "'",
      "SELECT COUNT(*) FROM \"C:" + QString(abs).replace('/', '\\') + "\"",
      "select count(*) from GERAL.STR",
  };
  for (const QString& s : statements) {
    q_.SetSQL({s});
    q_.Open();
    EXPECT_EQ(q_.Fields()[0]->AsInteger(), 4) << s.toStdString();
    q_.Close();
  }
}

TEST_F(QueryTest, FilesAreClosedOnceTheRowsAreRead) {
  q_.SQL() << "SELECT * FROM CGLA01";
  q_.Open();
  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("CGLA01");
  t.SetExclusive(true);
  EXPECT_NO_THROW(t.Open());  // the open query does not keep the file
  EXPECT_EQ(q_.RecordCount(), 4);
}

TEST_F(QueryTest, LiveResultsWriteTheirTable) {
  q_.SetRequestLive(true);
  q_.SQL() << "SELECT * FROM"
           << "CGLA01"
           << "WHERE DOC <> '00002' ORDER BY "
           << "LANC";
  q_.Open();
  ASSERT_TRUE(q_.CanModify());
  EXPECT_EQ(q_.RecordCount(), 3);
  q_.First();
  q_.Next();  // 00002
  q_.Delete();
  EXPECT_EQ(q_.FieldByName("LANC")->AsString(), "00004");
  q_.Edit();
  q_.FieldByName("VALOR")->SetAsFloat(99.5);
  q_.FieldByName("HIST")->SetAsString(QString::fromUtf8("Alterado é"));
  q_.Post();
  q_.Append();
  q_.FieldByName("LANC")->SetAsString("00010");
  q_.FieldByName("DATA")->SetValue(QDate(2024, 1, 9));
  q_.Post();
  EXPECT_EQ(Column(q_, "LANC"), QStringList({"00001", "00004", "00010"}));
  q_.Close();
  q_.SetRequestLive(false);
  q_.SetSQL({"SELECT LANC FROM CGLA01 ORDER BY LANC"});
  q_.Open();
  EXPECT_EQ(Column(q_, "LANC"), QStringList({"00001", "00003", "00004", "00010"}));
  q_.Close();

  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("CGLA01");
  t.SetSetDeleted(true);
  t.Open();
  t.SetIndexName("CGLA01A");
  QStringList walked;
  for (t.First(); !t.Eof(); t.Next()) walked << t.FieldByName("LANC")->AsString();
  EXPECT_EQ(walked, QStringList({"00001", "00003", "00004", "00010"}));
  ASSERT_TRUE(t.FindKey({"00004"}));
  EXPECT_DOUBLE_EQ(t.FieldByName("VALOR")->AsFloat(), 99.5);
  EXPECT_EQ(t.FieldByName("HIST")->AsString().trimmed(), QString::fromUtf8("Alterado é"));
  EXPECT_EQ(t.FieldByName("DEB")->AsString().trimmed(), "");  // untouched
  ASSERT_TRUE(t.FindKey({"00010"}));
  EXPECT_EQ(t.FieldByName("DATA")->Value().toDate(), QDate(2024, 1, 9));
  t.Close();

  // grouped, joined or computed: read-only
  for (const char* sql :
       {"SELECT DOC, COUNT(*) FROM CGLA01 GROUP BY DOC", "SELECT LANC, VALOR * 2 V FROM CGLA01",
        "SELECT A.LANC FROM CGLA01 A, CGLA01 B WHERE A.LANC = B.LANC"}) {
    q_.SetSQL({sql});
    q_.Open();
    EXPECT_FALSE(q_.CanModify()) << sql;
    EXPECT_THROW(q_.Delete(), EDatabaseError);
    q_.Close();
  }
}

void ExpectEngineError(TQuery& q, const QString& sql, TDbeErrorKind kind, bool exec = false) {
  q.SetSQL({sql});
  try {
    exec ? q.ExecSQL() : q.Open();
    ADD_FAILURE() << "no error for " << sql.toStdString();
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), kind) << e.what();
    EXPECT_NE(QString::fromStdString(e.what()).indexOf(sql), -1) << e.what();
  }
  EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, TextErrorsAndMissingTablesAreEngineErrorsWithTheStatement) {
  ExpectEngineError(q_, "SELECT * FROM CGLA09", TDbeErrorKind::DamagedTable);
  ExpectEngineError(q_, "SELECT * FROM CGLA01 C, \"2023\\CGPC.DBF\" P",
                    TDbeErrorKind::DamagedTable);
  ExpectEngineError(q_, "DELETE FROM CGLA09 WHERE A = 1", TDbeErrorKind::DamagedTable, true);
  ExpectEngineError(q_, "SELEC * FROM CGLA01", TDbeErrorKind::NotSupported);
  ExpectEngineError(q_, "SELECT NADA FROM CGLA01", TDbeErrorKind::NotSupported);
  ExpectEngineError(q_, "SELECT * FROM CGLA01 WHERE HIST = 'aberto", TDbeErrorKind::NotSupported);
  ExpectEngineError(q_, "DELETE FROM CGLA01 WHERE LANC = '00001'", TDbeErrorKind::NotSupported);
  ExpectEngineError(q_, "", TDbeErrorKind::NotSupported);
  // Prepare reports the same without running
  q_.SetSQL({"SELECT X FROM CGLA01"});
  EXPECT_THROW(q_.Prepare(), EDbeError);
  q_.SetSQL({"SELECT LANC FROM CGLA01"});
  q_.Prepare();
  EXPECT_TRUE(q_.Prepared());
  q_.Open();
  EXPECT_EQ(q_.RecordCount(), 4);
}

// The memo file goes with the table; a table another station has open stays whole.
TEST_F(QueryTest, DropTableTakesDataIndexAndMemoOnceNoStationHasItOpen) {
  {
    TTable t;
    t.SetDatabaseName(dir_.path());
    t.SetTableName("CGMM01");
    t.DBFFieldDefs().Add("LANC", 'C', 5);
    t.DBFFieldDefs().Add("OBS", 'M', 10);
    t.IndexDefs().Add("LANC", "LANC");
    t.CreateTable();
    t.Open();
    t.Append();
    t.FieldByName("LANC")->SetAsString("00001");
    t.FieldByName("OBS")->SetAsString(QString::fromUtf8("Observação"));
    t.Post();
  }
  const auto files = [&] {
    return QDir(dir_.path()).entryList({"CGMM01.*"}, QDir::Files, QDir::Name);
  };
  const QStringList all = files();
  ASSERT_EQ(all.size(), 3) << all.join(',').toStdString();  // .DBF, .MDX and the memo
  {
    TOtherStation other(dir_.path(), "CGMM01");
    ASSERT_TRUE(other.Ok());
    ExpectEngineError(q_, "DROP TABLE CGMM01", TDbeErrorKind::TableBusy, true);
    EXPECT_EQ(files(), all);
  }
  q_.SetSQL({"DROP TABLE cgmm01"});
  q_.ExecSQL();
  EXPECT_TRUE(files().isEmpty()) << files().join(',').toStdString();
  EXPECT_TRUE(QFile::exists(dir_.filePath("CGLA01.DBF")));
  ExpectEngineError(q_, "DROP TABLE CGMM01", TDbeErrorKind::DamagedTable, true);
}

// 'm/d/yyyy' is a date beside a date column only: the same text in a character column stays
// the text it is, stored and compared.
TEST_F(QueryTest, DateLiteralsAreDatesOnlyForDateColumns) {
  const auto exec = [&](const QString& sql) {
    q_.SetSQL({sql});
    q_.ExecSQL();
    return q_.RowsAffected();
  };
  const auto count = [&](const QString& where) {
    q_.SetSQL({"SELECT COUNT(*) N FROM CGLA01 WHERE " + where});
    q_.Open();
    const int n = q_.FieldByName("N")->AsInteger();
    q_.Close();
    return n;
  };
  EXPECT_EQ(exec("INSERT INTO CGLA01 (LANC, DATA, HIST) VALUES ('00005', '03/15/2024', "
                 "'03/15/2024')"),
            1);
  EXPECT_EQ(exec("INSERT INTO CGLA01 VALUES ('00006', '00009', '2/3/2024', '3/4/2024', 1, 1, "
                 "1, '4/5/2024')"),
            1);
  struct Case {
    const char* where;
    int rows;
  };
  const Case cases[] = {
      {"DATA = '03/15/2024'", 1},
      {"HIST = '03/15/2024'", 1},
      {"HIST = '2024-03-15'", 0},
      {"DATA BETWEEN '1/1/2024' AND '1/31/2024'", 4},
      {"DATA IN ('1/5/2024', '2/3/2024')", 3},
      {"DEB = '3/4/2024' AND HIST = '4/5/2024'", 1},
      {"HIST > '03/15/2024' AND LANC = '00006'", 1},  // as texts: '4' > '0'
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.where), c.rows) << c.where;
  EXPECT_EQ(exec("UPDATE CGLA01 SET HIST = '12/31/2024', DATA = '12/31/2024' WHERE LANC = "
                 "'00005'"),
            1);
  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("CGLA01");
  t.Open();
  t.SetIndexName("CGLA01A");
  ASSERT_TRUE(t.FindKey({"00005"}));
  EXPECT_EQ(t.FieldByName("DATA")->Value().toDate(), QDate(2024, 12, 31));
  EXPECT_EQ(t.FieldByName("HIST")->AsString().trimmed(), "12/31/2024");
  ASSERT_TRUE(t.FindKey({"00006"}));
  EXPECT_EQ(t.FieldByName("DEB")->AsString().trimmed(), "3/4/2024");
  EXPECT_EQ(t.FieldByName("DATA")->Value().toDate(), QDate(2024, 2, 3));
}

// Damaged files: an error of the layer, never a crash or a read out of bounds.
TEST_F(QueryTest, DamagedTablesGiveEngineErrors) {
  const QString file = dir_.filePath("CGLA01.DBF");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();
  struct Damage {
    const char* what;
    std::function<QByteArray(QByteArray)> apply;
  };
  const Damage damages[] = {
      {"empty", [](QByteArray) { return QByteArray(); }},
      {"header only half", [](QByteArray b) { return b.left(16); }},
      {"records cut", [](QByteArray b) { return b.left(b.size() - 150); }},
      {"header length huge",
       [](QByteArray b) {
         b[8] = char(0xFF);
         b[9] = char(0xFF);
         return b;
       }},
      {"record length zero",
       [](QByteArray b) {
         b[10] = 0;
         b[11] = 0;
         return b;
       }},
      {"garbage",
       [](QByteArray b) {
         for (auto& c : b) c = char(0xA5);
         return b;
       }},
  };
  for (const Damage& d : damages) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(d.apply(good));
    f.close();
    q_.SetSQL({"SELECT LANC, VALOR FROM CGLA01 WHERE DATA > '01/01/2024'"});
    try {
      q_.Open();
      // a readable remainder is fine; the rows must be whole
      for (q_.First(); !q_.Eof(); q_.Next()) (void)q_.FieldByName("LANC")->AsString();
      q_.Close();
    } catch (const EDbeError& e) {
      EXPECT_NE(QString::fromStdString(e.what()).indexOf("SELECT LANC"), -1) << d.what;
    } catch (const std::exception& e) {
      ADD_FAILURE() << d.what << ": not an engine error: " << e.what();
    }
  }
}

TEST_F(QueryTest, DamagedIndexGivesAnEngineError) {
  QFile mdx(dir_.filePath("CGLA01.MDX"));
  ASSERT_TRUE(mdx.open(QIODevice::ReadWrite));
  mdx.resize(700);
  mdx.close();
  const QString sql = "SELECT COUNT(*) FROM CGLA01 WHERE LANC = '00001'";
  q_.SetSQL({sql});
  try {
    q_.Open();
    EXPECT_EQ(q_.Fields()[0]->AsInteger(), 1);  // a readable remainder must answer right
  } catch (const EDbeError& e) {
    EXPECT_NE(QString::fromStdString(e.what()).indexOf(sql), -1) << e.what();
  }
}

// A query while another station appends: every answer is a whole number of records, never
// fewer than were there before it started, and the last sees all.
TEST_F(QueryTest, QueriesWhileAnotherProcessAppends) {
  constexpr int kAppends = 60;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    char c;
    if (read(go[0], &c, 1) != 1) _exit(2);
    try {
      TTable t;
      t.SetDatabaseName(dir_.path());
      t.SetTableName("CGLA01");
      t.Open();
      for (int i = 0; i < kAppends; ++i) {
        t.Append();
        t.FieldByName("LANC")->SetAsString(QString::number(100 + i));
        t.FieldByName("DOC")->SetAsString("00009");
        t.FieldByName("VALOR")->SetValue(1.0);
        t.Post();
      }
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  close(go[0]);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(go[1]);
  int last = 4;
  for (int i = 0; i < 40; ++i) {
    q_.SetSQL(
        {QString("SELECT COUNT(*) N, SUM(VALOR) S FROM CGLA01 WHERE DOC = \"00009\" OR %1 = %1")
             .arg(i)});
    q_.Open();
    const int n = q_.FieldByName("N")->AsInteger();
    EXPECT_GE(n, last);
    EXPECT_LE(n, 4 + kAppends);
    EXPECT_DOUBLE_EQ(q_.FieldByName("S")->AsFloat(), 360.75 + (n - 4));
    last = n;
    q_.Close();
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  q_.SetSQL({"SELECT COUNT(*) N FROM CGLA01 WHERE LANC >= '100' AND LANC <= '999'"});
  q_.Open();
  EXPECT_EQ(q_.FieldByName("N")->AsInteger(), kAppends);
}

// A table named through a folder of the tree that another member swapped for a link to a
// folder of his own is not found there, whatever its spelling: nothing is read through it.
TEST_F(QueryTest, ATableBeyondALinkBeneathTheRootIsNotRead) {
  QTemporaryDir outside;
  MakeEntries(outside.path());
  ASSERT_TRUE(QFile::link(outside.path(), dir_.path() + "/0002"));
  const platform::os::TTreeRootsForTest roots(dir_.path(), QString());
  for (const char* table : {"\"0002\\CGLA01\"", "\"0002/cgla01.dbf\""}) {
    SCOPED_TRACE(table);
    TQuery q;
    q.SetDatabaseName(dir_.path());
    q.SQL() << QStringLiteral("SELECT LANC FROM %1").arg(QString::fromLatin1(table));
    EXPECT_THROW(q.Open(), EDbeError);
    EXPECT_FALSE(q.Active());
  }
  // Named as it is, outside the tree, the same table is read.
  TQuery q;
  q.SetDatabaseName(dir_.path());
  q.SQL() << QStringLiteral("SELECT LANC FROM \"%1/cgla01\"").arg(outside.path());
  q.Open();
  EXPECT_EQ(Column(q, "LANC").size(), 4);
}

}  // namespace
}  // namespace dbe
