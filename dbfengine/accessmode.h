// Option bytes turned into Boolean properties:
//   TAccessMode  how a file is opened and shared (packed form below)
//   TTableFlag   table-flags byte, header offset 28
//   TFieldFlag   field-flags byte of a field descriptor
//
// TAccessMode packed value (OpenRead has no bit: read-only is 0):
//   0x01 OpenWrite   0x02 OpenReadWrite   0x10 ShareExclusive   0x20 ShareDenyWrite
//   0x40 ShareDenyNone
#pragma once

#include <cstdint>

namespace dbfengine {

class TAccessMode {
 public:
  static constexpr uint32_t kOpenWrite = 0x01;
  static constexpr uint32_t kOpenReadWrite = 0x02;
  static constexpr uint32_t kShareExclusive = 0x10;
  static constexpr uint32_t kShareDenyWrite = 0x20;
  static constexpr uint32_t kShareDenyNone = 0x40;

  bool OpenRead = true;
  bool OpenWrite = false;
  bool OpenReadWrite = false;
  bool ShareExclusive = true;
  bool ShareDenyWrite = false;
  bool ShareDenyNone = false;

  // ORs the bits of the true properties.
  uint32_t AccessMode() const;
  // Clears all six, sets OpenRead whatever the value, then each property whose bit is present.
  void SetAccessMode(uint32_t value);

  // Neither ShareExclusive nor ShareDenyWrite: other writers may exist, so locks are needed.
  bool IsShared() const { return !ShareExclusive && !ShareDenyWrite; }
};

class TTableFlag {
 public:
  static constexpr uint8_t kHasGotIndex = 0x01;
  static constexpr uint8_t kHasGotMemo = 0x02;
  static constexpr uint8_t kItIsDatabase = 0x04;

  bool HasGotIndex = false;
  bool HasGotMemo = false;
  bool ItIsDatabase = false;

  uint8_t TableFlag() const;
  void SetTableFlag(uint8_t value);  // other bits are dropped
};

class TFieldFlag {
 public:
  static constexpr uint8_t kSystem = 0x01;
  static constexpr uint8_t kCanStoreNull = 0x02;
  static constexpr uint8_t kBinaryColumn = 0x04;
  static constexpr uint8_t kAutoIncrement = 0x08;

  bool System = false;
  bool CanStoreNull = false;
  bool BinaryColumn = false;
  bool AutoIncrement = false;

  uint8_t FieldFlag() const;
  void SetFieldFlag(uint8_t value);  // other bits are dropped
};

}  // namespace dbfengine
