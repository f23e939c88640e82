// Indices and currencies: names and values driven through their windows.
#include "registers/indices.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "uikit/calcedit.h"
#include "uikit/dateedit.h"
#include "platform/db/field.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class IndicesTest : public ::testing::Test {
 protected:
  void SetUp() override { ORB_REQUER_CATALOGO(d); }
  TDadosTemp d;
};

TEST(IndicesTextos, ValuesLineUpWithParentheses) {
  EXPECT_EQ(TextoValorIndice(1.5), "1,5000 ");
  EXPECT_EQ(TextoValorIndice(-1.5), "(1,5000)");
  EXPECT_EQ(TextoValorIndice(1234.56789), "1.234,5679 ");
  EXPECT_EQ(TextoValorIndice(0), "0,0000 ");
}

TEST_F(IndicesTest, DuplicateValueIsFoundByCodeAndDate) {
  Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2004, 1, 1)}, {"VALOR", 1.0}});
  EXPECT_TRUE(ExisteValorIndice("001", QDate(2004, 1, 1)));
  EXPECT_FALSE(ExisteValorIndice("001", QDate(2004, 1, 2)));
  EXPECT_FALSE(ExisteValorIndice("002", QDate(2004, 1, 1)));
}

TEST_F(IndicesTest, NamesInsertEditRefusedDeleteAndListing) {
  TfrmIndicesMoedasNomesCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIndicesMoedasNomesCad&>(dlg);
    Mostra(cad);
    Digita(cad.dbedtCodigo, "1");
    Digita(cad.dbedtNome, "dolar americano");
    answers.Expect(mrOk).WithCaption("Atenção !").WithText("Campo Sigla é obrigatório.");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_TRUE(cad.isVisible());
    Digita(cad.dbedtSigla, "us$");
    Captura(cad, "TfrmIndicesMoedasNomesCad");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Coluna("CGMI", "CODIGO"), QStringList({"001"}));
  EXPECT_EQ(Coluna("CGMI", "SIGLA"), QStringList({"US$"}));

  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIndicesMoedasNomesCad&>(dlg);
    Mostra(cad);
    Digita(cad.dbedtNome, "dolar");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("CGMI", "NOME"), QStringList({"DOLAR"}));

  d.Empresa("0001", "ALFA", "2024");
  {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    gece.Edit();
    gece.FieldByName("MOEDA")->SetAsString("001");
    gece.Post();
  }
  Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2004, 1, 1)}, {"VALOR", 2.9}});
  answers.Expect(mrOk).WithText(
      "Este registro não pode ser excluído, pois está em uso:\r"
      "1 valor(es) em Índices / Moedas - Valores\r"
      "Moeda da empresa 0001 - ALFA");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("CGMI", "CODIGO").size(), 1);

  const QStringList impresso = Listagem(w, "001", "001");
  for (const char* t : {"CADASTRO DE INDICES / MOEDAS - NOMES", "SIGLA", "DOLAR", "US$"})
    EXPECT_TRUE(impresso.contains(t)) << t << " in " << impresso.join("|").toStdString();
}

TEST_F(IndicesTest, ValuesInsertDuplicateUnknownCodeAndListing) {
  Linha("CGMI", {{"CODIGO", "001"}, {"NOME", "UFIR"}, {"SIGLA", "UFIR"}});
  Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2004, 1, 1)}, {"VALOR", 1.0641}});
  TfrmIndicesMoedasValoresCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIndicesMoedasValoresCad&>(dlg);
    Mostra(cad);
    EXPECT_TRUE(cad.edtData->isEnabled());
    Digita(cad.dbedtCodigo, "1");
    cad.edtData->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cad.lblNomeIndice->text(), "- UFIR");
    cad.edtData->SetDate(QDate(2004, 1, 1));
    Digita(cad.dbedtValor, "-1,5");
    answers.Expect(mrOk)
        .WithCaption("Atenção!")
        .WithText("Já existe um registro com mesmo código e data.");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_TRUE(cad.isVisible());
    cad.edtData->SetDate(QDate(2004, 2, 1));
    Captura(cad, "TfrmIndicesMoedasValoresCad");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    // An unknown index is offered for registration; No leaves it.
    answers.Expect(mrNo)
        .WithCaption("Confirmação !")
        .WithText("Código inexistente. Deseja cadastrar ?")
        .WithDefault(mrNo);
    Digita(cad.dbedtCodigo, "9");
    cad.edtData->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cad.lblNomeIndice->text(), "");
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Coluna("CGMV", "CODIGO"), QStringList({"001", "001"}));
  EXPECT_EQ(Coluna("CGMV", "VALOR"), QStringList({"1,0641", "-1,5"}));

  // Changing the value of an existing row is allowed; its date stays.
  ASSERT_TRUE(w.tab->LocalizaChave({"001"}));
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIndicesMoedasValoresCad&>(dlg);
    Mostra(cad);
    EXPECT_FALSE(cad.edtData->isEnabled());
    EXPECT_EQ(cad.edtData->GetDate(), QDate(2004, 1, 1));
    Digita(cad.dbedtValor, "1,5");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("CGMV", "VALOR"), QStringList({"1,5", "-1,5"}));

  // The listing page ranges dates and codes.
  QStringList impresso;
  ContaImpressoras = [] { return 1; };
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso));
  w.mnuRelatorio->trigger();
  EXPECT_EQ(w.rbtnCodigoRel->text(), "Código &e Data");
  ASSERT_EQ(w.cboCodIni->count(), 1);
  w.cboCodIni->setCurrentIndex(0);
  w.cboCodFim->setCurrentIndex(0);
  answers.Expect(mrOk).WithCaption("Atenção!").WithText("Data inicial não é uma data válida !");
  QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  EXPECT_TRUE(impresso.isEmpty());
  w.edtDataIni->SetDate(QDate(2004, 1, 15));
  w.edtDataFim->SetDate(QDate(2004, 12, 31));
  QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  for (const char* t :
       {"CADASTRO DE INDICES / MOEDAS - VALORES", "VALOR ", "SIGLA", "001", "UFIR", "(1,5000)",
        "01/02/2004"})
    EXPECT_TRUE(impresso.contains(t)) << t << " in " << impresso.join("|").toStdString();
  EXPECT_FALSE(impresso.contains("1,5000 ")) << "dated before the range";
  // A start after the end is accepted and prints no row.
  impresso.clear();
  w.edtDataIni->SetDate(QDate(2005, 1, 1));
  QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  EXPECT_FALSE(impresso.contains("(1,5000)"));
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = [] { return 0; };
  // The browse shows every row again.
  EXPECT_FALSE(w.tab->Filtered());
  int linhas = 0;
  for (w.tab->First(); !w.tab->Eof(); w.tab->Next()) ++linhas;
  EXPECT_EQ(linhas, 2);
}

// The values are searched by code and date or by date and code, each option with its order.
TEST_F(IndicesTest, ValuesSearchByCodeAndDate) {
  Linha("CGMI", {{"CODIGO", "001"}, {"NOME", "UFIR"}, {"SIGLA", "UF"}});
  Linha("CGMI", {{"CODIGO", "002"}, {"NOME", "DOLAR"}, {"SIGLA", "US$"}});
  Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2004, 1, 1)}, {"VALOR", 1.0}});
  Linha("CGMV", {{"CODIGO", "002"}, {"DATA", QDate(2004, 1, 1)}, {"VALOR", 2.9}});
  Linha("CGMV", {{"CODIGO", "002"}, {"DATA", QDate(2004, 3, 1)}, {"VALOR", 3.1}});
  TfrmIndicesMoedasValoresCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  auto campo = [&](const char* nome) { return w.tab->FieldByName(nome)->AsString().trimmed(); };
  auto coluna = [&](int i) { return w.kitdbgrdConsulta->Columns(i)->FieldName(); };
  EXPECT_EQ(w.tab->FieldByName("NOME")->AsString().trimmed(), "UFIR");
  EXPECT_EQ(coluna(2), "SIGLA");
  w.mnuProcurar->trigger();
  EXPECT_EQ(w.rbtnCodigo->text(), "&Código e Data");
  EXPECT_EQ(w.rbtnDesc->text(), "&Data e Código");

  QTest::mouseClick(w.rbtnCodigo, Qt::LeftButton);
  EXPECT_EQ(w.tab->IndexName(), "CGMVA");
  EXPECT_EQ(coluna(w.kitdbgrdConsulta->ColumnCount() - 1), "DATA");
  EXPECT_TRUE(w.medtCodigoProc->isVisible());
  EXPECT_TRUE(w.medtDataProc->isVisible());
  QTest::keyClicks(w.medtCodigoProc, "002");
  EXPECT_EQ(campo("CODIGO"), "002");  // each key locates the code typed so far
  Digita(w.medtCodigoProc, "2");
  QTest::keyClick(w.medtCodigoProc, Qt::Key_Return);
  EXPECT_EQ(w.medtCodigoProc->Text(), "002");
  EXPECT_EQ(w.lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(QApplication::focusWidget(), w.medtDataProc);
  QTest::keyClicks(w.medtDataProc, "01032004");
  QTest::keyClick(w.medtDataProc, Qt::Key_Return);
  EXPECT_EQ(w.lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(campo("VALOR"), "3,1");
  EXPECT_EQ(QApplication::focusWidget(), w.kitdbgrdConsulta);

  QTest::mouseClick(w.rbtnDesc, Qt::LeftButton);
  EXPECT_EQ(w.tab->IndexName(), "CGMVB");
  EXPECT_EQ(coluna(0), "DATA");
  EXPECT_EQ(QApplication::focusWidget(), w.medtDataProc);
  QTest::keyClicks(w.medtDataProc, "01012004");
  QTest::keyClick(w.medtDataProc, Qt::Key_Return);
  EXPECT_EQ(w.lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(QApplication::focusWidget(), w.medtCodigoProc);
  QTest::keyClicks(w.medtCodigoProc, "9");
  QTest::keyClick(w.medtCodigoProc, Qt::Key_Return);
  EXPECT_EQ(w.lblInforma->text(), "- Não encontrado.");
  Digita(w.medtCodigoProc, "2");
  QTest::keyClick(w.medtCodigoProc, Qt::Key_Return);
  EXPECT_EQ(w.lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(campo("VALOR"), "2,9");

  // A date that does not convert is refused and the focus goes back to it.
  Digita(w.medtDataProc, "31022004");
  answers.Expect(mrOk).WithCaption("Atenção!").WithText("Data inválida.");
  QTest::keyClick(w.medtDataProc, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w.medtDataProc);
  Captura(w, "TfrmIndicesMoedasValoresCon_procura");
}

}  // namespace
