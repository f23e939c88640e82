#include "dbfengine/dbfnested.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dbfengine/dbferror.h"
#include "platform/db/field.h"
#include "tests/dbfengine/dbftesthelpers.h"

namespace dbfengine {
namespace {

using dbftest::FileBytes;

constexpr uint32_t kRwShared = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

// NAME C(10), ITEMS holding a table of CODE C(5), QTY N(5); two master records.
void MakeMaster(TXdDbfTable& m, const QString& path, xBaseVersion v, TXdDBFType kind) {
  m.SetDBFFileName(path);
  m.SetDbfVersion(v);
  m.DBFFieldDefs().Add("NAME", 'C', 10);
  TXdDBFFieldDef* items = m.DBFFieldDefs().Add("ITEMS", 'E', 0, 0, kind);
  items->DBFFieldDefs().Add("CODE", 'C', 5);
  items->DBFFieldDefs().Add("QTY", 'N', 5);
  m.CreateTable();
  m.AccessMode().SetAccessMode(kRwShared);
  m.Open();
  m.AppendRecord({"um"});
  m.AppendRecord({"dois"});
  m.First();
}

QStringList Codes(TXdDbfTable& t) {
  QStringList out;
  for (t.First(); !t.Eof(); t.Next())
    out << (t.IsDeleted() ? "*" : "") + t.FieldByName("CODE")->AsString().trimmed();
  return out;
}

QByteArray FieldBytes(TXdDbfTable& t, const char* name) {
  const TXdDBFFieldDef* d = TXdDbfTable::FieldDefOf(*t.FieldByName(name));
  return QByteArray(reinterpret_cast<const char*>(t.RecordImage()) + d->Offset(), d->Width());
}

TEST(DbfNested, RoundTripThroughTheMaster) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.dbf");
  {
    TXdDbfTable m;
    MakeMaster(m, path, xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
    TXdNestedDBF n;
    n.SetDataSetField(m.FieldByName("ITEMS"));
    n.Open();  // empty field: an empty table of the child definitions
    EXPECT_EQ(n.RecordCount(), 0);
    ASSERT_EQ(n.Fields().Count(), 2);
    EXPECT_EQ(n.Fields()[1]->FieldName(), "QTY");

    n.AppendRecord({"A1", 3});
    n.AppendRecord({"A2", 4});
    EXPECT_EQ(m.State(), dsEdit);  // the master keeps the new pointer until its own post
    m.Post();
    EXPECT_EQ(FieldBytes(m, "ITEMS").trimmed().toInt(), 1);

    m.Next();  // the other master record holds no table
    EXPECT_EQ(Codes(n), QStringList());
    m.Prior();
    EXPECT_EQ(Codes(n), QStringList({"A1", "A2"}));

    // A deletion mark rewrites the image where it is: same pointer, master not edited.
    const QByteArray pointer = FieldBytes(m, "ITEMS");
    n.First();
    n.Delete();
    EXPECT_EQ(m.State(), dsBrowse);
    EXPECT_EQ(FieldBytes(m, "ITEMS"), pointer);
  }
  TXdDbfTable m;
  m.SetDBFFileName(path);
  m.Open();
  TXdNestedDBF n;
  n.SetDataSetField(m.FieldByName("ITEMS"));
  n.Open();
  EXPECT_EQ(Codes(n), QStringList({"*A1", "A2"}));
}

// FoxPro keeps the image behind a binary pointer in a block of type 0 with its length.
TEST(DbfNested, FoxProBinaryPointerBlock) {
  QTemporaryDir dir;
  TXdDbfTable m;
  MakeMaster(m, dir.filePath("f.dbf"), xBaseVersion::xFoxPro, TXdDBFType::dbftDBFDataSet_NB);
  TXdNestedDBF n;
  n.SetDataSetField(m.FieldByName("ITEMS"));
  n.Open();
  n.AppendRecord({"X", 1});
  m.Post();
  const QByteArray ref = FieldBytes(m, "ITEMS");
  ASSERT_EQ(ref.size(), 4);
  const uint32_t raw = uint32_t(uint8_t(ref[0])) | uint32_t(uint8_t(ref[1])) << 8 |
                       uint32_t(uint8_t(ref[2])) << 16 | uint32_t(uint8_t(ref[3])) << 24;
  ASSERT_TRUE(raw & 0x80000000u);
  const QByteArray fpt = FileBytes(dir.filePath("f.fpt"));
  const int blockSize = int(uint8_t(fpt[6])) << 8 | uint8_t(fpt[7]);
  const int at = int(raw & 0x7FFFFFFF) * blockSize;
  ASSERT_GT(fpt.size(), at + 8);
  EXPECT_EQ(fpt.mid(at, 4), QByteArray(4, 0));  // binary content
  const int length = int(uint8_t(fpt[at + 6])) << 8 | uint8_t(fpt[at + 7]);
  const std::vector<uint8_t>& image = n.Proxy().InnerStream().Data();
  EXPECT_EQ(fpt.mid(at + 8, length),
            QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
  m.Close();
  m.Open();
  n.Open();
  EXPECT_EQ(Codes(n), QStringList({"X"}));
}

TEST(DbfNested, RefusesFieldsThatHoldNoTable) {
  QTemporaryDir dir;
  TXdDbfTable m;
  MakeMaster(m, dir.filePath("m.dbf"), xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
  TXdNestedDBF n;
  n.SetDataSetField(m.FieldByName("NAME"));
  try {
    n.Open();
    FAIL() << "opened";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDbfTable: Nested stream create error!");
  }
  EXPECT_FALSE(n.Active());
}

}  // namespace
}  // namespace dbfengine
