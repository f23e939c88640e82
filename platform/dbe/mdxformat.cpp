#include "platform/dbe/mdxformat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace dbe {

namespace {

std::string ReadName(const uint8_t* p, int len) {
  int n = 0;
  while (n < len && p[n] != 0) ++n;
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void WriteName(uint8_t* p, int len, const std::string& s) {
  std::memset(p, 0, len);
  std::memcpy(p, s.data(), std::min<size_t>(s.size(), len));
}

// 10^n, n >= 0. Up to 10^22 every power is a double exactly, which pow returns too: a table
// spares its call at each comparison of numeric keys (each decodes both keys).
double PowerOfTen(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return n < int(std::size(kExact)) ? kExact[n] : std::pow(10.0, n);
}

bool KeyTypeValid(char t) {
  return t == 'C' || t == 'N' || t == 'D';
}

}  // namespace

void EncodeFileHeader(const TMdxFileHeader& h, uint8_t* p) {
  std::memset(p, 0, kMdxTagTableOffset);
  p[0] = h.version;
  std::memcpy(p + 1, h.created, 3);
  WriteName(p + 4, 16, h.tableName);
  PutLe16(p + 20, h.blockUnits);
  PutLe16(p + 22, h.blockLength);
  p[24] = h.production;
  p[25] = h.tagSlots;
  p[26] = h.tagEntryLength;
  p[27] = h.updating;
  PutLe16(p + 28, h.tagsInUse);
  PutLe32(p + 32, h.pages);
  PutLe32(p + 36, h.freeList);
  PutLe32(p + 40, h.freeCount);
  std::memcpy(p + 44, h.updated, 3);
  PutLe32(p + 48, h.changeCounter);
}

bool DecodeFileHeader(const uint8_t* p, TMdxFileHeader& h) {
  h.version = p[0];
  std::memcpy(h.created, p + 1, 3);
  h.tableName = ReadName(p + 4, 16);
  h.blockUnits = GetLe16(p + 20);
  h.blockLength = GetLe16(p + 22);
  h.production = p[24];
  h.tagSlots = p[25];
  h.tagEntryLength = p[26];
  h.updating = p[27];
  h.tagsInUse = GetLe16(p + 28);
  h.pages = GetLe32(p + 32);
  h.freeList = GetLe32(p + 36);
  h.freeCount = GetLe32(p + 40);
  std::memcpy(h.updated, p + 44, 3);
  h.changeCounter = GetLe32(p + 48);
  // Only the layout written here is read: other block sizes would need other node capacities.
  return h.version == 2 && h.blockUnits == kMdxPagesPerBlock && h.blockLength == kMdxBlockLength &&
         h.tagEntryLength == kMdxTagEntryLength && h.tagsInUse <= kMdxMaxTags &&
         h.pages >= kMdxHeaderBlocks * kMdxPagesPerBlock && h.pages % kMdxPagesPerBlock == 0;
}

void EncodeTagEntry(const TMdxTagEntry& e, uint8_t* p) {
  std::memset(p, 0, kMdxTagEntryLength);
  PutLe32(p, e.headerPage);
  WriteName(p + 4, 11, e.name);
  p[15] = e.keyFormat;
  p[16] = e.left;
  p[17] = e.right;
  p[18] = e.backward;
  p[19] = 2;
  p[20] = uint8_t(e.keyType);
}

bool DecodeTagEntry(const uint8_t* p, TMdxTagEntry& e) {
  e.headerPage = GetLe32(p);
  e.name = ReadName(p + 4, 11);
  e.keyFormat = p[15];
  e.left = p[16];
  e.right = p[17];
  e.backward = p[18];
  e.keyType = char(p[20]);
  return !e.name.empty() && KeyTypeValid(e.keyType);
}

void EncodeTagHeader(const TMdxTagHeader& t, uint8_t* p) {
  std::memset(p, 0, kMdxBlockLength);
  PutLe32(p, t.rootPage);
  PutLe32(p + 4, t.filePages);
  p[8] = t.keyFormat;
  p[9] = uint8_t(t.keyType);
  PutLe16(p + 12, t.keyLength);
  PutLe16(p + 14, t.maxKeys);
  PutLe16(p + 18, t.keyRecordLength);
  p[23] = t.unique ? kMdxFormatUnique : 0;
  WriteName(p + 24, kMdxExprLength - 1, t.keyExpression);
  p[245] = t.forExpression.empty() ? 0 : 1;
  WriteName(p + 512, kMdxExprLength - 1, t.forExpression);
}

bool DecodeTagHeader(const uint8_t* p, TMdxTagHeader& t) {
  t.rootPage = GetLe32(p);
  t.filePages = GetLe32(p + 4);
  t.keyFormat = p[8];
  t.keyType = char(p[9]);
  t.keyLength = GetLe16(p + 12);
  t.maxKeys = GetLe16(p + 14);
  t.keyRecordLength = GetLe16(p + 18);
  t.unique = p[23] != 0;
  t.keyExpression = ReadName(p + 24, kMdxExprLength - 1);
  t.forExpression = p[245] ? ReadName(p + 512, kMdxExprLength - 1) : std::string();
  if (!KeyTypeValid(t.keyType) || t.keyLength == 0 || t.keyLength > kMdxMaxKeyLength) return false;
  if (t.keyType == 'N' && t.keyLength != kMdxNumericKeyLength) return false;
  if (t.keyType == 'D' && t.keyLength != kMdxDateKeyLength) return false;
  // A node must hold at least three keys for splits to leave two non-empty halves.
  return t.keyRecordLength == MdxKeyRecordLength(t.keyLength) &&
         t.maxKeys == MdxMaxKeys(t.keyRecordLength) && t.maxKeys >= 3 && !t.keyExpression.empty();
}

int MdxKeyRecordLength(int keyLength) {
  return (keyLength + 4 + 3) / 4 * 4;
}
int MdxMaxKeys(int keyRecordLength) {
  return (kMdxBlockLength - kMdxNodeHeader - 4) / keyRecordLength;
}

void EncodeNumericKey(double value, uint8_t out[kMdxNumericKeyLength]) {
  std::memset(out, 0, kMdxNumericKeyLength);
  if (!std::isfinite(value) || value == 0) {
    out[0] = 0x34;
    out[1] = 1 << 2;
    return;
  }
  // 15 significant digits: what a double holds exactly in decimal. to_chars rounds as printf's
  // "%.14e" does, without its cost at every numeric key of a post.
  char buf[40];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value),
                                               std::chars_format::scientific, 14);
  if (r.ec == std::errc())
    *r.ptr = 0;
  else
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  char digits[16];
  size_t count = 0;
  digits[count++] = buf[0];
  const char* p = buf + 2;
  while (*p && *p != 'e' && count < sizeof digits) digits[count++] = *p++;
  const int exponent = std::atoi(p + 1) + 1;
  while (count > 1 && digits[count - 1] == '0') --count;
  out[0] = uint8_t(0x34 + exponent);
  out[1] = uint8_t(count << 2) | (value < 0 ? 0x80 : 0);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t d = uint8_t(digits[i] - '0');
    out[2 + i / 2] |= (i % 2 == 0) ? uint8_t(d << 4) : d;
  }
}

double DecodeNumericKey(const uint8_t in[kMdxNumericKeyLength]) {
  const int exponent = int(in[0]) - 0x34;
  int count = (in[1] >> 2) & 0x1F;
  if (count > 20) count = 20;
  double mantissa = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = in[2 + i / 2];
    int d = (i % 2 == 0) ? b >> 4 : b & 0x0F;
    if (d > 9) d = 9;
    mantissa = mantissa * 10 + d;
  }
  // Dividing by an exact power of ten keeps values like 123.45 exact to the last bit.
  const int scale = exponent - count;
  double v = scale >= 0 ? mantissa * PowerOfTen(scale) : mantissa / PowerOfTen(-scale);
  return (in[1] & 0x80) ? -v : v;
}

void EncodeDateKey(double days, bool empty, uint8_t out[kMdxDateKeyLength]) {
  const double julian = empty ? 0.0 : std::floor(days) + kMdxJulianOfDayZero;
  std::memcpy(out, &julian, sizeof julian);  // IEEE double, little-endian host
}

double DecodeDateKey(const uint8_t in[kMdxDateKeyLength]) {
  double v;
  std::memcpy(&v, in, sizeof v);
  return v;
}

int CompareMdxKeys(char keyType, const uint8_t* a, const uint8_t* b, int keyLength) {
  if (keyType == 'C') return std::memcmp(a, b, keyLength);
  double x, y;
  if (keyType == 'N') {
    x = DecodeNumericKey(a);
    y = DecodeNumericKey(b);
  } else {
    x = DecodeDateKey(a);
    y = DecodeDateKey(b);
  }
  // NaN from hostile bytes sorts as equal instead of breaking the order relation.
  return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace dbe
