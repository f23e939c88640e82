// A station killed (SIGKILL) at random moments while it generates a month's closing, or
// cancels it: the next station to open the year takes the half closing out (the month is then
// as before it, and the user is told to close it again) or finishes the cancellation; a kill
// before the first write or after the end leaves the month as it was, and nothing to tell.
#include <QDir>
#include <random>

#include "core/situacaomes.h"
#include "journal/reprocessa.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/journal/encerramento_teste.h"
#include "tests/journal/estacao_morta.h"

namespace {

// Each kill falls among the run's writes (estacao_morta.h), so nearly every one is repaired:
// a cancellation's repair finishes it, which costs a closing's; its rounds are fewer.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kMortesEncerramento = 13;
constexpr int kMortesCancelamento = 10;
#else
constexpr int kMortesEncerramento = 50;
constexpr int kMortesCancelamento = 30;
#endif

int SemSyncEncerramento(int) {
  return 0;  // a kill keeps the page cache: syncs change nothing
}

class EncerramentoInterrompido : public TEncerramentoTeste {
 protected:
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    sync_ = dbe::SetSyncFunction(&SemSyncEncerramento);
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    // Revenue accounts enough for a closing of some entries.
    for (int i = 3; i < 23; ++i) {
      const QString conta = QStringLiteral("31010100%1").arg(i, 2, 10, QLatin1Char('0'));
      Conta(conta, QStringLiteral("RECEITA %1").arg(i), "A");
      Posta(3, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), livro::kCaixa, conta,
            1000 * i + 37);
    }
    Posta(3, "00100", livro::kAluguel, livro::kCaixa, 50000);
  }
  void TearDown() override {
    dbe::opmark::SetHandler(anterior_);
    dbe::SetSyncFunction(sync_);
    TEncerramentoTeste::TearDown();
  }

  bool Fechado() const {
    for (const TEncerramentoFeito& e : EncerramentosFeitos(livro::kEmpresa, livro::kAno))
      if (e.Mes == 3 && !e.Anual) return true;
    return false;
  }

  void MataEmMomentosAleatorios(bool gera, const QString& esperado) {
    const int mortes = gera ? kMortesEncerramento : kMortesCancelamento;
    const QString pasta = QDir(DiretorioDados + livro::kEmpresa + u'/' + livro::kAno).absolutePath();
    const livro::TFoto aberto = Foto(3);
    ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
    const livro::TFoto fechado = Foto(3);
    long mudancas = 0;
    int interrompidas = 0;
    for (int rodada = -1; rodada < mortes; ++rodada) {
      SCOPED_TRACE(testing::Message() << "round " << rodada);
      // the state before the run
      if (gera && Fechado()) CancelaEncerramento(livro::kEmpresa, livro::kAno, 3, false, {});
      if (!gera && !Fechado()) {
        ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
      }
      bool ok = false;
      const long matar = estacao::MomentoDaMorte(rodada, mortes, mudancas);
      const auto d = estacao::Roda(
          [&] {
            // Holds committed every row or few rows: a kill finds part of the run on the disk.
            dbe::SetHoldSliceSteps(2);
            if (gera) {
              TEncerramento e(Parametros(3, false));
              if (!e.VerificaGeracao().isEmpty()) throw std::runtime_error("verification");
              e.Gera();
            } else {
              CancelaEncerramento(livro::kEmpresa, livro::kAno, 3, false, {});
            }
          },
          matar, ok);
      ASSERT_TRUE(ok) << "the station failed";
      if (rodada < 0) mudancas = d;
      estacao::TAvisos avisos;
      const livro::TFoto foto = Foto(3);  // the first open runs the recovery
      // The month's own box (reprocessed from its entries) may come with it.
      ASSERT_LE(avisos.textos.size(), 2);
      const QStringList deste = avisos.textos.filter(esperado);
      if (avisos.textos.isEmpty()) {
        EXPECT_TRUE(foto == aberto || foto == fechado) << "a half run nobody was told of";
      } else {
        ++interrompidas;
        ASSERT_EQ(deste.size(), 1) << avisos.textos.join(u'\n').toStdString();
        EXPECT_TRUE(deste[0].startsWith(esperado)) << deste[0].toStdString();
        EXPECT_TRUE(foto == aberto) << "the month is not as before the closing";
        EXPECT_FALSE(Fechado());
      }
      EXPECT_FALSE(MesPrecisaReprocessar(livro::kEmpresa, livro::kAno, 3));
      estacao::ExpectNenhumRegistroDeixado(pasta);
    }
    std::printf("a whole run: %lld changes to files; kills: %d, %d of them in the middle of the run\n",
                (long long)mudancas, mortes, interrompidas);
    EXPECT_GT(interrompidas, 0);
  }

  dbe::opmark::THandler anterior_ = nullptr;
  dbe::TSyncFunction sync_ = nullptr;
};

TEST_F(EncerramentoInterrompido, AClosingKilledAtAnyMomentIsTakenOutByTheNextStation) {
  MataEmMomentosAleatorios(true,
                           "A geração do encerramento de Março de outra estação na empresa 0001, "
                           "exercício 2025, foi interrompida antes de terminar.");
}

TEST_F(EncerramentoInterrompido, ACancellationKilledAtAnyMomentIsFinishedByTheNextStation) {
  MataEmMomentosAleatorios(false,
                           "O cancelamento do encerramento de Março de outra estação na empresa "
                           "0001, exercício 2025, foi interrompido antes de terminar.");
}

}  // namespace
