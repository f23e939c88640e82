#include <gtest/gtest.h>

#include "tests/zip/ziptest.h"
#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/zipexcept.h"

using namespace zip;
using ziptest::BitWriter;

namespace {

std::string UnshrinkCodes(const std::vector<std::pair<uint32_t, unsigned>>& codes) {
  BitWriter w;
  for (auto [code, bits] : codes) w.Put(code, bits);
  auto data = w.Bytes();
  TMemoryInput in(data.data(), data.size());
  TVectorOutput out(1 << 20);
  Unshrink(data.size(), in, out);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

}  // namespace

TEST(Unshrink, UnpacksTheShrunkLegacyArchive) {
  auto e = ziptest::LoadLegacyEntry("shrink.zip");
  ASSERT_EQ(e.params.method, 1);
  auto out = DecodeBuffer(e.params, e.data.data());
  EXPECT_EQ(out, ziptest::LegacyText());
  EXPECT_EQ(Crc32(out.data(), out.size()), 0x22957a6eu);
}

TEST(Unshrink, KwKwKGrowthAndPartialClear) {
  EXPECT_EQ(UnshrinkCodes({{'a', 9}, {257, 9}}), "aaa");
  // 256 1 widens the codes to 10 bits.
  EXPECT_EQ(UnshrinkCodes({{'a', 9}, {'b', 9}, {256, 9}, {1, 9}, {257, 10}}), "abab");
  // Codes: 257 "ab", 258 "ba", 259 "abc"; the partial clear frees the leaves 258 and 259 and
  // keeps 257, so the next codes are taken again from 258: 258 "ca", 259 "abc".
  EXPECT_EQ(
      UnshrinkCodes(
          {{'a', 9}, {'b', 9}, {257, 9}, {'c', 9}, {256, 9}, {2, 9}, {257, 9}, {258, 9}, {259, 9}}),
      "ababcabcaabc");
}

TEST(Unshrink, HostileCodesAreDataErrors) {
  std::vector<std::pair<uint32_t, unsigned>> grow = {{'a', 9}};
  for (unsigned bits = 9; bits <= 13; ++bits)
    grow.push_back({256, bits}), grow.push_back({1, bits});
  EXPECT_THROW(UnshrinkCodes(grow), EZipDataError);                          // code size 14
  EXPECT_THROW(UnshrinkCodes({{300, 9}}), EZipDataError);                    // first code no byte
  EXPECT_THROW(UnshrinkCodes({{'a', 9}, {256, 9}, {7, 9}}), EZipDataError);  // control 7
  EXPECT_THROW(UnshrinkCodes({{'a', 9}, {400, 9}}), EZipDataError);          // code never made
  // A leaf freed while it is the previous code becomes its own prefix: a cycle, refused.
  EXPECT_THROW(UnshrinkCodes({{'a', 9}, {'b', 9}, {257, 9}, {256, 9}, {2, 9}, {'c', 9}, {257, 9}}),
               EZipDataError);
  auto e = ziptest::LoadLegacyEntry("shrink.zip");
  ziptest::ShakeDecoder(e.data, [&](const std::vector<uint8_t>& d) {
    TMemoryInput in(d.data(), d.size());
    TVectorOutput out(e.params.uncompressedSize);
    Unshrink(d.size(), in, out);
  });
}
