// CRC-32 by carry-less multiplication (PCLMULQDQ), after the folding method of Gopal et al.,
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction" (Intel, 2009),
// in the bit-reflected form the zip polynomial uses.
//
// Four 128-bit lanes take 64 bytes a round: each lane is multiplied by x^(512+-64) mod P and
// the next 64 bytes are added. The lanes are then folded into one (x^(128+-64) mod P), the
// remaining 16-byte blocks likewise, and the 128 bits reduced to 64, then to 32, and last a
// Barrett reduction gives the register. Constants (all reflected, 33 bits):
//   k1 = x^(4*128+32) mod P,  k2 = x^(4*128-32) mod P     fold by 64 bytes
//   k3 = x^(128+32) mod P,    k4 = x^(128-32) mod P       fold by 16 bytes
//   k5 = x^64 mod P                                       128 -> 64 bits
//   P' = P (reflected),       mu = floor(x^64 / P)        Barrett reduction
// The test compares this with the table code on every length and alignment that matters.
#include "zip/crc32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace zip::detail {

namespace {

alignas(16) const uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};  // k1, k2
alignas(16) const uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};  // k3, k4
alignas(16) const uint64_t kFold64[2] = {0x0163cd6124, 0};            // k5
alignas(16) const uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};  // P', mu

#define ORB_CLMUL __attribute__((target("pclmul,sse4.1")))

ORB_CLMUL inline __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

ORB_CLMUL inline __m128i Constants(const uint64_t* k) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(k));
}

// x times k folded onto the next 16 bytes: the low half by k[0], the high half by k[1].
ORB_CLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

}  // namespace

bool Crc32HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

ORB_CLMUL uint32_t Crc32UpdateClmul(uint32_t reg, const uint8_t* p, size_t n) {
  
  __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(int(reg)));
  __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
  p += 64;
  n -= 64;
  __m128i k = Constants(kFold4);
  while (n >= 64) {
    x0 = Fold(x0, k, Load(p));
    x1 = Fold(x1, k, Load(p + 16));
    x2 = Fold(x2, k, Load(p + 32));
    x3 = Fold(x3, k, Load(p + 48));
    p += 64;
    n -= 64;
  }
  k = Constants(kFold1);
  __m128i x = Fold(x0, k, x1);
  x = Fold(x, k, x2);
  x = Fold(x, k, x3);
  while (n >= 16) {
    x = Fold(x, k, Load(p));
    p += 16;
    n -= 16;
  }

  // 128 -> 64 bits: the low half times k4 onto the high half.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  x = _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x10), _mm_srli_si128(x, 8));
  // 64 -> 32 bits plus 32 to reduce: the low 32 bits times k5 onto the rest.
  k = Constants(kFold64);
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x00),
                    _mm_srli_si128(x, 4));
  // Barrett: q = (x mod x^32) * mu mod x^32, then x + q * P leaves the register in bits 32..63.
  k = Constants(kBarrett);
  __m128i q = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x10), low32);
  x = _mm_xor_si128(x, _mm_clmulepi64_si128(q, k, 0x00));
  return uint32_t(_mm_extract_epi32(x, 1));
}

}  // namespace zip::detail

#else

namespace zip::detail {

bool Crc32HasClmul() {
  return false;
}

uint32_t Crc32UpdateClmul(uint32_t reg, const uint8_t* p, size_t n) {
  return Crc32UpdateTable(reg, p, n);
}

}  // namespace zip::detail

#endif
