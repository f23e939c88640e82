#include "dbfengine/dbftable.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <set>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbflocks.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "tests/dbfengine/dbftesthelpers.h"

namespace dbfengine {
namespace {

using dbftest::FileBytes;
using dbftest::WriteFile;

constexpr uint32_t kRwSharedTable = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

// A dBase III table C 30, N 5, N 12, N 10.2, D, L written by python3-dbf.
const char* kMakeDb3 = R"(
import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'NAME C(30); QTY N(5,0); BIG N(12,0); PRICE N(10,2); DT D; OK L',
              dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Ação', -12, 123456789012, -12.5, datetime.date(2024, 2, 29), True))
t.append(('apagado', 1, 2, 3.0, datetime.date(2000, 1, 1), False))
t.append(('fim', None, None, None, None, None))
dbf.delete(t[1])
t.close()
)";

void MakeDb3(const QString& path) {
  QString out = dbftest::RunPython(kMakeDb3, {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
}

TEST(DbfTable, DBaseIIIMappingOffsetsAndValues) {
  if (!dbftest::HasPythonModule("dbf")) GTEST_SKIP() << "python3-dbf missing";
  QTemporaryDir dir;
  const QString path = dir.filePath("t3.dbf");
  MakeDb3(path);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.Open();
  EXPECT_EQ(t.DbfVersion(), xBaseVersion::xBaseIII);
  EXPECT_EQ(t.RecordLength(), 67);
  struct Expect {
    const char* name;
    TFieldType type;
    int offset;
  };
  const Expect expect[] = {{"NAME", ftString, 1},  {"QTY", ftInteger, 31}, {"BIG", ftLargeint, 36},
                           {"PRICE", ftFloat, 48}, {"DT", ftDate, 58},     {"OK", ftBoolean, 66}};
  for (const Expect& e : expect) {
    TField* f = t.FieldByName(e.name);
    EXPECT_EQ(f->DataType(), e.type) << e.name;
    EXPECT_EQ(TXdDbfTable::FieldDefOf(*f)->Offset(), e.offset) << e.name;
  }
  EXPECT_EQ(t.FieldByName("NAME")->Size(), 30);
  EXPECT_EQ(TXdDbfTable::FieldDefOf(*t.FieldByName("PRICE"))->Precision(), 2);

  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), QString("Ação"));
  EXPECT_EQ(t.FieldByName("QTY")->AsInteger(), -12);
  EXPECT_EQ(t.FieldByName("BIG")->AsLargeInt(), 123456789012LL);
  EXPECT_DOUBLE_EQ(t.FieldByName("PRICE")->AsFloat(), -12.5);
  EXPECT_EQ(t.FieldByName("DT")->AsDate(), QDate(2024, 2, 29));
  EXPECT_TRUE(t.FieldByName("OK")->AsBoolean());
  t.Next();
  EXPECT_TRUE(t.IsDeleted());
  t.Next();
  for (const char* f : {"QTY", "BIG", "PRICE", "DT", "OK"})
    EXPECT_TRUE(t.FieldByName(f)->IsNull()) << f;
  EXPECT_EQ(t.RecordCount(), 3);
}

// Visual FoxPro and FoxPro tables of python3-dbf with the types it writes.
TEST(DbfTable, ReadsFoxProTablesOfThePeer) {
  if (!dbftest::HasPythonModule("dbf")) GTEST_SKIP() << "python3-dbf missing";
  QTemporaryDir dir;
  const char* script = R"(
import sys, datetime, dbf
d = sys.argv[1]
t = dbf.Table(d + '/v.dbf', 'C1 C(10) null; N1 N(8,2); F1 F(10,3); I1 I; B1 B; Y1 Y; T1 T; D1 D null; L1 L', dbf_type='vfp')
t.open(dbf.READ_WRITE)
t.append(('abc', -1.5, -2.25, -7, -3.5, -12.3456, datetime.datetime(2020, 1, 2, 3, 4, 5), datetime.date(2001, 1, 1), False))
t.append((None, None, None, None, None, None, None, None, None))
t.close()
t = dbf.Table(d + '/f.dbf', 'C1 C(10); N1 N(8,2); F1 F(10,3); D1 D; L1 L; M1 M', dbf_type='fp')
t.open(dbf.READ_WRITE)
t.append(('x', 1, -2.125, datetime.date(1999, 12, 31), True, 'memo'))
t.close()
)";
  QString out = dbftest::RunPython(script, {dir.path()});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();

  TXdDbfTable v;
  v.SetDBFFileName(dir.filePath("v.dbf"));
  v.Open();
  EXPECT_EQ(v.DbfVersion(), xBaseVersion::xVisualFoxPro);
  EXPECT_EQ(v.FieldByName("C1")->AsString().trimmed(), "abc");
  EXPECT_DOUBLE_EQ(v.FieldByName("N1")->AsFloat(), -1.5);
  EXPECT_DOUBLE_EQ(v.FieldByName("F1")->AsFloat(), -2.25);
  EXPECT_EQ(v.FieldByName("I1")->AsInteger(), -7);
  EXPECT_DOUBLE_EQ(v.FieldByName("B1")->AsFloat(), -3.5);
  EXPECT_NEAR(v.FieldByName("Y1")->AsFloat(), -12.3456, 0.00011);  // the peer rounds to 1/10000
  EXPECT_EQ(v.FieldByName("T1")->AsDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(v.FieldByName("D1")->AsDate(), QDate(2001, 1, 1));
  EXPECT_FALSE(v.FieldByName("L1")->AsBoolean());
  EXPECT_FALSE(v.FieldByName("L1")->IsNull());
  v.Next();
  for (const char* f : {"N1", "F1", "T1", "D1", "L1"}) EXPECT_TRUE(v.FieldByName(f)->IsNull()) << f;

  TXdDbfTable f;
  f.SetDBFFileName(dir.filePath("f.dbf"));
  f.Open();
  EXPECT_EQ(f.FieldByName("C1")->AsString().trimmed(), "x");
  EXPECT_DOUBLE_EQ(f.FieldByName("N1")->AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(f.FieldByName("F1")->AsFloat(), -2.125);
  EXPECT_EQ(f.FieldByName("D1")->AsDate(), QDate(1999, 12, 31));
  EXPECT_TRUE(f.FieldByName("L1")->AsBoolean());
  EXPECT_EQ(f.MemoFormat(), xBaseVersion::xFoxPro);
}

// --- a small engine-made table for the cursor tests ---------------------------------------

void MakeNumbered(const QString& path, int records, std::initializer_list<int> deleted = {}) {
  TXdDbfTable t;
  dbftest::CreateDbf3(t, path, {{"N", 'N', 4, 0}, {"NAME", 'C', 6, 0}}, kRwSharedTable);
  for (int i = 1; i <= records; ++i) {
    t.Append();
    t.FieldByName("N")->SetAsInteger(i);
    t.FieldByName("NAME")->SetAsString(QString("r%1").arg(i));
    t.Post();
  }
  for (int n : deleted) {
    t.SetRecNo(n);
    t.Delete();
  }
  t.Close();
}

std::vector<int> Walk(TXdDbfTable& t, bool backward = false) {
  std::vector<int> seen;
  if (backward) {
    for (t.Last(); !t.Bof(); t.Prior()) seen.push_back(t.RecNo());
  } else {
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.RecNo());
  }
  return seen;
}

TEST(DbfTable, DeletedRecordsHiddenOnRequest) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 3, {2});
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetSetDeleted(true);
  t.Open();
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 3}));
  EXPECT_EQ(Walk(t, true), (std::vector<int>{3, 1}));
  EXPECT_EQ(t.RecordCount(), 3);
  t.First();
  t.SetRecNo(2);
  EXPECT_EQ(t.RecNo(), 1);  // invisible: the cursor stays
  t.SetRecNo(3);
  EXPECT_EQ(t.RecNo(), 3);

  t.SetSetDeleted(false);
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 2, 3}));
  t.SetRecNo(2);
  EXPECT_TRUE(t.IsDeleted());
}

TEST(DbfTable, WindowOfTwoRecords) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 11);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetBufferSize(2 * 11);  // record length 11: two records per read
  t.Open();
  std::vector<std::pair<int, int>> windows;
  auto note = [&] {
    const TXdDbfWindow& w = t.Window();
    const int first = w.FromEnd() ? w.Capacity() - w.Count() : 0;
    std::pair<int, int> span{int(w.RecNoAt(first)), int(w.RecNoAt(first + w.Count() - 1))};
    if (windows.empty() || windows.back() != span) windows.push_back(span);
  };
  for (t.First(); !t.Eof(); t.Next()) note();
  EXPECT_EQ(windows,
            (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 11}}));
  windows.clear();
  for (t.Last(); !t.Bof(); t.Prior()) note();
  EXPECT_EQ(windows.front(), (std::pair<int, int>{10, 11}));
  EXPECT_EQ(windows.back(), (std::pair<int, int>{1, 1}));
  t.Close();

  t.SetBufferSize(4 * 11);
  t.Open();
  t.SetRecNo(10);
  EXPECT_EQ(t.RecNo(), 10);
  EXPECT_EQ(t.Window().RecNoAt(0), 8u);
  EXPECT_EQ(t.Window().Count(), 4);
  t.Close();

  t.SetBufferSize(11);  // exactly one record
  t.Open();
  EXPECT_EQ(Walk(t).size(), 11u);
  t.Close();
  t.SetBufferSize(10);
  try {
    t.Open();
    ADD_FAILURE();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDbfTable.InternalOpen: BufferSize too small!");
  }
  EXPECT_FALSE(t.Active());
}

namespace {

// A table's bytes in memory whose reads fail once told to.
class FailingReads : public TXdMemoryStream {
 public:
  bool fail = false;
  int64_t Read(void* buffer, int64_t count) override {
    return fail ? -1 : TXdMemoryStream::Read(buffer, count);
  }
};

}  // namespace

// A failed read of records is an error, never the end of the table: moving, jumping to a
// record, locating and looking up all raise instead of finding less than the table holds.
TEST(DbfTable, FailedRecordReadsRaise) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 11);
  const std::function<void(TXdDbfTable&)> steps[] = {
      [](TXdDbfTable& t) { t.First(); },
      [](TXdDbfTable& t) { t.Last(); },
      [](TXdDbfTable& t) {
        for (int i = 0; i < 10; ++i) t.Next();
      },
      [](TXdDbfTable& t) { t.SetRecNo(9); },
      [](TXdDbfTable& t) { t.Locate("NAME", "r10", {}); },
      [](TXdDbfTable& t) { t.Lookup("NAME", "r10", "N"); },
  };
  for (size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    FailingReads stream;
    ASSERT_TRUE(stream.LoadFromFile(path));
    TXdDbfTable t;
    t.SetStorageType(TProxyStreamType::pstOuterStream);
    t.SetOuterStream(&stream);
    t.SetBufferSize(2 * 11);  // windows of two records: the steps must read
    t.Open();
    t.First();
    stream.fail = true;
    EXPECT_THROW(steps[k](t), EXdDbfError);
    stream.fail = false;
    t.Close();
  }
}

TEST(DbfTable, EmptyTableAndBookmarks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 0);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.Open();
  EXPECT_TRUE(t.Bof());
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecordCount(), 0);
  t.Close();

  MakeNumbered(path, 5);
  t.Open();
  t.SetRecNo(4);
  TBookmark b = t.GetBookmark();
  ASSERT_EQ(b.size(), 4);
  EXPECT_TRUE(t.BookmarkValid(b));
  t.First();
  t.GotoBookmark(b);
  EXPECT_EQ(t.FieldByName("N")->AsInteger(), 4);
  TBookmark b2 = t.GetBookmark();
  t.Prior();
  EXPECT_EQ(t.CompareBookmarks(t.GetBookmark(), b2), -1);
  EXPECT_EQ(t.CompareBookmarks(TBookmark(), b2), -1);
  EXPECT_EQ(t.CompareBookmarks(TBookmark(), TBookmark()), 0);
  EXPECT_FALSE(t.BookmarkValid(TBookmark::fromHex("09000000")));
}

TEST(DbfTable, FilterRecordEvent) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 6, {4});
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetSetDeleted(true);
  t.OnFilterRecord = [](TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("N")->AsInteger() % 2 == 0;
  };
  t.Open();
  EXPECT_EQ(Walk(t).size(), 5u);
  t.SetFiltered(true);
  EXPECT_EQ(Walk(t), (std::vector<int>{2, 6}));
  t.SetFilter("N > 1");  // stored; compiled by the expression engine when there is one
  EXPECT_EQ(t.Filter(), "N > 1");
  EXPECT_EQ(Walk(t), (std::vector<int>{2, 6}));
}

// Find operations walk the visible records (deleted hidden, the filter event), across windows
// of two records; a search that finds nothing leaves the cursor and its next move where it was.
TEST(DbfTable, FindOperationsStopOnVisibleRecordsOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 9, {4});
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetBufferSize(2 * 11);
  t.SetSetDeleted(true);
  t.OnFilterRecord = [](TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("N")->AsInteger() % 2 == 0;
  };
  t.Open();
  t.SetFiltered(true);  // visible: 2, 6, 8
  enum Op { kFirst, kNext, kPrior, kLast };
  struct Case {
    int from;
    Op op;
    bool found;
    int at;
  };
  const Case cases[] = {
      {6, kFirst, true, 2}, {2, kNext, true, 6},  {6, kNext, true, 8},   {8, kNext, false, 8},
      {8, kPrior, true, 6}, {6, kPrior, true, 2}, {2, kPrior, false, 2}, {2, kLast, true, 8},
  };
  int scrolls = 0;
  t.AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " op " << c.op);
    t.SetRecNo(c.from);
    ASSERT_EQ(t.RecNo(), c.from);
    scrolls = 0;
    const bool got = c.op == kFirst   ? t.FindFirst()
                     : c.op == kNext  ? t.FindNext()
                     : c.op == kPrior ? t.FindPrior()
                                      : t.FindLast();
    EXPECT_EQ(got, c.found);
    EXPECT_EQ(t.Found(), c.found);
    EXPECT_EQ(t.RecNo(), c.at);
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), c.at);
    EXPECT_EQ(scrolls, c.found ? 1 : 0);
  }
  // After a failed search the cursor moves on from the record it stayed on.
  t.SetRecNo(8);
  EXPECT_FALSE(t.FindNext());
  t.Prior();
  EXPECT_EQ(t.RecNo(), 6);

  // Without the filter and with deleted records shown every record is visible.
  t.SetFiltered(false);
  t.SetSetDeleted(false);
  t.SetRecNo(3);
  EXPECT_TRUE(t.FindNext());
  EXPECT_EQ(t.RecNo(), 4);
  EXPECT_TRUE(t.FindLast());
  EXPECT_EQ(t.RecNo(), 9);
}

TEST(DbfTable, OemNamesAndTexts) {
  QTemporaryDir dir;
  const QString path = dir.filePath("o.dbf");
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetOEM(true);
  t.DBFFieldDefs().Add(QString("AÇÃOx"), 'C', 6);
  t.CreateTable();
  // cp850: Ç = 0x80, Ã = 0xC7; the name is written in OEM and only a..z are upper-cased.
  QByteArray b = FileBytes(path);
  EXPECT_EQ(b.mid(32, 5), QByteArray("A\x80\xC7Ox"));
  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.Open();
  ASSERT_NE(t.FindField(QString("AÇÃOX")), nullptr);
  t.Append();
  t.Fields()[0]->SetAsString(QString("ção"));
  t.Post();
  t.Close();
  b = FileBytes(path);
  EXPECT_EQ(b.mid(b.size() - 8, 4), QByteArray(" \x87\xC6o"));
  t.Open();
  EXPECT_EQ(t.Fields()[0]->AsString().trimmed(), QString("ção"));
}

// --- the end-of-file mark ------------------------------------------------------------------

TEST(DbfTable, EndMarkWrittenOnlyByWriters) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 2);
  QByteArray b = FileBytes(path);
  ASSERT_EQ(b.back(), '\x1A');
  b.chop(1);
  ASSERT_TRUE(WriteFile(path, b));

  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.Open();
  t.Close();
  EXPECT_EQ(FileBytes(path), b);  // read-only never writes

  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.Open();
  t.Close();
  EXPECT_EQ(FileBytes(path), b + '\x1A');
  t.Open();
  t.Close();
  EXPECT_EQ(FileBytes(path), b + '\x1A');  // one mark only
}

// A killed append leaves part of a record after the last one: the mark a writer's close puts
// goes after the whole records, or it would complete the part into a record nobody wrote.
TEST(DbfTable, EndMarkNeverCompletesAPartialRecord) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 2);
  QByteArray b = FileBytes(path);
  b.chop(1);  // the mark
  const QByteArray whole = b;
  const QByteArray part("    3r3   ");
  ASSERT_TRUE(WriteFile(path, whole + part));  // the record's last byte missing

  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.Open();
  ASSERT_EQ(t.RecordLength(), part.size() + 1);
  t.Close();
  EXPECT_EQ(FileBytes(path), whole + '\x1A' + part.mid(1));
  t.Open();
  t.Close();  // the mark is there: nothing more
  EXPECT_EQ(FileBytes(path), whole + '\x1A' + part.mid(1));
  t.Open();
  EXPECT_EQ(t.RecordCount(), 2);
  t.Append();
  t.FieldByName("N")->SetAsInteger(3);
  t.Post();
  t.Close();
  t.Open();
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 2, 3}));
}

// --- writing --------------------------------------------------------------------------------

// An append that the disk refuses part-way leaves the file as it was: no part of the record
// stays behind for a later close to turn into a record.
TEST(DbfTable, AppendRefusedByAFullDiskLeavesTheFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 2);
  const QByteArray before = FileBytes(path);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int rc = 3;
    try {
      TXdDbfTable t;
      t.SetDBFFileName(path);
      t.AccessMode().SetAccessMode(kRwSharedTable);
      t.Open();
      // Room for all of the new record but its last byte.
      signal(SIGXFSZ, SIG_IGN);
      const rlim_t limit = rlim_t(t.HeaderLength() + 3 * t.RecordLength() - 1);
      const struct rlimit rl {limit, limit};
      setrlimit(RLIMIT_FSIZE, &rl);
      t.Append();
      t.FieldByName("N")->SetAsInteger(3);
      try {
        t.Post();
        rc = 2;
      } catch (const EXdDbfError&) {
        rc = 0;
      }
      t.Cancel();
      t.Close();
    } catch (...) {
      rc = rc == 0 ? 0 : 1;
    }
    _exit(rc);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the post failed
  EXPECT_EQ(FileBytes(path), before);

  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.Open();
  t.Close();
  t.Open();
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 2}));
}

TEST(DbfTable, AppendToEmptyTable) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 0);
  const QByteArray empty = FileBytes(path);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.Open();
  t.Append();
  t.FieldByName("N")->SetAsInteger(-1);
  t.FieldByName("NAME")->SetAsString("AB");
  t.Post();
  QByteArray b = FileBytes(path);
  EXPECT_EQ(b.size(), t.HeaderLength() + t.RecordLength());  // no end mark until closed
  EXPECT_EQ(b.mid(t.HeaderLength()), QByteArray("   -1AB    "));
  EXPECT_EQ(uint8_t(b[4]), 1);
  EXPECT_EQ(t.RecNo(), 1);
  // A number wider than its field is refused and nothing is stored.
  t.Edit();
  EXPECT_THROW(t.FieldByName("N")->SetAsInteger(123456), EXdDbfError);
  t.Cancel();
  EXPECT_EQ(t.FieldByName("N")->AsInteger(), -1);
  (void)empty;
}

TEST(DbfTable, EditDeleteRecallAndFastPost) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 3);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.SetSetDeleted(true);
  t.Open();
  t.SetRecNo(2);
  t.Edit();
  t.FieldByName("NAME")->SetAsString("dois");
  t.Post();
  EXPECT_EQ(t.RecNo(), 2);
  int changes = 0;
  t.AfterScroll = [&](TDataSet&) { ++changes; };
  t.Delete();
  EXPECT_EQ(t.RecNo(), 3);  // the deleted record gives way to the next visible one
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 3}));
  t.SetSetDeleted(false);
  t.SetRecNo(2);
  EXPECT_TRUE(t.IsDeleted());
  t.Recall();
  EXPECT_FALSE(t.IsDeleted());
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "dois");
  t.Close();
  t.SetSetDeleted(true);
  t.Open();
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 2, 3}));

  t.SetFastPostRecord(true);
  t.SetRecNo(2);
  t.DeleteRecallRecord(true);
  EXPECT_EQ(t.Window().CurrentRecNo(), 2u);  // no re-positioning
  t.Close();
  t.Open();
  EXPECT_EQ(Walk(t), (std::vector<int>{1, 3}));
}

// A delete or recall whose record lock another station holds changes nothing: the record's
// next post writes the flag the file has, not the one refused.
TEST(DbfTable, RefusedDeleteOrRecallLeavesTheRecordAsItWas) {
  for (bool doDelete : {true, false}) {
    SCOPED_TRACE(doDelete);
    QTemporaryDir dir;
    const QString path = dir.filePath("n.dbf");
    if (doDelete)
      MakeNumbered(path, 3);
    else
      MakeNumbered(path, 3, {2});
    TXdDbfTable a, b;
    for (TXdDbfTable* t : {&a, &b}) {
      t->SetDBFFileName(path);
      t->AccessMode().SetAccessMode(kRwSharedTable);
      t->SetLockProtocol(LockProtocolType::lpClipperLock);
      t->SetWaitBusyRes(1);
      t->Open();
    }
    TXdDBFLocks other;
    other.LockProtocol = LockProtocolType::lpClipperLock;
    ASSERT_TRUE(other.LockRecord(b.Proxy(), 2));
    a.SetRecNo(2);
    EXPECT_THROW(a.DeleteRecallRecord(doDelete), EXdDbfError);
    EXPECT_EQ(a.IsDeleted(), !doDelete);
    other.UnlockRecord(b.Proxy(), 2);
    a.Edit();
    a.FieldByName("NAME")->SetAsString("dois");
    a.Post();
    const int recordStart = a.HeaderLength() + a.RecordLength();
    a.Close();
    EXPECT_EQ(FileBytes(path)[recordStart], doDelete ? ' ' : '*');
  }
}

TEST(DbfTable, LockProtocolFixedWhileOpen) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 1);
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetLockProtocol(LockProtocolType::lpFoxLock);
  t.Open();
  EXPECT_THROW(t.SetLockProtocol(LockProtocolType::lpClipperLock), EXdDbfError);
  EXPECT_THROW(t.SetLobLockProtocol(LockProtocolType::lpClipperLock), EXdDbfError);
  EXPECT_EQ(t.LockProtocol(), LockProtocolType::lpFoxLock);
}

// Two processes append at once under each protocol that locks: every record lands once.
TEST(DbfTable, ConcurrentAppendsUnderEveryLockProtocol) {
  const LockProtocolType protocols[] = {
      LockProtocolType::lpDB4Lock, LockProtocolType::lpClipperLock, LockProtocolType::lpFoxLock,
      LockProtocolType::lpClipperForFoxLob};
  constexpr int kPerWriter = 150;
  for (LockProtocolType protocol : protocols) {
    SCOPED_TRACE(int(protocol));
    QTemporaryDir dir;
    const QString path = dir.filePath("c.dbf");
    MakeNumbered(path, 0);
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        int rc = 0;
        try {
          TXdDbfTable t;
          t.SetDBFFileName(path);
          t.AccessMode().SetAccessMode(kRwSharedTable);
          t.SetLockProtocol(protocol);
          t.SetWaitBusyRes(100000);
          t.SetFastPostRecord(true);
          t.Open();
          for (int i = 0; i < kPerWriter; ++i) {
            t.Append();
            t.FieldByName("N")->SetAsInteger(w * 1000 + i);
            t.FieldByName("NAME")->SetAsString(QString("w%1").arg(w));
            t.Post();
          }
          t.Close();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "writer %d: %s\n", w, e.what());
          rc = 1;
        } catch (...) {
          rc = 1;
        }
        _exit(rc);
      }
      children[w] = pid;
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TXdDbfTable t;
    t.SetDBFFileName(path);
    t.Open();
    std::multiset<int> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.insert(t.FieldByName("N")->AsInteger());
    EXPECT_EQ(t.RecordCount(), 2 * kPerWriter);
    const QByteArray bytes = FileBytes(path);
    EXPECT_EQ(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8, 2 * kPerWriter);  // header count
    for (int w = 0; w < 2; ++w)
      for (int i = 0; i < kPerWriter; ++i) EXPECT_EQ(seen.count(w * 1000 + i), 1u);
  }
}

// --- damaged files --------------------------------------------------------------------------

TEST(DbfTable, DamagedFilesAreRefusedUntouched) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.dbf");
  MakeNumbered(good, 2);
  const QByteArray base = FileBytes(good);
  auto patched = [&](int at, uint8_t v) {
    QByteArray b = base;
    b[at] = char(v);
    return b;
  };
  QByteArray noTerminator = base;
  noTerminator[32 + 2 * 32] = 'X';  // the 0x0D slot
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"truncated header", base.left(20), "damaged"},
      {"no terminator", noTerminator, "damaged"},
      {"unknown version", patched(0, 0x05), "is not DBF file"},
      {"field wider than record", patched(32 + 16, 40), "damaged"},
      {"empty file", QByteArray(), "is not DBF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath("bad.dbf");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    for (uint32_t mode : {0u, kRwSharedTable}) {
      TXdDbfTable t;
      t.SetDBFFileName(path);
      t.AccessMode().SetAccessMode(mode);
      try {
        t.Open();
        ADD_FAILURE() << "opened";
      } catch (const EXdDbfError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      }
      EXPECT_FALSE(t.Active());
      EXPECT_FALSE(t.Proxy().IsOpen());
    }
    EXPECT_EQ(FileBytes(path), c.bytes);
  }
}

// The header's record count is informational: a level-7 or Visual FoxPro table that promises
// more records than its file holds (cut, or the promise written first by another writer)
// shows the records that are there, tells how many are missing and is not written on.
TEST(DbfTable, CutLaterLevelTablesShowTheirRecordsReadOnly) {
  for (xBaseVersion v : {xBaseVersion::xBaseVII, xBaseVersion::xVisualFoxPro}) {
    SCOPED_TRACE(int(v));
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.dbf");
    {
      TXdDbfTable t;
      t.SetDBFFileName(path);
      t.SetDbfVersion(v);
      t.DBFFieldDefs().Add("N", 'N', 4, 0);
      t.CreateTable();
      t.AccessMode().SetAccessMode(kRwSharedTable);
      t.Open();
      for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.FieldByName("N")->SetAsInteger(i);
        t.Post();
      }
      t.Close();
    }
    QByteArray bytes = FileBytes(path);
    ASSERT_EQ(uint8_t(bytes[4]), 3);
    bytes[4] = 7;  // four more than the file holds
    ASSERT_TRUE(WriteFile(path, bytes));
    TXdDbfTable t;
    t.SetDBFFileName(path);
    t.AccessMode().SetAccessMode(kRwSharedTable);
    ASSERT_NO_THROW(t.Open());
    EXPECT_EQ(t.MissingRecords(), 4u);
    EXPECT_EQ(t.RecordCount(), 3);
    std::vector<int> n;
    for (t.First(); !t.Eof(); t.Next()) n.push_back(t.FieldByName("N")->AsInteger());
    EXPECT_EQ(n, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(t.CanModify());
    EXPECT_THROW(t.Append(), EDatabaseError);
    t.Close();
    EXPECT_EQ(FileBytes(path), bytes);
  }
}

// An index that cannot be opened must not leave a half-open table behind.
class FailingIndexTable : public TXdDbfTable {
 protected:
  bool OpenIndexes() override { return false; }
};

TEST(DbfTable, FailedIndexOpenRaises) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.dbf");
  MakeNumbered(path, 2);
  FailingIndexTable t;
  t.SetDBFFileName(path);
  EXPECT_THROW(t.Open(), EXdDbfError);
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(t.FieldCount(), 0);
  EXPECT_THROW(t.First(), EDatabaseError);
}

// A DOS-era table cut short (its header counts 5 records, the file holds 3 and a piece): it
// opens read-only with the 3 complete records, says 2 are missing, and nothing is written.
TEST(DbfTable, CutDosTableOpensReadOnlyWithItsCompleteRecords) {
  if (!dbftest::HasPythonModule("dbf")) GTEST_SKIP() << "python3-dbf missing";
  QTemporaryDir dir;
  const QString path = dir.filePath("CLIENTES.DBF");
  const QString out = dbftest::RunPython(
      "import sys, datetime, dbf\n"
      "t = dbf.Table(sys.argv[1], 'COD N(4,0); NOME C(12); DT D', dbf_type='db3')\n"
      "t.open(dbf.READ_WRITE)\n"
      "for i in range(1, 6):\n"
      "    t.append((i, 'cliente %d' % i, datetime.date(2001, 1, i)))\n"
      "t.close()\n",
      {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  QByteArray bytes = FileBytes(path);
  const int headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
  const int recordLength = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
  ASSERT_EQ(uint8_t(bytes[4]), 5);
  bytes.truncate(headerLength + 3 * recordLength + 7);
  ASSERT_TRUE(WriteFile(path, bytes));

  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwSharedTable);
  t.Open();
  EXPECT_EQ(t.MissingRecords(), 2u);
  EXPECT_EQ(t.RecordCount(), 3);
  QStringList seen;
  for (t.First(); !t.Eof(); t.Next())
    seen << QString("%1 %2 %3")
                .arg(t.FieldByName("COD")->AsInteger())
                .arg(t.FieldByName("NOME")->AsString().trimmed())
                .arg(t.FieldByName("DT")->AsDate().day());
  EXPECT_EQ(seen, QStringList({"1 cliente 1 1", "2 cliente 2 2", "3 cliente 3 3"}));
  EXPECT_FALSE(t.CanModify());
  t.First();
  EXPECT_THROW(t.Edit(), EDatabaseError);
  EXPECT_THROW(t.Append(), EDatabaseError);
  EXPECT_THROW(t.Delete(), EDatabaseError);
  EXPECT_THROW(t.Recall(), EDatabaseError);
  t.Close();
  EXPECT_EQ(FileBytes(path), bytes);  // not even the end mark

  // Made whole again (the count set to what the file holds), it is an ordinary table.
  bytes.truncate(headerLength + 3 * recordLength);
  bytes[4] = 3;
  ASSERT_TRUE(WriteFile(path, bytes));
  t.Open();
  EXPECT_EQ(t.MissingRecords(), 0u);
  EXPECT_TRUE(t.CanModify());
  t.Close();
}

}  // namespace
}  // namespace dbfengine

namespace dbfengine {
namespace {

// Field images as other programs and old disks leave them, one per record and column.
struct ImageCase {
  const char* date;  // D, 8 bytes
  const char* num;   // N(10,2)
  const char* intg;  // N(5,0)
  const char* flag;  // L
  const char* memo;  // M, 10 bytes
};

// What the engine reads from the images, one cell per column: "null" for no value, "err" for
// a value it reports it cannot read.
QStringList EngineCells(TXdDbfTable& t) {
  QStringList cells;
  for (t.First(); !t.Eof(); t.Next()) {
    QStringList row;
    for (const char* name : {"DT", "NUM", "INTG", "FLAG", "NOTE"}) {
      const TField* f = t.FieldByName(name);
      try {
        (void)f->AsString();
      } catch (const EXdDbfError&) {
        row << "err";
        continue;
      }
      if (f->IsNull()) {
        row << "null";
      } else if (f->DataType() == ftDate) {
        row << f->AsDate().toString(Qt::ISODate);
      } else if (f->DataType() == ftBoolean) {
        row << (f->AsBoolean() ? "T" : "F");
      } else if (f->DataType() == ftFloat) {
        row << QString::number(f->AsFloat(), 'g', 12);
      } else {
        row << f->AsString().trimmed();
      }
    }
    cells << row.join('|');
  }
  return cells;
}

// Each image of a table the engine wrote, patched in place, is read by the engine and by
// python3-dbfread: a value the peer reads is read alike, and an image the peer refuses (or
// reads as nothing) is null for the engine, never another value.
TEST(DbfTable, ForeignFieldImagesReadAsDbfreadReadsThem) {
  if (!dbftest::HasPythonModule("dbfread")) GTEST_SKIP() << "python3-dbfread missing";
  // Last column: the engine's cells where the peer differs on purpose (empty: it agrees).
  // Python's float() takes nan and inf, and dbfread takes lower-case logicals and "Y"/"N";
  // for the engine these are no numbers and no logicals.
  struct Row {
    ImageCase img;
    const char* engine;
    const char* peer;  // the peer's row when it differs, else nullptr
  };
  const Row rows[] = {
      {{"20240229", "    -12.50", "   12", "T", "         1"}, "2024-02-29|-12.5|12|T|nota 1",
       nullptr},
      {{"2O240101", "       nan", " 0x10", "F", "         2"}, "null|null|null|F|nota 2",
       "err|nan|err|F|nota 2"},
      {{"2024011:", "      -nan", "  inf", "t", "0000000003"}, "null|null|null|null|nota 3",
       "err|nan|inf|T|nota 3"},
      {{"20241/01", "       inf", " -  1", "?", "          "}, "null|null|null|null|null",
       "err|inf|err|null|null"},
      {{"20230229", "  infinity", "     ", " ", "    0x1   "}, "null|null|null|null|null",
       "err|inf|null|null|err"},
      {{"        ", "  1.5e3   ", "  -42", "Y", "         1"}, "null|1500|-42|null|nota 1",
       "null|1500|-42|T|nota 1"},
      {{"99990:01", "   12,50  ", " 1 2 ", "F", "  4       "}, "null|null|null|F|nota 4",
       "err|12.5|err|F|nota 4"},
      // a memo block past the end of the memo file: an error, not an empty text
      {{"20240101", "     0.001", "-0000", "F", "        99"}, "2024-01-01|0.001|0|F|err",
       "2024-01-01|0.001|0|F|"},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("imagens.dbf");
  {
    TXdDbfTable t;
    dbftest::CreateDbf3(
        t, path,
        {{"DT", 'D'}, {"NUM", 'N', 10, 2}, {"INTG", 'N', 5, 0}, {"FLAG", 'L'}, {"NOTE", 'M'}},
        kRwSharedTable);
    for (int i = 1; i <= int(std::size(rows)); ++i) {
      t.Append();
      t.FieldByName("NOTE")->SetAsString(QString("nota %1").arg(i));
      t.Post();
    }
    t.Close();
  }
  QByteArray bytes = FileBytes(path);
  const int header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
  const int record = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
  ASSERT_EQ(record, 1 + 8 + 10 + 5 + 1 + 10);
  QStringList expected, peerExpected;
  for (int i = 0; i < int(std::size(rows)); ++i) {
    const ImageCase& c = rows[i].img;
    const QByteArray image = QByteArray(" ") + c.date + c.num + c.intg + c.flag + c.memo;
    ASSERT_EQ(image.size(), record) << i;
    bytes.replace(header + i * record, record, image);
    expected << rows[i].engine;
    peerExpected << (rows[i].peer ? rows[i].peer : rows[i].engine);
  }
  ASSERT_TRUE(WriteFile(path, bytes));

  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.Open();
  EXPECT_EQ(EngineCells(t), expected);
  t.Close();

  const char* peer = R"(
import sys, dbfread
class P(dbfread.FieldParser):
    def parse(self, field, data):
        try:
            v = dbfread.FieldParser.parse(self, field, data)
        except Exception:
            return 'err'
        if v is None: return 'null'
        if v is True: return 'T'
        if v is False: return 'F'
        if isinstance(v, float): return '%.12g' % v
        return str(v).strip()
for r in dbfread.DBF(sys.argv[1], parserclass=P, encoding='cp1252'):
    print('|'.join(r[k] for k in ('DT', 'NUM', 'INTG', 'FLAG', 'NOTE'))))";
  const QString out = dbftest::RunPython(peer, {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  EXPECT_EQ(out.trimmed().split('\n'), peerExpected);
}

}  // namespace
}  // namespace dbfengine
