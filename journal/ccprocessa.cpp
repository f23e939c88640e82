#include "journal/ccprocessa.h"

#include <QFileInfo>
#include <memory>

#include "core/arquivoslivros.h"
#include "core/dinheiro.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/posse.h"
#include "core/zrtable.h"
#include "journal/reprocessa_comum.h"
#include "journal/tabelas.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
#include "registers/centros.h"

namespace {

using TLinhas = std::vector<QVariantList>;


// The split rows of every entry of the month, in entry order.
TLinhas NovasLinhas(TZrTable& cgla, const TRateiosAno& rateios, TAcompanhamento& acompanhamento) {
  TLinhas linhas;
  for (cgla.First(); !cgla.Eof(); cgla.Next()) {
    acompanhamento.Avanca();
    if (cgla.IsDeleted()) continue;
    const QString lanc = cgla.Fields()[CGLA::pLANC]->AsString().trimmed();
    const TField* valor = cgla.Fields()[CGLA::pVALOR];
    const qint64 centavos = CentavosDoCampo(valor);
    for (const bool debito : {true, false}) {
      const QString conta = cgla.Fields()[debito ? CGLA::pDEB : CGLA::pCRED]->AsString().trimmed();
      const auto& partes = rateios.Da(conta);
      if (conta.isEmpty() || partes.empty()) continue;
      std::vector<qint64> percentuais;
      for (const auto& p : partes) percentuais.push_back(p.second);
      const std::vector<qint64> valores = RateiaCentavos(centavos, percentuais);
      for (size_t i = 0; i < partes.size(); ++i) {
        const QVariant v = Reais(valores[i]);
        // NUMLANC, CONTA, CENTCUSTO, VALDEB, VALCRE
        linhas.push_back({lanc, conta, partes[i].first, debito ? v : QVariant(),
                          debito ? QVariant() : v});
      }
    }
  }
  return linhas;
}

void Substitui(TZrTable& cglc, const TLinhas& linhas) {
  dbe::TBatchScope lote;
  cglc.EmptyTable();
  for (const QVariantList& l : linhas) cglc.AppendRecord(l);
  lote.End();
}

}  // namespace

TRateiosAno TRateiosAno::Le(const QString& empresa, const QString& ano) {
  TRateiosAno r;
  TZrTable cgrc;
  if (!AbreArquivo(cgrc, QStringLiteral("CGRC"), empresa, ano, {}, false, false, true)) return r;
  cgrc.SetIndexName(QStringLiteral("CGRCB"));  // CONTA+COD_CUSTO: each account's centres in order
  for (cgrc.First(); !cgrc.Eof(); cgrc.Next()) {
    if (cgrc.IsDeleted()) continue;
    const TField* perc = cgrc.FieldByName(QStringLiteral("PERC"));
    r.contas_[cgrc.FieldByName(QStringLiteral("CONTA"))->AsString().trimmed()].push_back(
        {cgrc.FieldByName(QStringLiteral("COD_CUSTO"))->AsString().trimmed(),
         perc->IsNull() ? 0 : Centesimos(perc->AsFloat())});
  }
  return r;
}

const std::vector<std::pair<QString, qint64>>& TRateiosAno::Da(const QString& conta) const {
  static const std::vector<std::pair<QString, qint64>> nenhum;
  const auto it = contas_.find(conta);
  return it == contas_.end() ? nenhum : *it;
}

QString MensagemSemRateios() {
  return QStringLiteral(
      "Não existem ainda, relações de CENTRO DE CUSTOS atrelado às CONTAS.\rFaça a atribuição "
      "dos CENTROS DE CUSTOS nas CONTAS desejadas através \rdo módulo de \"Plano de Contas\" ou "
      "de \"Centro de Custos\" e tente novamente.");
}

QString MensagemCentroCustoEmUso() {
  return QStringLiteral(
      "Os lançamentos de CENTRO DE CUSTOS devem ser abertos em modo exclusivo para este "
      "procedimento.\rCertifique-se de que não tenha ninguém fazendo digitação de lançamentos "
      "com contas que possuam CENTRO DE CUSTOS ou visualizando relatório de movimentação de "
      "CENTRO DE CUSTOS em alguma outra estação e tente novamente.");
}

long ProcessaCentroCustoMes(const QString& empresa, const QString& ano, int mes,
                            const TRateiosAno& rateios, TAcompanhamento* acompanhamento) {
  std::unique_ptr<TAcompanhamento> tempo;
  if (!acompanhamento) acompanhamento = (tempo = AcompanhamentoTempo(QString())).get();
  // The year is held while the month's split file is rewritten, with a copy of it taken first:
  // a failure, or a crash, puts the copy back.
  dbe::TFolderHold posse;
  const QString pastaAno = DiretorioDados + empresa + QLatin1Char('/') + ano + QLatin1Char('/');
  try {
    posse.Take({pastaAno});
  } catch (const dbe::EFolderHeld& e) {
    throw EProcessoMes(MensagemEmUso(e));
  }
  TDesfazArquivos desfaz(pastaAno, PalavrasTroca(QStringLiteral("CENTROSCUSTO"), empresa, ano, TextoMes(mes)));
  TZrTable cgla, cglc;
  if (!AbreLancamentosMes(cgla, empresa, ano, mes))
    throw EProcessoMes(QStringLiteral("Os lançamentos de %1 não puderam ser abertos.").arg(NomeMes(mes)));
  // the split file alone before anything in it is touched
  AbreExclusivo(cglc, CGLC::Arquivo, empresa, ano, mes, MensagemCentroCustoEmUso());

  acompanhamento->Etapa(QStringLiteral("Processando mês de %1...").arg(NomeMes(mes)),
                        int(cgla.RecordCount()));
  const TLinhas novas = NovasLinhas(cgla, rateios, *acompanhamento);
  try {
    desfaz.Guarda(cglc.DatabaseName(), QFileInfo(cglc.TableName()).completeBaseName());
    desfaz.Arma();
    Substitui(cglc, novas);
    desfaz.Confirma();
  } catch (const std::exception& e) {
    const QString motivo = MotivoProcesso(e);
    try {
      if (cglc.Active() && cglc.State() != dsBrowse) cglc.Cancel();
    } catch (...) {
    }
    cglc.Close();
    const QString estado =
        desfaz.Restaura()
            ? QStringLiteral("O rateio do mês continua como estava.")
            : QStringLiteral("O rateio do mês voltará a ser como estava na próxima vez que o mês "
                             "for aberto.");
    throw EProcessoMes(QStringLiteral("Não foi possível processar os centros de custo de %1: %2.\r%3")
                           .arg(NomeMes(mes), motivo, estado));
  }
  acompanhamento->Etapa(QStringLiteral("Mês de %1 concluído com sucesso !").arg(NomeMes(mes)), 1);
  return long(novas.size());
}
