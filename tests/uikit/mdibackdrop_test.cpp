#include "uikit/mdibackdrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QTemporaryDir>

#include "image_peers.h"

using namespace image_peers;

namespace {

QImage Numbered(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + 1));
  return image;
}

QImage Render(TMdiBackdrop& wallpaper, QSize size, QPoint origin = {}) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter p(&canvas);
  wallpaper.PaintOn(p, canvas.rect(), origin, QBrush(QColor(1, 2, 3)));
  return canvas;
}

struct MdiWindow {
  QMainWindow window;
  QMdiArea* area = new QMdiArea;
  MdiWindow() {
    window.setCentralWidget(area);
    area->setBackground(QColor(9, 9, 9));
    window.resize(400, 300);
  }
};

}  // namespace

TEST(MdiBackdropTest, TilesCoverTheWorkspaceAndFollowTheOrigin) {
  QWidget owner;
  TMdiBackdrop wallpaper(&owner);
  wallpaper.SetTileWidth(0);
  wallpaper.SetTileHeight(0);
  const QImage picture = Numbered(300, 200);
  wallpaper.SetPicture(picture);
  EXPECT_EQ(wallpaper.TileWidth(), 300);
  EXPECT_EQ(wallpaper.TileHeight(), 200);
  QImage out = Render(wallpaper, {700, 500});
  for (QPoint p : {QPoint(0, 0), QPoint(299, 199), QPoint(301, 5), QPoint(650, 450)})
    EXPECT_EQ(out.pixel(p), picture.pixel(p.x() % 300, p.y() % 200)) << p.x() << "," << p.y();
  out = Render(wallpaper, {700, 500}, QPoint(-50, -30));  // scrolled by (50, 30)
  EXPECT_EQ(out.pixel(0, 0), picture.pixel(50, 30));
  EXPECT_EQ(out.pixel(260, 180), picture.pixel(10, 10));
  // A larger tile centres the picture in it, with the client's colour around.
  wallpaper.SetTileWidth(320);
  out = Render(wallpaper, {700, 500});
  EXPECT_EQ(out.pixel(10, 0), picture.pixel(0, 0));
  EXPECT_EQ(out.pixel(330, 0), picture.pixel(0, 0));
}

// A backdrop of its own widget showing a numbered picture.
class MdiBackdropPicture : public ::testing::Test {
 protected:
  void Shows(int w, int h) {
    picture = Numbered(w, h);
    wallpaper.SetPicture(picture);
  }
  QWidget owner;
  TMdiBackdrop wallpaper{&owner};
  QImage picture;
};

TEST_F(MdiBackdropPicture, ShiftedAndZigzagRows) {
  Shows(100, 50);
  wallpaper.SetShift(30);
  QImage out = Render(wallpaper, {300, 150});
  EXPECT_EQ(out.pixel(0, 0), picture.pixel(0, 0));
  EXPECT_EQ(out.pixel(30, 50), picture.pixel(0, 0));  // second row moved right by 30
  EXPECT_EQ(out.pixel(0, 50), picture.pixel(70, 0));  // and starts a tile early: no gap
  EXPECT_EQ(out.pixel(60, 100), picture.pixel(0, 0));
  wallpaper.SetZigzag(true);
  out = Render(wallpaper, {300, 150});
  EXPECT_EQ(out.pixel(50, 50), picture.pixel(0, 0));
  EXPECT_EQ(out.pixel(0, 100), picture.pixel(0, 0));
  wallpaper.SetShiftMode(smColumns);
  out = Render(wallpaper, {300, 150});
  EXPECT_EQ(out.pixel(100, 25), picture.pixel(0, 0));
}

TEST_F(MdiBackdropPicture, PlacementModes) {
  Shows(40, 20);
  struct Case {
    TWallpaperMode mode;
    QPoint at;  // where the picture's top-left pixel lands in a 100 × 60 area
  };
  for (const Case& c :
       {Case{wpCenter, {30, 20}}, Case{wpTopLeft, {0, 0}}, Case{wpTopRight, {60, 0}},
        Case{wpBottomLeft, {0, 40}}, Case{wpBottomRight, {60, 40}}, Case{wpTop, {30, 0}},
        Case{wpBottom, {30, 40}}, Case{wpLeft, {0, 20}}, Case{wpRight, {60, 20}}}) {
    wallpaper.SetMode(c.mode);
    const QImage out = Render(wallpaper, {100, 60});
    EXPECT_EQ(out.pixel(c.at), picture.pixel(0, 0)) << c.mode;
    EXPECT_EQ(out.pixel(c.at + QPoint(39, 19)), picture.pixel(39, 19)) << c.mode;
    const QPoint outside = c.at.x() == 0 ? QPoint(99, c.at.y() == 0 ? 59 : 0) : QPoint(0, 0);
    EXPECT_EQ(out.pixel(outside), qRgb(1, 2, 3)) << c.mode;
  }
  // A picture larger than the area is cut around its centre, or scaled down to fit.
  const QImage big = Numbered(200, 100);
  wallpaper.SetPicture(big);
  wallpaper.SetMode(wpCenter);
  EXPECT_EQ(Render(wallpaper, {100, 60}).pixel(0, 0), big.pixel(50, 20));
  wallpaper.SetFitPictureSize(true);
  const QImage fitted = Render(wallpaper, {100, 60});
  EXPECT_EQ(fitted.pixel(50, 2), qRgb(1, 2, 3));  // 100 × 50 centred: bands above and below
  EXPECT_NE(fitted.pixel(50, 30), qRgb(1, 2, 3));
  wallpaper.SetMode(wpStretch);
  const QRgb corner = Render(wallpaper, {100, 60}).pixel(99, 59);
  EXPECT_NEAR(qRed(corner), 199, 2);  // the far corner of the stretched picture
  EXPECT_NEAR(qGreen(corner), 99, 2);
}

TEST(MdiBackdropTest, TransparentColourShowsTheClientColour) {
  QWidget owner;
  QPalette palette = owner.palette();
  palette.setColor(owner.backgroundRole(), QColor(0, 200, 0));
  owner.setPalette(palette);
  TMdiBackdrop wallpaper(&owner);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 255));
  picture.setPixel(1, 1, qRgb(10, 10, 10));
  wallpaper.SetPicture(picture);
  EXPECT_EQ(wallpaper.TransparentColor(), QColor(255, 0, 255));  // bottom-left pixel
  wallpaper.SetTransparent(true);
  const QImage out = Render(wallpaper, {4, 4});
  EXPECT_EQ(out.pixel(0, 0), qRgb(0, 200, 0));
  EXPECT_EQ(out.pixel(1, 1), qRgb(10, 10, 10));
  wallpaper.SetTransparentColor(QColor(10, 10, 10));
  EXPECT_EQ(wallpaper.TransparentMode(), tmFixed);
  EXPECT_EQ(Render(wallpaper, {4, 4}).pixel(1, 1), qRgb(0, 200, 0));
}

TEST(MdiBackdropTest, PaintsTheMdiWorkspaceUntilDisabled) {
  MdiWindow w;
  TMdiBackdrop wallpaper(&w.window);
  ASSERT_TRUE(wallpaper.IsMdi());
  EXPECT_EQ(wallpaper.PaintedWindow(), w.area->viewport());
  const QImage picture = Numbered(30, 30);
  wallpaper.SetPicture(picture);
  w.window.show();
  QApplication::processEvents();
  QImage shot = w.area->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixel(31, 32), picture.pixel(1, 2));
  wallpaper.SetEnabled(false);
  shot = w.area->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixel(31, 32), qRgb(9, 9, 9));
  wallpaper.SetEnabled(true);
  // A rebuilt workspace is hooked again.
  w.area->setViewport(new QWidget);
  QApplication::processEvents();
  EXPECT_EQ(wallpaper.PaintedWindow(), w.area->viewport());
  shot = w.area->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixel(31, 32), picture.pixel(1, 2));
}

TEST(MdiBackdropTest, ClientRules) {
  MdiWindow w;
  auto* first = new TMdiBackdrop(&w.window);
  try {
    first->SetClient(new QWidget(&w.window));
    FAIL();
  } catch (const EMdiBackdrop& e) {
    EXPECT_STREQ(e.what(), "Cannot change a TMdiBackdrop's Client property at runtime.");
  }
  auto* second = new TMdiBackdrop(&w.window);
  EXPECT_EQ(first->Client(), nullptr);
  EXPECT_EQ(first->PaintedWindow(), nullptr);
  EXPECT_EQ(second->Client(), &w.window);
  QWidget other;
  first->SetLoading(true);
  first->SetClient(&other);
  first->SetLoading(false);
  EXPECT_EQ(first->PaintedWindow(), &other);
}

TEST(MdiBackdropTest, LoadsJpegAndBitmapFiles) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  QWidget owner;
  TMdiBackdrop wallpaper(&owner);
  const QString jpg = dir.filePath(QStringLiteral("fundo.jpg"));
  const QString bmp = dir.filePath(QStringLiteral("fundo.bmp"));
  ASSERT_FALSE(RunPeer(kConvert, {"-size", "48x32", "xc:orange", jpg}).isNull());
  ASSERT_FALSE(RunPeer(kConvert, {"-size", "20x10", "xc:navy", "BMP3:" + bmp}).isNull());
  wallpaper.LoadPictureFromFile(jpg);
  EXPECT_EQ(wallpaper.Picture().size(), QSize(48, 32));
  wallpaper.LoadPictureFromFile(bmp);
  EXPECT_EQ(wallpaper.Picture().size(), QSize(20, 10));
  EXPECT_EQ(wallpaper.Picture().pixel(3, 3), qRgb(0, 0, 128));
  ASSERT_TRUE(WriteAll(jpg, "GIF89a broken"));
  EXPECT_THROW(wallpaper.LoadPictureFromFile(jpg), EMdiBackdrop);
  EXPECT_EQ(wallpaper.Picture().size(), QSize(20, 10));  // the old picture stays
}
