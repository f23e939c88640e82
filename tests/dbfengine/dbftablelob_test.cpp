// The table with its memo file, filter expressions and encryption, checked against the Python
// peers where they read the format.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <QFile>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbflocks.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbftable.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "tests/dbfengine/dbftesthelpers.h"
#include "tests/dbfengine/writefault.h"

namespace dbfengine {
namespace {

using dbftest::FileBytes;
using dbftest::WriteFile;

constexpr uint32_t kRwSharedTablelob = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

// Texts of one block, of several blocks, with line breaks and accents, and none.
QStringList SampleTexts() {
  QString longText;
  for (int i = 0; i < 90; ++i) longText += QString("linha %1 do texto longo\n").arg(i);
  return {"curto", longText, "Ação e preço\nsegunda linha", ""};
}

void CreateMemoTable(TXdDbfTable& t, const QString& path, xBaseVersion v) {
  t.SetDBFFileName(path);
  t.SetDbfVersion(v);
  t.DBFFieldDefs().Clear();
  t.DBFFieldDefs().Add("NAME", 'C', 10);
  t.DBFFieldDefs().Add("NOTE", 'M');
  t.CreateTable();
  t.AccessMode().SetAccessMode(kRwSharedTablelob);
  t.SetLobLockProtocol(LockProtocolType::lpDB4Lock);
  t.SetWaitBusyRes(2);
}

// The memo table m.dbf in dir, open, holding the row ("um", note).
void MemoTableWithOneRow(TXdDbfTable& t, const QTemporaryDir& dir, xBaseVersion v,
                         const QString& note = "primeiro") {
  CreateMemoTable(t, dir.filePath("m.dbf"), v);
  t.Open();
  t.AppendRecord({"um", note});
}

QStringList MemoTexts(TXdDbfTable& t) {
  QStringList out;
  for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName("NOTE")->AsString();
  return out;
}

// The peer's view of NOTE for every record, as JSON.
QStringList PeerTexts(const QString& path, bool dbfread) {
  const char* withDbf = R"(
import sys, json, dbf
t = dbf.Table(sys.argv[1], codepage='cp1252'); t.open(dbf.READ_ONLY)
print(json.dumps([(r.note or '') for r in t])))";
  const char* withDbfread = R"(
import sys, json, dbfread
print(json.dumps([(r['NOTE'] or '').rstrip('\x00') for r in dbfread.DBF(sys.argv[1], encoding='cp1252')])))";
  const QString out = dbftest::RunPython(dbfread ? withDbfread : withDbf, {path});
  if (out.startsWith("ERROR")) return {out};
  QStringList texts;
  for (const QJsonValue& v : QJsonDocument::fromJson(out.toUtf8()).array()) texts << v.toString();
  return texts;
}

TEST(DbfTableLob, PeerMemoFilesReadByTheTable) {
  if (!dbftest::HasPythonModule("dbf")) GTEST_SKIP() << "python3-dbf missing";
  const char* make = R"(
import sys, dbf
texts = [l for l in open(sys.argv[3], encoding='utf-8').read().split('\x00')]
t = dbf.Table(sys.argv[1], 'NAME C(10); NOTE M', dbf_type=sys.argv[2], codepage='cp1252')
t.open(dbf.READ_WRITE)
for i, x in enumerate(texts): t.append(('r%d' % i, x))
t.close())";
  for (const char* type : {"db3", "fp"}) {
    SCOPED_TRACE(type);
    QTemporaryDir dir;
    const QStringList texts = SampleTexts();
    WriteFile(dir.filePath("texts"), texts.join(QChar(0)).toUtf8());
    const QString out =
        dbftest::RunPython(make, {dir.filePath("p.dbf"), type, dir.filePath("texts")});
    ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
    TXdDbfTable t;
    t.SetDBFFileName(dir.filePath("p.dbf"));
    t.Open();
    EXPECT_TRUE(t.Memo().IsOpen());
    EXPECT_EQ(MemoTexts(t), texts);
  }
}

// The engine writes, replaces and clears memos; the peers read the same texts. In dBase IV a
// replaced text of the same size takes the blocks it frees, so the file does not grow.
TEST(DbfTableLob, EngineMemoFilesReadByThePeers) {
  if (!dbftest::HasPythonModule("dbfread")) GTEST_SKIP() << "python3-dbfread missing";
  const bool haveDbf = dbftest::HasPythonModule("dbf");
  struct Case {
    xBaseVersion version;
    const char* memoName;
  };
  for (const Case c : {Case{xBaseVersion::xBaseIII, "m.dbt"}, Case{xBaseVersion::xBaseIV, "m.dbt"},
                       Case{xBaseVersion::xFoxPro, "m.fpt"}}) {
    SCOPED_TRACE(int(c.version));
    QTemporaryDir dir;
    QStringList texts = SampleTexts();
    {
      TXdDbfTable t;
      CreateMemoTable(t, dir.filePath("m.dbf"), c.version);
      t.Open();
      for (int i = 0; i < texts.size(); ++i) {
        t.Append();
        t.FieldByName("NAME")->SetAsString(QString("r%1").arg(i));
        t.FieldByName("NOTE")->SetAsString(texts[i]);
        t.Post();
      }
      // Replace the long text by another of the same length, and the first by a longer one.
      // In dBase IV the blocks a replaced text leaves are freed once its record is written,
      // and the next save takes them, so the file does not grow.
      t.First();
      t.Next();
      texts[1] = QString(texts[1]).replace("linha", "LINHA");
      t.Edit();
      t.FieldByName("NOTE")->SetAsString(texts[1]);
      t.Post();
      const qint64 sizeBefore = FileBytes(dir.filePath(c.memoName)).size();
      t.First();
      texts[0] = QString(700, QChar('x'));
      t.Edit();
      t.FieldByName("NOTE")->SetAsString(texts[0]);
      t.Post();
      if (c.version == xBaseVersion::xBaseIV) {
        EXPECT_EQ(FileBytes(dir.filePath(c.memoName)).size(), sizeBefore);
      }
      EXPECT_EQ(MemoTexts(t), texts);
      t.Close();
    }
    EXPECT_EQ(PeerTexts(dir.filePath("m.dbf"), true), texts);
    if (haveDbf && c.version != xBaseVersion::xBaseIV) {
      EXPECT_EQ(PeerTexts(dir.filePath("m.dbf"), false), texts);
    }
  }
}

// Another station holds the memo lock: Post fails, nothing reaches either file, the record stays
// in edit with its change, and a later Post stores it.
TEST(DbfTableLob, MemoLockFailureFailsThePost) {
  QTemporaryDir dir;
  TXdDbfTable t;
  MemoTableWithOneRow(t, dir, xBaseVersion::xBaseIV);
  const QByteArray dbf = FileBytes(dir.filePath("m.dbf"));
  const QByteArray dbt = FileBytes(dir.filePath("m.dbt"));

  TProxyStream other;
  other.SetFileName(dir.filePath("m.dbt"));
  other.AccessMode().SetAccessMode(kRwSharedTablelob);
  other.Open();
  ASSERT_TRUE(other.IsOpen());
  const auto offset = MemoLockOffset(t.LobLockProtocol());
  ASSERT_TRUE(offset);
  ASSERT_TRUE(other.Lock(*offset, 1));

  t.Edit();
  t.FieldByName("NAME")->SetAsString("dois");
  t.FieldByName("NOTE")->SetAsString("segundo");
  EXPECT_THROW(t.Post(), EXdDbfError);
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(t.FieldByName("NOTE")->AsString(), "segundo");
  EXPECT_EQ(FileBytes(dir.filePath("m.dbf")), dbf);
  EXPECT_EQ(FileBytes(dir.filePath("m.dbt")), dbt);

  other.Unlock(*offset, 1);
  t.Post();
  t.Close();
  t.Open();
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "dois");
  EXPECT_EQ(t.FieldByName("NOTE")->AsString(), "segundo");
}

TEST(DbfTableLob, CancelDropsTheMemoEditAndNullClears) {
  QTemporaryDir dir;
  TXdDbfTable t;
  MemoTableWithOneRow(t, dir, xBaseVersion::xFoxPro);
  const QByteArray fpt = FileBytes(dir.filePath("m.fpt"));
  t.Edit();
  t.FieldByName("NOTE")->SetAsString("outro");
  t.Cancel();
  EXPECT_EQ(FileBytes(dir.filePath("m.fpt")), fpt);
  EXPECT_EQ(t.FieldByName("NOTE")->AsString(), "primeiro");
  t.Edit();
  t.FieldByName("NOTE")->Clear();
  t.Post();
  EXPECT_TRUE(t.FieldByName("NOTE")->IsNull());
}

// Blob streams of the dataset and OEM memo texts: the file holds code page 850, the field the
// text as written.
TEST(DbfTableLob, BlobStreamAndOemTexts) {
  QTemporaryDir dir;
  TXdDbfTable t;
  CreateMemoTable(t, dir.filePath("m.dbf"), xBaseVersion::xBaseIII);
  t.SetOEM(true);
  t.Open();
  t.Append();
  {
    auto out = t.CreateBlobStream(t.FieldByName("NOTE"), bmWrite);
    out->write(QString::fromUtf8("Maçã").toUtf8());  // the stream carries UTF-8 text
  }
  t.Post();
  EXPECT_EQ(t.FieldByName("NOTE")->AsString(), QString::fromUtf8("Maçã"));
  EXPECT_TRUE(FileBytes(dir.filePath("m.dbt")).contains("Ma\x87\xC6"));
  auto in = t.CreateBlobStream(t.FieldByName("NOTE"), bmRead);
  EXPECT_EQ(in->readAll(), QString::fromUtf8("Maçã").toUtf8());
}

// Damaged memo files raise at table level: a pointer past the end on reading, a free-block list
// that loops on saving (the post fails and the record is kept).
TEST(DbfTableLob, DamagedMemoFilesRaise) {
  QTemporaryDir dir;
  {
    TXdDbfTable t;
    MemoTableWithOneRow(t, dir, xBaseVersion::xBaseIV);
  }
  // NOTE is at offset 11 of the record: point it at block 99.
  QByteArray dbf = FileBytes(dir.filePath("m.dbf"));
  const int rec = int(uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8);
  const QByteArray good = dbf.mid(rec + 11, 10);
  dbf.replace(rec + 11, 10, "        99");
  ASSERT_TRUE(WriteFile(dir.filePath("m.dbf"), dbf));
  {
    TXdDbfTable t;
    t.SetDBFFileName(dir.filePath("m.dbf"));
    t.Open();
    EXPECT_THROW(t.FieldByName("NOTE")->AsString(), EXdDbfError);
  }
  dbf.replace(rec + 11, 10, good);
  ASSERT_TRUE(WriteFile(dir.filePath("m.dbf"), dbf));
  // The free list: header -> block 1 -> block 1 ... (a chain of one block naming itself).
  QByteArray dbt = FileBytes(dir.filePath("m.dbt"));
  dbt.replace(0, 4, QByteArray("\x01\x00\x00\x00", 4));
  dbt.replace(512, 8, QByteArray("\x01\x00\x00\x00\x01\x00\x00\x00", 8));
  dbt.append(QByteArray(2048, 0));
  ASSERT_TRUE(WriteFile(dir.filePath("m.dbt"), dbt));
  TXdDbfTable t;
  t.SetDBFFileName(dir.filePath("m.dbf"));
  t.AccessMode().SetAccessMode(kRwSharedTablelob);
  t.Open();
  t.Append();
  t.FieldByName("NOTE")->SetAsString(QString(1500, QChar('z')));
  EXPECT_THROW(t.Post(), EXdDbfError);
  EXPECT_EQ(t.State(), dsInsert);
  EXPECT_EQ(t.RecordCount(), 1);
}

// The memos of m.dbf as a reader of its own sees them, the table open elsewhere.
QStringList MemoTextsOnDisk(const QTemporaryDir& dir) {
  TXdDbfTable r;
  r.SetDBFFileName(dir.filePath("m.dbf"));
  r.AccessMode().SetAccessMode(TAccessMode::kShareDenyNone);
  r.Open();
  return MemoTexts(r);
}

// A post whose record write fails leaves the record on its old memo, which no later save
// hands out; retried, it stores the new one.
TEST(DbfTableLob, FailedRecordWriteKeepsTheOldMemo) {
  QTemporaryDir dir;
  TXdDbfTable t;
  MemoTableWithOneRow(t, dir, xBaseVersion::xBaseIV, "record one");
  const QString two(600, QChar('b'));
  t.AppendRecord({"dois", two});
  dbftest::TFailNthWrite fault;
  fault.suffix = ".dbf";
  {
    dbftest::TWriteFaultScope scope(&fault);
    for (const int64_t keep : {int64_t(-1), int64_t(3)}) {
      SCOPED_TRACE(keep);
      fault.Arm(1, keep);
      t.Edit();
      t.FieldByName("NOTE")->SetAsString("segundo novo");
      EXPECT_THROW(t.Post(), EXdDbfError);
      EXPECT_TRUE(fault.hit);
      EXPECT_EQ(MemoTextsOnDisk(dir), QStringList({"record one", two}));
      // The record still in edit, its memo edit kept for the retry.
      EXPECT_EQ(t.State(), dsEdit);
      EXPECT_EQ(t.FieldByName("NOTE")->AsString(), "segundo novo");
      t.Cancel();
      EXPECT_EQ(t.FieldByName("NOTE")->AsString(), two);
    }
    fault.Disarm();
  }
  // Other records' saves reuse freed space: none of it is the chain record two points at.
  t.First();
  t.Edit();
  t.FieldByName("NOTE")->SetAsString("um, trocado");
  t.Post();
  EXPECT_EQ(MemoTextsOnDisk(dir), QStringList({"um, trocado", two}));
  {
    dbftest::TWriteFaultScope scope(&fault);
    fault.Arm(1);
    t.Last();
    t.Edit();
    t.FieldByName("NOTE")->SetAsString("segundo novo");
    EXPECT_THROW(t.Post(), EXdDbfError);
    fault.Disarm();
    t.Post();  // the retry, whole
  }
  t.First();
  t.Edit();
  t.FieldByName("NOTE")->SetAsString(QString(900, QChar('c')));
  t.Post();
  const QStringList want{QString(900, QChar('c')), "segundo novo"};
  EXPECT_EQ(MemoTextsOnDisk(dir), want);
  t.Close();
  if (dbftest::HasPythonModule("dbfread")) {
    EXPECT_EQ(PeerTexts(dir.filePath("m.dbf"), true), want);
  }
}

// Every write of a memo post and of a memo append fails in turn, with an error and as a short
// write: after each, the table and its memo file read as before the operation, and the same
// operation, retried, goes through.
TEST(DbfTableLob, EveryFailedWriteOfAMemoPostLeavesTheFilesAsTheyWere) {
  for (const bool append : {false, true}) {
    for (const int64_t keep : {int64_t(-1), int64_t(5)}) {
      SCOPED_TRACE(std::string(append ? "append" : "post") + (keep < 0 ? ", error" : ", short"));
      QTemporaryDir dir;
      TXdDbfTable t;
      MemoTableWithOneRow(t, dir, xBaseVersion::xBaseIV, QString(700, QChar('a')));
      t.AppendRecord({"dois", QString(1100, QChar('b'))});
      t.AppendRecord({"tres", "c"});
      t.First();
      t.Edit();
      t.FieldByName("NOTE")->SetAsString("x");  // a free chain in the middle of the file
      t.Post();
      t.Close();  // the chain that post replaced is freed now, not in the operation tried
      t.Open();
      const QStringList before = MemoTextsOnDisk(dir);
      dbftest::TFailNthWrite fault;
      dbftest::TWriteFaultScope scope(&fault);
      int at = 1;
      for (;; ++at) {
        SCOPED_TRACE(at);
        fault.Arm(at, keep);
        if (append) {
          t.Append();
          t.FieldByName("NAME")->SetAsString("quatro");
        } else {
          t.Last();
          t.Edit();
        }
        t.FieldByName("NOTE")->SetAsString(QString(1300, QChar('n')));
        std::string error;
        try {
          t.Post();
        } catch (const EXdDbfError& e) {
          error = e.what();
        }
        if (!fault.hit) {
          fault.Disarm();
          EXPECT_EQ(error, "");
          break;
        }
        fault.Disarm();
        t.Cancel();
        ASSERT_EQ(MemoTextsOnDisk(dir), before);
      }
      EXPECT_GT(at, 2);
      QStringList after = before;
      if (append)
        after << QString(1300, QChar('n'));
      else
        after.last() = QString(1300, QChar('n'));
      EXPECT_EQ(MemoTextsOnDisk(dir), after);
      t.Close();
      if (dbftest::HasPythonModule("dbfread")) {
        EXPECT_EQ(PeerTexts(dir.filePath("m.dbf"), true), after);
      }
    }
  }
}

TEST(DbfTableLob, MemoPackDropsReplacedContents) {
  QTemporaryDir dir;
  TXdDbfTable t;
  MemoTableWithOneRow(t, dir, xBaseVersion::xFoxPro, QString(300, QChar('a')));
  t.AppendRecord({"dois", "b"});
  for (int i = 0; i < 5; ++i) {
    t.First();
    t.Edit();
    t.FieldByName("NOTE")->SetAsString(QString(300, QChar('c' + i)));
    t.Post();
  }
  const QByteArray memo = FileBytes(dir.filePath("m.fpt"));
  // Shared, another station could write a memo into the old file meanwhile: refused.
  EXPECT_THROW(t.PackLob(), EXdDbfError);
  EXPECT_EQ(FileBytes(dir.filePath("m.fpt")), memo);
  t.Close();
  t.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
  t.Open();
  const qint64 before = memo.size();
  t.PackLob();
  EXPECT_LT(FileBytes(dir.filePath("m.fpt")).size(), before);
  EXPECT_EQ(MemoTexts(t), QStringList({QString(300, QChar('g')), "b"}));
  t.Close();
  t.Open();
  EXPECT_EQ(MemoTexts(t), QStringList({QString(300, QChar('g')), "b"}));
}

// A memo pack killed at each of its writes in turn: the next open finds every record's memo as
// it was, whether the kill came before the swap (the pack dropped) or after it (finished from
// its journal); the journal is gone.
TEST(DbfTableLob, MemoPackKilledAtAnyWriteIsFinishedOrDroppedAtTheNextOpen) {
  const struct {
    xBaseVersion version;
    const char* memo;
  } kinds[] = {{xBaseVersion::xBaseIV, "m.dbt"}, {xBaseVersion::xFoxPro, "m.fpt"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.memo);
    QTemporaryDir orig;
    QStringList want;
    {
      TXdDbfTable t;
      MemoTableWithOneRow(t, orig, kind.version, QString(300, QChar('a')));
      t.AppendRecord({"dois", QString(900, QChar('b'))});
      t.AppendRecord({"tres", "c"});
      for (int i = 0; i < 3; ++i) {
        t.First();
        t.Edit();
        t.FieldByName("NOTE")->SetAsString(QString(200 + 300 * i, QChar('d' + i)));
        t.Post();
      }
      want = MemoTexts(t);
    }
    bool finished = false;
    for (int at = 1; !finished && at < 400; ++at) {
      SCOPED_TRACE(at);
      QTemporaryDir work;
      for (const char* name : {"m.dbf", kind.memo})
        ASSERT_TRUE(QFile::copy(orig.filePath(name), work.filePath(name)));
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        int rc = 3;
        try {
          dbftest::TFailNthWrite fault;
          fault.killCode = 7;
          fault.Arm(at);
          dbftest::TWriteFaultScope scope(&fault);
          TXdDbfTable t;
          t.SetDBFFileName(work.filePath("m.dbf"));
          t.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite |
                                       TAccessMode::kShareExclusive);
          t.Open();
          t.PackLob();
          rc = 0;
        } catch (...) {
        }
        _exit(rc);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_NE(WEXITSTATUS(status), 3);
      finished = WEXITSTATUS(status) == 0;
      TXdDbfTable t;
      t.SetDBFFileName(work.filePath("m.dbf"));
      t.AccessMode().SetAccessMode(kRwSharedTablelob);
      t.Open();
      ASSERT_EQ(MemoTexts(t), want);
      t.Close();
      EXPECT_FALSE(QFileInfo::exists(work.filePath("m_pck.jrn")));
    }
    EXPECT_TRUE(finished);
  }
}

TEST(DbfTableLob, FilterExpressionHidesRecords) {
  QTemporaryDir dir;
  TXdDbfTable t;
  t.SetDBFFileName(dir.filePath("f.dbf"));
  t.DBFFieldDefs().Add("NAME", 'C', 10);
  t.DBFFieldDefs().Add("QTY", 'N', 5);
  t.CreateTable();
  t.AccessMode().SetAccessMode(kRwSharedTablelob);
  t.Open();
  const char* names[] = {"ana", "bruno", "carla", "davi", "eva"};
  for (int i = 0; i < 5; ++i) t.AppendRecord({names[i], i * 3});
  auto visible = [&] {
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName("NAME")->AsString().trimmed();
    return out;
  };
  t.SetFilter("QTY > 5");
  EXPECT_EQ(visible().size(), 5);  // not filtered yet
  t.SetFiltered(true);
  EXPECT_EQ(visible(), QStringList({"carla", "davi", "eva"}));
  t.SetFilter("QTY = 3 .OR. QTY = 12");
  EXPECT_EQ(visible(), QStringList({"bruno", "eva"}));
  // A text that does not parse is refused and the filter in force stays.
  EXPECT_THROW(t.SetFilter("QTY >"), std::exception);
  EXPECT_EQ(visible(), QStringList({"bruno", "eva"}));
  t.SetRecNo(1);  // hidden: the cursor stays
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "eva");
  t.SetRecNo(2);
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "bruno");
  t.Close();
  t.Open();  // compiled again at open
  EXPECT_EQ(visible(), QStringList({"bruno", "eva"}));
  t.SetFiltered(false);
  EXPECT_EQ(visible().size(), 5);
}

TEST(DbfTableLob, EncryptedTableReadsBackAndHidesItsText) {
  QTemporaryDir dir;
  for (TCryptMethod method : {TCryptMethod::cmXOR, TCryptMethod::cmGost}) {
    SCOPED_TRACE(int(method));
    const QString path = dir.filePath(QString("c%1.dbf").arg(int(method)));
    {
      TXdDbfTable t;
      CreateMemoTable(t, path, xBaseVersion::xBaseIV);
      t.Crypt.CryptMethod = method;
      t.Crypt.Password = "senha";
      t.Crypt.SetActive(true);
      t.Open();
      t.AppendRecord({"SEGREDO", "TEXTO CONFIDENCIAL"});
      t.AppendRecord({"OUTRO", "MAIS UM TEXTO"});
    }
    const QByteArray dbf = FileBytes(path);
    const QByteArray dbt = FileBytes(QString(path).replace(".dbf", ".dbt"));
    EXPECT_FALSE(dbf.contains("SEGREDO"));
    EXPECT_FALSE(dbf.contains("OUTRO"));
    EXPECT_FALSE(dbt.contains("CONFIDENCIAL"));
    EXPECT_FALSE(dbt.contains("MAIS UM"));

    TXdDbfTable t;
    t.SetDBFFileName(path);
    t.Crypt.CryptMethod = method;
    t.Crypt.Password = "senha";
    t.Crypt.SetActive(true);
    t.Open();
    EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "SEGREDO");
    EXPECT_EQ(MemoTexts(t), QStringList({"TEXTO CONFIDENCIAL", "MAIS UM TEXTO"}));
    t.Close();
    t.Crypt.Password = "errada";  // takes effect at the next open
    t.Open();
    EXPECT_NE(t.FieldByName("NAME")->AsString().trimmed(), "SEGREDO");
  }
}

// DOS products write "MEMOS.DBF" with "MEMOS.DBT": python3-dbf writes the tables, renamed to
// upper case; every memo is read, whichever case the table's own name is asked in.
TEST(DbfTableLob, UpperCaseMemoFilesOfDosProducts) {
  if (!dbftest::HasPythonModule("dbf")) GTEST_SKIP() << "python3-dbf missing";
  QTemporaryDir dir;
  struct Kind {
    const char* type;
    const char* memoExt;
  } kinds[] = {{"db3", "DBT"}, {"fp", "FPT"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.type);
    const QString base = dir.filePath(QString("m_%1").arg(k.type));
    const QString out = dbftest::WriteWithPythonDbf(base + ".dbf", k.type, "name C(5); notes M",
                                                    "[('n', m) for m in ('um', 'y' * 900, '')]");
    ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
    const QString upper = base.section('/', 0, -2) + "/" + base.section('/', -1).toUpper();
    ASSERT_TRUE(QFile::rename(base + ".dbf", upper + ".DBF"));
    ASSERT_TRUE(QFile::rename(base + "." + QString(k.memoExt).toLower(), upper + "." + k.memoExt));
    for (const QString& asked : {upper + ".DBF", upper + ".dbf"}) {
      TXdDbfTable t;
      t.SetDBFFileName(asked);
      if (asked.endsWith(".dbf")) {
        EXPECT_THROW(t.Open(), EXdDbfError);  // the table itself is not looked for
        continue;
      }
      t.Open();
      QStringList notes;
      for (t.First(); !t.Eof(); t.Next()) notes << t.FieldByName("NOTES")->AsString();
      EXPECT_EQ(notes, QStringList({"um", QString(900, 'y'), ""}));
      EXPECT_EQ(t.Memo().Proxy().FileName(), upper + "." + k.memoExt);
    }
  }
}

// A memo field whose memo file is gone fails the open with a message naming the file; a
// table that has no memo field needs none.
TEST(DbfTableLob, MissingMemoFileFailsTheOpen) {
  QTemporaryDir dir;
  const QString path = dir.filePath("NOTAS.DBF");
  {
    TXdDbfTable t;
    CreateMemoTable(t, path, xBaseVersion::xBaseIII);
    t.Open();
    t.AppendRecord({"a", "texto"});
    t.Close();
  }
  const QString memo = dir.filePath("NOTAS.dbt");
  ASSERT_TRUE(QFile::exists(memo));
  ASSERT_TRUE(QFile::remove(memo));
  const QByteArray before = FileBytes(path);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwSharedTablelob);
  try {
    t.Open();
    ADD_FAILURE() << "opened";
  } catch (const EXdDbfError& e) {
    EXPECT_EQ(std::string(e.what()),
              "TXdDbfTable.InternalOpen: Memo file \"" + memo.toStdString() + "\" not found");
  }
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(FileBytes(path), before);

  // The same version byte without a memo field opens as before.
  const QString plain = dir.filePath("PLAIN.DBF");
  {
    TXdDbfTable p;
    p.SetDBFFileName(plain);
    p.SetDbfVersion(xBaseVersion::xBaseIII);
    p.DBFFieldDefs().Add("NAME", 'C', 10);
    p.CreateTable();
  }
  QByteArray bytes = FileBytes(plain);
  bytes[0] = char(0x83);
  ASSERT_TRUE(WriteFile(plain, bytes));
  TXdDbfTable p;
  p.SetDBFFileName(plain);
  p.Open();
  EXPECT_TRUE(p.Active());
}

}  // namespace
}  // namespace dbfengine
