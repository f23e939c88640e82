#include "uikit/dateutil.h"

#include <gtest/gtest.h>

#include "uikit/kitlocale.h"

namespace {

class DateUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { KitSetTodayForTesting(QDate(2026, 12, 12)); }
  void TearDown() override { KitSetTodayForTesting(QDate()); }
};

struct ParseCase {
  const char* text;
  QDate expected;  // null: no date
  bool ok;
};

TEST_F(DateUtilTest, TypedTextsParseByTheEditFormat) {
  const ParseCase cases[] = {
      {"15/03/2024", QDate(2024, 3, 15), true},
      {"15/03/24", QDate(2024, 3, 15), true},
      {"15/03", QDate(2026, 3, 15), true},
      {"1/3/24", QDate(2024, 3, 1), true},
      {"01/03/66", QDate(1966, 3, 1), true},  // two-digit years widen by a 60-year window
      {"01/03/65", QDate(2065, 3, 1), true},
      {"29/02/2024", QDate(2024, 2, 29), true},
      {"29/02/2025", QDate(), false},
      {"31/02/2024", QDate(), false},
      {"  /  /    ", QDate(), false},  // the blank mask
      {"15/03/    ", QDate(), false},  // half-typed: the year is blank
      {"", QDate(), true},             // empty text is the empty date
      {"15/3", QDate(2026, 3, 15), true},
      {" 5 / 6 / 2020 ", QDate(2020, 6, 5), true},
      {"32/01/2020", QDate(), false},
      {"ab/cd/efgh", QDate(), false},
      {"15/03/2024x", QDate(), false},
      {"00/00/0000", QDate(), false},
  };
  for (const ParseCase& c : cases) {
    QDate d(1900, 1, 1);
    EXPECT_EQ(TextToDateFmtOk(QStringLiteral("DD/MM/YYYY"), QString::fromUtf8(c.text), d), c.ok)
        << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.expected) << c.text;
    }
  }
}

TEST_F(DateUtilTest, OtherOrdersAndMonthNames) {
  QDate d;
  ASSERT_TRUE(TextToDateFmtOk(QStringLiteral("MM/DD/YYYY"), QStringLiteral("03/15/2024"), d));
  EXPECT_EQ(d, QDate(2024, 3, 15));
  ASSERT_TRUE(TextToDateFmtOk(QStringLiteral("YYYY/MM/DD"), QStringLiteral("2024/03/15"), d));
  EXPECT_EQ(d, QDate(2024, 3, 15));
  ASSERT_TRUE(TextToDateFmtOk(QStringLiteral("DD/MMM/YYYY"), QStringLiteral("15/mar/2024"), d));
  EXPECT_EQ(d, QDate(2024, 3, 15));
  EXPECT_EQ(MonthByName(QStringLiteral("DEZ")), 12);
  EXPECT_EQ(DateOrderOf(QStringLiteral("yyyy-mm-dd")), doYMD);
  EXPECT_EQ(DateOrderOf(QStringLiteral("m/d/y")), doMDY);
  EXPECT_EQ(DateOrderOf(QStringLiteral("")), doDMY);
}

TEST_F(DateUtilTest, ConversionErrorAndDefault) {
  try {
    TextToDateFmt(QStringLiteral("DD/MM/YYYY"), QStringLiteral("31/02/2024"));
    FAIL();
  } catch (const EKitConvertError& e) {
    EXPECT_EQ(e.Message, QStringLiteral("'31/02/2024' is not a valid date"));
  }
  EXPECT_EQ(TextToDateFmtDef(QStringLiteral("DD/MM/YYYY"), QStringLiteral("x"), QDate(2000, 1, 2)),
            QDate(2000, 1, 2));
}

TEST_F(DateUtilTest, FormatsAndMasksFollowTheRegionalOrder) {
  EXPECT_EQ(DefaultDateFormat(true), QStringLiteral("DD/MM/YYYY"));
  EXPECT_EQ(DefaultDateFormat(false), QStringLiteral("DD/MM/YY"));
  EXPECT_EQ(DefaultDateMask(QLatin1Char(' '), true), QStringLiteral("!99/99/9999;1; "));
  EXPECT_EQ(DefaultDateMask(QLatin1Char('_'), false), QStringLiteral("!99/99/99;1;_"));
  EXPECT_TRUE(LocaleFourDigitYear());
  EXPECT_EQ(FormatDateFmt(QStringLiteral("DD/MM/YYYY"), QDate(2024, 3, 1)),
            QStringLiteral("01/03/2024"));
  EXPECT_EQ(FormatDateFmt(QStringLiteral("MMMM, YYYY"), QDate(2024, 3, 1)),
            QStringLiteral("março, 2024"));
  EXPECT_EQ(FormatDateFmt(QStringLiteral("DD/MM/YYYY"), NoDate), QString());
}

TEST_F(DateUtilTest, CalendarRules) {
  EXPECT_TRUE(YearIsLeap(2000));
  EXPECT_FALSE(YearIsLeap(1900));
  EXPECT_TRUE(YearIsLeap(2024));
  EXPECT_EQ(DaysInMonthOf(2024, 2), 29);
  EXPECT_EQ(DaysInMonthOf(2025, 2), 28);
  EXPECT_FALSE(DateIsValid(0, 1, 1));
  EXPECT_FALSE(DateIsValid(10000, 1, 1));
  EXPECT_EQ(WidenYear(66), 1966);
  EXPECT_EQ(WidenYear(65), 2065);
  EXPECT_EQ(WidenYear(150), 150);
  EXPECT_EQ(DateOrDefault(QDate(2020, 1, 1), NoDate), QDate(2020, 1, 1));
}

}  // namespace
