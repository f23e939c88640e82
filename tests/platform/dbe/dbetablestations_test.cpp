// Several stations on one table: each station is a forked process with its own TTable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/chamadas_leitura.h"
#include "tests/dbfengine/writefault.h"

namespace dbe {
namespace {

// Exit codes of a station.
constexpr int kOk = 0, kRecordLocked = 11, kTableBusy = 12, kOtherError = 13;

void Prepare(TTable& t, const QTemporaryDir& dir) {
  t.SetDatabaseName(dir.path());
  t.SetTableName("CGLA01.DBF");
}

// Opened as a station that waits 5 ms for a busy record.
void OpenWaiting(TTable& t, const QTemporaryDir& dir) {
  Prepare(t, dir);
  t.SetWaitBusyRes(5);
  t.Open();
}

// Opened on the code's tag.
void OpenOnTag(TTable& t, const QTemporaryDir& dir) {
  Prepare(t, dir);
  t.SetIndexName("CGLA01A");
  t.Open();
}

// The table with the rows given (code, value), closed.
void Create(const QTemporaryDir& dir,
            std::initializer_list<std::pair<const char*, int>> rows = {}) {
  TTable t;
  Prepare(t, dir);
  t.DBFFieldDefs().Add("CODIGO", 'C', 10);
  t.DBFFieldDefs().Add("VALOR", 'N', 10, 0);
  t.IndexDefs().Add("CGLA01A", "CODIGO");
  t.IndexDefs().Add("VALOR", "VALOR");
  t.CreateTable();
  if (rows.size() == 0) return;
  t.Open();
  for (const auto& [codigo, valor] : rows) t.AppendRecord({codigo, valor});
}

// Runs body in a child process; answers its exit code.
int Station(const std::function<int()>& body, int readFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (readFd >= 0) {
      char c;
      if (read(readFd, &c, 1) != 1) _exit(kOtherError);
    }
    int code = kOtherError;
    try {
      code = body();
    } catch (const EDbeError& e) {
      code = e.kind() == TDbeErrorKind::RecordLocked ? kRecordLocked
             : e.code() == 10243                     ? kTableBusy
                                                     : kOtherError;
    } catch (...) {
    }
    _exit(code);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether any handle holds the index file's lock, asked through a handle of its own.
bool IndexLockTaken(const QTemporaryDir& dir) {
  const int fd = ::open(QFile::encodeName(dir.filePath("CGLA01.MDX")).constData(), O_RDONLY);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = TMdxFile::kLockOffset;
  fl.l_len = 1;
  const bool taken = fd >= 0 && fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  if (fd >= 0) ::close(fd);
  return taken;
}

// A forked station that finds X and holds it in edit until told to post: change fills the
// fields before it tells that it holds the record, or after it is told to go on.
class TEdicaoPendente {
 public:
  TEdicaoPendente(const QTemporaryDir& dir, const std::function<void(TTable&)>& antes,
                  const std::function<void(TTable&)>& depois) {
    if (pipe(editou_) != 0 || pipe(vai_) != 0) return;
    pid_ = Station([&] {
      TTable t;
      OpenOnTag(t, dir);
      if (!t.FindKey({"X"})) return kOtherError;
      t.Edit();
      antes(t);
      char c = 'e';
      if (write(editou_[1], &c, 1) != 1 || read(vai_[0], &c, 1) != 1) return kOtherError;
      depois(t);
      t.Post();
      return kOk;
    });
    char c;
    segura_ = read(editou_[0], &c, 1) == 1;
  }
  ~TEdicaoPendente() {
    for (int fd : {editou_[0], editou_[1], vai_[0], vai_[1]})
      if (fd >= 0) close(fd);
  }
  TEdicaoPendente(const TEdicaoPendente&) = delete;
  TEdicaoPendente& operator=(const TEdicaoPendente&) = delete;

  bool Segura() const { return segura_; }  // the station holds X
  bool Solta() { return write(vai_[1], "v", 1) == 1; }
  int Fim() { return Wait(pid_); }

 private:
  int editou_[2] = {-1, -1}, vai_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool segura_ = false;
};

TEST(DbeTableStations, ConcurrentAppendsLoseNothing) {
  QTemporaryDir dir;
  Create(dir);
  constexpr int kStations = 3, kEach = 60;
  std::vector<pid_t> pids;
  for (int s = 0; s < kStations; ++s)
    pids.push_back(Station([&, s] {
      TTable t;
      Prepare(t, dir);
      t.SetIndexName("CGLA01A");
      t.Open();
      for (int i = 0; i < kEach; ++i) {
        t.Append();
        t.FieldByName("CODIGO")->SetValue(QString("S%1-%2").arg(s).arg(i, 3, 10, QChar('0')));
        t.FieldByName("VALOR")->SetValue(s * 1000 + i);
        t.Post();
      }
      return kOk;
    }));
  for (pid_t p : pids) EXPECT_EQ(Wait(p), kOk);

  TTable t;
  Prepare(t, dir);
  t.SetIndexName("CGLA01A");
  t.Open();
  EXPECT_EQ(t.RecordCount(), kStations * kEach);
  std::set<QString> codes;
  QString last;
  for (t.First(); !t.Eof(); t.Next()) {
    const QString c = t.FieldByName("CODIGO")->AsString();
    EXPECT_LT(last, c);
    last = c;
    codes.insert(c);
  }
  EXPECT_EQ(int(codes.size()), kStations * kEach);
  // the other tag holds every record too
  t.SetIndexName("VALOR");
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) ++n;
  EXPECT_EQ(n, kStations * kEach);
  EXPECT_TRUE(t.FindKey({2000 + kEach - 1}));
}

TEST(DbeTableStations, SecondEditOfARecordGetsTheLockErrorAndThenSeesTheFirstChange) {
  QTemporaryDir dir;
  Create(dir, {{"X", 1}, {"Y", 2}});
  TTable a;
  Prepare(a, dir);
  a.Open();
  a.First();
  a.Edit();  // station A holds record 1
  a.FieldByName("VALOR")->SetValue(100);

  auto editFirst = [&](int value) {
    return [&, value] {
      TTable b;
      OpenWaiting(b, dir);
      b.First();
      b.Edit();
      if (b.FieldByName("VALOR")->AsInteger() != 100) return kOtherError;  // stale
      b.FieldByName("VALOR")->SetValue(value);
      b.Post();
      return kOk;
    };
  };
  EXPECT_EQ(Wait(Station(editFirst(7))), kRecordLocked);
  EXPECT_EQ(Wait(Station([&] {
              TTable b;
              OpenWaiting(b, dir);
              b.First();
              b.Delete();
              return kOk;
            })),
            kRecordLocked);
  // another record of the same table is free
  EXPECT_EQ(Wait(Station([&] {
              TTable b;
              OpenWaiting(b, dir);
              b.Last();
              b.Edit();
              b.FieldByName("VALOR")->SetValue(20);
              b.Post();
              return kOk;
            })),
            kOk);
  a.Post();
  // after the post the lock is gone, and B's edit starts from A's value
  EXPECT_EQ(Wait(Station(editFirst(300))), kOk);
  a.Refresh();
  a.First();
  EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 300);
  // a cancelled edit releases the lock too
  a.Edit();
  a.Cancel();
  EXPECT_EQ(Wait(Station([&] {
              TTable b;
              OpenWaiting(b, dir);
              b.First();
              b.Edit();
              b.Cancel();
              return kOk;
            })),
            kOk);
}

// A search on a tag reads the record once, and a post's re-read of its record takes the image
// it wrote: neither may hide what another station wrote afterwards.
TEST(DbeTableStations, SearchAfterOwnPostSeesTheOtherStationsLaterPost) {
  QTemporaryDir dir;
  Create(dir);
  TTable a, b;
  OpenOnTag(a, dir);
  OpenOnTag(b, dir);
  for (const char* codigo : {"X", "Y", "Z"}) {
    a.Append();
    a.FieldByName("CODIGO")->SetValue(QString(codigo));
    a.FieldByName("VALOR")->SetValue(1);
    a.Post();
    EXPECT_EQ(a.FieldByName("CODIGO")->AsString().trimmed(), QString(codigo));
  }
  struct TCaso {
    const char* codigo;
    int deA, deB;
  };
  for (const TCaso& c : {TCaso{"X", 5, 7}, TCaso{"Y", 11, 13}, TCaso{"X", 17, 19}}) {
    ASSERT_TRUE(a.FindKey({c.codigo}));
    a.Edit();
    a.FieldByName("VALOR")->SetValue(a.FieldByName("VALOR")->AsInteger() + c.deA);
    a.Post();
    const int deA = a.FieldByName("VALOR")->AsInteger();
    ASSERT_TRUE(b.FindKey({c.codigo}));
    EXPECT_EQ(b.FieldByName("VALOR")->AsInteger(), deA) << c.codigo;
    b.Edit();
    b.FieldByName("VALOR")->SetValue(deA + c.deB);
    b.Post();
    ASSERT_TRUE(a.FindKey({c.codigo}));
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), deA + c.deB) << c.codigo;
    a.Refresh();
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), deA + c.deB) << c.codigo;
  }
  // The natural order, left behind while the tag led, reads the records as they are.
  a.SetIndexName("");
  QStringList vistos;
  for (a.First(); !a.Eof(); a.Next())
    vistos << QString("%1=%2").arg(a.FieldByName("CODIGO")->AsString().trimmed())
                  .arg(a.FieldByName("VALOR")->AsInteger());
  EXPECT_EQ(vistos, QStringList({"X=49", "Y=25", "Z=1"}));
}

TEST(DbeTableStations, ExclusiveOpenIsRefusedWhileShared) {
  QTemporaryDir dir;
  Create(dir);
  TTable a;
  Prepare(a, dir);
  a.Open();
  auto exclusive = [&] {
    TTable b;
    Prepare(b, dir);
    b.SetExclusive(true);
    b.Open();
    return kOk;
  };
  EXPECT_EQ(Wait(Station(exclusive)), kTableBusy);
  a.Close();
  EXPECT_EQ(Wait(Station(exclusive)), kOk);
  // and the other way round: a shared open while one station holds it exclusively
  a.SetExclusive(true);
  a.Open();
  EXPECT_EQ(Wait(Station([&] {
              TTable b;
              Prepare(b, dir);
              b.Open();
              return kOk;
            })),
            kTableBusy);
  try {
    TTable b;
    Prepare(b, dir);
    b.Open();
    FAIL() << "opened beside an exclusive table";
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.code(), 10243);
  }
  a.Close();
  // maintenance and renaming need the table alone
  a.SetExclusive(false);
  a.Open();
  auto maintenance = [&](int what) {
    return [&, what] {
      TTable b;
      Prepare(b, dir);
      try {
        if (what == 0) b.RegenerateIndexes();
        if (what == 1) b.AddIndex("NOVA", "VALOR");
        if (what == 2) b.EmptyTable();
        if (what == 3) b.RenameTable("OUTRA");
      } catch (const EDbeError& e) {
        return e.kind() == TDbeErrorKind::NeedExclusive ? kOk : kOtherError;
      }
      return kOtherError;
    };
  };
  for (int what = 0; what < 4; ++what) EXPECT_EQ(Wait(Station(maintenance(what))), kOk) << what;
  EXPECT_EQ(a.IndexDefs().Count(), 2);
}

}  // namespace
}  // namespace dbe

namespace dbe {
namespace {

// A station's structure check holds a table exclusively for an instant: a shared open that
// comes meanwhile waits for it instead of failing.
TEST(DbeTableStations, ASharedOpenWaitsForAnExclusiveHolderThatLetsGo) {
  QTemporaryDir dir;
  Create(dir);
  int pronto[2];
  ASSERT_EQ(pipe(pronto), 0);
  const pid_t dono = fork();
  if (dono == 0) {
    int codigo = 1;
    try {
      TTable t;
      Prepare(t, dir);
      t.SetExclusive(true);
      t.Open();
      char c = 'r';
      if (write(pronto[1], &c, 1) == 1) codigo = 0;
      usleep(150000);
      t.Close();
    } catch (...) {
    }
    _exit(codigo);
  }
  char c;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  TTable t;
  Prepare(t, dir);
  EXPECT_NO_THROW(t.Open());
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(Wait(dono), 0);
}

}  // namespace
}  // namespace dbe

namespace dbe {
namespace {

// An operation keeps the index lock it took until it ends; another table of its own thread on
// the file still gets in at once, and the first then reads what the other wrote.
TEST(DbeTableStations, AnOperationKeepsItsIndexLockUntilItEnds) {
  QTemporaryDir dir;
  Create(dir);
  TTable a, b;
  OpenOnTag(a, dir);
  OpenOnTag(b, dir);
  a.AppendRecord({"X", 1});
  EXPECT_FALSE(IndexLockTaken(dir));  // outside an operation each step lets go
  {
    TOperationScope operacao;
    ASSERT_TRUE(a.FindKey({"X"}));
    EXPECT_TRUE(IndexLockTaken(dir));
    ASSERT_TRUE(b.FindKey({"X"}));
    b.Edit();
    b.FieldByName("VALOR")->SetValue(5);
    b.Post();
    b.AppendRecord({"Y", 2});
    ASSERT_TRUE(a.FindKey({"Y"}));
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 2);
    ASSERT_TRUE(a.FindKey({"X"}));
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 5);
    EXPECT_TRUE(IndexLockTaken(dir));
  }
  EXPECT_FALSE(IndexLockTaken(dir));
  // an operation that fails lets go too
  EXPECT_THROW(
      {
        TOperationScope operacao;
        ASSERT_TRUE(a.FindKey({"Y"}));
        throw std::runtime_error("falhou");
      },
      std::runtime_error);
  EXPECT_FALSE(IndexLockTaken(dir));
}

// Station B holds a record in edit and its post waits for the index that A's operation keeps,
// while A waits for B's record: A lets go of the index, B posts, and A edits B's record as B
// left it. Keeping the lock through the wait would fail both.
TEST(DbeTableStations, AnOperationWaitingForARecordLetsGoOfTheIndexLocksItKeeps) {
  QTemporaryDir dir;
  Create(dir, {{"X", 1}, {"Y", 2}});
  // B's post changes a key: it waits for the index
  TEdicaoPendente b(
      dir,
      [](TTable& t) {
        t.FieldByName("CODIGO")->SetValue(QString("W"));
        t.FieldByName("VALOR")->SetValue(7);
      },
      [](TTable&) {});
  ASSERT_TRUE(b.Segura());
  TTable a;
  OpenOnTag(a, dir);
  {
    TOperationScope operacao;
    ASSERT_TRUE(a.FindKey({"Y"}));
    ASSERT_TRUE(b.Solta());
    usleep(50000);  // B is in its post, waiting for the index
    a.SetRecNo(1);
    a.Edit();
    EXPECT_EQ(a.FieldByName("CODIGO")->AsString().trimmed().toStdString(), "W");
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 7);
    a.FieldByName("VALOR")->SetValue(8);
    a.Post();
  }
  EXPECT_EQ(b.Fim(), kOk);
  ASSERT_TRUE(a.FindKey({"W"}));
  EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 8);
}

// A search made for an edit takes the found record's lock before reading it: no station can
// change the record between the search and the edit, which then reads nothing more. A record
// another station holds is still found at once, and its edit waits as any edit does.
TEST(DbeTableStations, ASearchForAnEditLocksTheRecordItFinds) {
  QTemporaryDir dir;
  Create(dir);
  TTable a;
  OpenOnTag(a, dir);
  a.SetWaitBusyRes(5);
  a.AppendRecord({"X", 1});
  a.AppendRecord({"Y", 2});
  auto editaEm = [&](const char* codigo, int valor) {
    return Wait(Station([&, codigo, valor] {
      TTable b;
      OpenOnTag(b, dir);
      b.SetWaitBusyRes(5);
      if (!b.FindKey({codigo})) return kOtherError;
      b.Edit();
      b.FieldByName("VALOR")->SetValue(valor);
      b.Post();
      return kOk;
    }));
  };
  auto buscaEEdita = [&](const char* codigo, int soma) {
    ASSERT_TRUE(a.FindKey({codigo}));
    a.Edit();
    a.FieldByName("VALOR")->SetValue(a.FieldByName("VALOR")->AsInteger() + soma);
    a.Post();
  };
  buscaEEdita("X", 1);
  long semBusca = ChamadasDeLeitura();
  buscaEEdita("X", 1);
  semBusca = ChamadasDeLeitura() - semBusca;
  {
    TSearchForEdit busca(a);
    long comBusca = ChamadasDeLeitura();
    buscaEEdita("X", -1);
    comBusca = ChamadasDeLeitura() - comBusca;
    EXPECT_EQ(comBusca, semBusca - 1);  // the edit took the search's image
    ASSERT_TRUE(a.FindKey({"X"}));
    EXPECT_EQ(editaEm("X", 50), kRecordLocked);  // held from the search on
    EXPECT_EQ(editaEm("Y", 20), kOk);            // only that record
    a.Edit();
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 2);
    a.FieldByName("VALOR")->SetValue(3);
    a.Post();
    EXPECT_EQ(editaEm("X", 30), kOk);  // the post let go
    buscaEEdita("X", 4);
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 34);
    // a search left without an edit lets go at the next search and at the end
    ASSERT_TRUE(a.FindKey({"Y"}));
    ASSERT_TRUE(a.FindKey({"X"}));
    EXPECT_EQ(editaEm("Y", 21), kOk);
    EXPECT_EQ(editaEm("X", 40), kRecordLocked);
  }
  EXPECT_EQ(editaEm("X", 41), kOk);

  // Station B holds X in edit: the search finds it without waiting, the edit gets the lock
  // error, and once B posts the edit starts from B's value.
  TEdicaoPendente b(dir, [](TTable&) {}, [](TTable& t) { t.FieldByName("VALOR")->SetValue(60); });
  ASSERT_TRUE(b.Segura());
  {
    TSearchForEdit busca(a);
    ASSERT_TRUE(a.FindKey({"X"}));
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 41);
    try {
      a.Edit();
      ADD_FAILURE() << "edit of a record another station holds";
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::RecordLocked);
    }
    ASSERT_TRUE(b.Solta());
    EXPECT_EQ(b.Fim(), kOk);
    buscaEEdita("X", 1);
    EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), 61);
  }
}

// A missed search leaves the cursor where it stood: the walk goes on from the record's key as
// the tag holds it now, also when another station added keys or changed that record's key.
TEST(DbeTableStations, AMissedSearchLeavesTheCursorOnItsRecord) {
  QTemporaryDir dir;
  Create(dir);
  TTable a;
  OpenOnTag(a, dir);
  for (const char* codigo : {"A", "B", "C"}) a.AppendRecord({codigo, 1});
  auto depois = [&](const char* em, const char* busca) {
    EXPECT_TRUE(a.FindKey({em}));
    EXPECT_FALSE(a.FindKey({busca}));
    EXPECT_EQ(a.FieldByName("CODIGO")->AsString().trimmed().toStdString(), em);
    a.Next();
    return a.Eof() ? std::string("fim") : a.FieldByName("CODIGO")->AsString().trimmed().toStdString();
  };
  EXPECT_EQ(depois("B", "BB"), "C");
  EXPECT_EQ(depois("C", "Z"), "fim");
  auto outra = [&](const std::function<void(TTable&)>& faz) {
    EXPECT_EQ(Wait(Station([&] {
                TTable b;
                OpenOnTag(b, dir);
                faz(b);
                return kOk;
              })),
              kOk);
  };
  ASSERT_TRUE(a.FindKey({"B"}));
  outra([](TTable& b) { b.AppendRecord({"BA", 2}); });
  EXPECT_FALSE(a.FindKey({"BB"}));
  a.Next();
  EXPECT_EQ(a.FieldByName("CODIGO")->AsString().trimmed().toStdString(), "BA");
  ASSERT_TRUE(a.FindKey({"B"}));
  outra([](TTable& b) {
    b.FindKey({"B"});
    b.Edit();
    b.FieldByName("CODIGO")->SetValue(QString("BZ"));
    b.Post();
  });
  EXPECT_FALSE(a.FindKey({"BB"}));
  a.Next();
  EXPECT_EQ(a.FieldByName("CODIGO")->AsString().trimmed().toStdString(), "C");
}

// The cursor stands on a record another station then deletes: a search for its key finds a
// live record of that key or nothing, never the deleted one the cursor still shows.
TEST(DbeTableStations, ASearchNeverLandsOnTheRecordTheCursorShowsOnceItIsDeleted) {
  struct Caso {
    std::initializer_list<std::pair<const char*, int>> linhas;
    int apagado;  // VALOR of the record the cursor stands on and the other station deletes
    int achado;   // VALOR of the record found; 0 for none
  };
  const Caso casos[] = {
      {{{"A", 1}, {"B", 2}, {"C", 3}}, 2, 0},
      {{{"A", 1}, {"B", 2}, {"B", 4}, {"C", 3}}, 2, 4},
      {{{"B", 2}}, 2, 0},
  };
  for (const Caso& k : casos) {
    QTemporaryDir dir;
    Create(dir, k.linhas);
    TTable a;
    OpenOnTag(a, dir);
    ASSERT_TRUE(a.Locate("VALOR", k.apagado, {}));
    EXPECT_EQ(Wait(Station([&] {
                TTable b;
                OpenOnTag(b, dir);
                if (!b.Locate("VALOR", k.apagado, {})) return kOtherError;
                b.Delete();
                return kOk;
              })),
              kOk);
    EXPECT_EQ(a.FindKey({"B"}), k.achado != 0) << k.apagado;
    if (k.achado != 0) {
      EXPECT_EQ(a.FieldByName("VALOR")->AsInteger(), k.achado);
    }
  }
}

// The one index read for several keys answers as HasLiveKey does key by key, before and after
// another station's change.
TEST(DbeTableStations, AnyOfSeveralKeysAnswersAsEachKeyAlone) {
  QTemporaryDir dir;
  Create(dir, {{"VIVO", 1}, {"APAGADO", 2}, {"ABCDEFGHIJ", 3}, {"", 4}, {"VOLTA", 5}});
  TTable t;
  OpenOnTag(t, dir);
  ASSERT_TRUE(t.FindKey({"APAGADO"}));
  t.Delete();
  const QString tag = QStringLiteral("cgla01a");  // case folded, as callers may write it
  const std::vector<QVariantList> keys = {
      {QStringLiteral("VIVO")},           {QStringLiteral("AUSENTE")},
      {QStringLiteral("APAGADO")},        {QString()},
      {QStringLiteral("ABCDEFGHIJKLMN")},  // cut to the field, as a search's
      {QStringLiteral("VOLTA")},          {QStringLiteral("NOVO")},
  };
  auto compare = [&](const std::vector<bool>& expected) {
    std::vector<bool> alone;
    for (size_t i = 0; i < keys.size(); ++i) {
      alone.push_back(t.HasLiveKey(tag, keys[i]));
      const QVariantList* one = &keys[i];
      EXPECT_EQ(t.HasLiveKeyOfAny(tag, std::span<const QVariantList* const>(&one, 1)), alone[i])
          << i;
    }
    EXPECT_EQ(alone, expected);
    // every pair, in both orders, and all of them: any of them
    for (size_t i = 0; i < keys.size(); ++i)
      for (size_t j = 0; j < keys.size(); ++j) {
        const QVariantList* two[2] = {&keys[i], &keys[j]};
        EXPECT_EQ(t.HasLiveKeyOfAny(tag, two), alone[i] || alone[j]) << i << " " << j;
      }
    std::vector<const QVariantList*> all;
    for (const QVariantList& k : keys) all.push_back(&k);
    EXPECT_EQ(t.HasLiveKeyOfAny(tag, all),
              std::find(alone.begin(), alone.end(), true) != alone.end());
    EXPECT_FALSE(t.HasLiveKeyOfAny(tag, std::span<const QVariantList* const>()));
  };
  compare({true, false, false, true, true, true, false});
  EXPECT_EQ(Wait(Station([&] {
              TTable b;
              Prepare(b, dir);
              b.SetIndexName("CGLA01A");
              b.SetWaitBusyRes(5);
              b.Open();
              if (!b.FindKey({"VIVO"})) return kOtherError;
              b.Delete();
              if (!b.FindKey({"VOLTA"})) return kOtherError;
              b.Delete();
              b.AppendRecord({"NOVO", 6});
              return kOk;
            })),
            kOk);
  compare({false, false, false, true, true, false, true});
  const QVariantList* ausentes[2] = {&keys[1], &keys[2]};
  EXPECT_FALSE(t.HasLiveKeyOfAny(tag, ausentes));
  const QVariantList partial = {};
  const QVariantList* errado[2] = {&keys[0], &partial};
  EXPECT_THROW(t.HasLiveKeyOfAny(tag, errado), EDbeError);
  EXPECT_THROW(t.HasLiveKeyOfAny(QStringLiteral("NENHUMA"), ausentes), EDbeError);
  // the same list changed in place between two asks answers for its new values
  QVariantList mudada = {QStringLiteral("AUSENTE")};
  const QVariantList* uma = &mudada;
  for (const auto& [texto, vivo] : {std::pair{"AUSENTE", false}, std::pair{"NOVO", true},
                                    std::pair{"VIVO", false}, std::pair{"ABCDEFGHIJ", true}}) {
    mudada[0] = QString::fromLatin1(texto);
    EXPECT_EQ(t.HasLiveKeyOfAny(tag, std::span<const QVariantList* const>(&uma, 1)), vivo)
        << texto;
  }
}

// A change of numbers written in place, under the lock the search for the edit took, leaves
// the file as the dataset's edit and post of the same change do; where it cannot (no such
// lock, a key that would move, events, a batch's hold) it does nothing and says so.
TEST(DbeTableStations, NumbersChangedInPlaceAreWrittenAsAnEditWritesThem) {
  auto cria = [](const QTemporaryDir& dir) {
    TTable t;
    Prepare(t, dir);
    t.DBFFieldDefs().Add("CODIGO", 'C', 10);
    t.DBFFieldDefs().Add("VALOR", 'N', 10, 0);
    t.DBFFieldDefs().Add("DEBITO", 'N', 14, 2);
    t.DBFFieldDefs().Add("CREDITO", 'N', 14, 2);
    t.IndexDefs().Add("CGLA01A", "CODIGO");
    t.IndexDefs().Add("VALOR", "VALOR");
    t.CreateTable();
    t.Open();
    t.AppendRecord({"X", 1, 10.0});  // CREDITO left empty
    t.AppendRecord({"Y", 2, 0.5, 7.25});
  };
  auto campos = [](TTable& t) {
    return std::array<::TField*, 2>{t.FieldByName("DEBITO"), t.FieldByName("CREDITO")};
  };
  // (code, cents added to DEBITO): CREDITO is never set, so an empty one stays empty
  const std::pair<const char*, double> mudancas[] = {{"X", 12.34}, {"Y", -0.5}, {"X", 0.01}};
  QTemporaryDir noLugar, editado;
  cria(noLugar);
  cria(editado);
  {
    TTable t;
    OpenOnTag(t, noLugar);
    for (const auto& [codigo, soma] : mudancas) {
      TSearchForEdit busca(t);
      ASSERT_TRUE(t.FindKey({codigo}));
      std::array<::TField*, 2> f = campos(t);
      ASSERT_TRUE(t.SetNumbersInPlace(f, [soma](std::span<double> v) { v[0] += soma; }));
      EXPECT_EQ(t.State(), dsBrowse);
    }
    EXPECT_DOUBLE_EQ(t.FieldByName("DEBITO")->AsFloat(), 22.35);  // the cursor shows it
    EXPECT_EQ(Wait(Station([&] {  // and its lock went with the write
                TTable b;
                OpenOnTag(b, noLugar);
                if (!b.FindKey({"X"})) return kOtherError;
                b.Edit();
                b.Cancel();
                return kOk;
              })),
              kOk);
  }
  {
    TTable t;
    OpenOnTag(t, editado);
    for (const auto& [codigo, soma] : mudancas) {
      ASSERT_TRUE(t.FindKey({codigo}));
      t.Edit();
      t.FieldByName("DEBITO")->SetAsFloat(t.FieldByName("DEBITO")->AsFloat() + soma);
      t.Post();
    }
  }
  for (const char* arquivo : {"CGLA01.DBF", "CGLA01.MDX"}) {
    QFile a(noLugar.filePath(arquivo)), b(editado.filePath(arquivo));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll()) << arquivo << " differs";
  }

  TTable t;
  OpenOnTag(t, noLugar);
  auto vale = [&](const std::function<void(std::span<double>)>& mudanca) {
    std::array<::TField*, 2> f = campos(t);
    return t.SetNumbersInPlace(f, mudanca);
  };
  ASSERT_TRUE(t.FindKey({"Y"}));
  EXPECT_FALSE(vale([](std::span<double> v) { v[0] += 1; })) << "no search for an edit";
  {
    TSearchForEdit busca(t);
    ASSERT_TRUE(t.FindKey({"Y"}));
    std::array<::TField*, 1> valor = {t.FieldByName("VALOR")};
    EXPECT_FALSE(t.SetNumbersInPlace(valor, [](std::span<double> v) { v[0] += 1; }))
        << "a key that would move";
    EXPECT_EQ(t.FieldByName("VALOR")->AsInteger(), 2);
    t.AfterPost = [](TDataSet&) {};
    EXPECT_FALSE(vale([](std::span<double> v) { v[0] += 1; })) << "an event to run";
    t.AfterPost = nullptr;
    TBatchScope lote;
    ASSERT_TRUE(t.FindKey({"Y"}));
    EXPECT_FALSE(vale([](std::span<double> v) { v[0] += 1; })) << "a batch's hold";
  }
  ASSERT_TRUE(t.FindKey({"Y"}));
  EXPECT_DOUBLE_EQ(t.FieldByName("DEBITO")->AsFloat(), 0.0);
  EXPECT_EQ(t.FieldByName("VALOR")->AsInteger(), 2);
}

// A change of numbers in place writes over the record its search read under the lock, and a
// write that fails part way puts those bytes back.
TEST(DbeTableStations, ANumbersChangeInPlaceThatFailsPartWayPutsTheRecordBack) {
  QTemporaryDir dir;
  {
    TTable t;
    Prepare(t, dir);
    t.DBFFieldDefs().Add("CODIGO", 'C', 10);
    t.DBFFieldDefs().Add("DEBITO", 'N', 14, 2);
    t.IndexDefs().Add("CGLA01A", "CODIGO");
    t.CreateTable();
    t.Open();
    t.AppendRecord({"X", 10.0});
    t.AppendRecord({"Y", 0.5});
  }
  auto arquivo = [&] {
    QFile f(dir.filePath("CGLA01.DBF"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  TTable t;
  OpenOnTag(t, dir);
  auto soma = [&](double quanto) {
    TSearchForEdit busca(t);
    EXPECT_TRUE(t.FindKey({"X"}));
    std::array<::TField*, 1> f = {t.FieldByName("DEBITO")};
    return t.SetNumbersInPlace(f, [quanto](std::span<double> v) { v[0] += quanto; });
  };
  ASSERT_TRUE(soma(1.25));
  const QByteArray antes = arquivo();
  dbftest::TFailNthWrite falha;
  falha.suffix = ".dbf";
  {
    dbftest::TWriteFaultScope escopo(&falha);
    falha.Arm(1, 3);  // the record's write stops after its first bytes
    EXPECT_THROW(soma(2.0), std::exception);
    EXPECT_TRUE(falha.hit);
  }
  EXPECT_EQ(arquivo(), antes);
  ASSERT_TRUE(soma(2.0));
  ASSERT_TRUE(t.FindKey({"X"}));
  EXPECT_DOUBLE_EQ(t.FieldByName("DEBITO")->AsFloat(), 13.25);
}

}  // namespace
}  // namespace dbe
