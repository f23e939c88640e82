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

// Hot fill: the same base as the rest fill, lightened by 40.
QColor ControlHotFill(const QWidget* widget);

struct TControlState {
  bool Hot = false;      // mouse over the control
  bool Focused = false;  // it has the focus
  bool Dropped = false;  // a combo box's list is open
  bool Enabled = true;
  bool Pressed = false;  // held down by the mouse or the space bar
  bool Down = false;     // a speed button that stays down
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

// Button outlines: the selection outline lightened by 60 when hot or focused, else the button
// shadow; the outline proper is that base lightened by 30.
QColor ButtonBorderBase(const TMenuPalette& palette, const TControlState& state);

// A check box's square (the mark box, already placed) and its tick.
void PaintCheckBoxMark(QPainter& p, const QRect& box, const TMenuPalette& palette,
                       const TControlState& state, bool checked, bool greyed);
// A radio button's circle, one pixel smaller than the check box square.
void PaintRadioMark(QPainter& p, const QRect& box, const TMenuPalette& palette,
                    const TControlState& state, bool checked);
// A push button's fill: the hot fill, or at rest the icon column colour (the rest fill for
// controls with Tag 1000).
QColor ButtonFill(const QWidget* button, const TMenuPalette& palette, const TControlState& state);
// A push button's face: the parent's colour behind a rounded rectangle with a raised or pressed
// edge.
void PaintButtonFace(QPainter& p, const QWidget* button, const QRect& rect,
                     const TMenuPalette& palette, const TControlState& state);
// The caption centred; a default button's caption gets the soft shadow.
void PaintButtonCaption(QPainter& p, const QWidget* button, const QRect& rect, const QString& text,
                        const QColor& under, bool enabled, bool isDefault);
// A speed button's face; `flat` shows the outline only when hot or down.
void PaintSpeedButtonFace(QPainter& p, const QWidget* button, const QRect& rect,
                          const TMenuPalette& palette, const TControlState& state, bool flat);
// A panel's bevel of `width` pixels in its colour darkened and lightened by 60.
void PaintPanelBevel(QPainter& p, const QRect& rect, const QColor& panelColor, bool raised,
                     int width);
// A group box frame from half a text height below the top, interrupted behind the caption
// that stands 9 pixels from the left edge (right edge right-to-left).
void PaintGroupBoxFrame(QPainter& p, const QWidget* box, const QRect& rect, const QString& caption,
                        bool threeD);
// A control bar band: the bar's colour lightened by 6 and a grip of short lines.
void PaintControlBarBand(QPainter& p, const QRect& rect, const QColor& barColor);
