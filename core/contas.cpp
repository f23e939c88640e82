#include "core/contas.h"

#include <cmath>

namespace {

// The code as the routines read it: no dots between levels.
QString SemPontos(const QString& codigo) {
  if (!codigo.contains(QLatin1Char('.'))) return codigo;
  QString s = codigo;
  s.remove(QLatin1Char('.'));
  return s;
}

// Segment value of a dot-free code: digits only, else 0.
// Unsigned 64 bits: a chart of one 19-digit level still fits.
quint64 ValorSegmento(const QString& codigo, int grau, const TDigitosGrau& digitos) {
  if (grau < 1 || grau > kMaxGrausConta) return 0;
  const int inicio = digitos.Soma(grau - 1);
  const int largura = digitos[grau];
  if (largura <= 0 || inicio >= codigo.size()) return 0;
  quint64 valor = 0;
  const int fim = std::min<int>(int(codigo.size()), inicio + largura);
  for (int i = inicio; i < fim; ++i) {
    const QChar c = codigo.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    valor = valor * 10 + (c.unicode() - '0');
  }
  return valor;
}

}  // namespace

int TDigitosGrau::NumGraus() const {
  int n = 0;
  for (int v : Valores)
    if (v > 0) ++n;
  return n;
}

int TDigitosGrau::Soma(int grau) const {
  int soma = 0;
  for (int i = 1; i <= grau && i <= kMaxGrausConta; ++i) soma += (*this)[i];
  return soma;
}

quint64 ValorSegmentoConta(const QString& codigo, int grau, const TDigitosGrau& digitos) {
  return ValorSegmento(SemPontos(codigo), grau, digitos);
}

int GrauConta(const QString& codigoDado, bool zeroEGrau, const TDigitosGrau& digitos) {
  // Trailing blanks of a padded field must not count as levels in the recount below.
  QString codigo = SemPontos(codigoDado);
  while (!codigo.isEmpty() && codigo.back() == QLatin1Char(' ')) codigo.chop(1);

  const int n = digitos.NumGraus();
  if (n == 0) return 0;
  std::array<quint64, kMaxGrausConta + 2> seg{};
  for (int i = 1; i <= n; ++i) seg[std::size_t(i)] = ValorSegmento(codigo, i, digitos);

  int grau = 0;
  for (int i = 1; i <= n; ++i) {
    if (i < n) {
      bool restoZero = true;
      for (int j = i + 1; j <= n && restoZero; ++j) restoZero = seg[std::size_t(j)] == 0;
      if (restoZero) {
        grau = i;
        break;
      }
    } else {
      if (!zeroEGrau)
        for (int j = 1; j <= n; ++j)
          if (seg[std::size_t(j)] == 0) return 0;
      grau = n;
    }
  }

  // With zero as a valid digit a deep code is as deep as its text reaches.
  if (zeroEGrau && grau >= 4) {
    int inicio = digitos.Soma(grau);  // 0-based position of the next level
    for (int i = grau + 1; i <= n && inicio < codigo.size(); ++i) {
      grau = i;
      inicio += digitos[i];
    }
  }
  return grau;
}

QString ContaSuperior(const QString& codigoDado, bool zerosDireita, bool zeroEGrau,
                      const TDigitosGrau& digitos) {
  const QString codigo = SemPontos(codigoDado);
  const int grau = GrauConta(codigo, zeroEGrau, digitos);
  const int prefixo = grau > 1 ? digitos.Soma(grau - 1) : 0;
  QString superior = codigo.left(prefixo);
  if (zerosDireita && superior.size() < codigo.size())
    superior += QString(codigo.size() - superior.size(), QLatin1Char('0'));
  return superior;
}

QString FormataConta(const QString& codigo, const QString& mascara, int numGraus,
                     const TDigitosGrau& digitos) {
  const bool ponto = mascara.contains(QLatin1Char('.'));
  QString saida;
  int pos = 0;
  for (int i = 1; i <= numGraus && i <= kMaxGrausConta; ++i) {
    const int largura = digitos[i];
    if (pos < codigo.size() && largura > 0) saida += codigo.mid(pos, largura);
    if (ponto && i < numGraus) saida += QLatin1Char('.');
    pos += std::max(largura, 0);
  }
  return saida;
}

QString IndentaConta(const QString& texto, const QString& codigo, int numGraus,
                     const TDigitosGrau& digitos) {
  for (int i = std::min(numGraus, kMaxGrausConta); i >= 1; --i)
    if (ValorSegmentoConta(codigo, i, digitos) != 0)
      return QString(i - 1, QLatin1Char(' ')) + texto;
  return texto;
}

int SinalConta(const TGruposConta& grupos, const QString& codigo) {
  if (codigo.isEmpty()) return -1;
  const QChar c = codigo.at(0);
  if (c < QLatin1Char('1') || c > QLatin1Char('9')) return -1;
  const QString tipo = grupos[c.unicode() - '0'];
  return !tipo.isEmpty() && QStringLiteral("145").contains(tipo) ? 1 : -1;
}

double AplicaSinal(int sinal, double valor) {
  if (std::fabs(valor) <= 0.000001) return 0.0;
  return valor * sinal;
}

QString PrimeiraLetra(const QString& valor) {
  return valor.trimmed().left(1).toUpper();
}

bool LeZerosDireita(const QString& valor) {
  return PrimeiraLetra(valor) != QLatin1String("N");
}

bool LeZeroEGrau(const QString& valor) {
  return PrimeiraLetra(valor) == QLatin1String("S");
}

bool LePontoNoGrau(const QString& valor) {
  return PrimeiraLetra(valor) != QLatin1String("N");
}
