#include "dbfengine/accessmode.h"

namespace dbfengine {

uint32_t TAccessMode::AccessMode() const {
  uint32_t v = 0;
  if (OpenWrite) v |= kOpenWrite;
  if (OpenReadWrite) v |= kOpenReadWrite;
  if (ShareExclusive) v |= kShareExclusive;
  if (ShareDenyWrite) v |= kShareDenyWrite;
  if (ShareDenyNone) v |= kShareDenyNone;
  return v;
}

void TAccessMode::SetAccessMode(uint32_t value) {
  OpenRead = true;
  OpenWrite = (value & kOpenWrite) != 0;
  OpenReadWrite = (value & kOpenReadWrite) != 0;
  ShareExclusive = (value & kShareExclusive) != 0;
  ShareDenyWrite = (value & kShareDenyWrite) != 0;
  ShareDenyNone = (value & kShareDenyNone) != 0;
}

uint8_t TTableFlag::TableFlag() const {
  return static_cast<uint8_t>((HasGotIndex ? kHasGotIndex : 0) | (HasGotMemo ? kHasGotMemo : 0) |
                              (ItIsDatabase ? kItIsDatabase : 0));
}

void TTableFlag::SetTableFlag(uint8_t value) {
  HasGotIndex = (value & kHasGotIndex) != 0;
  HasGotMemo = (value & kHasGotMemo) != 0;
  ItIsDatabase = (value & kItIsDatabase) != 0;
}

uint8_t TFieldFlag::FieldFlag() const {
  return static_cast<uint8_t>((System ? kSystem : 0) | (CanStoreNull ? kCanStoreNull : 0) |
                              (BinaryColumn ? kBinaryColumn : 0) |
                              (AutoIncrement ? kAutoIncrement : 0));
}

void TFieldFlag::SetFieldFlag(uint8_t value) {
  System = (value & kSystem) != 0;
  CanStoreNull = (value & kCanStoreNull) != 0;
  BinaryColumn = (value & kBinaryColumn) != 0;
  AutoIncrement = (value & kAutoIncrement) != 0;
}

}  // namespace dbfengine
