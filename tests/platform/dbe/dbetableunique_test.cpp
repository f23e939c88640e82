// Unique tags: a post that would give a unique tag a key another record holds is refused with
// KeyViolation before anything is written, on one station and between stations. Live-unique
// tags (plain on disk) count live records only.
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
  const int records = t.RecordCount();  // deleted ones too: they keep their keys
  int valued = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const TField* valor = t.FindField("VALOR");
    if (valor && valor->AsInteger() > 0) ++valued;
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

// Opens the case's edit or append, sets its values (VALOR where the table has it) and posts.
// A refusal must be the key violation the case expects, leave the table in its editing state
// and run whenRefused before the cancel.
void PostAsCase(TTable& t, const PostCase& c, const std::function<void()>& whenRefused = {}) {
  if (c.editRec) {
    t.SetRecNo(c.editRec);
    t.Edit();
  } else {
    t.Append();
  }
  const TDataSetState state = t.State();
  t.FieldByName("CODIGO")->SetValue(c.codigo);
  t.FieldByName("NOME")->SetValue(c.nome);
  if (TField* valor = t.FindField("VALOR")) valor->SetValue(c.valor);
  try {
    t.Post();
    EXPECT_FALSE(c.refused) << "posted";
  } catch (const EDbeError& e) {
    EXPECT_TRUE(c.refused) << e.what();
    EXPECT_EQ(e.kind(), TDbeErrorKind::KeyViolation);
    EXPECT_EQ(t.State(), state);
    if (whenRefused) whenRefused();
    t.Cancel();
  }
}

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
    PostAsCase(t, c, [&] {
      EXPECT_TRUE(Bytes(dir.filePath("CGPC.DBF")) == dbf) << "the table file changed";
    });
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

// CODIGO plain on disk, unique among live records; "B2" held by a deleted record and a live
// one, "D4" by a deleted one only.
void LiveUniqueCreate(const QTemporaryDir& dir) {
  TTable t;
  UniquePrepare(t, dir);
  t.DBFFieldDefs().Add("CODIGO", 'C', 10);
  t.DBFFieldDefs().Add("NOME", 'C', 20);
  t.IndexDefs().Add("CODIGO", "CODIGO", ixPrimary);
  t.CreateTable();
  t.Open();
  for (const char* c : {"A1", "B2", "B2", "D4"}) t.AppendRecord({c, "X"});
  for (int rec : {2, 4}) {
    t.SetRecNo(rec);
    t.Delete();
  }
}

TEST(DbeTableUnique, LiveUniqueTagsCountOnlyLiveRecords) {
  const PostCase cases[] = {
      {"new record with a live code", 0, "A1", "NOVO", 0, true},
      {"new record with a code held by a deleted and a live record", 0, "B2", "NOVO", 0, true},
      {"new record with a code only a deleted record holds", 0, "D4", "NOVO", 0, false},
      {"new record with a new code", 0, "E5", "NOVO", 0, false},
      {"edit keeping its own code", 1, "A1", "NOVO", 0, false},
      {"edit to a live record's code", 1, "B2", "NOVO", 0, true},
      {"edit to a code only a deleted record holds", 1, "D4", "NOVO", 0, false},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    LiveUniqueCreate(dir);
    TTable t;
    UniquePrepare(t, dir);
    t.SetLiveUniqueTags({"codigo"});
    t.SetSetDeleted(true);
    t.Open();
    PostAsCase(t, c);
    int live = 0;
    for (t.First(); !t.Eof(); t.Next()) ++live;
    EXPECT_EQ(live, c.refused || c.editRec ? 2 : 3);
  }
  // Without the setting the same tag takes any key.
  QTemporaryDir dir;
  LiveUniqueCreate(dir);
  TTable t;
  UniquePrepare(t, dir);
  t.Open();
  t.AppendRecord({"A1", "DE NOVO"});
  EXPECT_EQ(t.RecordCount(), 5);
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

// Starts stations at once, each running post on its own copy of the table (its number as
// the second argument): exactly one gets its post in, every other the violation.
void RaceStations(const QTemporaryDir& dir, int stations,
                  const std::function<void(TTable&, int)>& post) {
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> pids;
  for (int s = 0; s < stations; ++s)
    pids.push_back(Station(start[0], [&, s] {
      TTable t;
      UniquePrepare(t, dir);
      t.Open();
      post(t, s);
    }));
  ASSERT_EQ(write(start[1], "xxxxxxxx", stations), stations);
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
  EXPECT_EQ(refused, stations - 1);
  ExpectTagsMatchRecords(dir);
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
    RaceStations(dir, kStations, r.post);
  }
}

// The same race on a live-unique tag: the check under the index lock lets one station in.
TEST(DbeTableUnique, StationsRacingForOneLiveUniqueKeyLetExactlyOneIn) {
  QTemporaryDir dir;
  LiveUniqueCreate(dir);
  RaceStations(dir, 4, [](TTable& t, int s) {
    t.SetLiveUniqueTags({"CODIGO"});
    t.AppendRecord({"D4", QString("S%1").arg(s)});
  });
}

}  // namespace
}  // namespace dbe