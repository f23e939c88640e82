#include "uikit/kitcombos.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

QStringList Names(const QComboBox& box) {
  QStringList names;
  for (int i = 0; i < box.count(); ++i) names << box.itemText(i);
  return names;
}

}  // namespace

TEST(ColorComboBoxTest, ListAndNames) {
  TColorComboBox box;
  EXPECT_EQ(box.count(), 16);
  EXPECT_EQ(box.itemText(0), "Black");
  EXPECT_EQ(box.itemText(15), "White");
  EXPECT_EQ(box.ItemColor(9), 0x0000FFu);  // clRed in blue-green-red order
  box.SetOptions(coIncludeNone | coIncludeDefault);
  EXPECT_EQ(box.count(), 18);
  EXPECT_EQ(Names(box).mid(16), (QStringList{"None", "Default"}));
  box.SetOptions(coIncludeDefault);
  EXPECT_EQ(box.itemText(16), "Default");
  box.SetColorNames({"", "", "Verde"});
  EXPECT_EQ(box.itemText(2), "Verde");
  EXPECT_EQ(box.itemText(0), "Black");
}

TEST(ColorComboBoxTest, ValueSelectsItsItem) {
  TColorComboBox box;
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  box.SetColorValue(0x008000);
  EXPECT_EQ(box.currentText(), "Green");
  EXPECT_EQ(changes, 1);
  box.SetColorValue(0x008000);
  EXPECT_EQ(changes, 1);
  box.SetColorValue(0x123456);  // not in the list
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.ColorValue(), 0x123456u);
  EXPECT_EQ(changes, 2);
  box.SetOptions(coIncludeNone);  // refilling keeps the value
  EXPECT_EQ(box.ColorValue(), 0x123456u);

  box.SetStyle(csDropDown);
  box.SetColorValue(0x00FFFF);
  EXPECT_EQ(box.currentText(), "Yellow");
  box.SetColorValue(0xABCDEF);
  EXPECT_EQ(box.lineEdit()->text(), "$00ABCDEF");
  box.lineEdit()->setText("red");
  EXPECT_EQ(box.ColorValue(), 0x0000FFu);
  box.lineEdit()->setText("4660");
  EXPECT_EQ(box.ColorValue(), 4660u);
  box.lineEdit()->setText("not a colour");
  EXPECT_EQ(box.ColorValue(), 4660u);
}

// Typed colour numbers read as the platform reads integers, never by C's base rules: a leading
// zero is no octal mark, and "$" is the hexadecimal form the box shows itself.
TEST(ColorComboBoxTest, TypedNumbersReadAsThePlatformReadsThem) {
  struct Case {
    const char* text;
    bool ok;
    TColor value;
  };
  const Case cases[] = {
      {"010", true, 10},         {"0", true, 0},
      {"$FF", true, 0xFF},       {"$00ABCDEF", true, 0xABCDEF},
      {"$ff", true, 0xFF},       {"0x1F", true, 0x1F},
      {" 42 ", true, 42},        {"+7", true, 7},
      {"-1", true, 0xFFFFFFFFu}, {"4294967295", true, 0xFFFFFFFFu},
      {"4294967296", false, 0},  {"$", false, 0},
      {"0x", false, 0},          {"$-1", false, 0},
      {"--1", false, 0},         {"08", true, 8},
      {"1e3", false, 0},         {"", false, 0},
      {"0x0x1", false, 0},       {"$0x1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TColor got = 12345;
    EXPECT_EQ(ColorNumberFromText(c.text, got), c.ok);
    if (c.ok) {
      EXPECT_EQ(got, c.value);
    }
  }
  TColorComboBox box;
  box.SetStyle(csDropDown);
  box.SetColorValue(0x123456);
  box.lineEdit()->setText("010");
  EXPECT_EQ(box.ColorValue(), 10u);
  box.lineEdit()->setText("$FF");
  EXPECT_EQ(box.ColorValue(), 0xFFu);
  box.SetColorValue(0xABCDEF);  // shown as "$00ABCDEF", read back as itself
  box.lineEdit()->setText(box.lineEdit()->text());
  EXPECT_EQ(box.ColorValue(), 0xABCDEFu);
}

TEST(ColorComboBoxTest, SwatchDrawing) {
  EXPECT_EQ(TColorComboBox::SwatchFrameColor(0xFFFFFF, false), QColor(Qt::black));
  EXPECT_EQ(TColorComboBox::SwatchFrameColor(0x000080, true), QColor(Qt::white));
  EXPECT_EQ(TColorComboBox::SwatchFrameColor(0x000080, false), QColor(128, 0, 0));
  TColorComboBox box;
  box.SetDisplayNames(false);
  QImage image(100, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QStyleOptionViewItem option;
  option.rect = image.rect();
  option.palette = box.palette();
  box.itemDelegate()->paint(&p, option, box.model()->index(9, 0));
  p.end();
  EXPECT_EQ(image.pixel(50, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));  // light colours get a black frame
}

TEST(FontComboBoxTest, NamesAndDevices) {
  TFontComboBox box;
  if (box.count() == 0) GTEST_SKIP() << "no fonts installed";
  const QString family = box.itemText(0);
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  box.SetFontName(family.toUpper());
  EXPECT_EQ(box.FontName(), family);
  EXPECT_EQ(changes, 1);
  box.SetDevice(fdPrinter);
  EXPECT_EQ(box.FontName(), family);
  EXPECT_EQ(changes, 1);
  box.SetFontName(QStringLiteral("No Such Family 123"));
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(changes, 2);
  for (int i = 0; i < box.count(); ++i) EXPECT_NE(box.ItemFontType(i) & 5, 0);
  box.SetOptions(foFixedPitchOnly);
  for (int i = 0; i < box.count(); ++i) EXPECT_TRUE(QFontDatabase::isFixedPitch(box.itemText(i)));
  box.SetOptions(foOEMFontsOnly);
  EXPECT_EQ(box.count(), 0);
}
