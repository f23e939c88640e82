// The desk calculator: a pocket-calculator state machine with a paper tape (TCalculadora,
// no window) and its window TfrmCalculadora, which the main window opens with F10.
//
// STATES of the machine (pending operation, entry mode):
//
//   entry mode 0  digits append to the display ("0" is replaced)
//   entry mode 1  the next digit starts a new number (after an operation)
//   entry mode 2  a decimal comma was just typed
//
//   digit/comma ---------> mode 0/2, number entered
//   + - * / = ------------> calculate (unless mode 1: a second operation only replaces the
//                           pending one), mode 1, pending := the key's operation
//   sqrt 1/x -------------> pending := it, calculate, mode 0, pending := after-unary
//   %  -------------------> display /= 100, pending := multiply, calculate, mode 0,
//                           pending := after-percent
//   CE -------------------> display "0", mode 0; the pending operation stays
//   C  -------------------> everything back to the start
//
// Calculating writes the display and the pending operation's symbol on the tape, applies the
// operation to the accumulator left to right and shows the result with the decimal comma.
// Errors (division by zero, square root of a negative number, a display that is no number)
// leave the accumulator as it was and are reported through Aviso.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

enum class TOperacaoCalc {
  Inicio,
  Soma,
  Subtracao,
  Multiplicacao,
  Divisao,
  Igual,
  Raiz,
  Reciproca,
  AposUnaria,
  AposPorcentagem
};

class TCalculadora {
 public:
  static constexpr int kLinhasFita = 151;

  TCalculadora();

  // Keys and buttons; the keyboard's operation keys act exactly as the buttons.
  void Digito(QChar digito);
  void Virgula();
  void Operacao(TOperacaoCalc op);  // + - * / =
  void Raiz();
  void Reciproca();
  void Porcentagem();
  void TrocaSinal();
  void Backspace();
  void LimpaEntrada();  // CE
  void Limpa();         // C
  // Pasted text becomes the display when it is a number (with a comma or a point as the
  // decimal separator); false otherwise, and nothing changes.
  bool Cola(const QString& texto);

  QString Visor() const { return visor_; }
  double Acumulador() const { return acumulador_; }
  TOperacaoCalc Pendente() const { return pendente_; }

  // Tape: the symbols and numbers columns, kLinhasFita lines each.
  const QStringList& FitaSimbolos() const { return simbolos_; }
  const QStringList& FitaNumeros() const { return numeros_; }
  int LinhaFita() const { return linha_; }
  void LimpaFita();

  // Beep (a key that does nothing) and messages ("Divisão por Zero !").
  std::function<void()> Bipe;
  std::function<void(const QString&)> Aviso;

  // The number as the display shows it: shortest form, decimal comma.
  static QString Formata(double valor);
  static QString Simbolo(TOperacaoCalc op);

 private:
  void Acrescenta(QChar c);
  void Unaria(TOperacaoCalc op);
  // The number on the display; false, after the notice, when it is none.
  bool LeVisor(double& valor);
  void Calcula();
  void EscreveFita(const QString& simbolo, const QString& numero);
  void Beep();

  double acumulador_ = 0;
  int casasAcumulador_ = 0;  // the accumulator's decimals as shown; -1 in exponent form
  TOperacaoCalc pendente_ = TOperacaoCalc::Inicio;
  int modo_ = 0;
  bool semNumero_ = true;
  QString visor_ = QStringLiteral("0");
  QStringList simbolos_, numeros_;
  int linha_ = 0;
};

class QLabel;
class QMenuBar;
class QPushButton;
class QLineEdit;
class QPlainTextEdit;

class TfrmCalculadora : public QWidget {
 public:
  explicit TfrmCalculadora(QWidget* parent = nullptr);
  ~TfrmCalculadora() override;

  QLabel* LbVisor;
  QLineEdit* EdVisor;  // hidden; keeps the focus and receives the keys
  QPlainTextEdit* FitaDigitos;
  QPlainTextEdit* Fita;
  QPushButton* Btn[10];
  QPushButton *BtnVirgula, *BtnDiv, *BtnMult, *BtnSub, *BtnAdic, *BtnRaiz, *BtnPorcentagem,
      *BtnReciproca, *BtnIgual, *BtnBackspace, *BtnCE, *BtnC, *BtnSinal;
  QMenuBar* MainMenu;

  TCalculadora& Maquina() { return calc_; }
  void Copiar();
  void Colar();
  void ImprimeFita();
  void LimpaFita();
  // A key as the window receives it; true when used.
  bool Tecla(QKeyEvent* event);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CriaBotoes(QWidget* painel);
  void CriaMenus();
  void Atualiza();
  TCalculadora calc_;
};

// The open calculator (null when none); F10 and the menu item call AbreCalculadora, which
// shows the open one or creates it.
extern TfrmCalculadora* frmCalculadora;
TfrmCalculadora* AbreCalculadora();
