// TFlatMenuPainter: paints the menus of its form in a flat style (icon column, filled and
// outlined selection bar, square and round check marks, optional flat frame) and, for the
// control kinds it is told to, the borders of the form's combo boxes, edits and memos. In Qt the
// painting is a proxy style set on the chosen widgets; removing the painter gives each widget
// back the style it had.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>

class QFontMetrics;
class QPainter;
class QRect;
class QStyle;
class QWidget;

enum TPaintContainer {
  pccForm,
  pccFrame,
  pccToolbar,
  pccCoolbar,
  pccControlbar,
  pccPanel,
  pccScrollBox,
  pccGroupBox,
  pccTabSheet,
  pccPageScroller
};
enum TPaintControl {
  pcMainMenu,
  pcPopupMenu,
  pcToolbar,
  pcControlbar,
  pcCombo,
  pcEdit,
  pcMaskEdit,
  pcMemo,
  pcRichEdit,
  pcCheckBox,
  pcRadioButton,
  pcButton,
  pcBitBtn,
  pcSpeedButton,
  pcPanel,
  pcGroupBox
};
constexpr int kAllPaintContainers = (1 << 10) - 1;
constexpr int kAllPaintControls = (1 << 16) - 1;
constexpr int Bit(int ordinal) {
  return 1 << ordinal;
}

// A component, menu or item whose "Tag" property is 999 keeps its own look.
constexpr int kOwnLookTag = 999;
bool HasOwnLookTag(const QObject* object);

// ---- Colour functions ----
QColor LightenColor(const QColor& color, int percent);
QColor DarkenColor(const QColor& color, int amount);
QColor GreyColor(const QColor& color, int level);
QColor ContrastTextColor(const QColor& color, const QColor& fontColor);

// Draws a caption in `ink`, transparently. A soft shadow (for default items and buttons) is
// drawn first at four small offsets in `under`, the colour below the caption's top-left corner,
// darkened by 30, 30, 40 and 60.
void PaintItemText(QPainter& p, const QRect& rect, int flags, const QString& text,
                   const QColor& ink, const QColor& under, bool softShadow);

// The effective colours of one paint.
struct TMenuPalette {
  bool HighColor = true;
  QColor MenuBack, IconBack, SelectFill, SelectBorder, SelectText, CheckedFill, CheckedSelectedFill,
      CheckBorder, MenuBar, DisabledText, Separator, FlatFrame, FlatShadow;
};

class TFlatMenuPainter : public QObject {
  Q_OBJECT
 public:
  // The owner is the form whose menus and controls are painted.
  explicit TFlatMenuPainter(QWidget* owner);
  ~TFlatMenuPainter() override;

  bool Active() const { return active_; }
  void SetActive(bool on);
  int PaintControls() const { return paintControls_; }
  void SetPaintControls(int controls);
  int PaintContainers() const { return paintContainers_; }
  void SetPaintContainers(int containers);
  bool AutoDetect() const { return autoDetect_; }
  void SetAutoDetect(bool on) { autoDetect_ = on; }

  int DimLevel = 30;
  int GrayLevel = 10;
  QFont Font;
  QColor FontColor;  // clMenuText at creation
  QColor Color, IconBackColor, MenuBarColor, SelectColor, SelectBorderColor, SelectFontColor,
      DisabledColor, SeparatorColor, CheckedColor;
  int IconWidth = 24;
  bool DrawSelect = true;
  bool UseSystemColors = true;
  bool UseDimColor = false;
  bool OverrideOwnerDraw = false;
  bool Gradient = false;
  bool FlatMenu = false;
  bool DrawMenuBar = false;
  bool IsNTFamily = true;  // top-level items get the 8 extra pixels of that family

  QWidget* Form() const;
  TMenuPalette ComputePalette(bool highColor) const;
  // Size of a menu item: `caption` ("-" for a separator), its shortcut text, the image size,
  // and whether it sits on the form's menu bar. Never below `given`.
  QSize MeasureMenuItem(const QString& caption, const QString& shortcut, QSize image, bool topLevel,
                        QSize given = {}) const;
  // Whether the painter takes `widget` under its current settings.
  bool Qualifies(const QWidget* widget) const;
  // The widgets it paints now.
  QList<QWidget*> PaintedWidgets() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyToOwner(bool enable);
  void ApplyToWidget(QWidget* widget, bool enable);

  QPointer<QWidget> form_;
  QStyle* style_;                               // owned through the Qt parent
  QHash<QWidget*, QPointer<QStyle>> previous_;  // style each painted widget had before
  bool active_ = false;
  bool autoDetect_ = false;
  int paintControls_ = kAllPaintControls;
  int paintContainers_ = kAllPaintContainers;
};
