// MDX production index file of dBASE IV and 7: layout and codec.
//
// The file is a sequence of blocks of BlockLength bytes (1024 here); page numbers count
// 512-byte units from the start of the file, so block b starts at page b x (BlockLength/512).
// All integers are little-endian.
//
// File header (page 0, 544 bytes before the tag table)
//   off  size  meaning
//     0    1   version (2)
//     1    3   creation date YY MM DD (YY = year - 1900)
//     4   16   name of the production table, without extension, NUL padded
//    20    2   block size in 512-byte units (2)
//    22    2   block length in bytes (1024)
//    24    1   production index flag (1)
//    25    1   tag table slots (48)
//    26    1   tag table entry length (32)
//    27    1   reserved; here: 1 while an update is under way (a crash leaves it set)
//    28    2   tags in use (0..47)
//    30    2   reserved
//    32    4   pages in the file (the next page to hand out)
//    36    4   first page of the free-block list (0: none)
//    40    4   free pages available
//    44    3   last update YY MM DD
//    47    1   reserved
//    48    4   reserved; here: change counter, bumped by every update, so that another
//                station's cache knows when to drop its pages (0 from other writers)
//    52  492   reserved (zero)
//
// Tag table: entry i (0-based) at 544 + 32 x i
//     0    4   page of the tag header
//     4   11   tag name, upper case, NUL padded
//    15    1   key format: 0x10 plain field key, 0x08 descending, 0x40 unique
//    16    1   left thread (1-based entry, binary tree of the names; 0 none)
//    17    1   right thread
//    18    1   backward thread
//    19    1   reserved (2)
//    20    1   key type 'C', 'N' or 'D'
//    21   11   reserved
//
// Tag header (one block at its page)
//     0    4   root page
//     4    4   pages in the file when the tag was written
//     8    1   key format (as in the tag table)
//     9    1   key type
//    10    2   reserved
//    12    2   key length
//    14    2   maximum keys per node
//    16    2   secondary key type (0)
//    18    2   key record length: key length + 4, rounded up to a multiple of 4
//    20    3   reserved
//    23    1   unique flag (0x40 unique)
//    24  220   key expression, NUL terminated
//   244    1   reserved
//   245    1   0x01 when the tag has a FOR condition
//   512  220   FOR expression, NUL terminated (empty without a condition)
//
// Node (one block)
//     0    4   keys in the node (n)
//     4    4   reserved (0)
//     8   ...  n entries of key record length: 4-byte pointer, then the key
//   8+n*r  4   branch: page of the child for keys above the last key; leaf: 0
// A leaf's pointer is a record number. A branch's pointer i leads to the subtree whose
// largest key is key i; the pointer after the last key leads to the keys above it.
//
// Keys: 'C' the bytes in the table's code page padded with spaces; 'N' 12 bytes of decimal
// floating point (below); 'D' the Julian day number as an 8-byte IEEE double.
// 'N': byte 0 = 0x34 + decimal exponent (the value is 0.d1d2d3... x 10^exponent),
// byte 1 = digit count << 2, with 0x80 for a negative value, bytes 2..11 = up to 20 BCD
// digits, high nibble first. Zero is 0x34, 0x04 and zero digits.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace dbe {

inline constexpr int kMdxPageUnit = 512;
inline constexpr int kMdxBlockLength = 1024;
inline constexpr int kMdxPagesPerBlock = kMdxBlockLength / kMdxPageUnit;
inline constexpr int kMdxTagTableOffset = 544;
inline constexpr int kMdxTagEntryLength = 32;
inline constexpr int kMdxTagSlots = 48;
inline constexpr int kMdxMaxTags = 47;      // slot 48 reaches past the first block
inline constexpr int kMdxHeaderBlocks = 2;  // header and tag table: pages 0..3
inline constexpr int kMdxNodeHeader = 8;
inline constexpr int kMdxMaxKeyLength = 100;
inline constexpr int kMdxExprLength = 220;
inline constexpr int kMdxNumericKeyLength = 12;
inline constexpr int kMdxDateKeyLength = 8;

inline constexpr int kMdxMaxDepth = 40;  // far beyond any real tree; deeper means a cycle

// A node or header page: block-aligned, past the file header, before the end of the file.
inline bool MdxPageValid(uint32_t page, uint32_t pages) {
  return page >= uint32_t(kMdxHeaderBlocks * kMdxPagesPerBlock) && page % kMdxPagesPerBlock == 0 &&
         page < pages;
}

inline constexpr uint8_t kMdxFormatField = 0x10;
inline constexpr uint8_t kMdxFormatDesc = 0x08;
inline constexpr uint8_t kMdxFormatUnique = 0x40;

struct TMdxFileHeader {
  uint8_t version = 2;
  uint8_t created[3] = {};
  std::string tableName;  // at most 16 bytes
  uint16_t blockUnits = kMdxPagesPerBlock;
  uint16_t blockLength = kMdxBlockLength;
  uint8_t production = 1;
  uint8_t tagSlots = kMdxTagSlots;
  uint8_t tagEntryLength = kMdxTagEntryLength;
  uint8_t updating = 0;
  uint16_t tagsInUse = 0;
  uint32_t pages = 0;
  uint32_t freeList = 0;
  uint32_t freeCount = 0;
  uint8_t updated[3] = {};
  uint32_t changeCounter = 0;
};

struct TMdxTagEntry {
  uint32_t headerPage = 0;
  std::string name;  // at most 10 characters
  uint8_t keyFormat = 0;
  uint8_t left = 0, right = 0, backward = 0;
  char keyType = 'C';
};

struct TMdxTagHeader {
  uint32_t rootPage = 0;
  uint32_t filePages = 0;
  uint8_t keyFormat = 0;
  char keyType = 'C';
  uint16_t keyLength = 0;
  uint16_t maxKeys = 0;
  uint16_t keyRecordLength = 0;
  bool unique = false;
  std::string keyExpression;
  std::string forExpression;
  bool Descending() const { return keyFormat & kMdxFormatDesc; }
};

// Encoders write into buffers of the sizes above; decoders validate and return false on
// values no writer produces (the caller reports the file as damaged).
void EncodeFileHeader(const TMdxFileHeader& h, uint8_t* page0);  // 544 bytes
bool DecodeFileHeader(const uint8_t* page0, TMdxFileHeader& h);
void EncodeTagEntry(const TMdxTagEntry& e, uint8_t* entry);  // 32 bytes
bool DecodeTagEntry(const uint8_t* entry, TMdxTagEntry& e);
void EncodeTagHeader(const TMdxTagHeader& t, uint8_t* block);  // one block
bool DecodeTagHeader(const uint8_t* block, TMdxTagHeader& t);

// Key record length for a key length, and the keys that fit in one node.
int MdxKeyRecordLength(int keyLength);
int MdxMaxKeys(int keyRecordLength);

// 'N' keys. Values with more than 20 significant digits are rounded.
void EncodeNumericKey(double value, uint8_t out[kMdxNumericKeyLength]);
double DecodeNumericKey(const uint8_t in[kMdxNumericKeyLength]);
// 'D' keys from the day number of the expression engine (30/12/1899 = 0); an empty date is 0.
void EncodeDateKey(double days, bool empty, uint8_t out[kMdxDateKeyLength]);
double DecodeDateKey(const uint8_t in[kMdxDateKeyLength]);  // the Julian day number
inline constexpr double kMdxJulianOfDayZero = 2415019.0;

// Order of two keys of a type (without regard to descending): <0, 0, >0.
int CompareMdxKeys(char keyType, const uint8_t* a, const uint8_t* b, int keyLength);

// Inline: a node's decode and encode call them for every key.
inline uint32_t GetLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline uint16_t GetLe16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Copies a key of len bytes (1..kMdxMaxKeyLength) in words, the last one overlapping: a node
// moves some forty keys each time it is read or written, and a call of memcpy for each costs
// more than the bytes. A jump into the run of word copies, not a loop: keys are a few words.
inline void CopyMdxKey(uint8_t* dst, const uint8_t* src, size_t len) {
  auto word = [&](size_t at) {
    uint64_t w;
    std::memcpy(&w, src + at, 8);
    std::memcpy(dst + at, &w, 8);
  };
  if (len >= 8) {
    word(len - 8);
    switch ((len - 1) / 8) {  // the words before the last one
      case 12:
        word(88);
        [[fallthrough]];
      case 11:
        word(80);
        [[fallthrough]];
      case 10:
        word(72);
        [[fallthrough]];
      case 9:
        word(64);
        [[fallthrough]];
      case 8:
        word(56);
        [[fallthrough]];
      case 7:
        word(48);
        [[fallthrough]];
      case 6:
        word(40);
        [[fallthrough]];
      case 5:
        word(32);
        [[fallthrough]];
      case 4:
        word(24);
        [[fallthrough]];
      case 3:
        word(16);
        [[fallthrough]];
      case 2:
        word(8);
        [[fallthrough]];
      case 1:
        word(0);
        [[fallthrough]];
      default:
        break;
    }
  } else if (len >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + len - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + len - 4, &b, 4);
  } else {
    for (size_t i = 0; i < len; ++i) dst[i] = src[i];
  }
}

}  // namespace dbe
