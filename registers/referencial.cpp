#include "registers/referencial.h"

#include "core/zrtable.h"
#include "registers/plano_interno.h"

bool AbreReferencial(TZrTable& t) {
  return AbreArquivo(t, QStringLiteral("CTSD"), {}, {}, {}, true, false, true);
}

QString DescricaoReferencial(TZrTable& ctsd, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty() || !LocalizaNoIndice(ctsd, QStringLiteral("CTSDA"), {c})) return {};
  return ctsd.FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed();
}

QString VerificaContaReferencial(TZrTable& ctsd, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty()) return {};
  if (!LocalizaNoIndice(ctsd, QStringLiteral("CTSDA"), {c}))
    return QStringLiteral("Conta SPED não encontrada no Plano de Contas Referencial.");
  if (ctsd.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() != QLatin1String("A"))
    return QStringLiteral("Somente contas SPED analíticas podem ser associadas.");
  return {};
}

int AssociaReferencial(TZrTable& plano, const QStringList& contas, const QString& referencial,
                       bool sobrepor) {
  TPosicaoTabela volta(plano);
  int alteradas = 0;
  for (const QString& conta : contas) {
    if (!LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {conta.trimmed()})) continue;
    TField* f = plano.FieldByName(QStringLiteral("CONTA_SPED"));
    if (!sobrepor && !referencial.isEmpty() && !f->AsString().trimmed().isEmpty()) continue;
    plano.Edit();
    f->SetAsString(referencial.trimmed());
    plano.Post();
    ++alteradas;
  }
  return alteradas;
}
