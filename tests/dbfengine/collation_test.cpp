#include "dbfengine/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace dbfengine {
namespace {

using T = TXdCollationTypes;

int Cmp(const std::string& a, const std::string& b, const uint8_t* w) {
  const unsigned len = unsigned(std::max(a.size(), b.size()));
  std::string x = a, y = b;
  x.resize(len, ' ');
  y.resize(len, ' ');
  return CompareKeyBytes(reinterpret_cast<const uint8_t*>(x.data()),
                         reinterpret_cast<const uint8_t*>(y.data()), len, w);
}

TEST(Collation, EveryBuiltInTableIsAPermutation) {
  for (int t = 2; t < kCollationTypeCount; ++t) {
    const uint8_t* w = BuiltInCollationTable(T(t));
    ASSERT_NE(w, nullptr) << t;
    std::vector<int> seen(256, 0);
    for (int b = 0; b < 256; ++b) ++seen[w[b]];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256) << t;
  }
  EXPECT_EQ(BuiltInCollationTable(T::cltNone), nullptr);
  EXPECT_EQ(BuiltInCollationTable(T::cltCustom), nullptr);
  EXPECT_EQ(BuiltInCollationTable(T(20)), nullptr);
  const uint8_t* pt = BuiltInCollationTable(T::cltPortugueseCollation);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(pt[b], b);
}

TEST(Collation, TellingWeights) {
  const uint8_t* de = BuiltInCollationTable(T::cltGermanCollation);
  EXPECT_EQ(de[0x8E], 0x42);
  EXPECT_EQ(de[0x84], de[0x61] + 1);
  const uint8_t* ru = BuiltInCollationTable(T::cltClipper501Rus);
  for (int d = 0; d < 10; ++d) EXPECT_EQ(ru[0x30 + d], 0xB4 + d);
}

// Each row: words in the order the collation must give them, spelled in the DOS code page the
// collation is named for (437 German/Spanish/French/Nordic, 850/861 Icelandic, 852 Polish and
// Hungarian, 866 Russian).
TEST(Collation, NationalOrderings) {
  struct Row {
    T type;
    std::vector<std::string> words;
  } rows[] = {
      // A < Ä < B, a < ä < b, O < Ö < P, U < Ü < V, s < ß < t
      {T::cltGermanCollation, {"A", "\x8E", "B", "O", "\x99", "P", "U", "\x9A", "V"}},
      {T::cltGermanCollation, {"a", "\x84", "b", "s", "\xE1", "t"}},
      {T::cltGermanCollation, {"Mueller", "M\x81ller", "Mv"}},
      // n < ñ < o, N < Ñ < O
      {T::cltSpanishCollation,
       {"N", "\xA5", "O", "n", "\xA4", "o",
        "pi\xA4"
        "a",
        "pio"}},
      // a < á < à < â < ä < b, e < é < è
      {T::cltFrenchCollation, {"a", "\xA0", "\x85", "\x83", "\x84", "b", "e", "\x82", "\x8A", "f"}},
      // Z < Å < Ä < Ö
      {T::cltSwedishCollation, {"Z", "\x8F", "\x8E", "\x99"}},
      {T::cltFinnishCollation, {"Z", "\x8F", "\x8E", "\x99"}},
      // Z < Æ < Ä < Ø < Ö < Å
      {T::cltDanishCollation, {"Z", "\x92", "\x8E", "\x9D", "\x99", "\x8F"}},
      {T::cltNorwegianCollation, {"Z", "\x92", "\x9D", "\x8F"}},
      // plain bytes: upper case before lower case, accented letters after z
      {T::cltPortugueseCollation,
       {"ZEBRA", "abelha", "z",
        "\x87"
        "a"}},
      // A < Ą < B, Ł after L, Ż and Ź after Z
      {T::cltPolish852Collation, {"A", "\xA4", "B", "L", "\x9D", "M", "Z", "\x8D", "\xBD"}},
      // O < Ó < Ö < Ő < P
      {T::cltHungarian852Collation, {"O", "\xE0", "\x99", "\x8A", "P"}},
      // D < Ð < E, Z < Ý... Þ after Z
      {T::cltIcelandic861Collation, {"D", "\x8B", "E", "Z", "\x8D"}},
      {T::cltIcelandic850Collation, {"A", "\xB5", "B", "D", "\xD1", "E"}},
      // letters (Latin and Cyrillic) before digits
      {T::cltClipper501Rus, {"Z", "a", "\x80", "\xEF", "0", "9"}},
      // alpha < beta, capital before small within a letter
      {T::cltGreek437Collation, {"\x80", "\x98", "\xE1", "\x81"}},
  };
  for (const auto& row : rows) {
    const uint8_t* w = BuiltInCollationTable(row.type);
    for (size_t i = 0; i + 1 < row.words.size(); ++i)
      EXPECT_LT(Cmp(row.words[i], row.words[i + 1], w), 0)
          << int(row.type) << " word " << i << " vs " << i + 1;
    std::vector<std::string> shuffled = row.words;
    std::reverse(shuffled.begin(), shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [&](auto& a, auto& b) { return Cmp(a, b, w) < 0; });
    EXPECT_EQ(shuffled, row.words) << int(row.type);
  }
}

TEST(Collation, CustomSequenceSyntax) {
  uint8_t t[256];
  BuildCustomCollationTable(DefaultCustomCollatingSequence(), t);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(t[b], b);

  BuildCustomCollationTable("65;", t);
  EXPECT_EQ(t[0], 65);
  EXPECT_EQ(t[1], 1);
  const uint8_t zero[1] = {0}, a[1] = {'A'};
  EXPECT_EQ(CompareWeighted(zero, a, 1, t), 0);  // byte 0 and byte 65 now weigh the same

  BuildCustomCollationTable("1;2;x;4", t);
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], 2);
  EXPECT_EQ(t[2], 2);  // invalid item keeps the identity
  EXPECT_EQ(t[3], 3);  // no ";" after 4: ignored

  BuildCustomCollationTable("256;-1;;7;", t);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 255);
  EXPECT_EQ(t[2], 2);  // empty item counts but changes nothing
  EXPECT_EQ(t[3], 7);

  QString seq;
  for (int i = 0; i < 300; ++i) seq += QString::number(i < 256 ? i : 1000 + i) + u';';
  BuildCustomCollationTable(seq, t);
  for (int j = 0; j < 44; ++j) EXPECT_EQ(t[j], uint8_t(1000 + 256 + j)) << j;
  EXPECT_EQ(t[44], 44);
}

TEST(Collation, ZeroByteEndsOnlyThePlainComparison) {
  const uint8_t k1[4] = {'A', 0, 'B', 'C'}, k2[4] = {'A', 0, 'X', 'Y'};
  EXPECT_EQ(CompareBytes(k1, k2, 4), 0);
  EXPECT_LT(CompareWeighted(k1, k2, 4, BuiltInCollationTable(T::cltPortugueseCollation)), 0);
  EXPECT_GT(CompareBytes(reinterpret_cast<const uint8_t*>("\xE9"),
                         reinterpret_cast<const uint8_t*>("e"), 1),
            0);  // unsigned bytes
}

// The word-at-a-time plain comparison against the byte loop it replaces.
TEST(Collation, PlainComparisonMatchesTheByteLoop) {
  auto slow = [](const uint8_t* a, const uint8_t* b, unsigned len) {
    for (unsigned i = 0; i < len; ++i) {
      if (a[i] != b[i]) return int(a[i]) - int(b[i]);
      if (a[i] == 0) return 0;
    }
    return 0;
  };
  std::mt19937 rng(3);
  for (int n = 0; n < 20000; ++n) {
    const unsigned len = rng() % 24;
    std::vector<uint8_t> a(len + 1), b(len + 1);
    for (unsigned i = 0; i < len; ++i) a[i] = b[i] = uint8_t(1 + rng() % 255);
    if (len && rng() % 2) b[rng() % len] = uint8_t(rng() % 256);
    if (len && rng() % 3 == 0) a[rng() % len] = 0;
    const int x = slow(a.data(), b.data(), len), y = CompareBytes(a.data(), b.data(), len);
    ASSERT_EQ(x < 0, y < 0);
    ASSERT_EQ(x == 0, y == 0);
  }
}

TEST(Collation, SettingsObjectCopiesBothFields) {
  TXdCollation a, b;
  EXPECT_EQ(a.CollationType(), T::cltNone);
  EXPECT_EQ(a.CustomCollatingSequence().left(8), "0;1;2;3;");
  EXPECT_TRUE(a.CustomCollatingSequence().endsWith("254;255;"));
  b.SetCollationType(T::cltCustom);
  b.SetCustomCollatingSequence("9;");
  a.Assign(b);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace dbfengine
