#include "uikit/kitspeedbutton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QTest>

#include "widget_input.h"

namespace {

QPixmap Strip(int w, int h) {
  QPixmap pix(w, h);
  pix.fill(Qt::red);
  return pix;
}

TEST(KitSpeedButtonTest, GlyphWidthPicksTheNumberOfCells) {
  TKitSpeedButton b;
  b.SetGlyph(Strip(64, 16));
  EXPECT_EQ(b.NumGlyphs(), 4);
  b.SetGlyph(Strip(96, 16));  // ratio 6: more cells than faces
  EXPECT_EQ(b.NumGlyphs(), 1);
  b.SetNumGlyphs(2);
  b.SetGlyph(Strip(50, 16));  // no multiple: kept
  EXPECT_EQ(b.NumGlyphs(), 2);
  b.SetNumGlyphs(9);
  EXPECT_EQ(b.NumGlyphs(), 5);
}

TEST(KitSpeedButtonTest, FacesOfAOneAndAFiveCellGlyph) {
  TKitButtonGlyph g;
  QPixmap one(16, 16);
  one.fill(Qt::white);
  {
    QPainter p(&one);
    p.fillRect(4, 4, 8, 8, QColor(200, 0, 0));
  }
  g.SetGlyph(one);
  EXPECT_EQ(g.NumGlyphs(), 1);
  // The bottom-left pixel is the transparent colour.
  EXPECT_EQ(g.Face(sfUp).toImage().pixelColor(0, 15).alpha(), 0);
  EXPECT_EQ(g.Face(sfDown).toImage(), g.Face(sfUp).toImage());
  const QColor gray = g.Face(sfInactive).toImage().pixelColor(8, 8);
  EXPECT_EQ(gray.red(), gray.green());
  EXPECT_EQ(gray.red(), (77 * 200) >> 8);
  EXPECT_FALSE(g.Face(sfDisabled).isNull());

  QPixmap five(80, 16);
  five.fill(Qt::white);
  {
    QPainter p(&five);
    for (int i = 0; i < 5; ++i) p.fillRect(i * 16 + 4, 4, 8, 8, QColor(10 * (i + 1), 0, 0));
  }
  g.SetGlyph(five);
  EXPECT_EQ(g.NumGlyphs(), 5);
  EXPECT_EQ(g.Face(sfDown).toImage().pixelColor(8, 8).red(), 30);
  EXPECT_EQ(g.Face(sfInactive).toImage().pixelColor(8, 8).red(), 50);
}

TEST(KitSpeedButtonTest, GroupedButtonsActLikeRadioButtons) {
  QWidget parent;
  auto* a = new TKitSpeedButton(&parent);
  auto* b = new TKitSpeedButton(&parent);
  b->move(30, 0);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicksB = 0;
  b->OnClick = [&] { ++clicksB; };
  parent.show();
  kittest::MouseClick(a);
  EXPECT_TRUE(a->Down());
  kittest::MouseClick(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  kittest::MouseClick(b);  // down again without AllowAllUp: stays down, still clicks
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(clicksB, 2);
  TKitSpeedButton lone;
  lone.SetDown(true);  // ungrouped buttons never latch
  EXPECT_FALSE(lone.Down());
}

TEST(KitSpeedButtonTest, ReleasingOutsideDoesNotClick) {
  TKitSpeedButton b;
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  b.show();
  kittest::MousePress(&b, QPoint(5, 5));
  EXPECT_EQ(b.FaceState(), sfDown);
  kittest::MouseRelease(&b, QPoint(5, b.height()));  // one pixel below
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b.FaceState(), sfUp);
  kittest::MouseClick(&b, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
}

class RepeatingButton : public TKitSpeedButton {
 public:
  using TKitSpeedButton::RepeatTimerExpired;
};

TEST(KitSpeedButtonTest, HeldButtonRepeatsItsClickOnEveryTick) {
  RepeatingButton b;
  b.SetAllowTimer(true);
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  b.show();
  kittest::MousePress(&b, QPoint(5, 5));
  b.RepeatTimerExpired();
  b.RepeatTimerExpired();
  EXPECT_EQ(clicks, 2);
  kittest::MouseRelease(&b, QPoint(5, 40));  // outside: no further click
  b.RepeatTimerExpired();
  EXPECT_EQ(clicks, 2);
}

TEST(KitSpeedButtonTest, DropDownPointAndLongCaption) {
  TKitSpeedButton b;
  b.resize(25, 25);
  EXPECT_EQ(b.DropDownMenuPoint(), QPoint(-1, 25));
  b.MenuPosition = dmpRight;
  EXPECT_EQ(b.DropDownMenuPoint(), QPoint(25, -1));
  TKitButtonGlyph g;
  const QFontMetrics fm(b.font());
  EXPECT_TRUE(
      g.FitCaption(QStringLiteral("Uma legenda comprida"), fm, 21).endsWith(QLatin1String("...")));
  g.WordWrap = true;
  EXPECT_EQ(g.FitCaption(QStringLiteral("Uma legenda comprida"), fm, 21),
            QStringLiteral("Uma legenda comprida"));
}

TEST(KitSpeedButtonTest, PressAndClickClicksOnce) {
  TKitSpeedButton b;
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  b.PressAndClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b.FaceState(), sfUp);
  b.setEnabled(false);
  b.PressAndClick();
  EXPECT_EQ(clicks, 1);
}

TEST(KitSpeedButtonTest, FollowsItsActionAndTriggersIt) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.fillRect(0, 8, 8, 8, Qt::blue);  // covers the bottom-left corner
  }
  QAction action(QIcon(picture), QStringLiteral("&Saldos"));
  action.setCheckable(true);
  action.setToolTip(QStringLiteral("Consulta de saldos [F3]"));
  int triggers = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggers; });
  QWidget form;
  TKitSpeedButton b(&form);
  b.SetGroupIndex(1);
  b.SetAction(&action);
  EXPECT_EQ(b.Caption(), QStringLiteral("&Saldos"));
  EXPECT_EQ(b.Hint(), QStringLiteral("Consulta de saldos [F3]"));
  EXPECT_FALSE(b.Down());
  ASSERT_EQ(b.Glyph().size(), QSize(16, 16));
  EXPECT_EQ(b.NumGlyphs(), 1);
  // The icon lies on the transparent colour; its own pixels stay.
  EXPECT_EQ(b.Glyph().toImage().pixelColor(15, 0), QColor(0xFF, 0x00, 0xFF));
  EXPECT_EQ(b.Glyph().toImage().pixelColor(0, 15), QColor(Qt::blue));
  action.setChecked(true);
  EXPECT_TRUE(b.Down());
  action.setEnabled(false);
  EXPECT_FALSE(b.isEnabled());
  action.setEnabled(true);
  EXPECT_TRUE(b.isEnabled());
  b.Click();
  EXPECT_EQ(triggers, 1);
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };  // an own handler takes the click
  b.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(triggers, 1);
  b.SetAction(nullptr);
  action.setText(QStringLiteral("Outro"));
  EXPECT_EQ(b.Caption(), QStringLiteral("&Saldos"));
}

TEST(KitSpeedButtonTest, TheCaptionsAcceleratorClicks) {
  QWidget form;
  form.resize(120, 60);
  auto* b = new TKitSpeedButton(&form);
  b->SetCaption(QStringLiteral("&Saldos"));
  int clicks = 0;
  b->OnClick = [&] { ++clicks; };
  form.show();
  QApplication::setActiveWindow(&form);
  QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  b->setEnabled(false);
  QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  b->setEnabled(true);
  b->SetCaption(QStringLiteral("&Bancos"));
  QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(clicks, 2);
  b->SetCaption(QStringLiteral("Sem tecla"));
  QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
