// Unique tags: a post that would give a unique tag a key another record holds is refused with
// KeyViolation before anything is written, on one station and between stations.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

void UniquePrepare(TTable& t, const QTemporaryDir& dir) {
  t.SetDatabaseName(dir.path());
  t.SetTableName("CGPC.DBF");
}

// CODIGO unique; NOME unique among records with a value; VALOR plain.
void UniqueCreate(const QTemporaryDir& dir) {
  TTable t;
  UniquePrepare(t, dir);
  t.DBFFieldDefs().Add("CODIGO", 'C', 10);
  t.DBFFieldDefs().Add("NOME", 'C', 20);
  t.DBFFieldDefs().Add("VALOR", 'N', 10, 0);
  t.IndexDefs().Add("CODIGO", "CODIGO", ixUnique);
  t.IndexDefs().Add("NOMEU", "NOME", ixUnique, "VALOR > 0");
  t.IndexDefs().Add("VALOR", "VALOR");
  t.CreateTable();
  t.Open();
  t.AppendRecord({"A1", "ANA", 10});
  t.AppendRecord({"B2", "BIA", 20});
  t.AppendRecord({"C3", "CAIO", 0});
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every tag of the closed table sound and holding exactly the records it should.
void ExpectTagsMatchRecords(const QTemporaryDir& dir) {
  TTable t;
  UniquePrepare(t, dir);
  t.Open();
  int records = 0, valued = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    ++records;
    if (t.FieldByName("VALOR")->AsInteger() > 0) ++valued;
  }
  t.Close();
  auto f = test::OpenMdx(dir.filePath("CGPC.MDX"), false);
  for (int i = 0; i < f->TagCount(); ++i) {
    TMdxTag& tag = f->Tag(i);
    std::string why;
    EXPECT_TRUE(tag.Verify(&why, nullptr)) << tag.Name() << ": " << why;
    EXPECT_EQ(tag.KeyCount(), tag.Name() == "NOMEU" ? valued : records) << tag.Name();
  }
}

struct PostCase {
  const char* what;
  int editRec;  // 0: a new record
  const char* codigo;
  const char* nome;
  int valor;
  bool refused;
};

TEST(DbeTableUnique, PostsThatWouldDuplicateAUniqueKeyAreRefusedAndWriteNothing) {
  const PostCase cases[] = {
      {"new record with a held code", 0, "B2", "DUDA", 1, true},
      {"new record with a held name", 0, "D4", "ANA", 5, true},
      {"new record with a held name outside the FOR", 0, "D4", "ANA", 0, false},
      {"new record with a name only held outside the FOR", 0, "D4", "CAIO", 7, false},
      {"new record with new keys", 0, "D4", "DUDA", 7, false},
      {"edit to another record's code", 2, "A1", "BIA", 20, true},
      {"edit keeping its own keys", 2, "B2", "BIA", 99, false},
      {"edit to another record's name", 2, "B2", "ANA", 20, true},
      {"edit into the FOR with a held name", 3, "C3", "ANA", 5, true},
      {"edit into the FOR with a free name", 3, "C3", "CAIO", 5, false},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    UniqueCreate(dir);
    const QByteArray dbf = Bytes(dir.filePath("CGPC.DBF"));
    TTable t;
    UniquePrepare(t, dir);
    t.Open();
    if (c.editRec) {
      t.SetRecNo(c.editRec);
      t.Edit();
    } else {
      t.Append();
    }
    const TDataSetState state = t.State();
    t.FieldByName("CODIGO")->SetValue(c.codigo);
    t.FieldByName("NOME")->SetValue(c.nome);
    t.FieldByName("VALOR")->SetValue(c.valor);
    try {
      t.Post();
      EXPECT_FALSE(c.refused) << "posted";
    } catch (const EDbeError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(e.kind(), TDbeErrorKind::KeyViolation);
      EXPECT_EQ(t.State(), state);
      EXPECT_TRUE(Bytes(dir.filePath("CGPC.DBF")) == dbf) << "the table file changed";
      t.Cancel();
    }
    EXPECT_EQ(t.RecordCount(), c.refused || c.editRec ? 3 : 4);
    t.Close();
    ExpectTagsMatchRecords(dir);
  }
}

TEST(DbeTableUnique, AppendRecordWithAHeldKeyIsRefusedAndTheTableGoesOn) {
  QTemporaryDir dir;
  UniqueCreate(dir);
  TTable t;
  UniquePrepare(t, dir);
  t.SetIndexName("CODIGO");
  t.Open();
  try {
    t.AppendRecord({"A1", "OUTRO", 1});
    ADD_FAILURE() << "posted";
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::KeyViolation);
  }
  t.Cancel();
  t.AppendRecord({"E5", "EVA", 1});
  QStringList codes;
  for (t.First(); !t.Eof(); t.Next()) codes << t.FieldByName("CODIGO")->AsString().trimmed();
  EXPECT_EQ(codes, QStringList({"A1", "B2", "C3", "E5"}));
  t.Close();
  ExpectTagsMatchRecords(dir);
}

constexpr int kPosted = 0, kViolation = 21, kOther = 22;

// Runs body in a child that starts when the pipe is written; answers its pid.
pid_t Station(int startFd, const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  char c;
  int code = kOther;
  if (read(startFd, &c, 1) == 1) {
    try {
      body();
      code = kPosted;
    } catch (const EDbeError& e) {
      code = e.kind() == TDbeErrorKind::KeyViolation ? kViolation : kOther;
    } catch (...) {
    }
  }
  _exit(code);
}

// Stations all posting the same new code at once: one gets it in, every other the violation.
TEST(DbeTableUnique, StationsRacingForOneKeyLetExactlyOneIn) {
  struct Race {
    const char* what;
    std::function<void(TTable&, int)> post;
  } races[] = {
      {"appends",
       [](TTable& t, int s) {
         t.AppendRecord({"NOVO", QString("S%1").arg(s), 0});
       }},
      {"edits",
       [](TTable& t, int s) {
         t.SetRecNo(1 + s % 3);
         t.Edit();
         t.FieldByName("CODIGO")->SetValue("NOVO");
         t.Post();
       }},
  };
  constexpr int kStations = 3;
  for (const Race& r : races) {
    SCOPED_TRACE(r.what);
    QTemporaryDir dir;
    UniqueCreate(dir);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> pids;
    for (int s = 0; s < kStations; ++s)
      pids.push_back(Station(start[0], [&, s] {
        TTable t;
        UniquePrepare(t, dir);
        t.Open();
        r.post(t, s);
      }));
    ASSERT_EQ(write(start[1], "xxxxxxxx", kStations), kStations);
    int posted = 0, refused = 0;
    for (pid_t p : pids) {
      int status = 0;
      waitpid(p, &status, 0);
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      posted += code == kPosted;
      refused += code == kViolation;
    }
    close(start[0]);
    close(start[1]);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(refused, kStations - 1);
    ExpectTagsMatchRecords(dir);
  }
}

}  // namespace
}  // namespace dbe
