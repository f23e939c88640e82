#include "core/codigos.h"

int LarguraCodigo(TTipoCodigo tipo) {
  switch (tipo) {
    case TTipoCodigo::CentroCusto:
    case TTipoCodigo::Empresa:
      return 4;
    case TTipoCodigo::Historico:
    case TTipoCodigo::Auxiliar:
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

TFaixaCodigos FaixaCodigos(TTipoCodigo tipo) {
  const int largura = LarguraCodigo(tipo);
  return {QString(largura - 1, QLatin1Char('0')) + QLatin1Char('1'),
          QString(largura, QLatin1Char('9'))};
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
