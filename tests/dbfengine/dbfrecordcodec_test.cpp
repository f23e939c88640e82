#include "dbfengine/dbfrecordcodec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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
      // "0" is a digit and the "x" after it another character: no hexadecimal prefix
      {"0x10", false, 0},  {" -0X1F", false, 0}, {"  0x", false, 0},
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

// The fast paths for right-aligned text must agree with the general conversion everywhere.
TEST(DbfRecordCodec, FloatFastPathsAgreeWithTheGeneralConversion) {
  uint64_t seed = 12345;
  auto rnd = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const char alphabet[] = "0123456789 .-+e";
  for (int i = 0; i < 200000; ++i) {
    char text[24];
    const int n = 1 + int(rnd() % 20);
    if (i % 2) {
      // well-formed right-aligned numbers of every shape
      const int dec = int(rnd() % 6);
      const double v = double(int64_t(rnd() % 2000000000000ull) - 1000000000000ll) /
                       std::pow(10.0, double(rnd() % 9));
      char buf[64];
      std::snprintf(buf, sizeof buf, "%*.*f", n, dec, v);
      if (std::strlen(buf) > size_t(n)) continue;
      std::memcpy(text, buf, size_t(n));
    } else {
      for (int k = 0; k < n; ++k) text[k] = alphabet[rnd() % (sizeof alphabet - 1)];
    }
    std::string s(text, size_t(n));
    // Reference: trim blanks, no leading "+" followed by a sign, std::strtod over the rest.
    std::string t = s;
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    bool refOk = false;
    double ref = 0;
    if (!t.empty() && !(t[0] == '+' && (t.size() == 1 || t[1] == '-' || t[1] == '+')) &&
        t.find_first_not_of("0123456789.-+e") == std::string::npos) {
      std::string u = t[0] == '+' ? t.substr(1) : t;
      char* end = nullptr;
      errno = 0;
      ref = std::strtod(u.c_str(), &end);
      // Overflow is no number for the engine either; a tiny result is still one.
      const bool range = errno == 0 || (ref != 0 && std::isfinite(ref));
      refOk = range && end == u.c_str() + u.size() && !u.empty() && u[0] != '+' &&
              u.find_first_of("0123456789") != std::string::npos;
    }
    double got = 0;
    const bool ok = parseFloat(s.data(), s.size(), got);
    ASSERT_EQ(ok, refOk) << "[" << s << "]";
    if (ok) {
      ASSERT_EQ(got, ref) << "[" << s << "]";
    }
  }
}

// What from_chars or strtod would take beyond decimal numbers is no number of a numeric field.
TEST(DbfRecordCodec, FloatTextIsDecimalOnly) {
  for (const char* text : {"       nan", "      -nan", "       inf", "      -inf", "  infinity",
                           "  Infinity", "       NAN", "      +inf", "    0x1p3 ", "     1e999",
                           "    -1e999", "        e3", "       -.e"}) {
    double v = 0;
    EXPECT_FALSE(parseFloat(text, std::strlen(text), v)) << text;
  }
  double v = 0;
  EXPECT_TRUE(parseFloat("     -.5e1", 10, v));
  EXPECT_DOUBLE_EQ(v, -5);
  EXPECT_TRUE(parseFloat("    +12.25", 10, v));
  EXPECT_DOUBLE_EQ(v, 12.25);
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

// Values that are whole units of the last place take a shortcut: its bytes, and its refusal
// of a text too wide, must be those of the exact expansion, near the shortcut's limits too.
TEST(DbfRecordCodec, FixedShortcutWritesWhatTheExactWayWrites) {
  std::vector<double> values = {0.0,     -0.0,        0.01,       -0.01,     0.1,     0.145,
                                0.005,   -0.005,      0.015,      2.675,     1.0,     -1.5,
                                123.45,  -98765.43,   1e-9,       -1e-300,   0.5,     -0.5,
                                2.5,     999999.995,  1e13,       1e15,      1e16,    -1e17,
                                0x1p50,  0x1p50 - 1,  0x1p53,     4503599627370495.5,
                                1e21,    0.3,         0.1 + 0.2,  1.0 / 3,   -2.0 / 3, 1e-5};
  std::mt19937_64 gen(20261215);
  std::uniform_int_distribution<int64_t> cents(-99999999999, 99999999999);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 4000; ++i) {
    const int64_t c = cents(gen);
    values.push_back(double(c) / 100.0);
    values.push_back(double(c) / 1000.0);
    values.push_back(double(c % 100000) / 10000.0);
    values.push_back(any(gen));
  }
  for (const double v : values)
    for (int dec : {-1, 0, 1, 2, 3, 4, 6, 9, 10, 15})
      for (int len : {1, 4, 8, 12, 20, 30}) {
        char fast[32], exact[32];
        std::memset(fast, 'x', sizeof fast);
        std::memset(exact, 'x', sizeof exact);
        const bool okFast = formatFixed(v, fast, len, dec);
        const bool okExact = formatFixedExact(v, exact, len, dec);
        ASSERT_EQ(okFast, okExact) << v << " dec " << dec << " len " << len;
        ASSERT_EQ(std::string(fast, sizeof fast), std::string(exact, sizeof exact))
            << v << " dec " << dec << " len " << len;
      }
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
  // Eight digits or nothing: each of these once read as another, valid date.
  for (const char* text : {"2O240101", "2024011:", "20241/01", "2024-1-1", "+0240101",
                           "20240 01", "2024\0" "001", "/0240101", "20240>01", "99990:01"}) {
    d = -1;
    EXPECT_FALSE(parseDate8(text, d)) << text;
    EXPECT_EQ(d, -1);
  }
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
