#include "reporting/xlsfiltercells.h"

#include "platform/report/pageset.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>

namespace {

TPageItem Text(int x, int y, const QString& s, TTextAlign align = TTextAlign::Left) {
  TPageItem item = TextAt(x, y, s);
  item.Align = align;
  return item;
}

TTextGridMetrics Metrics() {
  TTextGridMetrics m;
  m.ColumnWidth = 20;
  m.LineHeight = 40;
  m.OriginX = 100;
  m.OriginY = 100;
  return m;
}

TEST(CellGridTest, EdgesCloserThanHalfAColumnShareAColumnAndCellsJoinLeftToRight) {
  TPage page;
  page.Items = {Text(100, 100, QStringLiteral("Conta")),
                Text(400, 100, QStringLiteral("Valor")),
                Text(405, 180, QStringLiteral("12,00"), TTextAlign::Right),
                Text(300, 180, QStringLiteral("b")),
                Text(200, 181, QStringLiteral("a")),
                Text(250, 180, QStringLiteral("de")),
                Text(0, 0, QStringLiteral("acima da margem"))};
  page.Items.push_back(Text(600, 100, QStringLiteral("linha")));
  page.Items.back().Kind = TPageItemKind::Line;  // not a text: left out
  const TRptCellGrid grid(page, Metrics());
  EXPECT_EQ(grid.LineCount(), 3);
  // Columns at 100, 200, 250, 300, 400 (405 joins 400): the margin text above line 0 is out.
  ASSERT_EQ(grid.ColumnCount(), 5);
  EXPECT_EQ(grid.Cell(1, 1), "Conta");
  EXPECT_EQ(grid.Cell(1, 5), "Valor");
  EXPECT_EQ(grid.Cell(3, 2), "a");
  EXPECT_EQ(grid.Cell(3, 5), "12,00");
  EXPECT_TRUE(grid.RightAligned(3, 5));
  EXPECT_FALSE(grid.RightAligned(1, 5));
  EXPECT_EQ(grid.Cell(2, 1), "");
  EXPECT_EQ(grid.Cell(0, 1), "");
  EXPECT_EQ(grid.Cell(4, 1), "");
  EXPECT_EQ(grid.Cell(1, 6), "");
}

TEST(CellGridTest, HostilePositionsStayBounded) {
  TPage page;
  for (int v : {-2000000000, -1, 0, 2000000000})
    page.Items.push_back(Text(v, v, QStringLiteral("x")));
  for (int i = 0; i < 1000; ++i) page.Items.push_back(Text(100 + i * 40, 100, QStringLiteral("c")));
  const TRptCellGrid grid(page, Metrics());
  EXPECT_LE(grid.LineCount(), 10000);
  EXPECT_LE(grid.ColumnCount(), 256);
  TTextGridMetrics zero;
  EXPECT_EQ(TRptCellGrid(page, zero).LineCount(), 0);
}

}  // namespace
