#include "uikit/kitlocale.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
  const char* format;
  double value;
  const char* expected;
};

TEST(KitLocaleTest, FormatFloatWithBrazilianSettings) {
  const FormatCase cases[] = {
      {",0.00", 1234.56, "1.234,56"},
      {",0.00", -1234.5, "-1.234,50"},
      {",0.00", 0, "0,00"},
      {",0.00", 2.675, "2,68"},
      {",0.00", 1234567.891, "1.234.567,89"},
      {",0.00;-,0.00;", 0, ""},
      {",0.00;-,0.00;", -3, "-3,00"},
      {",0.00;-R$ ,0.00", -1234.5, "-R$ 1.234,50"},
      {",0.00;-R$ ,0.00", 99.999, "100,00"},
      {"R$ ,0.00;-R$ ,0.00", 5, "R$ 5,00"},
      {" ,0.00;- ,0.00", -7, "- 7,00"},
      {",0.##", 1.5, "1,5"},
      {",0.##", 2, "2"},
      {",0.0000", 0.12345, "0,1235"},
      {",#", 0, ""},
      {",#", 1234, "1.234"},
      {"0.00E+00", 12345, "1,23E+04"},
      {"000", 7, "007"},
      {"", 0.5, "0,5"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(KitFormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
        << c.format << " " << c.value;
}

TEST(KitLocaleTest, TextToFloatTakesOnlyTheDecimalSeparator) {
  double v = 0;
  EXPECT_TRUE(KitTextToFloat(QStringLiteral(" 1234,56 "), v));
  EXPECT_DOUBLE_EQ(v, 1234.56);
  EXPECT_TRUE(KitTextToFloat(QStringLiteral("-1,5E3"), v));
  EXPECT_DOUBLE_EQ(v, -1500);
  EXPECT_FALSE(KitTextToFloat(QStringLiteral("1.234,56"), v));
  EXPECT_FALSE(KitTextToFloat(QStringLiteral(""), v));
  EXPECT_FALSE(KitTextToFloat(QStringLiteral("12a"), v));
  EXPECT_EQ(KitFloatToText(5), QStringLiteral("5"));
  EXPECT_EQ(KitFloatToText(0.1 + 0.2), QStringLiteral("0,3"));
  EXPECT_EQ(KitFloatToText(-2.5), QStringLiteral("-2,5"));
}

}  // namespace
