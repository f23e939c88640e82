#include "uikit/spinedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "uikit/kitlocale.h"
#include "uikit/kitutils.h"

namespace {

QPixmap ArrowGlyph(bool up) {
  QPixmap pix(7, 4);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setPen(Qt::black);
  for (int i = 0; i < 4; ++i) {
    const int y = up ? 3 - i : i;
    p.drawLine(i, y, 6 - i, y);
  }
  return pix;
}

double RoundHalfEven(double v) {
  return std::nearbyint(v);
}  // the default rounding mode is to even

}  // namespace

// ---- TKitSpinButton ----

TKitSpinButton::TKitSpinButton(QWidget* parent) : QWidget(parent) {
  resize(20, 20);
  upGlyph_ = ArrowGlyph(true);
  downGlyph_ = ArrowGlyph(false);
  setFocusPolicy(Qt::NoFocus);
}

void TKitSpinButton::SetUpGlyph(const QPixmap& glyph) {
  upGlyph_ = glyph.isNull() ? ArrowGlyph(true) : glyph;
  update();
}

void TKitSpinButton::SetDownGlyph(const QPixmap& glyph) {
  downGlyph_ = glyph.isNull() ? ArrowGlyph(false) : glyph;
  update();
}

TKitSpinButton::THalf TKitSpinButton::HalfAt(const QPoint& pos) const {
  const double h = height(), w = std::max(1, width());
  return pos.y() > -(h / w) * pos.x() + h ? tbBottom : tbTop;
}

void TKitSpinButton::FireClick(THalf half) {
  if (half == tbTop && OnTopClick) OnTopClick();
  if (half == tbBottom && OnBottomClick) OnBottomClick();
}

void TKitSpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  if (focusControl_ && focusControl_->focusPolicy() != Qt::NoFocus && focusControl_->isEnabled() &&
      !focusControl_->hasFocus())
    focusControl_->setFocus(Qt::MouseFocusReason);
  if (pressed_ == tbNone) {
    pressed_ = firstPressed_ = HalfAt(event->position().toPoint());
    mouseDown_ = true;
    update();
    FireClick(pressed_);
    if (!timer_) {
      timer_ = new QTimer(this);
      connect(timer_, &QTimer::timeout, this, [this] { TimerExpired(); });
    }
    timer_->start(400);
  }
  mouseDown_ = true;
}

void TKitSpinButton::mouseMoveEvent(QMouseEvent* event) {
  if (!mouseDown_) return;
  const QPoint pos = event->position().toPoint();
  const THalf now = rect().contains(pos) && HalfAt(pos) == firstPressed_ ? firstPressed_ : tbNone;
  if (now != pressed_) {
    pressed_ = now;
    update();
  }
}

void TKitSpinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  mouseDown_ = false;
  pressed_ = tbNone;
  firstPressed_ = tbNone;
  if (timer_) timer_->stop();
  update();
}

void TKitSpinButton::TimerExpired() {
  if (timer_) timer_->setInterval(100);
  if (pressed_ == tbNone || !mouseDown_) return;
  try {
    FireClick(pressed_);
  } catch (...) {
    if (timer_) timer_->stop();
    throw;
  }
}

void TKitSpinButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) mouseDown_ = false;
  QWidget::changeEvent(event);
}

void TKitSpinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  const int w = width() - 1, h = height() - 1;
  const QPolygon top({QPoint(0, 0), QPoint(w, 0), QPoint(0, h)});
  const QPolygon bottom({QPoint(w, 0), QPoint(w, h), QPoint(0, h)});
  auto edges = [&](bool sunkenTop, bool sunkenBottom) {
    p.setPen(sunkenTop ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    p.drawLine(1, 1, w - 1, 1);
    p.drawLine(1, 1, 1, h - 1);
    p.setPen(sunkenBottom ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.drawLine(1, h - 1, w - 1, h - 1);
  };
  if (pressed_ != tbNone) {  // the pressed half sunken
    p.setBrush(pal.color(QPalette::Mid));
    p.setPen(Qt::NoPen);
    p.drawPolygon(pressed_ == tbTop ? top : bottom);
  }
  edges(pressed_ == tbTop, pressed_ == tbBottom);
  p.setPen(pal.color(QPalette::Shadow));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, w, h);
  p.drawLine(0, h, w, 0);
  const int shiftUp = pressed_ == tbTop ? 2 : 1;
  p.drawPixmap(width() / 4 - upGlyph_.width() / 2 + shiftUp,
               height() / 4 - upGlyph_.height() / 2 + shiftUp, upGlyph_);
  p.drawPixmap(3 * width() / 4 - downGlyph_.width() / 2 - 1,
               3 * height() / 4 - downGlyph_.height() / 2 - 1, downGlyph_);
}

// ---- TKitUpDown ----

TKitUpDown::TKitUpDown(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

int TKitUpDown::UpDownWidth() {
  return std::min(15, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TKitUpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int half = height() / 2;
  for (int i = 0; i < 2; ++i) {
    const QRect r(0, i * half, width(), i == 0 ? half : height() - half);
    const bool down = pressed_ == (i == 0 ? 1 : -1);
    p.fillRect(r, palette().color(down ? QPalette::Mid : QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QPixmap g = ArrowGlyph(i == 0);
    p.drawPixmap(r.center().x() - g.width() / 2 + 1, r.center().y() - g.height() / 2 + 1, g);
  }
}

void TKitUpDown::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool up = event->position().y() < height() / 2;
  pressed_ = up ? 1 : -1;
  update();
  if (OnClick) OnClick(up);
}

void TKitUpDown::mouseReleaseEvent(QMouseEvent*) {
  pressed_ = 0;
  update();
}

// ---- TKitSpinEdit ----

TKitSpinEdit::TKitSpinEdit(QWidget* parent) : QLineEdit(parent) {
  changing_ = true;
  setText(QStringLiteral("0"));
  changing_ = false;
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!changing_ && OnChange) OnChange();
  });
  RebuildSpinButtons();
}

void TKitSpinEdit::SetAlignment(TAlignment value) {
  alignment_ = value;
  setAlignment(QtAlignmentOf(value) | Qt::AlignVCenter);
}

void TKitSpinEdit::SetButtonKind(TSpinButtonKind kind) {
  if (kind == buttonKind_) return;
  buttonKind_ = kind;
  RebuildSpinButtons();
}

void TKitSpinEdit::RebuildSpinButtons() {
  delete host_;
  delete upDown_;
  host_ = nullptr;
  spinButton_ = nullptr;
  upDown_ = nullptr;
  if (buttonKind_ == bkStandard) {
    upDown_ = new TKitUpDown(this);
    upDown_->OnClick = [this](bool up) {
      if (focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::MouseFocusReason);
      up ? StepUp() : StepDown();
    };
    upDown_->show();
  } else {
    host_ = new QWidget(this);
    spinButton_ = new TKitSpinButton(host_);
    spinButton_->SetFocusControl(this);
    spinButton_->OnTopClick = [this] { StepUp(); };
    spinButton_->OnBottomClick = [this] { StepDown(); };
    host_->show();
  }
  PlaceSpinButtons();
}

void TKitSpinEdit::PlaceSpinButtons() {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int w = 0;
  if (upDown_) {
    w = TKitUpDown::UpDownWidth();
    upDown_->setGeometry(rtl ? 0 : width() - w, 0, w, height());
  } else if (host_) {
    const int side = std::max(1, height() - 4);
    w = side;
    host_->setGeometry(rtl ? 2 : width() - side - 2, 2, side, side);
    spinButton_->setGeometry(0, 0, side, side);
  }
  setTextMargins(rtl ? w + 1 : 0, 0, rtl ? 0 : w + 2, 0);
}

void TKitSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceSpinButtons();
}

void TKitSpinEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (host_) host_->setEnabled(isEnabled());
    if (upDown_) upDown_->setEnabled(isEnabled());
  }
  if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
    PlaceSpinButtons();
  QLineEdit::changeEvent(event);
}

void TKitSpinEdit::SetDecimal(int value) {
  if (value == decimal_) return;
  const double v = TextValue();
  decimal_ = std::max(0, value);
  SetValue(v);
}

void TKitSpinEdit::SetValueType(TValueType value) {
  if (value == valueType_) return;
  const double v = TextValue();
  valueType_ = value;
  if (value != vtFloat) {
    increment_ = RoundHalfEven(increment_);
    if (increment_ == 0) increment_ = 1;
  }
  SetValue(v);
}

double TKitSpinEdit::ClampSpinValue(double value) const {
  if (MinValue == MaxValue) return value;
  return std::clamp(value, MinValue, MaxValue);
}

double TKitSpinEdit::Value() const {
  return ClampSpinValue(TextValue());
}

double TKitSpinEdit::TextValue() const {
  const QString t = text().trimmed();
  bool ok = false;
  double v = 0;
  switch (valueType_) {
    case vtFloat:
      ok = KitTextToFloat(t, v);
      break;
    case vtHex: {
      const qlonglong n = t.toLongLong(&ok, 16);
      v = double(n);
      break;
    }
    case vtInteger: {
      const qlonglong n = t.toLongLong(&ok, 10);
      v = double(n);
      break;
    }
  }
  if (ok) return v;
  return valueType_ == vtFloat ? MinValue : std::trunc(MinValue);
}

void TKitSpinEdit::SetValue(double value) {
  const double v = ClampSpinValue(value);
  QString t;
  switch (valueType_) {
    case vtFloat:
      t = KitFormatFloat(decimal_ > 0 ? QStringLiteral("0.") + QString(decimal_, QLatin1Char('0'))
                                      : QStringLiteral("0"),
                         v);
      break;
    case vtHex:
      t = QString::number(qlonglong(RoundHalfEven(v)), 16).toUpper();
      break;
    case vtInteger:
      t = QString::number(qlonglong(RoundHalfEven(v)));
      break;
  }
  setText(t);
}

void TKitSpinEdit::Step(double delta, bool up) {
  if (isReadOnly()) {
    SoundBeep();
    return;
  }
  const QString old = text();
  changing_ = true;
  SetValue(TextValue() + delta);
  changing_ = false;
  if (text().compare(old, Qt::CaseInsensitive) != 0) {
    setModified(true);
    if (OnChange) OnChange();
  }
  if (up && OnTopClick) OnTopClick();
  if (!up && OnBottomClick) OnBottomClick();
}

void TKitSpinEdit::StepUp() {
  Step(increment_, true);
}
void TKitSpinEdit::StepDown() {
  Step(-increment_, false);
}

bool TKitSpinEdit::CharAllowed(QChar key) const {
  if (key.unicode() < 32 && key != QChar(8)) return true;
  if (!EditorEnabled) return false;
  if (key == QChar(8)) return true;
  if (key == QLatin1Char('+') || key == QLatin1Char('-') || key.isDigit()) return true;
  const QString t = text();
  if (valueType_ == vtFloat) {
    if (key == KitFormatSettings().DecimalSeparator && !t.contains(key)) return true;
    if ((key == QLatin1Char('E') || key == QLatin1Char('e')) &&
        !t.contains(QLatin1Char('E'), Qt::CaseInsensitive))
      return true;
  }
  if (valueType_ == vtHex && QStringLiteral("ABCDEFabcdef").contains(key)) return true;
  return false;
}

void TKitSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (ArrowKeys && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    event->key() == Qt::Key_Up ? StepUp() : StepDown();
    event->accept();
    return;
  }
  if ((event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) &&
      (!EditorEnabled || isReadOnly())) {
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Delete && !EditorEnabled) {
    event->accept();
    return;
  }
  const QString t = event->text();
  QChar ch;
  if (event->key() == Qt::Key_Backspace)
    ch = QChar(8);
  else if (t.size() == 1)
    ch = t[0];
  if (!ch.isNull()) {
    if (OnKeyPress) {
      OnKeyPress(ch);
      if (ch.isNull()) {
        event->accept();
        return;
      }
    }
    if (!CharAllowed(ch)) {
      SoundBeep();
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape)
    event->ignore();  // the form's default and cancel buttons
}

void TKitSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton)) selectAll();
  if (OnEnter) OnEnter();
}

void TKitSpinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  if (OnValidate && window()->isVisible() && !validating_) {
    validating_ = true;
    const bool aceito = OnValidate();
    validating_ = false;
    if (!aceito) {
      selectAll();
      setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  const double v = TextValue();
  if (ClampSpinValue(v) != v) SetValue(v);  // the text is corrected to the bound
  if (OnExit) OnExit();
}
