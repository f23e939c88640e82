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
