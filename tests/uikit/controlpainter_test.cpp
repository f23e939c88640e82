#include "uikit/controlpainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/menupainter.h"

namespace {

// The window colour of a form, which its controls' borders are drawn from.
void PaintWindow(QWidget& form, const QColor& colour) {
  QPalette pal = form.palette();
  pal.setColor(QPalette::Window, colour);
  form.setPalette(pal);
}

}  // namespace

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
  EXPECT_EQ(ControlKind(new QCheckBox(&form)), pcCheckBox);
  EXPECT_EQ(ControlKind(new QRadioButton(&form)), pcRadioButton);
  auto* plainButton = new QPushButton("OK", &form);
  EXPECT_EQ(ControlKind(plainButton), pcButton);
  QPixmap glyph(16, 16);
  glyph.fill(Qt::red);
  EXPECT_EQ(ControlKind(new QPushButton(QIcon(glyph), "Salvar", &form)), pcBitBtn);
  EXPECT_EQ(ControlKind(new QToolButton(&form)), pcSpeedButton);
  EXPECT_EQ(ControlKind(new QGroupBox(&form)), pcGroupBox);
  auto* panelFrame = new QFrame(&form);
  panelFrame->setFrameShape(QFrame::Panel);
  EXPECT_EQ(ControlKind(panelFrame), pcPanel);
  auto* label = new QLabel(&form);
  label->setFrameShape(QFrame::Panel);
  EXPECT_EQ(ControlKind(label), -1);              // a label is a frame, not a panel
  EXPECT_EQ(ControlKind(new QFrame(&form)), -1);  // no bevel, nothing to paint
  EXPECT_EQ(ControlKind(new QToolBar(&form)), pcControlbar);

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
  auto* dock = new QDockWidget(&form);
  auto* docked = new QWidget;
  dock->setWidget(docked);
  EXPECT_EQ(ContainerKind(dock, &form), pccControlbar);
  EXPECT_EQ(ContainerKind(docked, &form), pccControlbar);
}

TEST(ControlPainterTest, BorderColoursFollowTheState) {
  QWidget form;
  PaintWindow(form, QColor(200, 200, 200));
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

namespace {

TMenuPalette TestPalette() {
  TMenuPalette palette;
  palette.SelectBorder = QColor(0, 0, 255);
  palette.SelectFill = QColor(0, 200, 0);
  palette.CheckedFill = QColor(200, 200, 0);
  palette.CheckedSelectedFill = QColor(0, 200, 200);
  palette.IconBack = QColor(220, 220, 220);
  palette.DisabledText = QColor(150, 150, 150);
  return palette;
}

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

TEST(ControlPainterTest, CheckAndRadioMarks) {
  const TMenuPalette palette = TestPalette();
  const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
  const QRgb window = QApplication::palette().color(QPalette::Base).rgb();
  const QRect box(0, 0, 14, 14);
  // (L+4, B-3) lies on every tick; (L+7, B-4) only on the third stroke's middle row.
  struct Case {
    const char* name;
    TControlState state;
    bool checked, greyed;
    QRgb fill, tick;
  };
  TControlState rest, hot, pressed, disabled;
  hot.Hot = true;
  pressed.Pressed = true;
  disabled.Enabled = false;
  const Case cases[] = {
      {"checked", rest, true, false, window, highlight},
      {"greyed", rest, false, true, qRgb(192, 192, 192), qRgb(128, 128, 128)},
      {"hot", hot, true, false, palette.SelectFill.rgb(), highlight},
      {"pressed", pressed, true, false, palette.CheckedSelectedFill.rgb(), window},
      {"disabled", disabled, true, false, window, palette.DisabledText.rgb()},
      {"unchecked", rest, false, false, window, window},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Blank(14, 14);
    {
      QPainter p(&image);
      PaintCheckBoxMark(p, box, palette, c.state, c.checked, c.greyed);
    }
    EXPECT_EQ(image.pixel(11, 2), c.fill);
    EXPECT_EQ(image.pixel(4, 13 - 3), c.tick);
    EXPECT_EQ(image.pixel(9, 13 - 8), c.tick);
  }
  QImage radio = Blank(14, 14);
  {
    QPainter p(&radio);
    PaintRadioMark(p, box, palette, rest, true);
  }
  EXPECT_EQ(radio.pixel(6, 6), highlight);             // the inner dot
  EXPECT_EQ(radio.pixel(0, 0), qRgb(255, 255, 255));   // outside the circle
  EXPECT_EQ(radio.pixel(13, 6), qRgb(255, 255, 255));  // one pixel smaller than the square
}

TEST(ControlPainterTest, PaintedButtonsChecksAndPanels) {
  QWidget form;
  PaintWindow(form, QColor(180, 190, 200));
  auto* layout = new QVBoxLayout(&form);
  auto* button = new QPushButton("Gravar");
  button->setFocusPolicy(Qt::NoFocus);  // the outline follows the focus
  auto* check = new QCheckBox("Ativo");
  check->setFocusPolicy(Qt::NoFocus);
  check->setTristate(true);
  check->setCheckState(Qt::PartiallyChecked);
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setLineWidth(2);
  panel->setMinimumSize(40, 30);
  auto* box = new QGroupBox("Período");
  box->setMinimumSize(120, 60);
  auto* ownLook = new QPushButton("Sair");
  ownLook->setProperty("Tag", 999);
  for (QWidget* w :
       {static_cast<QWidget*>(button), static_cast<QWidget*>(check), static_cast<QWidget*>(panel),
        static_cast<QWidget*>(box), static_cast<QWidget*>(ownLook)})
    layout->addWidget(w);
  TFlatMenuPainter painter(&form);
  painter.SetActive(true);
  EXPECT_NE(ownLook->style(), button->style());  // Tag 999 keeps its own look
  form.show();
  QApplication::processEvents();

  const TMenuPalette palette = painter.ComputePalette(true);
  const QImage face = button->grab().toImage();
  const QColor shadow = QApplication::palette().color(QPalette::Dark);
  EXPECT_EQ(QColor(face.pixel(0, 0)), QColor(180, 190, 200));  // parent colour at the corner
  EXPECT_EQ(QColor(face.pixel(3, face.height() / 2 - 6)), palette.IconBack);
  EXPECT_EQ(QColor(face.pixel(face.width() - 2, face.height() / 2)), DarkenColor(shadow, 50));

  // Greyed check box: a silver square with a grey tick.
  const QImage mark = check->grab().toImage();
  QStyleOptionButton option;
  option.initFrom(check);
  const QRect indicator =
      check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
  EXPECT_EQ(mark.pixel(indicator.right() - 2, indicator.top() + 2), qRgb(192, 192, 192));
  EXPECT_EQ(mark.pixel(indicator.left() + 4, indicator.bottom() - 3), qRgb(128, 128, 128));

  const QImage bevel = panel->grab().toImage();
  const QColor panelColor = panel->palette().color(QPalette::Window);
  EXPECT_EQ(QColor(bevel.pixel(10, 1)), LightenColor(panelColor, 60));  // raised: light on top
  EXPECT_EQ(QColor(bevel.pixel(10, bevel.height() - 2)), DarkenColor(panelColor, 60));

  const QImage group = box->grab().toImage();
  const int frameTop = QFontMetrics(box->font()).height() / 2;
  const QColor boxColor = box->palette().color(QPalette::Window);
  EXPECT_EQ(QColor(group.pixel(0, group.height() / 2)), DarkenColor(boxColor, 60));
  EXPECT_EQ(QColor(group.pixel(1, group.height() / 2)), LightenColor(boxColor, 60));
  EXPECT_EQ(QColor(group.pixel(4, frameTop)), DarkenColor(boxColor, 60));
  EXPECT_EQ(QColor(group.pixel(10, frameTop)), boxColor);  // the frame stops behind the caption

  // A double click presses twice.
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  const QPointF at(button->width() / 2, button->height() / 2);
  const QPointF global = button->mapToGlobal(at);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  }
  EXPECT_EQ(clicks, 2);
}

TEST(ControlPainterTest, SpeedButtonsAndControlBarBands) {
  const TMenuPalette palette = TestPalette();
  QWidget form;
  PaintWindow(form, QColor(180, 190, 200));
  auto* tool = new QToolButton(&form);
  struct Case {
    const char* name;
    bool hot, down, flat;
    QRgb fill;
    bool outlined;
  };
  const Case cases[] = {
      {"flat at rest", false, false, true, qRgb(180, 190, 200), false},
      {"flat hot", true, false, true, palette.SelectFill.rgb(), true},
      {"raised at rest", false, false, false, palette.IconBack.rgb(), true},
      {"down", false, true, true, palette.CheckedFill.rgb(), true},
      {"down and hot", true, true, true, palette.CheckedSelectedFill.rgb(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Blank(24, 22);
    TControlState state;
    state.Hot = c.hot;
    state.Down = c.down;
    {
      QPainter p(&image);
      PaintSpeedButtonFace(p, tool, image.rect(), palette, state, c.flat);
    }
    EXPECT_EQ(image.pixel(12, 11), c.fill);
    EXPECT_EQ(image.pixel(12, 21) != c.fill, c.outlined);
  }

  QImage band = Blank(30, 30);
  const QColor bar(200, 200, 200);
  {
    QPainter p(&band);
    PaintControlBarBand(p, band.rect(), bar);
  }
  EXPECT_EQ(QColor(band.pixel(20, 20)), LightenColor(bar, 6));
  EXPECT_EQ(QColor(band.pixel(3, 5)), DarkenColor(bar, 30));
  EXPECT_EQ(QColor(band.pixel(5, 7)), DarkenColor(DarkenColor(bar, 30), 7));
  EXPECT_EQ(QColor(band.pixel(6, 5)), LightenColor(bar, 6));  // grip lines are 3 pixels long
  EXPECT_EQ(QColor(band.pixel(3, 6)), LightenColor(bar, 6));  // on every other row
}
