#include "reporting/directprint.h"

#include "report_fixture.h"
#include "reporting/exportsettings.h"
#include "reporting/textfilter.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

const QByteArray kStart("\x1B\x40\x0D\x1B\x74\x01\x1B\x36\x1B\x52\x01\x1B\x78\x00\x1B\x50\x0D", 17);
const QByteArray kPitch12("\x1B\x4D\x12");
const QByteArray kCondensed("\x1B\x50\x0F");

TEST(DirectPrintCodesTest, SequencesPrefixesAndWidths) {
  EXPECT_EQ(DirectStartSequence(), kStart);
  EXPECT_EQ(DirectLinePrefix(true, true), kCondensed);
  EXPECT_EQ(DirectLinePrefix(true, false), kPitch12);
  EXPECT_EQ(DirectLinePrefix(false, true), kPitch12);
  EXPECT_EQ(DirectLineWidth(true), 145);
  EXPECT_EQ(DirectLineWidth(false), 110);
}

TEST(DirectPrintCodesTest, CharacterMap) {
  const struct {
    QByteArray in, out;
  } cases[] = {
      {"\xA7", QByteArray("\x1B\x52\x01\x5D\x1B\x52\x00", 7)},
      {"\xAA\xB0\xBA", "\xA6\xF8\xA7"},
      {"\xC0\xC1\xC2\xC3\xC7\xC8\xC9\xCA",
       "AAAA\x80"
       "E\x90"
       "E"},
      {"\xCC\xCD\xCE\xD2\xD3\xD4\xD5\xD9\xDA\xDB\xDC", "IIIOOOOUUU\x9A"},
      {"\xE0\xE1\xE2\xE3\xE7\xE8\xE9\xEA",
       "\x85\xA0\x83"
       "a\x08~\x87\x8A\x82\x88"},
      {"\xEC\xED\xEE\xF2\xF3\xF4\xF5", "\x8D\xA1\x8C\x95\xA2\x93o\x08~"},
      {"\xF9\xFA\xFB\xFC", "\x97\xA3\x96\x81"},
      {"abc 123 \xE4\xD1\xFF\x80", "abc 123 \xE4\xD1\xFF\x80"},  // the rest passes unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(MapDirectChars(c.in), c.out) << c.in.toHex().constData();
}

TEST(DirectPrintCodesTest, AFullLineIsCutBeforeTheMapAndKeepsItsLastCharacters) {
  // 110 characters with a mapped one in the last column and two that grow when mapped.
  QByteArray line = "\xE3\xA7" + QByteArray(107, 'x') + "\xE9";
  ASSERT_EQ(line.size(), 110);
  const QByteArray sent = DirectLineBytes(line + "resto", 110);
  EXPECT_EQ(sent, "a\x08~" + QByteArray("\x1B\x52\x01\x5D\x1B\x52\x00", 7) + QByteArray(107, 'x') +
                      "\x82\r\n");
  // A form-feed line: width + 1 characters, no line end; an empty line is CR LF.
  EXPECT_EQ(DirectLineBytes("\f", 110), "\f");
  EXPECT_EQ(DirectLineBytes("\f" + QByteArray(200, 'y'), 110), "\f" + QByteArray(110, 'y'));
  EXPECT_EQ(DirectLineBytes("", 110), "\r\n");
}

class DirectPrintTest : public ::testing::Test {
 protected:
  QByteArray Print(const TPageSet& set, TDirectPrintJob job) {
    job.OutputFile = dir.filePath(QStringLiteral("job.prn"));
    job.TempFolder = dir.path();
    EXPECT_EQ(PrintDirect(set, job), TDirectPrintResult::Printed);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("relatorio.txt"))));
    return ReadAll(job.OutputFile);
  }
  // The lines the text filter makes of set, as the printer gets them.
  QByteArray Body(const TPageSet& set, const QByteArray& prefix, int width) {
    const QString path = dir.filePath(QStringLiteral("ref.txt"));
    tzrRptTextFilter filter(path);
    ExportPageSet(set, filter);
    QByteArray body;
    QList<QByteArray> lines = ReadAll(path).split('\n');
    lines.removeLast();
    for (QByteArray l : lines) {
      l.chop(1);
      body += prefix + DirectLineBytes(l, width);
    }
    return body;
  }
  QTemporaryDir dir;
  TextSettingsGuard guard;
};

TEST_F(DirectPrintTest, JobBytesOfTheFixtureReport) {
  FixtureReport fixture;
  const TPageSet& set = fixture.r.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName);
  TDirectPrintJob job;
  job.Copies = 2;
  const QByteArray bytes = Print(set, job);
  const QByteArray body = Body(set, kPitch12, 110);
  EXPECT_EQ(bytes, kStart + body + kStart + body);
  // Two pages with page breaks on: each page's block ends in a form feed without CR LF.
  EXPECT_EQ(bytes.count(kPitch12 + "\f"), 4);
  EXPECT_TRUE(bytes.endsWith(kPitch12 + "\f"));
  // "Mês 01" and "serviços § 2º" in the printer's table.
  EXPECT_TRUE(bytes.contains("M\x88s 01"));
  EXPECT_TRUE(bytes.contains("servi\x87os \x1B\x52\x01\x5D\x1B\x52\x00 2\xA7"));
}

TEST_F(DirectPrintTest, CondensedPageRangeAndNoPageBreaks) {
  ExportSettings().Text().PageBreaks = false;
  TPageSet set = MakeGridSet(3);
  for (int p = 0; p < 3; ++p) AddText(set.Page(p), 1, 1, QStringLiteral("página %1").arg(p + 1));
  TDirectPrintJob job;
  job.CondensedRequested = true;
  job.CondensedChosen = true;
  job.FirstPage = 2;
  job.LastPage = 3;
  const QByteArray bytes = Print(set, job);
  EXPECT_FALSE(bytes.contains('\f'));
  EXPECT_EQ(bytes.count(kCondensed), 2);
  EXPECT_TRUE(bytes.contains("p\xA0gina 2"));
  EXPECT_FALSE(bytes.contains("p\xA0gina 1"));
  // Condensed requested but cleared: 12 cpi, still 145 columns.
  job.CondensedChosen = false;
  EXPECT_EQ(Print(set, job).count(kPitch12), 2);
  job.Copies = 0;
  EXPECT_EQ(Print(set, job), QByteArray());
}

// A report run for the print sends what its whole page set sends, and only what it made
// whole: a run that fails or is cancelled sends nothing.
TEST_F(DirectPrintTest, AReportRunForThePrintSendsWhatItsPageSetWould) {
  const struct {
    int first, last, copies;
  } cases[] = {{0, 0, 1}, {2, 2, 1}, {1, 1, 2}};
  for (const auto& c : cases) {
    FixtureReport fixture;
    TDirectPrintJob job;
    job.FirstPage = c.first;
    job.LastPage = c.last;
    job.Copies = c.copies;
    const QByteArray whole =
        Print(fixture.r.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName), job);
    job.OutputFile = dir.filePath(QStringLiteral("job.prn"));
    job.TempFolder = dir.path();
    EXPECT_EQ(PrintDirect(fixture.r, job), TDirectPrintResult::Printed);
    EXPECT_EQ(ReadAll(job.OutputFile), whole) << c.first << "-" << c.last;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("relatorio.txt"))));
  }
  TDirectPrintJob job;
  job.OutputFile = dir.filePath(QStringLiteral("falhou.prn"));
  job.TempFolder = dir.path();
  FixtureReport cancelled;
  cancelled.r.OnProgress = [](TReport& r, int) { r.Cancel(); };
  EXPECT_EQ(PrintDirect(cancelled.r, job), TDirectPrintResult::NotCreated);
  FixtureReport failing;
  failing.r.OnProgress = [](TReport&, int page) {
    if (page == 2) throw std::runtime_error("falha na página 2");
  };
  EXPECT_THROW(PrintDirect(failing.r, job), std::runtime_error);
  EXPECT_FALSE(QFile::exists(job.OutputFile));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("relatorio.txt"))));
}

TEST_F(DirectPrintTest, FailuresAreNotPrinted) {
  TPageSet set = MakeGridSet(1);
  TDirectPrintJob job;
  job.TempFolder = dir.path();
  job.OutputFile = dir.filePath(QStringLiteral("falta/job.prn"));
  EXPECT_EQ(PrintDirect(set, job), TDirectPrintResult::JobNotOpened);
  job.OutputFile.clear();
  job.PrinterName = QStringLiteral("ORB_FILA_QUE_NAO_EXISTE");
  EXPECT_EQ(PrintDirect(set, job), TDirectPrintResult::JobNotOpened);
  // The text export cannot create its file: nothing is sent.
  job.PrinterName.clear();
  job.OutputFile = dir.filePath(QStringLiteral("job.prn"));
  job.TempFolder = dir.filePath(QStringLiteral("sem/pasta"));
  EXPECT_EQ(PrintDirect(set, job), TDirectPrintResult::NotCreated);
  EXPECT_EQ(ReadAll(job.OutputFile), QByteArray());
}

}  // namespace
