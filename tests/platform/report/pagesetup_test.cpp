#include "platform/report/pagesetup.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSetupTest, PaperSizesAndOrientation) {
  TPageSetup setup;
  setup.Paper = TPaperSize::A4;
  EXPECT_EQ(setup.Width(), 2100);
  EXPECT_EQ(setup.Height(), 2970);
  setup.Orientation = TPageOrientation::Landscape;
  EXPECT_EQ(setup.Width(), 2970);
  setup.Paper = TPaperSize::Letter;
  EXPECT_EQ(setup.Height(), 2159);
  setup.Paper = TPaperSize::Custom;
  setup.CustomWidth = 2400;
  setup.CustomHeight = 2800;
  EXPECT_EQ(setup.Width(), 2800);
  EXPECT_EQ(PixelsToUnits(16), 42);  // 16 screen pixels at 96 dpi
  EXPECT_EQ(PaperName(TPaperSize::Legal), QStringLiteral("Ofício"));
}

}  // namespace
