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
