#include "dbfengine/accessmode.h"

#include <gtest/gtest.h>

namespace dbfengine {
namespace {

TEST(AccessMode, DefaultsAreReadOnlyExclusive) {
  TAccessMode m;
  EXPECT_TRUE(m.OpenRead);
  EXPECT_TRUE(m.ShareExclusive);
  EXPECT_EQ(m.AccessMode(), 0x10u);
  EXPECT_FALSE(m.IsShared());
}

TEST(AccessMode, PackedValueRoundTrips) {
  struct Case {
    uint32_t in;
    bool write, readWrite, exclusive, denyWrite, denyNone;
    uint32_t out;
  };
  const Case cases[] = {
      {0x00, false, false, false, false, false, 0x00},
      {0x42, false, true, false, false, true, 0x42},
      {0x40, false, false, false, false, true, 0x40},  // the DOS import's mode
      {0x22, false, true, false, true, false, 0x22},
      {0x11, true, false, true, false, false, 0x11},
      {0xFFFFFF8C, false, false, false, false, false, 0x00},  // no known bit
  };
  for (const Case& c : cases) {
    TAccessMode m;
    m.SetAccessMode(c.in);
    EXPECT_TRUE(m.OpenRead) << c.in;
    EXPECT_EQ(m.OpenWrite, c.write) << c.in;
    EXPECT_EQ(m.OpenReadWrite, c.readWrite) << c.in;
    EXPECT_EQ(m.ShareExclusive, c.exclusive) << c.in;
    EXPECT_EQ(m.ShareDenyWrite, c.denyWrite) << c.in;
    EXPECT_EQ(m.ShareDenyNone, c.denyNone) << c.in;
    EXPECT_EQ(m.AccessMode(), c.out) << c.in;
  }
}

TEST(AccessMode, FlagBytesDropUnknownBits) {
  TTableFlag t;
  t.SetTableFlag(0xFF);
  EXPECT_EQ(t.TableFlag(), 0x07);
  t.SetTableFlag(0x02);
  EXPECT_TRUE(t.HasGotMemo);
  EXPECT_FALSE(t.HasGotIndex);
  EXPECT_FALSE(t.ItIsDatabase);

  TFieldFlag f;
  f.SetFieldFlag(0xFF);
  EXPECT_EQ(f.FieldFlag(), 0x0F);
  f.SetFieldFlag(0x06);
  EXPECT_FALSE(f.System);
  EXPECT_TRUE(f.CanStoreNull);
  EXPECT_TRUE(f.BinaryColumn);
  EXPECT_FALSE(f.AutoIncrement);
}

}  // namespace
}  // namespace dbfengine
