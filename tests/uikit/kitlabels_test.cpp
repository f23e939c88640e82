#include "uikit/kitlabels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include "widget_input.h"

namespace {

QFont Crisp() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(16);
  f.setBold(true);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// Top-left-most pixel of `colour` in the picture.
QPoint FirstPixel(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) return {x, y};
  return {-1, -1};
}

}  // namespace

TEST(KitLabelTest, ShadowIsDrawnBehindTheTextAtEachPosition) {
  struct Case {
    TShadowPosition pos;
    QPoint offset;
  };
  for (const Case& c : {Case{spLeftTop, {-2, -2}}, Case{spLeftBottom, {-2, 2}},
                        Case{spRightBottom, {2, 2}}, Case{spRightTop, {2, -2}}}) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(Crisp());
    p.setPen(Qt::black);
    QRect r(10, 10, 40, 20);
    const int h = DrawShadowedText(p, QStringLiteral("I"), c.pos, Qt::red, 2,
                                   Qt::AlignLeft | Qt::AlignTop, r);
    p.end();
    const QPoint text = FirstPixel(image, qRgb(0, 0, 0));
    ASSERT_NE(text, QPoint(-1, -1));
    QImage textOnly(60, 40, QImage::Format_RGB32);
    textOnly.fill(Qt::white);
    {
      QPainter q(&textOnly);
      q.setFont(Crisp());
      q.setPen(Qt::black);
      q.drawText(QRect(10, 10, 40, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("I"));
    }
    const QPoint plain = FirstPixel(textOnly, qRgb(0, 0, 0));
    EXPECT_EQ(plain, text) << c.pos;
    // The shadow's first row shows where the text (drawn over it) does not.
    EXPECT_EQ(image.pixel(plain + c.offset) == qRgb(255, 0, 0) ||
                  image.pixel(plain + c.offset) == qRgb(0, 0, 0),
              true)
        << c.pos;
    EXPECT_GT(h, 2);
    EXPECT_EQ(r.size(), QSize(42, 22));  // drawing keeps both rectangles whole
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter m(&scratch);
    m.setFont(Crisp());
    QRect measured(10, 10, 40, 20);
    DrawShadowedText(m, QStringLiteral("I"), c.pos, Qt::red, 2, Qt::AlignLeft | Qt::AlignTop,
                     measured, true);
    EXPECT_EQ(measured.width(), QFontMetrics(Crisp()).horizontalAdvance(QStringLiteral("I")) + 2);
  }
}

TEST(KitLabelTest, AutoSizeFollowsTextAndShadow) {
  QWidget form;
  auto* label = new TKitLabel(&form);
  label->setFont(Crisp());
  label->SetCaption(QString());
  const int lineHeight = label->height();
  EXPECT_GE(lineHeight, QFontMetrics(Crisp()).height());
  label->SetCaption(QStringLiteral("&1 -"));
  const QSize leftTop = label->size();
  EXPECT_EQ(leftTop.height(), lineHeight);
  label->SetShadowSize(3);
  label->SetShadowPos(spRightBottom);
  const QSize rightBottom = label->size();
  label->SetShadowPos(spLeftTop);
  EXPECT_EQ(rightBottom - label->size(), QSize(3, 3));

  label->SetShadowSize(1);
  label->SetAlignment(taRightJustify);
  label->move(200, 5);
  const int right = label->geometry().right();
  label->SetCaption(QStringLiteral("&1 - Ativo circulante"));
  EXPECT_EQ(label->geometry().right(), right);
  EXPECT_LT(label->x(), 200);
}

TEST(KitLabelTest, AcceleratorFocusesTheFocusControl) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* label = new TKitLabel;
  auto* other = new QLineEdit;
  auto* combo = new QLineEdit;
  layout->addWidget(label);
  layout->addWidget(other);
  layout->addWidget(combo);
  label->SetCaption(QStringLiteral("&1 -"));
  label->SetFocusControl(combo);
  label->SetShowFocus(true);
  form.show();
  QApplication::setActiveWindow(&form);
  other->setFocus();
  QApplication::processEvents();
  kittest::KeyClick(other, Qt::Key_1, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), combo);
  EXPECT_TRUE(label->Focused());
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(label->Focused());

  label->SetShowAccelChar(false);
  EXPECT_FALSE(label->DialogChar());
  label->SetShowAccelChar(true);
  label->setEnabled(false);
  EXPECT_FALSE(label->DialogChar());
  label->setEnabled(true);
  delete combo;
  EXPECT_EQ(label->FocusControl(), nullptr);
  EXPECT_FALSE(label->DialogChar());
}

TEST(KitLabelTest, DisabledLabelWithoutShadowGetsALowerRightHighlight) {
  QWidget form;
  auto* label = new TKitLabel(&form);
  label->setFont(Crisp());
  label->SetShadowSize(0);
  label->SetCaption(QStringLiteral("I"));
  label->SetColor(Qt::white);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Light, Qt::red);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::blue);
  label->setPalette(pal);
  label->setEnabled(false);
  const QImage withText = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint text = FirstPixel(withText, qRgb(0, 0, 255));
  ASSERT_NE(text, QPoint(-1, -1));
  pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::transparent);  // the shadow alone
  label->setPalette(pal);
  const QImage shadowOnly = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(FirstPixel(shadowOnly, qRgb(255, 0, 0)), text + QPoint(1, 1));
}

TEST(KitLabelTest, HoverEventsPairUp) {
  QWidget form;
  auto* label = new TKitLabel(&form);
  auto* edit = new QLineEdit(&form);
  label->move(100, 60);  // away from the cursor
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_NE(QApplication::activeWindow(), nullptr);
  QStringList calls;
  label->OnMouseEnter = [&] { calls << "enter"; };
  label->OnMouseLeave = [&] { calls << "leave"; };
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(label, &enter);
  QApplication::sendEvent(label, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(label, &leave);
  EXPECT_EQ(calls, (QStringList{"enter", "leave"}));
}
