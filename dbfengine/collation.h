// Collations: the 256-byte weight tables that order index keys, the custom table a user spells
// as a ";"-separated list, and the key comparisons built on them.
//
// A weight table maps a byte value to its weight; keys compare weight by weight over their
// whole length (no byte ends the comparison early). Without a table keys compare as C strings
// limited to the key length: a zero byte in either key ends the comparison.
#pragma once

#include <QString>
#include <bit>
#include <cstdint>
#include <cstring>

namespace dbfengine {

enum class TXdCollationTypes : uint8_t {
  cltNone = 0,
  cltCustom = 1,
  cltClipper501Rus = 2,
  cltGermanCollation = 3,
  cltFrenchCollation = 4,
  cltSpanishCollation = 5,
  cltItalianCollation = 6,
  cltSwedishCollation = 7,
  cltPortugueseCollation = 8,
  cltNorwegianCollation = 9,
  cltFinnishCollation = 10,
  cltDutchCollation = 11,
  cltDanishCollation = 12,
  cltGreek437Collation = 13,
  cltGreek851Collation = 14,
  cltIcelandic850Collation = 15,
  cltIcelandic861Collation = 16,
  cltPolish852Collation = 17,
  cltHungarianCWICollation = 18,
  cltHungarian852Collation = 19,
};
inline constexpr int kCollationTypeCount = 20;

// The weight table of a built-in collation (ordinals 2 to 19); null for every other value.
// Tables are constant and shared by every index.
const uint8_t* BuiltInCollationTable(TXdCollationTypes type);

// "0;1;2;...;255;": the sequence that spells the identity table.
const QString& DefaultCustomCollatingSequence();

// Fills table from a custom sequence: starts from the identity; every ";" ends an item, item j
// (an 8-bit counter, so item 256 writes entry 0 again) gives entry j the low 8 bits of its
// decimal value; an invalid or empty item leaves its entry and still counts; text after the
// last ";" is ignored.
void BuildCustomCollationTable(const QString& sequence, uint8_t table[256]);

// Rule of the weighted comparison: first differing weight decides, all len bytes looked at.
int CompareWeighted(const uint8_t* a, const uint8_t* b, unsigned len, const uint8_t* weights);
// Rule of the plain comparison: unsigned bytes, at most len of them, stopping at a zero byte.
// Inline: the sorters' merges call it for every entry.
inline int CompareBytes(const uint8_t* a, const uint8_t* b, unsigned len) {
  // Eight bytes at a time: the lowest differing byte and the lowest zero byte of a decide
  // (the zero test below is exact for the lowest zero byte of a word).
  constexpr uint64_t kLow = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  unsigned i = 0;
  for (; i + 8 <= len; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if constexpr (std::endian::native != std::endian::little) break;
    const uint64_t zero = (x - kLow) & ~x & kHigh;
    const uint64_t diff = x ^ y;
    if (!diff) {
      if (zero) return 0;
      continue;
    }
    const int d = __builtin_ctzll(diff) >> 3;
    if (zero && (__builtin_ctzll(zero) >> 3) < d) return 0;
    return int(a[i + d]) - int(b[i + d]);
  }
  for (; i < len; ++i) {
    const int ca = a[i], cb = b[i];
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}
// The one the weights ask for (null weights: plain).
inline int CompareKeyBytes(const uint8_t* a, const uint8_t* b, unsigned len,
                           const uint8_t* weights) {
  return weights ? CompareWeighted(a, b, len, weights) : CompareBytes(a, b, len);
}

// Settings object owned by an index or an order. Changing it takes effect when the index is
// next opened or rebuilt.
class TXdCollation {
 public:
  TXdCollation() : customCollatingSequence_(DefaultCustomCollatingSequence()) {}

  TXdCollationTypes CollationType() const { return collationType_; }
  void SetCollationType(TXdCollationTypes type) { collationType_ = type; }
  const QString& CustomCollatingSequence() const { return customCollatingSequence_; }
  void SetCustomCollatingSequence(const QString& s) { customCollatingSequence_ = s; }

  // Copies both fields; the object itself is never replaced by its owner.
  void Assign(const TXdCollation& other) {
    collationType_ = other.collationType_;
    customCollatingSequence_ = other.customCollatingSequence_;
  }
  bool operator==(const TXdCollation& o) const {
    return collationType_ == o.collationType_ &&
           customCollatingSequence_ == o.customCollatingSequence_;
  }

 private:
  TXdCollationTypes collationType_ = TXdCollationTypes::cltNone;
  QString customCollatingSequence_;
};

}  // namespace dbfengine
