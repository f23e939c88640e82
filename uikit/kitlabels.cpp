#include "uikit/kitlabels.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionFocusRect>

#include "uikit/kitutils.h"

int DrawShadowedText(QPainter& canvas, const QString& text, TShadowPosition position,
                     const QColor& shadowColor, int shadowSize, int flags, QRect& rect,
                     bool measure) {
  const int s = shadowSize;
  QRect shadow = rect;
  switch (position) {
    case spLeftTop:
      shadow.translate(-s, -s);
      break;
    case spLeftBottom:
      shadow.translate(-s, s);
      break;
    case spRightBottom:
      shadow.translate(s, s);
      break;
    case spRightTop:
      shadow.translate(s, -s);
      break;
  }
  const QPen pen = canvas.pen();
  QRect shadowDrawn, textDrawn;
  if (measure) {
    shadowDrawn = canvas.boundingRect(shadow, flags, text);
    textDrawn = canvas.boundingRect(rect, flags, text);
  } else {
    canvas.setPen(shadowColor);
    canvas.drawText(shadow, flags, text, &shadowDrawn);
    canvas.setPen(pen);
    canvas.drawText(rect, flags, text, &textDrawn);
    shadowDrawn = shadow;
    textDrawn = rect;
  }
  rect = shadowDrawn.united(textDrawn);
  const int height = canvas.boundingRect(shadow, flags, text).height();
  return height > 0 ? height + s : height;
}

TKitLabel::TKitLabel(QWidget* parent) : QWidget(parent) {
  resize(65, 17);
  color_ = palette().color(QPalette::Base);         // clWindow
  shadowColor_ = palette().color(QPalette::Light);  // clBtnHighlight
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TKitLabel::~TKitLabel() = default;

QWidget* TKitLabel::FocusControl() const {
  return focusControl_;
}

QColor TKitLabel::TextColor() const {
  return palette().color(QPalette::WindowText);
}

int TKitLabel::BaseFlags() const {
  int flags = Qt::TextExpandTabs;
  if (wordWrap_) flags |= Qt::TextWordWrap;
  flags |= showAccelChar_ ? Qt::TextShowMnemonic : 0;
  switch (alignment_) {
    case taLeftJustify:
      flags |= Qt::AlignLeft;
      break;
    case taRightJustify:
      flags |= Qt::AlignRight;
      break;
    case taCenter:
      flags |= Qt::AlignHCenter;
      break;
  }
  return flags | Qt::AlignTop;
}

int TKitLabel::DoDrawText(QPainter& canvas, QRect& rect, int flags, bool measure) const {
  QString text = DisplayCaption();
  if (measure && (text.isEmpty() || (showAccelChar_ && text == QLatin1String("&"))))
    text += QLatin1Char(' ');
  if (!showAccelChar_) text.replace(QLatin1String("&"), QLatin1String("&&"));  // shown as is
  canvas.setFont(font());
  QColor textColor = TextColor();
  QColor shadowColor = shadowColor_;
  TShadowPosition pos = shadowPos_;
  int size = shadowSize_;
  if (!isEnabled()) {
    textColor = palette().color(QPalette::Disabled, QPalette::WindowText);  // clGrayText
    shadowColor = palette().color(QPalette::Light);
    if (size == 0) {
      size = 1;
      pos = spRightBottom;
    }
  }
  canvas.setPen(textColor);
  return DrawShadowedText(canvas, text, pos, shadowColor, size, flags, rect, measure);
}

void TKitLabel::paintEvent(QPaintEvent*) {
  if (!isEnabled()) dragging_ = false;
  QPainter canvas(this);
  if (!transparent_) canvas.fillRect(rect(), color_);
  QRect r = rect().adjusted(1, 0, -1, 0);
  const int flags = BaseFlags();
  if (layout_ != tlTop) {
    QRect measured = r;
    DoDrawText(canvas, measured, flags, true);
    const int offset = height() - (measured.bottom() + 1);
    r = QRect(0, measured.top(), width(), measured.height());
    r.translate(0, layout_ == tlBottom ? offset : offset / 2);
  }
  DoDrawText(canvas, r, flags, false);
  if (showFocus_ && focusControl_ != nullptr && focused_) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = r.adjusted(-1, -1, 1, 1);
    option.backgroundColor = color_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &canvas, this);
  }
}

void TKitLabel::AdjustBounds() {
  if (!autoSize_) return;
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter canvas(&scratch);
  QRect r = rect().adjusted(1, 0, -1, 0);
  int flags = Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;
  if (wordWrap_) flags |= Qt::TextWordWrap;
  if (showAccelChar_) flags |= Qt::TextShowMnemonic;
  DoDrawText(canvas, r, flags, true);
  r.adjust(-1, 0, 1, 0);
  const int newWidth = r.right() + 1;
  const int newHeight = r.bottom() + 1;
  int left = x();
  const bool rightAligned =
      (alignment_ == taRightJustify) != (layoutDirection() == Qt::RightToLeft);
  if (rightAligned) left += width() - newWidth;
  setGeometry(left, y(), newWidth, newHeight);
}

void TKitLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  update();
}

void TKitLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustBounds();
}

void TKitLabel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  UpdateShortcut();
  AdjustBounds();
  update();
}

void TKitLabel::SetColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void TKitLabel::SetFocusControl(QWidget* control) {
  focusControl_ = control;  // QPointer: a removed control reads as null
  UpdateShortcut();
  if (showFocus_) update();
}

void TKitLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  update();
}

void TKitLabel::SetShadowColor(const QColor& color) {
  if (color == shadowColor_) return;
  shadowColor_ = color;
  update();
}

void TKitLabel::SetShadowPos(TShadowPosition pos) {
  if (pos == shadowPos_) return;
  shadowPos_ = pos;
  AdjustBounds();
  update();
}

void TKitLabel::SetShadowSize(int size) {
  size = std::clamp(size, 0, 255);
  if (size == shadowSize_) return;
  shadowSize_ = size;
  AdjustBounds();
  update();
}

void TKitLabel::SetShowAccelChar(bool on) {
  if (on == showAccelChar_) return;
  showAccelChar_ = on;
  UpdateShortcut();
  AdjustBounds();
  update();
}

void TKitLabel::SetShowFocus(bool on) {
  if (on == showFocus_) return;
  showFocus_ = on;
  update();
}

void TKitLabel::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  setAttribute(Qt::WA_OpaquePaintEvent, !on);
  update();
}

void TKitLabel::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  AdjustBounds();
  update();
}

void TKitLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) AdjustBounds();
  if (event->type() == QEvent::EnabledChange) UpdateTracking();
  QWidget::changeEvent(event);
}

void TKitLabel::UpdateShortcut() {
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  if (showAccelChar_ && focusControl_ != nullptr) {
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
  }
}

bool TKitLabel::DialogChar() {
  if (focusControl_ == nullptr || !isEnabled() || !showAccelChar_) return false;
  if (focusControl_->isEnabled() && focusControl_->isVisible())
    focusControl_->setFocus(Qt::ShortcutFocusReason);
  return true;
}

bool TKitLabel::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
    DialogChar();
    return true;
  }
  if (event->type() == QEvent::Show) UpdateTracking();
  return QWidget::event(event);
}

void TKitLabel::FocusChanged(QWidget* now) {
  const bool focused = focusControl_ != nullptr && now == focusControl_;
  if (focused == focused_) return;
  focused_ = focused;
  if (showFocus_) update();
}

void TKitLabel::SetMouseIn(bool in) {
  if (in == mouseInControl_) return;
  mouseInControl_ = in;
  if (!isEnabled()) return;
  if (in && ActiveWindowIsOwn() && OnMouseEnter) OnMouseEnter();
  if (!in && !dragging_ && OnMouseLeave) OnMouseLeave();
}

void TKitLabel::UpdateTracking() {
  // Disabled widgets included: the label under the cursor is what counts.
  const QPoint cursor = QCursor::pos();
  SetMouseIn(isVisible() && rect().contains(mapFromGlobal(cursor)));
}

void TKitLabel::enterEvent(QEnterEvent* event) {
  SetMouseIn(true);
  QWidget::enterEvent(event);
}

void TKitLabel::leaveEvent(QEvent* event) {
  SetMouseIn(false);
  QWidget::leaveEvent(event);
}

void TKitLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) dragging_ = true;
  if (event->button() == Qt::RightButton) UpdateTracking();
  QWidget::mousePressEvent(event);
}

void TKitLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDragging = dragging_;
  dragging_ = false;
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) UpdateTracking();
  if (event->button() == Qt::LeftButton && wasDragging &&
      rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
  QWidget::mouseReleaseEvent(event);
}

void TKitLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick) OnDblClick();
  QWidget::mouseDoubleClickEvent(event);
}
