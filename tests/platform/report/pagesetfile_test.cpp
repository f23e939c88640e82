#include "platform/report/pagesetfile.h"
#include "platform/report/pageset.h"

#include "report_fixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

TPageSet Sample() {
  TPageSet set;
  set.Title = QStringLiteral("Diário Geral");
  set.Setup.Paper = TPaperSize::Legal;
  set.Setup.Orientation = TPageOrientation::Landscape;
  set.Setup.LeftMargin = 55;
  set.DefaultFont = QFont(QStringLiteral("Courier New"), 8);
  set.SetFinished(true);
  TPage& p1 = set.AddPage();
  TPageItem text;
  text.X = 100;
  text.Y = -5;
  text.Width = 700;
  text.Height = 33;
  text.Text = QStringLiteral("S E M    M O V I M E N T O ç");
  text.Font = QFont(QStringLiteral("Arial"), 10);
  text.Font.setBold(true);
  text.Font.setUnderline(true);
  text.Background = QColor(10, 20, 30);
  text.Align = TTextAlign::Center;
  text.Source = QStringLiteral("lblSem");
  p1.Items.push_back(text);
  set.AddPage();  // an empty page survives too
  TPage& p3 = set.AddPage();
  TPageItem shape;
  shape.Kind = TPageItemKind::Ellipse;
  shape.Width = shape.Height = 50;
  shape.PenWidth = 3;
  shape.Brush = Qt::green;
  p3.Items.push_back(shape);
  TPageItem pic;
  pic.Kind = TPageItemKind::Picture;
  pic.Picture = QImage(3, 2, QImage::Format_ARGB32);
  pic.Picture.fill(QColor(1, 2, 3, 4));
  p3.Items.push_back(pic);
  return set;
}

void ExpectSame(const TPageSet& a, const TPageSet& b) {
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_TRUE(a.Setup == b.Setup);
  EXPECT_EQ(a.DefaultFont.family(), b.DefaultFont.family());
  EXPECT_EQ(a.Finished(), b.Finished());
  EXPECT_EQ(Dump(a), Dump(b));
  ASSERT_EQ(a.PageCount(), b.PageCount());
  for (int p = 0; p < a.PageCount(); ++p) {
    ASSERT_EQ(a.Page(p).Items.size(), b.Page(p).Items.size());
    for (size_t i = 0; i < a.Page(p).Items.size(); ++i) {
      const TPageItem &x = a.Page(p).Items[i], &y = b.Page(p).Items[i];
      EXPECT_EQ(x.Kind, y.Kind);
      EXPECT_EQ(QRect(x.X, x.Y, x.Width, x.Height), QRect(y.X, y.Y, y.Width, y.Height));
      EXPECT_EQ(x.Font.family(), y.Font.family());
      EXPECT_EQ(x.Font.pointSizeF(), y.Font.pointSizeF());
      EXPECT_EQ(x.Font.bold(), y.Font.bold());
      EXPECT_EQ(x.Font.underline(), y.Font.underline());
      EXPECT_EQ(x.Color, y.Color);
      EXPECT_EQ(x.Background, y.Background);
      EXPECT_EQ(x.Align, y.Align);
      EXPECT_EQ(x.PenWidth, y.PenWidth);
      EXPECT_EQ(x.Brush, y.Brush);
      EXPECT_EQ(x.Picture.convertToFormat(QImage::Format_ARGB32),
                y.Picture.convertToFormat(QImage::Format_ARGB32));
    }
  }
}

TEST(PageSetFileTest, SaveAndLoadKeepEveryPageAndItem) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("rel.rpag"));
  const TPageSet set = Sample();
  set.SaveToFile(name);
  TPageSet loaded;
  loaded.LoadFromFile(name);
  ExpectSame(set, loaded);
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(10).startsWith(QByteArray("ORBRPAG\0\1\0", 10)));
}

TEST(PageSetFileTest, DamagedFilesGiveAnErrorAndLeaveThePageSetAlone) {
  const QByteArray good = Sample().SaveToBytes();
  std::vector<QByteArray> hostile = {QByteArray(), QByteArray("ORBRPAG"),
                                     QByteArray("XXXXXXXX\1\0\0\0"), good + 'x'};
  QByteArray version = good;
  version[8] = 2;
  hostile.push_back(version);
  for (int cut = 1; cut < good.size(); cut += 7) hostile.push_back(good.left(cut));
  QByteArray hugeCount = good;
  // The title's length field: claims far more bytes than there are.
  hugeCount[12] = char(0xFF);
  hugeCount[13] = char(0xFF);
  hugeCount[14] = char(0xFF);
  hugeCount[15] = char(0x7F);
  hostile.push_back(hugeCount);
  for (int i = 12; i < good.size(); i += 3) {
    QByteArray flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ 0xA5);
    hostile.push_back(flipped);
  }
  for (const QByteArray& bytes : hostile) {
    TPageSet target = Sample();
    try {
      target.LoadFromBytes(bytes);
    } catch (const ERptFileError&) {
      ExpectSame(target, Sample());  // untouched
    }
  }
  TPageSet target;
  EXPECT_THROW(target.LoadFromBytes(good.left(good.size() - 1)), ERptFileError);
  EXPECT_THROW(target.LoadFromFile(QStringLiteral("/nonexistent/x.rpag")), ERptFileError);
}

// The PNG chunk check value (CRC-32 of type and data).
quint32 PngCrc(const char* p, int n) {
  quint32 c = 0xFFFFFFFFu;
  for (int i = 0; i < n; ++i) {
    c ^= static_cast<quint8>(p[i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A picture whose few PNG bytes claim a huge size is refused before it is decoded; a large plain
// picture, whose PNG is small, still loads.
TEST(PageSetFileTest, PictureLargerThanItsBytesCanFillIsDamage) {
  auto withPicture = [](const QImage& image) {
    TPageSet set;
    TPageItem pic;
    pic.Kind = TPageItemKind::Picture;
    pic.Picture = image;
    set.AddPage().Items.push_back(pic);
    return set.SaveToBytes();
  };
  QImage plain(2000, 1000, QImage::Format_RGB32);
  plain.fill(Qt::white);
  TPageSet loaded;
  ASSERT_NO_THROW(loaded.LoadFromBytes(withPicture(plain)));
  EXPECT_EQ(loaded.Page(0).Items[0].Picture.size(), QSize(2000, 1000));

  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(Qt::black);
  QByteArray huge = withPicture(dot);
  const qsizetype ihdr = huge.indexOf("IHDR");
  ASSERT_GT(ihdr, 0);
  for (int i : {0, 4}) {  // width and height 7000, big-endian: within Qt's own allocation limit
    huge[ihdr + 4 + i + 2] = char(0x1B);
    huge[ihdr + 4 + i + 3] = char(0x58);
  }
  const quint32 crc = PngCrc(huge.constData() + ihdr, 4 + 13);
  for (int i = 0; i < 4; ++i) huge[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
  EXPECT_THROW(loaded.LoadFromBytes(huge), ERptFileError);
}

}  // namespace
