// An independent checker of MANAD files, written from the record layout and not from the
// writer: it takes the file's lines (without CR LF) and answers a list of problems (empty when
// the file is sound).
//
//   form      no "|" before the type; the exact field count of every type the writer builds
//             (the copied K lines keep the payroll file's form); no control character
//   counts    0990, I990, 9990 and 9999 carry the lines of their blocks and of the file; one
//             9900 per type with its exact count
//   balances  I150 closing = previous + debits - credits (D positive); the previous balance of
//             a month is the closing one of the month before; the debits and credits of a
//             month are those of the account's I200 lines of that month
//   entries   the I200 lines of each document net to zero
//   results   each I250 equals the account's balance just before that closing: its opening
//             balance, every I200 line of the months before the closing's month, and the
//             movement ("N") lines of that month; for the annual closing, the year's movement
#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace verifica_manad {

inline qint64 Centavos(const QString& v) {
  const QStringList p = v.split(u',');
  if (p.size() != 2 || p[1].size() != 2) return -1;
  return p[0].toLongLong() * 100 + p[1].toLongLong();
}

inline QStringList Verifica(const QStringList& l) {
  QStringList p;
  auto problema = [&p](int n, const QString& t) {
    if (p.size() < 200) p << QStringLiteral("linha %1: %2").arg(n).arg(t);
  };
  if (l.isEmpty()) return {QStringLiteral("arquivo vazio")};
  static const QHash<QString, int> campos = {
      {"0000", 17}, {"0001", 2}, {"0050", 18}, {"0100", 10}, {"0990", 2}, {"I001", 2},
      {"I005", 3},  {"I050", 8}, {"I150", 9},  {"I200", 11}, {"I250", 5}, {"I990", 2},
      {"9001", 2},  {"9900", 3}, {"9990", 2},  {"9999", 2}};
  auto sinal = [](const QString& v, const QString& dc) { return dc == u"C" ? -Centavos(v) : Centavos(v); };
  QMap<QString, int> tipos;
  QHash<QChar, int> blocos;
  QList<QStringList> f;
  for (int i = 0; i < l.size(); ++i) {
    const QString& x = l[i];
    f << x.split(u'|');
    const QString& tipo = f.last()[0];
    ++tipos[tipo];
    if (!tipo.isEmpty()) ++blocos[tipo[0]];
    if (x.startsWith(u'|')) problema(i + 1, QStringLiteral("barra antes do tipo"));
    for (QChar c : x)
      if (c.unicode() < 32) problema(i + 1, QStringLiteral("caractere de controle"));
    if (!tipo.startsWith(u'K') && campos.value(tipo, -1) != f.last().size())
      problema(i + 1, QStringLiteral("%1 com %2 campos").arg(tipo).arg(f.last().size()));
  }
  QMap<QString, int> declarados;
  for (int i = 0; i < f.size(); ++i) {
    const QStringList& c = f[i];
    if (c.size() < 2) continue;
    const QString& t = c[0];
    int esperado = -1;
    if (t == u"0990") esperado = blocos.value(u'0');
    if (t == u"I990") esperado = blocos.value(u'I');
    if (t == u"9990") esperado = blocos.value(u'9');
    if (t == u"9999") esperado = int(l.size());
    if (esperado >= 0 && c[1].toInt() != esperado)
      problema(i + 1, QStringLiteral("%1 diz %2, esperado %3").arg(t, c[1]).arg(esperado));
    if (t == u"9900" && c.size() == 3) declarados[c[1]] = c[2].toInt();
  }
  for (auto it = tipos.cbegin(); it != tipos.cend(); ++it)
    if (declarados.value(it.key(), -1) != it.value())
      p << QStringLiteral("9900 de %1 diz %2, o arquivo tem %3")
               .arg(it.key()).arg(declarados.value(it.key(), -1)).arg(it.value());

  // movement of the I200 lines by account and month (mmyyyy), and by document
  QHash<QString, qint64> debitos, creditos, porDocumento;
  QHash<QString, int> linhaDoc;
  for (int i = 0; i < f.size(); ++i) {
    const QStringList& c = f[i];
    if (c[0] != u"I200" || c.size() != 11) continue;
    const QString chave = c[2] + u'|' + c[1].mid(2, 6);
    const qint64 v = Centavos(c[5]);
    (c[6] == u"D" ? debitos : creditos)[chave] += v;
    porDocumento[c[1].mid(2, 6) + u'|' + c[7]] += c[6] == u"D" ? v : -v;
    linhaDoc[c[1].mid(2, 6) + u'|' + c[7]] = i + 1;
  }
  for (auto it = porDocumento.cbegin(); it != porDocumento.cend(); ++it)
    if (it.value() != 0)
      problema(linhaDoc[it.key()], QStringLiteral("documento %1 soma %2 centavos").arg(it.key()).arg(it.value()));

  QHash<QString, qint64> anterior, abertura;  // signed closing of the last month, opening
  for (int i = 0; i < f.size(); ++i) {
    const QStringList& c = f[i];
    if (c[0] != u"I150" || c.size() != 9) continue;
    const qint64 ini = sinal(c[3], c[4]), fim = sinal(c[7], c[8]);
    if (ini + Centavos(c[5]) - Centavos(c[6]) != fim)
      problema(i + 1, QStringLiteral("I150 de %1 em %2 não fecha").arg(c[1], c[2]));
    if (anterior.contains(c[1]) && anterior[c[1]] != ini)
      problema(i + 1, QStringLiteral("I150 de %1 em %2 começa em %3, o mês anterior terminou em %4")
                          .arg(c[1], c[2]).arg(ini).arg(anterior[c[1]]));
    if (!abertura.contains(c[1])) abertura[c[1]] = ini;
    anterior[c[1]] = fim;
    const QString chave = c[1] + u'|' + c[2];
    if (Centavos(c[5]) != debitos.value(chave) || Centavos(c[6]) != creditos.value(chave))
      problema(i + 1, QStringLiteral("I150 de %1 em %2: débitos %3 e créditos %4, os I200 dão %5 e %6")
                          .arg(c[1], c[2], c[5], c[6]).arg(debitos.value(chave)).arg(creditos.value(chave)));
  }

  for (int i = 0; i < f.size(); ++i) {
    const QStringList& c = f[i];
    if (c[0] != u"I250" || c.size() != 5) continue;
    const int mes = c[1].mid(2, 2).toInt();
    qint64 esperado = abertura.value(c[2]);
    for (const QStringList& e : f) {
      if (e[0] != u"I200" || e.size() != 11 || e[2] != c[2]) continue;
      const int m = e[1].mid(2, 2).toInt();
      if (m < mes || (m == mes && e[9] == u"N"))
        esperado += e[6] == u"D" ? Centavos(e[5]) : -Centavos(e[5]);
    }
    if (sinal(c[3], c[4]) != esperado)
      problema(i + 1, QStringLiteral("I250 de %1 em %2 é %3, o movimento dá %4 centavos")
                          .arg(c[2], c[1]).arg(sinal(c[3], c[4])).arg(esperado));
  }
  return p;
}

}  // namespace verifica_manad
