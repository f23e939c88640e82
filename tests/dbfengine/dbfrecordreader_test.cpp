#include "dbfengine/dbfrecordreader.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "dbfengine/dbftable.h"
#include "platform/db/field.h"

namespace dbfengine {
namespace {

constexpr uint32_t kRwSharedRecordreader =
    TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

// The bulk reader and the dataset must agree on every value, null and deletion.
TEST(DbfRecordReader, AgreesWithTheDataset) {
  QTemporaryDir dir;
  for (xBaseVersion v : {xBaseVersion::xBaseIII, xBaseVersion::xVisualFoxPro}) {
    SCOPED_TRACE(int(v));
    TXdDbfTable t;
    t.SetDBFFileName(dir.filePath("r.dbf"));
    t.SetDbfVersion(v);
    t.DBFFieldDefs().Add("NAME", 'C', 6)->FieldFlag.CanStoreNull = true;
    t.DBFFieldDefs().Add("QTY", 'N', 5, 0);
    t.DBFFieldDefs().Add("PRICE", 'N', 9, 2);
    t.DBFFieldDefs().Add("DAY", 'D', 8);
    t.DBFFieldDefs().Add("OK", 'L', 1);
    t.CreateTable();
    t.AccessMode().SetAccessMode(kRwSharedRecordreader);
    t.Open();
    for (int i = 0; i < 7; ++i) {
      t.Append();
      if (i != 3) {
        t.FieldByName("NAME")->SetAsString(QString("n%1").arg(i));
        t.FieldByName("QTY")->SetAsInteger(i - 3);
        t.FieldByName("PRICE")->SetAsFloat(-1.25 * i);
        t.FieldByName("DAY")->SetAsDate(QDate(2024, 1, 1).addDays(i));
        t.FieldByName("OK")->SetAsBoolean(i % 2);
      }
      t.Post();
    }
    t.SetRecNo(5);
    t.Delete();
    t.Close();

    t.SetSetDeleted(true);
    t.SetTrimCType(true);
    t.Open();
    TXdDbfRecordReader reader(t);
    std::vector<TDbfFieldValue> values(size_t(reader.FieldCount()));
    ASSERT_EQ(reader.FieldCount(), 5);
    t.First();
    int seen = 0;
    for (reader.First(); reader.Next(); t.Next(), ++seen) {
      ASSERT_FALSE(t.Eof());
      EXPECT_EQ(int(reader.RecNo()), t.RecNo());
      reader.DecodeAll(values.data());
      const TDbfFieldValue &name = values[0], &qty = values[1], &price = values[2],
                           &day = values[3], &ok = values[4];
      EXPECT_EQ(name.isNull, t.FieldByName("NAME")->IsNull());
      if (!name.isNull) {
        EXPECT_EQ(QString::fromLatin1(name.text, name.length), t.FieldByName("NAME")->AsString());
      }
      EXPECT_EQ(qty.isNull, t.FieldByName("QTY")->IsNull());
      if (!qty.isNull) {
        EXPECT_EQ(qty.integer, t.FieldByName("QTY")->AsInteger());
      }
      EXPECT_EQ(price.isNull, t.FieldByName("PRICE")->IsNull());
      if (!price.isNull) {
        EXPECT_EQ(price.number, t.FieldByName("PRICE")->AsFloat());
      }
      EXPECT_EQ(day.isNull, t.FieldByName("DAY")->IsNull());
      if (!day.isNull) {
        EXPECT_EQ(QDate::fromJulianDay(day.day + 1721425), t.FieldByName("DAY")->AsDate());
      }
      EXPECT_EQ(ok.isNull, t.FieldByName("OK")->IsNull());
      if (!ok.isNull) {
        EXPECT_EQ(ok.logical, t.FieldByName("OK")->AsBoolean());
      }
    }
    EXPECT_EQ(seen, 6);  // record 5 is deleted and hidden
    EXPECT_TRUE(t.Eof());
    t.Close();
  }
}

}  // namespace
}  // namespace dbfengine
