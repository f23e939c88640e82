// Reprocessing a month: read and check, compute in cents, then write the three derived tables.
#include "journal/reprocessa.h"

#include <QHash>
#include <map>
#include <memory>

#include "core/arquivoslivros.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/documentos.h"
#include "journal/mescontabil.h"
#include "journal/reprocessa_comum.h"
#include "journal/reprocessa_interno.h"
#include "journal/saldos.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"

using namespace reprocessa_interno;

TConfigReprocessa TConfigReprocessa::DaEmpresa(const QString& empresa, const QString& ano) {
  TConfigReprocessa r;
  static_cast<TContextoMes&>(r) = TContextoMes::DaEmpresa(empresa, ano, 1);
  r.EmpresaHistoricos = EmpresaDosHistoricos(empresa.trimmed());
  return r;
}

QString MensagemContaAusente(const TConfigReprocessa& config, const QString& conta, int mes) {
  return QStringLiteral(
             "A conta \"%1\" possui lançamentos no mês de %2 porém a mesma não existe no PLANO "
             "DE CONTAS. Faça o cadastro desta conta e execute o PROCESSAMENTO novamente.")
      .arg(FormataConta(conta, config.Mascara, config.NumGraus, config.Digitos), NomeMes(mes));
}

namespace {

QString ReprocessaEmUso(const QString& tabela) {
  return QStringLiteral(
             "Tabela de %1 está sendo utilizada em outro módulo ou em outra estação da Rede. "
             "Feche os módulos que exibam lançamentos para efetuar o Processamento. Este "
             "procedimento precisa da tabela em modo exclusivo.")
      .arg(tabela);
}

// Distinct accounts of the entries that the chart lacks: debit accounts first, then credit.
QStringList ContasAusentes(const TConfigReprocessa& c, const std::vector<TEntradaMes>& entradas) {
  std::map<QString, bool> debitos, creditos;
  for (const TEntradaMes& e : entradas) {
    if (!e.deb.isEmpty()) debitos[e.deb] = true;
    if (!e.cred.isEmpty()) creditos[e.cred] = true;
  }
  TZrTable plano;
  if (!AbreArquivo(plano, QStringLiteral("CGPC"), c.Empresa, c.Ano, {}, false, false, true))
    throw EProcessoMes(QStringLiteral("O plano de contas de %1 não pôde ser aberto.").arg(c.Ano));
  // One index lock and header read of the chart for all the look-ups, not one for each.
  dbe::TOperationScope leitura;
  QStringList ausentes;
  for (const auto* lado : {&debitos, &creditos})
    for (const auto& [conta, _] : *lado)
      if (!plano.LocalizaChave({conta})) ausentes << conta;
  return ausentes;
}

QString Falhou(const TConfigReprocessa& c, int mes, const QString& motivo, bool marcado) {
  const QString estado =
      marcado ? QStringLiteral("O mês ficou marcado para reprocessamento: processe-o novamente.")
              : QStringLiteral("O mês não pôde ser marcado: processe-o novamente antes de "
                               "continuar.");
  return QStringLiteral("Não foi possível concluir o processamento de %1 de %2: %3.\r%4")
      .arg(NomeMes(mes), c.Ano, motivo, estado);
}

}  // namespace

TResultadoMes ReprocessaMes(const TConfigReprocessa& c, int mes, TAcompanhamento* acompanhamento) {
  std::unique_ptr<TAcompanhamento> tempo;
  if (!acompanhamento) acompanhamento = (tempo = AcompanhamentoTempo(QString())).get();
  const QString nome = NomeMes(mes);
  TResultadoMes r;

  // The month's files alone, before anything is read: no entry changes under the run.
  TZrTable cgla, cgls, cgmm, cgsc;
  AbreExclusivo(cgla, CGLA::Arquivo, c.Empresa, c.Ano, mes,
                ReprocessaEmUso(QStringLiteral("lançamentos")));
  AbreExclusivo(cgls, CGLS::Arquivo, c.Empresa, c.Ano, mes,
                ReprocessaEmUso(QStringLiteral("documentos")));
  AbreExclusivo(cgmm, CGMM::Arquivo, c.Empresa, c.Ano, mes,
                ReprocessaEmUso(QStringLiteral("movimento mensal")));
  if (!AbreSaldos(cgsc, c.Empresa, c.Ano))
    throw EProcessoMes(QStringLiteral("A tabela de saldos de %1 não pôde ser aberta.").arg(c.Ano));

  acompanhamento->Etapa(QStringLiteral("Iniciando processamento de %1, aguarde...").arg(nome),
                        int(cgla.RecordCount()));
  std::vector<TEntradaMes> entradas;
  if (!LeEntradas(cgla, *acompanhamento, entradas)) return {TFimMes::Cancelado, {}, 0};
  r.Lancamentos = long(entradas.size());
  r.ContasAusentes = ContasAusentes(c, entradas);
  if (!r.ContasAusentes.isEmpty()) {
    r.Fim = TFimMes::ContasAusentes;
    return r;
  }
  if (acompanhamento->Cancelar()) return {TFimMes::Cancelado, {}, r.Lancamentos};

  const reprocessa_interno::TSomasMes somas = SomaEntradas(c, entradas);
  THistoricosMes historicos(c.EmpresaHistoricos ? *c.EmpresaHistoricos
                                                : EmpresaDosHistoricos(c.Empresa.trimmed()));
  const QString mm = TextoMes(mes);
  // What differs from what the entries make, read before anything is written: a month already
  // right is left as it is, with no mark, write or sync.
  const TMudancas totais = MudancasTotais(cgls, somas.documentos);
  const TMudancas movimento = MudancasMovimento(cgmm, entradas, historicos);
  bool saldosIguais = false;
  {
    dbe::TOperationScope leitura;  // one index lock for the month's rows, not one a step
    saldosIguais = MudancasSaldos(cgsc, mm, somas.saldos).Vazia();
  }
  if (totais.Vazia() && movimento.Vazia() && saldosIguais) {
    // a mark an earlier failure left goes: the month is as its entries make it
    if (MesPrecisaReprocessar(c.Empresa, c.Ano, mes))
      MarcaMesReprocessar(c.Empresa, c.Ano, mes, false);
    return r;
  }
  // From here on the month is written: a failure leaves it marked, for the next run repairs it.
  const bool marcado = MarcaMesReprocessar(c.Empresa, c.Ano, mes, true);
  try {
    dbe::TBatchScope lote;
    acompanhamento->Etapa(nome + QStringLiteral(": Recriando informações dos documentos..."),
                          totais.Tamanho());
    Aplica(cgls, totais, *acompanhamento);
    // read again under the batch's hold, which keeps the shared table's rows as they are read
    const TMudancas saldos = MudancasSaldos(cgsc, mm, somas.saldos);
    acompanhamento->Etapa(nome + QStringLiteral(": Atualizando saldos das contas..."),
                          saldos.Tamanho());
    Aplica(cgsc, saldos, *acompanhamento);
    acompanhamento->Etapa(nome + QStringLiteral(": Atualizando movimento mensal..."),
                          movimento.Tamanho());
    Aplica(cgmm, movimento, *acompanhamento);
    cgls.Close();
    cgmm.Close();
    cgsc.Close();
    lote.End();
  } catch (const std::exception& e) {
    throw EProcessoMes(Falhou(c, mes, MotivoProcesso(e), marcado));
  }
  MarcaMesReprocessar(c.Empresa, c.Ano, mes, false);
  return r;
}
