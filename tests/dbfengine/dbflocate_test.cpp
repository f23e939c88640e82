#include "dbfengine/dbflocate.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbftable.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

namespace dbfengine {
namespace {

constexpr uint32_t kRwShared = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

// CODE C(2), NAME C(10), QTY N(5), in file order.
void MakeFixture(TXdDbfTable& t, const QString& path) {
  t.SetDBFFileName(path);
  t.DBFFieldDefs().Add("CODE", 'C', 2);
  t.DBFFieldDefs().Add("NAME", 'C', 10);
  t.DBFFieldDefs().Add("QTY", 'N', 5);
  t.CreateTable();
  t.AccessMode().SetAccessMode(kRwShared);
  t.Open();
  t.AppendRecord({"XY", "ZORRO", 1});
  t.AppendRecord({"AB", "ABEL", 2});
  t.AppendRecord({"AC", "ABILIO", 3});
  t.AppendRecord({"AB", "BIA", 4});
  t.AppendRecord({"CD", "CELSO", 5});
  t.AppendRecord({"EF", "EDU", 6});
  t.First();
}

QString Name(TXdDbfTable& t) {
  return t.FieldByName("NAME")->AsString().trimmed();
}

TEST(DbfLocate, KeyComparisons) {
  QTemporaryDir dir;
  TXdDbfTable t;
  MakeFixture(t, dir.filePath("l.dbf"));
  struct Case {
    const char* fields;
    QVariant values;
    TLocateOptions options;
    bool trim;
    const char* found;  // nullptr: not found
  };
  const Case cases[] = {
      {"CODE", "AB", {}, false, "ABEL"},
      {"CODE", "ab", {}, false, nullptr},
      {"CODE", "ab", loCaseInsensitive, false, "ABEL"},
      // C(10) holding blanks after the text: equal only trimmed or as a prefix.
      {"NAME", "ABEL", {}, false, nullptr},
      {"NAME", "ABEL", {}, true, "ABEL"},
      {"NAME", "ABI", loPartialKey, false, "ABILIO"},
      {"NAME", "abi", TLocateOptions(loPartialKey) | loCaseInsensitive, false, "ABILIO"},
      {"QTY", 5, {}, false, "CELSO"},
      {"QTY", "6", {}, false, "EDU"},
      {"CODE;QTY", QVariantList{"AB", 4}, {}, false, "BIA"},
      {"CODE;QTY", QVariantList{"AB", 5}, {}, false, nullptr},
      {"CODE;QTY", "AB", {}, false, nullptr},  // several fields need an array
      {"CODE", QVariant(), {}, false, nullptr},
      {"CODE;QTY", QVariantList{"AB", QVariant()}, {}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " " + c.values.toString().toStdString());
    t.SetTrimInLocate(c.trim);
    t.SetRecNo(6);
    EXPECT_EQ(t.Locate(c.fields, c.values, c.options), c.found != nullptr);
    EXPECT_EQ(Name(t), c.found ? c.found : "EDU");  // not found: the cursor stays
  }
}

// A number field is searched at its decimals: an amount that sums to a stored value with a
// binary error finds it, as it would through an index over the field.
TEST(DbfLocate, NumbersMatchAsTheFieldStoresThem) {
  QTemporaryDir dir;
  TXdDbfTable t;
  t.SetDBFFileName(dir.filePath("v.dbf"));
  t.DBFFieldDefs().Add("V", 'N', 10, 2);
  t.CreateTable();
  t.AccessMode().SetAccessMode(kRwShared);
  t.Open();
  for (double v : {0.3, 1.15, 1234567.89, -0.05}) t.AppendRecord({v});
  const struct {
    double value;
    int found;  // 0: not found
  } cases[] = {
      {0.1 + 0.2, 1}, {0.115 * 10, 2}, {123456.789 * 10, 3}, {-0.1 + 0.05, 4}, {0.31, 0},
      {0.0, 0},       {1e12, 0},       {0.306, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    t.First();
    EXPECT_EQ(t.Locate("V", c.value, {}), c.found != 0);
    if (c.found) {
      EXPECT_EQ(t.RecNo(), c.found);
    }
  }
}

TEST(DbfLocate, HiddenRecordsAreNotFoundAndLookupKeepsTheCursor) {
  QTemporaryDir dir;
  TXdDbfTable t;
  MakeFixture(t, dir.filePath("l.dbf"));
  t.SetRecNo(2);
  t.Delete();
  t.SetSetDeleted(true);
  EXPECT_TRUE(t.Locate("CODE", "AB", {}));
  EXPECT_EQ(Name(t), "BIA");
  t.SetFilter("QTY > 4");
  t.SetFiltered(true);
  EXPECT_FALSE(t.Locate("CODE", "AB", {}));
  t.SetFiltered(false);

  t.First();
  EXPECT_EQ(Name(t), "ZORRO");
  EXPECT_EQ(t.Lookup("CODE", "CD", "NAME").toString().trimmed(), "CELSO");
  const QVariant both = t.Lookup("QTY", 6, "CODE;NAME");
  ASSERT_EQ(both.toList().size(), 2);
  EXPECT_EQ(both.toList()[0].toString(), "EF");
  const QVariant none = t.Lookup("CODE", "ZZ", "NAME");
  EXPECT_FALSE(none.isValid());  // empty, not null
  EXPECT_EQ(Name(t), "ZORRO");
  t.SetLookupOptions(loCaseInsensitive);
  EXPECT_EQ(t.Lookup("CODE", "cd", "QTY").toInt(), 5);
}

TEST(DbfLocate, EncryptedRecordsAreDecipheredForTheSearch) {
  QTemporaryDir dir;
  TXdDbfTable t;
  t.Crypt.CryptMethod = TCryptMethod::cmGost;
  t.Crypt.Password = "x";
  t.Crypt.SetActive(true);
  t.SetBufferSize(64);  // several reads of the scratch block
  MakeFixture(t, dir.filePath("l.dbf"));
  EXPECT_TRUE(t.Locate("NAME", "CELSO", loPartialKey));
  EXPECT_EQ(t.RecNo(), 5);
}

// Records the ranges the master link asks for; the plain table has no ranges.
class RangeProbe : public TXdDbfTable {
 public:
  ~RangeProbe() override { Close(); }
  void SetRangeByVariant(const QString& fields, const QVariant& values) override {
    ranges.emplace_back(fields, values);
  }
  void DropRange() override { ++drops; }
  std::vector<std::pair<QString, QVariant>> ranges;
  int drops = 0;
};

TEST(DbfLocate, MasterLink) {
  QTemporaryDir dir;
  TXdDbfTable master;
  MakeFixture(master, dir.filePath("m.dbf"));
  master.SetTrimCType(true);
  TDataSource source(&master);

  // Without master fields the detail moves as far as the master does.
  TXdDbfTable follower;
  follower.SetDBFFileName(dir.filePath("m.dbf"));
  follower.AccessMode().SetAccessMode(kRwShared);
  follower.Open();
  follower.SetDataSource(&source);
  EXPECT_EQ(follower.GetDataSource(), &source);
  master.MoveBy(3);
  EXPECT_EQ(follower.RecNo(), 4);
  master.Prior();
  EXPECT_EQ(follower.RecNo(), 3);

  // With master fields every move sets a range on the master's values, blanks kept.
  RangeProbe detail;
  detail.SetDBFFileName(dir.filePath("m.dbf"));
  detail.AccessMode().SetAccessMode(kRwShared);
  detail.Open();
  detail.SetMasterFields("CODE;NAME");
  detail.SetDataSource(&source);
  ASSERT_FALSE(detail.ranges.empty());
  EXPECT_EQ(detail.ranges.back().first, "CODE;NAME");
  EXPECT_EQ(detail.ranges.back().second.toList(), QVariantList({"AC", "ABILIO    "}));
  EXPECT_TRUE(master.TrimCType());  // switched back after the read
  master.Next();
  EXPECT_EQ(detail.ranges.back().second.toList(), QVariantList({"AB", "BIA       "}));
  const int drops = detail.drops;
  detail.SetMasterFields("");
  EXPECT_EQ(detail.drops, drops + 1);
  const size_t count = detail.ranges.size();
  master.Next();
  EXPECT_EQ(detail.ranges.size(), count);  // link inactive: no more ranges
}

}  // namespace
}  // namespace dbfengine
