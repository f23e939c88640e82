#include "zip/decode.h"

#include <gtest/gtest.h>

#include "tests/zip/ziptest.h"
#include "zip/zipexcept.h"

using namespace zip;

namespace {

class CountingInput : public TMemoryInput {
 public:
  using TMemoryInput::TMemoryInput;
  void ReadBlock(uint8_t* buffer, size_t count) override {
    blocks.push_back(count);
    TMemoryInput::ReadBlock(buffer, count);
  }
  const uint8_t* ReadDirect(size_t count) override {
    blocks.push_back(count);
    return TMemoryInput::ReadDirect(count);
  }
  std::vector<size_t> blocks;
};

class CountingOutput : public TVectorOutput {
 public:
  void WriteBlock(const uint8_t* data, size_t count) override {
    blocks.push_back(count);
    TVectorOutput::WriteBlock(data, count);
  }
  std::vector<size_t> blocks;
};

}  // namespace

TEST(Decode, StoredEntriesMoveInBlocksOf32K) {
  std::vector<uint8_t> data(100000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  CountingInput in(data.data(), data.size());
  CountingOutput out;
  DecodeEntry(TDecodeParams{0, 0, data.size(), data.size()}, in, out);
  const std::vector<size_t> blocks = {32768, 32768, 32768, 1696};
  EXPECT_EQ(in.blocks, blocks);
  EXPECT_EQ(out.blocks, blocks);
  EXPECT_EQ(out.Bytes(), data);
}

TEST(Decode, MethodsAndLimits) {
  for (uint16_t m : {0, 1, 2, 3, 4, 5, 6, 8}) EXPECT_TRUE(IsSupportedMethod(m)) << m;
  for (uint16_t m : {7, 9, 12, 99}) EXPECT_FALSE(IsSupportedMethod(m)) << m;
  uint8_t none = 0;
  EXPECT_THROW(DecodeBuffer(TDecodeParams{7, 0, 0, 0}, &none), EZipDataError);
  // A fixed deflate block "abc": the dispatch reaches inflate, and the size limit holds.
  ziptest::BitWriter w;
  w.Put(1, 1), w.Put(1, 2);
  for (char c : std::string("abc")) w.PutCode(0x30 + c, 8);
  w.PutCode(0, 7);
  auto bytes = w.Bytes();
  auto out = DecodeBuffer(TDecodeParams{8, 0, bytes.size(), 3}, bytes.data());
  EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
  EXPECT_THROW(DecodeBuffer(TDecodeParams{8, 0, bytes.size(), 2}, bytes.data()),
               EBiggerThanUncompressed);
  // The input running dry is the input's error, not a data error.
  TMemoryInput in(bytes.data(), bytes.size());
  TVectorOutput sink;
  EXPECT_THROW(DecodeEntry(TDecodeParams{0, 0, bytes.size() + 5, 99}, in, sink), EFatalUnzipError);
}
