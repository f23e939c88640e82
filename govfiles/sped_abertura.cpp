#include "govfiles/sped_abertura.h"

#include "core/campos.h"
#include "core/zrtable.h"
#include "govfiles/sped_escrita.h"

namespace sped {

namespace {

// The company read once per context: 0000 and I030 build from the same row.
TEmpresaSped EmpresaDoContexto(TContextoSped& ctx) { return LeEmpresaSped(ctx.Empresa); }

}  // namespace

TEmpresaSped LeEmpresaSped(const QString& empresa) {
  TEmpresaSped e;
  TZrTable gece;
  if (!AbreSeExiste(gece, QStringLiteral("GECE"), {}, {}, {}, true) ||
      !gece.LocalizaChave({empresa}))
    return e;
  static_cast<TCadastroEmpresa&>(e) = CadastroEmpresaDaLinha(gece);
  e.Codigo = empresa;
  TZrTable gecd;
  if (!e.CodMun.isEmpty() && AbreSeExiste(gecd, QStringLiteral("GECD"), {}, {}, {}, true) &&
      gecd.LocalizaChave({e.CodMun})) {
    e.CidadeEncontrada = true;
    e.CidadeCodigo = TextoCampoSeHouver(gecd, "CODIGO");
    e.CidadeUF = TextoCampoSeHouver(gecd, "UF");
    e.CidadeNome = TextoCampoSeHouver(gecd, "NOME");
  }
  return e;
}

bool GeraRegistro0000(TContextoSped& ctx) {
  const TEmpresaSped e = EmpresaDoContexto(ctx);
  if (!e.Encontrada) {
    ctx.Erros << QStringLiteral("Empresa não encontrada no cadastro: %1").arg(ctx.Empresa);
    return false;
  }
  if (!e.CidadeEncontrada) {
    ctx.Erros << QStringLiteral("Município inválido no cadastro da empresa!");
    return false;
  }
  const int sit = ctx.SituacaoEspecial;
  ctx.Escrita->Linha(
      QStringLiteral("0000"),
      {ctx.Modo == 1 ? QStringLiteral("LALU") : QStringLiteral("LECD"),
       DataInicioMes(ctx.MesInicial, ctx.AnoInt()), DataFimMes(ctx.MesFinal, ctx.AnoInt()), e.Nome,
       e.TipoDoc == u"0" ? e.NumDoc : QString(), e.CidadeUF, SoDigitosSped(e.InscEst),
       e.CidadeCodigo, SoDigitosSped(e.InscMun), sit > 0 ? QString::number(sit - 1) : QString()});
  return true;
}

void GeraRegistro0001(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("0001"), {QStringLiteral("0")});
}

void GeraRegistro0007(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("0007"), {QStringLiteral("00"), QString()});
}

void GeraRegistro0990(TContextoSped& ctx) {
  // the closing line counts itself
  ctx.Escrita->Linha(QStringLiteral("0990"),
                     {QString::number(ctx.Escrita->TotalBloco(u'0') + 1)});
}

void GeraRegistroI001(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("I001"), {QStringLiteral("0")});
}

void GeraRegistroI010(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("I010"), {QStringLiteral("G"), QStringLiteral("1.00")});
}

void GeraRegistroI030(TContextoSped& ctx) {
  const TEmpresaSped e = EmpresaDoContexto(ctx);
  if (!e.Encontrada || !e.CidadeEncontrada) return;
  const bool comDocumento = e.TipoDoc.startsWith(u'0') || e.TipoDoc.startsWith(u'1');
  ctx.Escrita->DefineCampoTotalLinhas(QStringLiteral("I030"), 5);
  ctx.Escrita->Linha(QStringLiteral("I030"),
                     {QStringLiteral("TERMO DE ABERTURA"), ctx.NumeroLivro, ctx.NaturezaLivro,
                      QStringLiteral("0"), e.Nome, e.NumRegOrg,
                      comDocumento ? e.NumDoc : QString(), Data(e.DataRegOrg), QString(),
                      e.CidadeNome});
}

}  // namespace sped
