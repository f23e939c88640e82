// The calculator's key sequences, as a table: display, tape and messages after each sequence.
#include "janelas/calculadora.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/scoped_responder.h"

namespace {

// Runs a sequence of keys: digits and "," as typed; "+ - * / =" operations; "S" sqrt, "X"
// 1/x, "%" percent, "E" CE, "C" C, "\\" sign, "<" backspace. Tokens are separated by spaces.
struct Resultado {
  QString visor;
  int bipes = 0;
  QStringList avisos;
};

Resultado Executa(TCalculadora& c, const QString& teclas) {
  Resultado r;
  c.Bipe = [&r] { ++r.bipes; };
  c.Aviso = [&r](const QString& m) { r.avisos << m; };
  for (const QString& t : teclas.split(' ', Qt::SkipEmptyParts)) {
    if (t.at(0).isDigit()) {
      for (QChar d : t)
        if (d == ',')
          c.Virgula();
        else
          c.Digito(d);
    } else if (t == ",")
      c.Virgula();
    else if (t == "+")
      c.Operacao(TOperacaoCalc::Soma);
    else if (t == "-")
      c.Operacao(TOperacaoCalc::Subtracao);
    else if (t == "*")
      c.Operacao(TOperacaoCalc::Multiplicacao);
    else if (t == "/")
      c.Operacao(TOperacaoCalc::Divisao);
    else if (t == "=")
      c.Operacao(TOperacaoCalc::Igual);
    else if (t == "S")
      c.Raiz();
    else if (t == "X")
      c.Reciproca();
    else if (t == "%")
      c.Porcentagem();
    else if (t == "E")
      c.LimpaEntrada();
    else if (t == "C")
      c.Limpa();
    else if (t == "\\")
      c.TrocaSinal();
    else if (t == "<")
      c.Backspace();
    else
      ADD_FAILURE() << "unknown key " << t.toStdString();
  }
  r.visor = c.Visor();
  return r;
}

TEST(Calculadora, KeySequences) {
  const struct {
    const char* teclas;
    const char* visor;
    int bipes;
    const char* aviso;
  } casos[] = {
      {"2 + 3 * 4 =", "20", 0, ""},  // left to right
      {"2 + + 3 =", "5", 0, ""},     // a second operation only replaces
      {"9 + 16 S", "4", 0, ""},      // the pending addition is dropped
      {"200 + 10 %", "20", 0, ""},   // percent multiplies the accumulator
      {"5 * 3 E 2 =", "10", 0, ""},  // CE clears only the entry
      {"8 / 0 =", "0", 1, "Divisão por Zero !"},
      {"0 X", "0", 1, "Divisão por Zero !"},
      {"4 X", "0,25", 0, ""},
      {"5 + , 3 =", "5,3", 0, ""},  // a comma after an operation starts 0,
      {"1,5 , 2", "1,52", 1, ""},   // a second comma beeps
      {"0 \\", "0", 1, ""},
      {"12 \\", "-12", 0, ""},
      {"12 \\ \\", "12", 0, ""},
      {"7 <", "0", 1, ""},
      {"123 <", "12", 0, ""},
      {"5 \\ <", "0", 1, ""},  // no lone "-" is left
      {"C +", "0", 1, ""},     // nothing entered yet
      {"4 \\ S", "-4", 0, "Não existe raiz quadrada de número negativo !"},
      {"0,1 + 0,2 =", "0,3", 0, ""},
      {"10 / 4 =", "2,5", 0, ""},
      {"3 = + 2 =", "5", 0, ""},
      {"1 / 3 =", "0,333333333333333", 0, ""},
      // the noise of binary arithmetic stays out of the display
      {"1234,56 - 1234,55 =", "0,01", 0, ""},
      {"999999999,99 - 0,01 =", "999999999,98", 0, ""},
      {"1,1 * 1,1 =", "1,21", 0, ""},
      {"100000,1 + 0,2 =", "100000,3", 0, ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.teclas);
    TCalculadora c;
    const Resultado r = Executa(c, QString::fromUtf8(caso.teclas));
    EXPECT_EQ(r.visor, QString::fromUtf8(caso.visor));
    EXPECT_EQ(r.bipes, caso.bipes);
    EXPECT_EQ(r.avisos.join("|"), QString::fromUtf8(caso.aviso));
  }
}

TEST(Calculadora, TapeHoldsEachOperandWithItsSymbol) {
  const struct {
    const char* teclas;
    QStringList simbolos, numeros;
  } casos[] = {
      {"2 + 3 * 4 =", {"+", "+", "x"}, {"2", "3", "4"}},
      {"9 + 16 S", {"+", "R"}, {"9", "16"}},
      {"4 X", {"1/x"}, {"4"}},
      {"9 - 3 / 2 =", {"+", "-", "/"}, {"9", "3", "2"}},
      {"4 \\ S", {}, {}},  // a refused root writes nothing
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.teclas);
    TCalculadora c;
    Executa(c, QString::fromUtf8(caso.teclas));
    EXPECT_EQ(c.LinhaFita(), caso.simbolos.size());
    EXPECT_EQ(c.FitaSimbolos().mid(0, c.LinhaFita()), caso.simbolos);
    EXPECT_EQ(c.FitaNumeros().mid(0, c.LinhaFita()), caso.numeros);
    EXPECT_EQ(c.FitaSimbolos().size(), TCalculadora::kLinhasFita);
  }
}

TEST(Calculadora, FullTapeScrollsAndTheCalculationGoesOn) {
  TCalculadora c;
  Executa(c, "1");
  for (int i = 0; i < TCalculadora::kLinhasFita + 9; ++i) Executa(c, "+ 1");
  Executa(c, "=");
  EXPECT_EQ(c.Visor(), "161");
  EXPECT_EQ(c.LinhaFita(), TCalculadora::kLinhasFita);
  EXPECT_EQ(c.FitaSimbolos().size(), TCalculadora::kLinhasFita);
  EXPECT_EQ(c.FitaNumeros().last(), "1");
}

TEST(Calculadora, PasteTakesNumbersOnly) {
  const struct {
    const char* texto;
    bool aceito;
    const char* visor;
  } casos[] = {{"12,5", true, "12,5"}, {" 7.25 ", true, "7,25"}, {"-3", true, "-3"},
               {"abc", false, "0"},    {"", false, "0"},         {"1,2,3", false, "0"},
               {"inf", false, "0"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto);
    TCalculadora c;
    EXPECT_EQ(c.Cola(caso.texto), caso.aceito);
    EXPECT_EQ(c.Visor(), caso.visor);
  }
  TCalculadora c;
  c.Cola("2,5");
  Executa(c, "* 4 =");
  EXPECT_EQ(c.Visor(), "10");
}

// The window: keypad keys act as the buttons, Esc closes, F10 opens one calculator only.
TEST(FormCalculadora, KeysOfTheKeyboardAndKeypadActAsTheButtons) {
  TfrmCalculadora* w = AbreCalculadora();
  ASSERT_EQ(w, frmCalculadora);
  EXPECT_EQ(AbreCalculadora(), w);  // shows the open one
  QApplication::setActiveWindow(w);
  QTest::keyClicks(w->EdVisor, "2");
  QTest::keyClick(w->EdVisor, Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(w->EdVisor, Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(w->EdVisor, Qt::Key_3, Qt::KeypadModifier);
  QTest::keyClick(w->EdVisor, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(w->LbVisor->text(), "5");
  QTest::mouseClick(w->BtnMult, Qt::LeftButton);
  QTest::mouseClick(w->Btn[4], Qt::LeftButton);
  QTest::mouseClick(w->BtnIgual, Qt::LeftButton);
  EXPECT_EQ(w->LbVisor->text(), "20");
  EXPECT_TRUE(w->Fita->toPlainText().contains("4"));
  QApplication::clipboard()->setText("abc");
  {
    platform::ui::ScopedResponder answers;
    answers.Expect(platform::ui::mrOk)
        .WithText("O texto da área de transferência não é um número.");
    QTest::keyClick(w->EdVisor, Qt::Key_V, Qt::ControlModifier);
  }
  EXPECT_EQ(w->LbVisor->text(), "20");
  QTest::keyClick(w->EdVisor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "20");
  QTest::keyClick(w->EdVisor, Qt::Key_L);
  EXPECT_TRUE(w->Fita->toPlainText().isEmpty());
  QTest::keyClick(w->EdVisor, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmCalculadora, nullptr);
}

}  // namespace
