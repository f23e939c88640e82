#include "janelas/calculadora.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace {

// The decimals of a number as the display shows it ("1234,56" has 2); -1 in exponent form.
int Casas(const QString& visor) {
  if (visor.contains(QLatin1Char('E'), Qt::CaseInsensitive)) return -1;
  const qsizetype i = visor.indexOf(QLatin1Char(','));
  return i < 0 ? 0 : int(visor.size() - i - 1);
}

// A sum has the decimals of its terms and a product their total: rounded to them, the noise
// of binary arithmetic (1234,56 - 1234,55 = 0,00999999999999091) does not show. The scaled
// value is first read to 13 significant digits so that 2,675 rounds as typed, to 2,68.
double Arredonda(double v, int casas) {
  if (casas < 0 || casas > 15 || !std::isfinite(v)) return v;
  const double escala = std::pow(10.0, casas);
  return std::round(QByteArray::number(v * escala, 'g', 13).toDouble()) / escala;
}

}  // namespace

TCalculadora::TCalculadora() {
  LimpaFita();
}

QString TCalculadora::Formata(double valor) {
  if (valor == 0) return QStringLiteral("0");  // also -0
  QString s = QString::number(valor, 'g', 15);
  if (s.contains(QLatin1Char('e'))) s = QString::number(valor, 'g', 15).toUpper();
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TCalculadora::Simbolo(TOperacaoCalc op) {
  switch (op) {
    case TOperacaoCalc::Inicio:
    case TOperacaoCalc::Soma:
      return QStringLiteral("+");
    case TOperacaoCalc::Subtracao:
      return QStringLiteral("-");
    case TOperacaoCalc::Multiplicacao:
      return QStringLiteral("x");
    case TOperacaoCalc::Divisao:
      return QStringLiteral("/");
    case TOperacaoCalc::Reciproca:
      return QStringLiteral("1/x");
    case TOperacaoCalc::Raiz:
      return QStringLiteral("R");
    case TOperacaoCalc::Igual:
      return QStringLiteral("=");
    case TOperacaoCalc::AposUnaria:
    case TOperacaoCalc::AposPorcentagem:
      break;
  }
  return QString();
}

void TCalculadora::Beep() {
  if (Bipe) Bipe();
}

void TCalculadora::Acrescenta(QChar c) {
  if (modo_ == 1)
    visor_ = c;
  else if (modo_ == 0 && visor_ == QLatin1String("0"))
    visor_ = c;
  else
    visor_ += c;
  semNumero_ = false;
}

void TCalculadora::Digito(QChar digito) {
  if (!digito.isDigit()) return;
  Acrescenta(digito);
  modo_ = 0;
}

void TCalculadora::Virgula() {
  if (modo_ != 1 && visor_.contains(QLatin1Char(','))) {
    Beep();
    return;
  }
  if (modo_ == 1) {
    // A comma right after an operation starts the next number.
    visor_ = QStringLiteral("0");
    modo_ = 0;
  }
  modo_ = 2;
  Acrescenta(QLatin1Char(','));
}

void TCalculadora::EscreveFita(const QString& simbolo, const QString& numero) {
  if (linha_ >= kLinhasFita) {
    // A full tape scrolls: the oldest line makes room.
    simbolos_.removeFirst();
    numeros_.removeFirst();
    simbolos_.append(QString());
    numeros_.append(QString());
    linha_ = kLinhasFita - 1;
  }
  simbolos_[linha_] = simbolo;
  numeros_[linha_] = numero;
  ++linha_;
}

bool TCalculadora::LeVisor(double& valor) {
  bool ok = false;
  QString texto = visor_;
  valor = texto.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok && Aviso) Aviso(QStringLiteral("O número do visor não é válido."));
  return ok;
}

void TCalculadora::Calcula() {
  double valor = 0;
  if (!LeVisor(valor)) return;
  if (pendente_ == TOperacaoCalc::Raiz && valor < 0) {
    if (Aviso) Aviso(QStringLiteral("Não existe raiz quadrada de número negativo !"));
    return;
  }
  const QString simbolo = Simbolo(pendente_);
  if (!simbolo.isEmpty()) EscreveFita(simbolo, visor_);
  bool divisaoPorZero = false;
  const int casasValor = Casas(visor_);
  const bool conhecidas = casasValor >= 0 && casasAcumulador_ >= 0;
  switch (pendente_) {
    case TOperacaoCalc::Inicio:
    case TOperacaoCalc::Soma:
      acumulador_ =
          Arredonda(acumulador_ + valor, conhecidas ? std::max(casasAcumulador_, casasValor) : -1);
      break;
    case TOperacaoCalc::Subtracao:
      acumulador_ =
          Arredonda(acumulador_ - valor, conhecidas ? std::max(casasAcumulador_, casasValor) : -1);
      break;
    case TOperacaoCalc::Multiplicacao:
      acumulador_ = Arredonda(acumulador_ * valor, conhecidas ? casasAcumulador_ + casasValor : -1);
      break;
    case TOperacaoCalc::Divisao:
      if (valor == 0)
        divisaoPorZero = true;
      else
        acumulador_ /= valor;
      break;
    case TOperacaoCalc::Reciproca:
      if (valor == 0)
        divisaoPorZero = true;
      else
        acumulador_ = 1 / valor;
      break;
    case TOperacaoCalc::Raiz:
      acumulador_ = std::sqrt(valor);
      break;
    case TOperacaoCalc::Igual:
      acumulador_ = valor;
      break;
    case TOperacaoCalc::AposUnaria:
    case TOperacaoCalc::AposPorcentagem:
      break;
  }
  if (divisaoPorZero) {
    acumulador_ = 0;
    visor_ = Formata(acumulador_);
    casasAcumulador_ = 0;
    if (Aviso) Aviso(QStringLiteral("Divisão por Zero !"));
    Beep();
    return;
  }
  visor_ = Formata(acumulador_);
  casasAcumulador_ = Casas(visor_);
}

void TCalculadora::Operacao(TOperacaoCalc op) {
  if (semNumero_) {
    Beep();
    return;
  }
  if (modo_ != 1) Calcula();
  modo_ = 1;
  pendente_ = op;
}

void TCalculadora::Unaria(TOperacaoCalc op) {
  if (!semNumero_) {
    modo_ = 1;
    pendente_ = op;  // replaces a pending two-operand operation
    Calcula();
  }
  modo_ = 0;
  pendente_ = TOperacaoCalc::AposUnaria;
}

void TCalculadora::Raiz() {
  Unaria(TOperacaoCalc::Raiz);
}

void TCalculadora::Reciproca() {
  Unaria(TOperacaoCalc::Reciproca);
}

void TCalculadora::Porcentagem() {
  if (semNumero_) {
    Beep();
    return;
  }
  double valor = 0;
  if (!LeVisor(valor)) return;
  visor_ = Formata(valor / 100);
  pendente_ = TOperacaoCalc::Multiplicacao;
  Calcula();
  modo_ = 0;
  pendente_ = TOperacaoCalc::AposPorcentagem;
}

void TCalculadora::TrocaSinal() {
  if (visor_ == QLatin1String("0")) {
    Beep();
    return;
  }
  if (visor_.startsWith(QLatin1Char('-')))
    visor_.remove(0, 1);
  else
    visor_.prepend(QLatin1Char('-'));
}

void TCalculadora::Backspace() {
  // A lone sign is no number: it goes with its digit.
  if (visor_.size() < 2 || (visor_.size() == 2 && visor_.startsWith(QLatin1Char('-')))) {
    visor_ = QStringLiteral("0");
    Beep();
    return;
  }
  visor_.chop(1);
}

void TCalculadora::LimpaEntrada() {
  modo_ = 0;
  visor_ = QStringLiteral("0");
}

void TCalculadora::Limpa() {
  modo_ = 0;
  acumulador_ = 0;
  casasAcumulador_ = 0;
  pendente_ = TOperacaoCalc::Inicio;
  semNumero_ = true;
  visor_ = QStringLiteral("0");
}

bool TCalculadora::Cola(const QString& texto) {
  QString t = texto.trimmed();
  t.remove(QLatin1Char(' '));
  QString ponto = t;
  ponto.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double valor = ponto.toDouble(&ok);
  if (!ok || t.isEmpty() || !std::isfinite(valor)) return false;
  visor_ = Formata(valor);
  semNumero_ = false;
  modo_ = 0;
  return true;
}

void TCalculadora::LimpaFita() {
  simbolos_ = QStringList(kLinhasFita, QString());
  numeros_ = QStringList(kLinhasFita, QString());
  linha_ = 0;
}
