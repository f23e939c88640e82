#include "uikit/colorreduce.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "image_peers.h"

using namespace image_peers;

namespace {

int BitCount(const QByteArray& dib) {
  return static_cast<uint8_t>(dib[28]) | (static_cast<uint8_t>(dib[29]) << 8);
}
uint32_t ColorsUsed(const QByteArray& dib) {
  return static_cast<uint8_t>(dib[46]) | (static_cast<uint8_t>(dib[47]) << 8);
}
QRgb PaletteEntry(const QByteArray& dib, int i) {
  const int at = 54 + 4 * i;
  return qRgb(static_cast<uint8_t>(dib[at + 2]), static_cast<uint8_t>(dib[at + 1]),
              static_cast<uint8_t>(dib[at]));
}

QImage Gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
  return image;
}

}  // namespace

TEST(ColorReduceTest, BitmapFilesAreReadByQtAndIdentify) {
  QTemporaryDir dir;
  const QImage picture = Gradient(61, 33);
  struct Case {
    TPixelFormat format;
    TReductionMethod method;
    int bits;
  };
  const Case cases[] = {{pf1bit, rmPopularity, 1},     {pf4bit, rmPopularity, 4},
                        {pf8bit, rmPopularity, 8},     {pf8bit, rmMedianCut, 8},
                        {pf8bit, rmFixed7x8x4, 8},     {pf8bit, rmFixed6x6x6, 8},
                        {pf8bit, rmChannelStripes, 8}, {pf8bit, rmGray, 8}};
  for (const Case& c : cases) {
    const QByteArray dib = BitmapToDibStream(picture, c.format, c.method);
    ASSERT_EQ(BitCount(dib), c.bits);
    const QImage back = QImage::fromData(dib, "bmp");
    ASSERT_FALSE(back.isNull()) << c.method;
    EXPECT_EQ(back.size(), picture.size());
    const uint32_t used = ColorsUsed(dib);
    EXPECT_EQ(back.colorCount(), used != 0 ? static_cast<int>(used) : 1 << c.bits);
    if (!Have(kIdentify)) continue;
    const QString path = dir.filePath(QStringLiteral("out.bmp"));
    ASSERT_TRUE(WriteAll(path, dib));
    EXPECT_TRUE(RunPeer(kIdentify, {"-format", "%w %h %r", path}).startsWith("61 33 PseudoClass"));
    const QString verbose = RunPeer(kIdentify, {"-verbose", path});
    const int entries = used != 0 ? static_cast<int>(used) : 1 << c.bits;
    EXPECT_TRUE(verbose.contains(QStringLiteral("Colormap entries: %1").arg(entries))) << c.bits;
  }
  // The grey method turns pixels into their luminance.
  const QImage grey = QImage::fromData(BitmapToDibStream(picture, pf8bit, rmGray), "bmp");
  const QRgb p = picture.pixel(30, 20);
  EXPECT_EQ(qRed(grey.pixel(30, 20)), (77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p)) >> 8);
}

TEST(ColorReduceTest, PopularityKeepsFewColoursMostFrequentFirst) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  for (int x = 0; x < 10; ++x) image.setPixel(x, 0, qRgb(200, 0, 0));
  image.setPixel(5, 5, qRgb(0, 0, 250));
  const QByteArray dib = BitmapToDibStream(image, pf8bit, rmPopularity);
  EXPECT_EQ(PaletteEntry(dib, 0), qRgb(10, 20, 30));
  EXPECT_EQ(PaletteEntry(dib, 1), qRgb(200, 0, 0));
  EXPECT_EQ(PaletteEntry(dib, 2), qRgb(0, 0, 250));
  EXPECT_EQ(PaletteEntry(dib, 3), qRgb(128, 128, 128));
  EXPECT_EQ(PaletteEntry(dib, 255), qRgb(128, 128, 128));
  EXPECT_EQ(QImage::fromData(dib, "bmp").convertToFormat(QImage::Format_RGB32), image);
}

TEST(ColorReduceTest, PopularityDropsBluePrecisionFirst) {
  // 64 reds × 64 blues: 4096 colours; one bit less of blue leaves 2048, which fits.
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4 + 1, 7, y));
  const QByteArray dib = BitmapToDibStream(image, pf8bit, rmPopularity);
  bool oddRed = false;
  for (int i = 0; i < 256; ++i) {
    const QRgb c = PaletteEntry(dib, i);
    if (c == qRgb(128, 128, 128)) continue;
    EXPECT_EQ(qBlue(c) & 1, 0) << i;
    oddRed = oddRed || (qRed(c) & 1) != 0;
  }
  EXPECT_TRUE(oddRed);
}

TEST(ColorReduceTest, FixedPalettesAndLevels) {
  QImage image(1, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(30, 200, 128));
  const QByteArray dib = BitmapToDibStream(image, pf8bit, rmFixed6x6x6);
  EXPECT_EQ(ColorsUsed(dib), 216u);
  EXPECT_EQ(static_cast<uint8_t>(dib[dib.size() - 4]), 63);
  EXPECT_EQ(PaletteEntry(dib, 63), qRgb(51, 204, 153));
  EXPECT_EQ(ColorsUsed(BitmapToDibStream(image, pf8bit, rmFixed7x8x4)), 224u);
  EXPECT_EQ(NearestLevel(4, 42), 0);  // a tie goes to the lower level
  EXPECT_EQ(NearestLevel(4, 43), 1);
  EXPECT_EQ(NearestLevel(7, 255), 6);
}

TEST(ColorReduceTest, MedianCutDarkestCellBecomesBlack) {
  std::array<QRgb, 256> palette;
  uint8_t bgr[4] = {0, 0, 0, 0};
  uint8_t index = 9;
  EXPECT_EQ(ReduceColors(rmMedianCut, bgr, 4, 1, 1, &index, palette), 1u);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(palette[0], qRgb(0, 0, 0));
  // Two well separated colours get two boxes with their own averages.
  const uint8_t two[8] = {0, 0, 255, 255, 0, 0, 0, 0};
  uint8_t idx[2];
  EXPECT_EQ(ReduceColors(rmMedianCut, two, 8, 2, 1, idx, palette), 2u);
  EXPECT_NE(idx[0], idx[1]);
  EXPECT_EQ(palette[idx[0]], qRgb(255, 15, 15));
  EXPECT_EQ(palette[idx[1]], qRgb(15, 15, 255));
}

TEST(ColorReduceTest, IndexedPicturesAndErrors) {
  QImage indexed(3, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
  indexed.fill(1);
  const QByteArray kept = BitmapToDibStream(indexed, pf8bit, rmPopularity);
  EXPECT_EQ(PaletteEntry(kept, 1), qRgb(0, 255, 0));
  EXPECT_EQ(static_cast<uint8_t>(kept[kept.size() - 4]), 1);
  const QByteArray grey = BitmapToDibStream(indexed, pf8bit, rmGray);
  EXPECT_EQ(PaletteEntry(grey, 1), qRgb(1, 1, 1));
  EXPECT_EQ(static_cast<uint8_t>(grey[grey.size() - 4]), 149);

  try {
    BitmapToDibStream(QImage(), pf8bit, rmPopularity);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  for (TPixelFormat f : {pf16bit, pf24bit, pf32bit, pfDevice}) {
    try {
      BitmapToDibStream(indexed, f, rmPopularity);
      FAIL();
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_STREQ(e.what(), "Function not yet implemented");
    }
  }
}
