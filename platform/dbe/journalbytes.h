// Byte helpers of the engine's journals (hold journal, redo log): little-endian fields, a
// checksum, whole writes.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace dbe::journalbytes {

inline void PutLe(uint8_t* out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = uint8_t(v >> (8 * i));
}

inline uint64_t GetLe(const uint8_t* in, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | in[i];
  return v;
}

// FNV-1a over the bytes, four a step: the hold journal checksums every unit it saves.
inline uint32_t Fnv(const uint8_t* p, size_t n) {
  constexpr uint32_t kPrime = 16777619u;
  uint32_t h = 2166136261u;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    h = (h ^ p[i]) * kPrime;
    h = (h ^ p[i + 1]) * kPrime;
    h = (h ^ p[i + 2]) * kPrime;
    h = (h ^ p[i + 3]) * kPrime;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
  return h;
}

// Writes all n bytes (at the descriptor's offset, or at `at` when it is not negative),
// going on after EINTR; false on failure with errno set.
bool WriteAll(int fd, const uint8_t* p, size_t n, int64_t at = -1);

// Raises EDbeError(WriteFailed): "<what> <path> (<error's text>)".
[[noreturn]] void Failed(const QString& path, const char* what, int error);

}  // namespace dbe::journalbytes
