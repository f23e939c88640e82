// Numeric edits: combo edits that keep a floating-point value between optional bounds, accept
// only characters that keep the text a number, and show the value through a display format
// while the field is not being edited; and the pocket calculator that drops down under
// TKitCustomCalcEdit.
#pragma once

#include <QFrame>
#include <vector>

#include "uikit/comboedit.h"
#include "uikit/dateutil.h"  // EKitConvertError
#include "uikit/kitutils.h"

class EKitRangeError : public std::runtime_error {
 public:
  explicit EKitRangeError(const QString& message)
      : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

// Number text as typed (thousand separators, "." or ",") made ready for conversion.
QString NumTextToValue(const QString& text);
// Digits of the integer part grouped by thousands (when group is set); sign, fraction and
// exponent kept.
QString GroupThousands(const QString& s, bool group);
bool LooksLikeFloat(const QString& text);

class TCustomNumEdit : public TCustomComboEdit {
 public:
  explicit TCustomNumEdit(QWidget* parent = nullptr);

  double Value();
  void SetValue(double value);
  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int value);
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& value);
  // Alignment of the display text (the box itself stays left while typing).
  TAlignment Alignment() const { return displayAlignment_; }
  void SetAlignment(TAlignment value);
  bool BeepOnError() const { return beepOnError_; }
  void SetBeepOnError(bool value);
  bool CheckOnExit = false;
  bool ZeroEmpty() const { return zeroEmpty_; }
  void SetZeroEmpty(bool value);
  bool FormatOnEditing() const { return formatOnEditing_; }
  void SetFormatOnEditing(bool value);
  // Text write parses the number (conversion error on a text that is no number).
  QString Text() const { return TCustomComboEdit::Text(); }
  void SetText(const QString& text);
  int IntegerValue() { return static_cast<int>(Value()); }
  void SetIntegerValue(int value) { SetValue(value); }
  bool Editing() const { return editing_; }
  // What the field shows while not being edited.
  virtual QString DisplayTextOf();
  QString FormatDisplayValue(double value) const;
  void Clear();
  virtual void Reset();

 protected:
  virtual void ShowValueInText();
  virtual QString DefaultNumFormat() const { return QStringLiteral(",0.##"); }
  QPixmap DefaultButtonGlyph() const override { return KitEditGlyph(QStringLiteral("CEDITBMP")); }
  int DefaultNumGlyphs() const override { return 2; }
  virtual bool AcceptsChar(QChar key);
  virtual void SyncCalculator() {}
  void RegroupEditText();
  double ClampValue(bool raiseError, double value) const;
  // Text into Value; throws EKitConvertError or the mask's error.
  void TakeTextValue();
  void CheckRangeOnExit();
  void TakePopupValue(const QVariant& value) override;
  bool KeyPress(QChar& ch) override;
  void DoEnter() override;
  bool DoExit() override;
  void DoPaste() override;
  void Change() override;
  void paintEvent(QPaintEvent* event) override;
  void InitNumFormat();  // constructors of derived classes call it once DefaultNumFormat is theirs
  bool formatting_ = false;

 private:
  void SetEditFocused(bool value);
  double value_ = 0, minValue_ = 0, maxValue_ = 0;
  int decimalPlaces_ = 2;
  QString displayFormat_;
  TAlignment displayAlignment_ = taRightJustify;
  bool beepOnError_ = true, zeroEmpty_ = true, formatOnEditing_ = false, editing_ = false;
};

// The published numeric edit, without a button.
class TCurrencyEdit : public TCustomNumEdit {
 public:
  explicit TCurrencyEdit(QWidget* parent = nullptr);

 protected:
  QString DefaultNumFormat() const override;
};

// ---- calculator ----

class TCalculatorPanel;

// One calculator key with its kind (1..28).
class TCalcButton : public TKitSpeedButton {
 public:
  TCalcButton(int kind, QWidget* parent);
  int Kind() const { return kind_; }
  int Tag() const { return kind_ <= 22 ? kind_ - 1 : -1; }

 private:
  int kind_;
};

enum TCalcState { csFirst, csValid, csError };

class QLabel;

// clPopup: the 19 keys of the drop-down; clDialog: all 28 keys with the memory keys, OK, Cancel
// and the memory indicator.
enum TCalcPanelLayout { clPopup, clDialog };

class TCalculatorPanel : public QFrame {
 public:
  explicit TCalculatorPanel(QWidget* parent = nullptr, TCalcPanelLayout layout = clPopup);

  QString DisplayText() const { return display_; }
  double DisplayValue() const;
  void SetDisplayValue(double value);  // SetCalcDisplay
  TCalcState Status() const { return status_; }
  QChar Operator() const { return operator_; }
  int Precision() const { return precision_; }
  void SetPrecision(int value) { precision_ = std::max(2, value); }
  bool BeepOnError = true;
  double Memory = 0;

  void CalcKeyPress(QChar key);
  // A typed character: presses the key that carries it, if any, else processes it.
  void CalcPressKey(QChar key);
  void Clear();
  // Starts the value shown when the calculator opens: first-key state, operator "=".
  void Load(double value);
  TCalcButton* ButtonFor(QChar key) const;
  TCalcButton* ButtonOfKind(int kind) const;
  // What a key does when pressed (clicked, or typed through CalcPressKey).
  void CalcButtonClick(TCalcButton* button);
  // The memory indicator's text: "M" while the memory is not 0 (dialog layout only).
  QString MemoryIndicator() const;

  std::function<void(QChar&)> OnKeyHook;
  std::function<void()> OnResult;
  std::function<void()> OnDisplayChange;
  std::function<void()> OnTextChange;
  std::function<void()> OnError;
  std::function<void()> OnOK;
  std::function<void()> OnCancel;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CheckFirst();
  void CalcError();
  void SetDisplay(const QString& text);
  // An operation's result, without the noise of binary arithmetic in its last digits.
  // casas: the decimals it can have (-1 unknown: 13 significant digits are kept).
  void SetResult(double value, int casas = -1);
  void BuildKeys(TCalcPanelLayout layout);
  void MemoryKey(int kind);
  void ShowMemory();

  QString display_ = QStringLiteral("0");
  TCalcState status_ = csFirst;
  QChar operator_ = QLatin1Char('=');
  double operand_ = 0;
  int operandCasas_ = 0;  // the operand's decimals as it was shown; -1 unknown
  int precision_ = 15;
  std::vector<TCalcButton*> buttons_;
  QLabel* memoryLabel_ = nullptr;  // dialog layout only; owned by the panel
};

// The keypad inside the drop-down: never takes the focus.
class TLocCalculator : public TCalculatorPanel {
 public:
  explicit TLocCalculator(QWidget* parent = nullptr);
};

class TPopupCalculator : public TPopupWindow {
 public:
  explicit TPopupCalculator(TCustomComboEdit* owner);
  QVariant PopupGetValue() override;
  void PopupSetValue(const QVariant& value) override;
  QString PopupDisplayText() const override;
  void PopupKeyPress(QChar ch) override;
  TCalculatorPanel* Panel() const { return panel_; }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {}  // only "=" (or Enter) accepts

 private:
  TLocCalculator* panel_;
};

// Numeric edit with the calculator drop-down (published by the data-aware calculator edit).
class TKitCustomCalcEdit : public TCustomNumEdit {
 public:
  explicit TKitCustomCalcEdit(QWidget* parent = nullptr);
  ~TKitCustomCalcEdit() override;
  TPopupCalculator* CalculatorPopup() const { return static_cast<TPopupCalculator*>(Popup()); }
  // Precision and beep setting of the calculator (the precision never goes below 2).
  void ApplyCalcSettings(int precision, bool beepOnError);

 protected:
  void SyncCalculator() override;
};
