#include "dbfengine/collation.h"

#include <array>
#include <cstring>

namespace dbfengine {

namespace {

// Collating sequences: byte values in order of increasing weight, "a-b" a rising range.
// Each spells a permutation of 0..255.
const char* const kSequences[kCollationTypeCount] = {
    nullptr,
    nullptr,
    // cltClipper501Rus
    "00-2F FE 3A-5A 61-7A 80-85 F0 86-9F F4 F6 A0-A5 F1 A6-AF E0-EF F2-F3 F5 F7 30-39 5B-60 "
    "7B-7F B0-DF F8-FD FF",
    // cltGermanCollation
    "00-41 8E 42-4F 99 50-55 9A 56-61 84 62-6F 94 70-73 E1 74-75 81 76-80 82-83 85-8D 8F-93 "
    "95-98 9B-E0 E2-FF",
    // cltFrenchCollation
    "00-61 A0 85 83-84 62-65 82 8A 88-89 66-69 A1 8D 8C 8B 6A-6F A2 95 93-94 70-75 A3 97 96 81 "
    "76-80 86-87 8E-92 98-9F A4-FF",
    // cltSpanishCollation
    "00-45 90 46-4E A5 4F-59 9A 5A 8F 8E 99 5B-61 A0 62-65 82 66-69 A1 6A-6E A4 6F A2 70-75 97 "
    "76-79 81 7A 86 84 94 7B-80 83 85 87-8D 91-93 95-96 98 9B-9F A3 A6-FF",
    // cltItalianCollation
    "00-45 90 46-61 85 A0 62-65 82 8A 66-69 8D A1 6A-6F 95 A2 70-75 97 A3 76-81 83-84 86-89 "
    "8B-8C 8E-8F 91-94 96 98-9F A4-FF",
    // cltSwedishCollation
    "00-45 90 46-59 9A 5A 8F 8E 99 5B-65 8A 66-79 81 7A 86 84 94 7B-80 82-83 85 87 92 91 88-89 "
    "8B-8D 93 95-98 9B-FF",
    // cltPortugueseCollation
    "00-FF",
    // cltNorwegianCollation
    "00-45 90 46-59 9A 5A 92 9D 8F 5B-65 8A 66-79 81 7A 91 82 9B 86 7B-80 83-85 87-89 8B-8E "
    "93-99 9C 9E-FF",
    // cltFinnishCollation
    "00-45 90 46-59 9A 5A 8F 8E 99 5B-65 82 66-79 81 7A 86 84 94 7B-80 83 85 87-8D 91-93 95-98 "
    "9B-FF",
    // cltDutchCollation
    "00-41 8E-8F 42-43 80 44-45 90 46-4E A5 4F 99 50-55 9A 56-61 83-86 A0 62-63 87 64-65 82 "
    "88-8A 66-69 8B-8D A1 98 6A-6E A4 6F 93-95 A2 70-73 E1 74-75 81 96-97 A3 76-7F 91-92 9B-9F "
    "A6-E0 E2-FF",
    // cltDanishCollation
    "00-45 90 46-59 9A 5A 92 8E 9D 99 8F 5B-65 8A 66-79 81 7A 91 84 9B 94 86 7B-80 82-83 85 "
    "87-89 8B-8D 93 95-98 9C 9E-FF",
    // cltGreek437Collation
    "00-80 98 E1 81 99 82 9A 83 9B 84 9C E2 85 9D 86 9E E3 87 9F 88 A0 E5 E4 89 A1 8A A2 8B A3 "
    "8C A4 8D A5 8E A6 E6 8F A7 90 A8 91 A9-AA 92 AB 93 AC E7-E8 94 AD 95 AE 96 AF 97 E0 E9 "
    "B0-DF EA-FF",
    // cltGreek851Collation
    "00-7F A4 D6 9B A5 D7 A6 D8 A7 DD A8 DE 9D A9 E0 AA E1 9E AC E2 AD E3 9F-A0 B5 E4 B6 E5 B7 "
    "E6 B8 E7 BD E8 BE E9 A2 C6 EA C7 EB CF EC-ED D0 EE D1 F2 A3 FB D2 F3 D3 F4 D4 F6 D5 FA FD "
    "80-9A 9C A1 AB AE-B4 B9-BC BF-C5 C8-CE D9-DC DF EF-F1 F5 F7-F9 FC FE-FF",
    // cltIcelandic850Collation
    "00-41 B5 42-44 D1 45 90 46-49 D6 4A-4F E0 50-55 E9 56-59 ED 5A E8 92 99 5B-61 A0 62-64 D0 "
    "65 82 66-69 A1 6A-6F A2 70-75 A3 76-79 EC 7A E7 91 94 7B-81 83-8F 93 95-98 9A-9F A4-B4 "
    "B6-CF D2-D5 D7-DF E1-E6 EA-EB EE-FF",
    // cltIcelandic861Collation
    "00-41 A4 42-44 8B 45 90 46-49 A5 4A-4F A6 50-55 A7 56-59 97 5A 8D 92 99 5B-61 A0 62-64 8C "
    "65 82 66-69 A1 6A-6F A2 70-75 A3 76-79 98 7A 95 91 94 7B-81 83-8A 8E-8F 93 96 9A-9F A8-FF",
    // cltPolish852Collation
    "00-41 A4 42-43 8F 44-45 A8 46-4C 9D 4D-4E E3 4F E0 50-53 97 54-5A 8D BD 5B-61 A5 62-63 86 "
    "64-65 A9 66-6C 88 6D-6E E4 6F A2 70-73 98 74-7A AB BE 7B-85 87 89-8C 8E 90-96 99-9C 9E-A1 "
    "A3 A6-A7 AA AC-BC BF-DF E1-E2 E5-FF",
    // cltHungarianCWICollation
    "00-41 8F 42-45 90 46-49 8D 4A-4F 95 99 A7 50-55 97 9A 98 56-61 A0 62-65 82 66-69 A1 6A-6F "
    "A2 94 93 70-75 A3 81 96 76-80 83-8C 8E 91-92 9B-9F A4-A6 A8-FF",
    // cltHungarian852Collation
    "00-41 B5 42-45 90 46-49 D6 4A-4F E0 99 8A 50-55 E9 9A EB 56-61 A0 62-65 82 66-69 A1 6A-6F "
    "A2 94 8B 70-75 A3 81 FB 76-80 83-89 8C-8F 91-93 95-98 9B-9F A4-B4 B6-D5 D7-DF E1-E8 EA "
    "EC-FA FC-FF",
};

int HexByte(const char* p) {
  auto nib = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  return nib(p[0]) * 16 + nib(p[1]);
}

using TWeightTable = std::array<uint8_t, 256>;

// Weight of a byte = its position in the sequence.
TWeightTable BuildTable(const char* seq) {
  TWeightTable t{};
  int weight = 0;
  for (const char* p = seq; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    int from = HexByte(p);
    int to = from;
    p += 2;
    if (*p == '-') {
      to = HexByte(p + 1);
      p += 3;
    }
    for (int b = from; b <= to; ++b) t[b] = static_cast<uint8_t>(weight++);
  }
  return t;
}

struct BuiltIns {
  TWeightTable tables[kCollationTypeCount];
  BuiltIns() {
    for (int i = 2; i < kCollationTypeCount; ++i) tables[i] = BuildTable(kSequences[i]);
  }
};

const BuiltIns& Tables() {
  static const BuiltIns builtIns;
  return builtIns;
}

// Strict decimal integer with an optional sign and surrounding blanks; false when invalid
// or out of 32-bit range.
bool ParseDecimal(const QString& text, int& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  int i = 0;
  bool neg = false;
  if (t[0] == u'+' || t[0] == u'-') {
    neg = t[0] == u'-';
    i = 1;
  }
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c.unicode() - u'0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

const uint8_t* BuiltInCollationTable(TXdCollationTypes type) {
  const int t = static_cast<int>(type);
  if (t < 2 || t >= kCollationTypeCount) return nullptr;
  return Tables().tables[t].data();
}

const QString& DefaultCustomCollatingSequence() {
  static const QString seq = [] {
    QString s;
    for (int i = 0; i < 256; ++i) s += QString::number(i) + u';';
    return s;
  }();
  return seq;
}

void BuildCustomCollationTable(const QString& sequence, uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i < sequence.size(); ++i) {
    if (sequence[i] != u';') continue;
    int v = 0;
    if (ParseDecimal(sequence.mid(start, i - start), v)) table[j] = static_cast<uint8_t>(v & 0xFF);
    ++j;  // wraps: item 256 writes entry 0 again
    start = i + 1;
  }
}

int CompareWeighted(const uint8_t* a, const uint8_t* b, unsigned len, const uint8_t* weights) {
  for (unsigned i = 0; i < len; ++i) {
    const int d = int(weights[a[i]]) - int(weights[b[i]]);
    if (d) return d;
  }
  return 0;
}

}  // namespace dbfengine
