// Internal to the decoders: lookup tables for prefix codes read least significant bit first.
//
// A table entry is 32 bits:
//   bits 0-7    bits to drop: the code's length (in a subtable: its length beyond the root)
//   bits 8-15   op: kLit, kEob, kBad, kSub | subtable bits, or the count of extra bits (0-13)
//   bits 16-31  value: literal, base length or distance, or the subtable's offset
// A code longer than the root bits is found in two steps: the root entry is a link (kSub),
// whose subtable is indexed by the next (op & 15) bits after the root bits are dropped.
#pragma once

#include <cstdint>
#include <vector>

namespace zip::detail {

enum : uint32_t { kLit = 0x80, kSub = 0x40, kEob = 0x20, kBad = 0x10 };

constexpr uint32_t MakeEntry(uint32_t bits, uint32_t op, uint32_t value) {
  return bits | (op << 8) | (value << 16);
}
inline uint32_t EntryBits(uint32_t e) {
  return e & 0xFF;
}
inline uint32_t EntryOp(uint32_t e) {
  return (e >> 8) & 0xFF;
}
inline uint32_t EntryValue(uint32_t e) {
  return e >> 16;
}

enum class TIncomplete {
  refuse,      // only complete codes
  singleCode,  // also a lone code of one bit, or no code at all (what deflate streams use)
};

// Builds the table of n symbols with code lengths lens[] (0 = unused, at most 16) and per-symbol
// templates sym[] (op and value; the bits are filled in). Returns false for an over-subscribed
// code, or an incomplete one the policy refuses. Unused slots decode as kBad.
bool BuildTable(std::vector<uint32_t>& table, unsigned rootBits, const uint8_t* lens, unsigned n,
                const uint32_t* sym, TIncomplete policy);

// The same for a decoder with entries of its own: code() makes the entry of a code from its
// template and full length, link() the root entry leading to a subtable, bad fills unused slots.
struct TTableLayout {
  uint32_t bad;
  uint32_t (*code)(uint32_t sym, unsigned len, unsigned rootBits);
  uint32_t (*link)(unsigned rootBits, unsigned subBits, uint32_t offset);
};
bool BuildTable(std::vector<uint32_t>& table, unsigned rootBits, const uint8_t* lens, unsigned n,
                const uint32_t* sym, TIncomplete policy, const TTableLayout& layout);

}  // namespace zip::detail
