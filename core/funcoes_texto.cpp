// Text layout and cleaning routines of the function library.
#include <QLocale>

#include "core/funcoes.h"

QString Replica(QChar caractere, int quantidade) {
  return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString Espacos(int quantidade) {
  return Replica(QLatin1Char(' '), quantidade);
}

QString PreencheEsquerda(const QString& texto, int largura, QChar preenchimento) {
  if (largura <= 0) return QString();
  if (texto.size() >= largura) return texto.right(largura);
  return Replica(preenchimento, largura - int(texto.size())) + texto;
}

QString PreencheDireita(const QString& texto, int largura, QChar preenchimento) {
  if (largura <= 0) return QString();
  if (texto.size() >= largura) return texto.left(largura);
  return texto + Replica(preenchimento, largura - int(texto.size()));
}

QString Centraliza(const QString& texto, int largura, QChar preenchimento) {
  largura = std::clamp(largura, 0, 255);
  if (texto.size() >= largura) return texto.left(largura);
  const int falta = largura - int(texto.size());
  return Replica(preenchimento, falta / 2) + texto + Replica(preenchimento, falta - falta / 2);
}

QString PreencheZeros(const QString& texto, int largura, bool zerosEsquerda) {
  if (texto.size() > largura) return Replica(QLatin1Char('*'), largura);
  return zerosEsquerda ? PreencheEsquerda(texto, largura, QLatin1Char('0'))
                       : PreencheDireita(texto, largura, QLatin1Char('0'));
}

QString PreencheZeros(int64_t numero, int largura, bool zerosEsquerda) {
  return PreencheZeros(QString::number(numero), largura, zerosEsquerda);
}

QString TiraMascara(const QString& texto) {
  QString s;
  s.reserve(texto.size());
  for (QChar c : texto)
    if (c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char('.') &&
        c != QLatin1Char('%'))
      s += c;
  return s;
}

QString SoDigitos(const QString& texto) {
  QString s;
  s.reserve(texto.size());
  for (QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) s += c;
  return s;
}

bool EmBranco(const QString& texto) {
  for (QChar c : texto)
    if (c != QLatin1Char(' ')) return false;
  return true;
}

int ContaOcorrencias(const QString& parte, const QString& texto) {
  if (parte.isEmpty()) return 0;
  int n = 0;
  for (qsizetype pos = texto.indexOf(parte); pos >= 0;
       pos = texto.indexOf(parte, pos + parte.size()))
    ++n;
  return n;
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
  // An empty pattern would match everywhere and never advance.
  if (antigo.isEmpty()) return texto;
  QString s;
  qsizetype inicio = 0;
  for (qsizetype pos = texto.indexOf(antigo); pos >= 0; pos = texto.indexOf(antigo, inicio)) {
    s += QStringView(texto).mid(inicio, pos - inicio);
    s += novo;
    inicio = pos + antigo.size();
  }
  s += QStringView(texto).mid(inicio);
  return s;
}

QString Capitaliza(const QString& texto) {
  if (texto.isEmpty()) return texto;
  const QLocale locale;
  return locale.toUpper(texto.left(1)) + locale.toLower(texto.mid(1));
}
