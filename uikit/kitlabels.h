// TKitLabel: a caption drawn with a one-colour shadow, laid out vertically in its bounds, with an
// optional focus rectangle while its focus control has the focus and an accelerator that moves
// the focus to that control.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/db/dbtypes.h"  // TAlignment

class QPainter;

enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Draws `text` first in the shadow rectangle (the rectangle moved by `shadowSize` towards
// `position`) in `shadowColor`, then in `rect` in the painter's pen colour, with the same Qt
// text `flags`. With `measure` nothing is drawn. `rect` becomes the union of both rectangles;
// the result is the shadow's text height plus the shadow size (the height when not positive).
int DrawShadowedText(QPainter& canvas, const QString& text, TShadowPosition position,
                     const QColor& shadowColor, int shadowSize, int flags, QRect& rect,
                     bool measure = false);

class TKitLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TKitLabel(QWidget* parent = nullptr);
  ~TKitLabel() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QWidget* FocusControl() const;
  void SetFocusControl(QWidget* control);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  QColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(const QColor& color);
  TShadowPosition ShadowPos() const { return shadowPos_; }
  void SetShadowPos(TShadowPosition pos);
  int ShadowSize() const { return shadowSize_; }
  void SetShadowSize(int size);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool on);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);

  bool MouseInControl() const { return mouseInControl_; }
  bool Focused() const { return focused_; }

  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  // The caption's accelerator: focuses `FocusControl`; true when the key was handled.
  bool DialogChar();

  virtual QColor TextColor() const;
  virtual QString DisplayCaption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int DoDrawText(QPainter& canvas, QRect& rect, int flags, bool measure) const;
  int BaseFlags() const;
  void AdjustBounds();
  void UpdateShortcut();
  void FocusChanged(QWidget* now);
  void UpdateTracking();
  void SetMouseIn(bool in);

  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  QString caption_;
  QColor color_;
  QPointer<QWidget> focusControl_;
  TTextLayout layout_ = tlTop;
  QColor shadowColor_;
  TShadowPosition shadowPos_ = spLeftTop;
  int shadowSize_ = 1;
  bool showAccelChar_ = true;
  bool showFocus_ = false;
  bool transparent_ = false;
  bool wordWrap_ = false;
  bool focused_ = false;
  bool mouseInControl_ = false;
  bool dragging_ = false;
  int shortcutId_ = 0;
};
