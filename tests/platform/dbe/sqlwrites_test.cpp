// A statement's writes are all or none: another station holding one record, a bad value in
// the middle of the rows, a failure while writing, a record changed under the statement.
#include "platform/dbe/sqlwrites.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "otherstation.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"

namespace dbe {
namespace {

constexpr int kSqlwritesRows = 20;

// Level 7, with a memo: LANC, DATA, VALOR, NOME, OBS; tag LANC.
void SqlwritesMakeTable(const QString& folder) {
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName("MOV");
  t.DBFFieldDefs().Add("LANC", 'C', 5);
  t.DBFFieldDefs().Add("DATA", 'D', 8);
  t.DBFFieldDefs().Add("VALOR", 'N', 12, 2);
  t.DBFFieldDefs().Add("NOME", 'C', 20);
  t.DBFFieldDefs().Add("OBS", 'M', 10);
  t.IndexDefs().Add("LANC", "LANC");
  t.CreateTable();
  t.Open();
  for (int i = 1; i <= kSqlwritesRows; ++i) {
    t.Append();
    t.FieldByName("LANC")->SetAsString(QString::number(i).rightJustified(5, '0'));
    t.FieldByName("DATA")->SetValue(QDate(2024, 1, i));
    t.FieldByName("VALOR")->SetValue(i * 10.25);
    t.FieldByName("NOME")->SetAsString(QString::fromUtf8("Conta %1 ação").arg(i));
    t.FieldByName("OBS")->SetAsString(QString("Nota %1").arg(i));
    t.Post();
  }
  t.Close();
}

class SqlWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SqlwritesMakeTable(dir_.path());
  }
  // The table's files (data, index, memo), one after the other.
  QByteArray Files() const {
    QByteArray all;
    const QStringList names = QDir(dir_.path()).entryList({"MOV.*"}, QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 3) << names.join(',').toStdString();
    for (const QString& name : names) {
      QFile f(dir_.filePath(name));
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
      all += name.toUtf8() + ":" + f.readAll() + "|";
    }
    return all;
  }
  int Exec(const QString& sql) {
    TQuery q;
    q.SetDatabaseName(dir_.path());
    q.SetSQL({sql});
    q.ExecSQL();
    return q.RowsAffected();
  }
  // Every visible record, field by field.
  QStringList Visible() {
    TTable t;
    t.SetDatabaseName(dir_.path());
    t.SetTableName("MOV");
    t.Open();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList row;
      for (TField* f : t.Fields()) row << f->AsString();
      rows << row.join('|');
    }
    return rows;
  }
  QTemporaryDir dir_;
};

// The station in the middle holds its record: the statement fails before any row is written.
TEST_F(SqlWritesTest, AStatementMeetingAHeldRecordChangesNothing) {
  struct Case {
    const char* sql;
    int changed;  // once the record is free
  };
  const Case cases[] = {
      {"DELETE FROM MOV", kSqlwritesRows},
      {"UPDATE MOV SET VALOR = VALOR + 1, NOME = 'X', OBS = 'Y' WHERE LANC >= '00005'", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    SqlwritesMakeTable(dir_.path());
    const QByteArray before = Files();
    TOtherStation other(dir_.path(), "MOV", kSqlwritesRows / 2);
    ASSERT_TRUE(other.Ok());
    try {
      Exec(c.sql);
      ADD_FAILURE() << "the statement ran over a held record";
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::RecordLocked);
      const QString what = QString::fromStdString(e.what());
      EXPECT_TRUE(what.contains("record 10 is in use by another station")) << e.what();
      EXPECT_TRUE(what.contains("no record was changed")) << e.what();
      EXPECT_TRUE(what.contains(c.sql)) << e.what();
    }
    EXPECT_TRUE(Files() == before) << "the files changed";
    ASSERT_TRUE(other.Leave());
    EXPECT_EQ(Exec(c.sql), c.changed);
  }
}

// A value that does not fit its field, in the middle of the rows: nothing is written.
TEST_F(SqlWritesTest, ABadValueAmongTheRowsWritesNothing) {
  const char* const statements[] = {
      "INSERT INTO MOV (LANC, DATA, VALOR, NOME) SELECT '9' || SUBSTRING(LANC FROM 2), DATA, "
      "CASE WHEN LANC = '00010' THEN 'dez' ELSE VALOR END, NOME FROM MOV",
      "UPDATE MOV SET DATA = CASE WHEN LANC = '00010' THEN 'never' ELSE DATA END, NOME = 'Z'",
      "INSERT INTO MOV (LANC, DATA) VALUES ('10001', '01/02/2024'), ('10002', '02/30/2024')",
  };
  const QByteArray before = Files();
  for (const char* sql : statements) {
    EXPECT_THROW(Exec(sql), EDatabaseError) << sql;
    EXPECT_TRUE(Files() == before) << sql;
  }
  // the same rows with good values all arrive
  EXPECT_EQ(Exec("INSERT INTO MOV (LANC, DATA, VALOR, NOME) SELECT '9' || SUBSTRING(LANC FROM "
                 "2), DATA, VALOR, NOME FROM MOV"),
            kSqlwritesRows);
  EXPECT_EQ(Visible().size(), 2 * kSqlwritesRows);
}

// A write that fails once others are done: those are put back.
TEST_F(SqlWritesTest, AFailureWhileWritingPutsBackWhatWasDone) {
  const QStringList before = Visible();
  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("MOV");
  t.Open();
  const auto field = [&](const char* name) { return t.FieldByName(name)->Index(); };
  std::vector<std::optional<QVariant>> rename(5), insert(5), bad(5);
  rename[size_t(field("NOME"))] = QString("Renomeada");
  rename[size_t(field("OBS"))] = QString("Outra nota");
  insert[size_t(field("LANC"))] = QString("77777");
  bad[size_t(field("VALOR"))] = QString("não é número");
  TSqlWriteSet writes(t);
  writes.Add({TSqlWrite::TOp::Update, 2, rename});
  writes.Add({TSqlWrite::TOp::Delete, 3, {}});
  writes.Add({TSqlWrite::TOp::Insert, 0, insert});
  writes.Add({TSqlWrite::TOp::Update, 4, bad});
  EXPECT_THROW(writes.Commit(), EDatabaseError);
  t.Close();
  EXPECT_EQ(Visible(), before);
  // the other station sees every record free again
  TOtherStation other(dir_.path(), "MOV", 2);
  EXPECT_TRUE(other.Ok());
}

// A record another station changed after the statement read it: nothing is written, and the
// statement is to run again on what the record now holds.
TEST_F(SqlWritesTest, ARecordChangedSinceItWasReadIsAConflict) {
  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("MOV");
  t.Open();
  TSqlWriteSet writes(t);
  for (uint32_t n : {5u, 6u}) {
    t.SetRecNo(int(n));
    writes.Seen(n, t.RecordImage());
    std::vector<std::optional<QVariant>> values(5);
    values[2] = 1.0;
    writes.Add({TSqlWrite::TOp::Update, n, values});
  }
  {
    TTable other;  // its own handle: another station for the record locks
    other.SetDatabaseName(dir_.path());
    other.SetTableName("MOV");
    other.Open();
    other.SetRecNo(6);
    other.Edit();
    other.FieldByName("VALOR")->SetValue(999.0);
    other.Post();
  }
  const QByteArray before = Files();
  EXPECT_THROW(writes.Commit(), ESqlWriteConflict);
  EXPECT_TRUE(Files() == before);
  writes.Clear();
  t.SetRecNo(6);
  EXPECT_DOUBLE_EQ(t.FieldByName("VALOR")->AsFloat(), 999.0);
}

// Two stations run the same increments at once: every statement that succeeds adds to every
// record it names, none is lost to the other and none is applied in part.
TEST_F(SqlWritesTest, TwoStationsIncrementingAtOnceLoseNothing) {
  constexpr int kStatements = 15;
  const QString sql = "UPDATE MOV SET VALOR = VALOR + 1 WHERE LANC <= '00005'";
  std::vector<pid_t> stations;
  for (int s = 0; s < 2; ++s) {
    const pid_t pid = fork();
    if (pid == 0) {
      int done = 0;
      for (int i = 0; i < kStatements; ++i) {
        try {
          if (Exec(sql) == 5) ++done;
        } catch (const EDbeError& e) {
          if (e.kind() != TDbeErrorKind::RecordLocked) _exit(100);
        } catch (...) {
          _exit(101);
        }
      }
      _exit(done);
    }
    ASSERT_GT(pid, 0);
    stations.push_back(pid);
  }
  int applied = 0;
  for (pid_t pid : stations) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= kStatements) << status;
    applied += WEXITSTATUS(status);
  }
  EXPECT_GT(applied, 0);
  TTable t;
  t.SetDatabaseName(dir_.path());
  t.SetTableName("MOV");
  t.Open();
  for (int i = 1; i <= kSqlwritesRows; ++i) {
    t.SetRecNo(i);
    EXPECT_NEAR(t.FieldByName("VALOR")->AsFloat(), i * 10.25 + (i <= 5 ? applied : 0), 1e-9)
        << "record " << i;
  }
}

}  // namespace
}  // namespace dbe
