#include "zip/crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zip;

TEST(Crc32, CheckValueAndPiecewiseEqualsWhole) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);

  // Lengths around the 8-byte slices, fed in uneven pieces.
  std::vector<uint8_t> data(1037);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131 + 7);
  uint32_t whole = Crc32(data.data(), data.size());
  uint32_t reg = 0xFFFFFFFFu;
  size_t pos = 0;
  for (size_t piece = 1; pos < data.size(); piece = piece * 3 % 17 + 1) {
    size_t n = std::min(piece, data.size() - pos);
    reg = Crc32Update(reg, data.data() + pos, n);
    pos += n;
  }
  EXPECT_EQ(~reg, whole);
  uint32_t bytewise = 0xFFFFFFFFu;
  for (uint8_t b : data) bytewise = Crc32Step(bytewise, b);
  EXPECT_EQ(~bytewise, whole);
}

// The carry-less multiplication against the tables: every length up to 300, then random
// lengths, each from unaligned starts and with a register already under way.
TEST(Crc32, CarryLessMultiplicationEqualsTheTables) {
  if (!detail::Crc32HasClmul()) GTEST_SKIP() << "no PCLMULQDQ on this processor";
  std::vector<uint8_t> data(70000);
  uint32_t x = 2463534242u;
  for (auto& b : data) b = uint8_t((x ^= x << 13, x ^= x >> 17, x ^= x << 5));
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (int i = 0; i < 200; ++i) lengths.push_back(size_t(x = x * 1103515245u + 12345u) % 65000);
  for (size_t n : lengths) {
    for (size_t start : {0, 1, 3, 7, 8, 15}) {
      for (uint32_t reg : {0xFFFFFFFFu, 0x12345678u, 0u}) {
        const uint8_t* p = data.data() + start;
        uint32_t want = detail::Crc32UpdateTable(reg, p, n);
        EXPECT_EQ(Crc32Update(reg, p, n), want) << n << " " << start;
        if (n >= 64 && n % 16 == 0) {
          EXPECT_EQ(detail::Crc32UpdateClmul(reg, p, n), want) << n;
        }
      }
    }
  }
}
