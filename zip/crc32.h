// CRC-32 of the zip format: ISO 3309 polynomial 0xEDB88320 (bit-reflected),
// register starting at 0xFFFFFFFF and complemented at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zip {

// The 256-entry table of the standard CRC-32, shared with the PKZIP key schedule.
const uint32_t* Crc32Table();

// One step of the register with one byte (no pre- or post-conditioning).
inline uint32_t Crc32Step(uint32_t reg, uint8_t b) {
  return Crc32Table()[(reg ^ b) & 0xFF] ^ (reg >> 8);
}

// Runs the register over n bytes; the caller starts at 0xFFFFFFFF and complements at the end.
// Carry-less multiplication where the processor has it, the tables otherwise.
uint32_t Crc32Update(uint32_t reg, const void* data, size_t n);

namespace detail {
// The two ways Crc32Update chooses between, for tests and benchmarks.
uint32_t Crc32UpdateTable(uint32_t reg, const void* data, size_t n);
bool Crc32HasClmul();
// n at least 64 and a multiple of 16.
uint32_t Crc32UpdateClmul(uint32_t reg, const uint8_t* data, size_t n);
}  // namespace detail

// The finished CRC-32 of a whole buffer.
inline uint32_t Crc32(const void* data, size_t n) {
  return ~Crc32Update(0xFFFFFFFFu, data, n);
}

}  // namespace zip
