#include "reporting/textfilter.h"

#include "platform/os/treepath.h"
#include "platform/report/exportfilter.h"
#include "report_fixture.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TextFilterTest : public TExportTest<TextSettingsGuard> {
 protected:
  TextFilterTest() : TExportTest(QStringLiteral("relatorio.txt")) {}
  // Exports set and answers the file's lines (CR LF removed).
  QList<QByteArray> Export(const TPageSet& set, int first = 0, int last = 0) {
    tzrRptTextFilter filter(path);
    filter.FirstPage = first;
    filter.LastPage = last;
    ExportPageSet(set, filter);
    QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.endsWith("\r\n") || bytes.isEmpty());
    bytes.chop(2);
    return bytes.split('\n');
  }
  static QByteArray Trimmed(QByteArray line) {
    if (line.endsWith('\r')) line.chop(1);
    while (line.endsWith(' ')) line.chop(1);
    return line;
  }
  QList<QByteArray> Rows(const TPageSet& set) {
    QList<QByteArray> rows;
    for (const QByteArray& l : Export(set)) rows << Trimmed(l);
    return rows;
  }
};

TEST_F(TextFilterTest, DefaultSettingsGiveOneLinePerRowThenAFormFeedLine) {
  TPageSet set = MakeGridSet(1);
  AddText(set.Page(0), 1, 3, QStringLiteral("terceira"));
  AddText(set.Page(0), 1, 1, QStringLiteral("primeira"));
  AddText(set.Page(0), 11, 1, QStringLiteral("ao lado"));
  AddText(set.Page(0), 5, 2, QStringLiteral("ção"));
  const QList<QByteArray> lines = Export(set);
  ASSERT_EQ(lines.size(), 4);
  // Full-width lines, CR LF ends, Windows-1252 text.
  EXPECT_EQ(lines[0].size(), 81);
  EXPECT_EQ(Trimmed(lines[0]), "primeira  ao lado");
  EXPECT_EQ(Trimmed(lines[1]), "    \xE7\xE3o");
  EXPECT_EQ(Trimmed(lines[2]), "terceira");
  EXPECT_EQ(lines[3], "\f");
}

TEST_F(TextFilterTest, RowsCloserThanHalfALineShareALine) {
  // 0.4 of a line apart: one line; 0.6: consecutive lines; 2.4: two lines apart under
  // lsActual and one under lsNoBlank.
  const struct {
    double delta;
    TTextLineSpacing spacing;
    int lineOfB;  // 0-based; under lsActual "a" lies on its own (1-based) line 5
  } gaps[] = {{0.4, TTextLineSpacing::lsNoBlank, 0}, {0.6, TTextLineSpacing::lsNoBlank, 1},
              {2.4, TTextLineSpacing::lsNoBlank, 1}, {0.4, TTextLineSpacing::lsActual, 4},
              {0.6, TTextLineSpacing::lsActual, 5},  {2.4, TTextLineSpacing::lsActual, 6}};
  for (const auto& g : gaps) {
    ExportSettings().Text().LineSpacing = g.spacing;
    TPageSet set = MakeGridSet(1);
    AddText(set.Page(0), 1, 5, QStringLiteral("a"));
    AddText(set.Page(0), 3, 5 + g.delta, QStringLiteral("b"));
    const QList<QByteArray> rows = Rows(set);
    ASSERT_GT(rows.size(), g.lineOfB) << g.delta;
    EXPECT_TRUE(rows[g.lineOfB].endsWith("b")) << g.delta << " " << int(g.spacing);
    if (g.spacing == TTextLineSpacing::lsActual) {
      EXPECT_EQ(rows[4].left(1), "a");
      EXPECT_EQ(rows.size(), 21);  // filled to the page's 20 lines, then the form feed
    }
  }
}

TEST_F(TextFilterTest, AlignmentAndOverwriting) {
  TPageSet set = MakeGridSet(1);
  // A right-aligned text of 8 ending at column 40 is written from column 32.
  AddText(set.Page(0), 40, 1, QStringLiteral("12345678"), TTextAlign::Right);
  // A shorter text over a longer one keeps the longer one's tail.
  AddText(set.Page(0), 1, 2, QStringLiteral("ABCDEFGH"));
  AddText(set.Page(0), 1, 2, QStringLiteral("xyz"));
  // Past the line's end the text is appended.
  AddText(set.Page(0), 79, 3, QStringLiteral("fim!"));
  // A centred text of 4 about column 20 starts at column 20 - 2 + 1.
  AddText(set.Page(0), 20, 4, QStringLiteral("meio"), TTextAlign::Center);
  const QList<QByteArray> rows = Rows(set);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[3].indexOf("meio"), 18);
  EXPECT_EQ(rows[0].indexOf("12345678"), 31);
  EXPECT_EQ(rows[1], "xyzDEFGH");
  EXPECT_EQ(rows[2].indexOf("fim!"), 78);
}

TEST_F(TextFilterTest, OneBlankSpacingAndPageEndLines) {
  ExportSettings().Text().LineSpacing = TTextLineSpacing::lsOneBlank;
  ExportSettings().Text().PageEndLines = true;
  TPageSet set = MakeGridSet(2);
  AddText(set.Page(0), 1, 1, QStringLiteral("um"));
  AddText(set.Page(0), 1, 2, QStringLiteral("dois"));
  AddText(set.Page(1), 1, 1, QStringLiteral("três"));
  const QList<QByteArray> rows = Rows(set);
  const QByteArray dashes(80, '-');
  EXPECT_EQ(rows, (QList<QByteArray>{"", "um", "", "dois", "", dashes, "\f", "", "tr\xEAs", "",
                                     dashes, "\f"}));
}

TEST_F(TextFilterTest, PageRangeWritesOnlyItsPagesButCountsThemAll) {
  TPageSet set = MakeGridSet(7);
  for (int p = 0; p < 7; ++p) AddText(set.Page(p), 1, 1, QStringLiteral("página %1").arg(p + 1));
  int ended = 0;
  ExportSettings().OnEndPage = [&](tzrRptExportFilter&) { ++ended; };
  tzrRptTextFilter filter(path);
  filter.FirstPage = 3;
  filter.LastPage = 5;
  ExportPageSet(set, filter);
  EXPECT_EQ(filter.PageNumber(), 7);
  EXPECT_EQ(ended, 7);
  EXPECT_EQ(ReadAll(path).replace(' ', ""),
            "p\xE1gina3\r\n\f\r\np\xE1gina4\r\n\f\r\np\xE1gina5\r\n\f\r\n");
}

TEST_F(TextFilterTest, PerPageModeWritesOneFilePerPageInRange) {
  ExportSettings().Text().SingleFile = false;
  TPageSet set = MakeGridSet(7);
  for (int p = 0; p < 7; ++p) AddText(set.Page(p), 1, 1, QStringLiteral("p%1").arg(p + 1));
  tzrRptTextFilter filter(path);
  filter.FirstPage = 3;
  filter.LastPage = 5;
  ExportPageSet(set, filter);
  QStringList expected;
  for (int p = 3; p <= 5; ++p)
    expected << dir.filePath(QStringLiteral("relatorio000%1.TXT").arg(p));
  EXPECT_EQ(ExportSettings().FileList, expected);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            (QStringList{"relatorio0003.TXT", "relatorio0004.TXT", "relatorio0005.TXT"}));
  EXPECT_TRUE(ReadAll(expected[1]).startsWith("p4 "));
}

TEST_F(TextFilterTest, AnOutputThatCannotBeCreatedAbortsTheFilter) {
  int begun = 0, pages = 0, endedJobs = 0;
  ExportSettings().OnBeginPage = [&](tzrRptExportFilter&) { ++pages; };
  ExportSettings().OnBeginJob = [&](tzrRptExportFilter&) { ++begun; };
  ExportSettings().OnEndJob = [&](tzrRptExportFilter&) { ++endedJobs; };
  TPageSet set = MakeGridSet(2);
  AddText(set.Page(0), 1, 1, QStringLiteral("x"));
  tzrRptTextFilter filter(dir.filePath(QStringLiteral("nao/existe/relatorio.txt")));
  ExportPageSet(set, filter);
  EXPECT_TRUE(filter.Aborted());
  EXPECT_EQ(filter.PageNumber(), 0);
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(endedJobs, 1);
}

TEST_F(TextFilterTest, HostilePositionsStayBounded) {
  TPageSet set = MakeGridSet(1);
  for (int v : {-2000000000, -1, 0, 2000000000}) {
    TPageItem item;
    item.Font = GridFont();
    item.Text = QStringLiteral("x");
    item.X = v;
    item.Y = v;
    set.Page(0).Items.push_back(item);
  }
  for (TTextLineSpacing s : {TTextLineSpacing::lsNoBlank, TTextLineSpacing::lsActual}) {
    ExportSettings().Text().LineSpacing = s;
    const QList<QByteArray> lines = Export(set);
    EXPECT_LE(lines.size(), 20001);
  }
}

}  // namespace

namespace {

// The fixture report exported with the default settings, against the text kept beside the
// tests. ORB_UPDATE_EXPECTED=1 rewrites the expected file.
TEST(TextFilterReportTest, FixtureReportMatchesTheExpectedText) {
  TextSettingsGuard guard;
  FixtureReport fixture;
  const TPageSet& set = fixture.r.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName);
  ASSERT_EQ(set.PageCount(), 2);
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("relatorio.txt"));
  tzrRptTextFilter filter(out);
  ExportPageSet(set, filter);
  const QByteArray actual = ReadAll(out);
  const QString expectedPath =
      QStringLiteral(ORB_SOURCE_DIR "/tests/reporting/data/fixture_report.txt");
  if (qEnvironmentVariableIntValue("ORB_UPDATE_EXPECTED") == 1) {
    QFile f(expectedPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
  }
  EXPECT_EQ(actual, ReadAll(expectedPath));
}

}  // namespace

namespace {

// A text export saved in a folder of the office's tree that another member replaced by a link
// to a folder outside: refused, in Portuguese, and nothing written outside, in either mode.
class TextFilterInTreeTest : public TextFilterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TextFilterInTreeTest, AFolderOnTheWayThatIsALinkIsRefused) {
  ExportSettings().Text().SingleFile = GetParam();
  const QString dados = dir.filePath(QStringLiteral("dados"));
  const QString fora = dir.filePath(QStringLiteral("fora"));
  ASSERT_TRUE(QDir().mkpath(dados) && QDir().mkpath(fora));
  ASSERT_TRUE(QFile::link(fora, dados + QStringLiteral("/saida")));
  const platform::os::TTreeRootsForTest roots(dados, QString());
  TPageSet set = MakeGridSet(2);
  AddText(set.Page(0), 1, 1, QStringLiteral("x"));
  tzrRptTextFilter filter(dados + QStringLiteral("/saida/relatorio.txt"));
  ExportPageSet(set, filter);
  EXPECT_TRUE(filter.Aborted());
  EXPECT_TRUE(filter.FailureText().contains(QStringLiteral("não pôde ser criado")))
      << filter.FailureText().toStdString();
  EXPECT_EQ(QDir(fora).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

INSTANTIATE_TEST_SUITE_P(Modes, TextFilterInTreeTest, ::testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "OneFile" : "FilePerPage");
                         });

}  // namespace
