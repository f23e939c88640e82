#include "core/mesencerrado.h"

#include <QDir>

#include "core/arquivoslivros.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"

namespace {

QString MesDoisDigitos(int mes) {
  return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
}

// A live row of the month and kind; deleted rows keep their keys until the file is packed.
bool TemLinhaEncerramento(TZrTable& cgsc, const QString& mm, const QString& tipo) {
  if (!cgsc.FindKey({mm, tipo})) return false;
  for (; !cgsc.Eof(); cgsc.Next()) {
    if (cgsc.FieldByName(CGSC::MES)->AsString().trimmed() != mm ||
        cgsc.FieldByName(CGSC::TIPO)->AsString().trimmed() != tipo)
      return false;
    if (!cgsc.IsDeleted()) return true;
  }
  return false;
}

}  // namespace

bool MesSobEncerramento(TZrTable& cgsc, int mes) {
  const QString indice = cgsc.IndexName();
  struct Devolve {
    TZrTable& t;
    const QString& indice;
    ~Devolve() {
      if (t.IndexName() != indice) t.SetIndexName(indice);
    }
  } devolve{cgsc, indice};
  cgsc.SetIndexName(QString::fromLatin1(CGSC::TagMesTipo));
  if (TemLinhaEncerramento(cgsc, QStringLiteral("12"),
                           QString::fromLatin1(CGSC::TipoEncerramentoAnual)))
    return true;
  for (int m = qMax(mes, 1); m <= 12; ++m)
    if (TemLinhaEncerramento(cgsc, MesDoisDigitos(m),
                             QString::fromLatin1(CGSC::TipoEncerramentoMensal)))
      return true;
  return false;
}

bool MesSobEncerramento(const QString& empresa, const QString& ano, int mes) {
  TZrTable cgsc;
  if (empresa.trimmed().isEmpty() || ano.trimmed().isEmpty()) return false;
  // a year without its balance table has no closing: asking must not create the table
  const QDir pasta(QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') + ano));
  if (!ExisteTabela(pasta.filePath(QString::fromLatin1(CGSC::Arquivo) + QStringLiteral(".DBF"))))
    return false;
  if (!AbreArquivo(cgsc, QString::fromLatin1(CGSC::Arquivo), empresa, ano, QString(), false, false,
                   true))
    return false;
  return MesSobEncerramento(cgsc, mes);
}

namespace {

QString Recusa(int mes) {
  return QStringLiteral("O mês de ") + NomeMes(mes) +
         QStringLiteral(
             " já foi encerrado e o encerramento não incluiria estes lançamentos. "
             "Para lançar neste mês, cancele o encerramento através do menu "
             "\"Cancelar Encerramento\", faça os lançamentos e refaça o encerramento.");
}

}  // namespace

QString RecusaPostagemMesEncerrado(const QString& empresa, const QString& ano, int mes) {
  return MesSobEncerramento(empresa, ano, mes) ? Recusa(mes) : QString();
}

QString RecusaPostagemMesEncerrado(TZrTable& cgsc, int mes) {
  return MesSobEncerramento(cgsc, mes) ? Recusa(mes) : QString();
}
