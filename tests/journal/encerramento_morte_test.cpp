// A station killed (SIGKILL) at random moments while it generates a month's closing, or
// cancels it: the next station to open the year takes the half closing out (the month is then
// as before it, and the user is told to close it again) or finishes the cancellation; a kill
// before the first write or after the end leaves the month as it was, and nothing to tell.
#include <QDir>
#include <optional>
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
constexpr int kMortesEncerramento = estacao::Rodadas(50, 3);
constexpr int kMortesCancelamento = estacao::Rodadas(30, 3);

class EncerramentoInterrompido : public TEncerramentoTeste {
 protected:
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    morta_.emplace();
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
    morta_.reset();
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
    const auto prepara = [&] {  // the state before the run
      if (gera && Fechado()) CancelaEncerramento(livro::kEmpresa, livro::kAno, 3, false, {});
      if (!gera && !Fechado()) {
        ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
      }
    };
    const auto operacao = [&] {
      // Holds committed every row or few rows: a kill finds part of the run on the disk.
      dbe::SetHoldSliceSteps(2);
      if (gera) {
        TEncerramento e(Parametros(3, false));
        if (!e.VerificaGeracao().isEmpty()) throw std::runtime_error("verification");
        e.Gera();
      } else {
        CancelaEncerramento(livro::kEmpresa, livro::kAno, 3, false, {});
      }
    };
    estacao::RodadasDeMorte(mortes, pasta, prepara, operacao, [&](int, bool& interrompida) {
      estacao::TAvisos avisos;
      const livro::TFoto foto = Foto(3);  // the first open runs the recovery
      // The month's own box (reprocessed from its entries) may come with it.
      ASSERT_LE(avisos.textos.size(), 2);
      const QStringList deste = avisos.textos.filter(esperado);
      interrompida = !avisos.textos.isEmpty();
      if (!interrompida) {
        EXPECT_TRUE(foto == aberto || foto == fechado) << "a half run nobody was told of";
      } else {
        ASSERT_EQ(deste.size(), 1) << avisos.textos.join(u'\n').toStdString();
        EXPECT_TRUE(deste[0].startsWith(esperado)) << deste[0].toStdString();
        EXPECT_TRUE(foto == aberto) << "the month is not as before the closing";
        EXPECT_FALSE(Fechado());
      }
      EXPECT_FALSE(MesPrecisaReprocessar(livro::kEmpresa, livro::kAno, 3));
    });
  }

  std::optional<estacao::TComoMorta> morta_;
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
