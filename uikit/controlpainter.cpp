#include "uikit/controlpainter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <initializer_list>
#include <utility>

#include "uikit/menupainter.h"

int ControlKind(const QWidget* widget) {
  if (qobject_cast<const QComboBox*>(widget)) return pcCombo;
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    if (qobject_cast<const QComboBox*>(edit->parentWidget())) return -1;  // the combo's own edit
    return edit->inputMask().isEmpty() ? pcEdit : pcMaskEdit;
  }
  if (qobject_cast<const QPlainTextEdit*>(widget)) return pcMemo;
  if (auto* text = qobject_cast<const QTextEdit*>(widget))
    return text->acceptRichText() ? pcRichEdit : pcMemo;
  if (qobject_cast<const QCheckBox*>(widget)) return pcCheckBox;
  if (qobject_cast<const QRadioButton*>(widget)) return pcRadioButton;
  if (auto* button = qobject_cast<const QPushButton*>(widget))
    return button->icon().isNull() ? pcButton : pcBitBtn;
  if (auto* tool = qobject_cast<const QToolButton*>(widget)) {
    // The tool bar's own overflow button is part of the bar, not one of the form's buttons.
    if (tool->objectName() == QLatin1String("qt_toolbar_ext_button")) return -1;
    return pcSpeedButton;
  }
  if (qobject_cast<const QGroupBox*>(widget)) return pcGroupBox;
  // A movable tool bar is a band of the window's control bar.
  if (qobject_cast<const QToolBar*>(widget)) return pcControlbar;
  // Only plain frames are panels: labels, scroll areas and edits are frames too.
  if (widget != nullptr && widget->metaObject() == &QFrame::staticMetaObject) {
    const auto* frame = static_cast<const QFrame*>(widget);
    if (frame->frameShape() == QFrame::Panel || frame->frameShape() == QFrame::StyledPanel)
      return pcPanel;
  }
  return -1;
}

int ContainerKind(const QWidget* parent, const QWidget* form) {
  if (parent == nullptr) return -1;
  if (parent == form || parent->isWindow()) return pccForm;
  if (qobject_cast<const QToolBar*>(parent)) return pccToolbar;
  if (qobject_cast<const QDockWidget*>(parent) ||
      qobject_cast<const QDockWidget*>(parent->parentWidget()))
    return pccControlbar;
  if (qobject_cast<const QGroupBox*>(parent)) return pccGroupBox;
  if (const QWidget* grand = parent->parentWidget()) {
    if (qobject_cast<const QStackedWidget*>(grand) &&
        qobject_cast<const QTabWidget*>(grand->parentWidget()))
      return pccTabSheet;
    if (auto* area = qobject_cast<const QScrollArea*>(grand->parentWidget());
        area && area->widget() == parent)
      return pccScrollBox;
  }
  // Plain containers of a form's layout play the part of panels.
  return pccPanel;
}

QColor ControlRestFill(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget() ? widget->parentWidget() : widget;
  if (widget->property("Tag").toInt() == 1000)
    return LightenColor(parent->palette().color(QPalette::Window), 16);
  return QApplication::palette().color(QPalette::Button);
}

QColor ControlHotFill(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget() ? widget->parentWidget() : widget;
  if (widget->property("Tag").toInt() == 1000)
    return LightenColor(parent->palette().color(QPalette::Window), 40);
  return LightenColor(QApplication::palette().color(QPalette::Button), 40);
}

QColor ControlBorderColor(const QWidget* widget, const TMenuPalette& palette,
                          const TControlState& state) {
  if (qobject_cast<const QComboBox*>(widget)) {
    if (state.Dropped || state.Hot) return palette.SelectBorder;
    if (state.Focused) return LightenColor(palette.SelectBorder, 60);
    return widget->palette().color(QPalette::Base);
  }
  const QWidget* parent = widget->parentWidget() ? widget->parentWidget() : widget;
  const auto* frame = qobject_cast<const QFrame*>(widget);
  const bool noBorder = frame != nullptr && frame->frameShape() == QFrame::NoFrame;
  if (state.Hot || state.Focused) return LightenColor(palette.SelectBorder, noBorder ? 80 : 60);
  const QColor parentColor = parent->palette().color(QPalette::Window);
  return noBorder ? parentColor : DarkenColor(parentColor, 60);
}

namespace {

// One-pixel rectangles, each in its colour, with nothing filled.
void Outline(QPainter& p, std::initializer_list<std::pair<QColor, QRect>> frames) {
  p.setBrush(Qt::NoBrush);
  for (const auto& [color, frame] : frames) {
    p.setPen(color);
    p.drawRect(frame);
  }
}

}  // namespace

void PaintComboFrame(QPainter& p, const QWidget* combo, const QRect& rect,
                     const TMenuPalette& palette, const TControlState& state, bool editable) {
  const QColor controlColor = combo->palette().color(QPalette::Base);
  const QColor parentColor =
      (combo->parentWidget() ? combo->parentWidget() : combo)->palette().color(QPalette::Window);
  const QColor border = ControlBorderColor(combo, palette, state);
  QColor buttonFill = ControlRestFill(combo);
  if (state.Dropped)
    buttonFill = palette.CheckedSelectedFill;
  else if (state.Hot)
    buttonFill = palette.SelectFill;
  else if (state.Focused)
    buttonFill = palette.CheckedFill;
  p.save();
  const bool wide = state.Hot || state.Focused || state.Dropped;
  Outline(p, {{parentColor, rect.adjusted(0, 0, -1, -1)},
              {controlColor, rect.adjusted(1, 1, -2, -2)},
              {border, wide ? rect.adjusted(0, 0, -1, -1) : rect.adjusted(1, 1, -2, -2)}});
  const int thumb = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
  const int buttonWidth = thumb + 1 + (wide ? 2 : 0);
  const bool leftSide = combo->layoutDirection() == Qt::RightToLeft;
  QRect button =
      leftSide ? QRect(rect.left() + 1, rect.top() + 1, buttonWidth, rect.height() - 2)
               : QRect(rect.right() - buttonWidth, rect.top() + 1, buttonWidth, rect.height() - 2);
  p.fillRect(button, buttonFill);
  const QRect strip = leftSide ? QRect(button.right() + 1, button.top(), 5, button.height())
                               : QRect(button.left() - 5, button.top(), 5, button.height());
  if (editable) p.fillRect(strip, controlColor);
  const int line = leftSide ? button.right() : button.left();
  p.setPen(border);
  p.drawLine(line, button.top(), line, button.bottom());
  const QColor arrow = (!state.Enabled || state.Dropped) ? QColor(Qt::white) : QColor(Qt::black);
  p.setPen(arrow);
  const int startX = leftSide ? rect.left() + 5 : rect.right() - 10 + 1;
  const int top = rect.top() + (rect.height() - 16) / 2;
  const int lengths[3] = {5, 3, 1};
  for (int i = 0; i < 3; ++i)
    p.drawLine(startX + i, top + 10 + i, startX + i + lengths[i] - 1, top + 10 + i);
  p.restore();
}

void PaintEditFrame(QPainter& p, const QWidget* edit, const QRect& rect,
                    const TMenuPalette& palette, const TControlState& state) {
  p.save();
  Outline(p, {{ControlBorderColor(edit, palette, state), rect.adjusted(0, 0, -1, -1)}});
  p.restore();
}

namespace {

QColor ParentColor(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget() ? widget->parentWidget() : widget;
  return parent->palette().color(QPalette::Window);
}

// Right and bottom edges raised, or left and top pressed in.
void PaintEdges(QPainter& p, const QRect& r, const QColor& color, bool pressed) {
  p.setPen(color);
  if (pressed) {
    p.drawLine(r.left(), r.top() + 2, r.left(), r.bottom() - 2);
    p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
  } else {
    p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
    p.drawLine(r.left() + 2, r.bottom(), r.right() - 2, r.bottom());
  }
}

}  // namespace

QColor ButtonBorderBase(const TMenuPalette& palette, const TControlState& state) {
  if (state.Hot || state.Focused) return LightenColor(palette.SelectBorder, 60);
  return QApplication::palette().color(QPalette::Dark);
}

void PaintCheckBoxMark(QPainter& p, const QRect& box, const TMenuPalette& palette,
                       const TControlState& state, bool checked, bool greyed) {
  const QColor window = QApplication::palette().color(QPalette::Base);
  QColor fill = window;
  QColor outline = QApplication::palette().color(QPalette::Dark);
  if (state.Hot || state.Focused) {
    fill = palette.SelectFill;
    outline = palette.SelectBorder;
  }
  if (state.Pressed) fill = palette.CheckedSelectedFill;
  if (greyed) fill = QColor(192, 192, 192);
  p.save();
  p.setPen(outline);
  p.setBrush(fill);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  if (checked || greyed) {
    QColor tick = QApplication::palette().color(QPalette::Highlight);
    if (!state.Enabled)
      tick = palette.DisabledText;
    else if (state.Pressed)
      tick = window;
    else if (greyed)
      tick = QColor(128, 128, 128);
    p.setPen(tick);
    const int L = box.left(), B = box.bottom();
    for (int i = 0; i < 3; ++i) {
      p.drawLine(L + 2, B - 5 - i, L + 4, B - 3 - i);
      p.drawLine(L + 4, B - 3 - i, L + 9, B - 8 - i);
    }
  }
  p.restore();
}

void PaintRadioMark(QPainter& p, const QRect& box, const TMenuPalette& palette,
                    const TControlState& state, bool checked) {
  QColor fill = QApplication::palette().color(QPalette::Base);
  QColor outline = QApplication::palette().color(QPalette::Dark);
  if (state.Hot || state.Focused) {
    fill = palette.SelectFill;
    outline = palette.SelectBorder;
  }
  if (state.Pressed) fill = palette.CheckedSelectedFill;
  const QRect circle = box.adjusted(0, 0, -2, -2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(outline);
  p.setBrush(fill);
  p.drawEllipse(circle);
  if (checked) {
    const QColor dot =
        state.Enabled ? QApplication::palette().color(QPalette::Highlight) : palette.DisabledText;
    p.setPen(dot);
    p.setBrush(dot);
    p.drawEllipse(circle.adjusted(2, 2, -2, -2));
  }
  p.restore();
}

QColor ButtonFill(const QWidget* button, const TMenuPalette& palette, const TControlState& state) {
  if (state.Hot) return ControlHotFill(button);
  return button->property("Tag").toInt() == 1000 ? ControlRestFill(button) : palette.IconBack;
}

void PaintButtonFace(QPainter& p, const QWidget* button, const QRect& rect,
                     const TMenuPalette& palette, const TControlState& state) {
  const QColor base = ButtonBorderBase(palette, state);
  const QColor fill = ButtonFill(button, palette, state);
  p.save();
  p.fillRect(rect, ParentColor(button));
  p.setPen(LightenColor(base, 30));
  p.setBrush(fill);
  p.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 4, 4);
  if (state.Enabled)
    PaintEdges(p, rect.adjusted(0, 0, -1, -1), DarkenColor(base, 50), state.Pressed);
  p.restore();
}

void PaintButtonCaption(QPainter& p, const QWidget* button, const QRect& rect, const QString& text,
                        const QColor& under, bool enabled, bool isDefault) {
  const QColor ink = enabled ? button->palette().color(QPalette::ButtonText)
                             : button->palette().color(QPalette::Disabled, QPalette::ButtonText);
  p.setFont(button->font());
  PaintItemText(p, rect, Qt::AlignCenter | Qt::TextShowMnemonic, text, ink, under,
                isDefault && enabled);
}

void PaintSpeedButtonFace(QPainter& p, const QWidget* button, const QRect& rect,
                          const TMenuPalette& palette, const TControlState& state, bool flat) {
  QColor fill;
  if (state.Down)
    fill = state.Hot ? palette.CheckedSelectedFill : palette.CheckedFill;
  else if (state.Hot)
    fill = flat ? palette.SelectFill : ControlHotFill(button);
  else
    fill = flat ? ParentColor(button) : palette.IconBack;
  const QColor outline =
      state.Down ? palette.SelectBorder : LightenColor(ButtonBorderBase(palette, state), 30);
  p.save();
  p.fillRect(rect, fill);
  if (!flat || state.Hot || state.Down) {
    Outline(p, {{outline, rect.adjusted(0, 0, -1, -1)}});
    if (state.Down || state.Pressed)
      PaintEdges(p, rect.adjusted(0, 0, -1, -1), DarkenColor(ButtonBorderBase(palette, state), 50),
                 true);
  }
  p.restore();
}

void PaintPanelBevel(QPainter& p, const QRect& rect, const QColor& panelColor, bool raised,
                     int width) {
  const QColor dark = DarkenColor(panelColor, 60);
  const QColor light = LightenColor(panelColor, 60);
  const QColor topLeft = raised ? light : dark;
  const QColor bottomRight = raised ? dark : light;
  QRect r = rect;
  for (int i = 0; i < width && r.width() > 1 && r.height() > 1; ++i) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    r.adjust(1, 1, -1, -1);
  }
}

void PaintGroupBoxFrame(QPainter& p, const QWidget* box, const QRect& rect, const QString& caption,
                        bool threeD) {
  const QColor color = box->palette().color(QPalette::Window);
  const QColor dark = DarkenColor(color, 60);
  const QColor light = threeD ? LightenColor(color, 60) : dark;
  const QFontMetrics metrics(box->font());
  const QRect frame = rect.adjusted(0, metrics.height() / 2, 0, 0);
  p.save();
  Outline(p, {{dark, frame.adjusted(0, 0, -2, -2)}, {light, frame.adjusted(1, 1, -1, -1)}});
  if (!caption.isEmpty()) {
    const QString shown = QStringLiteral(" ") + caption + QStringLiteral(" ");
    const int width = metrics.horizontalAdvance(QString(shown).remove(QLatin1Char('&')));
    const bool rtl = box->layoutDirection() == Qt::RightToLeft;
    const QRect text =
        rtl ? QRect(rect.right() - 9 - width + 1, rect.top(), width, metrics.height())
            : QRect(rect.left() + 9, rect.top(), width, metrics.height());
    p.fillRect(text, color);
    p.setFont(box->font());
    p.setPen(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, shown);
  }
  p.restore();
}

void PaintControlBarBand(QPainter& p, const QRect& rect, const QColor& barColor) {
  p.fillRect(rect, LightenColor(barColor, 6));
  QColor grip = DarkenColor(barColor, 30);
  for (int y = rect.top() + 5; y <= rect.bottom() - 5; y += 2) {
    p.fillRect(QRect(rect.left() + 3, y, 3, 1), grip);
    grip = DarkenColor(grip, 7);
  }
}
