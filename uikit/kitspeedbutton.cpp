#include "uikit/kitspeedbutton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include "uikit/kitutils.h"

namespace {

QColor BtnFace(const QPalette& p) {
  return p.color(QPalette::Button);
}
QColor BtnHighlight(const QPalette& p) {
  return p.color(QPalette::Light);
}
QColor BtnShadow(const QPalette& p) {
  return p.color(QPalette::Dark);
}
QColor WindowFrame(const QPalette& p) {
  return p.color(QPalette::Shadow);
}

// A one-pixel 3-D frame: top-left in one colour, bottom-right in the other; shrinks r by one.
void Frame3D(QPainter& canvas, QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  canvas.setPen(topLeft);
  canvas.drawLine(r.left(), r.bottom(), r.left(), r.top());
  canvas.drawLine(r.left(), r.top(), r.right(), r.top());
  canvas.setPen(bottomRight);
  canvas.drawLine(r.right(), r.top(), r.right(), r.bottom());
  canvas.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  r.adjust(1, 1, -1, -1);
}

// The cell of a strip with pixels of the transparent colour made see-through.
QImage MaskedCell(const QPixmap& strip, int cell, int cells, const QColor& transparent) {
  const int w = strip.width() / cells;
  QImage img =
      strip.copy(cell * w, 0, w, strip.height()).toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent.rgb() & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return img;
}

}  // namespace

// ---- TKitButtonGlyph ----

void TKitButtonGlyph::SetGlyph(const QPixmap& glyph) {
  ReleaseFaces();
  glyph_ = glyph;
  if (glyph_.height() > 0 && glyph_.width() > 0) {
    // The platform takes the bottom-left pixel as a bitmap's transparent colour.
    transparent_ = glyph_.toImage().pixelColor(0, glyph_.height() - 1);
    if (glyph_.width() % glyph_.height() == 0) {
      const int n = glyph_.width() / glyph_.height();
      numGlyphs_ = n <= 5 ? n : 1;
    }
  }
  if (OnChange) OnChange();
}

void TKitButtonGlyph::SetTransparentColor(const QColor& color) {
  if (color == transparent_) return;
  ReleaseFaces();
  transparent_ = color;
  if (OnChange) OnChange();
}

void TKitButtonGlyph::SetNumGlyphs(int value) {
  if (value <= 0 || value == numGlyphs_) return;
  ReleaseFaces();
  numGlyphs_ = value;
  if (OnChange) OnChange();
}

void TKitButtonGlyph::ReleaseFaces() {
  for (int i = 0; i < 5; ++i) {
    faces_[i] = QPixmap();
    built_[i] = false;
  }
}

QSize TKitButtonGlyph::GlyphSize() const {
  if (glyph_.isNull()) return QSize(0, 0);
  return QSize(glyph_.width() / numGlyphs_, glyph_.height());
}

QColor TKitButtonGlyph::GrayColor(const QColor& color, const QColor& buttonFace) const {
  if (color.rgb() == transparent_.rgb() || color.rgb() == buttonFace.rgb()) return color;
  const int g = (77 * color.red() + 150 * color.green() + 29 * color.blue()) >> 8;
  return QColor(g, g, g, color.alpha());
}

QPixmap TKitButtonGlyph::Face(TSpeedFace face) {
  if (face == sfDown && numGlyphs_ < 3) face = sfUp;
  if (built_[face]) return faces_[face];
  if (glyph_.isNull() || glyph_.width() == 0 || glyph_.height() == 0) return QPixmap();
  const int source = face < numGlyphs_ ? face : 0;
  QPixmap result;
  if (face == sfDisabled && numGlyphs_ == 1) {
    result = GrayedGlyph(QPixmap::fromImage(MaskedCell(glyph_, 0, numGlyphs_, transparent_)),
                         transparent_);
  } else if (face == sfInactive && numGlyphs_ < 5) {
    QImage img = MaskedCell(glyph_, 0, numGlyphs_, transparent_);
    const QColor face3d = QApplication::palette().color(QPalette::Button);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.alpha() != 0) img.setPixelColor(x, y, GrayColor(c, face3d));
      }
    result = QPixmap::fromImage(img);
  } else {
    result = QPixmap::fromImage(MaskedCell(glyph_, source, numGlyphs_, transparent_));
  }
  faces_[face] = result;
  built_[face] = true;
  return result;
}

QString TKitButtonGlyph::FitCaption(const QString& caption, const QFontMetrics& fm,
                                    int maxWidth) const {
  QString s = caption;
  if (!WordWrap) {
    QStringList lines = caption.split(QLatin1Char('\n'));
    for (QString& line : lines) line = FitTextWithEllipsis(line, fm, maxWidth);
    s = lines.join(QLatin1Char('\n'));
    while (s.endsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char('\n')) ||
           s.endsWith(QLatin1Char('\r')))
      s.chop(1);
  }
  return s.left(255);
}

void TKitButtonGlyph::DrawDropMark(QPainter& canvas, int x, int y, TSpeedFace face,
                                   const QPalette& palette) {
  auto mark = [&](int ox, int oy, const QColor& c) {
    canvas.setPen(c);
    canvas.drawLine(ox, oy - 1, ox + 6, oy - 1);
    canvas.drawLine(ox + 1, oy, ox + 5, oy);
    canvas.drawLine(ox + 2, oy + 1, ox + 4, oy + 1);
    canvas.drawPoint(ox + 3, oy + 2);
  };
  if (face == sfDisabled) {
    mark(x + 1, y + 1, BtnHighlight(palette));
    mark(x, y, BtnShadow(palette));
  } else {
    mark(x, y, palette.color(QPalette::ButtonText));
  }
}

QRect TKitButtonGlyph::PaintFace(QPainter& canvas, const QRect& client, TSpeedFace face,
                                 bool dropMark, int spacing, int margin, TButtonLayout layout,
                                 const QString& caption, const QPalette& palette) {
  const QFontMetrics fm = canvas.fontMetrics();
  QSize glyph = GlyphSize();
  const bool vertical = layout == blGlyphTop || layout == blGlyphBottom;
  // Room for the caption.
  int roomW, roomH;
  if (vertical) {
    roomW = client.width();
    roomH = client.height() - glyph.height() - (margin != -1 ? margin : 0) -
            (spacing != -1 ? spacing : 0);
  } else {
    roomW = client.width() - glyph.width() - (margin != -1 ? margin : 0) -
            (spacing != -1 ? spacing : 0) - (dropMark ? 9 : 0);
    roomH = client.height();
  }
  roomW = std::max(0, roomW);
  roomH = std::max(0, roomH);
  const QString text = FitCaption(caption, fm, roomW);
  const int textFlags = Qt::TextShowMnemonic | (WordWrap ? Qt::TextWordWrap : 0);
  QSize capSize(0, 0);
  if (!text.isEmpty()) {
    capSize = fm.boundingRect(QRect(0, 0, roomW, roomH), textFlags | Qt::AlignCenter, text).size();
    capSize = capSize.boundedTo(QSize(roomW, roomH));
  }
  if (dropMark) {
    if (glyph.width() == 0 || layout == blGlyphLeft)
      capSize.rwidth() += 9;
    else
      glyph.rwidth() += 6;
  }
  QPoint gpos, cpos;
  const int clientMain = vertical ? client.height() : client.width();
  const int glyphMain = vertical ? glyph.height() : glyph.width();
  const int capMain = vertical ? capSize.height() : capSize.width();
  if (vertical) {
    gpos.setX(client.width() / 2 - glyph.width() / 2);
    cpos.setX(client.width() / 2 - capSize.width() / 2);
  } else {
    gpos.setY(client.height() / 2 - glyph.height() / 2);
    cpos.setY(client.height() / 2 - capSize.height() / 2);
  }
  if (capMain == 0 || glyphMain == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      const int total = glyphMain + capMain;
      spacing = margin = (clientMain - total) / 3;
    } else {
      const int total = spacing + glyphMain + capMain;
      margin = clientMain / 2 - total / 2;
    }
  } else if (spacing == -1) {
    spacing = (clientMain - margin - glyphMain) / 2 - capMain / 2;
  }
  int g = 0, c = 0;
  switch (layout) {
    case blGlyphLeft:
    case blGlyphTop:
      g = margin;
      c = margin + glyphMain + spacing;
      break;
    case blGlyphRight:
    case blGlyphBottom:
      g = clientMain - margin - glyphMain;
      c = g - spacing - capMain;
      break;
  }
  if (vertical) {
    gpos.setY(g);
    cpos.setY(c);
  } else {
    gpos.setX(g);
    cpos.setX(c);
  }
  gpos += client.topLeft();
  cpos += client.topLeft();
  const QPixmap pix = Face(face);
  if (!pix.isNull()) canvas.drawPixmap(gpos, pix);
  QRect capRect(cpos, capSize);
  if (!text.isEmpty()) {
    int align = Qt::AlignVCenter | QtAlignmentOf(Alignment);
    if (face == sfDisabled) {
      canvas.setPen(BtnHighlight(palette));
      canvas.drawText(capRect.translated(1, 1), align | textFlags, text);
      canvas.setPen(BtnShadow(palette));
    } else {
      canvas.setPen(palette.color(QPalette::ButtonText));
    }
    canvas.drawText(capRect, align | textFlags, text);
  }
  if (dropMark) {
    const QSize realGlyph = GlyphSize();
    if (layout != blGlyphLeft && (realGlyph.width() > 0))
      DrawDropMark(canvas, gpos.x() + realGlyph.width() + 1, gpos.y() + realGlyph.height() / 2,
                   face, palette);
    else if (!text.isEmpty())
      DrawDropMark(canvas, capRect.right() + 3 - 9, capRect.top() + capRect.height() / 2, face,
                   palette);
    else
      DrawDropMark(canvas, (client.left() + client.right() - 7) / 2,
                   capRect.top() + capRect.height() / 2, face, palette);
  }
  return capRect;
}

QRect DrawSpeedFrame(QPainter& canvas, const QRect& client, bool pressed, TButtonStyle style,
                     bool flat, const QPalette& p) {
  QRect r = client;
  const bool newStyle = style != bsWin31;
  if (!pressed) {
    if (newStyle && !flat) {
      Frame3D(canvas, r, BtnHighlight(p), WindowFrame(p));
      Frame3D(canvas, r, BtnFace(p), BtnShadow(p));
    } else if (newStyle) {
      Frame3D(canvas, r, BtnHighlight(p), BtnShadow(p));
    } else if (!flat) {
      Frame3D(canvas, r, WindowFrame(p), WindowFrame(p));
      Frame3D(canvas, r, BtnHighlight(p), BtnShadow(p));
    } else {
      Frame3D(canvas, r, BtnHighlight(p), WindowFrame(p));
    }
  } else {
    if (newStyle && !flat) {
      Frame3D(canvas, r, WindowFrame(p), BtnHighlight(p));
      Frame3D(canvas, r, BtnShadow(p), BtnFace(p));
    } else if (!newStyle && !flat) {
      Frame3D(canvas, r, WindowFrame(p), WindowFrame(p));
      canvas.setPen(BtnShadow(p));
      canvas.drawLine(r.left(), r.bottom(), r.left(), r.top());
      canvas.drawLine(r.left(), r.top(), r.right(), r.top());
    } else {
      Frame3D(canvas, r, WindowFrame(p), BtnHighlight(p));
    }
  }
  r.adjust(1, 1, -1, -1);
  return r;
}

// ---- TKitSpeedButton ----

TKitSpeedButton::TKitSpeedButton(QWidget* parent) : QWidget(parent) {
  resize(25, 25);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoMouseReplay);  // the click that closes the drop-down menu is not replayed
  setMouseTracking(false);
  setFocusPolicy(Qt::NoFocus);
  glyph_.OnChange = [this] { update(); };
}

TKitSpeedButton::~TKitSpeedButton() {
  glyph_.OnChange = nullptr;
}

void TKitSpeedButton::SetAlignment(TAlignment value) {
  glyph_.Alignment = value;
  update();
}
void TKitSpeedButton::SetAllowAllUp(bool value) {
  if (allowAllUp_ == value) return;
  allowAllUp_ = value;
  BroadcastGroup();
}
void TKitSpeedButton::SetAllowTimer(bool value) {
  allowTimer_ = value;
  if (!value && repeatTimer_) {
    delete repeatTimer_;
    repeatTimer_ = nullptr;
  }
}
void TKitSpeedButton::SetCaption(const QString& value) {
  caption_ = value;
  if (accelId_ != 0) releaseShortcut(accelId_);
  accelId_ = 0;
  const QKeySequence accel = QKeySequence::mnemonic(value);
  if (!accel.isEmpty()) accelId_ = grabShortcut(accel);
  update();
}

bool TKitSpeedButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(event)->shortcutId() == accelId_ && accelId_ != 0) {
    if (isEnabled() && isVisible()) Click();
    return true;
  }
  return QWidget::event(event);
}

void TKitSpeedButton::SetAction(QAction* action) {
  if (action == action_) return;
  QObject::disconnect(actionWatch_);
  action_ = action;
  if (!action) return;
  actionWatch_ = QObject::connect(action, &QAction::changed, this, [this] { ActionChange(false); });
  ActionChange(false);
}

void TKitSpeedButton::ActionChange(bool checkDefaults) {
  if (!action_) return;
  if (!checkDefaults || caption_.isEmpty()) SetCaption(action_->text());
  if (!checkDefaults || isEnabled()) setEnabled(action_->isEnabled());
  if (!checkDefaults || toolTip().isEmpty()) SetHint(action_->toolTip());
  if (!checkDefaults || isVisibleTo(parentWidget())) setVisible(action_->isVisible());
  if (groupIndex_ != 0 && (!checkDefaults || !down_)) SetDown(action_->isChecked());
  const QIcon icon = action_->icon();
  if (glyph_.Glyph().isNull() && !icon.isNull()) {
    // The icon on the transparent colour, as a glyph of one cell.
    const QList<QSize> sizes = icon.availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    QPixmap pix(size);
    pix.fill(QColor(0xFF, 0x00, 0xFF));
    {
      QPainter p(&pix);
      icon.paint(&p, QRect(QPoint(0, 0), size));
    }
    SetGlyph(pix);
    glyph_.SetTransparentColor(QColor(0xFF, 0x00, 0xFF));
  }
}
void TKitSpeedButton::SetDropDownMenu(QMenu* menu) {
  menu_ = menu;
  if (markDropDown_) update();
}
void TKitSpeedButton::SetFlat(bool value) {
  flat_ = value;
  setAttribute(Qt::WA_Hover, value);
  update();
}
void TKitSpeedButton::SetGlyph(const QPixmap& value) {
  glyph_.SetGlyph(value);
  update();
}
void TKitSpeedButton::SetGrayedInactive(bool value) {
  grayedInactive_ = value;
  update();
}
void TKitSpeedButton::SetGroupIndex(int value) {
  if (groupIndex_ == value) return;
  groupIndex_ = value;
  if (value == 0) down_ = false;
  BroadcastGroup();
}
void TKitSpeedButton::SetLayout(TButtonLayout value) {
  layout_ = value;
  update();
}
void TKitSpeedButton::SetMargin(int value) {
  if (value < -1 || value == margin_) return;
  margin_ = value;
  update();
}
void TKitSpeedButton::SetMarkDropDown(bool value) {
  markDropDown_ = value;
  update();
}
void TKitSpeedButton::SetNumGlyphs(int value) {
  glyph_.SetNumGlyphs(std::min(value, 5));
  update();
}
void TKitSpeedButton::SetSpacing(int value) {
  spacing_ = value;
  update();
}
void TKitSpeedButton::SetStyle(TButtonStyle value) {
  style_ = value;
  update();
}
void TKitSpeedButton::SetTransparent(bool value) {
  transparent_ = value;
  setAttribute(Qt::WA_OpaquePaintEvent, !value);
  update();
}
void TKitSpeedButton::SetWordWrap(bool value) {
  glyph_.WordWrap = value;
  update();
}
void TKitSpeedButton::SetHint(const QString& hint) {
  setToolTip(hint.section(QLatin1Char('|'), 0, 0));
  setStatusTip(hint.section(QLatin1Char('|'), 1));
}

void TKitSpeedButton::SetFaceState(TSpeedFace face) {
  if (faceState_ == face) return;
  faceState_ = face;
  update();
}

void TKitSpeedButton::SetDown(bool value) {
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  if (down_ && !allowAllUp_) return;
  down_ = value;
  if (value) {
    faceState_ = sfExclusive;
    update();
    BroadcastGroup();
  } else {
    faceState_ = sfUp;
    update();
  }
}

void TKitSpeedButton::BroadcastGroup() {
  if (groupIndex_ == 0 || !parentWidget()) return;
  const auto siblings =
      parentWidget()->findChildren<TKitSpeedButton*>(QString(), Qt::FindDirectChildrenOnly);
  for (TKitSpeedButton* b : siblings)
    if (b != this) b->ButtonPressed(this);
}

void TKitSpeedButton::ButtonPressed(TKitSpeedButton* sender) {
  if (sender->groupIndex_ != groupIndex_ || groupIndex_ == 0) return;
  if (sender->down_ && down_) {
    down_ = false;
    faceState_ = sfUp;
    update();
  }
  allowAllUp_ = sender->allowAllUp_;
}

void TKitSpeedButton::DrawContent(QPainter& canvas, const QRect& rect, bool dropMark,
                                  TSpeedFace face) {
  canvas.setFont(font());
  glyph_.PaintFace(canvas, rect, face, dropMark, spacing_, margin_, layout_, caption_, palette());
}

void TKitSpeedButton::paintEvent(QPaintEvent*) {
  if (!isEnabled()) {
    faceState_ = sfDisabled;
    dragging_ = false;
  } else if (faceState_ == sfDisabled) {
    faceState_ = down_ && groupIndex_ != 0 ? sfExclusive : sfUp;
  }
  TSpeedFace painted = faceState_;
  if (flat_ && !mouseInControl_ && faceState_ != sfDisabled) painted = sfInactive;
  // One off-screen picture per paint so the button never flickers.
  QPixmap off(size());
  off.fill(palette().color(QPalette::Button));
  QPainter canvas(&off);
  if (transparent_) PaintParentBackground(this, canvas);
  QRect r = rect();
  if (!(painted == sfInactive && faceState_ != sfExclusive))
    r = DrawSpeedFrame(canvas, rect(), faceState_ == sfDown || faceState_ == sfExclusive, style_,
                       flat_, palette());
  else
    r = rect().adjusted(2, 2, -2, -2);
  if (faceState_ == sfExclusive && !transparent_ && (!flat_ || painted == sfInactive)) {
    QBrush pattern(palette().color(QPalette::Light), Qt::Dense4Pattern);
    canvas.fillRect(r.adjusted(-1, -1, 1, 1), palette().color(QPalette::Button));
    canvas.fillRect(r.adjusted(-1, -1, 1, 1), pattern);
  }
  if (faceState_ == sfDown || faceState_ == sfExclusive) r.translate(1, 1);
  const TSpeedFace glyphFace = faceState_ == sfDisabled || !grayedInactive_ ? faceState_ : painted;
  DrawContent(canvas, r, markDropDown_ && menu_, glyphFace);
  canvas.end();
  QPainter(this).drawPixmap(0, 0, off);
}

QPoint TKitSpeedButton::DropDownMenuPoint() const {
  // A menu opens under the button, left edges together less one pixel, or at its right edge.
  const Qt::LayoutDirection dir = menu_ ? menu_->layoutDirection() : Qt::LeftToRight;
  const bool right = dir == Qt::RightToLeft;
  if (MenuPosition == dmpBottom)
    return right ? QPoint(width() + 1, height()) : QPoint(-1, height());
  return right ? QPoint(-1, -1) : QPoint(width(), -1);
}

void TKitSpeedButton::mousePressEvent(QMouseEvent* event) {
  if (menuTracking_) return;
  if (isEnabled()) SetMouseInControl(true);
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  if (!down_) SetFaceState(sfDown);
  dragging_ = true;
  if (menu_) {
    menuTracking_ = true;
    repaint();
    menu_->exec(mapToGlobal(DropDownMenuPoint()));
    menuTracking_ = false;
    ReleasePress(QPoint(-1, -1));  // released as by a mouse-up outside: no click
    return;
  }
  if (allowTimer_) {
    if (!repeatTimer_) {
      repeatTimer_ = new QTimer(this);
      QObject::connect(repeatTimer_, &QTimer::timeout, this, [this] { RepeatTimerExpired(); });
    }
    repeatTimer_->start(InitPause);
  }
}

void TKitSpeedButton::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  TSpeedFace face = sfUp;
  if (down_)
    face = sfExclusive;
  else if (rect().contains(event->position().toPoint()))
    face = sfDown;
  SetFaceState(face);
}

void TKitSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) ReleasePress(event->position().toPoint());
}

void TKitSpeedButton::ReleasePress(const QPoint& pos) {
  dragging_ = false;
  const bool inside = rect().contains(pos);
  if (groupIndex_ == 0) {
    faceState_ = sfUp;
    mouseInControl_ = false;
    update();
  } else if (inside) {
    SetDown(!down_);
    if (down_) faceState_ = sfExclusive;
    update();
  } else {
    faceState_ = down_ ? sfExclusive : sfUp;
    update();
  }
  if (inside && !menuTracking_) Click();
  RefreshHover();
  if (repeatTimer_) repeatTimer_->stop();
}

void TKitSpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (down_ && !menuTracking_ && OnDblClick) OnDblClick();
  mousePressEvent(event);
}

void TKitSpeedButton::Click() {
  if (ModalResult != 0) {
    if (auto* dlg = qobject_cast<QDialog*>(window())) dlg->done(ModalResult);
  }
  if (OnClick)
    OnClick();
  else if (action_)
    action_->trigger();
}

void TKitSpeedButton::RepeatTimerExpired() {
  if (!repeatTimer_) return;
  repeatTimer_->setInterval(RepeatInterval);
  if (faceState_ == sfDown && dragging_) {
    try {
      Click();
    } catch (...) {
      repeatTimer_->stop();
      throw;
    }
  }
}

void TKitSpeedButton::PressAndClick() {
  if (menuTracking_ || !isEnabled() || menu_) return;
  if (!down_) {
    faceState_ = sfDown;
    repaint();
  }
  struct Restore {
    TKitSpeedButton* b;
    ~Restore() {
      b->faceState_ = sfUp;
      if (b->groupIndex_ == 0) b->repaint();
    }
  };
  {
    Restore restore{this};
    QThread::msleep(20);  // long enough for the key to be seen going down
    if (groupIndex_ == 0) Click();
  }
  if (groupIndex_ != 0) {
    SetDown(!down_);
    Click();
  }
}

void TKitSpeedButton::SetMouseInControl(bool value) {
  if (mouseInControl_ == value) return;
  mouseInControl_ = value;
  if (flat_) update();
  if (value && OnMouseEnter) OnMouseEnter();
  if (!value && OnMouseLeave) OnMouseLeave();
}

void TKitSpeedButton::enterEvent(QEnterEvent*) {
  if (isEnabled() && ActiveWindowIsOwn()) SetMouseInControl(true);
}

void TKitSpeedButton::leaveEvent(QEvent*) {
  if (isEnabled() && !dragging_) SetMouseInControl(false);
}

void TKitSpeedButton::RefreshHover() {
  const bool over = isEnabled() && underMouse() && ActiveWindowIsOwn();
  SetMouseInControl(over);
}

void TKitSpeedButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    faceState_ = isEnabled() ? (down_ && groupIndex_ != 0 ? sfExclusive : sfUp) : sfDisabled;
    RefreshHover();
    update();
  } else if (event->type() == QEvent::PaletteChange) {
    glyph_.ReleaseFaces();
    update();
  } else if (event->type() == QEvent::FontChange) {
    update();
  }
  QWidget::changeEvent(event);
}

void TKitSpeedButton::showEvent(QShowEvent* event) {
  RefreshHover();
  QWidget::showEvent(event);
}

TKitTimerSpeedButton::TKitTimerSpeedButton(QWidget* parent) : TKitSpeedButton(parent) {
  SetAllowTimer(true);
  SetStyle(bsWin31);
}
