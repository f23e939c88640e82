// Spin edits: a number edit stepped up and down by a button pair, the arrow keys or a held
// button; and the free-standing diagonal spin button that walks between records.
#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <functional>

#include "uikit/kittypes.h"

class QTimer;

// A square button split by its diagonal (bottom-left to top-right) into an upper and a lower
// half, repeating its click while held.
class TKitSpinButton : public QWidget {
 public:
  enum THalf { tbNone, tbTop, tbBottom };
  explicit TKitSpinButton(QWidget* parent = nullptr);

  QPixmap UpGlyph() const { return upGlyph_; }
  void SetUpGlyph(const QPixmap& glyph);  // a null pixmap brings back the default
  QPixmap DownGlyph() const { return downGlyph_; }
  void SetDownGlyph(const QPixmap& glyph);
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }  // forgotten when freed
  void SetHint(const QString& hint) { setToolTip(hint.section(QLatin1Char('|'), 0, 0)); }
  std::function<void()> OnTopClick;
  std::function<void()> OnBottomClick;

  THalf HalfAt(const QPoint& pos) const;
  THalf Pressed() const { return pressed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void TimerExpired();  // one tick of the repeat timer

 private:
  void FireClick(THalf half);
  THalf pressed_ = tbNone, firstPressed_ = tbNone;
  bool mouseDown_ = false;
  QPixmap upGlyph_, downGlyph_;
  QPointer<QWidget> focusControl_;
  QTimer* timer_ = nullptr;
};

// Vertical arrow pair of the standard button kind.
class TKitUpDown : public QWidget {
 public:
  explicit TKitUpDown(QWidget* parent = nullptr);
  static int UpDownWidth();
  std::function<void(bool up)> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int pressed_ = 0;  // 1 up, -1 down
};

enum TSpinButtonKind { bkStandard, bkDiagonal };
enum TValueType { vtInteger, vtFloat, vtHex };

class TKitSpinEdit : public QLineEdit {
 public:
  explicit TKitSpinEdit(QWidget* parent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool ArrowKeys = true;
  TSpinButtonKind ButtonKind() const { return buttonKind_; }
  void SetButtonKind(TSpinButtonKind kind);
  int Decimal() const { return decimal_; }
  void SetDecimal(int value);
  bool EditorEnabled = true;
  double Increment() const { return increment_; }
  void SetIncrement(double value) { increment_ = value; }
  double MaxValue = 0;
  double MinValue = 0;
  TValueType ValueType() const { return valueType_; }
  void SetValueType(TValueType value);
  // The text's number within the bounds: a typed 15 in a 1..12 field reads 12 even before
  // the field is left (Enter reaches the default button first).
  double Value() const;
  void SetValue(double value);
  int GetAsInteger() const { return static_cast<int>(Value()); }
  void SetAsInteger(int value) { SetValue(value); }
  bool AutoSelect = true;
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  int MaxLength() const { return maxLength() == 32767 ? 0 : maxLength(); }
  void SetMaxLength(int n) { setMaxLength(n > 0 ? n : 32767); }
  QString Text() const { return text(); }
  void SetText(const QString& t) { setText(t); }
  bool Modified() const { return isModified(); }

  std::function<void()> OnChange;
  std::function<void()> OnTopClick;
  std::function<void()> OnBottomClick;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  // Asked when the focus leaves, before the value is brought within the bounds: false keeps
  // the user in the edit with what he typed (the handler told him why).
  std::function<bool()> OnValidate;
  std::function<void(QChar& key)> OnKeyPress;

  virtual bool CharAllowed(QChar key) const;
  virtual void StepUp();
  virtual void StepDown();
  double ClampSpinValue(double value) const;
  TKitSpinButton* SpinButton() const { return spinButton_; }
  TKitUpDown* UpDown() const { return upDown_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double TextValue() const;  // the text's number as typed, unbounded
  void Step(double delta, bool up);
  void RebuildSpinButtons();
  void PlaceSpinButtons();
  TAlignment alignment_ = taLeftJustify;
  TSpinButtonKind buttonKind_ = bkDiagonal;
  int decimal_ = 2;
  double increment_ = 1;
  TValueType valueType_ = vtInteger;
  bool changing_ = false;
  bool validating_ = false;  // a message box of OnValidate takes the focus away
  QWidget* host_ = nullptr;
  TKitSpinButton* spinButton_ = nullptr;
  TKitUpDown* upDown_ = nullptr;
};
