#include "platform/print/printers.h"

#include <gtest/gtest.h>

#include "tests/common/cups_probe.h"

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

TEST(PrintersTest, RawAndTextOnlyQueuesResideTheDraftPitches) {
  const QStringList draft{"Draft 10cpi", "Draft 12cpi", "Draft 17cpi"};
  const struct {
    const char* driver;
    bool texto;
  } casos[] = {
      {"Local Raw Printer", true},         {"Generic Text-Only Printer", true},
      {"generic text only", true},         {"Generic PostScript Printer", false},
      {"Generic PDF Printer", false},      {"HP LaserJet 4", false},
      {"", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.driver);
    const QString driver = QString::fromLatin1(c.driver);
    EXPECT_EQ(IsTextQueue(driver), c.texto);
    EXPECT_EQ(DeviceFontNames(driver, DeviceFontsOf(driver)), c.texto ? draft : QStringList());
  }
}

TEST(PrintersTest, TheRawCaptureQueueListsItsDeviceFonts) {
  if (!CupsQueueReady(kRawJobQueue)) GTEST_SKIP() << "no CUPS capture queue";
  const int index = int(PrinterNames().indexOf(kRawJobQueue));
  ASSERT_GE(index, 0);
  EXPECT_TRUE(IsTextQueue(DriverImpressora(index))) << DriverImpressora(index).toStdString();
  QStringList fonts;
  ListaFontesImpressora(index, fonts);
  EXPECT_EQ(fonts, (QStringList{"Draft 10cpi", "Draft 12cpi", "Draft 17cpi"}));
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
