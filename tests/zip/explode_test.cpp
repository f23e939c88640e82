#include <gtest/gtest.h>

#include "tests/zip/ziptest.h"
#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/zipexcept.h"

using namespace zip;
using ziptest::BitWriter;

namespace {

std::vector<uint8_t> ExplodeBytes(uint16_t flags, const std::vector<uint8_t>& data, uint64_t size) {
  TMemoryInput in(data.data(), data.size());
  TVectorOutput out(size);
  Explode(flags, data.size(), size, in, out);
  return out.Bytes();
}

// A tree of n values that all have the same bit length: one byte of run-length coding per 16.
void PutFlatTree(BitWriter& w, unsigned n, unsigned len) {
  w.Put(n / 16 - 1, 8);
  for (unsigned i = 0; i < n / 16; ++i) w.Put(15 << 4 | (len - 1), 8);
}
// Shannon-Fano codes are sent inverted.
void PutSym(BitWriter& w, unsigned sym, unsigned len) {
  w.PutCode(~sym & ((1u << len) - 1), len);
}

}  // namespace

TEST(Explode, UnpacksTheImplodedLegacyArchive) {
  auto e = ziptest::LoadLegacyEntry("implode.zip");
  ASSERT_EQ(e.params.method, 6);
  auto out = DecodeBuffer(e.params, e.data.data());
  EXPECT_EQ(out, ziptest::LegacyText());
  EXPECT_EQ(Crc32(out.data(), out.size()), 0x22957a6eu);
}

TEST(Explode, TwoTreesWithRawLiteralsAndA4KDictionary) {
  BitWriter w;
  PutFlatTree(w, 64, 6);  // lengths
  PutFlatTree(w, 64, 6);  // distances
  w.Put(1, 1), w.Put('x', 8);
  w.Put(1, 1), w.Put('y', 8);
  // match: distance 2 (low 6 bits 1, high 0), length 0 + minimum 2 -> "xy"
  w.Put(0, 1), w.Put(1, 6), PutSym(w, 0, 6), PutSym(w, 0, 6);
  // match reaching 5 back from position 4: one zero byte first, then "xyx"; length 63 + 1 + 2
  w.Put(0, 1), w.Put(4, 6), PutSym(w, 0, 6), PutSym(w, 63, 6), w.Put(1, 8);
  auto out = ExplodeBytes(0, w.Bytes(), 4 + 66);
  std::string expected = "xyxy";
  std::string cycle = std::string(1, '\0') + "xyxy";  // what a distance of 5 repeats
  for (int i = 0; i < 66; ++i) expected += cycle[i % 5];
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(Explode, BadTreesAndShortDataAreDataErrors) {
  auto e = ziptest::LoadLegacyEntry("implode.zip");
  {
    BitWriter w;  // 16 values described for a tree of 64
    w.Put(0, 8), w.Put(15 << 4 | 5, 8);
    EXPECT_THROW(ExplodeBytes(0, w.Bytes(), 10), EZipDataError);
  }
  {
    BitWriter w;  // 80 values described for a tree of 64
    w.Put(4, 8);
    for (int i = 0; i < 5; ++i) w.Put(15 << 4 | 5, 8);
    EXPECT_THROW(ExplodeBytes(0, w.Bytes(), 10), EZipDataError);
  }
  {
    BitWriter w;  // 64 codes of 5 bits: over-subscribed
    PutFlatTree(w, 64, 5);
    EXPECT_THROW(ExplodeBytes(0, w.Bytes(), 10), EZipDataError);
  }
  for (size_t n = 0; n < e.data.size(); ++n) {
    std::vector<uint8_t> cut(e.data.begin(), e.data.begin() + n);
    EXPECT_THROW(ExplodeBytes(e.params.flags, cut, e.params.uncompressedSize), EZipDataError) << n;
  }
  ziptest::ShakeDecoder(e.data, [&](const std::vector<uint8_t>& d) {
    ExplodeBytes(e.params.flags, d, e.params.uncompressedSize);
  });
}
