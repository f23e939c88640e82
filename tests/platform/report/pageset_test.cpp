#include "platform/report/pageset.h"

#include <gtest/gtest.h>

namespace {

// Every field of an item, with values a packed page must bring back as they were.
std::vector<TPageItem> Items(int page) {
  QImage logo(4, 3, QImage::Format_ARGB32);
  logo.fill(qRgba(10, 20, 30, 128));
  QFont bold(QStringLiteral("Courier New"), 9);
  bold.setBold(true);
  bold.setLetterSpacing(QFont::PercentageSpacing, 110);
  std::vector<TPageItem> items(5);
  items[0].Text = QStringLiteral("Página %1 — saldo § 2º").arg(page);
  items[0].Font = bold;
  items[0].Align = TTextAlign::Right;
  items[0].Background = QColor(200, 200, 255);
  items[0].Source = QStringLiteral("lblFolha");
  items[1].Text = QString(QLatin1String(""));  // empty, not null
  items[2].Kind = TPageItemKind::Line;
  items[2].X = -5;
  items[2].Width = 1900;
  items[2].PenWidth = 3;
  items[2].Color = QColor::fromHsv(120, 255, 100);
  items[3].Kind = TPageItemKind::Picture;
  items[3].Picture = logo;
  items[3].Height = 300;
  items[4].Kind = TPageItemKind::Ellipse;
  items[4].Brush = Qt::black;
  items[4].Y = 2970;
  return items;
}

void ExpectSame(const TPageItem& a, const TPageItem& b) {
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(QRect(a.X, a.Y, a.Width, a.Height), QRect(b.X, b.Y, b.Width, b.Height));
  EXPECT_EQ(a.Text, b.Text);
  EXPECT_EQ(a.Text.isNull(), b.Text.isNull());
  EXPECT_EQ(a.Font, b.Font);
  EXPECT_EQ(a.Font.letterSpacing(), b.Font.letterSpacing());
  EXPECT_EQ(a.Color, b.Color);
  EXPECT_EQ(a.Color.spec(), b.Color.spec());
  EXPECT_EQ(a.Background, b.Background);
  EXPECT_EQ(a.Brush, b.Brush);
  EXPECT_EQ(a.Align, b.Align);
  EXPECT_EQ(a.PenWidth, b.PenWidth);
  EXPECT_EQ(a.Picture, b.Picture);
  EXPECT_EQ(a.Source, b.Source);
}

int Held(const TPageSet& set) {
  int held = 0;
  for (const TPage& p : set.Pages()) held += p.Items.empty() ? 0 : 1;
  return held;
}

TEST(PageSetTest, APackedPageComesBackAsItWas) {
  TPageSet set;
  for (int p = 1; p <= 12; ++p) set.AddPage().Items = Items(p);
  for (int p = 0; p < set.PageCount(); ++p) set.Pack(p);
  EXPECT_EQ(Held(set), 0);
  for (int p = 0; p < set.PageCount(); ++p) {
    ASSERT_TRUE(set.IsPacked(p));
    const std::vector<TPageItem> expected = Items(p + 1);
    const TPage& page = std::as_const(set).Page(p);
    EXPECT_EQ(page.Number, p + 1);
    ASSERT_EQ(page.Items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ExpectSame(page.Items[i], expected[i]);
    EXPECT_LE(Held(set), TPageSet::kUnpackedPages);
  }
}

// Going back and forth over a book keeps a few pages' items, whatever its length; a page taken
// for writing stays as it was changed.
TEST(PageSetTest, ReadingPackedPagesHoldsAFewAtATime) {
  TPageSet set;
  for (int p = 1; p <= 40; ++p) set.AddPage().Items = Items(p);
  for (int p = 0; p < 40; ++p) set.Pack(p);
  for (const int p : {0, 39, 1, 0, 20, 21, 22, 23, 0, 5})
    EXPECT_EQ(std::as_const(set).Page(p).Items[0].Text, Items(p + 1)[0].Text);
  EXPECT_EQ(Held(set), TPageSet::kUnpackedPages);

  set.Page(7).Items[0].Text = QStringLiteral("mudado");
  EXPECT_FALSE(set.IsPacked(7));
  for (int p = 10; p < 20; ++p) std::as_const(set).Page(p);
  EXPECT_EQ(std::as_const(set).Page(7).Items[0].Text, QStringLiteral("mudado"));
  EXPECT_EQ(Held(set), TPageSet::kUnpackedPages + 1);

  const TPageSet copy = set;
  EXPECT_EQ(copy.Page(30).Items[3].Picture, Items(31)[3].Picture);
  const TPageSet loaded = [&] {
    TPageSet l;
    l.LoadFromBytes(set.SaveToBytes());
    return l;
  }();
  ASSERT_EQ(loaded.PageCount(), 40);
  EXPECT_EQ(loaded.Page(39).Items[0].Text, Items(40)[0].Text);
}

}  // namespace
