#include "dbfengine/codepage.h"

#include <gtest/gtest.h>

#include <QString>

namespace dbfengine {
namespace {

TEST(CodePage, PortugueseLettersBetweenOemAndAnsi) {
  // "AÇÃO é ótima" in code page 850 and in Windows-1252.
  const std::string oem850 = "A\x80\xC7O \x82 \xA2tima";
  const std::string ansi = "A\xC7\xC3O \xE9 \xF3tima";
  EXPECT_EQ(OemToAnsi(oem850), ansi);
  EXPECT_EQ(AnsiToOem(ansi), oem850);
  EXPECT_EQ(OemToQString(oem850), QString::fromUtf8("AÇÃO é ótima"));
  EXPECT_EQ(AnsiToQString(ansi), QString::fromUtf8("AÇÃO é ótima"));
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("AÇÃO é ótima")), ansi);
  // Code page 437 has no Ã: it becomes '?'.
  EXPECT_EQ(QStringToOem(QString::fromUtf8("ÇÃ"), TOemCodePage::cp437), "\x80?");
}

TEST(CodePage, AnsiRoundTripThroughOemKeepsWhatOemHas) {
  // Every byte 0..255 of Windows-1252 that code page 850 can hold comes back unchanged.
  int kept = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string back = OemToAnsi(AnsiToOem(one));
    if (AnsiToOem(one) != "?" || b == '?') {
      EXPECT_EQ(back, one) << b;
      ++kept;
    }
  }
  EXPECT_GT(kept, 128 + 90);
  // Buffer forms work over exactly n bytes, embedded zeros included.
  char buf[4] = {'\x80', 0, '\x82', 'x'};
  OemToAnsiBuff(buf, 3);
  EXPECT_EQ(buf[0], '\xC7');
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(buf[2], '\xE9');
  EXPECT_EQ(buf[3], 'x');
  // Bytes Windows-1252 leaves undefined survive a trip through QString.
  EXPECT_EQ(QStringToAnsi(AnsiToQString("\x81\x8D")), "\x81\x8D");
}

}  // namespace
}  // namespace dbfengine
