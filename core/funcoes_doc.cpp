// Tax numbers: the CNPJ of a company and the CPF of a person, their pictures and check digits.
#include "core/funcoes.h"

namespace {

// Check digit of the digits given: weights from 2 rising leftwards from the rightmost digit
// (back to 2 after 9 for a CNPJ), plus an initial sum; 10 and 11 give 0.
int DigitoVerificador(const QString& digitos, int pesoInicial, int somaInicial, bool cnpj) {
  int soma = somaInicial;
  int peso = pesoInicial;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    soma += (digitos.at(i).unicode() - '0') * peso;
    ++peso;
    if (cnpj && peso > 9) peso = 2;
  }
  const int d = 11 - soma % 11;
  return d >= 10 ? 0 : d;
}

}  // namespace

QString FormataDocumento(const QString& numero, bool comRotulo) {
  const QString n = numero.trimmed();
  // No number, no picture (nor label): "CPF: ..-" is no document.
  if (n.isEmpty()) return QString();
  if (n.size() == 14) {
    const QString s = n.mid(0, 2) + '.' + n.mid(2, 3) + '.' + n.mid(5, 3) + '/' + n.mid(8, 4) +
                      '-' + n.mid(12, 2);
    return comRotulo ? QStringLiteral("CNPJ: ") + s : s;
  }
  const QString s = n.mid(0, 3) + '.' + n.mid(3, 3) + '.' + n.mid(6, 3) + '-' + n.mid(9, 2);
  return comRotulo ? QStringLiteral("CPF: ") + s : s;
}

bool ValidaCNPJCPF(const QString& texto) {
  const QString n = SoDigitos(texto);
  if (n.size() != 11 && n.size() != 14) return false;
  const bool cnpj = n.size() == 14;
  const QString base = n.left(n.size() - 2);
  const int d1 = DigitoVerificador(base, 2, 0, cnpj);
  // The second digit weighs the first by 2; the base starts at 3 (for a CNPJ the rise still
  // wraps after 9).
  const int d2 = DigitoVerificador(base, 3, d1 * 2, cnpj);
  return d1 == n.at(n.size() - 2).unicode() - '0' && d2 == n.at(n.size() - 1).unicode() - '0';
}
