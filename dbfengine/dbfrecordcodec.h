// Byte-level conversions of DBF field contents: decimal texts, dates, the
// 6-byte and 10-byte reals of the engine's extended types, byte order and the
// sign-preserving form of the flagged (_NB) floats. Free functions without
// state; every reader is bounded by the width it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbfcodec {

// Day numbers are counted as the dataset does: 1 January 0001 is day 1.
constexpr int64_t kJulianOfDayZero = 1721425;  // Julian day of 31 December 0000
constexpr int64_t kMsPerDay = 86400000;
// Day number of 30 December 1899, the origin of the "days as a double" forms.
constexpr int64_t kDayNumberOf18991230 = 693594;

inline bool isBlank(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != ' ') return false;
  return true;
}
inline bool isZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Integer text as the xBase readers take it: leading blanks, an optional sign,
// decimal digits ("$", "x" or "X" introduce hexadecimal digits); anything else,
// a trailing blank included, fails. False also on overflow and on empty text.
bool parseInt(const char* p, size_t n, int64_t& out);

// Decimal text with "." as separator whatever the locale; blanks around the
// number are allowed. False for all blanks or a text that is not a number.
bool parseFloat(const char* p, size_t n, double& out);

// Right-aligned texts of exactly `len` characters, blank-filled on the left.
// False (and nothing written) when the text would not fit.
bool formatInt(int64_t v, char* dst, int len);
bool formatFixed(double v, char* dst, int len, int dec);
// formatFixed through the exact decimal expansion alone, never the shortcut for values
// that are whole units of the last place.
bool formatFixedExact(double v, char* dst, int len, int dec);

// "YYYYMMDD" <-> day number. Anything but eight digits of a real calendar date
// gives false (the field reads as null).
bool parseDate8(const char* p, int32_t& dayNumber);
void formatDate8(int32_t dayNumber, char* dst);
bool validDate(int year, int month, int day);
int32_t dayNumberOf(int year, int month, int day);  // no checks

// Little- and big-endian integers.
inline uint16_t getLE16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t getLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t getLE64(const uint8_t* p) {
  return getLE32(p) | uint64_t(getLE32(p + 4)) << 32;
}
inline uint32_t getBE32(const uint8_t* p) {
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
inline uint64_t getBE64(const uint8_t* p) {
  return uint64_t(getBE32(p)) << 32 | getBE32(p + 4);
}
void putLE16(uint8_t* p, uint16_t v);
void putLE32(uint8_t* p, uint32_t v);
void putLE64(uint8_t* p, uint64_t v);
void putBE32(uint8_t* p, uint32_t v);
void putBE64(uint8_t* p, uint64_t v);

double bitsToDouble(uint64_t b);
uint64_t doubleToBits(double d);
float bitsToFloat(uint32_t b);
uint32_t floatToBits(float f);

// 48-bit real: byte 0 biased exponent (129, 0 = zero), bytes 1-5 mantissa with
// the sign in bit 7 of byte 5. Values beyond its range are clamped.
double real48ToDouble(const uint8_t* p);
void doubleToReal48(double v, uint8_t* p);

// 80-bit extended: 64-bit mantissa with explicit integer bit, then sign and a
// 15-bit exponent (bias 16383), little-endian.
double ext80ToDouble(const uint8_t* p);
void doubleToExt80(double v, uint8_t* p);

// The flagged (_NB) float forms keep a "value present" flag in the top bit of
// their last byte, which is the sign bit of the number. A value of zero or more
// is stored as its bits with that bit set; a negative value as the complement
// of its bits, which leaves the flag clear but the bytes neither all zero nor
// all blank. Null is written as zero bytes; zero or blank bytes read as null.
// `width` is 4 (float), 6 (real48) or 8 (double).
void encodeSignedNB(const uint8_t* plain, uint8_t* stored, size_t width);
bool decodeSignedNB(const uint8_t* stored, uint8_t* plain, size_t width);

// Level-7 order-preserving double ("O"): non-negative values get the sign bit
// set, negative values are complemented; big-endian.
double orderedToDouble(const uint8_t* p);
void doubleToOrdered(double v, uint8_t* p);

}  // namespace dbfcodec
