#include "zip/decrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zip;

TEST(ZipKeys, EncryptedBlocksDecryptWithTheSamePasswordOnly) {
  std::string text = "Balancete de verificação, dezembro";
  std::vector<uint8_t> header(12, 0x55);
  header[11] = 0xA7;  // check byte
  std::vector<uint8_t> data(header);
  data.insert(data.end(), text.begin(), text.end());
  TZipKeys enc;
  enc.InitKeys("segredo");
  enc.EncryptBlock(data.data(), data.size());

  TZipKeys dec;
  std::vector<uint8_t> copy(data);
  EXPECT_EQ(dec.DecryptHeader("segredo", copy.data()), 0xA7);
  // In pieces, as the blocks arrive.
  dec.DecryptBlock(copy.data() + 12, 5);
  dec.DecryptBlock(copy.data() + 17, copy.size() - 17);
  EXPECT_EQ(std::string(copy.begin() + 12, copy.end()), text);

  std::vector<uint8_t> wrong(data);
  TZipKeys other;
  other.DecryptHeader("Segredo", wrong.data());
  other.DecryptBlock(wrong.data() + 12, wrong.size() - 12);
  EXPECT_NE(std::string(wrong.begin() + 12, wrong.end()), text);
}

TEST(ZipKeys, CheckValueComesFromTheTimeWithADataDescriptor) {
  uint32_t stamp = 0x5A8C6B2E, crc = 0xCBF43926;
  EXPECT_EQ(PasswordCheckValue(0x0001, stamp, crc), 0xCB);
  EXPECT_EQ(PasswordCheckValue(0x0009, stamp, crc), 0x6B);
}
