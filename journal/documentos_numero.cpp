// The next entry number of a month, read off the end of the entry tag.
#include <QDir>
#include <QFileInfo>

#include "core/arquivoslivros.h"
#include "core/zrtable.h"
#include "journal/documentos.h"
#include "journal/documentos_interno.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

using namespace documentos_interno;

namespace {

constexpr int kMaiorNumero = 99999;

[[noreturn]] void Recusa(const QString& mm, const QString& motivo) {
  throw EDocumentoMes(
      QStringLiteral("Não foi possível obter o próximo lançamento de %1: %2.").arg(mm, motivo),
      false);
}

}  // namespace

QString ProximoLancamento(const QString& pasta, const QString& mes) {
  const QString mm = MesDoisDigitos(mes);
  const QString nome = QStringLiteral("CGLA") + mm + QStringLiteral(".DBF");
  const QString achado = TabelaNoDisco(QDir(pasta).filePath(nome));
  if (achado.isEmpty()) Recusa(mm, QStringLiteral("o arquivo %1 não existe").arg(nome));

  QString maior;
  try {
    dbe::TTable cgla;
    cgla.SetDatabaseName(pasta);
    cgla.SetTableName(QFileInfo(achado).fileName());
    cgla.SetSetDeleted(true);
    cgla.Open();
    cgla.SetIndexName(CGLA::TagLanc);
    cgla.Last();
    while (!cgla.Bof() && cgla.IsDeleted()) cgla.Prior();
    if (cgla.IsEmpty() || cgla.IsDeleted()) return QStringLiteral("00001");
    maior = cgla.FieldByName(QStringLiteral("LANC"))->AsString().trimmed();
  } catch (const std::exception& e) {
    Recusa(mm, MotivoFalhaEscrita(e));
  }
  // Numbers are five digits, zero-filled: anything else in the last key would make the
  // tag's order no order of numbers, and the next number a guess.
  bool ok = maior.size() == kLarguraNumero;
  for (const QChar c : maior) ok = ok && c.isDigit() && c.unicode() < 128;
  if (!ok)
    Recusa(mm, QStringLiteral("o maior número de lançamento (\"%1\") não é um número").arg(maior));
  const int numero = maior.toInt();
  if (numero >= kMaiorNumero) Recusa(mm, QStringLiteral("os números de lançamento acabaram"));
  return QStringLiteral("%1").arg(numero + 1, kLarguraNumero, 10, QLatin1Char('0'));
}
