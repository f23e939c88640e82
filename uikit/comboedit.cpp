#include "uikit/comboedit.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include "platform/ui/field_navigation.h"
#include "uikit/kitutils.h"

// ---- pictures ----

namespace {

QPixmap DrawGlyph(int w, int h, const std::function<void(QPainter&)>& draw) {
  QPixmap pix(w, h);
  pix.fill(QColor(0xFF, 0x00, 0xFF));  // bottom-left pixel: the transparent colour
  QPainter p(&pix);
  draw(p);
  return pix;
}

void DrawArrow(QPainter& p, int x0, bool left, int count) {
  p.setPen(Qt::black);
  for (int a = 0; a < count; ++a) {
    const int x = x0 + a * 4;
    for (int i = 0; i < 4; ++i) {
      const int cx = left ? x + i : x + 3 - i;
      p.drawLine(cx, 4 - i, cx, 4 + i);
    }
  }
}

}  // namespace

QPixmap KitEditGlyph(const QString& name) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return *it;
  QPixmap pix;
  if (name == QLatin1String("FEDITBMP")) {
    pix = DrawGlyph(15, 13, [](QPainter& p) {
      p.setPen(Qt::black);
      p.setBrush(QColor(0xFF, 0xFF, 0x80));
      p.drawRect(1, 3, 12, 8);
      p.drawRect(1, 1, 5, 2);
    });
  } else if (name == QLatin1String("DEDITBMP") || name == QLatin1String("CEDITBMP")) {
    const bool calendar = name == QLatin1String("DEDITBMP");
    pix = DrawGlyph(30, 15, [calendar](QPainter& p) {
      for (int cell = 0; cell < 2; ++cell) {
        const int x = cell * 15;
        p.setPen(cell == 0 ? Qt::black : Qt::gray);
        p.setBrush(Qt::white);
        p.drawRect(x + 2, 1, 11, 12);
        if (calendar) {
          p.fillRect(x + 3, 2, 10, 3, cell == 0 ? Qt::darkBlue : Qt::gray);
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.drawPoint(x + 4 + c * 3, 7 + r * 2);
        } else {
          p.fillRect(x + 4, 3, 8, 3, cell == 0 ? Qt::darkGreen : Qt::gray);
          for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) p.drawPoint(x + 5 + c * 3, 8 + r * 3);
        }
      }
    });
  } else if (name == QLatin1String("PREV1") || name == QLatin1String("NEXT1") ||
             name == QLatin1String("PREV2") || name == QLatin1String("NEXT2")) {
    const bool left = name.startsWith(QLatin1String("PREV"));
    const int count = name.endsWith(QLatin1Char('2')) ? 2 : 1;
    pix = DrawGlyph(10, 9,
                    [left, count](QPainter& p) { DrawArrow(p, count == 2 ? 1 : 3, left, count); });
  }
  cache.insert(name, pix);
  return pix;
}

// ---- masks ----

TEditMaskInfo ParseEditMask(const QString& editMask) {
  TEditMaskInfo info;
  if (editMask.isEmpty()) return info;
  // Fields: mask ; save-literals flag ; blank character (the last ";" splits them).
  QString mask = editMask;
  int semi2 = -1, semi1 = -1;
  for (int i = mask.size() - 1; i >= 0; --i) {
    if (mask[i] == QLatin1Char(';') && (i == 0 || mask[i - 1] != QLatin1Char('\\'))) {
      if (semi2 < 0)
        semi2 = i;
      else {
        semi1 = i;
        break;
      }
    }
  }
  if (semi1 >= 0 && semi2 >= 0) {
    info.saveLiterals = mask.mid(semi1 + 1, semi2 - semi1 - 1) != QLatin1String("0");
    if (semi2 + 1 < mask.size()) info.blank = mask[semi2 + 1];
    mask = mask.left(semi1);
  } else if (semi2 >= 0) {
    info.saveLiterals = mask.mid(semi2 + 1) != QLatin1String("0");
    mask = mask.left(semi2);
  }
  static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
  QString out;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    QChar q;
    switch (c.unicode()) {
      case '!':
        continue;  // leading-blank trimming: Qt places blanks itself
      case '>':
      case '<':
        out += c;
        continue;
      case '\\':
        if (i + 1 < mask.size()) {
          ++i;
          out += QLatin1Char('\\');
          out += mask[i];
          info.literal.push_back(true);
          info.literalChars += mask[i];
        }
        continue;
      case 'L':
        q = QLatin1Char('A');
        break;
      case 'l':
        q = QLatin1Char('a');
        break;
      case 'A':
        q = QLatin1Char('N');
        break;
      case 'a':
        q = QLatin1Char('n');
        break;
      case 'C':
        q = QLatin1Char('X');
        break;
      case 'c':
        q = QLatin1Char('x');
        break;
      case '0':
        q = QLatin1Char('9');
        break;
      case '9':
        q = QLatin1Char('0');
        break;
      case '#':
        q = QLatin1Char('#');
        break;
      default:
        break;
    }
    if (!q.isNull()) {
      out += q;
      info.literal.push_back(false);
      info.literalChars += info.blank;
    } else {
      const QChar lit = c == QLatin1Char('_') ? QLatin1Char(' ') : c;
      if (qtSpecial.contains(lit)) out += QLatin1Char('\\');
      out += lit;
      info.literal.push_back(true);
      info.literalChars += lit;
    }
  }
  info.qtMask = out + QLatin1Char(';') + info.blank;
  return info;
}

// ---- TPopupWindow ----

TPopupWindow::TPopupWindow(TCustomComboEdit* owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowStaysOnTopHint),
      owner_(owner) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  hide();
}

void TPopupWindow::PopupCloseUp(bool accept) {
  if (OnPopupCloseUp) OnPopupCloseUp(accept);
}

void TPopupWindow::ShowPopupAt(const QPoint& screenPos) {
  move(screenPos);
  show();
  raise();
}

void TPopupWindow::HidePopupWindow() {
  hide();
}

void TPopupWindow::InvalidateEditorText() {
  if (owner_) owner_->repaint();
}

void TPopupWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PopupCloseUp(rect().contains(event->position().toPoint()));
}

// ---- TEditButton ----

TEditButton::TEditButton(TCustomComboEdit* edit, QWidget* parent)
    : TKitSpeedButton(parent), edit_(edit) {}

void TEditButton::Click() {
  if (noAction_) {
    noAction_ = false;  // the click that closed the pop-up
    return;
  }
  TKitSpeedButton::Click();
  if (edit_ && (!edit_->ReadOnly() || edit_->AlwaysEnableButton)) edit_->ClickButton();
}

void TEditButton::paintEvent(QPaintEvent* event) {
  TKitSpeedButton::paintEvent(event);
  if (FaceState() == sfDown) return;
  QPainter p(this);
  p.setPen(palette().color(QPalette::Button));
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(1, 1, 1, height() - 2);
}

void TEditButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && edit_) {
    if (edit_->PopupShown()) {
      noAction_ = true;
      edit_->CloseUpPopup(false);
    } else if (edit_->focusPolicy() != Qt::NoFocus && edit_->isEnabled() && !edit_->hasFocus()) {
      edit_->setFocus(Qt::MouseFocusReason);
    }
  }
  TKitSpeedButton::mousePressEvent(event);
}

// ---- TCustomComboEdit ----

TCustomComboEdit::TCustomComboEdit(QWidget* parent) : QLineEdit(parent) {
  buttonHost_ = new QWidget(this);
  buttonHost_->resize(21, 17);
  buttonHost_->setCursor(Qt::ArrowCursor);
  button_ = new TEditButton(this, buttonHost_);
  button_->setGeometry(0, 0, 21, 17);
  resize(width(), 21);
  connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  PlaceButton();
}

TCustomComboEdit::~TCustomComboEdit() {
  button_->OnClick = nullptr;
}

void TCustomComboEdit::SetEditMask(const QString& mask) {
  if (mask == editMask_) return;
  const bool old = changing_;
  changing_ = true;
  editMask_ = mask;
  mask_ = ParseEditMask(mask);
  setInputMask(mask_.qtMask);
  changing_ = old;
}

QString TCustomComboEdit::Text() const {
  if (mask_.qtMask.isEmpty()) return text();
  const QString shown = displayText();
  if (mask_.saveLiterals) return shown;
  QString out;
  for (int i = 0; i < shown.size(); ++i) {
    const bool lit = i < int(mask_.literal.size()) && mask_.literal[i];
    if (!lit && shown[i] != mask_.blank) out += shown[i];
  }
  return out;
}

bool TCustomComboEdit::HoldsLiterals(const QString& text) const {
  if (text.size() > qsizetype(mask_.literal.size())) return false;
  bool any = false;
  for (size_t i = 0; i < size_t(text.size()); ++i)
    if (mask_.literal[i]) {
      if (text[qsizetype(i)] != mask_.literalChars[int(i)]) return false;
      any = true;
    }
  return any;
}

void TCustomComboEdit::SetText(const QString& text) {
  if (mask_.qtMask.isEmpty() || mask_.saveLiterals) {
    setText(text);
    return;
  }
  // A text shown as the mask shows it (a field's display text while the edit has no focus,
  // a short code's first levels) already holds its literals: putting them in again would
  // shift every digit.
  if (HoldsLiterals(text)) {
    setText(text);
    return;
  }
  // Text without literals: put them back in their places.
  QString full;
  int j = 0;
  for (size_t i = 0; i < mask_.literal.size(); ++i) {
    if (mask_.literal[i]) {
      full += mask_.literalChars[int(i)];
    } else {
      full += j < text.size() ? text[j] : mask_.blank;
      ++j;
    }
  }
  setText(full);
}

void TCustomComboEdit::ShowText(const QString& text) {
  const bool old = changing_;
  changing_ = true;
  SetText(text);
  changing_ = old;
}

void TCustomComboEdit::SetMaxLength(int value) {
  maxLength_ = std::max(0, value);
  setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomComboEdit::SetAlignment(TAlignment value) {
  alignment_ = value;
  setAlignment(QtAlignmentOf(value) | Qt::AlignVCenter);
}

QString TCustomComboEdit::ButtonHint() const {
  return button_->toolTip();
}
void TCustomComboEdit::SetButtonHint(const QString& hint) {
  button_->SetHint(hint);
}

void TCustomComboEdit::SetButtonWidth(int value) {
  if (value == buttonWidth_) return;
  if (value >= width() && isVisible()) return;
  buttonWidth_ = value;
  buttonHost_->setVisible(value > 1);
  LoadKindGlyph(false);
  PlaceButton();
}

void TCustomComboEdit::SetDirectInput(bool value) {
  directInput_ = value;
  ApplyReadOnly();
}

void TCustomComboEdit::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  ApplyReadOnly();
}

void TCustomComboEdit::ApplyReadOnly() {
  setReadOnly(ReadOnly() || !directInput_);
}

void TCustomComboEdit::SetGlyph(const QPixmap& glyph) {
  glyphKind_ = gkCustom;
  button_->SetGlyph(glyph);
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind kind) {
  if (kind == glyphKind_) return;
  glyphKind_ = kind;
  LoadKindGlyph(true);
}

void TCustomComboEdit::SetNumGlyphs(int value) {
  if (glyphKind_ == gkDropDown || glyphKind_ == gkEllipsis)
    value = 1;
  else if (glyphKind_ == gkDefault)
    value = DefaultNumGlyphs();
  button_->SetNumGlyphs(value);
}

void TCustomComboEdit::LoadKindGlyph(bool kindChanged) {
  switch (glyphKind_) {
    case gkCustom:
      break;
    case gkDefault: {
      const QPixmap g = DefaultButtonGlyph();
      if (!g.isNull()) {
        button_->SetGlyph(g);
        button_->SetNumGlyphs(DefaultNumGlyphs());
        if (kindChanged) buttonWidth_ = std::max(g.width() / DefaultNumGlyphs() + 6, buttonWidth_);
      }
      break;
    }
    case gkDropDown: {
      QPixmap pix(9, 6);
      pix.fill(QColor(0xFF, 0x00, 0xFF));
      QPainter p(&pix);
      p.setPen(Qt::black);
      for (int i = 0; i < 4; ++i) p.drawLine(1 + i, i + 1, 7 - i, i + 1);
      p.end();
      button_->SetGlyph(pix);
      button_->SetNumGlyphs(1);
      if (kindChanged) buttonWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      break;
    }
    case gkEllipsis: {
      const int w = std::max(1, buttonWidth_ - 6);
      QPixmap pix(w, 4);
      pix.fill(Qt::white);
      QPainter p(&pix);
      const int gap = std::clamp((w - 6) / 2, 1, 3);
      const int x0 = (w - 6 - 2 * gap) / 2;
      for (int x : {x0, x0 + gap + 2, x0 + 2 * gap + 4}) p.fillRect(x, 1, 2, 2, Qt::black);
      p.end();
      button_->SetGlyph(pix);
      button_->SetNumGlyphs(1);
      break;
    }
  }
  PlaceButton();
}

QRect TCustomComboEdit::EditTextRect() const {
  const int host = buttonHost_->isVisibleTo(this) ? buttonHost_->width() : 0;
  return QRect(0, 0, width() - host - 2, height());
}

void TCustomComboEdit::PlaceButton() {
  const int frame =
      hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
  const int w = buttonWidth_ > 1 ? buttonWidth_ : 0;
  buttonHost_->setGeometry(width() - w - frame, frame, w, std::max(1, height() - 2 * frame));
  button_->setGeometry(0, 0, w, buttonHost_->height());
  setTextMargins(0, 0, w > 0 ? w + 2 : 0, 0);
}

void TCustomComboEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void TCustomComboEdit::SelectAll() {
  if (directInput_) selectAll();
}

void TCustomComboEdit::ClickButton() {
  if (OnButtonClick) OnButtonClick();
  if (!popup_) return;
  if (popupShown_)
    CloseUpPopup(true);
  else
    OpenPopup(true);
}

void TCustomComboEdit::SetPopup(TPopupWindow* popup) {
  delete popup_;
  popup_ = popup;
  if (popup_) popup_->OnPopupCloseUp = [this](bool accept) { CloseUpPopup(accept); };
}

void TCustomComboEdit::OpenPopup(bool disableEdit) {
  if (!popup_ || ReadOnly() || popupShown_) return;
  const QPoint p = mapToGlobal(QPoint(0, 0));
  const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const QSize ps = popup_->size();
  int y = p.y() + height();
  if (y + ps.height() > screenRect.bottom() + 1) y = p.y() - ps.height();
  int x;
  if (PopupAlign == epaRight) {
    x = p.x() + width() - ps.width();
    if (x < 0) x = p.x();
  } else {
    x = p.x();
    if (x + ps.width() > screenRect.right() + 1) x = p.x() + width() - ps.width();
  }
  if (x < 0) x = 0;
  if (x + ps.width() > screenRect.right() + 1) x = screenRect.right() + 1 - ps.width();
  const QString t = Text();
  LoadPopupValue(t.isEmpty() ? QVariant() : QVariant(t));
  if (focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::PopupFocusReason);
  PlacePopup(QPoint(x, y));
  SetPopupShown(true);
  if (disableEdit) setReadOnly(true);
}

void TCustomComboEdit::CloseUpPopup(bool accept) {
  if (!popup_ || !popupShown_) return;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QVariant value;
  struct Hide {
    TCustomComboEdit* e;
    ~Hide() { e->SetPopupShown(false); }
  };
  {
    Hide hide{this};
    value = ReadPopupValue();
    RemovePopup();
  }
  try {
    if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible()) setFocus(Qt::PopupFocusReason);
  } catch (...) {
  }
  ApplyReadOnly();
  update();
  if (accept && CanTakePopupValue(value) && EditCanModify()) {
    TakePopupValue(value);
    if (hasFocus()) selectAll();
  }
}

void TCustomComboEdit::PlacePopup(const QPoint& screenPos) {
  popup_->ShowPopupAt(screenPos);
}
void TCustomComboEdit::RemovePopup() {
  popup_->HidePopupWindow();
}

void TCustomComboEdit::TakePopupValue(const QVariant& value) {
  const QString s = value.toString();
  if (s == Text()) return;
  SetText(s);
  setModified(true);
  SetPopupShown(popup_ && popup_->isVisible());
}

void TCustomComboEdit::SetPopupShown(bool shown) {
  popupShown_ = shown;
  // Enter and the arrows then belong to the drop-down, not to the form's field moves.
  setProperty(platform::ui::FieldNavigationHook::kDropDownOpenProperty, shown);
}

void TCustomComboEdit::LoadPopupValue(const QVariant& value) {
  if (popup_) popup_->PopupSetValue(value);
}

QVariant TCustomComboEdit::ReadPopupValue() {
  return popup_ ? popup_->PopupGetValue() : QVariant(QString());
}

void TCustomComboEdit::TextChanged() {
  if (changing_) return;
  if (popupShown_)
    PopupValueChanged();
  else
    Change();
}

void TCustomComboEdit::Change() {
  if (OnChange) OnChange();
}

bool TCustomComboEdit::KeyDown(QKeyEvent* event) {
  const TShortCut sc = ShortCutOf(event);
  if (sc != 0 && sc == ClickKey && buttonWidth_ > 0) {
    if (!ReadOnly() || AlwaysEnableButton) ClickButton();
    return true;
  }
  if (event->matches(QKeySequence::Paste)) {
    DoPaste();
    return true;
  }
  if (event->matches(QKeySequence::Cut)) {
    DoCut();
    return true;
  }
  return false;
}

bool TCustomComboEdit::KeyPress(QChar& ch) {
  if (ch == QChar(13) || ch == QChar(27)) {
    if (popupShown_) {
      CloseUpPopup(ch == QChar(13));
      return true;
    }
  }
  return false;
}

void TCustomComboEdit::DoPaste() {
  if (directInput_ && !ReadOnly()) paste();
}

void TCustomComboEdit::DoCut() {
  if (directInput_ && !ReadOnly()) cut();
}

void TCustomComboEdit::keyPressEvent(QKeyEvent* event) {
  if (KeyDown(event)) {
    event->accept();
    return;
  }
  QString text = event->text();
  QChar ch;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    ch = QChar(13);
  else if (event->key() == Qt::Key_Escape)
    ch = QChar(27);
  else if (event->key() == Qt::Key_Backspace)
    ch = QChar(8);
  else if (text.size() == 1)
    ch = text[0];
  if (!ch.isNull()) {
    const QChar before = ch;
    if (KeyPress(ch) || ch.isNull()) {
      event->accept();
      return;
    }
    if (ch != before && ch.isPrint()) {
      QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(ch));
      QLineEdit::keyPressEvent(&replaced);
      event->setAccepted(replaced.isAccepted());
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
  // Enter and Esc go on to the form (its default and cancel buttons).
  if (ch == QChar(13) || ch == QChar(27)) event->ignore();
}

namespace {

const char* const kClickEntered = "orbClickEntered";  // the focus came with this press

// A click that enters the field leaves the cursor where typing can go: in a masked field not
// past its first blank, and a full field (a pre-filled number, a one-character separator)
// selected, so that what is typed replaces it instead of being refused.
void PlaceClickCursor(QLineEdit* e, const TEditMaskInfo& mask) {
  if (e->isReadOnly()) return;
  if (!e->inputMask().isEmpty()) {
    const QString shown = e->displayText();
    int blank = -1;
    for (int i = 0; i < shown.size() && blank < 0; ++i) {
      const bool lit = i < int(mask.literal.size()) && mask.literal[i];
      if (!lit && shown[i] == mask.blank) blank = i;
    }
    if (blank < 0)
      e->selectAll();
    else if (!e->hasSelectedText() && e->cursorPosition() > blank)
      e->setCursorPosition(blank);
    return;
  }
  if (!e->hasSelectedText() && e->maxLength() > 0 && e->text().size() >= e->maxLength())
    e->selectAll();
}

}  // namespace

void TCustomComboEdit::focusInEvent(QFocusEvent* event) {
  const bool wasFocused = focused_;
  focused_ = true;
  setProperty(kClickEntered, event->reason() == Qt::MouseFocusReason);
  QLineEdit::focusInEvent(event);
  if (!wasFocused && event->reason() != Qt::PopupFocusReason) DoEnter();
}

void TCustomComboEdit::DoEnter() {
  if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton)) SelectAll();
  if (OnEnter) OnEnter();
}

namespace {

TCustomComboEdit* leaving = nullptr;  // the edit whose DoExit runs (single UI thread)
QPointer<QWidget> exitTarget;         // where the focus goes while it runs
bool givingBack = false;              // a refusing edit is taking the focus back

// A press that moved the focus out of a field whose exit refused is not the user's action on
// the widget pressed: the click on OK, on a tool button or on a menu would otherwise run while
// the refusing field keeps the focus (and save what it refused). The press is swallowed with
// the rest of its gesture, up to the release of the buttons. Armed by the refusal, which runs
// while the press is delivered, and disarmed when the event loop next turns, so a refusal
// made by a key (Tab, Enter) never swallows a later click.
class TRefusedGesture : public QObject {
 public:
  void Arm(QWidget* field) {
    if (!installed_) {
      qApp->installEventFilter(this);
      installed_ = true;
    }
    field_ = field;
    QTimer::singleShot(0, this, [this] { field_ = nullptr; });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) break;
        swallowing_ = false;
        if (!field_ || w == field_ || field_->isAncestorOf(w)) break;
        field_ = nullptr;
        // The release may have gone already, to the box the refusal showed.
        swallowing_ = QGuiApplication::mouseButtons() != Qt::NoButton;
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (!swallowing_ || !qobject_cast<QWidget*>(watched)) break;
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) swallowing_ = false;
        return true;
      case QEvent::MouseMove:
        if (swallowing_ && qobject_cast<QWidget*>(watched)) return true;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> field_;
  bool swallowing_ = false;
  bool installed_ = false;
};

TRefusedGesture& RefusedGesture() {
  static auto* gesture = new TRefusedGesture;  // lives with the process, like qApp's filters
  return *gesture;
}

// Marks `edit` as being left, towards `to`, while it lives; an exception out of a check leaves
// no edit marked.
class TLeaving {
 public:
  TLeaving(TCustomComboEdit* edit, QWidget* to, bool& exiting)
      : outerLeaving_(leaving), outerTarget_(exitTarget), edit_(edit), exiting_(&exiting) {
    leaving = edit;
    exitTarget = to;
    *exiting_ = true;
  }
  ~TLeaving() {
    leaving = outerLeaving_;
    exitTarget = outerTarget_;
    if (edit_) *exiting_ = false;  // a check may have closed the form and freed the edit
  }
  TLeaving(const TLeaving&) = delete;
  TLeaving& operator=(const TLeaving&) = delete;

 private:
  TCustomComboEdit* outerLeaving_;
  QPointer<QWidget> outerTarget_;
  QPointer<TCustomComboEdit> edit_;
  bool* exiting_;
};

// The widget Tab reaches from w inside its window.
QWidget* NextTabStop(QWidget* w) {
  for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
    if (n->window() == w->window() && n->isEnabled() && n->isVisible() &&
        (n->focusPolicy() & Qt::TabFocus) && !n->focusProxy())
      return n;
  return nullptr;
}

}  // namespace

TCustomComboEdit* TCustomComboEdit::Leaving() {
  return leaving;
}

QWidget* TCustomComboEdit::Target() {
  return leaving ? exitTarget.data() : QApplication::focusWidget();
}

void TCustomComboEdit::TakeFocusBack() {
  const bool outer = givingBack;
  givingBack = true;
  setFocus(Qt::OtherFocusReason);
  givingBack = outer;
  selectAll();
}

void TCustomComboEdit::focusOutEvent(QFocusEvent* event) {
  // Only a move to another control leaves the field; switching windows or closing the form
  // does not (the platform's exit event behaves the same). Nor is it left when it never had
  // the focus (a refusing field took it back before this one could be entered), while another
  // field's check runs (its box is open: one box at a time), or while a box is open above it.
  // A check may open another form (a register for an unknown code): its fields are its own.
  // A field being hidden is not left either: its form closes inside the main window, which
  // stays shown (each step of the closing asked again).
  const QWidget* modal = QApplication::activeModalWidget();
  const bool checking = leaving && leaving->window() == window();
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
      exiting_ || !window()->isVisible() || !isVisible() || !focused_ || givingBack || checking ||
      (modal && modal != window())) {
    if (givingBack || checking) focused_ = false;
    QLineEdit::focusOutEvent(event);
    return;
  }
  CloseUpPopup(false);
  exitReason_ = event->reason();
  bool left = true;
  {
    const TLeaving mark(this, QApplication::focusWidget(), exiting_);
    left = DoExit();
  }
  if (!left) {
    // The value was refused: the user stays in the field, its text selected to retype, and
    // the click that was taking the focus away does nothing.
    QLineEdit::focusOutEvent(event);
    RefusedGesture().Arm(this);
    TakeFocusBack();
    return;
  }
  focused_ = false;
  QLineEdit::focusOutEvent(event);
}

bool TCustomComboEdit::CheckFields(QWidget* form) {
  if (!form) return true;
  if (leaving && leaving->window() == form) return false;  // run from its own check: it decides
  QList<TCustomComboEdit*> fields;
  for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
    auto* e = dynamic_cast<TCustomComboEdit*>(w);
    if (e && e->window() == form && e->isEnabled() && e->isVisible() && !e->ReadOnly() &&
        (e->focusPolicy() & Qt::TabFocus) && !fields.contains(e))
      fields << e;
  }
  for (const QPointer<TCustomComboEdit> e : fields) {
    if (!e || !e->isEnabled() || !e->isVisible()) continue;  // a check before changed the form
    e->exitReason_ = Qt::TabFocusReason;
    bool left = true;
    {
      const TLeaving mark(e, NextTabStop(e), e->exiting_);
      left = e->DoExit();
    }
    if (!e) return false;
    if (!left) {
      e->TakeFocusBack();
      return false;
    }
  }
  return true;
}

bool TCustomComboEdit::DoExit() {
  if (OnExit) OnExit();
  return true;
}

void TCustomComboEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && popup_) {
    if (focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
    if (!hasFocus()) return;
    if (popupShown_) CloseUpPopup(false);
  }
  QLineEdit::mousePressEvent(event);
  if (property(kClickEntered).toBool() && event->button() == Qt::LeftButton)
    PlaceClickCursor(this, ParseEditMask(EditMask()));
  setProperty(kClickEntered, false);
}



void TCustomComboEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) button_->setEnabled(isEnabled());
  if (event->type() == QEvent::LayoutDirectionChange && popup_)
    popup_->setLayoutDirection(layoutDirection());
  QLineEdit::changeEvent(event);
}
