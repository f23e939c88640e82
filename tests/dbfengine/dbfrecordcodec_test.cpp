#include "dbfengine/dbfrecordcodec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

using namespace dbfcodec;

namespace {

struct IntCase {
  const char* text;
  bool ok;
  int64_t value;
};

TEST(DbfRecordCodec, IntegerTextFollowsTheXBaseParser) {
  const IntCase cases[] = {
      {"   12", true, 12}, {"12   ", false, 0},  {"     ", false, 0},
      {"-  12", false, 0}, {"  -12", true, -12}, {"  $1F", true, 31},
      {"  +7", true, 7},   {"1 2", false, 0},    {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = 0;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseInt(c.text, std::strlen(c.text), v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(DbfRecordCodec, FloatTextIgnoresTheLocaleSeparator) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");  // may not exist; the parse must not care
  double v = 0;
  EXPECT_TRUE(parseFloat("    -12.50", 10, v));
  EXPECT_DOUBLE_EQ(v, -12.5);
  EXPECT_FALSE(parseFloat("          ", 10, v));
  EXPECT_FALSE(parseFloat("   12,50  ", 10, v));
  EXPECT_FALSE(parseFloat("  1.2.3   ", 10, v));
  EXPECT_TRUE(parseFloat("1.5e3", 5, v));
  EXPECT_DOUBLE_EQ(v, 1500);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DbfRecordCodec, NumbersAreRightAlignedAndRefusedWhenTooWide) {
  char buf[8];
  ASSERT_TRUE(formatFixed(-1.5, buf, 6, 2));
  EXPECT_EQ(std::string(buf, 6), " -1.50");
  ASSERT_TRUE(formatFixed(-0.001, buf, 6, 2));
  EXPECT_EQ(std::string(buf, 6), "  0.00");
  std::memset(buf, 'x', sizeof buf);
  EXPECT_FALSE(formatFixed(12345.5, buf, 6, 2));
  EXPECT_EQ(buf[0], 'x');  // nothing written
  ASSERT_TRUE(formatInt(-42, buf, 5));
  EXPECT_EQ(std::string(buf, 5), "  -42");
  EXPECT_FALSE(formatInt(123456, buf, 5));
}

TEST(DbfRecordCodec, DatesCheckTheCalendar) {
  int32_t d = 0;
  EXPECT_TRUE(parseDate8("20240229", d));
  char out[8];
  formatDate8(d, out);
  EXPECT_EQ(std::string(out, 8), "20240229");
  EXPECT_FALSE(parseDate8("20230229", d));
  EXPECT_FALSE(parseDate8("2024  01", d));
  EXPECT_FALSE(parseDate8("        ", d));
  EXPECT_EQ(dayNumberOf(1, 1, 1), 1);
  EXPECT_EQ(dayNumberOf(1899, 12, 30), kDayNumberOf18991230);
  for (int32_t n : {1, 59, 60, 61, 693594, 738000, 3652059}) {
    formatDate8(n, out);
    ASSERT_TRUE(parseDate8(out, d)) << std::string(out, 8);
    EXPECT_EQ(d, n);
  }
}

TEST(DbfRecordCodec, RealFormsRoundTrip) {
  uint8_t b[10];
  for (double v : {0.0, 1.0, -1.0, 2.5, -123456.789, 1e30, -1e-30}) {
    doubleToReal48(v, b);
    EXPECT_NEAR(real48ToDouble(b), v, std::fabs(v) * 1e-11) << v;
    doubleToExt80(v, b);
    EXPECT_EQ(ext80ToDouble(b), v) << v;
    doubleToOrdered(v, b);
    EXPECT_EQ(orderedToDouble(b), v) << v;
  }
  // 80-bit 1.0: mantissa 0x8000000000000000, exponent 0x3FFF.
  doubleToExt80(1.0, b);
  const uint8_t one[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::memcmp(b, one, 10), 0);
}

// Regression: the flagged forms used the sign bit as their flag, so -2.5 came back as 2.5.
TEST(DbfRecordCodec, FlaggedFloatsKeepTheirSign) {
  for (double v : {-2.5, 2.5, 0.0, -0.0, -1e300, 1e-300, -693594.75}) {
    uint8_t plain[8], stored[8], back[8];
    putLE64(plain, doubleToBits(v));
    encodeSignedNB(plain, stored, 8);
    EXPECT_TRUE(stored[7] & 0x80 || v < 0);
    ASSERT_TRUE(decodeSignedNB(stored, back, 8)) << v;
    double r = bitsToDouble(getLE64(back));
    EXPECT_EQ(r, v == 0 ? 0.0 : v);
  }
  for (float f : {-3.25f, 3.25f}) {
    uint8_t plain[4], stored[4], back[4];
    putLE32(plain, floatToBits(f));
    encodeSignedNB(plain, stored, 4);
    ASSERT_TRUE(decodeSignedNB(stored, back, 4));
    EXPECT_EQ(bitsToFloat(getLE32(back)), f);
  }
  uint8_t r6[6], s6[6], b6[6];
  doubleToReal48(-7.5, r6);
  encodeSignedNB(r6, s6, 6);
  ASSERT_TRUE(decodeSignedNB(s6, b6, 6));
  EXPECT_EQ(real48ToDouble(b6), -7.5);
  // Zero bytes and blank bytes are null.
  uint8_t zero[8] = {}, blank[8], out[8];
  std::memset(blank, ' ', 8);
  EXPECT_FALSE(decodeSignedNB(zero, out, 8));
  EXPECT_FALSE(decodeSignedNB(blank, out, 8));
}

}  // namespace
