// Phase 5 of the consolidation: the members' entries of each month of the range become the
// central's, renumbered, with their cost-centre split; then the month's document totals,
// balances and movement are rebuilt from them.
#include <QObject>
#include <stdexcept>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/consolidacao_interno.h"
#include "journal/lancamento.h"
#include "journal/tabelas.h"
#include "journal/transferencia_arquivos.h"

using namespace consolidacao_interno;

namespace {

TRateios LeRateios(const QString& empresa, const QString& ano) {
  TRateios r;
  TZrTable t;
  if (!AbreTabelaAnoExistente(t, QStringLiteral("CGRC"), empresa, ano)) return r;
  // the first tag orders by centre, so each account's shares come in centre order
  for (t.First(); !t.Eof(); t.Next())
    r[TextoCampo(t, "CONTA")].push_back(
        {TextoCampo(t, "COD_CUSTO"),
         qRound64(t.FieldByName(QStringLiteral("PERC"))->AsFloat() * 100)});
  return r;
}

// The split rows of one side of a new entry.
void Rateia(TZrTable& cglc, const TRateios& rateios, const QString& lanc, const QString& conta,
            qint64 centavos, bool debito) {
  if (conta.isEmpty()) return;
  const auto it = rateios.find(conta);
  if (it == rateios.end()) return;
  std::vector<qint64> percentuais;
  for (const auto& p : it->second) percentuais.push_back(p.second);
  const std::vector<qint64> partes = RateiaCentavos(centavos, percentuais);
  for (size_t i = 0; i < partes.size(); ++i) {
    cglc.Append();
    cglc.FieldByName(CGLC::NUMLANC)->SetAsString(lanc);
    cglc.FieldByName(CGLC::CONTA)->SetAsString(conta);
    cglc.FieldByName(CGLC::CENTCUSTO)->SetAsString(it->second[i].first);
    cglc.FieldByName(debito ? CGLC::VALDEB : CGLC::VALCRE)->SetAsFloat(Reais(partes[i]));
    cglc.Post();
  }
}

// Next number of a counter, refused where the numbers run out (documents from 90000 up are
// reserved for those the program generates).
QString Numero(int& contador, int limite, const QString& oQue, const QString& mm) {
  if (contador > limite)
    throw std::runtime_error(QStringLiteral("o mês %1 passaria de %2 %3")
                                 .arg(mm)
                                 .arg(limite)
                                 .arg(oQue)
                                 .toStdString());
  return PreencheZeros(contador++, kLarguraNumero, true);
}

}  // namespace

bool TConsolidacao::TExecucao::Lancamentos() {
  const TRateios rateios = LeRateios(central, ano);
  for (int m = o.MesInicial; m <= o.MesFinal; ++m)
    if (!Mes(m, rateios)) return false;
  return true;
}

bool TConsolidacao::TExecucao::Mes(int mes, const TRateios& rateios) {
  const QString mm = TextoMes(mes);
  TZrTable cgla, cglc;
  AbreTabelaAno(cgla, CGLA::Arquivo, central, ano, mm);
  EsvaziaTabela(cgla);
  const bool comRateio = ExisteTabelaAno(QStringLiteral("CGRC"), central, ano);
  if (comRateio || ExisteTabelaAno(QStringLiteral("CGLC") + mm, central, ano)) {
    AbreTabelaAno(cglc, CGLC::Arquivo, central, ano, mm);
    EsvaziaTabela(cglc);
  }
  TSomasMes somas;
  int documento = 1, lancamento = 1;
  for (const TMembroConsolidacao& m : membros) {
    TZrTable origem;
    if (AbreTabelaAnoExistente(origem, CGLA::Arquivo, m.Codigo, m.Ano, mm)) {
      Passo(QStringLiteral("Gerando Lançamentos da empresa %1 no mês de %2...")
                .arg(m.Codigo, NomeMes(mes)));
      origem.SetIndexName(CGLA::TagDocLanc);
      const int total = origem.RecordCount();
      int lidos = 0;
      QString anterior, novoDoc;
      for (origem.First(); !origem.Eof(); origem.Next()) {
        TLancamento l = TLancamento::DoRegistro(origem);
        Progresso(++lidos, total);
        if (DocumentoEncerramento(l.DOC)) continue;
        // a new document per member and per document of the member
        if (novoDoc.isEmpty() || l.DOC != anterior)
          novoDoc = Numero(documento, kPrimeiroDocumentoReservado - 1, "documentos", mm);
        anterior = l.DOC;
        l.DOC = novoDoc;
        l.LANC = Numero(lancamento, 99999, "lançamentos", mm);
        cgla.Append();
        l.GravaNoRegistro(cgla);
        cgla.Post();
        const qint64 v = Centavos(l.VALOR);
        if (comRateio) {
          Rateia(cglc, rateios, l.LANC, l.DEB, v, true);
          Rateia(cglc, rateios, l.LANC, l.CRED, v, false);
        }
        auto& d = somas.documentos[l.DOC];
        d.total += v;
        if (!l.DEB.isEmpty()) d.debito += v;
        if (!l.CRED.isEmpty()) d.credito += v;
        d.simples = d.simples && !l.DEB.isEmpty() && !l.CRED.isEmpty();
        const QString tipo = TipoSaldoDocumento(l.DOC);
        auto soma = [&](const QString& conta, bool debito) {
          if (conta.isEmpty()) return;
          for (const QString& s : ContaESuperiores(conta, contexto.ZerosDireita,
                                                   contexto.ZeroEGrau, contexto.Digitos)) {
            auto& par = somas.saldos[{s, tipo}];
            (debito ? par.first : par.second) += v;
          }
        };
        soma(l.DEB, true);
        soma(l.CRED, false);
        if (Parar()) return false;
      }
    }
    if (c.MesFeito) c.MesFeito(m.Codigo, mes);
    if (Parar()) return false;
  }
  cgla.Close();
  cglc.Close();
  RefazDerivados(mes, somas);
  return true;
}

void TConsolidacao::TExecucao::RefazDerivados(int mes, const TSomasMes& somas) {
  const QString mm = TextoMes(mes);
  Passo(QStringLiteral("Atualizando documentos, saldos e movimento de %1...").arg(NomeMes(mes)));
  TZrTable cgls;
  AbreTabelaAno(cgls, CGLS::Arquivo, central, ano, mm);
  EsvaziaTabela(cgls);
  for (const auto& [doc, d] : somas.documentos) {
    cgls.Append();
    cgls.FieldByName(CGLS::CODIGO)->SetAsString(doc);
    cgls.FieldByName(CGLS::SOMAVALINF)->SetAsFloat(0);
    cgls.FieldByName(CGLS::SOMAVALCAL)->SetAsFloat(Reais(d.total));
    cgls.FieldByName(CGLS::SOMAVALDEB)->SetAsFloat(Reais(d.debito));
    cgls.FieldByName(CGLS::SOMAVALCRE)->SetAsFloat(Reais(d.credito));
    cgls.FieldByName(CGLS::PARTIDA)
        ->SetAsString(d.simples ? CGLS::PartidaSimples : CGLS::PartidaDobrada);
    cgls.Post();
  }
  // the month's balance rows were deleted with the opening rows
  TZrTable cgsc;
  AbreSaldos(cgsc, central, ano);
  for (const auto& [chave, valores] : somas.saldos) {
    cgsc.Append();
    cgsc.FieldByName(CGSC::CONTAS)->SetAsString(chave.first);
    cgsc.FieldByName(CGSC::MES)->SetAsString(mm);
    cgsc.FieldByName(CGSC::TIPO)->SetAsString(chave.second);
    if (valores.first) cgsc.FieldByName(CGSC::DEBITO)->SetAsFloat(Reais(valores.first));
    if (valores.second) cgsc.FieldByName(CGSC::CREDITO)->SetAsFloat(Reais(valores.second));
    cgsc.Post();
  }
  GeraMovimentoDocumento(central, ano, mm, {});
}
