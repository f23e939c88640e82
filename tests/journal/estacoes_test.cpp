// Four stations (forked processes, each with its own month tables) typing new entries into
// the same month at once, all proposing the same numbers: every entry gets a number of its
// own and the balances and totals equal a recomputation from the entries.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

constexpr int kEstacoes = 4;
constexpr int kPorEstacao = 250;

int SemSync(int) {
  return 0;  // durability is not what these stations test
}

// One station's work; never returns into the test framework.
[[noreturn]] void Estacao(int estacao, const TContextoMes& contexto) {
  int codigo = 0;
  try {
    // opening checks each file's structure, for which another station opening it at the
    // same moment may hold it for an instant: the station tries again, as a user would
    std::unique_ptr<TMesLancamentos> aberto;
    for (int tentativa = 0; !aberto; ++tentativa) {
      try {
        aberto = std::make_unique<TMesLancamentos>(contexto);
      } catch (const dbe::EDbeError& e) {
        if (e.kind() != dbe::TDbeErrorKind::TableBusy || tentativa > 200) throw;
        usleep(10000);
      }
    }
    TMesLancamentos& mes = *aberto;
    const QString pares[][2] = {{kCaixa, kVendas}, {kBanco, kVendas}, {kAluguel, kCaixa},
                                {kClientes, kFornecedores}};
    for (int i = 0; i < kPorEstacao; ++i) {
      TGravacaoLancamento g;
      g.Lancamento.LANC = QString("%1").arg(i + 1, 5, 10, QChar('0'));
      g.Lancamento.DOC = QString("%1").arg(100 + estacao * 10 + i % 3, 5, 10, QChar('0'));
      g.Lancamento.DATA = QDate(2025, 3, 1 + i % 28);
      g.Lancamento.DEB = pares[(i + estacao) % 4][0];
      g.Lancamento.CRED = pares[(i + estacao) % 4][1];
      g.Lancamento.VALOR = 1 + (i * 37 + estacao) % 1000 / 100.0;
      GravaLancamento(mes, g);
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "estacao %d: %s\n", estacao, e.what());
    codigo = 1;
  } catch (...) {
    codigo = 2;
  }
  _exit(codigo);
}

class Estacoes : public TLivroTeste {
 protected:
  void TearDown() override { dbe::SetSyncFunction(nullptr); }
};

TEST_F(Estacoes, FourStationsPostingTheSameProposedNumbersGetUniqueNumbersAndSoundBooks) {
  const TContextoMes contexto = Contexto();
  AbreMes().reset();  // the month's files exist before the stations open them shared
  dbe::SetSyncFunction(&SemSync);
  std::vector<pid_t> filhos;
  for (int e = 0; e < kEstacoes; ++e) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) Estacao(e, contexto);
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "station failed: " << status;
  }
  const auto lancamentos = LeLancamentos(3);
  std::set<QString> numeros;
  for (const TLancamento& l : lancamentos) numeros.insert(l.LANC);
  EXPECT_EQ(lancamentos.size(), size_t(kEstacoes * kPorEstacao));
  EXPECT_EQ(numeros.size(), lancamentos.size());
  auto mes = AbreMes();
  const TDerivados disco = LeDerivados(3);
  const TDerivados calculado = RecalculaDerivados(*mes);
  EXPECT_EQ(disco.saldos, calculado.saldos);
  EXPECT_EQ(disco.totais, calculado.totais);
  EXPECT_EQ(disco.movimento.size(), calculado.movimento.size());
  EXPECT_EQ(disco.movimento, calculado.movimento);
}

}  // namespace
