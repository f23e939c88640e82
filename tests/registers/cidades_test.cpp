// Cities and activity codes driven through their windows.
#include "registers/cidades.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "core/tabelasiniciais.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "registers/cnae.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class CidadesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    Linha("GECD", {{"CODIGO", "3304557"}, {"NOME", "Rio de Janeiro"}, {"UF", "RJ"}});
  }
  // Inserts São Paulo through the window's dialog, `preenche` typing the rest; the record is
  // saved by OK, the dialog then dismissed.
  static void IncluiSaoPaulo(TfrmCidadesCon& w, ScopedResponder& answers,
                             const std::function<void(TfrmCidadesCad&)>& preenche) {
    answers.ExpectDialog([&](QDialog& dlg) {
      auto& cad = dynamic_cast<TfrmCidadesCad&>(dlg);
      Mostra(cad);
      Digita(cad.dbedtCodigo, "3550308");
      Digita(cad.dbedtNome, "Sao Paulo");
      preenche(cad);
      QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
      return cad.result();
    });
    w.mnuIncluir->trigger();
  }

  TDadosTemp d;
};

TEST_F(CidadesTest, InsertEditRefusedDeleteAndListing) {
  TfrmCidadesCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  IncluiSaoPaulo(w, answers, [&](TfrmCidadesCad& cad) {
    Escolhe(cad.dbcboIsento, "SIM");
    Digita(cad.dbedtCodDIPJ, "12");
    // No state: the table refuses the record and the dialog stays.
    answers.Expect(mrOk).WithCaption("Atenção !").WithText("Campo UF é obrigatório");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_TRUE(cad.isVisible());
    Escolhe(cad.dbcboUF, "SP");
    Captura(cad, "TfrmCidadesCad");
  });
  EXPECT_EQ(Coluna("GECD", "NOME"), QStringList({"Rio de Janeiro", "SAO PAULO"}));
  EXPECT_EQ(Coluna("GECD", "COD_DIPJ"), QStringList({"", "0012"}));
  EXPECT_EQ(Coluna("GECD", "ISENTO_ICM"), QStringList({"", "S"}));
  ASSERT_TRUE(w.tab->LocalizaChave({"3550308"}));
  EXPECT_EQ(w.tab->FieldByName("ISENTO_ICM")->DisplayText(), "SIM");

  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmCidadesCad&>(dlg);
    Mostra(cad);
    EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
    Escolhe(cad.dbcboIsento, "NÃO");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("GECD", "ISENTO_ICM"), QStringList({"", "N"}));

  d.Empresa("0001", "ALFA", "2024");
  Linha("GESR", {{"CODIGO", "0001"}, {"NOME", "MARIA"}, {"COD_MUN", "3550308"}});
  {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    gece.Edit();
    gece.FieldByName("COD_MUN")->SetAsString("3550308");
    gece.Post();
  }
  answers.Expect(mrOk)
      .WithCaption("Atenção !")
      .WithText(
          "Este registro não pode ser excluído, pois está em uso:\r"
          "Município da empresa 0001 - ALFA\r"
          "Município do sócio/contador/responsável 0001 - MARIA");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("GECD", "CODIGO").size(), 2);
  ASSERT_TRUE(w.tab->LocalizaChave({"3304557"}));
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("GECD", "CODIGO"), QStringList({"3550308"}));

  const QStringList impresso = Listagem(w, "3550308", "3550308");
  for (const char* t : {"CADASTRO DE CIDADES", "D.I.P.J.", "SAO PAULO", "0012", "NÃO"})
    EXPECT_TRUE(impresso.contains(t)) << t;
}

// The DIPJ and state codes take digits only: letters typed among them are not stored.
TEST_F(CidadesTest, TheDipjAndStateCodesTakeDigitsOnly) {
  TfrmCidadesCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  IncluiSaoPaulo(w, answers, [](TfrmCidadesCad& cad) {
    Escolhe(cad.dbcboUF, "SP");
    Digita(cad.dbedtCodDIPJ, "AB7");
    Digita(cad.dbedtCodEst, "X12Y34");
    EXPECT_EQ(cad.dbedtCodDIPJ->Text().trimmed(), "0007");
    EXPECT_EQ(cad.dbedtCodEst->Text().trimmed(), "1234");
  });
  EXPECT_EQ(Coluna("GECD", "COD_DIPJ"), QStringList({"", "0007"}));
  EXPECT_EQ(Coluna("GECD", "COD_EST"), QStringList({"", "1234"}));
}

TEST_F(CidadesTest, ActivityCodesInsertEditRefusedDeleteAndListing) {
  TfrmCnaefCon w;
  Mostra(w);
  EXPECT_FALSE(w.grpOrdem->isVisible());
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmCnaefCad&>(dlg);
    Mostra(cad);
    Digita(cad.dbedtCodigo, "6920601");
    EXPECT_FALSE(cad.dbedtNome->isVisible());
    EXPECT_TRUE(cad.dbmmoNome->isVisible());
    cad.dbmmoNome->setFocus();
    // a to z are raised; a line break never reaches the field.
    QTest::keyClicks(cad.dbmmoNome, "atividades de ");
    QTest::keyClick(cad.dbmmoNome, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), cad.dbmmoNome);
    cad.dbmmoNome->setFocus();
    QTest::keyClick(cad.dbmmoNome, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cad.dbmmoNome, "contabilidade");
    EXPECT_EQ(cad.dbmmoNome->toPlainText(), "ATIVIDADES DE CONTABILIDADE");
    Captura(cad, "TfrmCnaefCad");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Coluna("GECN", "CODIGO"), QStringList({"6920601"}));
  EXPECT_EQ(Coluna("GECN", "NOME"), QStringList({"ATIVIDADES DE CONTABILIDADE"}));

  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmCnaefCad&>(dlg);
    Mostra(cad);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbmmoNome);
    EXPECT_EQ(cad.dbmmoNome->toPlainText(), "ATIVIDADES DE CONTABILIDADE");
    QTest::keyClick(cad.dbmmoNome, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cad.dbmmoNome, " e auditoria");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("GECN", "NOME"), QStringList({"ATIVIDADES DE CONTABILIDADE E AUDITORIA"}));

  // Typing stops at the field's width.
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmCnaefCad&>(dlg);
    Mostra(cad);
    QTest::keyClick(cad.dbmmoNome, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cad.dbmmoNome, QString(300, QLatin1Char('x')));
    EXPECT_EQ(cad.dbmmoNome->toPlainText().size(), 254);
    cad.reject();
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("GECN", "NOME"), QStringList({"ATIVIDADES DE CONTABILIDADE E AUDITORIA"}));

  d.Empresa("0001", "ALFA", "2024");
  {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    gece.Edit();
    gece.FieldByName("CNAE")->SetAsString("6920601");
    gece.Post();
  }
  answers.Expect(mrOk).WithTextContaining("CNAE da empresa 0001 - ALFA");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("GECN", "CODIGO").size(), 1);

  const QStringList impresso = Listagem(w, "6920601", "6920601");
  for (const char* t : {"CODIGO NACIONAL DE ATIVIDADE ECONOMICA FISCAL", "DESCRICAO",
                        "ATIVIDADES DE CONTABILIDADE E AUDITORIA"})
    EXPECT_TRUE(impresso.contains(t)) << t;
}

// Searching by name, a state beside it tells cities of one name apart.
TEST_F(CidadesTest, NameSearchWithTheState) {
  Linha("GECD", {{"CODIGO", "2201903"}, {"NOME", "BOM JESUS"}, {"UF", "PI"}});
  Linha("GECD", {{"CODIGO", "4302303"}, {"NOME", "BOM JESUS"}, {"UF", "RS"}});
  Linha("GECD", {{"CODIGO", "2502003"}, {"NOME", "BOM JESUS"}, {"UF", "PB"}});
  TfrmCidadesCon w;
  Mostra(w);
  w.mnuProcurar->trigger();
  QTest::mouseClick(w.rbtnDesc, Qt::LeftButton);
  EXPECT_TRUE(w.edtUFProc->isVisible());
  EXPECT_EQ(w.tab->IndexName(), "GECDB");
  QTest::keyClicks(w.medtProc, "bom jesus");
  EXPECT_EQ(w.tab->FieldByName("UF")->AsString(), "PB");  // first of the name
  w.edtUFProc->setFocus();
  QTest::keyClicks(w.edtUFProc, "r");
  EXPECT_EQ(w.tab->FieldByName("UF")->AsString(), "RS");
  Captura(w, "TfrmCidadesCon_procura");
  QTest::keyClicks(w.edtUFProc, "j");  // "RJ": no such city, the nearest row
  QTest::keyClick(w.edtUFProc, Qt::Key_Return);
  EXPECT_EQ(w.lblInforma->text(), "- Não encontrado.");
  EXPECT_TRUE(w.PnlProcura->isVisible());
  w.edtUFProc->setFocus();
  w.edtUFProc->selectAll();
  QTest::keyClicks(w.edtUFProc, "pi");
  QTest::keyClick(w.edtUFProc, Qt::Key_Return);
  EXPECT_EQ(w.lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "2201903");
  EXPECT_FALSE(w.PnlProcura->isVisible());
  QTest::mouseClick(w.rbtnCodigo, Qt::LeftButton);
  EXPECT_FALSE(w.edtUFProc->isVisible());
}

// A new data tree starts with the shipped cities and activity codes, which the windows show.
TEST(CadastrosIniciais, NewTreeWindowsShowTheShippedTables) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  const QString fornecidas = QStringLiteral(ORB_CATALOGUE_DIR "/TabelasIniciais");
  if (!QDir(fornecidas).exists()) GTEST_SKIP() << "the build ships no tables";
  const QStringList instaladas = InstalaTabelasIniciais(QStringLiteral(ORB_CATALOGUE_DIR), d.dados);
  EXPECT_TRUE(instaladas.contains("GECD.DBF"));
  EXPECT_TRUE(instaladas.contains("GECN.DBF"));
  TfrmCidadesCon cidades;
  cidades.resize(800, 500);
  Mostra(cidades);
  EXPECT_EQ(cidades.tab->RecordCount(), 5570);
  ASSERT_TRUE(cidades.tab->LocalizaChave({"3550308"}));
  EXPECT_EQ(cidades.tab->FieldByName("NOME")->AsString(), "SÃO PAULO");
  Captura(cidades, "TfrmCidadesCon_novaarvore");
  TfrmCnaefCon cnae;
  cnae.resize(800, 500);
  Mostra(cnae);
  EXPECT_EQ(cnae.tab->RecordCount(), 1332);
  Captura(cnae, "TfrmCnaefCon_novaarvore");
}

}  // namespace
