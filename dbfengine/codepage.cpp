#include "dbfengine/codepage.h"

#include <QString>

#include "zip/cp850.h"

namespace dbfengine {

namespace {

// Unicode of the bytes 0x80..0xFF. The five bytes Windows-1252 leaves undefined map to the C1
// controls of the same value, as the platform's conversion does.
const char16_t kCp1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
const char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

const char16_t* OemTable(TOemCodePage page) {
  return page == TOemCodePage::cp437 ? kCp437 : zip::kCp850Unicode;
}

char16_t ToUnicode(const char16_t* table, unsigned char b) {
  return b < 0x80 ? char16_t(b) : table[b - 0x80];
}

char FromUnicode(const char16_t* table, char16_t u) {
  if (u < 0x80) return static_cast<char>(u);
  for (int i = 0; i < 128; ++i)
    if (table[i] == u) return static_cast<char>(0x80 + i);
  return '?';
}

// Byte-to-byte tables between an OEM page and Windows-1252, built once.
struct TBytePair {
  unsigned char oemToAnsi[256];
  unsigned char ansiToOem[256];
  explicit TBytePair(const char16_t* oem) {
    for (int b = 0; b < 256; ++b) {
      oemToAnsi[b] = static_cast<unsigned char>(
          FromUnicode(kCp1252, ToUnicode(oem, static_cast<unsigned char>(b))));
      ansiToOem[b] = static_cast<unsigned char>(
          FromUnicode(oem, ToUnicode(kCp1252, static_cast<unsigned char>(b))));
    }
  }
};

const TBytePair& Pair(TOemCodePage page) {
  static const TBytePair p850(zip::kCp850Unicode);
  static const TBytePair p437(kCp437);
  return page == TOemCodePage::cp437 ? p437 : p850;
}

QString Decode(const char16_t* table, std::string_view bytes) {
  QString r(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = r.data();  // detached once, not at every character
  for (size_t i = 0; i < bytes.size(); ++i)
    out[i] = QChar(ToUnicode(table, static_cast<unsigned char>(bytes[i])));
  return r;
}

void EncodeInto(const char16_t* table, const char16_t* text, size_t n, char* out) {
  for (size_t i = 0; i < n; ++i) out[i] = FromUnicode(table, text[i]);
}

std::string Encode(const char16_t* table, const QString& text) {
  std::string r(static_cast<size_t>(text.size()), '\0');
  EncodeInto(table, reinterpret_cast<const char16_t*>(text.utf16()), r.size(), r.data());
  return r;
}

}  // namespace

void OemToAnsiBuff(char* buffer, size_t n, TOemCodePage page) {
  const TBytePair& p = Pair(page);
  for (size_t i = 0; i < n; ++i)
    buffer[i] = static_cast<char>(p.oemToAnsi[static_cast<unsigned char>(buffer[i])]);
}

void AnsiToOemBuff(char* buffer, size_t n, TOemCodePage page) {
  const TBytePair& p = Pair(page);
  for (size_t i = 0; i < n; ++i)
    buffer[i] = static_cast<char>(p.ansiToOem[static_cast<unsigned char>(buffer[i])]);
}

std::string OemToAnsi(std::string_view text, TOemCodePage page) {
  std::string r(text);
  OemToAnsiBuff(r.data(), r.size(), page);
  return r;
}

std::string AnsiToOem(std::string_view text, TOemCodePage page) {
  std::string r(text);
  AnsiToOemBuff(r.data(), r.size(), page);
  return r;
}

QString AnsiToQString(std::string_view ansi) {
  return Decode(kCp1252, ansi);
}
std::string QStringToAnsi(const QString& text) {
  return Encode(kCp1252, text);
}
QString OemToQString(std::string_view oem, TOemCodePage page) {
  return Decode(OemTable(page), oem);
}
std::string QStringToOem(const QString& text, TOemCodePage page) {
  return Encode(OemTable(page), text);
}
void QStringToBytes(QStringView text, size_t n, bool oem, TOemCodePage page, char* out) {
  EncodeInto(oem ? OemTable(page) : kCp1252, reinterpret_cast<const char16_t*>(text.utf16()), n,
             out);
}

}  // namespace dbfengine
