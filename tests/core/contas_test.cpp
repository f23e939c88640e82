#include "core/contas.h"

#include <gtest/gtest.h>

#include "core/zrtable.h"
#include "tests/core/catalogue_fixture.h"
#include "tests/core/larguras.h"

namespace {

// Five levels of 1, 1, 2, 2, 4 digits.
const TDigitosGrau kCinco = Larguras({1, 1, 2, 2, 4});
// Thirteen levels of one digit.
const TDigitosGrau kTreze = Larguras({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});

QString D(QString codigo) {
  return codigo.remove('.');
}

struct CasoGrau {
  const char* codigo;
  bool zeroEGrau;
  int grau;
};

TEST(GrauConta, FiveLevelsWithZerosOnTheRight) {
  const CasoGrau casos[] = {{"1.0.00.00.0000", false, 1},
                            {"1.1.00.00.0000", false, 2},
                            {"1.1.01.00.0000", false, 3},
                            {"1.1.01.01.0000", false, 4},
                            {"1.1.01.01.0001", false, 5},
                            {"0.0.00.00.0000", false, 1},
                            // a zero segment before a filled last level is no code of the chart
                            {"1.0.01.01.0001", false, 0},
                            {"1.0.01.00.0000", false, 3},
                            // zero as a digit: a filled last level is valid whatever lies before it
                            {"1.0.01.01.0001", true, 5}};
  for (const auto& c : casos)
    EXPECT_EQ(GrauConta(D(c.codigo), c.zeroEGrau, kCinco), c.grau) << c.codigo;
}

TEST(GrauConta, ZeroAsLevelDigitCountsTrailingZerosFromLevelFive) {
  const CasoGrau casos[] = {
      {"1.2.1.1", true, 4},      {"1.2.1.1.0", true, 5},
      {"1.2.1.1.0.0", true, 6},  {"1.2.1.0", true, 3},
      {"1.2.1.0.0", true, 3},    {"1.2.1.1.0", false, 4},
      {"1.2.1.1.0.0", false, 4}, {"1.2.1.1.0.0.0.0.0.0.0.0.0", true, 13},
  };
  for (const auto& c : casos)
    EXPECT_EQ(GrauConta(D(c.codigo), c.zeroEGrau, kTreze), c.grau) << c.codigo;
}

TEST(GrauConta, NoLevelInUseAndPaddedOrDottedCodes) {
  EXPECT_EQ(GrauConta("1", false, TDigitosGrau{}), 0);
  // trailing blanks of a padded field and dots do not change the level
  EXPECT_EQ(GrauConta("12110   ", true, kTreze), 5);
  EXPECT_EQ(GrauConta("1.2.1.1.0", true, kTreze), 5);
}

TEST(ValorSegmentoConta, SegmentsReadAsNumbers) {
  EXPECT_EQ(ValorSegmentoConta("1101010001", 5, kCinco), 1);
  EXPECT_EQ(ValorSegmentoConta("1.1.01.12.0001", 4, kCinco), 12);
  EXPECT_EQ(ValorSegmentoConta("11", 3, kCinco), 0);      // beyond the text
  EXPECT_EQ(ValorSegmentoConta("11A1", 3, kCinco), 0);    // not a number
  EXPECT_EQ(ValorSegmentoConta("1101", 16, kCinco), 0);   // no such level
  EXPECT_EQ(ValorSegmentoConta("110105", 4, kCinco), 5);  // a cut segment reads as it is
  // levels wider than nine digits (a 19-digit chart) read whole
  const TDigitosGrau largos = Larguras({2, 17});
  EXPECT_EQ(ValorSegmentoConta("1299999999999999999", 2, largos), 99999999999999999ULL);
  EXPECT_EQ(GrauConta("1200000000000000001", false, largos), 2);
  EXPECT_EQ(ValorSegmentoConta("9999999999999999999", 1, Larguras({19})),
            9999999999999999999ULL);
}

TEST(ContaSuperior, WalksUpTheHierarchy) {
  struct {
    const char* codigo;
    bool zerosDireita, zeroEGrau;
    const TDigitosGrau& digitos;
    const char* superior;
  } casos[] = {
      {"1.1.01.01.0001", true, false, kCinco, "1.1.01.01.0000"},
      {"1.1.01.00.0000", true, false, kCinco, "1.1.00.00.0000"},
      {"1.0.00.00.0000", true, false, kCinco, "0.0.00.00.0000"},
      {"1.1.01.01", false, false, kCinco, "1.1.01"},
      {"1", false, false, kCinco, ""},
      {"1.2.1.1.0", false, true, kTreze, "1.2.1.1"},
      {"1.2.1.1.0.0", false, true, kTreze, "1.2.1.1.0"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ContaSuperior(c.codigo, c.zerosDireita, c.zeroEGrau, c.digitos), D(c.superior))
        << c.codigo;

  // Applied repeatedly, it ends at an empty code or one of zeros.
  QString conta = "1101010001";
  QStringList caminho;
  while (!conta.isEmpty() && conta.toLongLong() != 0) {
    conta = ContaSuperior(conta, true, false, kCinco);
    caminho << conta;
  }
  EXPECT_EQ(caminho,
            QStringList({"1101010000", "1101000000", "1100000000", "1000000000", "0000000000"}));
}

TEST(FormataConta, MaskWithAndWithoutDots) {
  EXPECT_EQ(FormataConta("1101010001", "9\\.9\\.99\\.99\\.9999;0;_", 5, kCinco), "1.1.01.01.0001");
  EXPECT_EQ(FormataConta("1101010001", "9.9.99.99.9999", 5, kCinco), "1.1.01.01.0001");
  EXPECT_EQ(FormataConta("1101010001", "9999999999;0;_", 5, kCinco), "1101010001");
  EXPECT_EQ(FormataConta("11", "9.9.99.99.9999", 5, kCinco), "1.1...");
  EXPECT_EQ(FormataConta("110101000199", "9.9.99.99.9999", 5, kCinco), "1.1.01.01.0001");
  EXPECT_EQ(FormataConta("", "9.9.99.99.9999", 0, kCinco), "");
}

TEST(IndentaConta, OneSpacePerLevelAboveTheCode) {
  EXPECT_EQ(IndentaConta("CAIXA", "1101010001", 5, kCinco), "    CAIXA");
  EXPECT_EQ(IndentaConta("CAIXA", "1100000000", 5, kCinco), " CAIXA");
  EXPECT_EQ(IndentaConta("CAIXA", "0000000000", 5, kCinco), "CAIXA");
}

TEST(SinalConta, NaturalSignByGroupKind) {
  TGruposConta g;
  const char* tipos[9] = {"1", "2", "0", "0", "4", "0", "0", "0", ""};
  for (int i = 1; i <= 9; ++i) g[i] = tipos[i - 1];
  EXPECT_EQ(SinalConta(g, "1101"), 1);
  EXPECT_EQ(SinalConta(g, "5"), 1);
  EXPECT_EQ(SinalConta(g, "2101"), -1);
  EXPECT_EQ(SinalConta(g, "3"), -1);
  EXPECT_EQ(SinalConta(g, "4"), -1);
  EXPECT_EQ(SinalConta(g, "9"), -1);  // empty kind
  EXPECT_EQ(SinalConta(g, "0"), -1);
  EXPECT_EQ(SinalConta(g, ""), -1);
  g[3] = "5";
  EXPECT_EQ(SinalConta(g, "3"), 1);
}

TEST(AplicaSinal, TinyAmountsComeOutAsZero) {
  EXPECT_EQ(AplicaSinal(-1, 0.000001), 0.0);
  EXPECT_EQ(AplicaSinal(-1, -0.000001), 0.0);
  EXPECT_EQ(AplicaSinal(-1, 10.5), -10.5);
  EXPECT_EQ(AplicaSinal(1, 0.00001), 0.00001);
}

// The loaders read CGCF of the company's year folder.
class CarregaCGCF : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace catalogue_test;
    std::vector<Linha> linhas = {Campo("CGCF", "CODIGO", "C", 4)};
    for (int i = 1; i <= 15; ++i)
      linhas.push_back(Campo("CGCF", "DIG_G" + QString::number(i), "C", 1));
    for (int i = 1; i <= 9; ++i)
      linhas.push_back(Campo("CGCF", "CODGRP" + QString::number(i), "C", 1));
    linhas.push_back(Tag("CGCF", "CGCFA", "CODIGO", "0010 Configuracao"));
    arvore.Catalogo(linhas);
  }
  catalogue_test::ArvoreDados arvore;
};

TEST_F(CarregaCGCF, DigitsAndGroupsOfTheCompanyYear) {
  TZrTable cgcf;
  ASSERT_TRUE(AbreArquivo(cgcf, "CGCF", "0001", "2008", "", false, false, true));
  cgcf.Append();
  cgcf.FieldByName("CODIGO")->SetAsString("0001");
  const char* dig[5] = {"1", "1", "2", "2", "4"};
  for (int i = 1; i <= 5; ++i)
    cgcf.FieldByName("DIG_G" + QString::number(i))->SetAsString(dig[i - 1]);
  cgcf.FieldByName("CODGRP1")->SetAsString("1");
  cgcf.FieldByName("CODGRP2")->SetAsString("2");
  cgcf.FieldByName("CODGRP5")->SetAsString("5");
  cgcf.Post();
  cgcf.Close();

  // The company row gives code and year.
  dbe::TTable empresa;
  empresa.SetDatabaseName(arvore.geral);
  empresa.SetTableName("EMP.DBF");
  empresa.DBFFieldDefs().Add("CODIGO", 'C', 4);
  empresa.DBFFieldDefs().Add("ANOCTB", 'C', 4);
  empresa.CreateTable();
  empresa.Open();
  empresa.AppendRecord({"0001", "2008"});

  TDigitosGrau digitos;
  digitos[9] = 3;  // overwritten
  TZrTable tab;
  CarregaDigitosGraus(empresa, tab, digitos);
  EXPECT_EQ(digitos, kCinco);
  EXPECT_TRUE(tab.Active());

  TGruposConta grupos;
  CarregaGruposConta("0001", "2008", grupos);
  const char* esperado[9] = {"1", "2", "0", "0", "5", "0", "0", "0", "0"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(grupos[i], esperado[i - 1]) << i;

  // A year without configuration: an empty CGCF gives no levels and kinds "0".
  empresa.Edit();
  empresa.FieldByName("ANOCTB")->SetAsString("2009");
  empresa.Post();
  CarregaDigitosGraus(empresa, tab, digitos);
  EXPECT_EQ(digitos.NumGraus(), 0);
  CarregaGruposConta("0001", "2009", grupos);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(grupos[i], "0");
  tab.Close();
  empresa.Close();
}

// The chart's options as stored: every reader of CGCF and CGGP goes through these. An empty
// zero-fill or dot field is on (a chart made before the field was filled keeps its codes);
// zero counts as a level only when asked for.
TEST(OpcoesDoPlano, LidasPelaPrimeiraLetra) {
  struct Caso {
    const char* valor;
    bool zerosDireita, zeroEGrau, pontoNoGrau;
  } casos[] = {
      {"S", true, true, true},   {"N", false, false, false}, {"", true, false, true},
      {" ", true, false, true},  {"s", true, true, true},    {"n", false, false, false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(LeZerosDireita(c.valor), c.zerosDireita) << '"' << c.valor << '"';
    EXPECT_EQ(LeZeroEGrau(c.valor), c.zeroEGrau) << '"' << c.valor << '"';
    EXPECT_EQ(LePontoNoGrau(c.valor), c.pontoNoGrau) << '"' << c.valor << '"';
  }
}

}  // namespace
