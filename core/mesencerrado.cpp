#include "core/mesencerrado.h"

#include <QDir>

#include "core/arquivoslivros.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"

namespace {

// The keys a posting asks for, made once: up to thirteen a post.
struct TChavesEncerramento {
  QString tag = QString::fromLatin1(CGSC::TagMesTipo);
  QVariantList anual{QStringLiteral("12"), QString::fromLatin1(CGSC::TipoEncerramentoAnual)};
  QVariantList mensal[12];
  TChavesEncerramento() {
    for (int m = 1; m <= 12; ++m)
      mensal[m - 1] = {QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')),
                       QString::fromLatin1(CGSC::TipoEncerramentoMensal)};
  }
};

const TChavesEncerramento& Chaves() {
  static const TChavesEncerramento chaves;
  return chaves;
}

}  // namespace

// Asked by every post and document of a batch on the balances it writes: the rows of the month
// and kind are sought on their tag without making it the order, which would move the cursor and
// write out the rows a batch keeps in memory. Deleted rows keep their keys until the file is
// packed: only a live one closes.
bool MesSobEncerramento(TZrTable& cgsc, int mes) {
  const TChavesEncerramento& c = Chaves();
  // one index read for them all
  const QVariantList* chaves[13];
  int n = 0;
  chaves[n++] = &c.anual;
  for (int m = qMax(mes, 1); m <= 12; ++m) chaves[n++] = &c.mensal[m - 1];
  return cgsc.HasLiveKeyOfAny(c.tag, std::span<const QVariantList* const>(chaves, size_t(n)));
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
