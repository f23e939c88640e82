#include "dbfengine/dbfrecordcodec.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dbfcodec {

namespace {

// First non-blank of [q, end): eight characters at a time while they are all blanks (numbers
// are right-aligned, so most of a wide field is leading blanks).
inline const char* skipBlanks(const char* q, const char* end) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  while (std::endian::native == std::endian::little && end - q >= 8) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    const uint64_t diff = w ^ kBlanks;
    if (diff) return q + (__builtin_ctzll(diff) >> 3);
    q += 8;
  }
  while (q < end && *q == ' ') ++q;
  return q;
}

}  // namespace

bool parseInt(const char* p, size_t n, int64_t& out) {
  size_t i = size_t(skipBlanks(p, p + n) - p);
  if (i == n) return false;
  bool neg = false;
  if (p[i] == '+' || p[i] == '-') {
    neg = p[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && (p[i] == '$' || p[i] == 'x' || p[i] == 'X')) {
    base = 16;
    ++i;
  }
  if (i == n) return false;
  uint64_t v = 0;
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    unsigned d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    if (v > (UINT64_MAX - d) / base) return false;
    v = v * base + d;
  }
  if (neg) {
    if (v > uint64_t(INT64_MAX) + 1) return false;
    out = static_cast<int64_t>(0 - v);
  } else {
    if (v > uint64_t(INT64_MAX)) return false;
    out = static_cast<int64_t>(v);
  }
  return true;
}

bool parseFloat(const char* p, size_t n, double& out) {
  const char* q = p;
  const char* const end = p + n;
  q = skipBlanks(q, end);
  if (q == end) return false;
  // Fast path, one pass: plain decimal text whose digits form an integer below 2^53. That
  // integer and the power of ten are exact doubles, so one division rounds correctly and gives
  // the same value as the general conversion below.
  {
    const bool neg = *q == '-';
    const char* digits = neg ? q + 1 : q;
    const char* r = digits;
    const char* dot = nullptr;
    uint64_t m = 0;
    unsigned dots = 0;
    // Where the point falls varies from value to value: digits and point are taken without a
    // branch on either (conditional moves), so only the end of the text is a real branch.
    for (; r < end; ++r) {
      const unsigned char c = static_cast<unsigned char>(*r);
      const unsigned d = unsigned(c) - '0';
      const bool isDigit = d < 10;
      const bool isDot = c == '.';
      if (!(isDigit | isDot)) break;
      m = isDigit ? m * 10 + d : m;
      dot = isDot ? r : dot;
      dots += isDot;
    }
    if (dots > 1) {  // two points: not a number of this shape
      dot = nullptr;
      r = digits;
    }
    const char* tail = r;
    while (tail < end && *tail == ' ') ++tail;
    const long count = (r - digits) - (dot ? 1 : 0);
    const long frac = dot ? r - dot - 1 : 0;
    if (tail == end && count > 0 && count <= 19 && m <= (uint64_t(1) << 53) && frac <= 22) {
      static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      const double v = double(m) / kPow10[frac];
      out = neg ? -v : v;
      return true;
    }
  }
  size_t b = size_t(q - p), e = n;
  while (e > b && p[e - 1] == ' ') --e;
  if (p[b] == '+') {
    ++b;
    if (b == e || p[b] == '-') return false;
  }
  // A decimal number begins with a digit or a point after its sign: from_chars alone would
  // also take "nan", "inf" and "infinity", which no writer of a numeric field means.
  const size_t first = b < e && p[b] == '-' ? b + 1 : b;
  if (first == e || !((p[first] >= '0' && p[first] <= '9') || p[first] == '.')) return false;
  double v = 0;
  auto r = std::from_chars(p + b, p + e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != p + e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool formatInt(int64_t v, char* dst, int len) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  int n = int(r.ptr - buf);
  if (n > len) return false;
  std::memset(dst, ' ', len - n);
  std::memcpy(dst + len - n, buf, n);
  return true;
}

namespace {

// v when it is the double nearest to a whole number k of units of 10^-dec, |k| < 2^50: the
// ulp of v is then under a unit, so v rounded to dec places is k itself, written from its
// digits without to_chars' exact decimal expansion (the amounts of a ledger are such values).
bool formatScaled(double v, char* dst, int len, int dec) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static constexpr int64_t kUnit[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  if (dec > 9) return false;
  const double m = v * kScale[dec];
  if (!(std::fabs(m) < 0x1p50)) return false;
  const int64_t k = std::llround(m);
  if (double(k) / kScale[dec] != v) return false;
  char buf[32];
  char* p = buf + sizeof buf;
  uint64_t a = k < 0 ? uint64_t(-k) : uint64_t(k);
  uint64_t ip = a / uint64_t(kUnit[dec]), fp = a % uint64_t(kUnit[dec]);
  if (dec > 0) {
    for (int i = 0; i < dec; ++i, fp /= 10) *--p = char('0' + fp % 10);
    *--p = '.';
  }
  do {
    *--p = char('0' + ip % 10);
    ip /= 10;
  } while (ip);
  if (k < 0) *--p = '-';
  const int n = int(buf + sizeof buf - p);
  if (n > len) return false;
  std::memset(dst, ' ', size_t(len - n));
  std::memcpy(dst + len - n, p, size_t(n));
  return true;
}

}  // namespace

bool formatFixed(double v, char* dst, int len, int dec) {
  if (!std::isfinite(v)) return false;
  if (dec < 0) dec = 0;
  if (dec > 60) dec = 60;
  if (formatScaled(v, dst, len, dec)) return true;
  return formatFixedExact(v, dst, len, dec);
}

bool formatFixedExact(double v, char* dst, int len, int dec) {
  if (!std::isfinite(v)) return false;
  char buf[400];
  if (dec < 0) dec = 0;
  if (dec > 60) dec = 60;
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, dec);
  if (r.ec != std::errc()) return false;
  int n = int(r.ptr - buf);
  // "-0.00" is what a tiny negative rounds to; store it as zero.
  if (buf[0] == '-') {
    bool allZero = true;
    for (int i = 1; i < n; ++i)
      if (buf[i] != '0' && buf[i] != '.') allZero = false;
    if (allZero) {
      std::memmove(buf, buf + 1, n - 1);
      --n;
    }
  }
  if (n > len) return false;
  std::memset(dst, ' ', len - n);
  std::memcpy(dst + len - n, buf, n);
  return true;
}

namespace {

inline bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

inline bool validDateInline(int y, int m, int d) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  // Days up to 28 exist in every month: the leap-year rule is needed only beyond.
  return d <= 28 || d <= days[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
}

inline int32_t dayNumberInline(int y, int m, int d) {
  // Days before the year, then before the month, of the proleptic Gregorian calendar.
  static const int cum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int yy = y - 1;
  const int32_t n =
      yy * 365 + yy / 4 - yy / 100 + yy / 400 + cum[m - 1] + (m > 2 && isLeap(y) ? 1 : 0);
  return n + d;
}

}  // namespace

bool validDate(int y, int m, int d) {
  return validDateInline(y, m, d);
}

int32_t dayNumberOf(int y, int m, int d) {
  return dayNumberInline(y, m, d);
}

bool parseDate8(const char* p, int32_t& dayNumber) {
  // Eight digits or no date: a letter O for a zero or a stray sign must not shift the value.
  for (int i = 0; i < 8; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  auto dg = [&](int i) { return int(static_cast<unsigned char>(p[i])) - '0'; };
  const int y = dg(0) * 1000 + dg(1) * 100 + dg(2) * 10 + dg(3);
  const int m = dg(4) * 10 + dg(5);
  const int d = dg(6) * 10 + dg(7);
  if (!validDateInline(y, m, d)) return false;
  dayNumber = dayNumberInline(y, m, d);
  return true;
}

void formatDate8(int32_t dayNumber, char* dst) {
  // Civil-from-days on the proleptic Gregorian calendar; day 1 is 0001-01-01, which lies
  // 719162 days before 1970-01-01 and 719468 after the 0000-03-01 origin used below.
  int64_t z = int64_t(dayNumber) - 1 - 719162 + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  if (y < 0) y = 0;
  if (y > 9999) y = 9999;
  int parts[3] = {int(y), int(m), int(d)};
  int widths[3] = {4, 2, 2};
  for (int k = 0, pos = 0; k < 3; pos += widths[k], ++k)
    for (int i = widths[k] - 1, v = parts[k]; i >= 0; --i, v /= 10)
      dst[pos + i] = char('0' + v % 10);
}

void putLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void putLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void putLE64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
void putBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[3 - i] = uint8_t(v >> (8 * i));
}
void putBE64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[7 - i] = uint8_t(v >> (8 * i));
}

double bitsToDouble(uint64_t b) {
  return std::bit_cast<double>(b);
}
uint64_t doubleToBits(double d) {
  return std::bit_cast<uint64_t>(d);
}
float bitsToFloat(uint32_t b) {
  return std::bit_cast<float>(b);
}
uint32_t floatToBits(float f) {
  return std::bit_cast<uint32_t>(f);
}

double real48ToDouble(const uint8_t* p) {
  if (p[0] == 0) return 0.0;
  // Mantissa: 39 bits in bytes 1..5 (bit 7 of byte 5 is the sign).
  uint64_t m = uint64_t(p[1]) | uint64_t(p[2]) << 8 | uint64_t(p[3]) << 16 | uint64_t(p[4]) << 24 |
               uint64_t(p[5] & 0x7F) << 32;
  double frac = 1.0 + std::ldexp(double(m), -39);
  double v = std::ldexp(frac, int(p[0]) - 129);
  return (p[5] & 0x80) ? -v : v;
}

void doubleToReal48(double v, uint8_t* p) {
  std::memset(p, 0, 6);
  if (v == 0.0 || std::isnan(v)) return;
  bool neg = v < 0;
  double a = std::fabs(v);
  int e;
  double fr = std::frexp(a, &e);  // a = fr * 2^e, fr in [0.5, 1)
  // a = (1.f) * 2^(e-1); biased exponent = e - 1 + 129
  int be = e - 1 + 129;
  uint64_t m;
  if (be <= 0) return;  // below the smallest real48: zero
  if (be > 255 || std::isinf(a)) {
    be = 255;
    m = (uint64_t(1) << 39) - 2;  // all ones would collide with the flagged null
  } else {
    double mant = (fr * 2.0 - 1.0) * std::ldexp(1.0, 39);
    m = uint64_t(std::llround(mant));
    if (m >> 39) {  // rounding carried into the exponent
      m = 0;
      if (++be > 255) {
        be = 255;
        m = (uint64_t(1) << 39) - 2;  // all ones would collide with the flagged null
      }
    }
  }
  p[0] = uint8_t(be);
  p[1] = uint8_t(m);
  p[2] = uint8_t(m >> 8);
  p[3] = uint8_t(m >> 16);
  p[4] = uint8_t(m >> 24);
  p[5] = uint8_t((m >> 32) & 0x7F) | (neg ? 0x80 : 0);
}

double ext80ToDouble(const uint8_t* p) {
  uint64_t m = getLE64(p);
  uint16_t se = getLE16(p + 8);
  bool neg = se & 0x8000;
  int e = se & 0x7FFF;
  double v;
  if (e == 0 && m == 0)
    v = 0.0;
  else if (e == 0x7FFF)
    v = (m << 1) ? std::nan("") : HUGE_VAL;
  else
    v = std::ldexp(double(m), e - 16383 - 63);
  return neg ? -v : v;
}

void doubleToExt80(double v, uint8_t* p) {
  std::memset(p, 0, 10);
  bool neg = std::signbit(v);
  uint16_t se = neg ? 0x8000 : 0;
  double a = std::fabs(v);
  uint64_t m = 0;
  if (std::isnan(v)) {
    se |= 0x7FFF;
    m = 0xC000000000000000ull;
  } else if (std::isinf(v)) {
    se |= 0x7FFF;
    m = 0x8000000000000000ull;
  } else if (a != 0.0) {
    int e;
    double fr = std::frexp(a, &e);  // a = fr * 2^e
    // explicit integer bit: mantissa = fr * 2^64, exponent = e - 1 + 16383
    m = uint64_t(std::ldexp(fr, 64));
    se |= uint16_t(e - 1 + 16383);
  }
  putLE64(p, m);
  putLE16(p + 8, se);
}

void encodeSignedNB(const uint8_t* plain, uint8_t* stored, size_t width) {
  const size_t top = width - 1;
  if (plain[top] & 0x80) {
    bool zero = (plain[top] & 0x7F) == 0 && isZero(plain, top);
    if (!zero) {
      for (size_t i = 0; i < width; ++i) stored[i] = uint8_t(~plain[i]);
      // The one negative pattern whose complement reads as blanks moves by one unit.
      if (isBlank(reinterpret_cast<const char*>(stored), width)) stored[0] ^= 1;
      return;
    }
  }
  std::memcpy(stored, plain, width);
  stored[top] |= 0x80;
}

bool decodeSignedNB(const uint8_t* stored, uint8_t* plain, size_t width) {
  const size_t top = width - 1;
  if (stored[top] & 0x80) {
    std::memcpy(plain, stored, width);
    plain[top] &= 0x7F;
    return true;
  }
  if (isZero(stored, width) || isBlank(reinterpret_cast<const char*>(stored), width)) return false;
  for (size_t i = 0; i < width; ++i) plain[i] = uint8_t(~stored[i]);
  return true;
}

double orderedToDouble(const uint8_t* p) {
  uint64_t b = getBE64(p);
  if (b & 0x8000000000000000ull)
    b &= ~0x8000000000000000ull;
  else
    b = ~b;
  return bitsToDouble(b);
}

void doubleToOrdered(double v, uint8_t* p) {
  uint64_t b = doubleToBits(v);
  if (b & 0x8000000000000000ull)
    b = ~b;
  else
    b |= 0x8000000000000000ull;
  putBE64(p, b);
}

}  // namespace dbfcodec
