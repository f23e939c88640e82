#include "core/dmmain.h"

#include <gtest/gtest.h>

#include <QAction>

#include "tests/core/dadostemp_shell.h"

namespace {

struct CasoDocumento {
  const char* numero;
  bool rotulo;
  const char* esperado;
};

TEST(TZrEmpresaTest, FormataCNPJCPF) {
  const CasoDocumento casos[] = {
      {"12345678000195", true, "CNPJ: 12.345.678/0001-95"},
      {"12345678000195", false, "12.345.678/0001-95"},
      {"12345678909", false, "123.456.789-09"},
      {"12345678909", true, "CPF: 123.456.789-09"},
      // Surrounding spaces decide only the kind; the pieces come from the number as passed.
      {"12345678000195 ", false, "12.345.678/0001-95"},
      {"1234", false, "123.4.-"},
      {"", false, ""},  // no number, no picture
      {"  ", true, ""},
  };
  for (const CasoDocumento& c : casos)
    EXPECT_EQ(TZrEmpresa::FormataCNPJCPF(c.numero, c.rotulo), QString::fromUtf8(c.esperado))
        << c.numero;
}

TEST(TdmMainTest, HoldsTablesAndDisabledWindowActions) {
  TdmMain dm;
  EXPECT_EQ(dmMain, &dm);
  EXPECT_EQ(dm.tabEmpresa->ZRArquivo(), "GECE");
  EXPECT_TRUE(dm.tabEmpresa->ZRisGeral());
  EXPECT_EQ(dm.tabCfgPlano->ZRArquivo(), "CGCF");
  EXPECT_FALSE(dm.tabCfgPlano->ZRisGeral());
  EXPECT_TRUE(dm.tabCTAD->ZRisGeral());
  EXPECT_EQ(dm.actJanelasCascata->text(), "&Cascata");
  EXPECT_EQ(dm.actJanelasHor->statusTip(), "Organiza horizontalmente as janelas abertas");
  EXPECT_EQ(dm.actJanelasMini->text(), "Minimi&zar todas");
  EXPECT_EQ(dm.WindowArrange1->text(), "Organizar janelas");
  for (QAction* a : {dm.actJanelasCascata, dm.actJanelasHor, dm.actJanelasVer, dm.actJanelasMini,
                     dm.WindowArrange1})
    EXPECT_FALSE(a->isEnabled());
}

TEST(TdmMainTest, GlobalClearedWhenFreed) {
  { TdmMain dm; }
  EXPECT_EQ(dmMain, nullptr);
}

class LinhaDocumentosTest : public ::testing::Test {
 protected:
  TDadosTemp d;
  TZrEmpresa z;
};

TEST_F(LinhaDocumentosTest, TaxNumberAndRegistration) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "ALFA LTDA", "2024", "12345678000195", "");
  d.Empresa("0002", "BETA", "2024", "12345678909", "123.456");
  EXPECT_EQ(z.LinhaDocumentos("0001", true, true, true),
            QString::fromUtf8("CNPJ: 12.345.678/0001-95 INSC. EST.: ISENTA"));
  EXPECT_EQ(z.LinhaDocumentos("0001", false, true, false), "ISENTA");
  EXPECT_EQ(z.LinhaDocumentos("0001", false, true, true), "INSC. EST.: ISENTA");
  EXPECT_EQ(z.LinhaDocumentos("0002", true, true, false), "123.456.789-09 123.456");
  EXPECT_EQ(z.LinhaDocumentos("0002", true, false, true), "CPF: 123.456.789-09");
  // A company without a tax number shows its registration alone.
  d.Empresa("0003", "GAMA", "2024", "", "");
  EXPECT_EQ(z.LinhaDocumentos("0003", true, true, true), "INSC. EST.: ISENTA");
  EXPECT_EQ(z.LinhaDocumentos("0003", true, false, true), "");
  // An unknown company leaves the result as passed.
  EXPECT_EQ(z.LinhaDocumentos("0009", true, true, true), "");
  EXPECT_EQ(z.LinhaDocumentos("0009", true, true, true, "x"), "x");
}

}  // namespace
