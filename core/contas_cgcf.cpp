// The two loaders of the account-code rules: digits per level and group kinds from CGCF.
#include <memory>

#include "core/contas.h"
#include "core/zrtable.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

// A null, missing or non-numeric width reads as an unused level.
int InteiroDoCampo(TDataSet& tabela, const QString& nome) {
  TField* campo = tabela.FindField(nome);
  if (!campo || campo->IsNull()) return 0;
  bool ok = false;
  const int valor = campo->AsString().trimmed().toInt(&ok);
  return ok && valor > 0 ? valor : 0;
}

}  // namespace

void CarregaDigitosGraus(TDataSet& empresa, TZrTable& tabCGCF, TDigitosGrau& digitos) {
  digitos = TDigitosGrau{};
  tabCGCF.Close();
  tabCGCF.SetZRArquivo(QStringLiteral("CGCF"));
  tabCGCF.SetZREmpCodigo(empresa.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
  tabCGCF.SetZREmp_Ano(empresa.FieldByName(QStringLiteral("ANOCTB"))->AsString().trimmed());
  if (!tabCGCF.AbreTabela(Estruturas) || tabCGCF.IsEmpty()) return;
  tabCGCF.First();
  for (int i = 1; i <= kMaxGrausConta; ++i)
    digitos[i] = InteiroDoCampo(tabCGCF, QStringLiteral("DIG_G") + QString::number(i));
}

void CarregaGruposConta(const QString& empresa, const QString& ano, TGruposConta& grupos) {
  for (QString& g : grupos.Tipos) g = QStringLiteral("0");
  auto tabela = std::make_unique<TZrTable>();
  if (!AbreArquivo(*tabela, QStringLiteral("CGCF"), empresa, ano, QString(), false, false, true))
    return;
  if (!tabela->IsEmpty()) {
    tabela->First();
    for (int i = 1; i <= 9; ++i) {
      TField* campo = tabela->FindField(QStringLiteral("CODGRP") + QString::number(i));
      if (campo && !campo->IsNull()) grupos[i] = campo->AsString().trimmed();
      if (grupos[i].isEmpty()) grupos[i] = QStringLiteral("0");
    }
  }
  tabela->Close();
}
