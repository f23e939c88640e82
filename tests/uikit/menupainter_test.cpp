#include "uikit/menupainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

TEST(FlatMenuPainterTest, ColourFunctions) {
  EXPECT_EQ(LightenColor(QColor(0, 0, 0), 50), QColor(128, 128, 128));  // 127.5 rounds to even
  EXPECT_EQ(LightenColor(QColor(1, 0, 0), 50), QColor(128, 128, 128));  // 128 exactly
  EXPECT_EQ(LightenColor(QColor(10, 20, 30), 250), QColor(255, 255, 255));
  EXPECT_EQ(DarkenColor(QColor(100, 100, 100), 30), QColor(70, 72, 70));
  EXPECT_EQ(DarkenColor(QColor(250, 250, 250), -40), QColor(255, 255, 255));
  EXPECT_EQ(GreyColor(QColor(30, 60, 90), 10), QColor(70, 70, 70));
  EXPECT_EQ(GreyColor(QColor(250, 250, 250), 10), QColor(240, 240, 240));
  EXPECT_EQ(ContrastTextColor(QColor(200, 0, 200), Qt::black), QColor(Qt::black));
  EXPECT_EQ(ContrastTextColor(QColor(0, 0, 128), Qt::black), LightenColor(QColor(0, 0, 128), 90));
}

TEST(FlatMenuPainterTest, PaletteOnLowAndHighColourScreens) {
  QWidget form;
  TFlatMenuPainter painter(&form);
  painter.UseSystemColors = false;
  painter.UseDimColor = true;
  painter.SelectColor = QColor(0, 0, 200);
  const TMenuPalette low = painter.ComputePalette(false);
  EXPECT_EQ(low.SelectFill, QColor(0, 0, 200));
  EXPECT_EQ(low.CheckedFill, QColor(Qt::white));
  EXPECT_EQ(low.CheckedSelectedFill, QColor(192, 192, 192));
  const TMenuPalette high = painter.ComputePalette(true);
  EXPECT_EQ(high.SelectFill, LightenColor(QColor(0, 0, 200), 68));
  EXPECT_EQ(high.CheckedFill, LightenColor(QColor(0, 0, 200), 80));
  painter.UseSystemColors = true;
  const TMenuPalette system = painter.ComputePalette(true);
  EXPECT_EQ(system.SelectFill,
            LightenColor(QApplication::palette().color(QPalette::Highlight), 68));
  EXPECT_EQ(system.SelectText, painter.FontColor);
}

TEST(FlatMenuPainterTest, MeasuringItems) {
  QWidget form;
  TFlatMenuPainter painter(&form);
  painter.SetActive(true);
  painter.Font.setPixelSize(40);
  EXPECT_EQ(painter.MeasureMenuItem("-", QString(), QSize(), false, QSize(10, 30)).height(), 4);
  const QSize item = painter.MeasureMenuItem("&Abrir", QString(), QSize(), false);
  const QFontMetrics m(painter.Font);
  EXPECT_EQ(item.width(), m.horizontalAdvance("&Abrir") + 5 - m.horizontalAdvance("&") + 24);
  EXPECT_EQ(item.height(), m.height() + static_cast<int>(std::lround(0.75 * m.height())));
  const int nt = painter.MeasureMenuItem("Arquivo", QString(), QSize(), true).width();
  painter.IsNTFamily = false;
  EXPECT_EQ(nt - painter.MeasureMenuItem("Arquivo", QString(), QSize(), true).width(), 8);
  EXPECT_EQ(painter.MeasureMenuItem("x", QString(), QSize(), false, QSize(500, 90)),
            QSize(500, 90));
  const int plain = painter.MeasureMenuItem("Sair", QString(), QSize(), false).width();
  EXPECT_GT(painter.MeasureMenuItem("Sair", "Ctrl+Q", QSize(), false).width(),
            plain + m.horizontalAdvance("WWW"));
}

TEST(FlatMenuPainterTest, AppliesToChosenWidgetsAndGivesStylesBack) {
  QMainWindow form;
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* combo = new QComboBox;
  auto* edit = new QLineEdit;
  auto* memo = new QPlainTextEdit;
  auto* ownLook = new QWidget;
  ownLook->setProperty("Tag", 999);
  auto* keptCombo = new QComboBox(ownLook);
  layout->addWidget(combo);
  layout->addWidget(edit);
  layout->addWidget(memo);
  layout->addWidget(ownLook);
  form.setCentralWidget(central);
  QMenu* arquivo = form.menuBar()->addMenu("&Arquivo");
  auto* popup = new QMenu(&form);
  QStyle* formStyle = new QProxyStyle;
  formStyle->setParent(&form);
  edit->setStyle(formStyle);

  TFlatMenuPainter painter(&form);
  painter.SetPaintControls(Bit(pcMainMenu) | Bit(pcPopupMenu));
  painter.SetActive(true);
  const QStyle* flat = form.menuBar()->style();
  EXPECT_NE(flat, QApplication::style());
  EXPECT_EQ(arquivo->style(), flat);
  EXPECT_EQ(popup->style(), flat);
  EXPECT_EQ(combo->style(), QApplication::style());
  painter.SetPaintControls(Bit(pcMainMenu) | Bit(pcPopupMenu) | Bit(pcCombo) | Bit(pcEdit) |
                           Bit(pcMemo));
  EXPECT_EQ(combo->style(), flat);
  EXPECT_EQ(edit->style(), flat);
  EXPECT_EQ(memo->style(), flat);
  EXPECT_EQ(keptCombo->style(), QApplication::style());  // its parent keeps its own look
  painter.SetPaintContainers(Bit(pccForm));  // the central widget is a panel: nothing painted
  EXPECT_EQ(combo->style(), QApplication::style());
  painter.SetPaintContainers(kAllPaintContainers);
  painter.SetActive(false);
  EXPECT_EQ(form.menuBar()->style(), QApplication::style());
  EXPECT_EQ(edit->style(), formStyle);  // the form's own style comes back

  form.menuBar()->setProperty("Tag", 999);
  painter.SetActive(true);
  EXPECT_EQ(form.menuBar()->style(), QApplication::style());
  EXPECT_EQ(popup->style(), flat);
}

namespace {

// A form with a menu of one item, "Abrir", under a painter that ignores the system colours.
struct OneItemMenu {
  OneItemMenu() { painter.UseSystemColors = false; }
  static QMenu* MenuOf(QWidget& form) {
    auto* menu = new QMenu(&form);
    menu->addAction("Abrir");
    return menu;
  }
  // The item drawn as type with state into a 200x24 image on black.
  QImage Render(QStyleOptionMenuItem::MenuItemType type, QStyle::State state) {
    QImage image(200, 24, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionMenuItem option;
    option.initFrom(menu);
    option.rect = image.rect();
    option.text = "Abrir";
    option.menuItemType = type;
    option.state = state;
    menu->style()->drawControl(QStyle::CE_MenuItem, &option, &p, menu);
    return image;
  }
  QWidget form;
  QMenu* menu = MenuOf(form);
  TFlatMenuPainter painter{&form};
};

}  // namespace

TEST(FlatMenuPainterTest, DisabledItemGetsNoSelectionBar) {
  OneItemMenu m;
  m.painter.SelectColor = QColor(0, 0, 255);
  m.painter.Color = QColor(255, 255, 255);
  m.painter.IconBackColor = QColor(200, 200, 200);
  m.painter.SetActive(true);
  auto render = [&](bool enabled) {
    const QStyle::State state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    return m.Render(QStyleOptionMenuItem::Normal, QStyle::State_Selected | state);
  };
  EXPECT_EQ(render(true).pixel(150, 12), qRgb(0, 0, 255));
  const QImage disabled = render(false);
  EXPECT_EQ(disabled.pixel(150, 12), qRgb(255, 255, 255));
  EXPECT_EQ(disabled.pixel(5, 12), qRgb(200, 200, 200));  // icon column
  m.menu->actions().first()->setProperty("Tag", 999);     // keeps the base look
  EXPECT_NE(render(true).pixel(5, 12), qRgb(200, 200, 200));
}

TEST(FlatMenuPainterTest, DefaultItemsGetASoftShadow) {
  OneItemMenu m;
  m.painter.Color = QColor(255, 255, 255);
  m.painter.FontColor = QColor(0, 0, 0);
  m.painter.SetActive(true);
  auto render = [&](QStyleOptionMenuItem::MenuItemType type, bool enabled) {
    return m.Render(type, enabled ? QStyle::State_Enabled : QStyle::State_None);
  };
  auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  };
  // The lightest shadow step darkens the white background by 30; the other steps (and the
  // caption over them) may cover it, but some of it shows.
  const QRgb light = DarkenColor(QColor(255, 255, 255), 30).rgb();
  EXPECT_GT(count(render(QStyleOptionMenuItem::DefaultItem, true), light), 0);
  EXPECT_EQ(count(render(QStyleOptionMenuItem::Normal, true), light), 0);
  EXPECT_EQ(count(render(QStyleOptionMenuItem::DefaultItem, false), light), 0);
}

TEST(FlatMenuPainterTest, OpenBarItemHasASevenPixelShadow) {
  QMainWindow form;
  form.menuBar()->addMenu("&Arquivo");
  TFlatMenuPainter painter(&form);
  painter.UseSystemColors = false;
  painter.MenuBarColor = QColor(200, 200, 200);
  painter.SelectColor = QColor(0, 255, 0);
  painter.SelectBorderColor = QColor(0, 0, 255);
  painter.SetActive(true);
  auto render = [&](Qt::LayoutDirection direction) {
    QImage image(160, 20, QImage::Format_RGB32);  // wide: the caption stays clear of the shadow
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionMenuItem option;
    option.initFrom(form.menuBar());
    option.rect = image.rect();
    option.text = "Arquivo";
    option.direction = direction;
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    form.menuBar()->style()->drawControl(QStyle::CE_MenuBarItem, &option, &p, form.menuBar());
    return image;
  };
  const QColor bar(200, 200, 200);
  const QImage tab = render(Qt::LeftToRight);
  const int right = tab.width() - 1, bottom = tab.height() - 1;
  EXPECT_EQ(QColor(tab.pixel(right - 7, 10)), QColor(0, 0, 255));  // the tab's right side
  EXPECT_EQ(QColor(tab.pixel(right - 8, 10)), QColor(0, 255, 0));  // inside the tab
  EXPECT_EQ(QColor(tab.pixel(right, 0)), bar);                     // the smoothed corner
  // Bands from the tab outwards: darkest first, each reaching less far to the right.
  EXPECT_EQ(QColor(tab.pixel(right - 6, bottom)), DarkenColor(bar, 100));
  EXPECT_EQ(QColor(tab.pixel(right - 4, bottom)), DarkenColor(bar, 60));
  EXPECT_EQ(QColor(tab.pixel(right - 2, bottom)), DarkenColor(bar, 30));
  EXPECT_EQ(QColor(tab.pixel(right, bottom)), DarkenColor(bar, 10));
  EXPECT_EQ(QColor(tab.pixel(right - 6, 4)), DarkenColor(bar, 30));  // the darkest start lower
  const QImage rtl = render(Qt::RightToLeft);
  EXPECT_EQ(QColor(rtl.pixel(right - 1, 10)), DarkenColor(bar, 70));  // the plain 2-pixel shadow
  EXPECT_EQ(QColor(rtl.pixel(right, 10)), DarkenColor(bar, 70));
  EXPECT_EQ(QColor(rtl.pixel(right - 2, 10)), QColor(0, 0, 255));
}
