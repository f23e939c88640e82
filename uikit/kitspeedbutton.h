// The kit's speed button: a glyph of up to five pictures, an optional caption, flat and
// transparent looks, radio-like groups, auto-repeat while held and an attached drop-down menu.
// It is also the base of the buttons inside the combo edits, the calendar and the calculator.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "uikit/kittypes.h"

#include <QMenu>
class QAction;
class QTimer;

enum TSpeedFace { sfUp, sfDisabled, sfDown, sfExclusive, sfInactive };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
enum TKitDropDownMenuPos { dmpBottom, dmpRight };

// Builds each face picture of a glyph once and paints faces (glyph, caption, drop mark).
class TKitButtonGlyph {
 public:
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);  // also picks NumGlyphs from a width that is a multiple
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);
  QColor TransparentColor() const { return transparent_; }
  void SetTransparentColor(const QColor& color);
  bool WordWrap = false;
  TAlignment Alignment = taCenter;
  std::function<void()> OnChange;

  // The picture of a face; null when the glyph is empty.
  QPixmap Face(TSpeedFace face);
  void ReleaseFaces();
  QSize GlyphSize() const;
  QColor GrayColor(const QColor& color, const QColor& buttonFace) const;
  QString FitCaption(const QString& caption, const QFontMetrics& fm, int maxWidth) const;
  // Paints glyph, caption and drop mark into client; gives the caption rectangle.
  QRect PaintFace(QPainter& canvas, const QRect& client, TSpeedFace face, bool dropMark,
                  int spacing, int margin, TButtonLayout layout, const QString& caption,
                  const QPalette& palette);
  static void DrawDropMark(QPainter& canvas, int x, int y, TSpeedFace face,
                           const QPalette& palette);

 private:
  QPixmap glyph_;
  int numGlyphs_ = 1;
  QColor transparent_{0xFF, 0x00, 0xFF};
  std::array<QPixmap, 5> faces_;
  std::array<bool, 5> built_{};
};

// Draws the 3-D frame of a speed button and gives the rectangle inside it.
QRect DrawSpeedFrame(QPainter& canvas, const QRect& client, bool pressed, TButtonStyle style,
                     bool flat, const QPalette& palette);

class TKitSpeedButton : public QWidget {
 public:
  explicit TKitSpeedButton(QWidget* parent = nullptr);
  ~TKitSpeedButton() override;

  TAlignment Alignment() const { return glyph_.Alignment; }
  void SetAlignment(TAlignment value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  bool AllowTimer() const { return allowTimer_; }
  void SetAllowTimer(bool value);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);
  bool Down() const { return down_; }
  void SetDown(bool value);
  QMenu* DropDownMenu() const { return menu_; }
  void SetDropDownMenu(QMenu* menu);  // borrowed; forgotten when the menu is destroyed
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  const QPixmap& Glyph() const { return glyph_.Glyph(); }
  void SetGlyph(const QPixmap& value);
  bool GrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  int InitPause = 500;
  int RepeatInterval = 100;
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value);  // -1 or more
  bool MarkDropDown() const { return markDropDown_; }
  void SetMarkDropDown(bool value);
  TKitDropDownMenuPos MenuPosition = dmpBottom;
  int ModalResult = 0;
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const { return glyph_.WordWrap; }
  void SetWordWrap(bool value);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint);  // "short|long": the short part is the tool tip
  // The linked action (borrowed; forgotten when destroyed): the button follows its text,
  // enabled state, hint and visibility, a grouped button its checked state, an empty glyph
  // takes its icon; a click triggers it unless OnClick is set.
  QAction* Action() const { return action_; }
  void SetAction(QAction* action);

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;

  TSpeedFace FaceState() const { return faceState_; }
  bool MouseInControl() const { return mouseInControl_; }
  // Shows the key going down and up and clicks (the calculator's keyboard uses it).
  void PressAndClick();
  virtual void Click();
  // The point where the drop-down menu opens, in client coordinates.
  QPoint DropDownMenuPoint() const;

 protected:
  virtual void DrawContent(QPainter& canvas, const QRect& rect, bool dropMark, TSpeedFace face);
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;  // the caption's accelerator (Alt + the "&" letter)
  // The linked action changed; with checkDefaults only properties still at their defaults
  // follow it.
  virtual void ActionChange(bool checkDefaults);
  // One tick of the repeat timer.
  void RepeatTimerExpired();
  void SetFaceState(TSpeedFace face);
  bool dragging_ = false;

 private:
  void ReleasePress(const QPoint& pos);
  void ButtonPressed(TKitSpeedButton* sender);  // the group broadcast
  void BroadcastGroup();
  void RefreshHover();
  void SetMouseInControl(bool value);

  TKitButtonGlyph glyph_;
  TSpeedFace faceState_ = sfUp;
  QString caption_;
  bool allowAllUp_ = false, allowTimer_ = false, down_ = false, flat_ = false;
  bool grayedInactive_ = true, markDropDown_ = true, transparent_ = false;
  bool mouseInControl_ = false, menuTracking_ = false;
  int groupIndex_ = 0, margin_ = -1, spacing_ = 1;
  TButtonLayout layout_ = blGlyphTop;
  TButtonStyle style_ = bsAutoDetect;
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
  QMetaObject::Connection actionWatch_;
  int accelId_ = 0;                // the caption's accelerator in the shortcut map; 0 when none
  QTimer* repeatTimer_ = nullptr;  // owned through the Qt parent
};

// The calendar's navigation button: repeats while held, old-style frame.
class TKitTimerSpeedButton : public TKitSpeedButton {
 public:
  explicit TKitTimerSpeedButton(QWidget* parent = nullptr);
};
