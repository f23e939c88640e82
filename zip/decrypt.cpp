#include "zip/decrypt.h"

#include "zip/crc32.h"

namespace zip {

void TZipKeys::InitKeys(std::string_view password) {
  key_[0] = 0x12345678u;
  key_[1] = 0x23456789u;
  key_[2] = 0x34567890u;
  for (char c : password) UpdateKeys(uint8_t(c));
}

void TZipKeys::UpdateKeys(uint8_t b) {
  key_[0] = Crc32Step(key_[0], b);
  key_[1] = (key_[1] + (key_[0] & 0xFF)) * 134775813u + 1;
  key_[2] = Crc32Step(key_[2], uint8_t(key_[1] >> 24));
}

uint8_t TZipKeys::DecryptByte() const {
  uint32_t t = (key_[2] & 0xFFFF) | 2;
  return uint8_t(((t * (t ^ 1)) >> 8) & 0xFF);
}

void TZipKeys::DecryptBlock(uint8_t* buf, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t plain = buf[i] ^ DecryptByte();
    buf[i] = plain;
    UpdateKeys(plain);
  }
}

void TZipKeys::EncryptBlock(uint8_t* buf, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t plain = buf[i];
    buf[i] = plain ^ DecryptByte();
    UpdateKeys(plain);
  }
}

uint8_t TZipKeys::DecryptHeader(std::string_view password, uint8_t* header12) {
  InitKeys(password);
  DecryptBlock(header12, kEncryptionHeaderSize);
  return header12[kEncryptionHeaderSize - 1];
}

}  // namespace zip
