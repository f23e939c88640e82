#include "reporting/rtffilter.h"

#include "exportpeers.h"
#include "platform/report/exportfilter.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class RtfFilterTest : public ::testing::Test {
 protected:
  QList<QByteArray> Export(const TPageSet& set) {
    TRptRTFExportFilter filter(path);
    ExportPageSet(set, filter);
    fonts = filter.Fonts();
    QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.endsWith("\\par }\r\n"));
    bytes.chop(2);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& l : lines)
      if (l.endsWith('\r')) l.chop(1);
    return lines;
  }
  static TPageItem Text(int x, int y, const QString& s, const QFont& font = GridFont()) {
    TPageItem item = TextAt(x, y, s);
    item.Font = font;
    return item;
  }

  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("relatorio.doc"));
  QStringList fonts;
};

TEST_F(RtfFilterTest, LandscapeA4HeaderAndTables) {
  TPageSet set;
  set.Setup.Paper = TPaperSize::A4;
  set.Setup.Orientation = TPageOrientation::Landscape;
  set.AddPage();
  const QList<QByteArray> lines = Export(set);
  ASSERT_GE(lines.size(), 4);
  // A4 lying: 2970 x 2100 tenths of a millimetre, margins of 10 mm.
  EXPECT_TRUE(
      lines[0].startsWith("{\\rtf1\\ansi\\deff0\\deftab720\\paperh11906\\paperw16838\\psz9"
                          "\\margl567\\margr567\\margt567\\margb567\\landscape{\\fonttbl{\\f0"))
      << lines[0].toStdString();
  ASSERT_FALSE(fonts.isEmpty());
  EXPECT_TRUE(lines[0].contains(" " + fonts.first().toLatin1() + ";}"));
  EXPECT_TRUE(lines[1].startsWith("{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;"));
  EXPECT_EQ(lines[1].count(";"), 18);
  EXPECT_EQ(lines[2], "\\deflang1033");
}

TEST_F(RtfFilterTest, SlotsTabStopsColoursAndEscapes) {
  TPageSet set;
  TPage& page = set.AddPage();
  QString installed = QFontDatabase::families().first();
  if (installed.contains(QLatin1String(" [")))
    installed.truncate(installed.indexOf(QLatin1String(" [")));
  page.Items = {Text(500, 1000, QStringLiteral("direita {x}"), QFont(installed, 12)),
                Text(100, 1000, QStringLiteral("esquerda \\")),  // same slot, further left
                Text(100, 2000, QStringLiteral("vermelho")),
                Text(100, 2500, QStringLiteral("cinza")),
                Text(100, 999999, QStringLiteral("abaixo da página"))};
  page.Items[2].Color = Qt::red;
  page.Items[3].Color = QColor(0x12, 0x34, 0x56);
  page.Items[0].Align = TTextAlign::Right;
  page.Items[0].Width = 200;
  page.Items[0].Font.setBold(true);
  const QList<QByteArray> lines = Export(set);
  ASSERT_EQ(lines.size(), 3 + 6 + 1);
  // X 100 first, then the right-aligned one at its right edge 700; tabs from the left margin.
  EXPECT_EQ(lines[3], "\\pard\\plain\\sb5052\\tql\\tx20\\tqr\\tx3422");
  const QByteArray f = "\\f" + QByteArray::number(fonts.indexOf(installed));
  EXPECT_EQ(lines[4], "{\\plain\\tab\\plain\\fs20 esquerda \\\\\\tab\\plain" + f +
                          "\\fs24\\b direita \\{x\\}{\\fs1\\par}}");
  EXPECT_TRUE(lines[6].contains("\\fs20\\cf9 vermelho"));
  EXPECT_TRUE(lines[8].contains("\\fs20 cinza"));  // a colour outside the table: no switch
  EXPECT_FALSE(lines.join().contains("abaixo"));
  // The grid font is no installed family here (only its substitute is): no \f switch.
  if (!fonts.contains(GridFont().family())) {
    EXPECT_TRUE(lines[4].startsWith("{\\plain\\tab\\plain\\fs20 "));
  }
}

TEST_F(RtfFilterTest, PageBreaksFollowPagesWithContent) {
  TPageSet set;
  set.AddPage();  // empty: no break after it
  set.AddPage().Items = {Text(100, 500, QStringLiteral("um"))};
  set.AddPage().Items = {Text(100, 500, QStringLiteral("dois"))};
  const QByteArray all = Export(set).join('\n');
  EXPECT_EQ(all.count("{\\page }"), 1);
  EXPECT_LT(all.indexOf(" um"), all.indexOf("{\\page }"));
  EXPECT_LT(all.indexOf("{\\page }"), all.indexOf(" dois"));
}

TEST_F(RtfFilterTest, AccentsTravelAsWindows1252Escapes) {
  EXPECT_EQ(TRptRTFExportFilter::EscapeText(QStringLiteral("Mês {1} \\ ação")),
            "M\\'eas \\{1\\} \\\\ a\\'e7\\'e3o");
}

TEST_F(RtfFilterTest, HostileSizesStayBounded) {
  TPageSet set;
  set.Setup.Paper = TPaperSize::Custom;
  set.Setup.CustomHeight = 2000000000;
  set.Setup.LeftMargin = -2000000000;
  TPage& page = set.AddPage();
  for (int v : {-2000000000, -1, 0, 2000000000}) {
    page.Items.push_back(Text(v, v, QStringLiteral("x")));
    page.Items.back().Width = v;
    page.Items.back().Align = TTextAlign::Right;
  }
  const QList<QByteArray> lines = Export(set);
  EXPECT_LE(lines.size(), 3 + 2 * 4 + 1);
}

// The fixture report as a word processor reads it: LibreOffice when it is installed, else
// unrtf.
TEST_F(RtfFilterTest, FixtureReportReadsBackInOrder) {
  const QString soffice = QStringLiteral("/usr/bin/soffice");
  const QString unrtf = QStringLiteral("/usr/bin/unrtf");
  if (!HasPeer(soffice) && !HasPeer(unrtf)) GTEST_SKIP() << "no RTF reader";
  FixtureReport fixture;
  Export(FixturePages(fixture, TRptRTFExportFilter::kFilterName));
  QString text;
  bool ok = false;
  if (HasPeer(soffice)) {
    const QString rtf = dir.filePath(QStringLiteral("relatorio.rtf"));
    QFile::copy(path, rtf);
    // A first start that makes LibreOffice's profile under load may answer "source file could
    // not be loaded"; the same conversion once more, on the profile now made, reads it.
    const QString out = dir.filePath(QStringLiteral("relatorio.txt"));
    for (int attempt = 0; attempt < 2 && !QFile::exists(out); ++attempt) {
      RunPeer(
          soffice,
          {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
           QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir.path(), rtf},
          &ok);
    }
    text = QString::fromUtf8(ReadAll(out));
  } else {
    QProcess p;
    p.start(unrtf, {QStringLiteral("--text"), path});
    ok = p.waitForFinished(60000) && p.exitCode() == 0;
    text = QString::fromLatin1(p.readAllStandardOutput());  // unrtf writes Latin-1
  }
  ASSERT_TRUE(ok) << text.toStdString();
  ASSERT_NO_FATAL_FAILURE(AssertFixtureLinesInOrder(text));
  // Columns of one report line stay on one line, apart.
  static const QRegularExpression row(
      QStringLiteral("1120003\\s+Pagamento de água e luz\\s+\\(230,45\\)"));
  EXPECT_TRUE(text.contains(row)) << text.toStdString();
}

}  // namespace
