// Standard histories, general and of a company, driven through their windows.
#include "registers/historicos.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include "core/empresaativa.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class HistoricosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    d.Empresa("0001", "ALFA", "2024", "11222333000181", {}, {}, "1");
    d.Empresa("0002", "FILIAL", "2024", {}, {}, "0001", "2");
    d.Empresa("0003", "GAMA", "2024", {}, {}, {}, "0");
  }
  void TearDown() override { EmpresaAtual.clear(); }
  TDadosTemp d;
};

TEST_F(HistoricosTest, GeneralInsertEditRefusedDeleteAndListing) {
  TfrmHistPdCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmHistPdCad&>(dlg);
    Mostra(cad);
    EXPECT_EQ(cad.windowTitle(), "Cadastro de histórico padrão");
    EXPECT_EQ(cad.dbcboTpCompl->Items(),
              QStringList({"1 - OBRIGATÓRIO", "2 - OPCIONAL", "3 - NÃO TEM"}));
    Digita(cad.dbedtCodigo, "12");
    Digita(cad.dbedtNome, "pagamento de fornecedor");
    Escolhe(cad.dbcboTpCompl, "2 - OPCIONAL");
    Digita(cad.dbedtHistDLPA, "7");
    Captura(cad, "TfrmHistPdCad");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Coluna("CGHP", "CODIGO"), QStringList({"00012"}));
  EXPECT_EQ(Coluna("CGHP", "TPCOMPL"), QStringList({"2"}));
  EXPECT_EQ(Coluna("CGHP", "HISTDLPA"), QStringList({"007"}));
  EXPECT_EQ(w.tab->FieldByName("TPCOMPL")->DisplayText(), "2 - OPCIONAL");

  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmHistPdCad&>(dlg);
    Mostra(cad);
    Escolhe(cad.dbcboTpCompl, "1 - OBRIGATÓRIO");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("CGHP", "TPCOMPL"), QStringList({"1"}));

  // GAMA reads the general table; ALFA and its branch do not.
  Linha("CGLA", {{"LANC", "00001"}, {"CODHIST", "00012"}}, "0003", "2024", "05");
  Linha("CGLA", {{"LANC", "00001"}, {"CODHIST", "00012"}}, "0001", "2024", "05");
  answers.Expect(mrOk).WithText(
      "Este registro não pode ser excluído, pois está em uso:\r"
      "1 lançamento(s) da empresa 0003 em 2024");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("CGHP", "CODIGO").size(), 1);

  bool condensado = false;
  QStringList impresso;
  ContaImpressoras = [] { return 1; };
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso, &condensado));
  w.mnuRelatorio->trigger();
  w.dbcboCodIni->setCurrentText("00012");
  w.dbcboCodFim->setCurrentText("00012");
  QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = [] { return 0; };
  EXPECT_TRUE(condensado);
  for (const char* t : {"HISTORICO PADRAO - GERAL", "HISTORICO", "TIPO", "PAGAMENTO DE FORNECEDOR",
                        "1 - OBRIGATORIO"})
    EXPECT_TRUE(impresso.contains(t)) << t << " in " << impresso.join("|").toStdString();
}

// A branch whose head office keeps its own histories works on the head office's table.
TEST_F(HistoricosTest, CompanyWindowOfABranchAndItsImport) {
  for (int i = 1; i <= 10; ++i)
    Linha("CGHP", {{"CODIGO", QString("%1").arg(i, 5, 10, QChar('0'))},
                   {"NOME", QString("GERAL %1").arg(i)}});
  Linha("CGHP", {{"CODIGO", "00005"}, {"NOME", "DA EMPRESA"}}, "0001");
  EmpresaAtual = "0002";
  TfrmHistPdEmpCon w;
  Mostra(w);
  EXPECT_EQ(w.windowTitle(), "Histórico Padrão: 0001 - ALFA");
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmHPEmpCad&>(dlg);
    Mostra(cad);
    EXPECT_EQ(cad.windowTitle(), "Cadastro de histórico padrão empresa");
    EXPECT_EQ(cad.dbcboTpCompl->Items(),
              QStringList({"1 - OBRIGATORIO", "2 - OPCIONAL", "3 - NAO TEM"}));
    Digita(cad.dbedtCodigo, "50");
    Digita(cad.dbedtNome, "da filial");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Coluna("CGHP", "CODIGO", "0001"), QStringList({"00005", "00050"}));

  w.PageControl->setCurrentWidget(w.shtImportacao);
  ASSERT_EQ(w.cboInicial->count(), 10);
  Captura(w, "TfrmHistPdEmpCon_importacao");
  answers.Expect(mrOk).WithText("Intervalo inválido!");
  w.cboInicial->setCurrentIndex(5);
  w.cboFinal->setCurrentIndex(2);
  QTest::mouseClick(w.bbtnOkImp, Qt::LeftButton);
  w.cboInicial->setCurrentIndex(0);
  w.cboFinal->setCurrentIndex(9);
  answers.Expect(mrOk).WithTextContaining("9 histórico(s)");
  QTest::mouseClick(w.bbtnOkImp, Qt::LeftButton);
  const QStringList nomes = Coluna("CGHP", "NOME", "0001");
  EXPECT_EQ(nomes.size(), 11);
  EXPECT_EQ(nomes[4], "DA EMPRESA");

  // The branch's entries use the head office's table.
  Linha("CGLA", {{"LANC", "00001"}, {"CODHIST", "00050"}}, "0002", "2024", "01");
  ASSERT_TRUE(w.tab->LocalizaChave({"00050"}));
  answers.Expect(mrOk).WithTextContaining("1 lançamento(s) da empresa 0002 em 2024");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("CGHP", "CODIGO", "0001").size(), 11);

  const QStringList impresso = Listagem(w, "00050", "00050");
  for (const char* t :
       {"HISTORICO PADRAO - EMPRESA", "EMPRESA: 0001 - ALFA",
        "CNPJ: 11.222.333/0001-81 INSC. EST.: ISENTA", "HIST. DLPA", "DA FILIAL", "000"})
    EXPECT_TRUE(impresso.contains(t)) << t << " in " << impresso.join("|").toStdString();
}

// The listing's code ends typed short are the stored codes: "5" .. "10" is 00005 to 00010.
TEST_F(HistoricosTest, ListingRangeTypedShortListsTheStoredCodes) {
  for (int i = 1; i <= 12; ++i)
    Linha("CGHP", {{"CODIGO", QString("%1").arg(i, 5, 10, QChar('0'))},
                   {"NOME", QString("GERAL %1").arg(i)}});
  TfrmHistPdCon w;
  Mostra(w);
  const struct {
    const char *ini, *fim;
    int primeiro, ultimo;
  } casos[] = {{"5", "10", 5, 10}, {"1", "3", 1, 3}, {"00011", "12", 11, 12}, {"7", "7", 7, 7}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ini) + ".." + c.fim);
    const QStringList impresso = Listagem(w, c.ini, c.fim, true);
    for (int i = 1; i <= 12; ++i)
      EXPECT_EQ(impresso.contains(QString("GERAL %1").arg(i)), i >= c.primeiro && i <= c.ultimo)
          << i;
  }
}

}  // namespace
