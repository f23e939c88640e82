#include "maintenance/nomescopia.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool Ano(const QString& s) {
  bool ok = false;
  const int a = s.toInt(&ok);
  return s.size() == 4 && ok && a >= 1951 && a <= 2049;
}

}  // namespace

bool NomeArquivoCopia(const QString& arquivo) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,12}\\.(DBF|MDX|DBT|BK1)$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(arquivo).hasMatch();
}

bool CodigoEmpresaCopia(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^\\d{4}$"));
  return re.match(s).hasMatch();
}

bool ClassificaEntrada(const QString& nome, const QString& nomeDados, TTipoArquivoCopia& tipo,
                       QString& empresa, QString& ano, TEntradaCopia& e, QString& motivo) {
  motivo = QStringLiteral("nome fora do padrão das cópias: ") + nome;
  if (nome.isEmpty() || nome.startsWith(u'/') || nome.contains(u'\\') || nome.contains(u':'))
    return false;
  for (QChar c : nome)
    if (c.unicode() < 32) return false;
  const QStringList partes = nome.split(u'/');
  for (const QString& p : partes)
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..")) return false;
  e.arquivo = partes.last();
  if (!NomeArquivoCopia(e.arquivo) || partes.size() < 2) return false;
  const QStringList pastas = partes.mid(0, partes.size() - 1);
  int ancora = -1;
  for (int i = 0; i < pastas.size(); ++i) {
    const QString p = pastas[i].toUpper();
    if (p == QLatin1String("CONTABIL") || p == nomeDados.toUpper()) ancora = i;
  }
  const int depois = ancora < 0 ? -1 : int(pastas.size()) - ancora - 1;
  if (ancora < 0) {
    tipo = TTipoArquivoCopia::Geral;
    e.destino = e.arquivo;
  } else if (depois == 0) {
    tipo = TTipoArquivoCopia::Sistema;
    e.destino = nomeDados + u'/' + e.arquivo;
  } else if (depois <= 2 && CodigoEmpresaCopia(pastas[ancora + 1]) &&
             (depois == 1 || Ano(pastas[ancora + 2]))) {
    tipo = TTipoArquivoCopia::Empresa;
    empresa = pastas[ancora + 1];
    e.nivelAno = depois == 2;
    ano = e.nivelAno ? pastas[ancora + 2] : QString();
  } else {
    return false;
  }
  return true;
}

void ApontaEntrada(TEntradaCopia& e, const QString& nomeDados, const QString& empresa,
                   const QString& ano) {
  e.destino = nomeDados + u'/' + empresa + u'/' + (e.nivelAno ? ano + u'/' : QString()) +
              e.arquivo;
}
