// Standard histories without a window: display texts, whose table a company edits, import.
#include "registers/historicos_dados.h"

#include <gtest/gtest.h>

#include "tests/registers/arvore_cadastros.h"

namespace {

TEST(HistoricosTextos, ComplementAndDlpa) {
  const struct {
    const char* valor;
    const char* texto;
  } casos[] = {{"1", "1 - OBRIGATORIO"},
               {"2", "2 - OPCIONAL"},
               {"3", "3 - NAO TEM"},
               {"", "           "},
               {"9", "9           "}};
  for (const auto& c : casos) EXPECT_EQ(TextoComplemento(c.valor), c.texto) << c.valor;
  EXPECT_EQ(TextoHistDLPA(""), "000");
  EXPECT_EQ(TextoHistDLPA("012"), "012");
}

class ImportaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    d.Empresa("0001", "ALFA", "2024", {}, {}, {}, "1");
    d.Empresa("0002", "FILIAL", "2024", {}, {}, "0001", "2");
    for (int i = 1; i <= 12; ++i)
      Linha("CGHP", {{"CODIGO", QString("%1").arg(i, 5, 10, QChar('0'))},
                     {"NOME", QString("GERAL %1").arg(i)},
                     {"TPCOMPL", "2"}});
    Linha("CGHP", {{"CODIGO", "00005"}, {"NOME", "DA EMPRESA"}, {"TPCOMPL", "1"}}, "0001");
  }
  TDadosTemp d;
};

TEST_F(ImportaTest, WithoutOverwritingTheCompanyKeepsItsTexts) {
  EXPECT_EQ(ImportaHistoricos("0001", "00001 - GERAL 1", "00010 - GERAL 10", false), 9);
  const QStringList nomes = Coluna("CGHP", "NOME", "0001");
  EXPECT_EQ(nomes.size(), 10);
  EXPECT_EQ(nomes[4], "DA EMPRESA");
  EXPECT_EQ(nomes[9], "GERAL 10");
}

TEST_F(ImportaTest, OverwritingGivesTheGeneralText) {
  EXPECT_EQ(ImportaHistoricos("0001", "00001", "00010", true), 10);
  EXPECT_EQ(Coluna("CGHP", "NOME", "0001")[4], "GERAL 5");
  EXPECT_EQ(Coluna("CGHP", "TPCOMPL", "0001")[4], "2");
}

TEST_F(ImportaTest, BranchEditsItsHeadOfficesTable) {
  QString nome;
  EXPECT_EQ(EmpresaDaTabelaHistoricos("0002", &nome), "0001");
  EXPECT_EQ(nome, "ALFA");
  EXPECT_EQ(EmpresaDaTabelaHistoricos("0001"), "0001");
}

}  // namespace
