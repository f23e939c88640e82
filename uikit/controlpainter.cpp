#include "uikit/controlpainter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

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
  return -1;
}

int ContainerKind(const QWidget* parent, const QWidget* form) {
  if (parent == nullptr) return -1;
  if (parent == form || parent->isWindow()) return pccForm;
  if (qobject_cast<const QToolBar*>(parent)) return pccToolbar;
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
  p.setBrush(Qt::NoBrush);
  p.setPen(parentColor);
  p.drawRect(rect.adjusted(0, 0, -1, -1));
  p.setPen(controlColor);
  p.drawRect(rect.adjusted(1, 1, -2, -2));
  p.setPen(border);
  const bool wide = state.Hot || state.Focused || state.Dropped;
  p.drawRect(wide ? rect.adjusted(0, 0, -1, -1) : rect.adjusted(1, 1, -2, -2));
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
  p.setBrush(Qt::NoBrush);
  p.setPen(ControlBorderColor(edit, palette, state));
  p.drawRect(rect.adjusted(0, 0, -1, -1));
  p.restore();
}
