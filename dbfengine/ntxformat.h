// NTX index file layout (Clipper). All integers little-endian.
//
// Header, block at offset 0 (1,024 bytes):
//   off  width  field
//   0    2      signature: 6 (Clipper 5.0x) or 7 (5.2x, 5.3x)
//   2    2      change counter, moved by every writer's flush (wraps to 0 at 0xFFFB)
//   4    4      root page offset
//   8    4      first free page, 0 when none
//   12   2      item size = key size + 8
//   14   2      key size (1 .. 330)
//   16   2      key decimals
//   18   2      items per page (even)
//   20   2      half page = items per page / 2
//   22   256    key expression, zero-terminated
//   278  1      unique flag
//   279  1      reserved (0)
//   280  1      descending flag
//   281  1      reserved (0)
//   282  256    FOR expression, zero-terminated
//   538  8      order name (readers stop at 8 characters or a zero byte)
//   546  478    reserved (0)
//
// Page, every other 1,024-byte block, addressed by its byte offset:
//   0    2                   entry count
//   2    2 x (ipp + 1)       slot table: offset in the page of slot 0 .. ipp, in key order;
//                            entry count names the right-most slot (only its child is used)
//   then (ipp + 1) slots of item size bytes: child page (4), record number (4), key
// A free page has count 0 and the child of its first slot links the next free page.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace dbfengine {

inline constexpr int kNtxPageSize = 1024;
inline constexpr int kNtxMaxKeySize = 330;  // two items per page
inline constexpr int kNtxMaxExpr = 255;     // expression texts, without their zero byte
inline constexpr int kNtxOrderNameSize = 8;
inline constexpr int kNtxMaxDepth = 32;

namespace ntxh {
inline constexpr int Signature = 0, Counter = 2, Root = 4, FreeList = 8, ItemSize = 12,
                     KeySize = 14, KeyDec = 16, MaxItems = 18, HalfPage = 20, KeyExpr = 22,
                     Unique = 278, Desc = 280, ForExpr = 282, OrderName = 538;
}

inline uint16_t GetU16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Sizes derived from a key size: items per page 0 means the key does not fit a page.
struct TNtxGeometry {
  int keySize = 0, itemSize = 0, maxItems = 0, halfPage = 0;
  static TNtxGeometry For(int keySize);
  bool Valid() const { return keySize > 0 && maxItems >= 2; }
  // Offset of slot k in a fresh page.
  int FreshSlot(int k) const { return 2 * maxItems + 4 + k * itemSize; }
};

// The key fields of a header: the geometry of keySize, the decimals, the key and FOR
// expressions (the caller checked they fit) and the unique and descending flags.
void NtxPutKeyFields(uint8_t* header, int keySize, uint16_t keyDec, const std::string& keyText,
                     const std::string& forText, bool unique, bool desc);
// Text of a zero-terminated header field of at most width bytes.
std::string NtxHeaderText(const uint8_t* header, int offset, int width);
// Empty page with the fresh slot table.
void NtxInitPage(uint8_t* page, const TNtxGeometry& g);
// Makes slot-table entry count the right-most slot: only its child, record and key zero
// (readers that take the right-most slot as an entry then see no record).
void NtxSetRightmost(uint8_t* page, int count, uint32_t child, int itemSize);
// Whether a page image can be read without leaving it: count within the page capacity and
// every slot inside the page.
bool NtxPageSane(const uint8_t* page, const TNtxGeometry& g);

}  // namespace dbfengine
