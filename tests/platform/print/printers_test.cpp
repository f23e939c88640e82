#include "platform/print/printers.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintersTest, DeviceFontsWithoutRepeatsAndNoneForLaserDrivers) {
  const QList<TPrinterFont> fonts{{QStringLiteral("Draft 12cpi"), true},
                                  {QStringLiteral("Arial"), false},
                                  {QStringLiteral("Draft 17cpi"), true},
                                  {QStringLiteral("Draft 12cpi"), true}};
  EXPECT_EQ(DeviceFontNames(QStringLiteral("Epson LX-300"), fonts),
            (QStringList{"Draft 12cpi", "Draft 17cpi"}));
  for (const char* laser : {"HP LaserJet 4", "hp laserjet pro", "LEXMARK E120", "Lexmark x"})
    EXPECT_TRUE(DeviceFontNames(QString::fromLatin1(laser), fonts).isEmpty()) << laser;
  EXPECT_TRUE(DeviceFontNames(QString(), {}).isEmpty());
}

TEST(PrintersTest, DirectModeNeedsFewColoursAndTrueTypeAsBitmaps) {
  EXPECT_TRUE(SuitsDirectMode({2, true}));
  EXPECT_TRUE(SuitsDirectMode({16, true}));
  EXPECT_FALSE(SuitsDirectMode({17, true}));
  EXPECT_FALSE(SuitsDirectMode({2, false}));
}

TEST(PrintersTest, OutOfRangeIndexesAnswerNothing) {
  EXPECT_TRUE(DriverImpressora(-1).isEmpty());
  EXPECT_TRUE(DriverImpressora(100000).isEmpty());
  QStringList fonts{QStringLiteral("velha")};
  ListaFontesImpressora(100000, fonts);
  EXPECT_TRUE(fonts.isEmpty());
  EXPECT_GE(DefaultPrinterIndex(), -1);
}

}  // namespace
