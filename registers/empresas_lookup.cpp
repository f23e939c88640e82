#include "registers/empresas_lookup.h"

#include "core/zrtable.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

// Opens the register and moves to the code; false when it is not there.
bool Localiza(TZrTable& t, const QString& arquivo, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty()) return false;
  // Registers whose code starts "GE" lie at the data root, the others in the data folder.
  const bool geral = arquivo.startsWith(QLatin1String("GE"), Qt::CaseInsensitive);
  if (!AbreArquivo(t, arquivo, QString(), QString(), QString(), geral, false, true)) return false;
  return t.Locate(QStringLiteral("CODIGO"), c, {});
}

QString Valor(TZrTable& t, const char* campo) {
  TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

}  // namespace

bool ExisteCodigo(const QString& arquivo, const QString& codigo) {
  TZrTable t;
  return Localiza(t, arquivo, codigo);
}

QString TextoCidade(const QString& codigo) {
  TZrTable t;
  if (!Localiza(t, QStringLiteral("GECD"), codigo)) return QString();
  return Valor(t, "NOME") + QStringLiteral(" - ") + Valor(t, "UF");
}

QString NomeResponsavel(const QString& codigo) {
  TZrTable t;
  return Localiza(t, QStringLiteral("GESR"), codigo) ? Valor(t, "NOME") : QString();
}

QString FlagResponsavel(const QString& codigo, const QString& flag) {
  TZrTable t;
  return Localiza(t, QStringLiteral("GESR"), codigo) ? Valor(t, flag.toLatin1().constData())
                                                      : QString();
}

QString TextoMoeda(const QString& codigo) {
  TZrTable t;
  if (!Localiza(t, QStringLiteral("CGMI"), codigo)) return QString();
  return QStringLiteral("- ") + Valor(t, "NOME") + QStringLiteral(" (") + Valor(t, "SIGLA") +
         QStringLiteral(")");
}

QString FiltroCentralizadoras(const QString& codigo) {
  return QStringLiteral(
             "CODIGO <> '%1' AND (CODCENTRAL IS NULL OR CODCENTRAL = '' OR CODCENTRAL = '    ')")
      .arg(codigo.trimmed());
}
