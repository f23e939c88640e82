#include "govfiles/importa_linha.h"

#include <QStringList>
#include <algorithm>

#include "core/codigos.h"
#include "core/funcoes.h"

namespace {

// Three digits of a position code. A sign is no digit: a negative length would cut the rest
// of the line, and Qt's mid takes any negative length for "to the end".
int NumeroPosicaoImportacao(const QString& codigo, int inicio, bool& ok) {
  bool convertido = false;
  const int n = codigo.mid(inicio, 3).toInt(&convertido);
  ok = ok && convertido && n >= 0;
  return n;
}

// Fixed-layout account codes: short codes are reduced codes (access + auxiliary part). A part
// that is no code stays as read, to be listed as not found instead of padded into another.
QString MapeiaContaFixaImportacao(const QString& c, int totalDigitos) {
  if (c.size() >= 1 && c.size() <= 3) {
    const std::optional<QString> acesso = CodigoLido(TTipoCodigo::Acesso, c);
    return acesso ? *acesso + CodigoDigitado(TTipoCodigo::Auxiliar, QStringLiteral("0")) : c;
  }
  if (c.size() >= 4 && c.size() <= 7 && c.size() < totalDigitos) {
    const std::optional<QString> auxiliar = CodigoLido(TTipoCodigo::Auxiliar, c.mid(3, 5));
    return auxiliar ? c.left(3) + *auxiliar : c;
  }
  return c;
}

QString SoDigitosImportacao(const QString& t) {
  QString r;
  for (const QChar c : t)
    if (c != QLatin1Char('.') && c != QLatin1Char(',')) r += c;
  return r;
}

bool TextoNumericoImportacao(const QString& t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c.unicode() < '0' || c.unicode() > '9') return false;
  return true;
}

}  // namespace

bool CortaLinhaImportacao(const TLayoutImportacao& l, const QString& linha, int totalDigitos,
                          TCamposLinhaImportacao& f) {
  f = {};
  if (l.Fixo()) {
    bool ok = true;
    auto corta = [&](TCampoLayout c) -> QString {
      const QString& cod = l.Codigo(c);
      if (cod.isEmpty()) return {};
      const int inicio = NumeroPosicaoImportacao(cod, 0, ok);
      const int tamanho = NumeroPosicaoImportacao(cod, 3, ok);
      if (inicio < 1) ok = false;
      return ok ? linha.mid(inicio - 1, tamanho).trimmed() : QString();
    };
    f.deb = MapeiaContaFixaImportacao(corta(clContaDebito), totalDigitos);
    f.cred = MapeiaContaFixaImportacao(corta(clContaCredito), totalDigitos);
    f.hist = corta(clCodigoHistorico);
    f.data = corta(clData);
    f.valor = corta(clValor);
    const QString& cv = l.Codigo(clValor);
    if (!f.valor.isEmpty() && cv.mid(7, 1) == QLatin1String("D")) {
      bool okTam = true;
      const int tam = NumeroPosicaoImportacao(cv, 3, okTam);
      if (okTam) f.valor = PreencheEsquerda(f.valor, tam, QLatin1Char('0'));
    }
    f.nf = corta(clNotaFiscal);
    f.complemento = corta(clComplemento);
    f.fornecedor = corta(clNomeFornecedor);
    return ok;
  }
  if (l.Delimitado()) {
    const QString sep = l.SEPARADOR.isEmpty() ? QStringLiteral(",") : l.SEPARADOR.left(1);
    auto campo = [&](TCampoLayout c) -> QString {
      const QString& cod = l.Codigo(c);
      if (cod.isEmpty()) return {};
      bool ok = true;
      int n = NumeroPosicaoImportacao(cod, 0, ok);
      if (!ok) n = 1;
      return CampoDelimitado(linha, sep, n).trimmed();
    };
    f.deb = campo(clContaDebito);
    f.cred = campo(clContaCredito);
    f.hist = campo(clCodigoHistorico);
    f.data = campo(clData);
    f.valor = campo(clValor);
    f.nf = campo(clNotaFiscal);
    f.complemento = campo(clComplemento);
    f.fornecedor = campo(clNomeFornecedor);
  }
  return true;
}

bool LeDataImportacao(const QString& texto, QDate& data) {
  const QStringList p = texto.split(QLatin1Char('/'));
  if (p.size() != 3) return false;
  // Digits only: toInt would take a sign ("-1" as a two-digit year gave 1999).
  const QString dia = p[0].trimmed(), mes = p[1].trimmed(), ano = p[2].trimmed();
  if (ano.size() != 2 && ano.size() != 4) return false;
  if (!TextoNumericoImportacao(dia) || !TextoNumericoImportacao(mes) ||
      !TextoNumericoImportacao(ano))
    return false;
  int a = ano.toInt();
  if (ano.size() == 2) a += a < 50 ? 2000 : 1900;
  data = QDate(a, mes.toInt(), dia.toInt());
  return data.isValid();
}

QString TextoDataImportacao(const TLayoutImportacao& l, QString texto) {
  texto = texto.left(10);
  const QString& cod = l.Codigo(clData);
  const QString sep = cod.size() > 6 ? cod.mid(6, 1) : QString();
  if (!sep.isEmpty() && sep != QLatin1String(" ")) texto.replace(sep, QStringLiteral("/"));
  if (!texto.contains(QLatin1Char('/')) && texto.size() > 5)
    texto = texto.left(2) + QLatin1Char('/') + texto.mid(2, 2) + QLatin1Char('/') + texto.mid(4);
  return texto;
}

QString CampoDelimitado(const QString& linha, const QString& separador, int n) {
  if (n < 1) n = 1;
  if (separador.isEmpty()) return n == 1 ? linha : QString();
  const QStringList itens = linha.split(separador);
  return n <= itens.size() ? itens[n - 1] : QString();
}

bool LeValorImportacao(const QString& bruto, bool pontoDecimal, qint64& centavos) {
  const QString texto = bruto.trimmed();
  if (texto.isEmpty()) return false;
  QString digitos;
  if (pontoDecimal) {
    const int ultimo =
        int(std::max(texto.lastIndexOf(QLatin1Char(',')), texto.lastIndexOf(QLatin1Char('.'))));
    QString inteiro = ultimo < 0 ? texto : texto.left(ultimo);
    QString fracao = ultimo < 0 ? QString() : texto.mid(ultimo + 1);
    // The decimal separator stands once; only the other one may group thousands ("12,3,4"
    // is no amount, not 123,40).
    if (ultimo >= 0 && inteiro.contains(texto.at(ultimo))) return false;
    inteiro = SoDigitosImportacao(inteiro);
    if (!TextoNumericoImportacao(inteiro) && !(inteiro.isEmpty() && !fracao.isEmpty()))
      return false;
    if (!fracao.isEmpty() && !TextoNumericoImportacao(fracao)) return false;
    // more than two decimals is refused unless they are zeros: no cent is ever rounded away
    while (fracao.size() > 2) {
      if (!fracao.endsWith(QLatin1Char('0'))) return false;
      fracao.chop(1);
    }
    digitos = inteiro + fracao.leftJustified(2, QLatin1Char('0'));
  } else {
    digitos = SoDigitosImportacao(texto);
  }
  if (!TextoNumericoImportacao(digitos)) return false;
  // a zero-filled field of any width reads; what is left must fit the entry's VALOR (N 15.2)
  qsizetype zeros = 0;
  while (zeros < digitos.size() - 1 && digitos[zeros] == QLatin1Char('0')) ++zeros;
  if (digitos.size() - zeros > kDigitosValorImportacao) return false;
  centavos = digitos.mid(zeros).toLongLong();
  return true;
}
