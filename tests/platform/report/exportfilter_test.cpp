#include "platform/report/exportfilter.h"
#include "platform/report/pageset.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class RecordingFilter : public TExportFilter {
 public:
  QString FilterName() const override { return QStringLiteral("Gravador"); }
  void Start(const TPageSet& set) override {
    calls << QStringLiteral("start %1 %2x%3 pages %4")
                 .arg(set.Title)
                 .arg(set.Setup.Width())
                 .arg(set.Setup.Height())
                 .arg(set.PageCount());
  }
  void NewPage(const TPage& page) override {
    calls << QStringLiteral("page %1").arg(page.Number);
    if (abortOnPage == page.Number) Abort();
  }
  void TextOut(const TPageItem& item) override {
    calls << QStringLiteral("text %1,%2 %3 %4 %5")
                 .arg(item.X)
                 .arg(item.Y)
                 .arg(int(item.Align))
                 .arg(item.Font.pointSize())
                 .arg(item.Text);
  }
  void Line(const TPageItem& item) override { calls << QStringLiteral("line %1").arg(item.Y); }
  void Shape(const TPageItem&) override { calls << QStringLiteral("shape"); }
  void Picture(const TPageItem&) override { calls << QStringLiteral("picture"); }
  void EndPage(const TPage& page) override { calls << QStringLiteral("end %1").arg(page.Number); }
  void Finish() override { calls << QStringLiteral("finish"); }
  QStringList calls;
  int abortOnPage = 0;
};

class WholeSetFilter : public RecordingFilter {
 public:
  bool NeedsWholePageSet() const override { return true; }
};

// Sixty rows of 100 (0.1 mm) each: several pages.
struct PagedReport {
  std::unique_ptr<TListDataSet> rows;
  TReport r;
  PagedReport() {
    QList<QVariantList> list;
    for (int i = 0; i < 60; ++i)
      list << QVariantList{QStringLiteral("2025"), QStringLiteral("01"), QStringLiteral("11"),
                           QStringLiteral("LINHA %1").arg(i), 1.0 * i, QString()};
    rows = MakeEntries(list);
    r.Title = QStringLiteral("T");
    r.DataSet = rows.get();
    TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
    detail->Height = 100;
    DataText(detail, QStringLiteral("dbHist"), rows.get(), QStringLiteral("HIST"))->Height = 100;
  }
};

QStringList WithoutStart(QStringList calls) {
  if (!calls.isEmpty()) calls.removeFirst();
  return calls;
}

TEST(ExportFilterTest, FilterReceivesTheCallsInOrder) {
  TPageSet set;
  set.Title = QStringLiteral("T");
  TPage& p1 = set.AddPage();
  TPageItem text;
  text.X = 100;
  text.Y = 200;
  text.Align = TTextAlign::Right;
  text.Font = QFont(QStringLiteral("Courier New"), 8);
  text.Text = QStringLiteral("1.234,56");
  p1.Items.push_back(text);
  TPageItem line;
  line.Kind = TPageItemKind::Line;
  line.Y = 250;
  p1.Items.push_back(line);
  TPage& p2 = set.AddPage();
  TPageItem shape;
  shape.Kind = TPageItemKind::Rectangle;
  p2.Items.push_back(shape);
  TPageItem pic;
  pic.Kind = TPageItemKind::Picture;
  p2.Items.push_back(pic);
  RecordingFilter filter;
  ExportPageSet(set, filter);
  EXPECT_EQ(filter.calls,
            QStringList({"start T 2100x2970 pages 2", "page 1", "text 100,200 1 8 1.234,56",
                         "line 250", "end 1", "page 2", "shape", "picture", "end 2", "finish"}));
  RecordingFilter aborting;
  aborting.abortOnPage = 1;
  ExportPageSet(set, aborting);
  EXPECT_EQ(aborting.calls, QStringList({"start T 2100x2970 pages 2", "page 1", "finish"}));
}

// A run exported page by page makes the calls of its whole page set exported after it, and
// keeps no page's items; only the page count Start sees differs (the pages made by then).
TEST(ExportReportTest, PageByPageMakesTheWholeSetsCallsAndKeepsNoItems) {
  PagedReport book;
  RecordingFilter whole;
  ExportPageSet(book.r.Prepare(TReportOutput::Export, whole.FilterName()), whole);
  RecordingFilter paged;
  int progress = 0;
  book.r.OnProgress = [&](TReport&, int) { ++progress; };
  const TPageSet& set = ExportReport(book.r, paged);
  ASSERT_GE(set.PageCount(), 3);
  EXPECT_EQ(progress, set.PageCount());
  EXPECT_TRUE(set.Finished());
  EXPECT_EQ(WithoutStart(paged.calls), WithoutStart(whole.calls));
  EXPECT_EQ(paged.calls.first(), QStringLiteral("start T 2100x2970 pages 1"));
  for (const TPage& page : set.Pages()) EXPECT_TRUE(page.Items.empty()) << page.Number;
  EXPECT_FALSE(book.r.OnPageDone);  // the run's hook does not outlive it

  // A filter that sizes its output by every page gets the whole set.
  WholeSetFilter sizing;
  ExportReport(book.r, sizing);
  EXPECT_EQ(sizing.calls, whole.calls);
}

// A run that stops early (cancelled, an event's exception, the filter failing) leaves the
// filter aborted and finished: the file that was there before stays.
TEST(ExportReportTest, ARunThatStopsEarlyAbortsTheOutput) {
  {
    PagedReport book;
    book.r.OnProgress = [](TReport& r, int pages) {
      if (pages == 2) r.Cancel();
    };
    RecordingFilter filter;
    const TPageSet& set = ExportReport(book.r, filter);
    EXPECT_TRUE(set.Cancelled());
    EXPECT_TRUE(filter.Aborted());
    EXPECT_EQ(filter.calls.last(), QStringLiteral("finish"));
  }
  {
    PagedReport book;
    book.r.OnEndPage = [](TReport& r) {
      if (r.PageNumber() == 2) throw std::runtime_error("falhou");
    };
    RecordingFilter filter;
    EXPECT_THROW(ExportReport(book.r, filter), std::runtime_error);
    EXPECT_TRUE(filter.Aborted());
    EXPECT_EQ(filter.calls.last(), QStringLiteral("finish"));
    EXPECT_FALSE(book.r.OnPageDone);
  }
  {
    PagedReport book;
    RecordingFilter filter;
    filter.abortOnPage = 2;
    const TPageSet& set = ExportReport(book.r, filter);
    EXPECT_EQ(set.PageCount(), 2);  // no page more is made for a filter that cannot write
    EXPECT_TRUE(set.Cancelled());
    EXPECT_EQ(filter.calls.last(), QStringLiteral("finish"));
  }
}

}  // namespace
