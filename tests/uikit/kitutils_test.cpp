#include "uikit/kitutils.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

TEST(KitUtils, CommandLineSplitter) {
  QString program, params;
  SplitCommandLine(R"("C:\Program Files\orb.exe" /a "b c")", program, params);
  EXPECT_EQ(program, R"(C:\Program Files\orb.exe)");
  EXPECT_EQ(params, R"(/a "b c")");

  SplitCommandLine("   \t ", program, params);
  EXPECT_EQ(program, "");
  EXPECT_EQ(params, "");

  const QString line = R"(prog "" x""y "unterminated tail)";
  EXPECT_EQ(CountCmdParams(line), 3);
  EXPECT_EQ(GetCmdParam(line, 0), "prog");
  EXPECT_EQ(GetCmdParam(line, 1), "xy");
  EXPECT_EQ(GetCmdParam(line, 2), "unterminated tail");
  EXPECT_EQ(GetCmdParam(line, 3), "");
  EXPECT_EQ(GetCmdParam(line, -1), "");

  // A long parameter is kept whole.
  const QString longParam(300, QLatin1Char('x'));
  EXPECT_EQ(GetCmdParam("a " + longParam, 1), longParam);
}

TEST(KitUtils, FitTextWithEllipsisShortensOneLetterAtATime) {
  const QFontMetrics fm(QFont("Sans", 10));
  const QString text = "ABCDE";
  EXPECT_EQ(FitTextWithEllipsis(text, fm, fm.horizontalAdvance(text)), text);
  EXPECT_EQ(FitTextWithEllipsis(text, fm, fm.horizontalAdvance("ABC...")), "ABC...");
  EXPECT_EQ(FitTextWithEllipsis(text, fm, fm.horizontalAdvance("A...")), "A...");
  EXPECT_EQ(FitTextWithEllipsis(text, fm, 1), "...");
}

TEST(KitUtils, NumbersAndMemory) {
  EXPECT_EQ(MaxOf(-3, 2), 2);
  EXPECT_EQ(MinOf(-3, 2), -3);
  EXPECT_EQ(RectWidth(QRect(QPoint(2, 3), QPoint(11, 5))), 10);
  EXPECT_EQ(PaletteRelativeColor(0x00123456), 0x02123456u);
  EXPECT_EQ(AllocZeroedBlock(0), nullptr);
  void* p = AllocZeroedBlock(7);
  ASSERT_NE(p, nullptr);
  const char zeros[7] = {};
  EXPECT_TRUE(SameBytes(p, zeros, 7));
  CopyBytes(OffsetPointer(p, 6), "x", 1);
  EXPECT_FALSE(SameBytes(p, zeros, 7));
  FreeBlock(p);
  EXPECT_EQ(p, nullptr);
  FreeBlock(p);
  EXPECT_THROW(RaiseResourceNotFound(12), EKitResNotFound);
  try {
    RaiseResourceNotFound("KIT_HANDCUR");
  } catch (const EKitResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource KIT_HANDCUR not found");
  }
}

TEST(KitUtils, GlyphCellsMaskAndGreying) {
  // Two cells side by side: red square on a fuchsia background, then blue.
  QImage strip(8, 4, QImage::Format_ARGB32);
  strip.fill(QColor(255, 0, 255));
  strip.setPixelColor(1, 1, Qt::red);
  strip.setPixelColor(5, 1, Qt::blue);
  const QPixmap source = QPixmap::fromImage(strip);

  QPixmap cell;
  ExtractGlyphCell(source, cell, 2, 0, 1);
  ASSERT_EQ(cell.size(), QSize(4, 4));
  EXPECT_EQ(cell.toImage().pixelColor(1, 1), QColor(Qt::blue));
  ExtractGlyphCell(source, cell, 2, 1, -5);  // a negative index is the first cell
  EXPECT_EQ(cell.toImage().pixelColor(1, 1), QColor(Qt::red));

  // clDefault keys out the bottom-left colour (fuchsia).
  QImage target(4, 4, QImage::Format_ARGB32);
  target.fill(Qt::white);
  {
    QPainter p(&target);
    DrawBitmapMasked(p, 0, 0, cell, clDefault);
  }
  EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::red));
  {
    QPainter p(&target);
    DrawBitmapMasked(p, 0, 0, cell, clNone);
  }
  EXPECT_EQ(target.pixelColor(0, 0), QColor(255, 0, 255));

  const QImage grey =
      GrayedGlyphWithColors(cell, QColor(255, 0, 255), Qt::lightGray, true, Qt::darkGray, Qt::white)
          .toImage();
  EXPECT_EQ(grey.pixelColor(0, 0), QColor(Qt::lightGray));
  EXPECT_EQ(grey.pixelColor(1, 1), QColor(Qt::darkGray));
  EXPECT_EQ(grey.pixelColor(2, 2), QColor(Qt::white));
}

TEST(KitUtils, CellTextOffsets) {
  const QFontMetrics fm(QFont("Sans", 10));
  const QRect cell(0, 0, 80, 40);
  EXPECT_EQ(CellTextOffsetY(cell, fm, Qt::AlignTop), 2);
  EXPECT_EQ(CellTextOffsetY(cell, fm, Qt::AlignVCenter), std::max(1, (40 - fm.height()) / 2));
  EXPECT_EQ(CellTextOffsetY(QRect(0, 0, 80, 4), fm, Qt::AlignBottom), 2);
}
