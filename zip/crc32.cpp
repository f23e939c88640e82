#include "zip/crc32.h"

#include <array>
#include <cstring>

namespace zip {

namespace {

// Slice-by-8 tables: T[k][b] is the register after byte b followed by k zero bytes.
struct Tables {
  std::array<std::array<uint32_t, 256>, 8> t{};
  Tables() {
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t c = b;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][b] = c;
    }
    for (uint32_t b = 0; b < 256; ++b)
      for (int k = 1; k < 8; ++k) t[k][b] = t[0][t[k - 1][b] & 0xFF] ^ (t[k - 1][b] >> 8);
  }
};

const Tables& tables() {
  static const Tables tabs;
  return tabs;
}

}  // namespace

const uint32_t* Crc32Table() {
  return tables().t[0].data();
}

uint32_t Crc32Update(uint32_t reg, const void* data, size_t n) {
  // Below 64 bytes the set-up of the multiplication costs more than the tables.
  if (n >= 64 && detail::Crc32HasClmul()) {
    size_t bulk = n & ~size_t(15);
    reg = detail::Crc32UpdateClmul(reg, static_cast<const uint8_t*>(data), bulk);
    return detail::Crc32UpdateTable(reg, static_cast<const uint8_t*>(data) + bulk, n - bulk);
  }
  return detail::Crc32UpdateTable(reg, data, n);
}

uint32_t detail::Crc32UpdateTable(uint32_t reg, const void* data, size_t n) {
  const auto& t = tables().t;
  auto p = static_cast<const uint8_t*>(data);
  while (n >= 8) {
    // Little-endian assembly keeps the slicing independent of the host byte order.
    uint32_t lo =
        reg ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    uint32_t hi =
        uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    reg = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) reg = t[0][(reg ^ *p++) & 0xFF] ^ (reg >> 8);
  return reg;
}

}  // namespace zip
