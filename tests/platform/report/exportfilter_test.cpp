#include "platform/report/exportfilter.h"
#include "platform/report/pageset.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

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

}  // namespace
