#include "govfiles/sped_plano.h"

#include <QStringList>
#include <algorithm>

#include "core/campos.h"
#include "core/contas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "govfiles/sped_escrita.h"

namespace sped {

namespace {

QString NaturezaContaSped(const QString& tipoGrupo) {
  if (tipoGrupo == u"1") return QStringLiteral("01");
  if (tipoGrupo == u"2") return QStringLiteral("02");
  if (tipoGrupo == u"5") return QStringLiteral("09");
  return QStringLiteral("04");  // "3" and "4"
}

void LinhaI050(TContextoSped& ctx, const TContaSped& c) {
  QString superior = ContaSuperior(c.Codigo, ctx.ZerosDireita, ctx.ZeroEGrau, ctx.Digitos);
  // a first-level account has none: no digits, or only the zeros of the fill
  const bool nenhuma = std::all_of(superior.cbegin(), superior.cend(),
                                   [](QChar ch) { return ch == u'0'; });
  if (nenhuma || SoDigitos(superior) != superior) superior.clear();
  ctx.Escrita->Linha(QStringLiteral("I050"),
                     {DataInicioMes(ctx.MesInicial, ctx.AnoInt()), NaturezaContaSped(c.TipoGrupo),
                      c.Tipo, QString::number(GrauConta(c.Codigo, ctx.ZeroEGrau, ctx.Digitos)),
                      c.Codigo, superior, c.Nome});
}

}  // namespace

QString ProblemaContaSped(const TContextoSped& ctx, const TContaSped& c) {
  const bool grupoValido = c.TipoGrupo.size() == 1 && c.TipoGrupo[0] >= u'1' &&
                           c.TipoGrupo[0] <= u'5';
  if (!grupoValido || c.Tipo.isEmpty() || c.Nome.isEmpty() ||
      GrauConta(c.Codigo, ctx.ZeroEGrau, ctx.Digitos) == 0)
    return QStringLiteral("Problemas no plano de contas. conta:") + c.Codigo;
  return {};
}

void GeraPlanoContasI050(TContextoSped& ctx) {
  TZrTable cgpc;
  AbreObrigatoria(cgpc, QStringLiteral("CGPC"), ctx.Empresa, ctx.Ano, {}, false,
                  QStringLiteral("Não existe plano de contas para esta empresa."));
  bool perguntou = false;
  QStringList semReferencial;
  for (cgpc.First(); !cgpc.Eof(); cgpc.Next()) {
    TContaSped c;
    c.Codigo = TextoCampoSeHouver(cgpc, "CODIGO");
    c.Tipo = TextoCampoSeHouver(cgpc, "TIPO");
    c.Nome = TextoCampoSeHouver(cgpc, "NOME");
    c.ContaSped = TextoCampoSeHouver(cgpc, "CONTA_SPED");
    c.TipoGrupo = ctx.TipoGrupo(c.Codigo);
    if (const QString problema = ProblemaContaSped(ctx, c); !problema.isEmpty())
      throw EGeracaoSped(problema);
    const bool sintetica = c.Tipo == u"S";
    if (ctx.Modo == 1) {
      if (!perguntou && c.Tipo == u"A" && c.ContaSped.isEmpty()) {
        perguntou = true;
        if (ctx.ContinuaSemReferencial && !ctx.ContinuaSemReferencial())
          throw EGeracaoSped(QString());
      }
      LinhaI050(ctx, c);
      if (ctx.GeraReferencial && !sintetica && c.TipoGrupo != u"5" && ctx.GeraI051Fcont)
        ctx.GeraI051Fcont(ctx, c);
      continue;
    }
    LinhaI050(ctx, c);
    // an I051 without its referential account would be refused: the account is listed instead
    if (ctx.GeraReferencial && !sintetica) {
      if (c.ContaSped.isEmpty())
        semReferencial << c.Codigo + QStringLiteral(" - ") + c.Nome;
      else
        ctx.Escrita->Linha(QStringLiteral("I051"), {QStringLiteral("10"), QString(), c.ContaSped});
    }
    if (ctx.GeraDemonstracoes && !sintetica)
      ctx.Escrita->Linha(QStringLiteral("I052"), {QString(), c.Codigo});
  }
  if (!semReferencial.isEmpty())
    ctx.Avisos << ListaAvisoSped(
        QStringLiteral("Contas sem associação com o Plano de Contas Referencial (ficaram sem o "
                       "registro I051); associe-as no plano de contas:"),
        semReferencial);
}

}  // namespace sped
