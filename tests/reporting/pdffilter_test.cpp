#include "reporting/pdffilter.h"

#include "exportpeers.h"
#include "platform/report/exportfilter.h"
#include "platform/ui/scoped_responder.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace platform::ui;

namespace {

struct PdfSettingsGuard {
  TZRRptPDFSettings saved = ExportSettings().PDF();
  ~PdfSettingsGuard() { ExportSettings().SetPDF(saved); }
};

class PdfFilterTest : public TExportTest<PdfSettingsGuard> {
 protected:
  PdfFilterTest() : TExportTest(QStringLiteral("relatorio.pdf")) {}
  QByteArray Export(const TPageSet& set) {
    TZRRptPDFFilter filter(path);
    ExportPageSet(set, filter);
    return ReadAll(path);
  }
  // Every object of the file by number, and the cross-reference offsets checked against
  // the places where the objects start.
  static QMap<int, QByteArray> Objects(const QByteArray& pdf) {
    QMap<int, QByteArray> objects;
    static const QRegularExpression head(QStringLiteral("(?:^|\\r\\n)(\\d+) 0 obj\\r\\n"));
    const QString latin = QString::fromLatin1(pdf);
    auto it = head.globalMatch(latin);
    while (it.hasNext()) {
      const auto m = it.next();
      const qsizetype start = m.capturedEnd();
      const qsizetype end = latin.indexOf(QLatin1String("endobj"), start);
      objects[m.captured(1).toInt()] = pdf.mid(start, end - start);
    }
    return objects;
  }
  static QList<qint64> XrefOffsets(const QByteArray& pdf) {
    QList<qint64> offsets;
    const qsizetype at = pdf.lastIndexOf("\r\nxref\r\n");
    const QList<QByteArray> lines = pdf.mid(at).split('\n');
    for (const QByteArray& l : lines)
      if (l.size() == 19 && l.endsWith("n\r")) offsets << l.left(10).toLongLong();
    return offsets;
  }
};

TEST_F(PdfFilterTest, OnePageWithOneTextHasTenObjectsAndElevenXrefEntries) {
  TPageSet set = MakeGridSet(1);
  AddText(set.Page(0), 5, 2, QStringLiteral("Saldo (inicial) \\ ajuste"));
  const QByteArray pdf = Export(set);
  ASSERT_TRUE(pdf.startsWith("%PDF-1.3\r\n\x25\xE2\xE3\xCF\xD3\r\n1 0 obj\r\n"));
  EXPECT_TRUE(pdf.endsWith("startxref\r\n" +
                           QByteArray::number(pdf.lastIndexOf("\r\nxref\r\n") + 2) + "\r\n%%EOF"));
  const QMap<int, QByteArray> objects = Objects(pdf);
  EXPECT_EQ(objects.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(objects[2].contains("/Count 1\r\n"));
  EXPECT_TRUE(objects[2].contains("/Kids [8 0 R]"));
  EXPECT_TRUE(objects[8].contains("/Contents 9 0 R"));
  EXPECT_TRUE(objects[9].startsWith("<< /Length 10 0 R >>\r\nstream\r\n"));
  EXPECT_TRUE(objects[6].contains("/BaseFont /CourierNew\r\n"));
  EXPECT_TRUE(objects[6].contains("/FontDescriptor 7 0 R"));
  EXPECT_TRUE(objects[3].contains("/Producer (ORBALISTRA)"));
  EXPECT_TRUE(objects[3].contains("/Title (Teste)"));
  EXPECT_TRUE(pdf.contains("(Saldo \\(inicial\\) \\\\ ajuste) Tj"));
  EXPECT_TRUE(pdf.contains("xref\r\n0 11\r\n0000000000 65535 f\r\n"));
  // Each cross-reference offset is where its object starts.
  const QList<qint64> offsets = XrefOffsets(pdf);
  ASSERT_EQ(offsets.size(), 10);
  for (int n = 1; n <= 10; ++n)
    EXPECT_TRUE(pdf.mid(offsets[n - 1]).startsWith(QByteArray::number(n) + " 0 obj\r\n")) << n;
  // The stream's length object holds its byte count.
  const qsizetype s = objects[9].indexOf("stream\r\n") + 8;
  const qsizetype e = objects[9].indexOf("\r\nendstream");
  EXPECT_EQ(QByteArray::number(e - s), objects[10].trimmed());
}

TEST_F(PdfFilterTest, ASecondFontFirstUsedOnPageTwoTakesTheNumbersAfterThePage) {
  TPageSet set = MakeGridSet(2);
  AddText(set.Page(0), 1, 1, QStringLiteral("um"));
  AddText(set.Page(1), 1, 1, QStringLiteral("dois"));
  QFont bold = GridFont();
  bold.setBold(true);
  bold.setItalic(true);
  set.Page(1).Items.back().Font = bold;
  const QByteArray pdf = Export(set);
  const QMap<int, QByteArray> objects = Objects(pdf);
  EXPECT_TRUE(objects[2].contains("/Kids [8 0 R 11 0 R]"));
  EXPECT_TRUE(objects[14].contains("/BaseFont /CourierNew,BoldItalic"));
  EXPECT_TRUE(objects[15].contains("/Type /FontDescriptor"));
  EXPECT_TRUE(objects[5].contains("/F1 14 0 R"));
  EXPECT_TRUE(objects[12].contains("/F1 10 Tf"));
}

TEST_F(PdfFilterTest, ProcSetFollowsExportImages) {
  for (bool images : {true, false}) {
    ExportSettings().PDF().ExportImages = images;
    TPageSet set = MakeGridSet(1);
    AddText(set.Page(0), 1, 1, QStringLiteral("x"));
    EXPECT_EQ(Objects(Export(set))[4].trimmed(), images ? "[/PDF /Text /ImageC]" : "[/PDF /Text]");
  }
}

TEST_F(PdfFilterTest, NumbersAndTimeZones) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(TZRRptPDFFilter::Num(12.34), "12.3400");
  EXPECT_EQ(TZRRptPDFFilter::Num(-0.5), "-0.5000");
  EXPECT_EQ(TZRRptPDFFilter::Num(1234567.0), "1234567.0000");
  QLocale::setDefault(saved);
  const struct {
    int bias;
    const char* suffix;
  } zones[] = {{180, "-03'00'"}, {0, "+00'00'"}, {-330, "+05'30'"}, {150, "-02'30'"}};
  for (const auto& z : zones) EXPECT_EQ(TZRRptPDFFilter::TimeZoneSuffix(z.bias), z.suffix);
}

TEST_F(PdfFilterTest, RightAlignedTextStartsItsWidthAndTwoPointsLeftOfTheAnchor) {
  TPageSet set = MakeGridSet(1);
  AddText(set.Page(0), 40, 1, QStringLiteral("12345678"), TTextAlign::Right);
  const TPageItem& item = set.Page(0).Items.back();
  const double anchor = item.X * 72.0 / 254.0;
  const double width = RptTextWidth(item.Font, item.Text) * 72.0 / 254.0;
  const QByteArray pdf = Export(set);
  static const QRegularExpression td(QStringLiteral("([-0-9.]+) [-0-9.]+ Td \\(12345678\\)"));
  const auto m = td.match(QString::fromLatin1(pdf));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_NEAR(m.captured(1).toDouble(), anchor - width - 2, 0.001);
}

TEST_F(PdfFilterTest, AFileThatCannotBeCreatedIsToldAndAborts) {
  TPageSet set = MakeGridSet(1);
  AddText(set.Page(0), 1, 1, QStringLiteral("x"));
  ScopedResponder answers;  // the filter shows nothing: its caller tells why
  TZRRptPDFFilter filter(dir.filePath(QStringLiteral("nao/existe/relatorio.pdf")));
  ExportPageSet(set, filter);
  EXPECT_TRUE(filter.Aborted());
  EXPECT_TRUE(filter.FailureText().contains(QStringLiteral("não pôde ser criado")))
      << filter.FailureText().toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao/existe/relatorio.pdf"))));
}

TEST_F(PdfFilterTest, HostileSizesStayBoundedAndTheFileStaysWhole) {
  ExportSettings().PDF().ImageDPI = 300;
  TPageSet set = MakeGridSet(1);
  for (int v : {-2000000000, -1, 0, 2000000000}) {
    for (TPageItemKind kind : {TPageItemKind::Text, TPageItemKind::Line, TPageItemKind::Rectangle,
                               TPageItemKind::Ellipse, TPageItemKind::Picture}) {
      TPageItem item;
      item.Kind = kind;
      item.Font = GridFont();
      item.Text = QStringLiteral("x");
      item.X = item.Y = item.Width = item.Height = v;
      item.Picture = QImage(4, 4, QImage::Format_RGB32);
      set.Page(0).Items.push_back(item);
    }
  }
  const QByteArray pdf = Export(set);
  EXPECT_TRUE(pdf.endsWith("%%EOF"));
  EXPECT_LT(pdf.size(), 1000000);
  bool ok = false;
  if (HasPeer(QStringLiteral("/usr/bin/qpdf"))) {
    RunPeer(QStringLiteral("/usr/bin/qpdf"), {QStringLiteral("--check"), path}, &ok);
    EXPECT_TRUE(ok);
  }
}

// --- independent readers ---------------------------------------------------------------

const QString kQpdf = QStringLiteral("/usr/bin/qpdf");
const QString kPdfToText = QStringLiteral("/usr/bin/pdftotext");
const QString kPdfFonts = QStringLiteral("/usr/bin/pdffonts");
const QString kPdfToPpm = QStringLiteral("/usr/bin/pdftoppm");

TEST_F(PdfFilterTest, FixtureReportPassesQpdfAndReadsBackInOrder) {
  for (const QString& peer : {kQpdf, kPdfToText, kPdfFonts, kPdfToPpm})
    if (!HasPeer(peer)) GTEST_SKIP() << peer.toStdString() << " missing";
  FixtureReport fixture;
  const TPageSet& set = FixturePages(fixture, TZRRptPDFFilter::kFilterName);
  ASSERT_EQ(set.PageCount(), 2);
  Export(set);
  bool ok = false;
  const QString check = RunPeer(kQpdf, {QStringLiteral("--check"), path}, &ok);
  EXPECT_TRUE(ok) << check.toStdString();
  EXPECT_FALSE(check.contains(QLatin1String("WARNING"))) << check.toStdString();

  const QString text =
      RunPeer(kPdfToText, {QStringLiteral("-layout"), path, QStringLiteral("-")}, &ok);
  ASSERT_TRUE(ok);
  // The report's lines, in order, each on its own line with its columns apart.
  ASSERT_NO_FATAL_FAILURE(AssertFixtureLinesInOrder(text));
  const QStringList lines = text.split(QLatin1Char('\n'));
  const auto line = lines.filter(QStringLiteral("Pagamento de água e luz"));
  ASSERT_EQ(line.size(), 1);
  EXPECT_TRUE(line[0].contains(
      QRegularExpression(QStringLiteral("1120003\\s+Pagamento de água e luz\\s+\\(230,45\\)"))))
      << line[0].toStdString();
  EXPECT_EQ(text.count(QLatin1Char('\f')), 2);

  const QString fonts = RunPeer(kPdfFonts, {path}, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(fonts.contains(QLatin1String("CourierNew"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QLatin1String("TrueType")));
  EXPECT_TRUE(fonts.contains(QLatin1String("WinAnsi")));

  RunPeer(kPdfToPpm,
          {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), path,
           dir.filePath(QStringLiteral("p"))},
          &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("p*.png")}).size(), 2);
}

TEST_F(PdfFilterTest, EveryItemKindPassesTheReadersInBothImageFormats) {
  for (const QString& peer : {kQpdf, kPdfToText, kPdfFonts, kPdfToPpm})
    if (!HasPeer(peer)) GTEST_SKIP() << peer.toStdString() << " missing";
  for (TZRImageFormat format : {TZRImageFormat::ifJPG, TZRImageFormat::ifBMP}) {
    ExportSettings().PDF().SetExportImageFormat(format);
    ExportSettings().PDF().SetJPEGQuality(80);
    const TPageSet set = EveryKindPage();
    const QByteArray pdf = Export(set);
    EXPECT_EQ(pdf.contains("/Filter /DCTDecode"), format == TZRImageFormat::ifJPG);
    EXPECT_TRUE(pdf.contains(" re\r\nf"));  // the filled rectangle
    bool ok = false;
    const QString check = RunPeer(kQpdf, {QStringLiteral("--check"), path}, &ok);
    EXPECT_TRUE(ok) << check.toStdString();
    const QString text =
        RunPeer(kPdfToText, {QStringLiteral("-layout"), path, QStringLiteral("-")}, &ok);
    qsizetype at = 0;
    for (const char* piece : {"Balanço Patrimonial", "Ativo (circulante)", "1.234,56",
                              "Caixa \\ bancos", "(230,45)", "Fim da página"}) {
      const qsizetype found = text.indexOf(QString::fromUtf8(piece), at);
      ASSERT_GE(found, 0) << piece << "\n" << text.toStdString();
      at = found;
    }
    const QString fonts = RunPeer(kPdfFonts, {path}, &ok);
    for (const char* name : {"CourierNew", "Arial,Bold", "TimesNewRoman,Italic"})
      EXPECT_TRUE(fonts.contains(QLatin1String(name))) << name << fonts.toStdString();
    // Rendered at 254 dpi one pixel is 0.1 mm: the picture's red and green quarters, the
    // rectangle's fill and the ellipse's blue outline are where the page put them.
    RunPeer(kPdfToPpm,
            {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("k"))},
            &ok);
    ASSERT_TRUE(ok);
    const QImage page(dir.filePath(QStringLiteral("k.png")));
    ASSERT_FALSE(page.isNull());
    auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
             std::abs(a.blue() - b.blue()) < 40;
    };
    EXPECT_TRUE(near(page.pixelColor(150, 850), Qt::red));
    EXPECT_TRUE(near(page.pixelColor(450, 1050), Qt::green));
    EXPECT_TRUE(near(page.pixelColor(500, 600), QColor(200, 220, 255)));
    EXPECT_TRUE(near(page.pixelColor(1400, 600), Qt::white));  // inside the ellipse
    bool blue = false;
    for (int x = 1095; x < 1115; ++x) {
      const QColor c = page.pixelColor(x, 600);
      blue = blue || c.blue() - c.red() > 60;
    }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(page.pixelColor(1000, 600).lightness() < 128);  // the vertical line
  }
}

}  // namespace
