#include "reporting/previewcontrol.h"

#include "platform/report/pageset.h"
#include "report_fixture.h"

#include <gtest/gtest.h>
#include <QScrollBar>

namespace {

TEST(RptPreview, ShowsOnePageOfTheSetAtItsZoom) {
  FixtureReport fixture;
  TPageSet& set = fixture.r.Prepare();
  ASSERT_GE(set.PageCount(), 2);
  TRptPreview preview;
  preview.resize(400, 300);
  preview.show();
  EXPECT_TRUE(preview.PageImage().isNull());  // no page set
  preview.SetPageSet(&set);
  EXPECT_EQ(preview.PageNumber(), 1);

  preview.SetZoom(100);
  const QImage first = preview.PageImage();
  const double pixels = set.Setup.Width() * preview.ScreenDpi() / 254.0;
  EXPECT_NEAR(first.width(), pixels, 2);
  preview.Navigate(3);
  EXPECT_EQ(preview.PageNumber(), 2);
  EXPECT_NE(preview.PageImage(), first);
  preview.SetPageNumber(99);
  EXPECT_EQ(preview.PageNumber(), set.PageCount());

  preview.SetZoom(50);
  EXPECT_NEAR(preview.PageImage().width(), pixels / 2, 2);
  preview.ZoomToWidth();
  EXPECT_LE(preview.PageImage().width(), preview.viewport()->width());
  preview.ZoomToFit();
  EXPECT_LE(preview.PageImage().width(), preview.viewport()->width());
  EXPECT_LE(preview.PageImage().height(), preview.viewport()->height());

  preview.SetPageSet(nullptr);
  EXPECT_EQ(preview.PageNumber(), 0);
  EXPECT_TRUE(preview.PageImage().isNull());
}

}  // namespace
