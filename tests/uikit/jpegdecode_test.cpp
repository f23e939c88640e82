#include "uikit/jpegdecode.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "image_peers.h"

using namespace image_peers;

TEST(JpegDecodeTest, MatchesQtsReaderWithinRounding) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  const QList<QStringList> cases = {
      {"-seed", "3", "-size", "123x77", "plasma:", "-quality", "90"},
      {"-seed", "4", "-size", "64x64", "plasma:", "-sampling-factor", "1x1", "-quality", "75"},
      {"-seed", "5", "-size", "50x31", "plasma:", "-colorspace", "Gray"},
      {"-seed", "6", "-size", "40x40", "plasma:", "-interlace", "JPEG"},
      {"-seed", "7", "-size", "33x20", "plasma:", "-colorspace", "CMYK"},
  };
  for (const QStringList& args : cases) {
    const QString path = dir.filePath(QStringLiteral("fundo.jpg"));
    QFile::remove(path);
    ASSERT_FALSE(RunPeer(kConvert, args + QStringList{path}).isNull());
    QString error;
    const QImage ours = LoadJpegFile(path, &error);
    ASSERT_FALSE(ours.isNull()) << error.toStdString();
    const QImage theirs = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), theirs.size()) << args.join(' ').toStdString();
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 2) << args.join(' ').toStdString();
  }
}

TEST(JpegDecodeTest, RejectedDataGivesAMessageNotAnExit) {
  QString error;
  EXPECT_TRUE(DecodeJpeg(QByteArray("not a picture at all"), &error).isNull());
  EXPECT_TRUE(error.contains(QStringLiteral("JPEG"))) << error.toStdString();
  EXPECT_TRUE(DecodeJpeg(QByteArray(), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(DecodeJpeg(QByteArray("\xFF\xD8\xFF\xC0\x00\x03", 6), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(LoadJpegFile(QStringLiteral("/nonexistent/fundo.jpg"), &error).isNull());
}

TEST(JpegDecodeTest, DamagedFilesNeverCrash) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fundo.jpg"));
  ASSERT_FALSE(RunPeer(kConvert, {"-seed", "8", "-size", "30x20", "plasma:", path}).isNull());
  const QByteArray good = ReadAll(path);
  int refused = 0;
  for (qsizetype n = 0; n < good.size(); n += 7) {
    QString error;
    if (DecodeJpeg(good.left(n), &error).isNull()) {
      ++refused;
      EXPECT_FALSE(error.isEmpty());
    }
  }
  for (int i = 0; i < good.size(); i += 5) {
    QByteArray bad = good;
    bad[i] = static_cast<char>(~bad[i]);
    DecodeJpeg(bad);
  }
  EXPECT_GT(refused, 0);
}

// A header asking for far more pixels than the file can fill is refused before any pixel
// memory is taken; a large plain picture, whose data is tiny, still decodes.
TEST(JpegDecodeTest, PictureLargerThanItsDataCanFillIsRefusedCheaply) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  const QString small = dir.filePath(QStringLiteral("small.jpg"));
  const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
  ASSERT_FALSE(RunPeer(kConvert, {"-seed", "8", "-size", "30x20", "plasma:", small}).isNull());
  ASSERT_FALSE(RunPeer(kConvert, {"-size", "2000x1500", "xc:black", plain}).isNull());
  QByteArray huge = ReadAll(small);
  const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(sof, 0);
  huge[sof + 5] = char(0xFD), huge[sof + 6] = char(0xE8);  // height 65000
  huge[sof + 7] = char(0xEA), huge[sof + 8] = char(0x60);  // width 60000
  QString error;
  EXPECT_TRUE(DecodeJpeg(huge, &error).isNull());
  EXPECT_EQ(error, QStringLiteral("Image too large"));
  const QImage image = DecodeJpeg(ReadAll(plain), &error);
  EXPECT_EQ(image.size(), QSize(2000, 1500)) << error.toStdString();
}
