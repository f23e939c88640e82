#include "uikit/calcedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "platform/ui/scoped_responder.h"
#include "uikit/kitlocale.h"
#include "widget_input.h"

namespace {

using platform::ui::ScopedResponder;

void ReportFailure(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

struct KeyCase {
  const char* keys;
  const char* display;
  const char* memory = "";  // the dialog layout's memory indicator afterwards
};

// Keys without a character of their own, as the sequences below name them.
int KindOf(char c) {
  switch (c) {
    case '}':
      return 23;  // MP
    case '{':
      return 24;  // MS
    case ']':
      return 25;  // MR
    case '[':
      return 26;  // MC
    case '!':
      return 27;  // OK
    case '~':
      return 28;  // Cancel
    default:
      return 0;
  }
}

void Press(TCalculatorPanel& calc, const char* keys) {
  for (const char* k = keys; *k; ++k) {
    if (const int kind = KindOf(*k)) {
      ASSERT_NE(calc.ButtonOfKind(kind), nullptr) << kind;
      kittest::MouseClick(calc.ButtonOfKind(kind));
    } else {
      calc.CalcKeyPress(QChar(*k));
    }
  }
}

TEST(CalculatorTest, KeySequencesAndResults) {
  const KeyCase cases[] = {
      {"2+3=", "5"},
      {"50+10%", "55"},
      {"200*10%", "20"},
      {"1/0=", "Error"},
      {"1/0=5+", "Error"},  // every key but C is ignored in the error state
      {"1/0=C", "0"},
      {"7-9=", "-2"},
      {"1,5*4=", "6"},
      {"1.5*4=", "6"},  // "." is the decimal key too
      {"12\b", "1"},
      {"5\b", "0"},
      {"9Q", "3"},
      {"4R", "0,25"},
      {"0R", "Error"},
      {"5_", "-5"},
      {"3*4*2=", "24"},
      {"10/4=", "2,5"},
      {"2+3\r", "5"},
      {"2\x1b", "0"},
      {"1234567890123456", "123456789012345"},  // 15 digits at most
      // binary arithmetic's noise stays out of the display
      {"1234,56-1234,55=", "0,01"},
      {"0,1+0,2=", "0,3"},
      {"999999999,99-0,01=", "999999999,98"},
      {"1,1*1,1=", "1,21"},
  };
  for (const TCalcPanelLayout layout : {clPopup, clDialog}) {
    for (const KeyCase& c : cases) {
      TCalculatorPanel calc(nullptr, layout);
      calc.BeepOnError = false;
      for (const char* k = c.keys; *k; ++k) calc.CalcKeyPress(QChar(*k));
      EXPECT_EQ(calc.DisplayText(), QString::fromUtf8(c.display)) << c.keys;
    }
  }
}

TEST(CalculatorTest, MemoryAndDialogKeys) {
  const KeyCase cases[] = {
      {"12{", "12", "M"},       // MS keeps the display and starts a new entry
      {"12{5]", "12", "M"},     // MR brings it back
      {"12{3}]", "15", "M"},    // MP adds
      {"12{[]", "0", ""},       // MC empties the memory
      {"12{+3=]", "12", "M"},   // the memory survives the arithmetic
      {"0{", "0", ""},          // a zero memory shows no indicator
      {"1/0={", "Error", ""},   // memory keys wait while in error
      {"12{C]*2=", "24", "M"},  // C leaves the memory alone
      {"2,50!", "2,5", ""},     // OK normalises the display
  };
  for (const KeyCase& c : cases) {
    TCalculatorPanel calc(nullptr, clDialog);
    calc.BeepOnError = false;
    Press(calc, c.keys);
    EXPECT_EQ(calc.DisplayText(), QString::fromUtf8(c.display)) << c.keys;
    EXPECT_EQ(calc.MemoryIndicator(), QString::fromUtf8(c.memory)) << c.keys;
  }

  TCalculatorPanel calc(nullptr, clDialog);
  calc.BeepOnError = false;
  int oks = 0, cancels = 0;
  calc.OnOK = [&] { ++oks; };
  calc.OnCancel = [&] { ++cancels; };
  Press(calc, "1/0=!");  // OK is refused in the error state
  EXPECT_EQ(oks, 0);
  Press(calc, "C7!~");
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(calc.DisplayText(), QStringLiteral("7"));
}

TEST(CalculatorTest, LayoutsHoldTheirKeys) {
  TCalculatorPanel dialog(nullptr, clDialog);
  EXPECT_EQ(dialog.size(), QSize(240, 129));
  std::vector<QRect> rects;
  for (int kind = 1; kind <= 28; ++kind) {
    TCalcButton* b = dialog.ButtonOfKind(kind);
    ASSERT_NE(b, nullptr) << kind;
    EXPECT_EQ(b->width(), 36) << kind;
    EXPECT_TRUE(dialog.rect().contains(b->geometry())) << kind;
    for (const QRect& r : rects) EXPECT_FALSE(r.intersects(b->geometry())) << kind;
    rects.push_back(b->geometry());
  }
  TCalculatorPanel popup;
  for (int kind = 1; kind <= 28; ++kind) {
    const bool wanted = kind <= 16 || (kind >= 20 && kind <= 22);
    EXPECT_EQ(popup.ButtonOfKind(kind) != nullptr, wanted) << kind;
  }
  EXPECT_EQ(popup.MemoryIndicator(), QString());
}

TEST(CalculatorTest, TheDialogLayoutTakesTypedKeys) {
  TCalculatorPanel calc(nullptr, clDialog);
  calc.show();
  QApplication::setActiveWindow(&calc);
  calc.setFocus();
  kittest::KeyClicks(&calc, QStringLiteral("6*7"));
  kittest::KeyClick(&calc, Qt::Key_Return);
  EXPECT_EQ(calc.DisplayText(), QStringLiteral("42"));
  kittest::KeyClick(&calc, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("42"));
  kittest::KeyClick(&calc, Qt::Key_Escape);
  EXPECT_EQ(calc.DisplayText(), QStringLiteral("0"));
  QApplication::clipboard()->setText(QStringLiteral("R$ 1,5"));
  kittest::KeyClick(&calc, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(calc.DisplayText(), QStringLiteral("1,5"));
}

TEST(CalculatorTest, TypedKeysPressTheirButtons) {
  TCalculatorPanel calc;
  int results = 0;
  calc.OnResult = [&] { ++results; };
  for (QChar k : QStringLiteral("6*7\r")) calc.CalcPressKey(k);
  EXPECT_EQ(calc.DisplayText(), QStringLiteral("42"));
  EXPECT_EQ(results, 1);
  ASSERT_NE(calc.ButtonFor(QLatin1Char('7')), nullptr);
  kittest::MouseClick(calc.ButtonFor(QLatin1Char('7')));
  EXPECT_EQ(calc.DisplayText(), QStringLiteral("7"));
}

TEST(NumEditTest, TextHelpers) {
  EXPECT_EQ(NumTextToValue(QStringLiteral(" 1.234,56 ")), QStringLiteral("1234,56"));
  EXPECT_EQ(NumTextToValue(QStringLiteral("")), QStringLiteral("0"));
  EXPECT_EQ(NumTextToValue(QStringLiteral("-")), QStringLiteral("-0"));
  EXPECT_EQ(GroupThousands(QStringLiteral("-1234567,891"), true), QStringLiteral("-1.234.567,891"));
  EXPECT_EQ(GroupThousands(QStringLiteral("123"), true), QStringLiteral("123"));
  EXPECT_EQ(GroupThousands(QStringLiteral("1234"), false), QStringLiteral("1234"));
  EXPECT_TRUE(LooksLikeFloat(QStringLiteral("-12,5E3")));
  EXPECT_FALSE(LooksLikeFloat(QStringLiteral("12x")));
}

class CurrencyEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&form_);
    edit_ = new TCurrencyEdit;
    other_ = new QLineEdit;
    layout->addWidget(edit_);
    layout->addWidget(other_);
    form_.show();
    QApplication::setActiveWindow(&form_);
    QApplication::processEvents();
  }
  QWidget form_;
  TCurrencyEdit* edit_;
  QLineEdit* other_;
};

TEST_F(CurrencyEditTest, DisplayAndEditingTexts) {
  EXPECT_EQ(edit_->DisplayFormat(), QStringLiteral("R$ ,0.00;-R$ ,0.00"));
  EXPECT_EQ(edit_->ButtonWidth(), 0);
  edit_->SetDisplayFormat(QStringLiteral(",0.00"));
  edit_->SetValue(1234.56);
  EXPECT_EQ(edit_->DisplayTextOf(), QStringLiteral("1.234,56"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("1234,56"));
  edit_->SetValue(0);
  EXPECT_EQ(edit_->Text(), QString());  // ZeroEmpty
  edit_->SetDisplayFormat(QStringLiteral(",0.00;-,0.00;"));
  EXPECT_EQ(edit_->DisplayTextOf(), QString());
  edit_->SetZeroEmpty(false);
  EXPECT_EQ(edit_->Text(), QStringLiteral("0"));
  edit_->SetText(QStringLiteral("1.234,5"));
  EXPECT_DOUBLE_EQ(edit_->Value(), 1234.5);
  EXPECT_THROW(edit_->SetText(QStringLiteral("abc")), EKitConvertError);
  edit_->TCustomComboEdit::SetText(QStringLiteral("abc"));  // typed or pasted rubbish
  EXPECT_DOUBLE_EQ(edit_->Value(), 0);
}

TEST_F(CurrencyEditTest, NotEditedFieldPaintsTheFormattedValue) {
  edit_->resize(160, 24);
  edit_->SetDisplayFormat(QStringLiteral(",0.00"));
  edit_->SetValue(1234.56);
  other_->setFocus();
  QImage idle = edit_->grab().toImage();
  edit_->setFocus();
  QImage editing = edit_->grab().toImage();
  EXPECT_NE(idle, editing);  // thousand separators and right alignment only when idle
}

TEST_F(CurrencyEditTest, KeyFilterAndBounds) {
  edit_->setFocus();
  edit_->SetMinValue(0);
  edit_->SetMaxValue(100);
  edit_->SetBeepOnError(false);
  kittest::KeyClicks(edit_, QStringLiteral("-"));
  EXPECT_EQ(edit_->Text(), QString());
  kittest::KeyClicks(
      edit_, QStringLiteral("12.345"));  // "." types the decimal separator, 3rd decimal refused
  EXPECT_EQ(edit_->Text(), QStringLiteral("12,34"));
  kittest::KeyClicks(edit_, QStringLiteral("a"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("12,34"));
  edit_->SetValue(150);
  EXPECT_DOUBLE_EQ(edit_->Value(), 100);
  edit_->SetMinValue(0);
  edit_->SetMaxValue(0);
  edit_->SetValue(-150);  // equal bounds: no bounds
  EXPECT_DOUBLE_EQ(edit_->Value(), -150);
}

TEST_F(CurrencyEditTest, CheckOnExitReportsTheRange) {
  edit_->setFocus();
  edit_->SetMinValue(0);
  edit_->SetMaxValue(100);
  edit_->CheckOnExit = true;
  edit_->selectAll();
  kittest::KeyClicks(edit_, QStringLiteral("150"));
  {
    ScopedResponder answers(ReportFailure);
    answers.Expect(platform::ui::mrOk)
        .WithText(QStringLiteral("Value must be between 0,00 and 100,00"));
    other_->setFocus();
  }
  EXPECT_TRUE(edit_->hasFocus());
  edit_->selectAll();
  kittest::KeyClicks(edit_, QStringLiteral("50"));
  other_->setFocus();
  EXPECT_TRUE(other_->hasFocus());
  EXPECT_DOUBLE_EQ(edit_->Value(), 50);
}

// A paste obeys the typed decimals: "10,005" would show 10,01 and be taken as 10,00.
TEST_F(CurrencyEditTest, PasteKeepsTheDecimalPlaces) {
  edit_->SetBeepOnError(false);
  edit_->SetValue(7);
  const struct {
    const char* colado;
    const char* texto;
    double valor;
  } casos[] = {{"10,005", "7", 7}, {"1.234,567", "7", 7}, {"1.234,56", "1.234,56", 1234.56},
               {"abc", "7", 7}};
  for (const auto& c : casos) {
    edit_->setFocus();
    edit_->selectAll();
    QApplication::clipboard()->setText(QString::fromUtf8(c.colado));
    kittest::KeyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(c.texto)) << c.colado;
    EXPECT_DOUBLE_EQ(edit_->Value(), c.valor) << c.colado;
    edit_->SetValue(7);
  }
}

TEST_F(CurrencyEditTest, EscRestoresTheStoredValue) {
  edit_->SetValue(10);
  edit_->setFocus();
  edit_->selectAll();
  kittest::KeyClicks(edit_, QStringLiteral("99"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("99"));
  edit_->Reset();
  EXPECT_EQ(edit_->Text(), QStringLiteral("10"));
}

TEST(CalcEditTest, F2OpensTheCalculatorAndItsResultReachesTheEdit) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new TKitCustomCalcEdit;
  layout->addWidget(edit);
  edit->ClickKey = 113;
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  edit->SetValue(12);
  int changes = 0;
  edit->OnChange = [&] { ++changes; };
  kittest::KeyClick(edit, Qt::Key_F2);
  ASSERT_TRUE(edit->PopupShown());
  EXPECT_TRUE(edit->CalculatorPopup()->isVisible());
  EXPECT_EQ(edit->CalculatorPopup()->PopupDisplayText(), QStringLiteral("12"));
  kittest::KeyClicks(edit, QStringLiteral("*3"));
  EXPECT_EQ(edit->CalculatorPopup()->PopupDisplayText(), QStringLiteral("3"));
  kittest::MouseClick(edit->CalculatorPopup()->Panel()->ButtonFor(QLatin1Char('=')));
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_DOUBLE_EQ(edit->Value(), 36);
  EXPECT_EQ(changes, 1);
  kittest::KeyClick(edit, Qt::Key_F2);
  kittest::KeyClicks(edit, QStringLiteral("1/0="));  // the error blocks the result
  EXPECT_TRUE(edit->PopupShown());
  kittest::KeyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_DOUBLE_EQ(edit->Value(), 36);
}

// Amounts from one cent to the largest the books hold, through the calculator's display and
// its result into a two-decimal edit: every cent arrives, the text of the edit has no more
// than its two decimals.
TEST(CalcEditTest, AmountsReachATwoDecimalEditExact) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new TKitCustomCalcEdit;
  layout->addWidget(edit);
  edit->SetDecimalPlaces(2);
  edit->ClickKey = 113;
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  const struct {
    const char* digitado;  // typed into the calculator
    qint64 centavos;
  } casos[] = {{"0,01", 1},
               {"0,1", 10},
               {"12345,67", 1234567},
               {"100000,01", 10000001},
               {"123456,78", 12345678},
               {"999999,99", 99999999},
               {"99999999,99", 9999999999},
               {"999999999,99", 99999999999},
               {"1234,56-1234,55", 1},
               {"100000,1+0,2", 10000030},
               {"2,675*1", 268}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    edit->SetValue(0);
    kittest::KeyClick(edit, Qt::Key_F2);
    ASSERT_TRUE(edit->PopupShown());
    kittest::KeyClicks(edit, QString::fromLatin1(c.digitado) + QLatin1Char('='));
    EXPECT_FALSE(edit->PopupShown());
    EXPECT_EQ(qint64(std::llround(edit->Value() * 100)), c.centavos);
    const QString texto = edit->Text();
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    EXPECT_TRUE(virgula < 0 || texto.size() - virgula - 1 <= 2) << texto.toStdString();
  }
}

}  // namespace
