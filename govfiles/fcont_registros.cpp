// The record writers of the FCONT file that are its own: identification, chart with FCONT's
// referential rule, balances by closing period, result balances and block M.
#include <QStringList>
#include <vector>

#include "core/campos.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "govfiles/fcont_interno.h"
#include "govfiles/sped_escrita.h"

namespace {

const QString kMsgBalancoFcont = QStringLiteral(
    "Não existe o arquivo de saldo de contas,\rfaça um processamento do movimento da empresa.");
const QString kMsgPlanoFcont = QStringLiteral("Não existe plano de contas para esta empresa.");

// The accounts the balance writers visit: every non-synthetic account of the chart, in code
// order, with its group kind.
struct TContaFcont {
  QString Codigo, Grupo;
};
std::vector<TContaFcont> ContasAnaliticasFcont(const sped::TContextoSped& ctx) {
  TZrTable pc;
  sped::AbreObrigatoria(pc, QStringLiteral("CGPC"), ctx.Empresa, ctx.Ano, {}, false, kMsgPlanoFcont);
  std::vector<TContaFcont> v;
  for (pc.First(); !pc.Eof(); pc.Next()) {
    if (TextoCampo(pc, "TIPO") == QLatin1String("S")) continue;
    const QString codigo = TextoCampo(pc, "CODIGO");
    v.push_back({codigo, ctx.TipoGrupo(codigo)});
  }
  return v;
}

}  // namespace

namespace fcont_interno {

void GeraI051(sped::TContextoSped& ctx, const sped::TContaSped& conta) {
  // the referential accounts of FCONT cover the balance-sheet and income accounts only
  if (conta.TipoGrupo < QLatin1String("1") || conta.TipoGrupo > QLatin1String("4")) return;
  if (conta.ContaSped.isEmpty()) return;  // the user agreed to go on without it
  ctx.Escrita->Linha(QStringLiteral("I051"), {QStringLiteral("10"), QString(), conta.ContaSped});
}

void GeraSaldosI150(sped::TContextoSped& ctx, const std::vector<TEncerramentoFcont>& encs) {
  const std::vector<TContaFcont> contas = ContasAnaliticasFcont(ctx);
  TZrTable sc;
  sped::AbreObrigatoria(sc, QStringLiteral("CGSC"), ctx.Empresa, ctx.Ano, {}, false, kMsgBalancoFcont);
  ctx.MesAtual.clear();
  for (std::size_t i = 0; i < encs.size(); ++i) {
    const int inicio = encs[i].MesInicio;
    const int fim = qMax(inicio, encs[i].Mes);
    ctx.MesAtual = sped::NomeMesSped(inicio);
    ctx.Escrita->Linha(QStringLiteral("I150"),
                       {sped::DataInicioMes(inicio, ctx.AnoInt()), encs[i].Data});
    for (const TContaFcont& c : contas) {
      if (c.Grupo != QLatin1String("1") && c.Grupo != QLatin1String("2")) continue;
      qint64 anterior = 0, debitos = 0, creditos = 0, atual = 0;
      for (int m = inicio; m <= fim; ++m) {
        TSaldoMes r;
        SaldoContaMes(c.Codigo, m, ctx.ModoSaldoFinal(), r, ctx.Grupos, sc);
        if (m == inicio) anterior = Centavos(r.SaldoAnterior);
        debitos += Centavos(r.MovDebito);
        creditos += Centavos(r.MovCredito);
        atual = Centavos(r.SaldoAtual);
      }
      if (anterior == 0 && debitos == 0 && creditos == 0) continue;
      ctx.Escrita->Linha(QStringLiteral("I155"),
                         {c.Codigo, QString(), sped::Valor(anterior),
                          sped::IndicadorDC(c.Grupo, anterior), sped::Valor(debitos),
                          sped::Valor(creditos), sped::Valor(atual), sped::IndicadorDC(c.Grupo, atual)});
    }
  }
}

void GeraSaldosI350(sped::TContextoSped& ctx, const std::vector<TEncerramentoFcont>& encs) {
  const std::vector<TContaFcont> contas = ContasAnaliticasFcont(ctx);
  TZrTable sc;
  sped::AbreObrigatoria(sc, QStringLiteral("CGSC"), ctx.Empresa, ctx.Ano, {}, false, kMsgBalancoFcont);
  for (const TEncerramentoFcont& e : encs) {
    ctx.MesAtual = sped::NomeMesSped(e.Mes);
    ctx.Escrita->Linha(QStringLiteral("I350"), {e.Data});
    for (const TContaFcont& c : contas) {
      if (c.Grupo != QLatin1String("3") && c.Grupo != QLatin1String("4")) continue;
      // Before the period's closings: the balance the closings before the period left, plus
      // the movement of the period (every closing of a quarter closes part of it).
      TSaldoMes antes, movInicio, movFim;
      SaldoContaMes(c.Codigo, e.MesInicio, ctx.ModoSaldoFinal(), antes, ctx.Grupos, sc);
      SaldoContaMes(c.Codigo, e.MesInicio, msMovimento, movInicio, ctx.Grupos, sc);
      SaldoContaMes(c.Codigo, qMax(e.MesInicio, e.Mes), msMovimento, movFim, ctx.Grupos, sc);
      const qint64 atual = Centavos(antes.SaldoAnterior) + Centavos(movFim.SaldoAtual) -
                           Centavos(movInicio.SaldoAnterior);
      if (atual == 0) continue;
      ctx.Escrita->Linha(QStringLiteral("I355"),
                         {c.Codigo, QString(), sped::Valor(atual), sped::IndicadorDC(c.Grupo, atual)});
    }
  }
}

void GeraBlocoM(sped::TContextoSped& ctx, const TParametrosFcont& p,
                const std::vector<TEncerramentoFcont>& encs) {
  sped::TEscritaSped& w = *ctx.Escrita;
  w.Linha(QStringLiteral("M001"), {QStringLiteral("0")});
  w.Linha(QStringLiteral("M020"),
          {QStringLiteral("10"), p.Retificadora ? QStringLiteral("1") : QStringLiteral("0"),
           p.Retificadora ? p.NumeroRecibo.trimmed() : QString()});
  const bool anual = p.TipoEncerramento == 1;
  for (std::size_t i = 0; i < encs.size() && (!anual || i == 0); ++i)
    w.Linha(QStringLiteral("M030"),
            {PeriodoM030(anual, encs[i].Mes), QString(), QString(), sped::Valor(encs[i].Centavos),
             encs[i].Lucro ? QStringLiteral("C") : QStringLiteral("D")});
  w.Linha(QStringLiteral("M990"), {QString::number(w.TotalBloco(u'M') + 1)});
}

}  // namespace fcont_interno
