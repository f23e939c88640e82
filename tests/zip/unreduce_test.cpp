#include <gtest/gtest.h>

#include "tests/zip/ziptest.h"
#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/zipexcept.h"

using namespace zip;
using ziptest::BitWriter;

namespace {

std::vector<uint8_t> UnreduceBytes(int factor, const std::vector<uint8_t>& data, uint64_t size) {
  TMemoryInput in(data.data(), data.size());
  TVectorOutput out(size);
  Unreduce(factor, data.size(), size, in, out);
  return out.Bytes();
}

}  // namespace

TEST(Unreduce, UnpacksTheReducedLegacyArchive) {
  auto e = ziptest::LoadLegacyEntry("reduce.zip");
  ASSERT_EQ(e.params.method, 5);
  auto out = DecodeBuffer(e.params, e.data.data());
  EXPECT_EQ(out, ziptest::LegacyText());
  EXPECT_EQ(Crc32(out.data(), out.size()), 0x22957a6eu);
}

TEST(Unreduce, FollowersEscapesAndMatchesBeforeTheStart) {
  BitWriter w;
  // Follower sets from 255 down: 'a' (97) is followed by 'b' only; the rest have none.
  for (int x = 255; x >= 0; --x) {
    if (x == 'a') {
      w.Put(1, 6), w.Put('b', 8);
    } else {
      w.Put(0, 6);
    }
  }
  w.Put('a', 8);
  w.Put(0, 1), w.Put(0, 1);    // after 'a': follower 0 = 'b'
  w.Put(144, 8), w.Put(0, 8);  // DLE 0: the byte 144
  // factor 1: DLE V D with V = 2 (length 2 + 3), distance ((V >> 7) & 1) * 256 + D + 1 = 5:
  // two bytes before the start are zeros, then "ab" and the 144 again.
  w.Put(144, 8), w.Put(2, 8), w.Put(4, 8);
  std::vector<uint8_t> expected = {'a', 'b', 144, 0, 0, 'a', 'b', 144};
  EXPECT_EQ(UnreduceBytes(1, w.Bytes(), expected.size()), expected);
}

TEST(Unreduce, ShortAndDamagedData) {
  auto e = ziptest::LoadLegacyEntry("reduce.zip");
  for (size_t n = 0; n < e.data.size(); ++n) {
    std::vector<uint8_t> cut(e.data.begin(), e.data.begin() + n);
    EXPECT_THROW(UnreduceBytes(4, cut, e.params.uncompressedSize), EZipDataError) << n;
  }
  EXPECT_THROW(UnreduceBytes(5, e.data, 10), EZipDataError);
  for (int factor = 1; factor <= 4; ++factor)
    ziptest::ShakeDecoder(e.data, [&](const std::vector<uint8_t>& d) {
      UnreduceBytes(factor, d, e.params.uncompressedSize);
    });
}
