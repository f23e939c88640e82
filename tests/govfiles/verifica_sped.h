// An independent checker of SPED ECD and FCONT files, written from the record layouts and not
// from the writers: it reads the bytes back and answers a list of problems (empty when the
// file is sound).
//
//   form        every line "|TYPE|f|...|" ending in CR LF; the known field count per type
//   blocks      each X990 carries the number of lines of block X (itself included); 9990 the
//               lines of block 9; 9999, I030 QTD_LIN and J900 QTD_LIN the lines of the file
//   9900        exactly one per type present, with that type's exact count
//   entries     each I200 amount equals the sum of its I250 debits and of its credits
//   balances    I155 final = initial + debits - credits, sides by the indicators; the initial
//               balance of a month is the final one of the month before (zero when absent)
//   chart       I051/I052 only right after their account's I050 (or its other I05x); each
//               COD_CTA_SUP is an I050 one level up
//   values      amounts "0,00" (no sign, no thousands separator), dates ddmmyyyy that exist
//               (leap years counted), indicators "D"/"C"
//   required    no I051 without its referential account, no J930 without name, CPF,
//               qualification and code (and CRC for the accountant, code 900)
//   books       in every I150 period the I155 balances (analytic accounts) net to zero at the
//               start and at the end; in every J005 period the level-1 J100 lines net to zero;
//               each J005's result line (J150 5119900000) equals the result accounts' balances
//               before that closing (I355 of the I350 of its end date) and the net the
//               closing's own entries (I200 "E" of that date) moved on the result accounts
//               (I050 nature "04")
#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace verifica_sped {

// Field counts (REG included) of the types the checker knows; more may be passed in.
inline QHash<QString, int> CamposPorTipo() {
  return {{"0000", 11}, {"0001", 2}, {"0007", 3}, {"0990", 2}, {"I001", 2}, {"I010", 3},
          {"I030", 11}, {"I050", 8}, {"I051", 4}, {"I052", 3}, {"I150", 3}, {"I155", 9},
          {"I200", 5},  {"I250", 9}, {"I350", 2}, {"I355", 5}, {"I990", 2}, {"J001", 2},
          {"J005", 5},  {"J100", 7}, {"J150", 6}, {"J900", 8}, {"J930", 6}, {"J990", 2},
          {"9001", 2},  {"9900", 3}, {"9990", 2}, {"9999", 2}};
}

// Positions (1-based, REG = 1) of amounts, dates and D/C indicators per type.
inline QHash<QString, QList<int>> CamposValor() {
  return {{"I155", {4, 6, 7, 8}}, {"I200", {4}}, {"I250", {4}}, {"I355", {4}},
          {"J100", {6}},          {"J150", {5}}};
}
inline QHash<QString, QList<int>> CamposData() {
  return {{"0000", {3, 4}}, {"I030", {9}}, {"I050", {2}}, {"I150", {2, 3}}, {"I200", {3}},
          {"I350", {2}},    {"J005", {2, 3}}, {"J900", {7, 8}}};
}
inline QHash<QString, QList<int>> CamposIndicador() {
  return {{"I155", {5, 9}}, {"I250", {5}}, {"I355", {5}}};
}

struct Opcoes {
  QHash<QString, int> CamposExtras;  // types of other files (e.g. FCONT's) and their counts
  bool ExigeTipoConhecido = true;    // an unknown type is a problem
};

inline bool ValorValido(const QString& v) {
  static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]*),[0-9]{2}$"));
  return re.match(v).hasMatch();
}
// Cents of a valid amount.
inline qint64 CentavosDe(const QString& v) {
  QString s = v;
  s.remove(QLatin1Char(','));
  return s.toLongLong();
}
// Empty is accepted by the caller where a date is optional.
inline bool DataSpedValida(const QString& v) {
  static const QRegularExpression re(QStringLiteral("^[0-9]{8}$"));
  if (!re.match(v).hasMatch()) return false;
  return QDate(v.mid(4, 4).toInt(), v.mid(2, 2).toInt(), v.left(2).toInt()).isValid();
}

inline QStringList Verifica(const QByteArray& conteudo, const Opcoes& opcoes = {}) {
  QStringList p;
  auto problema = [&](int n, const QString& texto) {
    if (p.size() < 200) p << QStringLiteral("linha %1: %2").arg(n).arg(texto);
  };
  if (conteudo.isEmpty()) return {QStringLiteral("arquivo vazio")};
  if (!conteudo.endsWith("\r\n")) p << QStringLiteral("o arquivo não termina em CR LF");

  QHash<QString, int> campos = CamposPorTipo();
  for (auto it = opcoes.CamposExtras.begin(); it != opcoes.CamposExtras.end(); ++it)
    campos[it.key()] = it.value();
  const auto valores = CamposValor();
  const auto datas = CamposData();
  const auto indicadores = CamposIndicador();

  QList<QStringList> linhas;  // fields, REG first
  {
    qsizetype inicio = 0;
    int n = 0;
    while (inicio < conteudo.size()) {
      qsizetype fim = conteudo.indexOf("\r\n", inicio);
      const bool semFim = fim < 0;
      if (semFim) fim = conteudo.size();
      const QByteArray bruto = conteudo.mid(inicio, fim - inicio);
      ++n;
      if (bruto.contains('\r') || bruto.contains('\n'))
        problema(n, QStringLiteral("CR ou LF solto dentro da linha"));
      const QString linha = QString::fromLatin1(bruto);
      if (linha.size() < 2 || !linha.startsWith(u'|') || !linha.endsWith(u'|')) {
        problema(n, QStringLiteral("linha fora da forma |...|: ") + linha.left(40));
        linhas << QStringList{};
      } else {
        linhas << linha.mid(1, linha.size() - 2).split(u'|');
      }
      inicio = semFim ? conteudo.size() : fim + 2;
    }
  }
  const int total = int(linhas.size());

  QMap<QString, int> contagem;
  QMap<QChar, int> porBloco;
  for (int i = 0; i < total; ++i) {
    const QStringList& f = linhas[i];
    if (f.isEmpty()) continue;
    const QString& tipo = f[0];
    ++contagem[tipo];
    if (!tipo.isEmpty()) ++porBloco[tipo[0]];
    const int n = i + 1;
    if (!campos.contains(tipo)) {
      if (opcoes.ExigeTipoConhecido) problema(n, QStringLiteral("tipo desconhecido ") + tipo);
    } else if (f.size() != campos[tipo]) {
      problema(n, QStringLiteral("%1 com %2 campos, esperados %3").arg(tipo).arg(f.size()).arg(campos[tipo]));
      continue;
    }
    for (int c : valores.value(tipo))
      if (c <= f.size() && !ValorValido(f[c - 1]))
        problema(n, QStringLiteral("%1 campo %2 não é valor 0,00: '%3'").arg(tipo).arg(c).arg(f[c - 1]));
    for (int c : datas.value(tipo))
      if (c <= f.size() && !(f[c - 1].isEmpty() && tipo == u"I030") && !DataSpedValida(f[c - 1]))
        problema(n, QStringLiteral("%1 campo %2 não é data ddmmaaaa: '%3'").arg(tipo).arg(c).arg(f[c - 1]));
    for (int c : indicadores.value(tipo))
      if (c <= f.size() && f[c - 1] != u"D" && f[c - 1] != u"C")
        problema(n, QStringLiteral("%1 campo %2 não é D/C: '%3'").arg(tipo).arg(c).arg(f[c - 1]));
  }

  // ---- block totals, 9900, 9999 and the terms ----
  QMap<QString, int> declarados9900;
  for (int i = 0; i < total; ++i) {
    const QStringList& f = linhas[i];
    if (f.size() < 2) continue;
    const QString& tipo = f[0];
    const int n = i + 1;
    if (tipo.size() == 4 && tipo.endsWith(QStringLiteral("990")) && tipo != u"9990") {
      if (f[1].toInt() != porBloco.value(tipo[0]))
        problema(n, QStringLiteral("%1 diz %2, o bloco tem %3").arg(tipo, f[1]).arg(porBloco.value(tipo[0])));
    } else if (tipo == u"9990") {
      if (f[1].toInt() != porBloco.value(u'9'))
        problema(n, QStringLiteral("9990 diz %1, o bloco 9 tem %2").arg(f[1]).arg(porBloco.value(u'9')));
    } else if (tipo == u"9999" || (tipo == u"I030" && f.size() == 11) || (tipo == u"J900" && f.size() == 8)) {
      const QString qtd = tipo == u"9999" ? f[1] : tipo == u"I030" ? f[4] : f[5];
      if (qtd.toInt() != total)
        problema(n, QStringLiteral("%1 diz %2 linhas, o arquivo tem %3").arg(tipo, qtd).arg(total));
    } else if (tipo == u"9900" && f.size() == 3) {
      if (declarados9900.contains(f[1])) problema(n, QStringLiteral("9900 repetido para ") + f[1]);
      declarados9900[f[1]] = f[2].toInt();
    }
  }
  if (contagem.value(QStringLiteral("9999")) != 1) p << QStringLiteral("o arquivo não tem um só 9999");
  if (!linhas.isEmpty() && (linhas.last().isEmpty() || linhas.last()[0] != u"9999"))
    p << QStringLiteral("a última linha não é 9999");
  for (auto it = contagem.begin(); it != contagem.end(); ++it)
    if (declarados9900.value(it.key(), -1) != it.value())
      p << QStringLiteral("9900 de %1 diz %2, o arquivo tem %3")
               .arg(it.key())
               .arg(declarados9900.value(it.key(), -1))
               .arg(it.value());
  for (auto it = declarados9900.begin(); it != declarados9900.end(); ++it)
    if (!contagem.contains(it.key())) p << QStringLiteral("9900 de tipo ausente ") + it.key();

  // ---- entries ----
  for (int i = 0; i < total; ++i) {
    const QStringList& f = linhas[i];
    if (f.size() != 5 || f[0] != u"I200") continue;
    qint64 deb = 0, cred = 0;
    int j = i + 1;
    for (; j < total && linhas[j].size() == 9 && linhas[j][0] == u"I250"; ++j)
      (linhas[j][4] == u"D" ? deb : cred) += CentavosDe(linhas[j][3]);
    const qint64 valor = CentavosDe(f[3]);
    if (deb != valor || cred != valor)
      problema(i + 1, QStringLiteral("I200 de %1 com débitos %2 e créditos %3 (centavos)")
                          .arg(f[3]).arg(deb).arg(cred));
  }
  for (int i = 0; i < total; ++i)
    if (!linhas[i].isEmpty() && linhas[i][0] == u"I250" &&
        (i == 0 || linhas[i - 1].isEmpty() ||
         (linhas[i - 1][0] != u"I200" && linhas[i - 1][0] != u"I250")))
      problema(i + 1, QStringLiteral("I250 fora de um I200"));

  // ---- balances ----
  QHash<QString, qint64> finalAnterior, finalAtual;  // signed, debit positive
  auto comSinal = [](const QString& v, const QString& dc) {
    return dc == u"C" ? -CentavosDe(v) : CentavosDe(v);
  };
  bool comparaAnterior = false;  // the first month's initial balances are the opening ones
  bool viuI150 = false;
  for (int i = 0; i < total; ++i) {
    const QStringList& f = linhas[i];
    if (f.isEmpty()) continue;
    if (f[0] == u"I150") {
      comparaAnterior = viuI150;
      viuI150 = true;
      finalAnterior = finalAtual;
      finalAtual.clear();
      if (f.size() == 3 && DataSpedValida(f[1]) && DataSpedValida(f[2])) {
        const QDate ini(f[1].mid(4).toInt(), f[1].mid(2, 2).toInt(), f[1].left(2).toInt());
        const QDate fim(f[2].mid(4).toInt(), f[2].mid(2, 2).toInt(), f[2].left(2).toInt());
        if (ini.day() != 1 || fim != QDate(ini.year(), ini.month(), ini.daysInMonth()))
          problema(i + 1, QStringLiteral("I150 não cobre um mês inteiro"));
      }
    } else if (f[0] == u"I155" && f.size() == 9) {
      const qint64 ini = comSinal(f[3], f[4]);
      const qint64 fim = comSinal(f[7], f[8]);
      if (ini + CentavosDe(f[5]) - CentavosDe(f[6]) != fim)
        problema(i + 1, QStringLiteral("I155 de %1: %2 + %3 - %4 não dá %5")
                            .arg(f[1], f[3] + f[4], f[5], f[6], f[7] + f[8]));
      if (comparaAnterior && finalAnterior.value(f[1], 0) != ini)
        problema(i + 1, QStringLiteral("I155 de %1 começa em %2, o mês anterior terminou em %3 centavos")
                            .arg(f[1], f[3] + f[4]).arg(finalAnterior.value(f[1], 0)));
      finalAtual[f[1]] = fim;
    }
  }

  // ---- chart ----
  QHash<QString, int> niveis;
  for (const QStringList& f : linhas)
    if (f.size() == 8 && f[0] == u"I050") niveis[f[5]] = f[4].toInt();
  for (int i = 0; i < total; ++i) {
    const QStringList& f = linhas[i];
    if (f.isEmpty()) continue;
    if (f[0] == u"I051" || f[0] == u"I052") {
      int j = i - 1;
      while (j >= 0 && !linhas[j].isEmpty() && (linhas[j][0] == u"I051" || linhas[j][0] == u"I052")) --j;
      if (j < 0 || linhas[j].isEmpty() || linhas[j][0] != u"I050")
        problema(i + 1, f[0] + QStringLiteral(" sem o I050 da sua conta"));
      else if (f[0] == u"I052" && f.size() == 3 && linhas[j].size() == 8 && f[2] != linhas[j][5])
        problema(i + 1, QStringLiteral("I052 de outra conta que a do I050"));
    } else if (f[0] == u"I050" && f.size() == 8 && !f[6].isEmpty()) {
      if (!niveis.contains(f[6]))
        problema(i + 1, QStringLiteral("superior %1 de %2 não tem I050").arg(f[6], f[5]));
      else if (niveis[f[6]] != f[4].toInt() - 1)
        problema(i + 1, QStringLiteral("superior %1 de %2 não está um nível acima").arg(f[6], f[5]));
    }
  }
  // ---- required fields ----
  for (int i = 0; i < total; ++i) {
    const QStringList& f = linhas[i];
    if (f.size() == 4 && f[0] == u"I051" && f[3].isEmpty())
      problema(i + 1, QStringLiteral("I051 sem a conta referencial"));
    if (f.size() == 6 && f[0] == u"J930") {
      for (int c = 1; c <= 4; ++c)
        if (f[c].isEmpty()) problema(i + 1, QStringLiteral("J930 com o campo %1 vazio").arg(c + 1));
      if (f[4] == u"900" && f[5].isEmpty()) problema(i + 1, QStringLiteral("J930 do contabilista sem CRC"));
    }
  }

  // ---- the books balance: I150 periods ----
  {
    int inicio = -1;
    qint64 ini = 0, fim = 0;
    auto fecha = [&] {
      if (inicio >= 0 && (ini != 0 || fim != 0))
        problema(inicio + 1, QStringLiteral("período I150 %1 não fecha: saldos iniciais somam %2, "
                                            "finais %3 (centavos)")
                                 .arg(linhas[inicio].value(1)).arg(ini).arg(fim));
      inicio = -1;
      ini = fim = 0;
    };
    for (int i = 0; i < total; ++i) {
      const QStringList& f = linhas[i];
      if (f.isEmpty()) continue;
      if (f[0] == u"I150") {
        fecha();
        inicio = i;
      } else if (f[0] == u"I155" && f.size() == 9) {
        ini += comSinal(f[3], f[4]);
        fim += comSinal(f[7], f[8]);
      } else {
        fecha();
      }
    }
    fecha();
  }

  // ---- the books balance: statements of each closing ----
  {
    QSet<QString> resultado;  // accounts of nature "04"
    for (const QStringList& f : linhas)
      if (f.size() == 8 && f[0] == u"I050" && f[2] == u"04") resultado.insert(f[5]);
    QHash<QString, qint64> antesDoEncerramento, movidoPeloEncerramento;  // by date, profit positive
    QSet<QString> comLancamentos;
    QString data;
    bool encerramento = false;
    for (const QStringList& f : linhas) {
      if (f.isEmpty()) continue;
      if (f[0] == u"I350" && f.size() == 2) data = f[1];
      if (f[0] == u"I355" && f.size() == 5) antesDoEncerramento[data] += -comSinal(f[3], f[4]);
      if (f[0] == u"I200" && f.size() == 5) {
        encerramento = f[4] == u"E";
        data = f[2];
        if (encerramento) comLancamentos.insert(data);
      }
      if (f[0] == u"I250" && f.size() == 9 && encerramento && resultado.contains(f[1]))
        movidoPeloEncerramento[data] += f[4] == u"D" ? CentavosDe(f[3]) : -CentavosDe(f[3]);
    }
    int j005 = -1;
    qint64 balanco = 0;
    auto fechaJ005 = [&] {
      if (j005 >= 0 && balanco != 0)
        problema(j005 + 1, QStringLiteral("J005 até %1: as linhas J100 de nível 1 somam %2 centavos")
                               .arg(linhas[j005].value(2)).arg(balanco));
      balanco = 0;
    };
    for (int i = 0; i < total; ++i) {
      const QStringList& f = linhas[i];
      if (f.isEmpty()) continue;
      if (f[0] == u"J005" && f.size() == 5) {
        fechaJ005();
        j005 = i;
      } else if (f[0] == u"J100" && f.size() == 7 && f[2] == u"1") {
        balanco += comSinal(f[5], f[6]);
      } else if (f[0] == u"J150" && f.size() == 6 && f[1] == u"5119900000" && j005 >= 0) {
        const QString fimPeriodo = linhas[j005].value(2);
        const qint64 r = f[5] == u"N" ? -CentavosDe(f[4]) : CentavosDe(f[4]);
        if (r != antesDoEncerramento.value(fimPeriodo))
          problema(i + 1, QStringLiteral("J150 do resultado de %1 é %2, os I355 dão %3 centavos")
                              .arg(fimPeriodo).arg(r).arg(antesDoEncerramento.value(fimPeriodo)));
        if (comLancamentos.contains(fimPeriodo) && r != movidoPeloEncerramento.value(fimPeriodo))
          problema(i + 1, QStringLiteral("J150 do resultado de %1 é %2, o encerramento moveu %3 centavos")
                              .arg(fimPeriodo).arg(r).arg(movidoPeloEncerramento.value(fimPeriodo)));
      } else if (f[0] == u"J900" || f[0] == u"J990") {
        fechaJ005();
        j005 = -1;
      }
    }
    fechaJ005();
  }
  return p;
}

// An FCONT file: its block M types known, and without the findings about block 9, which it
// does not have, and about I150 periods of one whole month (its periods run to the closings).
inline QStringList VerificaFcont(const QByteArray& conteudo) {
  Opcoes o;
  o.CamposExtras = {{"M001", 2}, {"M020", 4}, {"M030", 6}, {"M990", 2}};
  QStringList p = Verifica(conteudo, o);
  p.removeIf([](const QString& s) {
    return s.contains(u"9999") || s.startsWith(u"9900 de") ||
           s.contains(QStringLiteral("I150 não cobre um mês inteiro"));
  });
  return p;
}

inline QStringList VerificaArquivo(const QString& caminho, const Opcoes& opcoes = {}) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("não abre: ") + caminho};
  return Verifica(f.readAll(), opcoes);
}

}  // namespace verifica_sped
