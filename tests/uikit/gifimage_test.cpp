#include "uikit/gifimage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "image_peers.h"
#include "uikit/giflzw.h"

using namespace image_peers;

namespace {

// Every frame of `gif` matches what Qt's own reader shows on the pixels the frame paints.
void ExpectSameAsQt(const QByteArray& gif, const QString& label) {
  TKitGIFImage ours;
  ours.LoadFromBytes(gif);
  QBuffer buffer;
  buffer.setData(gif);
  buffer.open(QIODevice::ReadOnly);
  QImageReader qt(&buffer, "gif");
  int frame = 0;
  for (QImage theirs = qt.read(); !theirs.isNull(); theirs = qt.read(), ++frame) {
    ASSERT_LT(frame, ours.Count()) << label.toStdString();
    TKitGIFFrame& f = ours.Frame(frame);
    const QImage& mine = f.Bitmap();
    EXPECT_FALSE(f.Corrupted()) << label.toStdString() << " frame " << frame;
    const QImage argb = theirs.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = f.TransparentColor().isValid() ? f.TransparentColor().rgb() : 0;
    int differences = 0;
    for (int y = 0; y < mine.height(); ++y)
      for (int x = 0; x < mine.width(); ++x) {
        const QRgb p = mine.pixel(x, y);
        if (f.TransparentColor().isValid() && (p | 0xFF000000u) == (key | 0xFF000000u)) continue;
        const QPoint at = f.Origin() + QPoint(x, y);
        if (!argb.rect().contains(at)) continue;
        if ((argb.pixel(at) | 0xFF000000u) != (p | 0xFF000000u) || qAlpha(argb.pixel(at)) != 255)
          ++differences;
      }
    EXPECT_EQ(differences, 0) << label.toStdString() << " frame " << frame;
  }
  EXPECT_EQ(frame, ours.Count()) << label.toStdString();
}

template <size_t N>
QByteArray B(const char (&s)[N]) {
  return QByteArray(s, N - 1);
}

QByteArray MakeGif(const QTemporaryDir& dir, const QStringList& args) {
  const QString out = dir.filePath(QStringLiteral("made.gif"));
  QFile::remove(out);
  if (RunPeer(kConvert, args + QStringList{out}).isNull()) return {};
  return ReadAll(out);
}

// A one-frame GIF89a built by hand: 4 × 2 pixels, 4-colour global table.
QByteArray HandMadeGif(const QByteArray& raster, const QByteArray& before = {}) {
  QByteArray g("GIF89a", 6);
  g += B("\x04\x00\x02\x00\x81\x00\x00");
  g += B("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF");
  g += before;
  g += B(",\x00\x00\x00\x00\x04\x00\x02\x00\x00");
  g += raster;
  g += ';';
  return g;
}

QByteArray GoodRaster() {
  const uint8_t pixels[8] = {0, 1, 2, 3, 3, 2, 1, 0};
  const auto r = gif::LzwEncode(pixels, 4, 2, 4, 2);
  return QByteArray(reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size()));
}

}  // namespace

TEST(GifImageTest, DecodesImageMagickFilesLikeQtsReader) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  const QString s = QStringLiteral("-seed");
  const QList<QStringList> cases = {
      {s, "1", "-size", "37x23", "plasma:", "-colors", "256"},
      {s, "2", "-size", "64x48", "plasma:", "-colors", "64", "-interlace", "GIF"},
      {s, "3", "-size", "5x300", "plasma:", "-colors", "16", "-interlace", "GIF"},
      {"-size", "20x9", "pattern:checkerboard", "-colors", "2"},
      {"-size", "30x20", "xc:none", "-fill", "red", "-draw", "circle 15,10 15,3"},
      {"-delay", "20", "-size", "16x12", "xc:red", "xc:green", "xc:blue", "-loop", "0"},
      {s,         "4",       "-delay", "5",       "-size",
       "40x30",   "plasma:", "(",      "-size",   "40x30",
       "xc:none", "-fill",   "blue",   "-draw",   "rectangle 5,5 20,20",
       ")",       "-colors", "32",     "-layers", "optimize"},
      {s, "5", "-size", "300x200", "plasma:", "+noise", "Random", "-colors", "256"},
  };
  for (const QStringList& args : cases) {
    const QByteArray gif = MakeGif(dir, args);
    ASSERT_FALSE(gif.isEmpty()) << args.join(' ').toStdString();
    ExpectSameAsQt(gif, args.join(' '));
  }
}

TEST(GifImageTest, ReadsFrameDataAndLoopBlock) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  const QByteArray gif = MakeGif(dir, {"-delay", "20", "-dispose", "Background", "-size", "16x12",
                                       "xc:red", "xc:none", "-loop", "3"});
  TKitGIFImage image;
  image.LoadFromBytes(gif);
  ASSERT_EQ(image.Count(), 2);
  EXPECT_EQ(image.Version(), "89a");
  EXPECT_TRUE(image.Looping());
  EXPECT_EQ(image.RepeatCount(), 2);  // ImageMagick stores the repeats after the first run
  EXPECT_EQ(image.Frame(0).AnimateInterval(), 200);
  EXPECT_EQ(image.Frame(0).DisposalMethod(), 2);
  EXPECT_TRUE(image.Frame(1).TransparentColor().isValid());
  EXPECT_TRUE(image.Transparent());
  EXPECT_EQ(image.Width(), 16);
  EXPECT_EQ(image.Height(), 12);
}

TEST(GifImageTest, EncoderOutputIsReadByQtAndIdentify) {
  QTemporaryDir dir;
  QRandomGenerator random(42);
  struct Case {
    QSize size;
    int colors;
  };
  for (const Case c : {Case{{300, 200}, 256}, Case{{17, 5}, 2}, Case{{64, 64}, 16}, Case{{1, 1}, 2},
                       Case{{9, 7}, 5}, Case{{40, 3}, 200}}) {
    QImage indexed(c.size, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < c.colors; ++i) table.append(qRgb(i * 7 % 256, 255 - i, i * 13 % 256));
    indexed.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y)
      for (int x = 0; x < indexed.width(); ++x)
        indexed.scanLine(y)[x] = static_cast<uchar>(random.bounded(c.colors));
    TKitGIFImage gif;
    gif.Assign(indexed);
    const QByteArray bytes = gif.SaveToBytes();
    EXPECT_TRUE(bytes.startsWith("GIF87a"));
    QImage back = QImage::fromData(bytes, "gif");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              indexed.convertToFormat(QImage::Format_RGB32));
    TKitGIFImage reread;
    reread.LoadFromBytes(bytes);
    EXPECT_EQ(reread.Frame(0).Bitmap().convertToFormat(QImage::Format_RGB32),
              indexed.convertToFormat(QImage::Format_RGB32));
    if (Have(kIdentify)) {
      const QString path = dir.filePath(QStringLiteral("ours.gif"));
      ASSERT_TRUE(WriteAll(path, bytes));
      EXPECT_EQ(RunPeer(kIdentify, {"-format", "%w %h", path}).trimmed(),
                QStringLiteral("%1 %2").arg(c.size.width()).arg(c.size.height()));
    }
  }
}

TEST(GifImageTest, TrueColourBitmapIsReducedAndFramesMake89a) {
  QImage rgb(20, 10, QImage::Format_RGB32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) rgb.setPixel(x, y, qRgb(x * 12, y * 25, 100));
  TKitGIFImage gif;
  gif.Assign(rgb);
  const QByteArray bytes = gif.SaveToBytes();
  EXPECT_TRUE(bytes.startsWith("GIF87a"));
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]) & 0x80, 0x80);  // global table
  const int globalEntries = 2 << (static_cast<uint8_t>(bytes[10]) & 7);
  EXPECT_EQ(bytes[13 + 3 * globalEntries], ',');  // no extension before the image
  EXPECT_EQ(QImage::fromData(bytes, "gif").convertToFormat(QImage::Format_RGB32), rgb);

  gif.AppendFrame(rgb.mirrored());
  EXPECT_TRUE(gif.SaveToBytes().startsWith("GIF89a"));
  EXPECT_EQ(gif.Version(), "89a");
}

TEST(GifImageTest, TransparentDrawLeavesTheColourUnpainted) {
  QImage source(4, 1, QImage::Format_ARGB32);
  source.fill(qRgba(0, 0, 255, 255));
  source.setPixel(1, 0, qRgba(0, 0, 0, 0));
  TKitGIFImage gif;
  gif.Assign(source);
  TKitGIFImage reread;
  reread.LoadFromBytes(gif.SaveToBytes());
  ASSERT_TRUE(reread.Frame(0).TransparentColor().isValid());
  QImage canvas(4, 1, QImage::Format_RGB32);
  canvas.fill(Qt::green);
  {
    QPainter p(&canvas);
    reread.Draw(p, canvas.rect());
  }
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(1, 0), qRgb(0, 255, 0));
  reread.SetTransparent(false);
  {
    QPainter p(&canvas);
    reread.Draw(p, canvas.rect());
  }
  EXPECT_NE(canvas.pixel(1, 0), qRgb(0, 255, 0));
}

TEST(GifImageTest, SignatureCaseAndVersion) {
  QByteArray gif = HandMadeGif(GoodRaster());
  gif.replace(0, 6, "gif89A");
  TKitGIFImage image;
  image.LoadFromBytes(gif);
  EXPECT_EQ(image.Count(), 1);
  EXPECT_EQ(image.Frame(0).Bitmap().pixel(1, 0), qRgb(255, 0, 0));
  gif.replace(0, 6, "GIF90a");
  try {
    image.LoadFromBytes(gif);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Unknown GIF version");
  }
}

TEST(GifImageTest, DamagedRasterMarksTheFrameCorrupted) {
  const QByteArray good = GoodRaster();
  struct Case {
    const char* name;
    QByteArray raster;
  };
  QByteArray beyond("\x02\x02\x04\x0F\x00", 5);  // clear, then code 7 on an empty table
  const Case cases[] = {
      {"cut inside a sub-block", good.left(good.size() - 3)},
      {"code beyond the table", beyond},
      {"code size 11", B("\x0B\x01\x00\x00")},
      {"no sub-blocks", B("\x02")},
  };
  for (const Case& c : cases) {
    QByteArray gif = HandMadeGif(c.raster);
    gif.chop(1);  // no trailer either
    TKitGIFImage image;
    ASSERT_NO_THROW(image.LoadFromBytes(gif)) << c.name;
    ASSERT_EQ(image.Count(), 1) << c.name;
    EXPECT_TRUE(image.Frame(0).Corrupted()) << c.name;
    EXPECT_FALSE(image.Frame(0).CorruptionMessage().isEmpty()) << c.name;
    EXPECT_EQ(image.Width(), 4) << c.name;
  }
  gif::LzwDecodeResult r;
  uint8_t pixels[8] = {};
  r = gif::LzwDecode(reinterpret_cast<const uint8_t*>(beyond.constData()), beyond.size(), 4, 2, 2,
                     false, pixels);
  EXPECT_EQ(r.message, "LZW code beyond the table");
}

TEST(GifImageTest, LoopCountCommentsAndErrors) {
  QByteArray loop("!\xFF\x0BNETSCAPE2.0\x03\x01\xFF\xFF\x00", 19);
  QByteArray gif = HandMadeGif(GoodRaster(), loop);
  gif.chop(1);
  gif += B("!\xFE\x05hello\x02hi\x00!\xFE\x03two\x00;");
  TKitGIFImage image;
  image.LoadFromBytes(gif);
  EXPECT_TRUE(image.Looping());
  EXPECT_EQ(image.RepeatCount(), 30000);
  EXPECT_EQ(image.Comment(), (QStringList{"hello", "hi", "\r\n\r\n", "two"}));

  QByteArray unknown = HandMadeGif(GoodRaster(), B("!\x77\x00"));
  try {
    image.LoadFromBytes(unknown);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Unrecognized extension block: 77");
  }
  EXPECT_THROW(image.SetWidth(3), EInvalidGraphicOperation);
  TKitGIFImage empty;
  try {
    empty.SaveToBytes();
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "No GIF Data to write");
  }
}

TEST(GifImageTest, FormDataAndCopiesShareTheHeader) {
  TKitGIFImage image;
  image.LoadFromBytes(HandMadeGif(GoodRaster()));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  image.WriteData(buffer);
  buffer.seek(0);
  TKitGIFImage back;
  back.ReadData(buffer);
  EXPECT_EQ(back.Frame(0).Bitmap(), image.Frame(0).Bitmap());
  TKitGIFImage copy;
  copy.Assign(image);
  EXPECT_TRUE(copy.Equals(image));
  EXPECT_FALSE(back.Equals(image));
}

TEST(GifImageTest, HostileBytesNeverCrash) {
  if (!Have(kConvert)) GTEST_SKIP() << "ImageMagick convert missing";
  QTemporaryDir dir;
  const QByteArray gif = MakeGif(dir, {"-seed", "9", "-delay", "3", "-size", "23x17",
                                       "plasma:", "plasma:", "-colors", "40", "-interlace", "GIF"});
  ASSERT_FALSE(gif.isEmpty());
  QRandomGenerator random(7);
  int accepted = 0, refused = 0;
  auto attempt = [&](const QByteArray& bytes) {
    TKitGIFImage image;
    try {
      image.LoadFromBytes(bytes);
      for (int i = 0; i < image.Count(); ++i) image.Frame(i).Bitmap();
      ++accepted;
    } catch (const EInvalidGraphicOperation&) {
      ++refused;
    }
  };
  for (qsizetype n = 0; n < gif.size(); ++n) attempt(gif.left(n));
  for (int round = 0; round < 400; ++round) {
    QByteArray bytes = gif;
    for (int k = 0; k < 4; ++k)
      bytes[random.bounded(static_cast<int>(bytes.size()))] =
          static_cast<char>(random.bounded(256));
    attempt(bytes);
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

TEST(GifImageTest, DecodingAndEncodingReportProgress) {
  struct Report {
    TProgressStage stage;
    int percent;
    QString message;
  };
  QImage picture(64, 48, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, (x * 7 + y * 3) % 4);
  auto expectSequence = [](const std::vector<Report>& reports, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().stage, psStarting);
    EXPECT_EQ(reports.front().percent, 0);
    EXPECT_EQ(reports.back().stage, psEnding);
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_TRUE(reports.back().message.isEmpty());
    int last = 0;
    for (size_t i = 1; i + 1 < reports.size(); ++i) {
      EXPECT_EQ(reports[i].stage, psRunning);
      EXPECT_GE(reports[i].percent, last);  // never runs backwards
      last = reports[i].percent;
    }
    EXPECT_LE(last, 100);
  };
  std::vector<Report> reports;
  auto record = [&reports](TKitGIFImage*, TProgressStage stage, int percent, bool redraw,
                           const QRect& rect, const QString& message) {
    EXPECT_FALSE(redraw);
    EXPECT_TRUE(rect.isEmpty());
    reports.push_back({stage, percent, message});
  };
  TKitGIFImage writer;
  writer.OnProgress = record;
  writer.Assign(picture);
  const QByteArray bytes = writer.SaveToBytes();
  expectSequence(reports, "encoding");
  EXPECT_EQ(reports[reports.size() - 2].percent, 100);  // the last row written

  reports.clear();
  TKitGIFImage reader;
  reader.OnProgress = record;
  reader.LoadFromBytes(bytes);
  expectSequence(reports, "decoding");
  EXPECT_EQ(reader.Frame(0).Bitmap().pixelIndex(5, 7), picture.pixelIndex(5, 7));
}

// A small file asking for a huge frame is refused before the frame's memory is taken; a large
// frame whose data can fill it still decodes.
TEST(GifImageTest, FrameLargerThanItsDataCanFillIsRefusedCheaply) {
  auto gifOf = [](int width, int height, const QByteArray& raster) {
    QByteArray g("GIF89a", 6);
    const char size[4] = {char(width & 0xFF), char(width >> 8), char(height & 0xFF),
                          char(height >> 8)};
    g += QByteArray(size, 4) + B("\x81\x00\x00");
    g += B("\x00\x00\x00\xFF\xFF\xFF\x00\x00\x00\xFF\xFF\xFF");
    g += B(",\x00\x00\x00\x00") + QByteArray(size, 4) + B("\x00");
    return g + raster + ';';
  };
  QByteArray tiny = gifOf(65535, 1000, GoodRaster());
  tiny.append(80 - tiny.size(), '\0');
  TKitGIFImage refused;
  try {
    refused.LoadFromBytes(tiny);
    ADD_FAILURE() << "a frame of 65535 x 1000 from 80 bytes was accepted";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "GIF image too large");
  }

  const int w = 2048, h = 1024;  // one colour: the data is far smaller than the frame
  const std::vector<uint8_t> pixels(size_t(w) * h, 1);
  const auto r = gif::LzwEncode(pixels.data(), w, h, w, 1);
  const QByteArray raster(reinterpret_cast<const char*>(r.data()), qsizetype(r.size()));
  TKitGIFImage image;
  ASSERT_NO_THROW(image.LoadFromBytes(gifOf(w, h, raster)));
  EXPECT_FALSE(image.Frame(0).Corrupted());
  EXPECT_EQ(image.Frame(0).Bitmap().pixelIndex(w - 1, h - 1), 1);
}
