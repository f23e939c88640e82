// A month whose documents interleave, as a journal is typed in an office: a document left
// short, other documents posted, then the first one completed; and one document with rows of
// two dates. Each row's history names its document and date, so that an outside reader of a
// SPED file can tell which rows each I200 gathered.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "tests/journal/livro_teste.h"

namespace intercalados {

struct TLinha {
  const char* lanc;
  const char* doc;
  int dia;
  QString deb, cred;
  qint64 centavos;
};

inline std::vector<TLinha> Linhas() {
  return {
      {"00001", "00008", 20, livro::kCaixa, "", 10000},  // left short
      {"00002", "00020", 25, livro::kCaixa, livro::kVendas, 15000},
      {"00003", "00021", 26, livro::kAluguel, livro::kCaixa, 16000},
      {"00004", "00008", 20, "", livro::kVendas, 10000},  // completes document 8
      {"00005", "00030", 27, livro::kCaixa, "", 5000},
      {"00006", "00030", 28, livro::kCaixa, "", 7000},
      {"00007", "00030", 27, "", livro::kVendas, 5000},
      {"00008", "00030", 28, "", livro::kVendas, 7000},
  };
}

// The history that tells the reader a row's document and date.
inline QString Historico(const TLinha& l, int mes) {
  return QStringLiteral("DOC %1 %2%3%4")
      .arg(QLatin1String(l.doc))
      .arg(l.dia, 2, 10, QLatin1Char('0'))
      .arg(mes, 2, 10, QLatin1Char('0'))
      .arg(livro::kAno);
}

// Entries as "NUM_LCTO DT_LCTO cents document lines" the file must hold for month mes.
inline QStringList Esperadas(int mes) {
  const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
  const QString a = livro::kAno;
  return {mm + "00002 25" + mm + a + " 15000 00020 2", mm + "00003 26" + mm + a + " 16000 00021 2",
          mm + "00004 20" + mm + a + " 10000 00008 2", mm + "00007 27" + mm + a + " 5000 00030 2",
          mm + "00008 28" + mm + a + " 7000 00030 2"};
}

// Reads a SPED file with none of our code: each I200 and the I250 lines after it. Prints the
// entries of the month (NUM_LCTO starting with argv[2]), one a line, and any problem on a line
// starting with "!": lines of another document or date than their entry's, debits unequal to
// credits, VL_LCTO unequal to the debits.
inline const char kLeitor[] = R"PY(
import re, sys
mes = sys.argv[2]
entradas, atual = [], None
for bruta in open(sys.argv[1], 'rb').read().decode('latin-1').split('\r\n'):
    f = bruta.split('|')[1:-1]
    if f and f[0] == 'I200':
        atual = (f, [])
        entradas.append(atual)
    elif f and f[0] == 'I250':
        if atual is None:
            print('! I250 fora de um I200')
        else:
            atual[1].append(f)
    else:
        atual = None
def centavos(v):
    inteiro, dec = v.split(',')
    return int(inteiro) * 100 + int(dec)
for e in entradas:
    if not e[0][1].startswith(mes):
        continue
    i200, i250 = e
    deb = sum(centavos(l[3]) for l in i250 if l[4] == 'D')
    cred = sum(centavos(l[3]) for l in i250 if l[4] == 'C')
    docs = set()
    for l in i250:
        m = re.search(r'DOC (\d+) (\d{8})', l[7])
        if not m:
            print('! %s: linha sem documento: %s' % (i200[1], l[7]))
            continue
        docs.add(m.group(1))
        if m.group(2) != i200[2]:
            print('! %s de %s: linha do documento %s de %s' % (i200[1], i200[2], m.group(1), m.group(2)))
    if len(docs) != 1:
        print('! %s: documentos %s' % (i200[1], ','.join(sorted(docs))))
    if deb != cred:
        print('! %s: debitos %d creditos %d' % (i200[1], deb, cred))
    if centavos(i200[3]) != deb:
        print('! %s: valor %s, debitos %d' % (i200[1], i200[3], deb))
    print('%s %s %d %s %d' % (i200[1], i200[2], centavos(i200[3]), ','.join(sorted(docs)), len(i250)))
)PY";

// What the reader prints about the month's entries of the file.
inline QStringList LeEntradas(const QString& arquivo, int mes) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QString::fromLatin1(kLeitor), arquivo,
           QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'))});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "the reader failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace intercalados
