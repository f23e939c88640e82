// Storing a company's chart configuration and importing a standard chart, on a data tree
// made from the shipped catalogue; the active-company context reads what was stored.
#include "registers/configuracao.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/larguras.h"
#include "tests/registers/empresas_fixture.h"

namespace {

class ConfiguracaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    LimpaEmpresaAtiva();
    d.Empresa("0001", "ALFA LTDA", "2024");
  }
  void TearDown() override { LimpaEmpresaAtiva(); }
  static TConfigPlano Valida() {
    TConfigPlano c;
    c.NumGraus = 5;
    c.Digitos = Larguras({1, 1, 2, 3, 4});
    const char* g[9] = {"1", "2", "3", "4", "5", "", "", "", ""};
    for (int i = 1; i <= 9; ++i) c.Grupos[i] = g[i - 1];
    return c;
  }
  QString Campo(const char* nome) { return CampoCGCF("0001", "2024", nome); }
  TDadosTemp d;
  TdmMain dm;
};

TEST_F(ConfiguracaoTest, StandardChartsAllListedWithTheirDefaults) {
  PlanoPadrao("002", "PLANO SIMPLES", "", {});
  PlanoPadrao("001", "PLANO COMPLETO", "7", {"2", "2", "3", "2", "3"}, "NSN");
  const std::vector<TPlanoPadrao> planos = LePlanosPadrao();
  ASSERT_EQ(planos.size(), 2u);
  EXPECT_EQ(planos[0].Item(), "001 - PLANO COMPLETO");
  EXPECT_EQ(planos[1].Item(), "002 - PLANO SIMPLES");
  EXPECT_EQ(planos[0].Estrutura.NumGraus, 7);
  EXPECT_EQ(planos[0].Estrutura.Digitos, Larguras({1, 1, 2, 2, 3, 2, 3}));
  EXPECT_FALSE(planos[0].Estrutura.ZerosDireita);
  EXPECT_TRUE(planos[0].Estrutura.ZeroEGrau);
  EXPECT_FALSE(planos[0].Estrutura.PontoNoGrau);
  // Empty levels: 5 levels of 1, 1, 1, 2 and 5 digits.
  EXPECT_EQ(planos[1].Estrutura.NumGraus, 5);
  EXPECT_EQ(planos[1].Estrutura.Digitos, Larguras({1, 1, 1, 2, 5}));
  EXPECT_EQ(planos[1].Estrutura.PlanoGeral, "002");
}

TEST_F(ConfiguracaoTest, StoresAPersonalisedStructureAndTheContextReadsIt) {
  TConfigPlano c = Valida();
  c.PontoNoGrau = true;
  EXPECT_EQ(GravaConfiguracao(c, "0001", "2024"), "");
  EXPECT_EQ(Campo("NUM_GRAUS"), "05");
  EXPECT_EQ(Campo("CTAMASCARA"), "9\\.9\\.99\\.999\\.9999;0;_");
  EXPECT_EQ(Campo("DIG_G4"), "3");
  EXPECT_EQ(Campo("DIG_G6"), "");
  EXPECT_EQ(Campo("PLANOGERAL"), "");
  EXPECT_EQ(Campo("CODGRP6"), "0");  // empty kinds take their defaults
  EXPECT_EQ(Campo("CODIGO"), "0001");
  ASSERT_TRUE(AtivaEmpresa("0001"));
  EXPECT_EQ(MascaraConta, "9\\.9\\.99\\.999\\.9999;0;_");
  EXPECT_EQ(NumGrausAtual, "05");
  EXPECT_EQ(DigitosGrau[5], 4);
}

TEST_F(ConfiguracaoTest, RefusalsLeaveTheStoredRecordUntouched) {
  ASSERT_EQ(GravaConfiguracao(Valida(), "0001", "2024"), "");
  const QString mascara = Campo("CTAMASCARA");
  const struct {
    std::function<void(TConfigPlano&)> muda;
    const char* inicio;
    int pagina;
  } casos[] = {
      {[](TConfigPlano& c) {
         c.NumGraus = 15;
         c.Digitos = Larguras({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6});
       },
       "A mascara do Plano de Contas não pode exceder à 19 digitos.", 0},
      {[](TConfigPlano& c) { c.Digitos[4] = 0; }, "Mascara inválida.", 0},
      {[](TConfigPlano& c) { c.Grupos[3] = "1"; }, "\"Ativo\" não pode se repetir", 1},
      {[](TConfigPlano& c) { c.Grupos[5] = "3"; }, "\"Resultado\" não foi informado.", 1},
      {[](TConfigPlano& c) { c.CtCapital = "2.4.01.001.0001"; }, "O PLANO DE CONTAS", 2},
  };
  for (const auto& k : casos) {
    TConfigPlano c = Valida();
    c.NumGraus = 6;  // would change the stored levels
    c.Digitos[6] = 2;
    k.muda(c);
    int pagina = -1;
    const QString erro = GravaConfiguracao(c, "0001", "2024", &pagina);
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8(k.inicio))) << erro.toStdString();
    EXPECT_EQ(pagina, k.pagina) << k.inicio;
    EXPECT_EQ(Campo("CTAMASCARA"), mascara) << k.inicio;
    EXPECT_EQ(Campo("NUM_GRAUS"), "05") << k.inicio;
  }
  // Receitas and Custos/Despesas may repeat.
  TConfigPlano c = Valida();
  c.Grupos[6] = "3";
  c.Grupos[7] = "4";
  EXPECT_EQ(GravaConfiguracao(c, "0001", "2024"), "");
  EXPECT_EQ(Campo("CODGRP6"), "3");
}

TEST_F(ConfiguracaoTest, KeyAccountsMustBeInTheChart) {
  ContaEmpresa("0001", "2024", "24010010001");
  TConfigPlano c = Valida();
  c.CtCapital = "2.4.01.001.0001";
  EXPECT_EQ(GravaConfiguracao(c, "0001", "2024"), "");
  EXPECT_EQ(Campo("CT_CAPITAL"), "24010010001");
  c.CtLucrosAcum = "2.4.01.001.0009";
  EXPECT_EQ(GravaConfiguracao(c, "0001", "2024"),
            "A conta chave \"Lucros acumulados\" (24010010009) não está cadastrada no Plano de "
            "Contas desta empresa.");
  EXPECT_EQ(Campo("CT_LUC_ACU"), "");
}

TEST_F(ConfiguracaoTest, ImportCopiesTheNecessaryAccountsInOrder) {
  ContasPadrao("001", {"2 O S PASSIVO", "1 O S ATIVO", "11 N S CIRCULANTE", "101 O A CAIXA"});
  ContasPadrao("002", {"3 O S RECEITAS"});
  const TImportacaoPlano r = ImportaPlanoPadrao("001", "0001", "2024");
  EXPECT_TRUE(r.ok) << r.erro.toStdString();
  EXPECT_EQ(r.contas, 3);
  EXPECT_EQ(ContasEmpresa("0001", "2024"),
            QStringList({"1:S:ATIVO", "101:A:CAIXA", "2:S:PASSIVO"}));
  // A chart with accounts is never filled again.
  const TImportacaoPlano outra = ImportaPlanoPadrao("002", "0001", "2024");
  EXPECT_FALSE(outra.ok);
  EXPECT_EQ(ContasEmpresa("0001", "2024").size(), 3);
}

TEST_F(ConfiguracaoTest, FailedImportRemovesWhatItAppended) {
  ContasPadrao("001", {"1 O S ATIVO", "2 O S PASSIVO", "3 O S RECEITAS", "4 O S CUSTOS"});
  int progresso = 0;
  const TImportacaoPlano r = ImportaPlanoPadrao("001", "0001", "2024", [&](int feitas, int total) {
    EXPECT_EQ(total, 4);
    progresso = feitas;
    if (feitas == 3) throw std::runtime_error("disco cheio");
  });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(progresso, 3);
  EXPECT_EQ(r.erro, "disco cheio");
  EXPECT_TRUE(ContasEmpresa("0001", "2024").isEmpty());
  EXPECT_FALSE(PlanoTemContas("0001", "2024"));
}

}  // namespace
