#include "uikit/kitstrutils.h"

#include <gtest/gtest.h>

TEST(KitStrUtils, ReplaceAndTrimTable) {
  // The replacement is never searched again.
  EXPECT_EQ(ReplaceAllText("aaa", "aa", "a"), "aa");
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllText("a.b.c", ".", ".."), "a..b..c");
  EXPECT_EQ(RemoveChar("a-b-c-", '-'), "abc");
  EXPECT_EQ(TrimLeadingSpaces("  \ta "), "\ta ");
  EXPECT_EQ(TrimTrailingSpaces(" a\t  "), " a\t");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(RepeatChar('*', 3), "***");
  EXPECT_EQ(RepeatChar('*', -1), "");
  EXPECT_TRUE(OnlyCharsOf("", "01"));
  EXPECT_TRUE(OnlyCharsOf("0110", "01"));
  EXPECT_FALSE(OnlyCharsOf("012", "01"));
  EXPECT_FALSE(OnlyCharsOf(QString(QChar(0x2014)), TCharSet(QString(QChar(0x2014)))));
}

TEST(KitStrUtils, WordsWithBlankAndComma) {
  const TCharSet delims(" ,");
  const struct {
    const char* text;
    int count;
    int start2;
    const char* word2;
  } cases[] = {
      {"12, 34", 2, 5, "34"}, {"", 0, 0, ""},          {" ,, ", 0, 0, ""},
      {"a", 1, 0, ""},        {",a,,bc,", 2, 5, "bc"}, {"x y z", 3, 3, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CountWords(c.text, delims), c.count);
    EXPECT_EQ(WordStart(2, c.text, delims), c.start2);
    EXPECT_EQ(NthWord(2, c.text, delims), c.word2);
  }
  EXPECT_EQ(NthWord(3, "12, 34", delims), "");
  EXPECT_EQ(NthWord(0, "12, 34", delims), "");
}

TEST(KitStrUtils, HexScrambleWithoutKeyIsPlainHex) {
  EXPECT_EQ(HexScramble(QString(), "abc"), "616263");
  EXPECT_EQ(HexUnscramble(QString(), "616263"), "abc");
  EXPECT_EQ(HexUnscramble(QString(), "6"), "");       // an odd last character is ignored
  EXPECT_EQ(HexUnscramble(QString(), "zz61"), " a");  // not hexadecimal: a blank
  EXPECT_EQ(HexUnscramble(QString(), "4A"), "J");
}

TEST(KitStrUtils, HexScrambleRoundTripsWithKey) {
  const QByteArray key = "k3y";
  const QByteArray plain("senha \"secreta\"\0\xff", 17);
  const QByteArray hex = HexScramble(key, plain);
  EXPECT_EQ(hex.size(), plain.size() * 2);
  EXPECT_NE(hex, HexScramble(QByteArray(), plain));
  EXPECT_EQ(HexUnscramble(key, hex), plain);
  // First byte: 's' (0x73) XOR 'k' (0x6b) = 0x18.
  EXPECT_EQ(hex.left(2), "18");
  // Texts go through UTF-8, so accented letters survive.
  EXPECT_EQ(HexUnscramble(QString("chave"), HexScramble(QString("chave"), "Relatórios")),
            "Relatórios");
}
