#include "reporting/printmodes.h"

#include "platform/os/registry.h"
#include "platform/report/pageset.h"

#include <gtest/gtest.h>
#include <QPageSize>
#include <QTemporaryDir>

namespace {

TEST(PrintModesTest, QuickModeFontFromTheFontTableEntry) {
  const QString both =
      FontTableEntry(0, QStringLiteral("Draft 12cpi"), QStringLiteral("Draft 17cpi"));
  EXPECT_EQ(both, QStringLiteral("0\nDraft 12cpi\bDraft 17cpi"));
  EXPECT_EQ(FontTableEntry(3, QString(), QString()), QStringLiteral("3\n"));
  const struct {
    QString entry;
    QString normal, condensed;
  } cases[] = {
      {both, "Draft 12cpi", "Draft 17cpi"},
      {"1\nDraft 12cpi\b", "Draft 12cpi", ""},  // only 12 cpi: no quick condensed print
      {"2\n\bDraft 17cpi", "", "Draft 17cpi"},
      {"3\n", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuickModeFont(c.entry, false), c.normal) << c.entry.toStdString();
    EXPECT_EQ(QuickModeFont(c.entry, true), c.condensed) << c.entry.toStdString();
    EXPECT_EQ(QuickModeAvailable(c.entry, true), !c.condensed.isEmpty());
  }
}

TEST(PrintModesTest, RememberedModeOnlyWhenThePrinterOffersIt) {
  const struct {
    int remembered;
    bool quick, direct;
    int mode;
  } cases[] = {{0, true, true, 0},  {1, true, false, 1}, {1, false, true, 0}, {2, true, true, 2},
               {2, true, false, 0}, {7, true, true, 0},  {-1, true, true, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ChooseMode(c.remembered, c.quick, c.direct), c.mode) << c.remembered;
}

TEST(PrintModesTest, PrintOptionInTheRegistry) {
  QTemporaryDir dir;
  platform::os::Registry::SetStoreFolder(dir.path());
  EXPECT_EQ(ReadPrintOption(), 0);
  EXPECT_TRUE(WritePrintOption(2));
  EXPECT_EQ(ReadPrintOption(), 2);
  platform::os::Registry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\ORBALISTRA"), false));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("PrintOption")), 2);
  platform::os::Registry::SetStoreFolder(QString());
}

TEST(PrintModesTest, PaperListAndCodes) {
  ASSERT_EQ(PaperNames().size(), 23);
  EXPECT_EQ(PaperNames()[0], QStringLiteral("Papel Carta"));
  EXPECT_EQ(PaperNames()[8], QStringLiteral("Papel A4"));
  EXPECT_EQ(PaperNames()[22], QStringLiteral("Papel Envelope 14"));
  EXPECT_EQ(PaperCodeOfItem(-1), 0);
  EXPECT_EQ(PaperCodeOfItem(8), 9);
  EXPECT_EQ(PaperItemOfCode(9), 8);
  for (int code : {0, 24, kCustomPaperCode, -3}) EXPECT_EQ(PaperItemOfCode(code), -1) << code;
  // The dialog's codes are the engine's paper sizes.
  EXPECT_EQ(int(TPaperSize::A4), 9);
  EXPECT_EQ(int(TPaperSize::Envelope14), 23);
  EXPECT_EQ(PaperCodeOfPageSizeId(QPageSize::A4), 9);
  EXPECT_EQ(PaperCodeOfPageSizeId(QPageSize::Letter), 1);
  EXPECT_EQ(PaperCodeOfPageSizeId(QPageSize::Legal), 5);
  EXPECT_EQ(PaperCodeOfPageSizeId(QPageSize::Custom), kCustomPaperCode);
}

TEST(PrintModesTest, MarginShiftAndPageRange) {
  TPageSetup page;
  page.LeftMargin = page.RightMargin = 100;
  ShiftMargins(page, 5);
  EXPECT_EQ(page.LeftMargin, 150);
  EXPECT_EQ(page.RightMargin, 50);
  ShiftMargins(page, -2.5);
  EXPECT_EQ(page.LeftMargin, 125);
  EXPECT_EQ(page.RightMargin, 75);
  EXPECT_TRUE(MarginShiftValid(10));
  EXPECT_TRUE(MarginShiftValid(-10));
  EXPECT_FALSE(MarginShiftValid(10.1));
  EXPECT_EQ(FixedLastPage(5, 3), 5);
  EXPECT_EQ(FixedLastPage(3, 5), 5);
}

TEST(PrintModesTest, DeviceFontGoesOnTextsOnly) {
  TPage page;
  TPageItem text;
  text.Font = QFont(QStringLiteral("Arial"), 10);
  TPageItem line = text;
  line.Kind = TPageItemKind::Line;
  page.Items = {text, line};
  UseDeviceFont(page, QStringLiteral("Draft 12cpi"));
  EXPECT_EQ(page.Items[0].Font.family(), QStringLiteral("Draft 12cpi"));
  EXPECT_EQ(page.Items[0].Font.pointSize(), 10);
  EXPECT_EQ(page.Items[1].Font.family(), QStringLiteral("Arial"));
}

}  // namespace
