// Number and date texts with the program's separators.
#include "platform/db/dbformat.h"

#include "test_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(DbFormatTest, FormatFloatPatterns) {
  struct Case {
    const char* format;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", 0.005, "0,01"},
      {"#,##0.00", -0.004, "0,00"},  // rounds to zero: no minus sign
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"0.00;(0.00)", -3.256, "(3,26)"},
      {"0.00;(0.00);\"zero\"", 0.0001, "zero"},
      {"#.##", 0.5, ",5"},
      {"#", 0.0, ""},
      {"000000", 42, "000042"},
      {"0.0##", 1.23456, "1,235"},
      {"0.0##", 2, "2,0"},
      {"\"R$ \"#,##0.00", 99.9, "R$ 99,90"},
      {"0%", 12, "12%"},
      {"", 1.5, "1,5"},
      {"", 1e20, "1E+20"},
      {"", 123456789012.25, "123456789012,25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
  }
}

TEST(DbFormatTest, FloatTextRoundTrips) {
  for (double v : {0.1, -2.5, 1234.5678, 1e-7, 99999999.99}) {
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back)) << v;
    EXPECT_DOUBLE_EQ(back, v);
  }
  double d = 0;
  EXPECT_TRUE(TryStrToFloat(QStringLiteral(" 12.5 "), d));
  EXPECT_DOUBLE_EQ(d, 12.5);
  for (const char* bad : {"", "1.234,5", "abc", "1,2,3"})
    EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), d)) << bad;
}

TEST(DbFormatTest, DateTimePatternsAndParsing) {
  const QDateTime dt(QDate(2024, 2, 9), QTime(7, 5, 3, 20));
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"dd/mm/yyyy", "09/02/2024"},
      {"d/m/yy", "9/2/24"},
      {"hh:mm", "07:05"},  // m right after h is minutes
      {"hh:nn:ss.zzz", "07:05:03.020"},
      {"mmmm \"de\" yyyy", "fevereiro de 2024"},
      {"dddd", "sexta-feira"},
      {"h am/pm", "7 am"},
      {"c", "09/02/2024 07:05:03"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), dt), QString::fromUtf8(c.expected))
        << c.format;

  QDateTime parsed;
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("29/02/2024"), parsed));
  EXPECT_EQ(parsed.date(), QDate(2024, 2, 29));
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("1.3.49 10:20"), parsed));
  EXPECT_EQ(parsed, QDateTime(QDate(2049, 3, 1), QTime(10, 20)));
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("1-3-50"), parsed));
  EXPECT_EQ(parsed.date(), QDate(1950, 3, 1));
  for (const char* bad : {"29/02/2023", "32/01/2024", "01/13/2024", "2024-01-01", "", "10:61"})
    EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(bad), parsed)) << bad;
}

}  // namespace
