#include "uikit/calcedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

#include "platform/ui/message_service.h"
#include "uikit/kitlocale.h"

namespace {

QChar Dec() {
  return KitFormatSettings().DecimalSeparator;
}

// A result of binary arithmetic carries noise in its last digits (1234,56 - 1234,55 gives
// 0,00999999999999091): 13 significant digits, correctly rounded, keep every digit typed and
// drop the noise.
double SemRuidoBinario(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  return QByteArray::number(v, 'g', 13).toDouble();
}

// The value rounded half away from zero to a number of decimals, as a person rounds the
// decimal number typed (2,675 to 2,68), not its binary neighbour.
double ArredondaCasas(double v, int casas) {
  const double escala = std::pow(10.0, casas);
  return std::round(SemRuidoBinario(v * escala)) / escala;
}

// The decimals of a number as the display shows it; -1 when it is in exponent form.
int CasasDoTexto(const QString& texto) {
  if (texto.contains(QLatin1Char('E'), Qt::CaseInsensitive)) return -1;
  const qsizetype i = texto.indexOf(Dec());
  return i < 0 ? 0 : int(texto.size() - i - 1);
}

QString ConvertErrorText(const QString& text) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

// Decimals of a number text after NumTextToValue (those before an exponent).
int DecimalsOf(const QString& s) {
  const int i = s.indexOf(Dec());
  if (i < 0) return 0;
  const int e = s.toUpper().indexOf(QLatin1Char('E'), i);
  return (e > i ? e : int(s.size())) - i - 1;
}

}  // namespace

QString NumTextToValue(const QString& text) {
  const TKitFormatSettings& fs = KitFormatSettings();
  QString s = text.trimmed();
  if (fs.DecimalSeparator != fs.ThousandSeparator) s.remove(fs.ThousandSeparator);
  if (fs.DecimalSeparator != QLatin1Char('.') && fs.ThousandSeparator != QLatin1Char('.'))
    s.replace(QLatin1Char('.'), fs.DecimalSeparator);
  if (fs.DecimalSeparator != QLatin1Char(',') && fs.ThousandSeparator != QLatin1Char(','))
    s.replace(QLatin1Char(','), fs.DecimalSeparator);
  if (s.isEmpty()) s = QStringLiteral("0");
  if (s == QLatin1String("-")) s = QStringLiteral("-0");
  return s;
}

QString GroupThousands(const QString& s, bool group) {
  int end = s.size();
  const int dec = s.indexOf(Dec());
  const int e = s.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
  if (dec >= 0) end = dec;
  if (e >= 0 && e < end) end = e;
  QString sign;
  int begin = 0;
  if (begin < end && (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-'))) {
    sign = s[0];
    begin = 1;
  }
  QString digits;
  int count = 0;
  for (int i = end - 1; i >= begin; --i) {
    if (!s[i].isDigit()) continue;
    digits.prepend(s[i]);
    ++count;
    if (group && count % 3 == 0 && i > begin) digits.prepend(KitFormatSettings().ThousandSeparator);
  }
  return sign + digits + s.mid(end);
}

bool LooksLikeFloat(const QString& text) {
  for (QChar c : text)
    if (!(c == QLatin1Char('+') || c == QLatin1Char('-') || c.isDigit() || c == QLatin1Char('E') ||
          c == QLatin1Char('e') || c == Dec()))
      return false;
  double v = 0;
  return text.size() <= 63 && KitTextToFloat(text, v);
}

// ---- TCustomNumEdit ----

TCustomNumEdit::TCustomNumEdit(QWidget* parent) : TCustomComboEdit(parent) {
  displayFormat_ = DefaultNumFormat();
  TCustomComboEdit::SetAlignment(taLeftJustify);
  ShowValueInText();
  SetGlyphKind(gkDefault);
  SetButtonWidth(20);
}

void TCustomNumEdit::InitNumFormat() {
  displayFormat_ = DefaultNumFormat();
  update();
}

double TCustomNumEdit::ClampValue(bool raiseError, double v) const {
  double r = v;
  if (minValue_ < maxValue_) {
    r = std::clamp(v, minValue_, maxValue_);
  } else if (minValue_ > maxValue_) {
    if (maxValue_ == 0 && v < minValue_)
      r = minValue_;
    else if (minValue_ == 0 && v > maxValue_)
      r = maxValue_;
  }
  if (raiseError && r != v) {
    const auto fmt = [this](double x) {
      return QString::number(x, 'f', decimalPlaces_).replace(QLatin1Char('.'), Dec());
    };
    throw EKitRangeError(
        QStringLiteral("Value must be between %1 and %2").arg(fmt(minValue_), fmt(maxValue_)));
  }
  return r;
}

void TCustomNumEdit::TakeTextValue() {
  const QString t = TCustomComboEdit::Text();
  double v = 0;
  if (!KitTextToFloat(NumTextToValue(t), v)) throw EKitConvertError(ConvertErrorText(t));
  value_ = ClampValue(false, v);
}

double TCustomNumEdit::Value() {
  try {
    TakeTextValue();
  } catch (const EKitConvertError&) {
    value_ = minValue_;
  }
  return value_;
}

void TCustomNumEdit::SetValue(double value) {
  value_ = ClampValue(false, value);
  ShowValueInText();
  update();
}

void TCustomNumEdit::SetText(const QString& text) {
  double v = 0;
  if (!KitTextToFloat(NumTextToValue(text), v)) throw EKitConvertError(ConvertErrorText(text));
  value_ = ClampValue(false, v);
  ShowValueInText();
  update();
}

void TCustomNumEdit::SetMinValue(double value) {
  if (value == minValue_) return;
  minValue_ = value;
  SetValue(Value());
}

void TCustomNumEdit::SetMaxValue(double value) {
  if (value == maxValue_) return;
  maxValue_ = value;
  SetValue(Value());
}

void TCustomNumEdit::SetDecimalPlaces(int value) {
  if (value == decimalPlaces_) return;
  decimalPlaces_ = std::max(0, value);
  ShowValueInText();
  update();
}

void TCustomNumEdit::SetDisplayFormat(const QString& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  update();
  ShowValueInText();
}

void TCustomNumEdit::SetAlignment(TAlignment value) {
  displayAlignment_ = value;
  if (formatOnEditing_) TCustomComboEdit::SetAlignment(value);
  update();
}

void TCustomNumEdit::SetBeepOnError(bool value) {
  beepOnError_ = value;
  SyncCalculator();
}

void TCustomNumEdit::SetZeroEmpty(bool value) {
  zeroEmpty_ = value;
  ShowValueInText();
}

void TCustomNumEdit::SetFormatOnEditing(bool value) {
  formatOnEditing_ = value;
  TCustomComboEdit::SetAlignment(value ? displayAlignment_ : taLeftJustify);
  if (!editing_) return;
  if (value) {
    RegroupEditText();
  } else {
    try {
      TakeTextValue();
    } catch (const std::exception&) {
    }
    ShowValueInText();
  }
}

void TCustomNumEdit::ShowValueInText() {
  QString fmt = QStringLiteral("0");
  if (decimalPlaces_ > 0) fmt += QLatin1Char('.') + QString(decimalPlaces_, QLatin1Char('#'));
  const bool old = formatting_;
  formatting_ = true;
  ShowText(value_ != 0 || !zeroEmpty_ ? KitFormatFloat(fmt, value_) : QString());
  formatting_ = old;
}

QString TCustomNumEdit::FormatDisplayValue(double value) const {
  return displayFormat_.isEmpty() ? KitFloatToText(value) : KitFormatFloat(displayFormat_, value);
}

QString TCustomNumEdit::DisplayTextOf() {
  return FormatDisplayValue(Value());
}

void TCustomNumEdit::Clear() {
  TCustomComboEdit::SetText(QString());
}

void TCustomNumEdit::Reset() {
  ShowValueInText();
  SelectAll();
}

bool TCustomNumEdit::AcceptsChar(QChar key) {
  QString s = TCustomComboEdit::Text();
  if (hasSelectedText())
    s.replace(selectionStart(), selectedText().size(), key);
  else
    s.insert(cursorPosition(), key);
  s = NumTextToValue(s);
  if (DecimalsOf(s) > decimalPlaces_) return false;
  if (!LooksLikeFloat(s)) return false;
  if (minValue_ >= 0 && maxValue_ > 0 && s.startsWith(QLatin1Char('-'))) return false;
  return true;
}

bool TCustomNumEdit::KeyPress(QChar& ch) {
  static const QString calcChars = QStringLiteral("\b\r%*+,-./0123456789=CQR_");
  if (PopupShown() && (calcChars.contains(ch.toUpper()) || ch == Dec())) {
    Popup()->PopupKeyPress(ch);
    return true;
  }
  if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) ch = Dec();
  if (TCustomComboEdit::KeyPress(ch)) return true;
  if (ch == QChar(27)) {
    Reset();
    return false;  // Esc still reaches the form's cancel button
  }
  if (ch.unicode() < 32) return false;
  if (!AcceptsChar(ch)) {
    if (beepOnError_) SoundBeep();
    return true;
  }
  return false;
}

void TCustomNumEdit::RegroupEditText() {
  const QString t = TCustomComboEdit::Text();
  if (t.isEmpty() || t == QLatin1String("-")) return;
  const int fromEnd = t.size() - cursorPosition();
  const QString s = GroupThousands(NumTextToValue(t), displayFormat_.contains(QLatin1Char(',')));
  const bool old = formatting_;
  formatting_ = true;
  ShowText(s);
  formatting_ = old;
  if (hasFocus()) setCursorPosition(std::max(0, int(s.size()) - fromEnd));
}

void TCustomNumEdit::Change() {
  if (formatting_) return;
  if (editing_ && formatOnEditing_) RegroupEditText();
  TCustomComboEdit::Change();
}

void TCustomNumEdit::SetEditFocused(bool value) {
  if (editing_ == value) return;
  editing_ = value;
  update();
  if (value) {
    ShowValueInText();
    if (formatOnEditing_) RegroupEditText();
  }
}

void TCustomNumEdit::DoEnter() {
  SetEditFocused(true);
  TCustomComboEdit::DoEnter();
}

void TCustomNumEdit::CheckRangeOnExit() {
  if (!CheckOnExit) return;
  const QString t = TCustomComboEdit::Text();
  double v = 0;
  if (!KitTextToFloat(NumTextToValue(t), v)) throw EKitConvertError(ConvertErrorText(t));
  ClampValue(true, v);
}

bool TCustomNumEdit::DoExit() {
  try {
    CheckRangeOnExit();
    TakeTextValue();
  } catch (const EKitConvertError& e) {
    selectAll();
    platform::ui::MessageDlg(e.Message, platform::ui::mtError, platform::ui::mbOK);
    return false;
  } catch (const EKitRangeError& e) {
    selectAll();
    platform::ui::MessageDlg(e.Message, platform::ui::mtError, platform::ui::mbOK);
    return false;
  }
  SetEditFocused(false);
  ShowValueInText();
  setCursorPosition(0);
  return TCustomComboEdit::DoExit();
}

void TCustomNumEdit::DoPaste() {
  if (!DirectInput() || ReadOnly()) return;
  const QString old = TCustomComboEdit::Text();
  paste();
  try {
    // A pasted amount gets no more decimals than a typed one: the field would keep a value
    // (10,005) that its display rounds one way and a cent rounding may take the other.
    if (DecimalsOf(NumTextToValue(TCustomComboEdit::Text())) > decimalPlaces_)
      throw EKitConvertError(ConvertErrorText(TCustomComboEdit::Text()));
    TakeTextValue();
  } catch (const std::exception&) {
    ShowText(old);
    selectAll();
    if (beepOnError_) SoundBeep();
  }
}

void TCustomNumEdit::TakePopupValue(const QVariant& value) {
  // the edit keeps its own decimals: a result such as 0,00999999999999091 arrives as 0,01
  double v = value.toDouble();
  if (decimalPlaces_ >= 0 && decimalPlaces_ <= 15 && std::isfinite(v))
    v = ArredondaCasas(v, decimalPlaces_);
  TCustomComboEdit::TakePopupValue(KitFloatToText(v));
}

void TCustomNumEdit::paintEvent(QPaintEvent* event) {
  if (editing_ && !PopupShown() && hasFocus()) {
    QLineEdit::paintEvent(event);
    return;
  }
  // Not being edited: the formatted value (or the calculator's display), aligned.
  QPainter p(this);
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
  const QString text = PopupShown() ? Popup()->PopupDisplayText() : DisplayTextOf();
  const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this) : 0;
  QRect r = EditTextRect().adjusted(frame + 2, frame, 0, -frame);
  if (!isEnabled())
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  else
    p.setPen(palette().color(QPalette::Text));
  const Qt::Alignment a = PopupShown() ? Qt::AlignLeft : QtAlignmentOf(displayAlignment_);
  p.drawText(r, a | Qt::AlignVCenter, text);
}

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : TCustomNumEdit(parent) {
  SetButtonWidth(0);
  InitNumFormat();
}

QString TCurrencyEdit::DefaultNumFormat() const {
  const TKitFormatSettings& fs = KitFormatSettings();
  QString cur;
  for (QChar c : fs.CurrencyString) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
      cur += QLatin1Char('\'') + c + QLatin1Char('\'');
    else
      cur += c;
  }
  const QString number = QStringLiteral(",0.") + QString(fs.CurrencyDecimals, QLatin1Char('0'));
  QString s;
  switch (fs.CurrencyFormat) {
    case 0:
      s = cur + number;
      break;
    case 1:
      s = number + cur;
      break;
    case 3:
      s = number + QLatin1Char(' ') + cur;
      break;
    default:
      s = cur + QLatin1Char(' ') + number;
      break;
  }
  return s + QStringLiteral(";-") + s;
}

// ---- calculator ----

namespace {

// Kind, caption, x, y, width of the drop-down keypad's keys.
struct KeyPlace {
  int kind;
  const char* caption;
  int x, y, w;
};
const KeyPlace kPopupKeys[] = {
    {8, "7", 6, 6, 21},   {9, "8", 29, 6, 21},    {10, "9", 52, 6, 21},  {13, "/", 75, 6, 21},
    {5, "4", 6, 29, 21},  {6, "5", 29, 29, 21},   {7, "6", 52, 29, 21},  {14, "*", 75, 29, 21},
    {2, "1", 6, 52, 21},  {3, "2", 29, 52, 21},   {4, "3", 52, 52, 21},  {15, "-", 75, 52, 21},
    {1, "0", 6, 75, 21},  {12, ",", 29, 75, 21},  {11, "±", 52, 75, 21}, {16, "+", 75, 75, 21},
    {22, "C", 6, 98, 21}, {21, "<-", 29, 98, 21}, {20, "=", 52, 98, 44},
};
// The dialog layout: 6 columns of 36 x 22 keys, the memory keys on the left, OK and Cancel
// on top; "=" spans the two bottom rows. Kind and caption row by row (kind 0: no key).
constexpr int kDX = 39, kDY = 24;
struct GridKey {
  int kind;
  const char* caption;
};
const GridKey kDialogKeys[5][6] = {
    {{0, ""}, {21, "<-"}, {22, "C"}, {27, "OK"}, {28, "Cancel"}, {17, "sqrt"}},
    {{26, "MC"}, {8, "7"}, {9, "8"}, {10, "9"}, {13, "/"}, {18, "%"}},
    {{25, "MR"}, {5, "4"}, {6, "5"}, {7, "6"}, {14, "*"}, {19, "1/x"}},
    {{24, "MS"}, {2, "1"}, {3, "2"}, {4, "3"}, {15, "-"}, {20, "="}},
    {{23, "MP"}, {1, "0"}, {11, "±"}, {12, ","}, {16, "+"}, {0, ""}},
};

const QString kTagChars = QStringLiteral("0123456789_./*-+Q%R=") + QChar(8) + QLatin1Char('C');

}  // namespace

TCalcButton::TCalcButton(int kind, QWidget* parent) : TKitSpeedButton(parent), kind_(kind) {
  SetStyle(bsNew);
  QColor c = palette().color(QPalette::ButtonText);
  if (kind >= 13 && kind <= 16) c = QColor(0x80, 0x00, 0x80);
  if (kind == 20) c = QColor(0x80, 0x00, 0x80);
  if (kind == 21 || kind == 22) c = QColor(0x80, 0x00, 0x00);
  if (kind == 17 || kind == 18 || kind == 19 || (kind >= 23 && kind <= 26))
    c = QColor(0x00, 0x00, 0x80);
  QPalette pal = palette();
  pal.setColor(QPalette::ButtonText, c);
  setPalette(pal);
  QFont f = font();
  f.setBold(true);
  f.setPointSize(8);  // the keys are 21 pixels wide
  setFont(f);
}

TCalculatorPanel::TCalculatorPanel(QWidget* parent, TCalcPanelLayout layout) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  BuildKeys(layout);
}

void TCalculatorPanel::BuildKeys(TCalcPanelLayout layout) {
  const bool dialog = layout == clDialog;
  const int h = dialog ? 22 : 21;
  if (dialog) {
    resize(240, 129);
    setFocusPolicy(Qt::StrongFocus);
    memoryLabel_ = new QLabel(this);
    memoryLabel_->setGeometry(6, 6, 36, h);
    memoryLabel_->setAlignment(Qt::AlignCenter);
    memoryLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  auto build = [&](const KeyPlace& k) {
    auto* b = new TCalcButton(k.kind, this);
    b->setGeometry(k.x, k.y, k.w, dialog && k.kind == 20 ? h + kDY : h);
    b->SetCaption(k.kind == 12 ? QString(Dec()) : QString::fromUtf8(k.caption));
    b->SetLayout(blGlyphLeft);
    b->OnClick = [this, b] { CalcButtonClick(b); };
    buttons_.push_back(b);
  };
  if (dialog) {
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 6; ++col)
        if (const GridKey& k = kDialogKeys[row][col]; k.kind)
          build({k.kind, k.caption, 6 + col * kDX, 6 + row * kDY, 36});
  } else {
    for (const KeyPlace& k : kPopupKeys) build(k);
  }
}

TCalcButton* TCalculatorPanel::ButtonOfKind(int kind) const {
  for (TCalcButton* b : buttons_)
    if (b->Kind() == kind) return b;
  return nullptr;
}

void TCalculatorPanel::CalcButtonClick(TCalcButton* button) {
  const int kind = button->Kind();
  if (button->Tag() >= 0) {
    CalcKeyPress(kTagChars[button->Tag()]);
  } else if (kind >= 23 && kind <= 26) {
    MemoryKey(kind);
  } else if (kind == 27) {
    if (status_ == csError) {
      if (BeepOnError) SoundBeep();
      return;
    }
    SetDisplayValue(DisplayValue());
    if (OnOK) OnOK();
  } else if (kind == 28) {
    if (OnCancel) OnCancel();
  }
}

void TCalculatorPanel::MemoryKey(int kind) {
  switch (kind) {
    case 23:  // add the display to the memory
      if (status_ == csError) return;
      status_ = csFirst;
      Memory += DisplayValue();
      break;
    case 24:  // store
      if (status_ == csError) return;
      status_ = csFirst;
      Memory = DisplayValue();
      break;
    case 25:  // recall
      if (status_ == csError) return;
      status_ = csFirst;
      SetDisplayValue(Memory);
      break;
    case 26:  // clear
      Memory = 0;
      break;
    default:
      return;
  }
  ShowMemory();
}

void TCalculatorPanel::ShowMemory() {
  if (memoryLabel_) memoryLabel_->setText(MemoryIndicator());
}

QString TCalculatorPanel::MemoryIndicator() const {
  return memoryLabel_ && Memory != 0 ? QStringLiteral("M") : QString();
}

void TCalculatorPanel::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->key() == Qt::Key_C) {
      CalcKeyPress(QChar(3));
      return;
    }
    if (event->key() == Qt::Key_V) {
      CalcKeyPress(QChar(22));
      return;
    }
  }
  const QString text = event->text();
  if (text.size() == 1) {
    CalcPressKey(text[0]);
    return;
  }
  QFrame::keyPressEvent(event);
}

TCalcButton* TCalculatorPanel::ButtonFor(QChar key) const {
  for (TCalcButton* b : buttons_)
    if (b->Tag() >= 0 && kTagChars[b->Tag()] == key) return b;
  return nullptr;
}

double TCalculatorPanel::DisplayValue() const {
  double v = 0;
  return KitTextToFloat(display_, v) ? v : 0;
}

void TCalculatorPanel::SetDisplay(const QString& text) {
  if (text == display_) return;
  display_ = text;
  if (OnTextChange) OnTextChange();
  if (OnDisplayChange) OnDisplayChange();
}

void TCalculatorPanel::SetDisplayValue(double value) {
  SetDisplay(KitFloatToText(value, std::max(2, precision_)));
}

void TCalculatorPanel::SetResult(double value, int casas) {
  SetDisplayValue(casas >= 0 && casas <= 15 && std::isfinite(value) ? ArredondaCasas(value, casas)
                                                                    : SemRuidoBinario(value));
}

void TCalculatorPanel::CalcError() {
  status_ = csError;
  SetDisplay(QStringLiteral("Error"));
  if (BeepOnError) SoundBeep();
  if (OnError) OnError();
}

void TCalculatorPanel::Clear() {
  status_ = csFirst;
  SetDisplay(QStringLiteral("0"));
  operator_ = QLatin1Char('=');
}

void TCalculatorPanel::Load(double value) {
  SetDisplayValue(value);
  status_ = csFirst;
  operator_ = QLatin1Char('=');
}

void TCalculatorPanel::CheckFirst() {
  if (status_ == csFirst) {
    status_ = csValid;
    SetDisplay(QStringLiteral("0"));
  }
}

void TCalculatorPanel::CalcPressKey(QChar key) {
  if (key == QChar(13))
    key = QLatin1Char('=');
  else if (key == QChar(27))
    key = QLatin1Char('C');
  else if (key == QLatin1Char(',') || key == QLatin1Char('.') || key == Dec())
    key = QLatin1Char('.');
  if (TCalcButton* b = ButtonFor(key.toUpper())) {
    b->PressAndClick();
    return;
  }
  CalcKeyPress(key);
}

void TCalculatorPanel::CalcKeyPress(QChar key) {
  key = key.toUpper();
  if (status_ == csError && key != QLatin1Char('C') && key != QChar(27)) return;
  if (OnKeyHook) OnKeyHook(key);
  const QChar dec = Dec();
  if (key == QLatin1Char('.') || key == QLatin1Char(',') || key == dec) {
    CheckFirst();
    if (!display_.contains(dec)) SetDisplay(display_ + dec);
  } else if (key == QChar(3)) {
    QApplication::clipboard()->setText(display_);
  } else if (key == QChar(22)) {
    QString t = QApplication::clipboard()->text();
    t.remove(KitFormatSettings().CurrencyString);
    double v = 0;
    status_ = csValid;
    SetDisplayValue(KitTextToFloat(t.trimmed(), v) ? v : 0);
  } else if (key == QChar(8)) {
    CheckFirst();
    if (display_.size() == 1 || (display_.size() == 2 && display_[0] == QLatin1Char('-')))
      SetDisplay(QStringLiteral("0"));
    else
      SetDisplay(display_.left(display_.size() - 1));
  } else if (QStringLiteral("\r%*+-/=").contains(key)) {
    if (status_ == csValid) {
      status_ = csFirst;
      double r = DisplayValue();
      // a sum has the decimals of its terms, a product their total: the result is rounded to
      // them, so no binary noise shows (a percentage is rounded by its digits)
      int casas = CasasDoTexto(display_);
      if (key == QLatin1Char('%')) {
        if (operator_ == QLatin1Char('*') || operator_ == QLatin1Char('/'))
          r /= 100;
        else if (operator_ == QLatin1Char('+') || operator_ == QLatin1Char('-'))
          r = operand_ * r / 100;
        casas = -1;
      }
      const bool conhecidas = casas >= 0 && operandCasas_ >= 0;
      switch (operator_.unicode()) {
        case '+':
          SetResult(operand_ + r, conhecidas ? std::max(casas, operandCasas_) : -1);
          break;
        case '-':
          SetResult(operand_ - r, conhecidas ? std::max(casas, operandCasas_) : -1);
          break;
        case '*':
          SetResult(operand_ * r, conhecidas ? casas + operandCasas_ : -1);
          break;
        case '/':
          if (r == 0) {
            CalcError();
            return;
          }
          SetResult(operand_ / r);
          break;
        default:
          SetResult(r);
          break;
      }
    }
    operator_ = key == QChar(13) ? QLatin1Char('=') : key;
    operand_ = DisplayValue();
    operandCasas_ = CasasDoTexto(display_);
    if ((key == QChar(13) || key == QLatin1Char('%') || key == QLatin1Char('=')) && OnResult)
      OnResult();
  } else if (key == QChar(27) || key == QLatin1Char('C')) {
    Clear();
  } else if (key.isDigit()) {
    CheckFirst();
    QString d = display_ == QLatin1String("0") ? QString() : display_;
    if (d.contains(QLatin1Char('E'))) return;
    const int room = std::max(2, precision_) + (d.contains(QLatin1Char('-')) ? 1 : 0);
    if (d.size() < room)
      SetDisplay(d + key);
    else if (BeepOnError)
      SoundBeep();
  } else if (key == QLatin1Char('Q')) {
    const double v = DisplayValue();
    status_ = csFirst;
    if (v < 0)
      CalcError();
    else
      SetResult(std::sqrt(v));
  } else if (key == QLatin1Char('R')) {
    const double v = DisplayValue();
    status_ = csFirst;
    if (v == 0)
      CalcError();
    else
      SetResult(1 / v);
  } else if (key == QLatin1Char('_')) {
    SetDisplayValue(-DisplayValue());
  }
}

TLocCalculator::TLocCalculator(QWidget* parent) : TCalculatorPanel(parent) {
  setFocusPolicy(Qt::NoFocus);
}

TPopupCalculator::TPopupCalculator(TCustomComboEdit* owner) : TPopupWindow(owner) {
  resize(104, 127);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel_ = new TLocCalculator(this);
  panel_->setGeometry(3, 2, 98, 124);
  panel_->OnTextChange = [this] { InvalidateEditorText(); };
  panel_->OnResult = [this] {
    if (panel_->Status() != csError) PopupCloseUp(true);
  };
}

QVariant TPopupCalculator::PopupGetValue() {
  if (panel_->Status() == csError) {
    if (panel_->BeepOnError) SoundBeep();
    return 0.0;
  }
  const double v = panel_->DisplayValue();
  panel_->SetDisplayValue(v);
  return v;
}

void TPopupCalculator::PopupSetValue(const QVariant& value) {
  double v = 0;
  if (value.isValid() && !KitTextToFloat(NumTextToValue(value.toString()), v)) v = 0;
  panel_->Load(v);
}

QString TPopupCalculator::PopupDisplayText() const {
  return panel_->DisplayText();
}

void TPopupCalculator::PopupKeyPress(QChar ch) {
  panel_->CalcPressKey(ch);
}

TKitCustomCalcEdit::TKitCustomCalcEdit(QWidget* parent) : TCustomNumEdit(parent) {
  SetPopup(new TPopupCalculator(this));
  SyncCalculator();
}

TKitCustomCalcEdit::~TKitCustomCalcEdit() {
  SetPopup(nullptr);
}

void TKitCustomCalcEdit::ApplyCalcSettings(int precision, bool beepOnError) {
  if (!CalculatorPopup()) return;
  CalculatorPopup()->Panel()->SetPrecision(precision);
  CalculatorPopup()->Panel()->BeepOnError = beepOnError;
}

void TKitCustomCalcEdit::SyncCalculator() {
  ApplyCalcSettings(15, BeepOnError());
}
