// The control half of the flat painter: which widgets it takes (by kind and by parent), and how
// the borders of combo boxes, edits and memos are drawn over their own painting.
#pragma once

#include <QColor>

class QPainter;
class QRect;
class QWidget;
class TFlatMenuPainter;
struct TMenuPalette;

// The painter member a widget falls under (-1 for none).
int ControlKind(const QWidget* widget);
// The container member of a widget's parent (-1 for none).
int ContainerKind(const QWidget* parent, const QWidget* form);

// Rest fill: the parent's colour lightened by 16 for controls with Tag 1000, else the button face.
QColor ControlRestFill(const QWidget* widget);

struct TControlState {
  bool Hot = false;      // mouse over the control
  bool Focused = false;  // it has the focus
  bool Dropped = false;  // a combo box's list is open
  bool Enabled = true;
};

// Border colour of a combo box, edit or memo in the given state.
QColor ControlBorderColor(const QWidget* widget, const TMenuPalette& palette,
                          const TControlState& state);
// Draws a combo box's frame and button over what the control drew.
void PaintComboFrame(QPainter& p, const QWidget* combo, const QRect& rect,
                     const TMenuPalette& palette, const TControlState& state, bool editable);
// A one-pixel border along the edge of an edit or memo.
void PaintEditFrame(QPainter& p, const QWidget* edit, const QRect& rect,
                    const TMenuPalette& palette, const TControlState& state);
