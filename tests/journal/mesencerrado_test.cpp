// Postings into a month under a closing: which months are under one, and the refusal the
// posting paths show.
#include <gtest/gtest.h>

#include <functional>

#include "journal/documentos.h"
#include "core/mesencerrado.h"
#include "journal/procura_lanc.h"
#include "tests/journal/encerramento_teste.h"

using namespace livro;

namespace {

class MesEncerradoTeste : public TEncerramentoTeste {};

TEST_F(MesEncerradoTeste, MonthlyClosingCoversItsMonthAndEveryEarlierOneAnnualTheYear) {
  Posta(1, "00001", kCaixa, kVendas, 10000);
  Posta(2, "00001", kCaixa, kVendas, 20000);
  for (int m = 1; m <= 12; ++m) EXPECT_FALSE(MesSobEncerramento(kEmpresa, kAno, m)) << m;
  EXPECT_EQ(RecusaPostagemMesEncerrado(kEmpresa, kAno, 2), "");
  ASSERT_NO_FATAL_FAILURE(Encerra(1, false));
  ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MesSobEncerramento(kEmpresa, kAno, m), m <= 2) << m;
  EXPECT_EQ(RecusaPostagemMesEncerrado(kEmpresa, kAno, 3), "");
  const QString recusa = RecusaPostagemMesEncerrado(kEmpresa, kAno, 2);
  EXPECT_TRUE(recusa.startsWith("O mês de Fevereiro já foi encerrado")) << recusa.toStdString();
  EXPECT_TRUE(recusa.contains("\"Cancelar Encerramento\"")) << recusa.toStdString();
  EXPECT_TRUE(recusa.contains("refaça o encerramento")) << recusa.toStdString();
  // The annual closing's rows (month 12, kind 3) put the whole year under it.
  LinhaDeEncerramento("12", "3");
  for (int m = 1; m <= 12; ++m) EXPECT_TRUE(MesSobEncerramento(kEmpresa, kAno, m)) << m;
}

// Every way the journal layer writes a month's entries, against a closed March: each is
// refused with the closing named first, and the month's entries and derived tables stay as
// they were. The callers reach these: the entry form's OK (new and changed entries), the
// browse's "Excluir" and the search's bulk delete (ExcluiLancamento), the text import and the
// asset postings (TDocumentosMes, which also posts and unposts their documents). The import's
// replacement and the asset reversal have their own cases beside their code.
TEST_F(MesEncerradoTeste, EveryWriterOfTheMonthsEntriesRefusesAClosedMonth) {
  {
    auto mes = AbreMes(3);
    GravaLancamento(*mes, Novo("00001", "00001", kCaixa, kVendas, 1985.18));
    GravaLancamento(*mes, Novo("00001", "00002", kBanco, kVendas, 10.00));
  }
  LinhaDeEncerramento("03", "2");
  struct TCaso {
    const char* nome;
    std::function<void(TMesLancamentos&)> escreve;
  };
  const TCaso casos[] = {
      {"new entry",
       [](TMesLancamentos& m) { GravaLancamento(m, Novo("00002", "00003", kCaixa, kVendas, 5)); }},
      {"changed entry",
       [](TMesLancamentos& m) {
         TGravacaoLancamento g = Novo("00001", "00001", kCaixa, kVendas, 1.00);
         g.Anterior = LeLancamentos(3).front();
         GravaLancamento(m, g);
       }},
      {"deleted entry", [](TMesLancamentos& m) { ExcluiLancamento(m, "00001"); }},
      {"bulk delete",
       [](TMesLancamentos& m) {
         AplicaFiltro(m.Lancamentos(), QString());
         const TExclusaoSelecao r = ExcluiSelecao(m);
         if (!r.Erro.isEmpty()) throw EPostagem(r.Erro, false);
       }},
      {"document posted",
       [](TMesLancamentos& m) {
         TDocumentosMes(kEmpresa, kAno, "03", m.Contexto().Digitos).Atualiza("00001", mdPosta);
       }},
      {"document unposted",
       [](TMesLancamentos& m) {
         TDocumentosMes(kEmpresa, kAno, "03", m.Contexto().Digitos).Atualiza("00001", mdEstorna);
       }},
      {"document unposted and deleted",
       [](TMesLancamentos& m) {
         AtualizaDocumentoMes("00001", kEmpresa, kAno, "3", m.Contexto().Digitos, mdEstornaEExclui);
       }},
  };
  const auto estado = [] { return std::make_pair(LeLancamentos(3).size(), LeDerivados(3)); };
  const auto antes = estado();
  ASSERT_EQ(antes.first, 2u);
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto mes = AbreMes(3);
    QString mensagem;
    try {
      c.escreve(*mes);
    } catch (const EPostagem& e) {
      mensagem = e.Mensagem();
    } catch (const EDocumentoMes& e) {
      mensagem = e.Mensagem();
    }
    EXPECT_TRUE(mensagem.startsWith("O mês de Mar")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("já foi encerrado")) << mensagem.toStdString();
    EXPECT_EQ(estado(), antes);
  }
}

}  // namespace
