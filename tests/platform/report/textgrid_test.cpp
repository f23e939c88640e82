#include "platform/report/textgrid.h"
#include "platform/report/report.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(TextGridTest, ItemsLandOnLinesAndColumnsByTheirAlignment) {
  TPage page;
  auto add = [&page](int x, int y, int w, TTextAlign align, const char* text) {
    TPageItem item;
    item.X = x;
    item.Y = y;
    item.Width = w;
    item.Align = align;
    item.Text = QString::fromUtf8(text);
    page.Items.push_back(item);
  };
  TTextGridMetrics m;
  m.ColumnWidth = 10;
  m.LineHeight = 40;
  m.OriginX = 100;
  m.OriginY = 100;
  add(100, 100, 200, TTextAlign::Left, "CONTA");
  add(300, 100, 100, TTextAlign::Right, "9,99");   // ends at column 30
  add(100, 180, 100, TTextAlign::Center, "meio");  // centred on column 5
  add(100, 181, 100, TTextAlign::Left, "x");       // same line, overwrites column 0
  add(60, 260, 200, TTextAlign::Left, "antes");    // 4 columns left of the origin: cut
  add(100, 20, 200, TTextAlign::Left, "acima");    // above the origin: left out
  TPageItem rule;
  rule.Kind = TPageItemKind::Line;
  page.Items.push_back(rule);
  EXPECT_EQ(PageTextGrid(page, m),
            QStringList({"CONTA                     9,99", "", "x  meio", "", "s"}));
  m.ColumnWidth = 0;
  EXPECT_TRUE(PageTextGrid(page, m).isEmpty());
}

TEST(TextGridTest, AReportPageAsText) {
  auto ds = MakeEntries(
      {{"2025", "01", "11", "Aluguel", 1500.0, ""}, {"2025", "01", "12", "Luz", 80.5, ""}});
  TReport r;
  r.DataSet = ds.get();
  const int cw = r.TextWidth(r.Font, QStringLiteral("W"));
  const int lh = r.LineHeight(r.Font);
  TRBand* ph = r.AddBand(TRBandType::PageHeader, QStringLiteral("ph"));
  ph->Height = lh;
  auto* page = ph->Add<TRSysData>(QStringLiteral("pg"));
  page->Text = QStringLiteral("FOLHA: ");
  page->Left = 20 * cw;
  page->Width = 10 * cw;
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("d"));
  detail->Height = lh;
  auto* hist = DataText(detail, QStringLiteral("h"), ds.get(), QStringLiteral("HIST"));
  hist->Width = 10 * cw;
  auto* valor = DataText(detail, QStringLiteral("v"), ds.get(), QStringLiteral("VALOR"));
  valor->Mask = QStringLiteral("#,##0.00");
  valor->Left = 10 * cw;
  valor->Width = 12 * cw;
  valor->Alignment = TTextAlign::Right;
  const TPageSet& set = r.Prepare();
  const TTextGridMetrics m = TTextGridMetrics::ForFont(r.Font, r.Page.LeftMargin, r.Page.TopMargin);
  EXPECT_EQ(PageTextGrid(set.Page(0), m), QStringList({"                    FOLHA: 1",
                                                       "Aluguel       1.500,00",  // ends at 22
                                                       "Luz              80,50"}));
}

}  // namespace
