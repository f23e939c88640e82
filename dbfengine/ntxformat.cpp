#include "dbfengine/ntxformat.h"

namespace dbfengine {

void NtxPutKeyFields(uint8_t* h, int keySize, uint16_t keyDec, const std::string& keyText,
                     const std::string& forText, bool unique, bool desc) {
  const TNtxGeometry g = TNtxGeometry::For(keySize);
  PutU16(h + ntxh::ItemSize, uint16_t(g.itemSize));
  PutU16(h + ntxh::KeySize, uint16_t(g.keySize));
  PutU16(h + ntxh::KeyDec, keyDec);
  PutU16(h + ntxh::MaxItems, uint16_t(g.maxItems));
  PutU16(h + ntxh::HalfPage, uint16_t(g.halfPage));
  std::memcpy(h + ntxh::KeyExpr, keyText.data(), keyText.size());
  std::memcpy(h + ntxh::ForExpr, forText.data(), forText.size());
  h[ntxh::Unique] = unique ? 1 : 0;
  h[ntxh::Desc] = desc ? 1 : 0;
}

TNtxGeometry TNtxGeometry::For(int keySize) {
  TNtxGeometry g;
  g.keySize = keySize;
  g.itemSize = keySize + 8;
  const int raw = keySize > 0 ? (1020 - g.itemSize) / (g.itemSize + 2) : 0;
  g.halfPage = raw > 0 ? raw / 2 : 0;
  g.maxItems = 2 * g.halfPage;
  return g;
}

std::string NtxHeaderText(const uint8_t* header, int offset, int width) {
  const char* p = reinterpret_cast<const char*>(header + offset);
  int n = 0;
  while (n < width && p[n]) ++n;
  return std::string(p, size_t(n));
}

void NtxInitPage(uint8_t* page, const TNtxGeometry& g) {
  PutU16(page, 0);
  for (int k = 0; k <= g.maxItems; ++k) PutU16(page + 2 + 2 * k, uint16_t(g.FreshSlot(k)));
  PutU32(page + g.FreshSlot(0), 0);
}

void NtxSetRightmost(uint8_t* page, int count, uint32_t child, int itemSize) {
  uint8_t* it = page + GetU16(page + 2 + 2 * count);
  std::memset(it, 0, size_t(itemSize));
  PutU32(it, child);
}

bool NtxPageSane(const uint8_t* page, const TNtxGeometry& g) {
  const int count = GetU16(page);
  if (count > g.maxItems) return false;
  const int tableEnd = 2 + 2 * (g.maxItems + 1);
  for (int k = 0; k <= g.maxItems; ++k) {
    const int off = GetU16(page + 2 + 2 * k);
    if (off < tableEnd || off + g.itemSize > kNtxPageSize) return false;
  }
  return true;
}

}  // namespace dbfengine
