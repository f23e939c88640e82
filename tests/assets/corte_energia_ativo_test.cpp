// A power cut at any write of a month's depreciation run over every asset, as the depreciation
// form runs it (corte_energia.h): the next station, in another boot, finds the asset rows and
// the register of a whole run (run again when it was cut short, and the user told), or those
// before it with nothing to tell; a run reported ended is there whole. Every table of the tree
// is whole for the tests' own reader (disco_gravado_dbf.h), and so after that station runs the
// next month's depreciation. At drawn cuts, and after every sync keeping only what was synced.
#include <QDir>
#include <random>

#include "assets/recuperacao.h"
#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/assets/ativo_teste.h"
#include "tests/journal/corte_energia.h"
#include "tests/journal/disco_gravado_dbf.h"

namespace {

constexpr int kCortesAtivo = estacao::Rodadas(14, 4);
constexpr int kBensCortados = estacao::Rodadas(30, 10);

QDate FimDoMes(int mes) {
  return QDate(2025, mes, 1).addMonths(1).addDays(-1);
}

class CorteDeEnergiaAtivo : public TAtivoTeste {
 protected:
  void SetUp() override {
    TAtivoTeste::SetUp();
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    InstalaRecuperacaoAtivo();
    for (int i = 0; i < kBensCortados; ++i) {
      ativo::TBemTeste b = Novo(QStringLiteral("00100%1").arg(i, 5, 10, QLatin1Char('0')));
      b.taxa = 5 + i % 7;
      b.vrInd = 1.0 + (i % 3) * 0.25;
      Bem(b);
    }
    for (int mes : {1, 2, 3}) CalculaDepreciacao(trabalho, 1.0, FimDoMes(mes));
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }
  void TearDown() override {
    dbe::opmark::SetHandler(anterior_);
    TAtivoTeste::TearDown();
  }
  void Corta(disco::TModo modo);
  dbe::opmark::THandler anterior_ = nullptr;
};

void CorteDeEnergiaAtivo::Corta(disco::TModo modo) {
  // Holds let go every few steps: a run over many more assets commits in slices too.
  const int passos = dbe::SetHoldSliceSteps(10);
  ativo::ExecutaDepreciacao(true, FimDoMes(2));
  const estacao::TFoto inteira = ativo::FotoAtivo();
  ativo::ExecutaDepreciacao(false, FimDoMes(2));
  const estacao::TFoto antes = ativo::FotoAtivo();
  ASSERT_NE(antes, inteira);
  const QString guarda = QFileInfo(d.geral).dir().filePath(QStringLiteral("inodes"));
  ASSERT_TRUE(QDir().mkpath(guarda));
  const disco::TArvore disco = disco::Fotografa(d.geral, guarda);
  const int cortes = disco::CortaEmPontos(
      {"a depreciation run", kCortesAtivo, {}, modo}, d.geral, guarda, disco,
      [] {
        ativo::ExecutaDepreciacao(true, FimDoMes(2));
        disco::Marca("S");
      },
      [&](const std::vector<disco::TEvento>& eventos, size_t corte, bool& avisou) {
        const int falhas = disco::FalhasDoTeste();
        estacao::TAvisos avisos;
        const estacao::TFoto foto = ativo::FotoAtivo();  // the first open runs the recovery
        bool terminou = false;
        for (size_t i = 0; i < corte; ++i)
          terminou = terminou || (eventos[i].tipo == disco::TTipo::Marca && eventos[i].bytes == "S");
        avisou = !avisos.textos.isEmpty();
        if (terminou || avisou) {
          EXPECT_TRUE(foto == inteira) << "against a whole run:\n"
                                       << estacao::Diferencas(foto, inteira);
        } else {
          EXPECT_TRUE(foto == inteira || foto == antes)
              << "against a whole run:\n" << estacao::Diferencas(foto, inteira)
              << "against the state before:\n" << estacao::Diferencas(foto, antes);
        }
        for (const QString& t : avisos.textos)
          EXPECT_TRUE(t.contains("antes de terminar")) << t.toStdString();
        const auto inteiras = [&](const char* quando) {
          for (const auto& [tabela, erro] : dbflido::TabelasQuebradas(d.geral.toStdString()))
            ADD_FAILURE() << quando << ": " << tabela << " is not whole for a dBASE reader: "
                          << erro;
        };
        inteiras("after the recovery");
        try {
          ativo::ExecutaDepreciacao(true, FimDoMes(3));
        } catch (const std::exception& e) {
          ADD_FAILURE() << "the next month's run: " << e.what();
        }
        inteiras("after the next month's run");
        return disco::FalhasDoTeste() == falhas;
      });
  dbe::SetHoldSliceSteps(passos);
  if (modo == disco::TModo::Sorteados) {
    EXPECT_GE(cortes, disco::kPoliticasPorCorte * kCortesAtivo);
  }
}

TEST_F(CorteDeEnergiaAtivo, APowerCutAtAnyWriteOfADepreciationRunLeavesItWholeOrNotBegun) {
  Corta(disco::TModo::Sorteados);
}

// The disk as every sync of the run left it, and nothing written since.
TEST_F(CorteDeEnergiaAtivo, ACutAfterAnySyncOfADepreciationRunLeavesItWholeOrNotBegun) {
  Corta(disco::TModo::Sincronizados);
}

}  // namespace
