#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>
#include <cmath>
#include <vector>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfrecordcodec.h"
#include "dbfengine/dbftable.h"
#include "platform/db/field.h"
#include "tests/dbfengine/dbftesthelpers.h"

namespace dbfengine {
namespace {

using dbftest::FileBytes;

struct FieldSpec {
  FieldSpec(const char* n, char t, int l, int d, bool nul = false)
      : name(n), type(t), len(l), dec(d), nullable(nul) {}
  const char* name;
  char type;
  int len;
  int dec;
  bool nullable;
};

void Define(TXdDbfTable& t, xBaseVersion v, const std::vector<FieldSpec>& fields) {
  t.SetDbfVersion(v);
  t.DBFFieldDefs().Clear();
  for (const FieldSpec& f : fields) {
    TXdDBFFieldDef* d = t.DBFFieldDefs().Add(f.name, f.type, f.len, f.dec);
    d->FieldFlag.CanStoreNull = f.nullable;
  }
}

void OpenForWriting(TXdDbfTable& t) {
  t.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
  t.Open();
}

uint16_t Le16(const QByteArray& b, int at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

TEST(DbfCreate, DBaseIIIHeaderAndTerminator) {
  QTemporaryDir dir;
  TXdDbfTable t;
  t.SetDBFFileName(dir.filePath("t.dbf"));
  Define(t, xBaseVersion::xBaseIII, {{"NAME", 'C', 10, 0}, {"VAL", 'N', 8, 2}, {"DT", 'D', 8, 0}});
  t.CreateTable();
  QByteArray b = FileBytes(dir.filePath("t.dbf"));
  ASSERT_EQ(b.size(), 130);
  EXPECT_EQ(uint8_t(b[0]), 0x03);
  EXPECT_EQ(uint8_t(b[1]), QDate::currentDate().year() - 1900);
  EXPECT_EQ(Le16(b, 8), 130);
  EXPECT_EQ(Le16(b, 10), 27);
  EXPECT_EQ(b.mid(4, 4), QByteArray(4, 0));
  EXPECT_EQ(uint8_t(b[128]), 0x0D);
  EXPECT_EQ(uint8_t(b[129]), 0x1A);

  // A memo field changes the version byte.
  t.DBFFieldDefs().Add("NOTE", 'M');
  t.CreateTable();
  EXPECT_EQ(uint8_t(FileBytes(dir.filePath("t.dbf"))[0]), 0x83);
}

TEST(DbfCreate, LongCharacterFieldUsesBothLengthBytes) {
  QTemporaryDir dir;
  TXdDbfTable t;
  t.SetDBFFileName(dir.filePath("t.dbf"));
  Define(t, xBaseVersion::xClipper, {{"LONGTEXT", 'C', 300, 0}});
  t.CreateTable();
  QByteArray b = FileBytes(dir.filePath("t.dbf"));
  EXPECT_EQ(uint8_t(b[32 + 16]), 44);
  EXPECT_EQ(uint8_t(b[32 + 17]), 1);
  t.Open();
  EXPECT_EQ(t.RecordLength(), 301);
  EXPECT_EQ(t.FieldByName("LONGTEXT")->Size(), 300);
}

TEST(DbfCreate, VisualFoxProNullFlagsAndBacklink) {
  QTemporaryDir dir;
  TXdDbfTable t;
  t.SetDBFFileName(dir.filePath("v.dbf"));
  Define(t, xBaseVersion::xVisualFoxPro,
         {{"A", 'C', 5, 0, true}, {"B", 'N', 6, 2, true}, {"C", 'I', 4, 0, false}});
  t.CreateTable();
  ASSERT_EQ(t.DBFFieldDefs().Count(), 4);
  TXdDBFFieldDef* nf = t.DBFFieldDefs()[3];
  EXPECT_EQ(nf->Name, "_NULLFLAGS");
  EXPECT_EQ(nf->len, 1);
  QByteArray b = FileBytes(dir.filePath("v.dbf"));
  EXPECT_EQ(uint8_t(b[0]), 0x30);
  EXPECT_EQ(Le16(b, 8), 1 + 32 + 4 * 32 + 1 + 263);
  EXPECT_EQ(b.size(), Le16(b, 8));

  // A second creation from the same definitions keeps one null-flags column.
  t.CreateTable();
  EXPECT_EQ(t.DBFFieldDefs().Count(), 4);

  // New records start with both nullable fields null.
  OpenForWriting(t);
  t.Append();
  EXPECT_TRUE(t.FieldByName("A")->IsNull());
  EXPECT_TRUE(t.FieldByName("B")->IsNull());
  t.FieldByName("B")->SetAsFloat(-1.25);
  t.Post();
  EXPECT_TRUE(t.FieldByName("A")->IsNull());
  EXPECT_DOUBLE_EQ(t.FieldByName("B")->AsFloat(), -1.25);
  t.Close();
}

TEST(DbfCreate, RefusedDefinitionsLeaveTheFileAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.dbf");
  TXdDbfTable t;
  t.SetDBFFileName(path);
  Define(t, xBaseVersion::xBaseIII, {{"A", 'C', 4, 0}});
  t.CreateTable();
  const QByteArray before = FileBytes(path);

  struct Case {
    xBaseVersion version;
    std::vector<FieldSpec> fields;
    const char* message;
  };
  const Case cases[] = {
      {xBaseVersion::xBaseIV,
       {{"T", 'T', 8, 0}},
       "must be xFoxPro or greater for field type \"T\""},
      {xBaseVersion::xBaseIII, {{"F", 'F', 8, 2}}, "greater then xBaseIII for field type \"F\""},
      {xBaseVersion::xBaseIV, {{"I", 'I', 4, 0}}, "greater then xBaseVII"},
      {xBaseVersion::xBaseIII, {{"X", 'X', 4, 0}}, "Field_type incarect!"},
      {xBaseVersion::xFoxPro, {{"T", 'T', 8, 0}}, "can not be read back"},
      // lengths no reader could take back: they once made a table of other widths
      {xBaseVersion::xBaseIII, {{"C", 'C', 70000, 0}}, "Record too long"},
      {xBaseVersion::xBaseIII, {{"C", 'C', 65535, 0}}, "Record too long"},
      {xBaseVersion::xBaseIII, {{"C", 'C', 0, 0}}, "Field \"C\" has length 0!"},
      {xBaseVersion::xFoxPro, {{"B", '0', 0, 0}}, "Field \"B\" has length 0!"},
      {xBaseVersion::xBaseIII, {{"N", 'N', 5, 6}}, "Field \"N\" has more decimals than length!"},
      {xBaseVersion::xBaseIV, {{"F", 'F', 2, 3}}, "more decimals than length"},
      {xBaseVersion::xBaseIII, {{"N", 'N', 0, 0}}, "length from 1 to 255"},
      {xBaseVersion::xBaseIII, {{"N", 'N', 300, 2}}, "length from 1 to 255"},
      // names a reader cannot tell apart: the table would not open again
      {xBaseVersion::xBaseIII,
       {{"CONTACORRENTE1", 'C', 4, 0}, {"CONTACORRENTE2", 'C', 4, 0}},
       "Two fields are named \"CONTACORRE\"!"},
      {xBaseVersion::xBaseIII, {{"abc", 'C', 4, 0}, {"ABC ", 'N', 4, 0}}, "named \"ABC\""},
      {xBaseVersion::xBaseVII, {{"A", 'C', 4, 0}, {" a", 'C', 4, 0}}, "named \"A\""},
      {xBaseVersion::xBaseIII, {{"", 'C', 4, 0}}, "A field has no name!"},
      {xBaseVersion::xBaseIII, {{"X", 'C', 4, 0}, {"   ", 'C', 4, 0}}, "A field has no name!"},
  };
  for (const Case& c : cases) {
    Define(t, c.version, c.fields);
    try {
      t.CreateTable();
      ADD_FAILURE() << c.message;
    } catch (const EXdDbfError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(FileBytes(path), before);
  }
  // The largest character field that fits a record is made and read back.
  const QString wide = dir.filePath("w.dbf");
  {
    TXdDbfTable w;
    w.SetDBFFileName(wide);
    Define(w, xBaseVersion::xBaseIII, {{"C", 'C', 65534, 0}});
    w.CreateTable();
    w.SetBufferSize(65536);
    w.Open();
    EXPECT_EQ(w.FieldByName("C")->Size(), 65534);
  }
  {
    // Left to its own buffer, the table reads a record longer than it whole.
    TXdDbfTable w;
    w.SetDBFFileName(wide);
    w.Open();
    EXPECT_EQ(w.RecordLength(), 65535);
    EXPECT_EQ(w.FieldByName("C")->Size(), 65534);
  }
  t.DBFFieldDefs().Clear();
  EXPECT_THROW(
      {
        try {
          t.CreateTable();
        } catch (const EXdDbfError& e) {
          EXPECT_STREQ(e.what(),
                       "TXdDbfTable.CreateTable: You should define one field at least to create "
                       "table!");
          throw;
        }
      },
      EXdDbfError);
  EXPECT_EQ(FileBytes(path), before);
}

// A memo file that cannot be made fails the creation, and no table that names one stays.
TEST(DbfCreate, MemoFileThatCannotBeMadeLeavesNoTable) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.dbf");
  ASSERT_TRUE(QDir(dir.path()).mkdir("m.dbt"));  // the memo file's name is taken
  TXdDbfTable t;
  t.SetDBFFileName(path);
  Define(t, xBaseVersion::xBaseIII, {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
  EXPECT_THROW(t.CreateTable(), EXdDbfError);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(QFileInfo(dir.filePath("m.dbt")).isDir());
}

TEST(DbfCreate, AutoIncrementStartsAtOne) {
  QTemporaryDir dir;
  for (xBaseVersion v : {xBaseVersion::xBaseVII, xBaseVersion::xVisualFoxPro}) {
    TXdDbfTable t;
    t.SetDBFFileName(dir.filePath("a.dbf"));
    Define(t, v, {{"ID", '+', 4, 0}, {"NAME", 'C', 8, 0}});
    if (v == xBaseVersion::xVisualFoxPro) {
      t.DBFFieldDefs()[0]->field_type = 'I';
      t.DBFFieldDefs()[0]->FieldFlag.AutoIncrement = true;
    }
    t.CreateTable();
    OpenForWriting(t);
    for (const char* name : {"one", "two"}) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(name);
      t.FieldByName("ID")->SetAsInteger(99);  // ignored: the engine numbers the field
      t.Post();
    }
    t.First();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
    t.Next();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);
    t.Close();
    QByteArray b = FileBytes(dir.filePath("a.dbf"));
    const int next = v == xBaseVersion::xBaseVII ? 68 + 42 : 32 + 19;
    EXPECT_EQ(uint8_t(b[next]), 3) << int(v);
  }
}

// Level 7 has no peer on this system: check the bytes against the published layout (header of
// 32 bytes, 36-byte language-driver area, 48-byte descriptors) and read the values back.
TEST(DbfCreate, Level7Layout) {
  QTemporaryDir dir;
  const QString path = dir.filePath("l7.dbf");
  TXdDbfTable t;
  t.SetDBFFileName(path);
  Define(t, xBaseVersion::xBaseVII,
         {{"A_LONG_FIELD_NAME_OF_31_CHARS_X", 'C', 12, 0},
          {"NUM", 'N', 10, 3},
          {"DAY", 'D', 8, 0},
          {"OK", 'L', 1, 0},
          {"COUNT", 'I', 4, 0},
          {"STAMP", '@', 8, 0},
          {"REAL", 'O', 8, 0}});
  t.CreateTable();
  QByteArray b = FileBytes(path);
  EXPECT_EQ(uint8_t(b[0]), 0x04);
  EXPECT_EQ(Le16(b, 8), 1 + 32 + 36 + 7 * 48 + 1);
  EXPECT_EQ(Le16(b, 10), 1 + 12 + 10 + 8 + 1 + 4 + 8 + 8);
  EXPECT_EQ(b.mid(32, 36), QByteArray(36, 0));
  EXPECT_EQ(b.mid(68, 31), QByteArray("A_LONG_FIELD_NAME_OF_31_CHARS_X"));
  EXPECT_EQ(b[68 + 32], 'C');
  EXPECT_EQ(uint8_t(b[68 + 33]), 12);
  EXPECT_EQ(b[68 + 48 + 32], 'N');
  EXPECT_EQ(uint8_t(b[68 + 48 + 33]), 10);
  EXPECT_EQ(uint8_t(b[68 + 48 + 34]), 3);
  EXPECT_EQ(uint8_t(b[68 + 4 * 48 + 37]) & 0x04, 0x04);  // I gets the binary flag
  EXPECT_EQ(uint8_t(b[68 + 7 * 48]), 0x0D);

  OpenForWriting(t);
  const QDateTime stamp(QDate(1999, 12, 31), QTime(23, 59, 58, 500));
  t.Append();
  t.FieldByName("A_LONG_FIELD_NAME_OF_31_CHARS_X")->SetAsString("abc");
  t.FieldByName("NUM")->SetAsFloat(-3.125);
  t.FieldByName("DAY")->SetAsDate(QDate(2024, 2, 29));
  t.FieldByName("OK")->SetAsBoolean(true);
  t.FieldByName("COUNT")->SetAsInteger(-5);
  t.FieldByName("STAMP")->SetAsDateTime(stamp);
  t.FieldByName("REAL")->SetAsFloat(-0.75);
  t.Post();
  t.Append();
  t.Post();
  t.Close();

  b = FileBytes(path);
  const int rec = Le16(b, 8);
  // I: big-endian with the sign bit inverted: -5 -> 0x7FFFFFFB.
  EXPECT_EQ(b.mid(rec + 1 + 12 + 10 + 8 + 1, 4), QByteArray::fromHex("7ffffffb"));
  t.Open();
  EXPECT_EQ(t.FieldByName("A_LONG_FIELD_NAME_OF_31_CHARS_X")->AsString().trimmed(), "abc");
  EXPECT_DOUBLE_EQ(t.FieldByName("NUM")->AsFloat(), -3.125);
  EXPECT_EQ(t.FieldByName("DAY")->AsDate(), QDate(2024, 2, 29));
  EXPECT_TRUE(t.FieldByName("OK")->AsBoolean());
  EXPECT_EQ(t.FieldByName("COUNT")->AsInteger(), -5);
  EXPECT_EQ(t.FieldByName("STAMP")->AsDateTime(), stamp);
  EXPECT_DOUBLE_EQ(t.FieldByName("REAL")->AsFloat(), -0.75);
  t.Next();
  for (const char* f : {"NUM", "DAY", "OK", "COUNT", "STAMP", "REAL"})
    EXPECT_TRUE(t.FieldByName(f)->IsNull()) << f;
}

// --- peer: python3-dbfread reads what the engine writes -------------------------------------

const char* kDbfReadScript = R"(
import sys, datetime, decimal, dbfread
t = dbfread.DBF(sys.argv[1], load=True, encoding='cp1252', ignore_missing_memofile=True)
def f(v):
    if v is None: return 'NULL'
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, (datetime.date, datetime.datetime)): return v.isoformat()
    if isinstance(v, (float, decimal.Decimal)): return '%.4f' % v
    if isinstance(v, bytes): return v.hex()
    return str(v)
for r in t.records:
    print('L|' + '|'.join(f(v) for k, v in r.items() if k != '_NULLFLAGS'))
for r in t.deleted:
    print('D|' + '|'.join(f(v) for k, v in r.items() if k != '_NULLFLAGS'))
)";

QString Expected(const QVariant& v) {
  if (!v.isValid()) return "NULL";
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? "T" : "F";
    case QMetaType::QDate:
      return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QDateTime:
      return v.toDateTime().toString("yyyy-MM-dd'T'HH:mm:ss");
    case QMetaType::Double:
      return QString::asprintf("%.4f", v.toDouble());
    default:
      return v.toString();
  }
}

struct PeerCase {
  xBaseVersion version;
  std::vector<FieldSpec> fields;
  std::vector<QVariantList> rows;  // an invalid QVariant writes null
};

TEST(DbfCreate, DbfReadPeerReadsEveryDialect) {
  if (!dbftest::HasPythonModule("dbfread")) GTEST_SKIP() << "python3-dbfread missing";
  const QDate d1(2024, 2, 29), d2(1901, 1, 1);
  const QDateTime t1(QDate(2020, 1, 2), QTime(3, 4, 5));
  const std::vector<QVariantList> basicRows = {
      {QString("Ação ok"), 12, -12.5, d1, true},
      {QString(""), -7, 0.25, d2, false},
      {QString("último"), QVariant(), QVariant(), QVariant(), QVariant()},
  };
  const std::vector<FieldSpec> basic = {{"NAME", 'C', 12, 0},
                                        {"QTY", 'N', 5, 0},
                                        {"PRICE", 'N', 10, 2},
                                        {"DAY", 'D', 8, 0},
                                        {"OK", 'L', 1, 0}};
  std::vector<PeerCase> cases = {
      {xBaseVersion::xBaseIII, basic, basicRows},
      {xBaseVersion::xClipper, basic, basicRows},
      {xBaseVersion::xFoxPro, basic, basicRows},
      {xBaseVersion::xBaseIV,
       {{"NAME", 'C', 12, 0}, {"RATE", 'F', 12, 4}, {"BIG", 'N', 15, 0}},
       {{QString("x"), -1.0625, qlonglong(123456789012)}, {QString("y"), QVariant(), QVariant()}}},
      {xBaseVersion::xVisualFoxPro,
       {{"NAME", 'C', 8, 0, true},
        {"COUNT", 'I', 4, 0},
        {"REAL", 'B', 8, 0},
        {"MONEY", 'Y', 8, 0},
        {"WHEN", 'T', 8, 0},
        {"DAY", 'D', 8, 0, true}},
       {{QString("vfp"), -42, -3.5, -12.3456, t1, d1},
        {QVariant(), 7, 0.5, 1.0, QVariant(), QVariant()}}},
  };
  QTemporaryDir dir;
  int k = 0;
  for (const PeerCase& c : cases) {
    SCOPED_TRACE(int(c.version));
    const QString path = dir.filePath(QString("p%1.dbf").arg(k++));
    TXdDbfTable t;
    t.SetDBFFileName(path);
    t.SetDbfVersion(c.version);
    for (const FieldSpec& f : c.fields)
      t.DBFFieldDefs().Add(f.name, f.type, f.len, f.dec)->FieldFlag.CanStoreNull = f.nullable;
    t.CreateTable();
    OpenForWriting(t);
    for (const QVariantList& row : c.rows) {
      t.Append();
      for (int i = 0; i < row.size(); ++i)
        if (row[i].isValid()) t.Fields()[i]->SetValue(row[i]);
      t.Post();
    }
    // The second record is deleted.
    t.First();
    t.Next();
    t.Delete();
    t.Close();

    QStringList expected;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      QStringList cells;
      for (int i = 0; i < c.rows[r].size(); ++i) {
        const QVariant& v = c.rows[r][i];
        // A null text is stored blank and reads back as empty text.
        cells << (c.fields[i].type == 'C' ? v.toString() : Expected(v));
      }
      expected << (r == 1 ? "D|" : "L|") + cells.join('|');
    }
    std::sort(expected.begin(), expected.end());
    QString out = dbftest::RunPython(kDbfReadScript, {path});
    ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
    QStringList got = out.split('\n', Qt::SkipEmptyParts);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
  }
}

}  // namespace
}  // namespace dbfengine
