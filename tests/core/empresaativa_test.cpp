#include "core/empresaativa.h"

#include <gtest/gtest.h>

#include <QDir>

#include "core/dmmain.h"
#include "platform/dbe/folderhold.h"
#include "tests/common/posse_estacao.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/empresaativa_teste.h"

namespace {

TEST(MascaraDoPlanoTest, StoredFormsBecomeEditMasks) {
  const struct {
    const char* armazenada;
    const char* esperada;
  } casos[] = {
      {"0.00.000", "9\\.99\\.999;0;_"},  // old form
      {"0.0.00", "9\\.9\\.99;0;_"},
      {"99.999;0;_", "99\\.999;0;_"},        // dots without "\"
      {"9\\.9\\.99;0;_", "9\\.9\\.99;0;_"},  // current form, unchanged
      {"99999;0;_", "99999;0;_"},            // no separators
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MascaraDoPlano(c.armazenada, false), QString::fromLatin1(c.esperada)) << c.armazenada;
  EXPECT_EQ(MascaraDoPlano("0.0.00", true), "");
}

TEST(TextoItemEmpresaTest, ConsolidationGroupCutsName) {
  EXPECT_EQ(TextoItemEmpresa("0001", "ALFA", ""), "0001 - ALFA");
  const QString nome = QString(45, QLatin1Char('N'));
  EXPECT_EQ(TextoItemEmpresa("0002", nome, "0001"),
            "0002 - " + QString(40, QLatin1Char('N')) + " - Centralizada em -> 0001");
}

class EmpresaAtivaTest : public TEmpresaAtivaTeste {};

TEST_F(EmpresaAtivaTest, ChoosingSetsEveryValueAndNoneClearsThem) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0007", "SETE COMERCIO LTDA", "2024");
  const std::vector<int> quinze = {1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  d.ConfigPlano("0007", "2024", "0.0.00.00", quinze, "N", "S", "N", "123");

  ASSERT_TRUE(AtivaEmpresa("0007"));
  EXPECT_EQ(EmpresaAtual, "0007");
  EXPECT_EQ(NomeEmpresaAtual, "SETE COMERCIO LTDA");
  EXPECT_EQ(AnoAtual, "2024");
  EXPECT_EQ(PlanoGeralAtual, "123");
  EXPECT_EQ(NumGrausAtual, "15");
  EXPECT_EQ(MascaraConta, "9\\.9\\.99\\.99;0;_");
  for (int g = 1; g <= 15; ++g) EXPECT_EQ(DigitosGrau[g], quinze[size_t(g - 1)]) << g;
  EXPECT_FALSE(ZerosDireita);
  EXPECT_TRUE(ZeroEGrau);
  EXPECT_FALSE(PontoNoGrau);
  EXPECT_EQ(TituloJanelaPrincipal(),
            "ORBALISTRA - Contabilidade - Empresa: 0007 - SETE COMERCIO LTDA ANO: 2024");
  EXPECT_FALSE(dm.tabCfgPlano->Active());

  LimpaEmpresaAtiva();
  for (const QString* s : {&EmpresaAtual, &NomeEmpresaAtual, &AnoAtual, &PlanoGeralAtual,
                           &NumGrausAtual, &MascaraConta})
    EXPECT_TRUE(s->isEmpty());
  for (int g = 1; g <= 15; ++g) EXPECT_EQ(DigitosGrau[g], 0) << g;
  EXPECT_TRUE(ZerosDireita);
  EXPECT_FALSE(ZeroEGrau);
  EXPECT_TRUE(PontoNoGrau);
  EXPECT_EQ(TituloJanelaPrincipal(), "ORBALISTRA - Contabilidade");
}

TEST_F(EmpresaAtivaTest, CompanyWithoutConfigurationHasNoMask) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0003", "TRES", "2023");
  ASSERT_TRUE(AtivaEmpresa("0003"));
  EXPECT_EQ(EmpresaAtual, "0003");
  EXPECT_TRUE(MascaraConta.isEmpty());
  EXPECT_TRUE(NumGrausAtual.isEmpty());
  EXPECT_EQ(DigitosGrau[1], 0);
}

TEST_F(EmpresaAtivaTest, UnknownCompanyKeepsThePreviousContext) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "UM", "2024");
  d.ConfigPlano("0001", "2024", "9\\.9\\.99;0;_", {1, 1, 2, 2, 3});
  ASSERT_TRUE(AtivaEmpresa("0001"));
  EXPECT_FALSE(AtivaEmpresa("0099"));
  EXPECT_EQ(EmpresaAtual, "0001");
  // A code the form refuses, brought in with an outside register, names no folder.
  for (const char* codigo : {".", ".."}) {
    d.Empresa(codigo, "DE FORA", "2024");
    EXPECT_FALSE(AtivaEmpresa(codigo)) << codigo;
    EXPECT_EQ(EmpresaAtual, "0001");
  }
  EXPECT_EQ(MascaraConta, "9\\.9\\.99;0;_");
  EXPECT_EQ(DigitosGrau[5], 3);
}

// A chart configuration that cannot be read leaves the whole previous context: never the new
// company with the previous company's chart rules.
TEST_F(EmpresaAtivaTest, UnreadableConfigurationKeepsTheWholePreviousContext) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "UM", "2024");
  d.ConfigPlano("0001", "2024", "9\\.9\\.99;0;_", {1, 1, 2, 2, 3});
  d.Empresa("0002", "DOIS", "2025");
  d.ConfigPlano("0002", "2025", "9\\.99;0;_", {1, 2});
  d.Empresa("0003", "TRES", "20X5");  // a year no folder can have
  ASSERT_TRUE(AtivaEmpresa("0001"));
  const auto confere = [] {
    EXPECT_EQ(EmpresaAtual, "0001");
    EXPECT_EQ(NomeEmpresaAtual, "UM");
    EXPECT_EQ(AnoAtual, "2024");
    EXPECT_EQ(MascaraConta, "9\\.9\\.99;0;_");
    EXPECT_EQ(DigitosGrau[5], 3);
  };
  EXPECT_ANY_THROW(AtivaEmpresa("0003"));
  confere();

  // Another station holds the year folder of 0002 (replacing its files).
  posse_teste::TEstacaoComPosse outra({QDir(d.dados).filePath("0002/2025")});
  ASSERT_TRUE(outra.Pronta());
  const int espera = dbe::FolderWaitMs();
  dbe::SetFolderWaitMs(50);
  EXPECT_THROW(AtivaEmpresa("0002"), dbe::EFolderHeld);
  dbe::SetFolderWaitMs(espera);
  confere();
  EXPECT_EQ(outra.Solta(), 0);
  ASSERT_TRUE(AtivaEmpresa("0002"));
  EXPECT_EQ(MascaraConta, "9\\.99;0;_");
  EXPECT_EQ(DigitosGrau[2], 2);
  EXPECT_EQ(DigitosGrau[5], 0);
}

TEST_F(EmpresaAtivaTest, ListInCodeOrderAfterNone) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0002", "BETA", "2024", "", "", "0001");
  d.Empresa("0001", "ALFA", "2024");
  EXPECT_EQ(ListaEmpresas(), QStringList({"<NENHUMA EMPRESA>", "0001 - ALFA",
                                          "0002 - BETA - Centralizada em -> 0001"}));
  EXPECT_FALSE(dm.tabEmpresa->Active());
}

}  // namespace
