// MD5 message digest (RFC 1321) of a byte string, and its lower-case hexadecimal form. The
// web-service requests send MD5Hex(CalculaMD5(password + "ddmmyyyy")) instead of the password.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QByteArray>
#include <QString>

using TMD5Digest = std::array<uint8_t, 16>;

// Digest of exactly the bytes given, no terminator, no character-set conversion.
TMD5Digest CalculaMD5(std::string_view texto);
TMD5Digest CalculaMD5(const QByteArray& texto);
inline TMD5Digest CalculaMD5(const char* texto) { return CalculaMD5(std::string_view(texto)); }
// 32 characters "0123456789abcdef", high nibble first, in digest order.
QString MD5Hex(const TMD5Digest& digest);

// Incremental form: Update any number of times, then Final (which clears the context).
class TMD5Context {
 public:
  TMD5Context();
  void Update(const uint8_t* data, size_t count);
  TMD5Digest Final();

 private:
  void Transform(const uint8_t* block);

  uint32_t state_[4];
  uint32_t count_[2];  // bits digested, low word first
  uint8_t buffer_[64];
};
