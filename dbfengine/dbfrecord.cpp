// Stored forms (offsets inside the field; "w" is the field's width in the record):
//
//   C     w characters, blank-padded              N, F  right-aligned decimal text, "." point
//   D     "YYYYMMDD"                              L     "T" / "F"; anything else is null
//   T     int32 LE Julian day, int32 LE ms        Y     int64 LE, the value times 10,000
//   I, +  level 7: int32 BE with the sign bit inverted (0 is null); VFP: int32 LE
//   @     double BE of milliseconds (day number * 86,400,000 + ms); all zero is null
//   O     double BE, order-preserving (sign bit set for >= 0, complement for < 0); zero null
//   B     VFP: double LE; else a memo reference
//   M G P memo reference: 10 characters of block number, or uint32 LE (width 4)
//   0     raw bytes ("_NULLFLAGS")
//   E     by extended type: _N forms a leading flag byte (blank null, 0x01 value); _NB forms a
//         flag in the top bit of the last byte (the flagged floats keep their sign through
//         dbfcodec::encodeSignedNB); numbers little-endian
//
// Visual FoxPro: a field with a null bit is null when its bit is set in "_NULLFLAGS".
#include "dbfengine/dbfrecord.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecordcodec.h"

namespace dbfengine {

using namespace dbfcodec;
using E = TXdDBFType;

namespace {

template <typename T>
void putNative(void* dest, T v) {
  if (dest) std::memcpy(dest, &v, sizeof v);
}
template <typename T>
T getNative(const void* src) {
  T v;
  std::memcpy(&v, src, sizeof v);
  return v;
}

bool isVfp(const TDbfRecordContext& c) {
  return c.dialect == xBaseVersion::xVisualFoxPro;
}

// Whether the field has a bit in the record's Visual FoxPro null flags.
bool hasNullBit(const TXdDBFFieldDef& def, const TDbfRecordContext& ctx) {
  return isVfp(ctx) && def.NullBit() >= 0 && ctx.nullFlagsOffset > 0 &&
         def.NullByte() < ctx.nullFlagsLength;
}

// Days-as-double forms count from 30 December 1899; the native value counts milliseconds from
// day 0 of the day numbers.
double daysToMs(double days) {
  return (days + double(kDayNumberOf18991230)) * double(kMsPerDay);
}
double msToDays(double ms) {
  return ms / double(kMsPerDay) - double(kDayNumberOf18991230);
}

bool isFlaggedFloat(E e) {
  switch (e) {
    case E::dbftR4_NB:
    case E::dbftR6_NB:
    case E::dbftR8_NB:
    case E::dbftD1_NB:
    case E::dbftD2_NB:
    case E::dbftCurrency_NB:
    case E::dbftD3_NB:
      return true;
    default:
      return false;
  }
}

bool isNForm(E e) {
  switch (e) {
    case E::dbftS1_N:
    case E::dbftU1_N:
    case E::dbftS2_N:
    case E::dbftU2_N:
    case E::dbftS4_N:
    case E::dbftU4_N:
    case E::dbftS8_N:
    case E::dbftR4_N:
    case E::dbftR6_N:
    case E::dbftR8_N:
    case E::dbftR10_N:
    case E::dbftD1_N:
    case E::dbftD2_N:
    case E::dbftCurrency_N:
    case E::dbftDate_N:
    case E::dbftTime_N:
    case E::dbftD3_N:
      return true;
    default:
      return false;
  }
}

// The plain form of an _N type (its value follows the flag byte).
E plainOf(E e) {
  return isNForm(e) ? E(uint8_t(e) - 1) : e;
}

bool isNBInteger(E e) {
  switch (e) {
    case E::dbftU1_NB:
    case E::dbftU2_NB:
    case E::dbftU4_NB:
    case E::dbftDate_NB:
    case E::dbftTime_NB:
    case E::dbftClob_NB:
    case E::dbftBlob_NB:
    case E::dbftGraphic_NB:
    case E::dbftFmtMemo_NB:
    case E::dbftDBFDataSet_NB:
      return true;
    default:
      return false;
  }
}

// A plain extended number: how it is stored and which native value it serves. Reading and
// writing take both from this one table.
struct TPlainNumber {
  uint8_t stored = 0;      // bytes in the record, little-endian
  bool real = false;       // stored as a float of that width (4, 6, 8 or 10), else as an integer
  bool signedInt = false;  // a stored integer is signed
  uint8_t native = 0;      // bytes of the native integer; 0: a native double
  bool days = false;       // days since 30 December 1899 stored, milliseconds served
};

bool plainNumberOf(E e, TPlainNumber& form) {
  static const std::pair<E, TPlainNumber> kForms[] = {
      {E::dbftS1, {1, false, true, 2}},     {E::dbftU1, {1, false, false, 2}},
      {E::dbftS2, {2, false, true, 2}},     {E::dbftU2, {2, false, false, 2}},
      {E::dbftS4, {4, false, true, 4}},     {E::dbftU4, {4, false, true, 4}},
      {E::dbftS8, {8, false, true, 8}},     {E::dbftDate, {4, false, true, 4}},
      {E::dbftTime, {4, false, true, 4}},   {E::dbftR4, {4, true, true, 0}},
      {E::dbftR6, {6, true, true, 0}},      {E::dbftR8, {8, true, true, 0}},
      {E::dbftR10, {10, true, true, 0}},    {E::dbftCurrency, {8, true, true, 0}},
      {E::dbftD2, {8, true, true, 0}},      {E::dbftD1, {8, true, true, 0, true}},
      {E::dbftD3, {6, true, true, 0, true}}};
  for (const auto& [type, f] : kForms)
    if (type == e) {
      form = f;
      return true;
    }
  return false;
}

double readStoredReal(const uint8_t* p, int width) {
  if (width == 4) return bitsToFloat(getLE32(p));
  if (width == 6) return real48ToDouble(p);
  if (width == 10) return ext80ToDouble(p);
  return bitsToDouble(getLE64(p));
}

void writeStoredReal(double v, int width, uint8_t* p) {
  if (width == 4)
    putLE32(p, floatToBits(float(v)));
  else if (width == 6)
    doubleToReal48(v, p);
  else if (width == 10)
    doubleToExt80(v, p);
  else
    putLE64(p, doubleToBits(v));
}

// Native integers are 16, 32 or 64 bits; writing keeps the low bytes, so the sign of the
// native type does not matter.
int64_t getNativeInt(const uint8_t* src, int width) {
  if (width == 2) return getNative<int16_t>(src);
  if (width == 4) return getNative<int32_t>(src);
  return getNative<int64_t>(src);
}

void putNativeInt(void* dest, int64_t v, int width) {
  if (width == 2)
    putNative<int16_t>(dest, int16_t(v));
  else if (width == 4)
    putNative<int32_t>(dest, int32_t(v));
  else
    putNative<int64_t>(dest, v);
}

// Reads a fixed-width number (plain extended form) at p into the native dest.
bool readPlainNumber(E e, const uint8_t* p, void* dest) {
  TPlainNumber f;
  if (!plainNumberOf(e, f)) return false;
  if (f.real) {
    const double d = readStoredReal(p, f.stored);
    putNative<double>(dest, f.days ? daysToMs(d) : d);
    return true;
  }
  uint64_t v = 0;
  for (int k = 0; k < f.stored; ++k) v |= uint64_t(p[k]) << (8 * k);
  const int bits = 8 * f.stored;
  if (f.signedInt && bits < 64 && (v >> (bits - 1)) & 1) v |= ~uint64_t(0) << bits;
  putNativeInt(dest, int64_t(v), f.native);
  return true;
}

void writePlainNumber(E e, const uint8_t* src, uint8_t* p) {
  TPlainNumber f;
  if (!plainNumberOf(e, f)) return;
  if (f.real) {
    const double d = getNative<double>(src);
    writeStoredReal(f.days ? msToDays(d) : d, f.stored, p);
    return;
  }
  const uint64_t v = uint64_t(getNativeInt(src, f.native));
  for (int k = 0; k < f.stored; ++k) p[k] = uint8_t(v >> (8 * k));
}

// The plain form of a flagged float and the width of its value (4, 6 or 8).
E plainOfFlaggedFloat(E e, size_t& width) {
  static const std::pair<E, E> kPlain[] = {{E::dbftR4_NB, E::dbftR4}, {E::dbftR6_NB, E::dbftR6},
                                           {E::dbftD3_NB, E::dbftD3}, {E::dbftR8_NB, E::dbftR8},
                                           {E::dbftD1_NB, E::dbftD1}, {E::dbftD2_NB, E::dbftD2}};
  E plain = E::dbftCurrency;
  for (const auto& [flagged, form] : kPlain)
    if (flagged == e) plain = form;
  TPlainNumber f;
  plainNumberOf(plain, f);
  width = f.stored;
  return plain;
}

bool readMemoRef(const uint8_t* p, int width, void* dest) {
  if (width == 4) {
    uint32_t n = getLE32(p);
    putNative<uint32_t>(dest, n);
    return n != 0;
  }
  if (dest) std::memcpy(dest, p, width);
  return !isBlank(reinterpret_cast<const char*>(p), width);
}

bool readExtended(const TXdDBFFieldDef& def, const uint8_t* p, void* dest) {
  const E e = def.extend_type;
  const int w = def.Width();
  if (isNForm(e)) {
    if (p[0] == ' ') return false;
    return readPlainNumber(plainOf(e), p + 1, dest);
  }
  if (isFlaggedFloat(e)) {
    size_t pw;
    E plain = plainOfFlaggedFloat(e, pw);
    uint8_t buf[8];
    if (!decodeSignedNB(p, buf, pw)) return false;
    return readPlainNumber(plain, buf, dest);
  }
  switch (e) {
    case E::dbftString:
    case E::dbftString_N: {
      const uint8_t* q = p;
      if (e == E::dbftString_N) {
        if (q[0] == ' ') return false;
        ++q;
      }
      uint16_t n = getLE16(q);
      if (n >= 0x2020) return false;
      if (n > def.len) n = def.len;
      if (dest) {
        std::memcpy(dest, q + 2, n);
        static_cast<char*>(dest)[n] = 0;
      }
      return true;
    }
    case E::dbftFixedChar: {
      if (isBlank(reinterpret_cast<const char*>(p), def.len)) return false;
      if (dest) {
        std::memcpy(dest, p, def.len);
        static_cast<char*>(dest)[def.len] = 0;
      }
      return true;
    }
    case E::dbftWideString: {
      uint32_t bytes = getLE32(p);
      if (bytes == 0x20202020u) return false;
      uint32_t maxBytes = uint32_t(def.len) * 2;
      if (bytes > maxBytes) bytes = maxBytes;
      bytes &= ~1u;
      if (dest) {
        auto* d = static_cast<uint8_t*>(dest);
        putLE32(d, bytes);
        std::memcpy(d + 4, p + 4, bytes);
        d[4 + bytes] = d[5 + bytes] = 0;
      }
      return true;
    }
    case E::dbftClob:
    case E::dbftBlob:
    case E::dbftGraphic:
    case E::dbftFmtMemo:
    case E::dbftDBFDataSet:
      return readMemoRef(p, w, dest);
    case E::dbftBCD: {
      // 34-byte decimal record: precision, sign (bit 7) / not-null (bit 6) / scale, 64 nibbles.
      if (!(p[1] & 0x40)) return false;
      int prec = p[0] > 64 ? 64 : p[0];
      int scale = p[1] & 0x3F;
      double v = 0;
      for (int i = 0; i < prec; ++i) {
        uint8_t b = p[2 + i / 2];
        v = v * 10 + ((i % 2) ? (b & 0x0F) : (b >> 4));
      }
      v /= std::pow(10.0, scale);
      putNative<double>(dest, (p[1] & 0x80) ? -v : v);
      return true;
    }
    default:
      break;
  }
  if (isNBInteger(e)) {
    switch (e) {
      case E::dbftU1_NB:
        putNative<uint16_t>(dest, p[0] & 0x7F);
        return p[0] & 0x80;
      case E::dbftU2_NB:
        putNative<uint16_t>(dest, getLE16(p) & 0x7FFF);
        return p[1] & 0x80;
      default: {
        uint32_t v = getLE32(p);
        putNative<int32_t>(dest, int32_t(v & 0x7FFFFFFF));
        return v & 0x80000000u;
      }
    }
  }
  return readPlainNumber(e, p, dest);
}

void writeFloatBCD(double v, uint8_t* p) {
  std::memset(p, 0, 34);
  char buf[80];
  bool neg = v < 0;
  int n = std::snprintf(buf, sizeof buf, "%.4f", std::fabs(v));
  std::string digits;
  for (int i = 0; i < n; ++i)
    if (buf[i] >= '0' && buf[i] <= '9') digits += buf[i];
  if (digits.size() > 64) digits.erase(0, digits.size() - 64);
  p[0] = uint8_t(digits.size());
  p[1] = uint8_t(0x40 | 4 | (neg ? 0x80 : 0));
  for (size_t i = 0; i < digits.size(); ++i) {
    uint8_t d = uint8_t(digits[i] - '0');
    p[2 + i / 2] |= (i % 2) ? d : uint8_t(d << 4);
  }
}

void writeExtended(const TXdDBFFieldDef& def, uint8_t* p, const uint8_t* src) {
  const E e = def.extend_type;
  const int w = def.Width();
  if (isNForm(e)) {
    p[0] = 0x01;
    writePlainNumber(plainOf(e), src, p + 1);
    return;
  }
  if (isFlaggedFloat(e)) {
    size_t pw;
    E plain = plainOfFlaggedFloat(e, pw);
    uint8_t buf[8];
    writePlainNumber(plain, src, buf);
    encodeSignedNB(buf, p, pw);
    return;
  }
  switch (e) {
    case E::dbftString:
    case E::dbftString_N: {
      uint8_t* q = p;
      if (e == E::dbftString_N) *q++ = 0x01;
      size_t n = strnlen(reinterpret_cast<const char*>(src), def.len);
      putLE16(q, uint16_t(n));
      std::memcpy(q + 2, src, n);
      std::memset(q + 2 + n, ' ', def.len - n);
      return;
    }
    case E::dbftFixedChar: {
      size_t n = strnlen(reinterpret_cast<const char*>(src), def.len);
      std::memcpy(p, src, n);
      std::memset(p + n, ' ', def.len - n);
      p[def.len] = 0;
      return;
    }
    case E::dbftWideString: {
      uint32_t bytes = getLE32(src);
      uint32_t maxBytes = uint32_t(def.len) * 2;
      if (bytes > maxBytes) bytes = maxBytes;
      putLE32(p, bytes);
      std::memcpy(p + 4, src + 4, bytes);
      std::memset(p + 4 + bytes, 0, w - 4 - bytes);
      return;
    }
    case E::dbftClob:
    case E::dbftBlob:
    case E::dbftGraphic:
    case E::dbftFmtMemo:
    case E::dbftDBFDataSet:
      std::memcpy(p, src, w == 4 ? 4 : w);
      return;
    case E::dbftBCD:
      writeFloatBCD(getNative<double>(src), p);
      return;
    case E::dbftU1_NB:
      p[0] = uint8_t((getNative<uint16_t>(src) & 0x7F) | 0x80);
      return;
    case E::dbftU2_NB:
      putLE16(p, uint16_t((getNative<uint16_t>(src) & 0x7FFF) | 0x8000));
      return;
    case E::dbftU4_NB:
    case E::dbftDate_NB:
    case E::dbftTime_NB:
      putLE32(p, (uint32_t(getNative<int32_t>(src)) & 0x7FFFFFFF) | 0x80000000u);
      return;
    case E::dbftClob_NB:
    case E::dbftBlob_NB:
    case E::dbftGraphic_NB:
    case E::dbftFmtMemo_NB:
    case E::dbftDBFDataSet_NB:
      putLE32(p, getNative<uint32_t>(src) | 0x80000000u);
      return;
    default:
      writePlainNumber(e, src, p);
      return;
  }
}

void nullExtended(const TXdDBFFieldDef& def, uint8_t* p) {
  const E e = def.extend_type;
  const int w = def.Width();
  if (isNForm(e) || e == E::dbftString || e == E::dbftString_N || e == E::dbftBCD) {
    std::memset(p, ' ', 2);
  } else if (e == E::dbftFixedChar) {
    std::memset(p, ' ', def.len + 1);
  } else if (e == E::dbftWideString) {
    std::memset(p, ' ', 4);
  } else if (e == E::dbftClob || e == E::dbftBlob || e == E::dbftGraphic || e == E::dbftFmtMemo ||
             e == E::dbftDBFDataSet) {
    std::memset(p, w == 4 ? 0 : ' ', w);
  } else if (isFlaggedFloat(e)) {
    std::memset(p, 0, w);
  } else if (isNBInteger(e)) {
    p[w - 1] &= 0x7F;
  }
  // The plain fixed-width forms have no null representation.
}

[[noreturn]] void notFit(const TXdDBFFieldDef& def) {
  throw EXdDbfError("TXdDbfTable.SetFieldData: Value does not fit field \"" +
                    def.Name.toStdString() + "\"");
}

}  // namespace

bool IsMemoReference(const TXdDBFFieldDef& def) {
  switch (def.field_type) {
    case 'M':
    case 'G':
    case 'P':
      return true;
    case 'B':
      return def.Version() != xBaseVersion::xVisualFoxPro;
    case 'E':
      switch (def.extend_type) {
        case E::dbftClob:
        case E::dbftBlob:
        case E::dbftGraphic:
        case E::dbftFmtMemo:
        case E::dbftClob_NB:
        case E::dbftBlob_NB:
        case E::dbftGraphic_NB:
        case E::dbftFmtMemo_NB:
        case E::dbftDBFDataSet:
        case E::dbftDBFDataSet_NB:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

int NativeSize(const TXdDBFFieldDef& def) {
  switch (def.DataType()) {
    case ftString:
    case ftFixedChar:
      return def.len + 1;
    case ftSmallint:
    case ftWord:
    case ftBoolean:
      return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
      return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDateTime:
      return 8;
    case ftWideString:
      return 4 + 2 * def.len + 2;
    case ftBytes:
      return def.len;
    default:
      return def.Width() > 0 ? def.Width() : 1;
  }
}

bool ReadFieldData(const TXdDBFFieldDef& def, const uint8_t* record, void* dest,
                   const TDbfRecordContext& ctx) {
  const uint8_t* p = record + def.Offset();
  const int w = def.Width();
  const char* cp = reinterpret_cast<const char*>(p);
  const TFieldType t = def.DataType();

  if (hasNullBit(def, ctx) && (record[ctx.nullFlagsOffset + def.NullByte()] & def.NullMask())) {
    if (def.field_type == 'G' || def.field_type == 'M' || def.field_type == 'P')
      readMemoRef(p, w, dest);
    return false;
  }

  switch (def.field_type) {
    case 'C':
    case '0': {
      if (t == ftBytes) {
        if (dest) std::memcpy(dest, p, def.len);
        return true;
      }
      int n = def.len;
      if (ctx.trimCType) {
        while (n > 0 && p[n - 1] == ' ') --n;
        if (n == 0) return false;
      }
      if (dest) {
        std::memcpy(dest, p, n);
        static_cast<char*>(dest)[n] = 0;
      }
      return true;
    }
    case 'N':
    case 'F': {
      if (t == ftFloat) {
        double v;
        if (!parseFloat(cp, w, v)) return false;
        putNative<double>(dest, v);
        return true;
      }
      int64_t v;
      if (!parseInt(cp, w, v)) return false;
      if (t == ftInteger) {
        if (v < INT32_MIN || v > INT32_MAX) return false;
        putNative<int32_t>(dest, int32_t(v));
      } else {
        putNative<int64_t>(dest, v);
      }
      return true;
    }
    case 'D': {
      if (isBlank(cp, 8)) return false;
      int32_t day;
      if (!parseDate8(cp, day)) return false;
      putNative<int32_t>(dest, day);
      return true;
    }
    case 'L':
      putNative<uint16_t>(dest, p[0] == 'T' ? 1 : 0);
      return p[0] == 'T' || p[0] == 'F';
    case 'M':
    case 'G':
    case 'P':
      return readMemoRef(p, w, dest);
    case 'B':
      if (t == ftFloat) {
        putNative<double>(dest, bitsToDouble(getLE64(p)));
        return true;
      }
      return readMemoRef(p, w, dest);
    case 'T': {
      // A zero Julian day is what blank records and other writers leave for "no value".
      if (p[0] == ' ') return false;
      int64_t jd = int32_t(getLE32(p));
      if (jd == 0) return false;
      int64_t ms = getLE32(p + 4);
      putNative<double>(dest, double((jd - kJulianOfDayZero) * kMsPerDay + ms));
      return true;
    }
    case 'Y':
      putNative<double>(dest, double(int64_t(getLE64(p))) / 10000.0);
      return true;
    case '+':
    case 'I': {
      if (isVfp(ctx)) {
        putNative<int32_t>(dest, int32_t(getLE32(p)));
        return true;
      }
      uint32_t s = getBE32(p);
      if (s == 0) return false;
      putNative<int32_t>(dest, int32_t(s - 0x80000000u));
      return true;
    }
    case '@':
      if (isZero(p, 8)) return false;
      putNative<double>(dest, bitsToDouble(getBE64(p)));
      return true;
    case 'O':
      if (isZero(p, 8)) return false;
      putNative<double>(dest, orderedToDouble(p));
      return true;
    case 'E':
      return readExtended(def, p, dest);
    default:
      return false;
  }
}

void WriteFieldData(const TXdDBFFieldDef& def, uint8_t* record, const void* srcv,
                    const TDbfRecordContext& ctx) {
  uint8_t* p = record + def.Offset();
  const int w = def.Width();
  char* cp = reinterpret_cast<char*>(p);
  const TFieldType t = def.DataType();
  const auto* src = static_cast<const uint8_t*>(srcv);
  const bool vfpNullBit = hasNullBit(def, ctx);

  if (t == ftAutoInc && !ctx.autoIncAssign) return;  // the engine numbers these itself

  if (!src) {
    // Null. Readers of a nullable Visual FoxPro field look at its bit only; the bytes are
    // blanked as in the other dialects so that no stale value shows to other readers.
    if (vfpNullBit) record[ctx.nullFlagsOffset + def.NullByte()] |= def.NullMask();
    switch (def.field_type) {
      case '+':
      case 'I':
        std::memset(p, 0, 4);
        break;
      case '@':
      case 'O':
      case 'Y':
        std::memset(p, 0, 8);
        break;
      case 'T':
        std::memset(p, 0, 8);
        break;
      case 'B':
        std::memset(p, t == ftFloat || w == 4 ? 0 : ' ', w);
        break;
      case 'M':
      case 'G':
      case 'P':
        std::memset(p, w == 4 ? 0 : ' ', w);
        break;
      case '0':
        break;
      case 'E':
        nullExtended(def, p);
        break;
      default:
        std::memset(p, ' ', w);
        break;
    }
    return;
  }

  switch (def.field_type) {
    case 'C':
    case '0': {
      if (t == ftBytes) {
        std::memcpy(p, src, def.len);
        break;
      }
      size_t n = strnlen(reinterpret_cast<const char*>(src), def.len);
      std::memcpy(p, src, n);
      std::memset(p + n, ' ', def.len - n);
      break;
    }
    case 'N':
    case 'F': {
      char buf[256];
      int len = w < int(sizeof buf) ? w : int(sizeof buf);
      bool ok;
      if (t == ftFloat)
        ok = formatFixed(getNative<double>(src), buf, len, def.dec);
      else if (t == ftInteger)
        ok = formatInt(getNative<int32_t>(src), buf, len);
      else
        ok = formatInt(getNative<int64_t>(src), buf, len);
      if (!ok) notFit(def);
      std::memcpy(cp, buf, len);
      break;
    }
    case 'D': {
      // Eight digits hold the years 1 to 9999 only; any other year would be stored as another
      // date.
      const int32_t day = getNative<int32_t>(src);
      if (day < dayNumberOf(1, 1, 1) || day > dayNumberOf(9999, 12, 31)) notFit(def);
      formatDate8(day, cp);
      break;
    }
    case 'L':
      p[0] = getNative<uint16_t>(src) ? 'T' : 'F';
      break;
    case 'M':
    case 'G':
    case 'P':
      std::memcpy(p, src, w);
      break;
    case 'B':
      if (t == ftFloat)
        putLE64(p, doubleToBits(getNative<double>(src)));
      else
        std::memcpy(p, src, w);
      break;
    case 'T': {
      double v = std::round(getNative<double>(src));
      int64_t ms = int64_t(v);
      int64_t day = ms / kMsPerDay;
      int64_t rest = ms % kMsPerDay;
      if (rest < 0) {
        rest += kMsPerDay;
        --day;
      }
      putLE32(p, uint32_t(int32_t(day + kJulianOfDayZero)));
      putLE32(p + 4, uint32_t(rest));
      break;
    }
    case 'Y': {
      double v = getNative<double>(src) * 10000.0;
      if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) notFit(def);
      putLE64(p, uint64_t(std::llround(v)));
      break;
    }
    case '+':
    case 'I': {
      int32_t v = getNative<int32_t>(src);
      if (isVfp(ctx))
        putLE32(p, uint32_t(v));
      else
        putBE32(p, uint32_t(v) + 0x80000000u);
      break;
    }
    case '@':
      putBE64(p, doubleToBits(getNative<double>(src)));
      break;
    case 'O':
      doubleToOrdered(getNative<double>(src), p);
      break;
    case 'E':
      writeExtended(def, p, src);
      break;
    default:
      break;
  }
  if (vfpNullBit) record[ctx.nullFlagsOffset + def.NullByte()] &= uint8_t(~def.NullMask());
}

// --- QVariant layer -----------------------------------------------------------------------

namespace {

QString textFromBytes(const char* s, size_t n, const TDbfRecordContext& ctx) {
  std::string_view v(s, n);
  return ctx.oem ? OemToQString(v, ctx.oemPage) : AnsiToQString(v);
}

// The native form of a text field: its bytes in the table's page, ended by a zero.
void TextToNative(const TXdDBFFieldDef& def, QStringView text, const TDbfRecordContext& ctx,
                  uint8_t* buf) {
  const size_t n = std::min(size_t(text.size()), size_t(def.len));
  QStringToBytes(text, n, ctx.oem, ctx.oemPage, reinterpret_cast<char*>(buf));
  // An embedded zero would end the text early; it is stored as a blank instead.
  for (size_t i = 0; i < n; ++i)
    if (!buf[i]) buf[i] = uint8_t(' ');
  buf[n] = 0;
}

QDate dateOfDay(int64_t day) {
  return QDate::fromJulianDay(day + kJulianOfDayZero);
}

QDateTime dateTimeOfMs(double msv) {
  int64_t ms = int64_t(std::llround(msv));
  int64_t day = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --day;
  }
  return QDateTime(dateOfDay(day), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

}  // namespace

QVariant ReadFieldVariant(const TXdDBFFieldDef& def, const uint8_t* record,
                          const TDbfRecordContext& ctx) {
  alignas(8) uint8_t small[64];
  std::string big;
  int size = NativeSize(def);
  uint8_t* buf = small;
  if (size > int(sizeof small)) {
    big.resize(size);
    buf = reinterpret_cast<uint8_t*>(big.data());
  }
  if (!ReadFieldData(def, record, buf, ctx)) return QVariant();
  switch (def.DataType()) {
    case ftString:
    case ftFixedChar: {
      const char* s = reinterpret_cast<const char*>(buf);
      return textFromBytes(s, strnlen(s, def.len), ctx);
    }
    case ftWideString: {
      uint32_t bytes = getLE32(buf);
      return QString::fromUtf16(reinterpret_cast<const char16_t*>(buf + 4), bytes / 2);
    }
    case ftSmallint:
      return int(getNative<int16_t>(buf));
    case ftWord:
      return int(getNative<uint16_t>(buf));
    case ftBoolean:
      return getNative<uint16_t>(buf) != 0;
    case ftInteger:
    case ftAutoInc:
      return int(getNative<int32_t>(buf));
    case ftLargeint:
      return qlonglong(getNative<int64_t>(buf));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return getNative<double>(buf);
    case ftDate:
      return dateOfDay(getNative<int32_t>(buf));
    case ftTime:
      return QTime::fromMSecsSinceStartOfDay(getNative<int32_t>(buf) % kMsPerDay);
    case ftDateTime:
      return dateTimeOfMs(getNative<double>(buf));
    case ftBytes:
      return QByteArray(reinterpret_cast<const char*>(buf), def.len);
    default:
      return QByteArray(reinterpret_cast<const char*>(buf), def.Width() == 4 ? 4 : def.Width());
  }
}

void WriteFieldVariant(const TXdDBFFieldDef& def, uint8_t* record, const QVariant& value,
                       const TDbfRecordContext& ctx) {
  if (!value.isValid() || value.isNull()) {
    WriteFieldData(def, record, nullptr, ctx);
    return;
  }
  alignas(8) uint8_t small[64] = {};
  std::string big;
  int size = NativeSize(def);
  uint8_t* buf = small;
  if (size > int(sizeof small)) {
    big.assign(size, '\0');
    buf = reinterpret_cast<uint8_t*>(big.data());
  }
  switch (def.DataType()) {
    case ftString:
    case ftFixedChar:
      TextToNative(def, value.toString(), ctx, buf);
      break;
    case ftWideString: {
      QString s = value.toString().left(def.len);
      uint32_t bytes = uint32_t(s.size()) * 2;
      putLE32(buf, bytes);
      std::memcpy(buf + 4, s.utf16(), bytes);
      break;
    }
    case ftSmallint:
      putNative<int16_t>(buf, int16_t(value.toInt()));
      break;
    case ftWord:
      putNative<uint16_t>(buf, uint16_t(value.toUInt()));
      break;
    case ftBoolean:
      putNative<uint16_t>(buf, value.toBool() ? 1 : 0);
      break;
    case ftInteger:
    case ftAutoInc: {
      qlonglong v = value.toLongLong();
      if (v < INT32_MIN || v > INT32_MAX) notFit(def);
      putNative<int32_t>(buf, int32_t(v));
      break;
    }
    case ftLargeint:
      putNative<int64_t>(buf, value.toLongLong());
      break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      putNative<double>(buf, value.toDouble());
      break;
    case ftDate: {
      QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
      if (!d.isValid()) {
        WriteFieldData(def, record, nullptr, ctx);
        return;
      }
      putNative<int32_t>(buf, int32_t(d.toJulianDay() - kJulianOfDayZero));
      break;
    }
    case ftTime: {
      QTime tm =
          value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
      putNative<int32_t>(buf, tm.isValid() ? tm.msecsSinceStartOfDay() : 0);
      break;
    }
    case ftDateTime: {
      QDateTime dt =
          value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
      if (!dt.isValid()) {
        WriteFieldData(def, record, nullptr, ctx);
        return;
      }
      double ms = double(dt.date().toJulianDay() - kJulianOfDayZero) * double(kMsPerDay) +
                  dt.time().msecsSinceStartOfDay();
      putNative<double>(buf, ms);
      break;
    }
    default: {
      QByteArray b = value.toByteArray();
      std::memcpy(buf, b.constData(), size_t(b.size()) < size_t(size) ? b.size() : size);
      break;
    }
  }
  WriteFieldData(def, record, buf, ctx);
}

bool TextField(const TXdDBFFieldDef& def) {
  return def.DataType() == ftString || def.DataType() == ftFixedChar;
}

// What ReadFieldVariant and WriteFieldVariant do for a text, with the same native buffer.
bool ReadFieldText(const TXdDBFFieldDef& def, const uint8_t* record, const TDbfRecordContext& ctx,
                   QString& text) {
  alignas(8) uint8_t small[64];
  std::string big;
  uint8_t* buf = small;
  if (NativeSize(def) > int(sizeof small)) {
    big.resize(size_t(NativeSize(def)));
    buf = reinterpret_cast<uint8_t*>(big.data());
  }
  if (!ReadFieldData(def, record, buf, ctx)) return false;
  const char* s = reinterpret_cast<const char*>(buf);
  text = textFromBytes(s, strnlen(s, def.len), ctx);
  return true;
}

void WriteFieldText(const TXdDBFFieldDef& def, uint8_t* record, QStringView text,
                    const TDbfRecordContext& ctx) {
  if (def.field_type == 'C' && TextField(def)) {
    // Straight into the record, as TextToNative and WriteFieldData leave it: one byte a
    // character, an embedded zero as a blank, blanks after. Every row of a post writes these.
    uint8_t* p = record + def.Offset();
    const size_t n = std::min(size_t(text.size()), size_t(def.len));
    QStringToBytes(text, n, ctx.oem, ctx.oemPage, reinterpret_cast<char*>(p));
    for (size_t i = 0; i < n; ++i)
      if (!p[i]) p[i] = uint8_t(' ');
    std::memset(p + n, ' ', size_t(def.len) - n);
    if (hasNullBit(def, ctx))
      record[ctx.nullFlagsOffset + def.NullByte()] &= uint8_t(~def.NullMask());
    return;
  }
  alignas(8) uint8_t small[64] = {};
  std::string big;
  uint8_t* buf = small;
  if (NativeSize(def) > int(sizeof small)) {
    big.assign(size_t(NativeSize(def)), '\0');
    buf = reinterpret_cast<uint8_t*>(big.data());
  }
  TextToNative(def, text, ctx, buf);
  WriteFieldData(def, record, buf, ctx);
}

void InitBlankRecord(const TXdDBFFieldDefs& defs, uint8_t* record, int recordLength,
                     xBaseVersion dialect) {
  std::memset(record, ' ', recordLength);
  const bool vfp = dialect == xBaseVersion::xVisualFoxPro;
  for (int i = 0; i < defs.Count(); ++i) {
    const TXdDBFFieldDef& d = *defs[i];
    uint8_t* p = record + d.Offset();
    const int w = d.Width();
    if (d.Offset() + w > recordLength || w <= 0) continue;
    switch (d.field_type) {
      case '0':
        std::memset(p, 0xFF, w);
        break;
      case '@':
      case 'O':
      case 'Y':
        std::memset(p, 0, 8);
        break;
      case '+':
      case 'I':
        std::memset(p, 0, 4);
        break;
      case 'T':
        std::memset(p, 0, w);
        break;
      case 'B':
        if (vfp || w != 10) std::memset(p, 0, w);
        break;
      case 'G':
      case 'M':
      case 'P':
        if (w == 4) std::memset(p, 0, 4);
        break;
      case 'E':
        if (IsMemoReference(d) && w == 4) std::memset(p, 0, 4);
        // The flagged floats read zero bytes as null.
        if (isFlaggedFloat(d.extend_type)) std::memset(p, 0, w);
        break;
      default:
        break;
    }
  }
}

}  // namespace dbfengine
