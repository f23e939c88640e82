// The chart upgrades run after a rebuild: masks to the edit form, levels into GRAU.
#include "core/atualizaplano.h"

#include <gtest/gtest.h>

#include "core/estruturas.h"
#include "tests/core/dadostemp_shell.h"

namespace {

TEST(AtualizaPlanoTest, OnlyOldFormMasksAreConverted) {
  const struct {
    const char* antes;
    const char* depois;
  } casos[] = {
      {"0.0.00.000", "9\\.9\\.99\\.999;0;_"},
      {"9\\.9\\.99;0;_", "9\\.9\\.99;0;_"},
      {"99999;0;_", "99999;0;_"},  // new form without separators
      {"", ""},                    // not configured stays so
      {"   ", "   "},
  };
  for (const auto& c : casos) EXPECT_EQ(ConverteMascaraAntiga(c.antes), c.depois) << c.antes;
}

TEST(AtualizaPlanoTest, RoutinesAreRegisteredOnce) {
  RotinasReestrutura.clear();
  RegistraAtualizacoesPlano();
  RegistraAtualizacoesPlano();
  ASSERT_EQ(RotinasReestrutura.size(), 2u);
  EXPECT_EQ(RotinasReestrutura[0].Codigo, "CGCF");
  EXPECT_EQ(RotinasReestrutura[1].Codigo, "CGPC");
  RotinasReestrutura.clear();
}

TEST(AtualizaPlanoTest, TablesAreUpgradedInPlace) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "UM", "2025");
  // 2024 takes a zero segment as a level and has 1.1.2 digits; the current year (2025)
  // has neither, so 1001 is level 3 only by the table's own year.
  d.ConfigPlano("0001", "2024", "0.0.00", {1, 1, 2}, "S", "S");
  d.ConfigPlano("0001", "2025", "9\\.99;0;_", {1, 2});
  d.ConfigPlano("0001", "2023", "", {1, 1, 2});
  for (const char* ano : {"2024", "2023"}) {
    TZrTable cgcf;
    ASSERT_TRUE(AbreArquivo(cgcf, "CGCF", "0001", ano, "", false, false, true));
    AtualizaCGCF(cgcf);
  }
  {
    TZrTable cgcf;
    ASSERT_TRUE(AbreArquivo(cgcf, "CGCF", "0001", "2024", "", false, false, true));
    EXPECT_EQ(cgcf.FieldByName("CTAMASCARA")->AsString().trimmed(), "9\\.9\\.99;0;_");
    ASSERT_TRUE(AbreArquivo(cgcf, "CGCF", "0001", "2023", "", false, false, true));
    EXPECT_TRUE(cgcf.FieldByName("CTAMASCARA")->AsString().trimmed().isEmpty());
  }
  TZrTable cgpc;
  ASSERT_TRUE(AbreArquivo(cgpc, "CGPC", "0001", "2024", "", false, false, true));
  const struct {
    const char* codigo;
    const char* grau;
  } contas[] = {{"1", "01"}, {"11", "02"}, {"1101", "03"}, {"1001", "03"}};
  for (const auto& c : contas) {
    cgpc.Append();
    cgpc.FieldByName("CODIGO")->SetAsString(c.codigo);
    cgpc.Post();
  }
  AtualizaGrausCGPC(cgpc);
  for (const auto& c : contas) {
    ASSERT_TRUE(cgpc.LocalizaChave({c.codigo})) << c.codigo;
    EXPECT_EQ(cgpc.FieldByName("GRAU")->AsString().trimmed(), c.grau) << c.codigo;
  }
}

}  // namespace
