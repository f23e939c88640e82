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

}  // namespace

// Asked by every post and document of a batch on the balances it writes: the rows of the month
// and kind are sought on their tag without making it the order, which would move the cursor and
// write out the rows a batch keeps in memory. Deleted rows keep their keys until the file is
// packed: only a live one closes.
bool MesSobEncerramento(TZrTable& cgsc, int mes) {
  const QString tag = QString::fromLatin1(CGSC::TagMesTipo);
  if (cgsc.HasLiveKey(tag,
                      {QStringLiteral("12"), QString::fromLatin1(CGSC::TipoEncerramentoAnual)}))
    return true;
  for (int m = qMax(mes, 1); m <= 12; ++m)
    if (cgsc.HasLiveKey(tag,
                        {MesDoisDigitos(m), QString::fromLatin1(CGSC::TipoEncerramentoMensal)}))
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
