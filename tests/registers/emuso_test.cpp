// What names a record of the shared registers, read from every company's files.
#include "registers/emuso.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "tests/registers/arvore_cadastros.h"

namespace {

class EmUsoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    d.Empresa("0001", "ALFA LTDA", "2024", {}, {}, {}, "1");
    d.Empresa("0002", "BETA FILIAL", "2024", {}, {}, "0001", "2");
    d.Empresa("0003", "GAMA SA", "2024", {}, {}, {}, "0");
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(gece.LocalizaChave({"0003"}));
    gece.Edit();
    gece.FieldByName("CONTADOR")->SetAsString("0007");
    gece.FieldByName("COD_MUN")->SetAsString("3550308");
    gece.FieldByName("CNAE")->SetAsString("6920601");
    gece.FieldByName("MOEDA")->SetAsString("002");
    gece.Post();
  }
  TDadosTemp d;
};

TEST_F(EmUsoTest, EachRecordNamesWhatUsesIt) {
  Linha("CGSO", {{"CODIGO", "0008"}}, "0001");
  Linha("GESR", {{"CODIGO", "0009"}, {"NOME", "JOSE"}, {"COD_MUN", "3304557"}});
  Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2024, 1, 1)}, {"VALOR", 1.5}});
  Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2024, 2, 1)}, {"VALOR", 1.6}});
  Linha("CGCG", {{"CODUFIR", "0004"}});
  const struct {
    QStringList usos;
    QStringList esperado;
  } casos[] = {
      {UsosPessoa("0007"), {"Contador da empresa 0003 - GAMA SA"}},
      {UsosPessoa("0008"), {"Sócio/responsável da empresa 0001 - ALFA LTDA"}},
      {UsosPessoa("0010"), {}},
      {UsosCidade("3550308"), {"Município da empresa 0003 - GAMA SA"}},
      {UsosCidade("3304557"), {"Município do sócio/contador/responsável 0009 - JOSE"}},
      {UsosCidade("1100015"), {}},
      {UsosCnae("6920601"), {"CNAE da empresa 0003 - GAMA SA"}},
      {UsosCnae("0111301"), {}},
      {UsosIndice("001"), {"2 valor(es) em Índices / Moedas - Valores"}},
      {UsosIndice("002"), {"Moeda da empresa 0003 - GAMA SA"}},
      {UsosIndice("004"), {"Índice da UFIR nas configurações gerais"}},
      {UsosIndice("005"), {}},
  };
  for (const auto& c : casos) EXPECT_EQ(c.usos, c.esperado);
}

// A company history is used by the company and by the branches that read the head office's
// table; a general one by the companies that read the general table.
TEST_F(EmUsoTest, HistoriesFollowWhoReadsTheTable) {
  EXPECT_EQ(EmpresasDoHistorico("0001"), QStringList({"0001", "0002"}));
  EXPECT_EQ(EmpresasDoHistorico(""), QStringList({"0003"}));
  Linha("CGLA", {{"LANC", "00001"}, {"CODHIST", "00005"}}, "0002", "2024", "03");
  Linha("CGLA", {{"LANC", "00002"}, {"CODHIST", "00005"}}, "0002", "2024", "03");
  Linha("CGCF", {{"CODIGO", "0003"}, {"HISTENC", "00005"}, {"HISTLP", "00005"}}, "0003", "2024");
  EXPECT_EQ(UsosHistorico("00005", "0001"),
            QStringList({"2 lançamento(s) da empresa 0002 em 2024"}));
  EXPECT_EQ(UsosHistorico("00005"),
            QStringList({"Configuração da empresa 0003 em 2024 (HISTENC, HISTLP)"}));
  EXPECT_TRUE(UsosHistorico("00006").isEmpty());
  // A link another member put among the years is no year: its entries are not counted twice.
  ASSERT_EQ(::symlink("2024", QFile::encodeName(d.dados + "/0002/2025").constData()), 0);
  EXPECT_EQ(UsosHistorico("00005", "0001"),
            QStringList({"2 lançamento(s) da empresa 0002 em 2024"}));
  // A register brought in with a code the form refuses: its "folder" would be the data folder.
  d.Empresa(".", "DE FORA", "2024", {}, {}, {}, "0");
  Linha("CGSO", {{"CODIGO", "0008"}});
  EXPECT_EQ(EmpresasDoHistorico(""), QStringList({"0003"}));
  EXPECT_TRUE(UsosPessoa("0008").isEmpty());
  // Nothing is created by looking: a company without entries keeps no entry files.
  EXPECT_FALSE(QFileInfo::exists(d.dados + "/0001/2024/CGLA01.DBF"));
}

TEST(TextoEmUso, LongListsAreCut) {
  QStringList usos;
  for (int i = 1; i <= 12; ++i) usos << QString("uso %1").arg(i);
  const QString t = TextoRegistroEmUso(usos);
  EXPECT_TRUE(t.startsWith("Este registro não pode ser excluído, pois está em uso:\ruso 1\r"));
  EXPECT_TRUE(t.endsWith("uso 10\r... e mais 2."));
}

}  // namespace
