#include "platform/dbe/mdxformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

namespace dbe {
namespace {

TEST(MdxFormat, NumericKeysRoundTripAndOrder) {
  const double values[] = {
      -1e15, -123456.789, -1,         -0.001,           0,   0.001, 0.5, 1, 9.99,
      10,    123.45,      1234567.89, 99999999999999.0, 1e20};
  uint8_t prev[kMdxNumericKeyLength] = {};
  for (size_t i = 0; i < std::size(values); ++i) {
    uint8_t k[kMdxNumericKeyLength];
    EncodeNumericKey(values[i], k);
    EXPECT_DOUBLE_EQ(DecodeNumericKey(k), values[i]) << values[i];
    if (i > 0) {
      EXPECT_LT(CompareMdxKeys('N', prev, k, kMdxNumericKeyLength), 0) << values[i];
    }
    std::memcpy(prev, k, sizeof k);
  }
}

TEST(MdxFormat, NumericKeyBytesOfKnownValues) {
  struct Case {
    double v;
    uint8_t b[4];
  } cases[] = {{123.45, {0x37, 5 << 2, 0x12, 0x34}},
               {-0.5, {0x34, (1 << 2) | 0x80, 0x50, 0x00}},
               {0, {0x34, 1 << 2, 0x00, 0x00}},
               {1, {0x35, 1 << 2, 0x10, 0x00}}};
  for (const Case& c : cases) {
    uint8_t k[kMdxNumericKeyLength];
    EncodeNumericKey(c.v, k);
    EXPECT_EQ(0, std::memcmp(k, c.b, 4)) << c.v;
  }
}

// Keys already in the files were made from the value rounded to 15 significant digits as
// printf's "%.14e" rounds it: a key made otherwise for the same value would not find them.
TEST(MdxFormat, NumericKeysRoundAsTheStoredKeysWereRounded) {
  const auto expected = [](double v, uint8_t out[kMdxNumericKeyLength]) {
    std::memset(out, 0, kMdxNumericKeyLength);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string digits(1, buf[0]);
    const char* p = buf + 2;
    while (*p != 'e') digits += *p++;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    out[0] = uint8_t(0x34 + std::atoi(p + 1) + 1);
    out[1] = uint8_t(digits.size() << 2) | (v < 0 ? 0x80 : 0);
    for (size_t i = 0; i < digits.size(); ++i)
      out[2 + i / 2] |= uint8_t(i % 2 == 0 ? (digits[i] - '0') << 4 : digits[i] - '0');
  };
  std::vector<double> values = {0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-300, 1.7e308, 123456789012345.5,
                                999999999999999.5, 0.30000000000000004, -4503599627370497.0};
  uint64_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const int64_t cents = int64_t(seed >> 20) % 100000000000000LL;
    values.push_back(double(cents) / 100);                // money
    values.push_back(double(cents * 10 + 5) / 1e16);      // a tie at the 16th digit
    values.push_back(-(double(seed >> 11) / 4096.0));     // a whole range of magnitudes
  }
  for (double v : values) {
    uint8_t got[kMdxNumericKeyLength], want[kMdxNumericKeyLength];
    EncodeNumericKey(v, got);
    expected(v, want);
    ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << std::setprecision(17) << v;
  }
}

// A decoded key is its digits scaled by an exact power of ten, the same double at every scale
// (comparisons of stored keys depend on it), on both sides of the powers a double holds.
TEST(MdxFormat, NumericKeysDecodeExactlyAtEveryScale) {
  for (int count : {1, 5, 15, 20}) {
    for (int exponent = -52; exponent <= 52; ++exponent) {
      uint8_t k[kMdxNumericKeyLength] = {};
      k[0] = uint8_t(0x34 + exponent);
      k[1] = uint8_t(count << 2);
      double mantissa = 0;
      for (int i = 0; i < count; ++i) {
        const int d = (i * 7 + 3) % 10;
        k[2 + i / 2] |= uint8_t(i % 2 == 0 ? d << 4 : d);
        mantissa = mantissa * 10 + d;
      }
      const int scale = exponent - count;
      const double want =
          scale >= 0 ? mantissa * std::pow(10.0, scale) : mantissa / std::pow(10.0, -scale);
      EXPECT_EQ(DecodeNumericKey(k), want) << count << " digits, exponent " << exponent;
    }
  }
}

TEST(MdxFormat, DateKeysAreJulianDays) {
  uint8_t k[kMdxDateKeyLength];
  EncodeDateKey(36526, false, k);  // 01/01/2000
  EXPECT_EQ(DecodeDateKey(k), 2451545.0);
  EncodeDateKey(0, true, k);
  EXPECT_EQ(DecodeDateKey(k), 0.0);
}

TEST(MdxFormat, HeadersRoundTrip) {
  TMdxFileHeader h;
  h.tableName = "CGLA03";
  h.tagsInUse = 3;
  h.pages = 40;
  h.freeList = 8;
  h.changeCounter = 77;
  uint8_t buf[kMdxTagTableOffset];
  EncodeFileHeader(h, buf);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(GetLe16(buf + 22), 1024);
  EXPECT_EQ(buf[24], 1);
  EXPECT_EQ(buf[25], 48);
  EXPECT_EQ(buf[26], 32);
  TMdxFileHeader r;
  ASSERT_TRUE(DecodeFileHeader(buf, r));
  EXPECT_EQ(r.tableName, "CGLA03");
  EXPECT_EQ(r.tagsInUse, 3);
  EXPECT_EQ(r.pages, 40u);
  EXPECT_EQ(r.freeList, 8u);
  EXPECT_EQ(r.changeCounter, 77u);

  TMdxTagHeader t;
  t.rootPage = 6;
  t.keyType = 'C';
  t.keyLength = 10;
  t.keyRecordLength = uint16_t(MdxKeyRecordLength(10));
  t.maxKeys = uint16_t(MdxMaxKeys(t.keyRecordLength));
  t.keyFormat = kMdxFormatDesc | kMdxFormatUnique;
  t.unique = true;
  t.keyExpression = "CONTA+DTOS(DATA)";
  t.forExpression = "VALOR > 0";
  EXPECT_EQ(t.keyRecordLength, 16);
  EXPECT_EQ(t.maxKeys, 63);
  uint8_t block[kMdxBlockLength];
  EncodeTagHeader(t, block);
  TMdxTagHeader u;
  ASSERT_TRUE(DecodeTagHeader(block, u));
  EXPECT_EQ(u.keyExpression, t.keyExpression);
  EXPECT_EQ(u.forExpression, t.forExpression);
  EXPECT_TRUE(u.Descending());
  EXPECT_TRUE(u.unique);
}

TEST(MdxFormat, DecodersRefuseWhatNoWriterProduces) {
  uint8_t buf[kMdxTagTableOffset];
  TMdxFileHeader h;
  h.pages = 4;
  EncodeFileHeader(h, buf);
  TMdxFileHeader r;
  ASSERT_TRUE(DecodeFileHeader(buf, r));
  struct Poke {
    int at;
    uint8_t value;
  } pokes[] = {{0, 3}, {20, 4}, {23, 2}, {26, 16}, {28, 48}, {32, 5}};
  for (const Poke& p : pokes) {
    uint8_t copy[sizeof buf];
    std::memcpy(copy, buf, sizeof buf);
    copy[p.at] = p.value;
    EXPECT_FALSE(DecodeFileHeader(copy, r)) << p.at;
  }
  uint8_t block[kMdxBlockLength] = {};
  TMdxTagHeader t;
  EXPECT_FALSE(DecodeTagHeader(block, t));
  PutLe16(block + 12, 12);
  block[9] = 'N';
  PutLe16(block + 18, 16);
  PutLe16(block + 14, 63);
  block[24] = 'X';
  EXPECT_TRUE(DecodeTagHeader(block, t));
  PutLe16(block + 12, 11);  // numeric keys are 12 bytes
  EXPECT_FALSE(DecodeTagHeader(block, t));
}

}  // namespace
}  // namespace dbe
