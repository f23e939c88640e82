#include "livros/cadastroempresa.h"

#include "core/campos.h"
#include "core/zrtable.h"
#include "platform/db/field.h"

TCadastroEmpresa CadastroEmpresaDaLinha(TZrTable& gece) {
  TCadastroEmpresa e;
  e.Encontrada = true;
  e.Nome = TextoCampoSeHouver(gece, "NOME");
  e.Ano = TextoCampoSeHouver(gece, "ANOCTB");
  e.TipoDoc = TextoCampoSeHouver(gece, "TIPO_DOC");
  e.NumDoc = TextoCampoSeHouver(gece, "NUM_DOC");
  e.InscEst = TextoCampoSeHouver(gece, "INSC_EST");
  e.InscMun = TextoCampoSeHouver(gece, "INSC_MUN");
  e.CodMun = TextoCampoSeHouver(gece, "COD_MUN");
  e.NumRegOrg = TextoCampoSeHouver(gece, "NUMREGORG");
  e.TercSetor = TextoCampoSeHouver(gece, "TERC_SETOR");
  e.DiarioPag = TextoCampoSeHouver(gece, "DIARIO_PAG");
  e.Contador = TextoCampoSeHouver(gece, "CONTADOR");
  if (const TField* f = gece.FindField(QStringLiteral("DATAREGORG")); f && !f->IsNull())
    e.DataRegOrg = f->AsDate();
  return e;
}
