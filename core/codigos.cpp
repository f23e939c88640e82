#include "core/codigos.h"

int LarguraCodigo(TTipoCodigo tipo) {
  switch (tipo) {
    case TTipoCodigo::CentroCusto:
    case TTipoCodigo::Empresa:
      return 4;
    case TTipoCodigo::Historico:
    case TTipoCodigo::Auxiliar:
    case TTipoCodigo::LancamentoPadrao:
    case TTipoCodigo::ContaLalur:
      return 5;
    case TTipoCodigo::NumeroBem:
      return 10;
    case TTipoCodigo::Acesso:
      return 3;
  }
  return 0;
}

QString CodigoDigitado(TTipoCodigo tipo, const QString& texto) {
  QString s;
  s.reserve(texto.size());
  for (QChar c : texto)
    if (!c.isSpace() && c != QLatin1Char('_') && c != QLatin1Char('.') &&
        c != QLatin1Char('-') && c != QLatin1Char('/'))
      s += c;
  const int largura = LarguraCodigo(tipo);
  if (s.isEmpty() || s.size() >= largura) return s;
  return QString(largura - s.size(), QLatin1Char('0')) + s;
}

TCodigoReduzido CodigoReduzidoDigitado(const QString& acesso, const QString& auxiliar) {
  const QString a = CodigoDigitado(TTipoCodigo::Acesso, acesso);
  if (a.isEmpty()) return {};
  const QString x = CodigoDigitado(TTipoCodigo::Auxiliar, auxiliar);
  return {a, x.isEmpty() ? QString(LarguraCodigo(TTipoCodigo::Auxiliar), QLatin1Char('0')) : x};
}

TFaixaCodigos FaixaCodigos(TTipoCodigo tipo) {
  const int largura = LarguraCodigo(tipo);
  return {QString(largura - 1, QLatin1Char('0')) + QLatin1Char('1'),
          QString(largura, QLatin1Char('9'))};
}

std::optional<TFaixaCodigos> FaixaDigitada(TTipoCodigo tipo, const QString& de,
                                           const QString& ate) {
  TFaixaCodigos f{CodigoDigitado(tipo, de), CodigoDigitado(tipo, ate)};
  if (f.primeiro.isEmpty() && f.ultimo.isEmpty()) return std::nullopt;
  const TFaixaCodigos todos = FaixaCodigos(tipo);
  if (f.primeiro.isEmpty()) f.primeiro = todos.primeiro;
  if (f.ultimo.isEmpty()) f.ultimo = todos.ultimo;
  return f;
}

namespace {

bool SoAlgarismosCodigo(const QString& t) {
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

std::optional<QString> CodigoLido(TTipoCodigo tipo, const QString& texto) {
  if (texto.size() > LarguraCodigo(tipo) || !SoAlgarismosCodigo(texto)) return std::nullopt;
  return CodigoDigitado(tipo, texto);
}

bool CodigoCompleto(TTipoCodigo tipo, const QString& codigo) {
  return codigo.size() == LarguraCodigo(tipo) && SoAlgarismosCodigo(codigo);
}
