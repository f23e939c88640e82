// Traditional PKWARE encryption of zip entries: three 32-bit keys driven by the
// password, a 12-byte header in front of the data whose last byte checks the password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zip {

constexpr size_t kEncryptionHeaderSize = 12;

class TZipKeys {
 public:
  TZipKeys() { InitKeys({}); }

  // Keys := the initial values, then one update per password byte (bytes as they stand).
  void InitKeys(std::string_view password);
  void UpdateKeys(uint8_t b);
  uint8_t DecryptByte() const;

  // In place; each plain byte feeds the keys, so blocks must come in stream order.
  void DecryptBlock(uint8_t* buf, size_t n);
  void EncryptBlock(uint8_t* buf, size_t n);

  // Initialises the keys from the password and decrypts the 12-byte header in place;
  // returns its last byte, to be compared with the entry's check value. The keys are
  // then ready for the entry's data.
  uint8_t DecryptHeader(std::string_view password, uint8_t* header12);

 private:
  uint32_t key_[3];
};

// The byte the last header byte must equal: the high byte of the DOS time when the
// entry has a data descriptor (its CRC was not known when the header was written),
// else the high byte of the CRC.
inline uint8_t PasswordCheckValue(uint16_t flag, uint32_t timeDate, uint32_t crc) {
  return (flag & 8) ? uint8_t((timeDate >> 8) & 0xFF) : uint8_t(crc >> 24);
}

}  // namespace zip
