#include "uikit/controlpainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "uikit/menupainter.h"

TEST(ControlPainterTest, KindsAndContainers) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  auto* masked = new QLineEdit(&form);
  masked->setInputMask("99/99/9999");
  auto* memo = new QPlainTextEdit(&form);
  auto* plainText = new QTextEdit(&form);
  plainText->setAcceptRichText(false);
  auto* rich = new QTextEdit(&form);
  auto* combo = new QComboBox(&form);
  combo->setEditable(true);
  EXPECT_EQ(ControlKind(edit), pcEdit);
  EXPECT_EQ(ControlKind(masked), pcMaskEdit);
  EXPECT_EQ(ControlKind(memo), pcMemo);
  EXPECT_EQ(ControlKind(plainText), pcMemo);
  EXPECT_EQ(ControlKind(rich), pcRichEdit);
  EXPECT_EQ(ControlKind(combo), pcCombo);
  EXPECT_EQ(ControlKind(combo->lineEdit()), -1);
  EXPECT_EQ(ControlKind(&form), -1);

  auto* box = new QGroupBox(&form);
  auto* bar = new QToolBar(&form);
  auto* tabs = new QTabWidget(&form);
  auto* page = new QWidget;
  tabs->addTab(page, "Geral");
  auto* scroll = new QScrollArea(&form);
  auto* inner = new QWidget;
  scroll->setWidget(inner);
  auto* panel = new QWidget(&form);
  EXPECT_EQ(ContainerKind(&form, &form), pccForm);
  EXPECT_EQ(ContainerKind(box, &form), pccGroupBox);
  EXPECT_EQ(ContainerKind(bar, &form), pccToolbar);
  EXPECT_EQ(ContainerKind(page, &form), pccTabSheet);
  EXPECT_EQ(ContainerKind(inner, &form), pccScrollBox);
  EXPECT_EQ(ContainerKind(panel, &form), pccPanel);
  EXPECT_EQ(ContainerKind(nullptr, &form), -1);
}

TEST(ControlPainterTest, BorderColoursFollowTheState) {
  QWidget form;
  QPalette pal = form.palette();
  pal.setColor(QPalette::Window, QColor(200, 200, 200));
  form.setPalette(pal);
  auto* edit = new QLineEdit(&form);
  TMenuPalette palette;
  palette.SelectBorder = QColor(0, 0, 255);
  TControlState rest, focused;
  focused.Focused = true;
  EXPECT_EQ(ControlBorderColor(edit, palette, rest), DarkenColor(QColor(200, 200, 200), 60));
  EXPECT_EQ(ControlBorderColor(edit, palette, focused), LightenColor(QColor(0, 0, 255), 60));
  auto* combo = new QComboBox(&form);
  TControlState hot;
  hot.Hot = true;
  EXPECT_EQ(ControlBorderColor(combo, palette, hot), QColor(0, 0, 255));
  EXPECT_EQ(ControlRestFill(combo), QApplication::palette().color(QPalette::Button));
  combo->setProperty("Tag", 1000);
  EXPECT_EQ(ControlRestFill(combo), LightenColor(QColor(200, 200, 200), 16));

  QImage image(120, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    palette.SelectFill = QColor(0, 200, 0);
    PaintComboFrame(p, combo, image.rect(), palette, hot, false);
  }
  EXPECT_EQ(image.pixel(0, 12), qRgb(0, 0, 255));   // the border, one pixel wider when hot
  EXPECT_EQ(image.pixel(118, 3), qRgb(0, 200, 0));  // the button in the selection fill
  QImage editImage(60, 20, QImage::Format_RGB32);
  editImage.fill(Qt::white);
  {
    QPainter p(&editImage);
    PaintEditFrame(p, edit, editImage.rect(), palette, focused);
  }
  EXPECT_EQ(editImage.pixel(0, 10), LightenColor(QColor(0, 0, 255), 60).rgb());
  EXPECT_EQ(editImage.pixel(30, 10), qRgb(255, 255, 255));
}

TEST(ControlPainterTest, PaintedComboAndEditStillPaintThemselves) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* combo = new QComboBox;
  combo->addItems({"Ativo", "Passivo"});
  auto* edit = new QLineEdit("texto");
  auto* memo = new QPlainTextEdit("linha");
  layout->addWidget(combo);
  layout->addWidget(edit);
  layout->addWidget(memo);
  TFlatMenuPainter painter(&form);
  painter.SetPaintControls(Bit(pcCombo) | Bit(pcEdit) | Bit(pcMemo));
  painter.SetActive(true);
  form.show();
  QApplication::processEvents();
  for (QWidget* w :
       {static_cast<QWidget*>(combo), static_cast<QWidget*>(edit), static_cast<QWidget*>(memo)}) {
    const QImage shot = w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
  }
  const QImage memoShot = memo->grab().toImage();
  const QColor parent = form.palette().color(QPalette::Window);
  EXPECT_EQ(QColor(memoShot.pixel(0, memoShot.height() / 2)), DarkenColor(parent, 60));
}
