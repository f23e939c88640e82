#include "dbfengine/dbffields.h"

#include <gtest/gtest.h>

#include "dbfengine/dbferror.h"

namespace dbfengine {
namespace {

TEST(DbfFields, FindCopyCompareAndVersion) {
  TXdDBFFieldDefs defs(xBaseVersion::xBaseIII);
  defs.Add("CODE", 'C', 5);
  TXdDBFFieldDef* nested = defs.Add("ITEMS", 'E', 0, 0, TXdDBFType::dbftDBFDataSet);
  nested->DBFFieldDefs().Add("Qty", 'N', 4);
  EXPECT_EQ(defs.Find("code"), defs[0]);
  EXPECT_EQ(defs.Find("QTY"), nested->DBFFieldDefs()[0]);  // nested, case-insensitive
  EXPECT_EQ(defs.Find("none"), nullptr);

  defs[0]->FieldFlag.CanStoreNull = true;
  TXdDBFFieldDefs copy;
  copy.Assign(defs);
  EXPECT_TRUE(copy.IsEqual(defs));
  EXPECT_TRUE(copy[0]->FieldFlag.CanStoreNull);
  EXPECT_EQ(copy[1]->DBFFieldDefs().Count(), 1);
  copy[0]->Name = "Code";
  EXPECT_FALSE(copy.IsEqual(defs));  // names compare case-sensitively

  defs.SetVersion(xBaseVersion::xVisualFoxPro);
  EXPECT_EQ(nested->DBFFieldDefs()[0]->Version(), xBaseVersion::xVisualFoxPro);
}

TEST(DbfFields, CreationWidths) {
  struct Case {
    char letter;
    TXdDBFType ext;
    xBaseVersion version;
    int len;
    int width;
  };
  const xBaseVersion b3 = xBaseVersion::xBaseIII, vfp = xBaseVersion::xVisualFoxPro;
  const Case cases[] = {
      {'C', TXdDBFType::dbftUndefined, b3, 300, 300}, {'N', TXdDBFType::dbftUndefined, b3, 12, 12},
      {'M', TXdDBFType::dbftUndefined, b3, 0, 10},    {'M', TXdDBFType::dbftUndefined, vfp, 0, 4},
      {'B', TXdDBFType::dbftUndefined, vfp, 0, 8},    {'T', TXdDBFType::dbftUndefined, vfp, 0, 8},
      {'L', TXdDBFType::dbftUndefined, b3, 0, 1},     {'E', TXdDBFType::dbftString, b3, 10, 12},
      {'E', TXdDBFType::dbftR8_NB, b3, 0, 8},         {'E', TXdDBFType::dbftS4_N, b3, 0, 5},
  };
  for (const Case& c : cases) {
    TXdDBFFieldDef d(c.version);
    d.field_type = c.letter;
    d.extend_type = c.ext;
    d.len = uint16_t(c.len);
    EXPECT_EQ(d.CreationWidth(c.version), c.width) << c.letter << int(c.ext);
  }
  TXdDBFFieldDef bad;
  bad.field_type = 'X';
  EXPECT_THROW(bad.CreationWidth(xBaseVersion::xBaseIII), EXdDbfError);
  bad.field_type = 'E';
  bad.extend_type = TXdDBFType::dbftUndefined;
  EXPECT_THROW(bad.CreationWidth(xBaseVersion::xBaseIII), EXdDbfError);
  bad.extend_type = TXdDBFType::dbftGuid;
  EXPECT_THROW(bad.CreationWidth(xBaseVersion::xBaseIII), EXdDbfError);
}

}  // namespace
}  // namespace dbfengine
