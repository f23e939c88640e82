// RFC 1321: four rounds of sixteen steps over 64-byte blocks, words little-endian.
#include "maintenance/md5.h"

#include <cstring>

namespace {

constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }
constexpr uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
  a = Rotl(a + Fn(b, c, d) + x + ac, s) + b;
}

void Decode(uint32_t* out, const uint8_t* in, size_t len) {
  for (size_t i = 0, j = 0; j < len; ++i, j += 4)
    out[i] = uint32_t(in[j]) | (uint32_t(in[j + 1]) << 8) | (uint32_t(in[j + 2]) << 16) |
             (uint32_t(in[j + 3]) << 24);
}

void Encode(uint8_t* out, const uint32_t* in, size_t len) {
  for (size_t i = 0, j = 0; j < len; ++i, j += 4) {
    out[j] = uint8_t(in[i]);
    out[j + 1] = uint8_t(in[i] >> 8);
    out[j + 2] = uint8_t(in[i] >> 16);
    out[j + 3] = uint8_t(in[i] >> 24);
  }
}

// Per step: message word index, shift, sine constant (RFC 1321, section 3.4).
struct TPasso {
  uint8_t k, s;
  uint32_t t;
};
constexpr TPasso kRodadas[64] = {
    {0, 7, 0xd76aa478},  {1, 12, 0xe8c7b756},  {2, 17, 0x242070db},  {3, 22, 0xc1bdceee},
    {4, 7, 0xf57c0faf},  {5, 12, 0x4787c62a},  {6, 17, 0xa8304613},  {7, 22, 0xfd469501},
    {8, 7, 0x698098d8},  {9, 12, 0x8b44f7af},  {10, 17, 0xffff5bb1}, {11, 22, 0x895cd7be},
    {12, 7, 0x6b901122}, {13, 12, 0xfd987193}, {14, 17, 0xa679438e}, {15, 22, 0x49b40821},
    {1, 5, 0xf61e2562},  {6, 9, 0xc040b340},   {11, 14, 0x265e5a51}, {0, 20, 0xe9b6c7aa},
    {5, 5, 0xd62f105d},  {10, 9, 0x02441453},  {15, 14, 0xd8a1e681}, {4, 20, 0xe7d3fbc8},
    {9, 5, 0x21e1cde6},  {14, 9, 0xc33707d6},  {3, 14, 0xf4d50d87},  {8, 20, 0x455a14ed},
    {13, 5, 0xa9e3e905}, {2, 9, 0xfcefa3f8},   {7, 14, 0x676f02d9},  {12, 20, 0x8d2a4c8a},
    {5, 4, 0xfffa3942},  {8, 11, 0x8771f681},  {11, 16, 0x6d9d6122}, {14, 23, 0xfde5380c},
    {1, 4, 0xa4beea44},  {4, 11, 0x4bdecfa9},  {7, 16, 0xf6bb4b60},  {10, 23, 0xbebfbc70},
    {13, 4, 0x289b7ec6}, {0, 11, 0xeaa127fa},  {3, 16, 0xd4ef3085},  {6, 23, 0x04881d05},
    {9, 4, 0xd9d4d039},  {12, 11, 0xe6db99e5}, {15, 16, 0x1fa27cf8}, {2, 23, 0xc4ac5665},
    {0, 6, 0xf4292244},  {7, 10, 0x432aff97},  {14, 15, 0xab9423a7}, {5, 21, 0xfc93a039},
    {12, 6, 0x655b59c3}, {3, 10, 0x8f0ccc92},  {10, 15, 0xffeff47d}, {1, 21, 0x85845dd1},
    {8, 6, 0x6fa87e4f},  {15, 10, 0xfe2ce6e0}, {6, 15, 0xa3014314},  {13, 21, 0x4e0811a1},
    {4, 6, 0xf7537e82},  {11, 10, 0xbd3af235}, {2, 15, 0x2ad7d2bb},  {9, 21, 0xeb86d391},
};

}  // namespace

TMD5Context::TMD5Context() {
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  count_[0] = count_[1] = 0;
  std::memset(buffer_, 0, sizeof buffer_);
}

void TMD5Context::Transform(const uint8_t* block) {
  uint32_t x[16];
  Decode(x, block, 64);
  uint32_t v[4] = {state_[0], state_[1], state_[2], state_[3]};
  for (int i = 0; i < 64; ++i) {
    // The register that takes the step rotates a, d, c, b.
    uint32_t& a = v[(64 - i) % 4];
    const uint32_t b = v[(65 - i) % 4], c = v[(66 - i) % 4], d = v[(67 - i) % 4];
    const TPasso& p = kRodadas[i];
    switch (i / 16) {
      case 0: Step<F>(a, b, c, d, x[p.k], p.s, p.t); break;
      case 1: Step<G>(a, b, c, d, x[p.k], p.s, p.t); break;
      case 2: Step<H>(a, b, c, d, x[p.k], p.s, p.t); break;
      default: Step<I>(a, b, c, d, x[p.k], p.s, p.t); break;
    }
  }
  for (int i = 0; i < 4; ++i) state_[i] += v[i];
}

void TMD5Context::Update(const uint8_t* data, size_t count) {
  size_t index = (count_[0] >> 3) & 0x3F;
  const uint64_t bits = uint64_t(count) << 3;
  const uint32_t antes = count_[0];
  count_[0] += uint32_t(bits);
  count_[1] += uint32_t(bits >> 32) + (count_[0] < antes ? 1 : 0);
  const size_t falta = 64 - index;
  size_t i = 0;
  if (count >= falta) {
    std::memcpy(buffer_ + index, data, falta);
    Transform(buffer_);
    for (i = falta; i + 63 < count; i += 64) Transform(data + i);
    index = 0;
  }
  if (count > i) std::memcpy(buffer_ + index, data + i, count - i);
}

TMD5Digest TMD5Context::Final() {
  uint8_t bits[8];
  Encode(bits, count_, 8);
  static const uint8_t kPad[64] = {0x80};
  const size_t index = (count_[0] >> 3) & 0x3F;
  const size_t pad = index < 56 ? 56 - index : 120 - index;
  Update(kPad, pad);
  Update(bits, 8);
  TMD5Digest digest;
  Encode(digest.data(), state_, 16);
  *this = TMD5Context();
  std::memset(state_, 0, sizeof state_);
  return digest;
}

TMD5Digest CalculaMD5(std::string_view texto) {
  TMD5Context ctx;
  ctx.Update(reinterpret_cast<const uint8_t*>(texto.data()), texto.size());
  return ctx.Final();
}

TMD5Digest CalculaMD5(const QByteArray& texto) {
  return CalculaMD5(std::string_view(texto.constData(), size_t(texto.size())));
}

QString MD5Hex(const TMD5Digest& digest) {
  static const char kHex[] = "0123456789abcdef";
  QString s;
  s.reserve(32);
  for (uint8_t b : digest) {
    s += QLatin1Char(kHex[b >> 4]);
    s += QLatin1Char(kHex[b & 15]);
  }
  return s;
}
