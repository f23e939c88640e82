#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include "report_fixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

bool InkIn(const QImage& image, const QRect& area) {
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

std::unique_ptr<TPageSet> TwoPages() {
  TReport r;
  r.Page.Paper = TPaperSize::A5;
  int remaining = 2;
  r.OnNeedData = [&](TReport&, bool& more) { more = remaining-- > 0; };
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("d"));
  detail->Height = 200;
  detail->ForceNewPage = true;
  auto* label = detail->Add<TRLabel>(QStringLiteral("l"));
  label->Caption = QStringLiteral("TEXTO DE TESTE");
  label->Width = 1000;
  label->Height = 100;
  auto* box = detail->Add<TRShape>(QStringLiteral("box"));
  box->Shape = TRShapeKind::Rectangle;
  box->Left = 1000;
  box->Top = 100;
  box->Width = 200;
  box->Height = 100;
  box->BrushColor = Qt::black;
  r.Prepare();
  return r.TakePageSet();
}

TEST(RendererTest, PageImageHasInkWhereItemsAreAndNowhereElse) {
  const auto set = TwoPages();
  ASSERT_EQ(set->PageCount(), 2);
  const QImage image = RenderPageImage(*set, 0, 127);  // half of the engine's 254 dpi
  EXPECT_EQ(image.size(), QSize(1480 / 2, 2100 / 2));
  EXPECT_TRUE(InkIn(image, QRect(50, 50, 500, 50)));    // the text at (100,100)
  EXPECT_TRUE(InkIn(image, QRect(560, 110, 80, 30)));   // the filled box at (1100,200)
  EXPECT_FALSE(InkIn(image, QRect(0, 200, 740, 800)));  // below the band
  EXPECT_FALSE(InkIn(image, QRect(0, 0, 740, 45)));     // the top margin
}

TEST(RendererTest, PrintsTheRangeAndCopiesToAPrinter) {
  const auto set = TwoPages();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  TPrintOptions options;
  options.Copies = 3;
  options.FromPage = 2;
  options.ToPage = 9;  // beyond the end: up to the last page
  ASSERT_TRUE(PrintPageSet(*set, printer, options));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  options.FromPage = 3;
  EXPECT_FALSE(PrintPageSet(*set, printer, options));  // nothing in range
  if (!QFile::exists(QStringLiteral("/usr/bin/pdfinfo"))) GTEST_SKIP() << "pdfinfo missing";
  QProcess info;
  info.start(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished());
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("420 x 595"))) << out.toStdString();  // A5 in points
}

int PdfPages(const QString& pdf) {
  QProcess info;
  info.start(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
  if (!info.waitForFinished()) return -1;
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                        .match(QString::fromUtf8(info.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Pages handed over one by one print the sheets the whole set prints with each page's copies
// together.
TEST(RendererTest, PagesPrintedAsTheyComeMatchTheWholeSet) {
  if (!QFile::exists(QStringLiteral("/usr/bin/pdfinfo"))) GTEST_SKIP() << "pdfinfo missing";
  const auto set = TwoPages();
  QTemporaryDir dir;
  const struct {
    int from, to, copies, sheets;
  } cases[] = {{0, 0, 1, 2}, {2, 0, 1, 1}, {1, 1, 3, 3}, {0, 0, 2, 4}, {3, 0, 1, 0}};
  for (const auto& c : cases) {
    TPrintOptions options;
    options.FromPage = c.from;
    options.ToPage = c.to;
    options.Copies = c.copies;
    options.Collate = false;
    const QString whole = dir.filePath(QStringLiteral("inteiro.pdf"));
    const QString paged = dir.filePath(QStringLiteral("paginas.pdf"));
    QFile::remove(whole);
    QFile::remove(paged);
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(whole);
      EXPECT_EQ(PrintPageSet(*set, printer, options), c.sheets > 0);
    }
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(paged);
      TPagePrinter out(printer, options);
      for (const TPage& page : set->Pages()) EXPECT_TRUE(out.Print(*set, page));
      EXPECT_EQ(out.End(), c.sheets > 0);
    }
    EXPECT_EQ(QFile::exists(paged), c.sheets > 0) << c.from << "-" << c.to;
    if (c.sheets == 0) continue;
    EXPECT_EQ(PdfPages(whole), c.sheets);
    EXPECT_EQ(PdfPages(paged), c.sheets) << c.from << "-" << c.to << " x" << c.copies;
  }
}

}  // namespace
