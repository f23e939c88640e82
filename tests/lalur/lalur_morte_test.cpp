// A station killed (SIGKILL) at random moments while it processes the LALUR of a closing, or
// removes it: the next station to open the year tells the user which run of which closing was
// cut short, and leaves that closing (and every later one) as not issued, its book lines gone,
// so that no book is printed from half a run; a removal it finishes. A kill before the run's
// first write or after its end leaves the closing as it was, and nothing to tell.
#include <QDir>
#include <optional>
#include <random>

#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "lalur/recuperacao.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/journal/estacao_morta.h"
#include "tests/lalur/lalur_teste.h"

namespace {

constexpr int kMortes = estacao::Rodadas(50, 3);

const QDate kJanEmitido(2025, 1, 28), kFevMorto(2025, 2, 28);

class LalurInterrompido : public TLalurTeste {
 protected:
  void SetUp() override {
    TLalurTeste::SetUp();
    morta_.emplace();
    InstalaRecuperacaoOperacoes();
    InstalaRecuperacaoLalur();
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 1000000);
    Posta(1, "00002", lalurteste::kMultas, livro::kCaixa, 100000);
    ContaB("00001", "PROVISAO PARA CONTINGENCIAS", "C", "21500", 30, QDate(2025, 1, 1));
    LancB("00001", QDate(2025, 1, 1), "00", 0, 1000, 1000, "SALDO INICIAL", "S");
    ASSERT_NO_FATAL_FAILURE(Encerra(1, false));
    Posta(2, "00001", livro::kCaixa, livro::kVendas, 500000);
    Posta(2, "00002", lalurteste::kMultas, livro::kCaixa, 50000);
    // Book lines enough for a run cut in several holds (below).
    for (int i = 0; i < 16; ++i)
      Ajuste(QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')), i % 2 ? "31000" : "21000",
             QDate(2025, 2, 1 + i % 27), 1 + i, QStringLiteral("AJUSTE %1").arg(i));
    ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
    QString m;
    ASSERT_TRUE(Processa(kJanEmitido, m)) << m.toStdString();
    ASSERT_TRUE(Processa(kFevMorto, m)) << m.toStdString();
  }
  void TearDown() override {
    morta_.reset();
    TLalurTeste::TearDown();
  }

  static bool Emitido(const QDate& d) {
    for (const TEncerramentoLalur& e : ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, true))
      if (e.Data == d) return e.Emitido;
    ADD_FAILURE() << "no closing on " << d.toString(Qt::ISODate).toStdString();
    return false;
  }

  // The run in a station of its own, its holds committed every row or few rows: a kill finds
  // part of it on the disk, as one of a run over a year of many more lines does.
  static void Executa(bool processa) {
    dbe::SetHoldSliceSteps(processa ? 2 : 4);
    QString m;
    const bool ok = processa ? Processa(kFevMorto, m)
                             : ExcluiLalur(livro::kEmpresa, livro::kAno,
                                           static_cast<const std::vector<TEncerramentoLalur>*>(nullptr),
                                           kFevMorto, false, AvisoEncerramentoPosterior(), m, nullptr);
    if (!ok) throw std::runtime_error(m.toStdString());
  }

  void MataEmMomentosAleatorios(bool processa, const QString& esperado) {
    const QString pasta = QDir(DiretorioDados + livro::kEmpresa + u'/' + livro::kAno).absolutePath();
    const livro::TFoto emitido = FotoLalur();  // February processed: the state before each run
    livro::TFoto depois;
    const auto prepara = [] {
      QString m;
      ASSERT_TRUE(Processa(kFevMorto, m)) << m.toStdString();
    };
    const auto operacao = [&] { Executa(processa); };
    estacao::RodadasDeMorte(kMortes, pasta, prepara, operacao, [&](int rodada, bool& interrompida) {
      estacao::TAvisos avisos;
      const livro::TFoto foto = FotoLalur();  // the first open runs the recovery
      if (rodada < 0) depois = foto;
      ASSERT_LE(avisos.textos.size(), 1);
      EXPECT_TRUE(Emitido(kJanEmitido));
      interrompida = !avisos.textos.isEmpty();
      if (!interrompida) {
        EXPECT_TRUE(foto == emitido || foto == depois) << "a half run nobody was told of";
      } else {
        EXPECT_TRUE(avisos.textos[0].startsWith(esperado)) << avisos.textos[0].toStdString();
        EXPECT_TRUE(avisos.textos[0].contains("ficou como não emitido"))
            << avisos.textos[0].toStdString();
        EXPECT_FALSE(Emitido(kFevMorto));
        EXPECT_TRUE(Linhas(kFevMorto).empty()) << Linhas(kFevMorto).size() << " lines left";
        if (!processa) {
          EXPECT_TRUE(foto == depois) << "the removal not finished";
        }
      }
    });
  }

  std::optional<estacao::TComoMorta> morta_;
};

TEST_F(LalurInterrompido, AProcessingKilledAtAnyMomentLeavesItsClosingNotIssuedAndSaysSo) {
  MataEmMomentosAleatorios(true,
                           "O processamento do LALUR do encerramento de 28/02/2025 de outra "
                           "estação na empresa 0001, exercício 2025, foi interrompido antes de "
                           "terminar.");
}

TEST_F(LalurInterrompido, ARemovalKilledAtAnyMomentIsFinishedByTheNextStation) {
  MataEmMomentosAleatorios(false,
                           "A exclusão do LALUR do encerramento de 28/02/2025 de outra estação "
                           "na empresa 0001, exercício 2025, foi interrompida antes de terminar.");
}

}  // namespace
