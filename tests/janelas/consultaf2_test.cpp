// Code text of masked edits, and the code check and look-up of the register dialogs.
#include "janelas/consultaf2.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "core/campos.h"
#include "core/layoutini.h"
#include "janelas/padraoconf2.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/catalogue_fixture.h"
#include "tests/core/registro_teste.h"
#include "uikit/kitdbgrid.h"

namespace {

using namespace catalogue_test;
using namespace platform::ui;

void Falha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TEST(LarguraMascara, InputPositionsOfTheMask) {
  const struct {
    const char* mascara;
    int largura;
  } casos[] = {{"999;0; ", 3}, {"999\\.99\\.99999;0;_", 10}, {"", 0},         {"9999", 4},
               {">LL;1;_", 2}, {"99/99/9999;1;_", 10},       {"9\\;9;0;_", 2}};
  for (const auto& c : casos) EXPECT_EQ(LarguraMascara(c.mascara), c.largura) << c.mascara;
}

TEST(TextoSemMascara, ZeroFillsToTheWidth) {
  const struct {
    const char* texto;
    int largura;
    bool esquerda;
    const char* esperado;
  } casos[] = {
      {"7", 3, true, "007"},
      {"7", 3, false, "700"},
      {"123.45.6789", 10, true, "0123456789"},
      {" 12-3 ", 5, true, "00123"},
      {"   ", 3, true, ""},
      {"", 3, true, ""},
      {"1234", 3, true, "***"},
      {"AB", 4, true, "00AB"},  // letters are kept
      {"12%", 0, true, "12"},
      {"1/2", 4, false, "1200"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(TextoSemMascara(c.texto, c.largura, c.esquerda), c.esperado);
  }
  EXPECT_TRUE(CodigoExcedeMascara("***"));
  EXPECT_FALSE(CodigoExcedeMascara(""));
  EXPECT_FALSE(CodigoExcedeMascara("0*1"));
}

TEST(TextoSemMascara, TheEditFamilyTakesTheMaskOfTheEditOrOfItsField) {
  TMaskEdit edit;
  edit.SetEditMask("999;0; ");
  edit.SetText("7");
  EXPECT_EQ(TextoSemMascaraEdit(&edit, true), "007");
  TMaskEdit semMascara;
  semMascara.SetMaxLength(5);
  semMascara.SetText("42");
  EXPECT_EQ(TextoSemMascaraEdit(&semMascara, true), "00042");
  TComboEdit combo;
  combo.SetEditMask("9999;0; ");
  combo.SetText("12");
  EXPECT_EQ(TextoSemMascaraCombo(&combo, false), "1200");
}

class ConsultaCodigoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The widths a look-up keeps go to a file of this test's own, not to one beside the test
    // program that every run (and every test running beside it) would rewrite.
    ASSERT_TRUE(pastaLayout.isValid());
    DefineArquivoLayoutIni(pastaLayout.filePath("layout.ini"));
    arvore.Catalogo(LinhasCGTS());
    ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
    for (const char* c : {"000003", "000009"}) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(c);
      t.FieldByName("NOME")->SetAsString(QString("NOME ") + c);
      t.Post();
    }
    fonte.SetDataSet(&t);
    DataSourceAtual = &fonte;
    t.Insert();
    edit.SetDataSource(&fonte);
    edit.SetDataField("CODIGO");
  }
  void TearDown() override {
    DataSourceAtual = nullptr;
    edit.SetDataSource(nullptr);
    DefineArquivoLayoutIni({});
  }
  QStringList Descricao() const {
    return {DiretorioDados, "CGTS", "", "", "", "", "6", "30", "Consulta Teste"};
  }
  QTemporaryDir pastaLayout;
  ArvoreDados arvore;
  TZrTable t;
  TDataSource fonte;
  TKitDBComboEdit edit;
};

TEST_F(ConsultaCodigoTest, NewCodeIsZeroFilledAndKept) {
  ScopedResponder answers(Falha);
  edit.SetText("15");
  bool fica = true;
  EXPECT_EQ(ConsultaCodigoF2(Descricao(), &edit, false, true, &fica), "000015");
  EXPECT_FALSE(fica);
  EXPECT_EQ(edit.Text(), "000015");
  EXPECT_EQ(t.State(), dsInsert);
}

TEST_F(ConsultaCodigoTest, ExistingCodeYesEditsThatRecord) {
  ScopedResponder answers(Falha);
  answers.Expect(mrYes)
      .WithCaption("Atenção !")
      .WithText("Código já cadastrado. Deseja alterar ?")
      .WithDefault(mrNo);
  edit.SetText("9");
  bool fica = true;
  ConsultaCodigoF2(Descricao(), &edit, false, true, &fica);
  EXPECT_FALSE(fica);
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "000009");
  EXPECT_EQ(t.FieldByName("NOME")->AsString(), "NOME 000009");
  EXPECT_FALSE(edit.isEnabled());
  t.Cancel();
}

TEST_F(ConsultaCodigoTest, ExistingCodeNoKeepsTheInsertAndTheFocus) {
  ScopedResponder answers(Falha);
  answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
  edit.SetText("3");
  bool fica = false;
  ConsultaCodigoF2(Descricao(), &edit, false, true, &fica);
  EXPECT_TRUE(fica);
  EXPECT_EQ(t.State(), dsInsert);
}

TEST_F(ConsultaCodigoTest, YesEditsOnlyARecordThatWasFound) {
  // The window's dataset does not show the record: the insert stays, nothing else is edited.
  t.Cancel();
  t.SetFilter("CODIGO <> '000009'");
  t.SetFiltered(true);
  t.First();
  t.Insert();
  ScopedResponder answers(Falha);
  answers.Expect(mrYes).WithText("Código já cadastrado. Deseja alterar ?");
  answers.Expect(mrOk).WithTextContaining("000009");
  edit.SetText("9");
  bool fica = false;
  ConsultaCodigoF2(Descricao(), &edit, false, true, &fica);
  EXPECT_TRUE(fica);
  EXPECT_EQ(t.State(), dsInsert);
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "000009");
  t.Cancel();
  t.First();
  EXPECT_EQ(t.FieldByName("NOME")->AsString(), "NOME 000003");  // untouched
}

// The record asked about is deleted by another station before Sim is answered: nothing else
// is edited, the insert goes on with what was typed and the user is told.
TEST_F(ConsultaCodigoTest, ARecordDeletedWhileAskedLeavesTheInsertAsTyped) {
  t.FieldByName("NOME")->SetAsString("DIGITADO");
  ScopedResponder answers(Falha);
  answers.Expect(mrYes)
      .WithText("Código já cadastrado. Deseja alterar ?")
      .Meanwhile([] {
        TZrTable outra;
        ASSERT_TRUE(AbreArquivo(outra, "CGTS", "", "", "", false, false, true));
        ASSERT_TRUE(LocalizaValor(outra, "CODIGO", "000009"));
        outra.Delete();
      });
  answers.Expect(mrOk).WithText(
      QString::fromUtf8("O registro de código 000009 foi excluído em outra estação. A inclusão "
                        "continua."));
  edit.SetText("9");
  bool fica = false;
  ConsultaCodigoF2(Descricao(), &edit, false, true, &fica);
  EXPECT_TRUE(fica);  // seen again before it is saved
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(t.State(), dsInsert);
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "000009");
  EXPECT_EQ(t.FieldByName("NOME")->AsString(), "DIGITADO");
  EXPECT_TRUE(edit.isEnabled());
  t.Cancel();
  int linhas = 0;
  for (t.First(); !t.Eof(); t.Next()) ++linhas;
  EXPECT_EQ(linhas, 1);
}

TEST_F(ConsultaCodigoTest, CodeLongerThanTheMaskIsRefused) {
  ScopedResponder answers(Falha);
  answers.Expect(mrOk).WithTextContaining("Código inválido");
  edit.SetText("1234");
  t.FieldByName("CODIGO")->SetEditMask("999;0; ");  // the code's mask is three digits
  bool fica = false;
  EXPECT_EQ(ConsultaCodigoF2(Descricao(), &edit, false, true, &fica), "");
  EXPECT_TRUE(fica);
  EXPECT_TRUE(edit.Text().trimmed().isEmpty());
}

TEST_F(ConsultaCodigoTest, EmptyCodeOpensTheLookUpFirst) {
  const struct {
    bool escolhe;
    const char* esperado;
  } casos[] = {{false, ""}, {true, "000003"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escolhe);
    edit.SetText("");
    ScopedResponder answers(Falha);
    answers.ExpectDialog([&](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmPadraoConF2&>(d);
      MostraAtivo(dlg);
      EXPECT_EQ(dlg.windowTitle(), "Consulta Teste");
      EXPECT_EQ(dlg.dbgrdConsulta->ColumnCount(), 2);
      if (!c.escolhe) {
        QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_Escape);
      } else {
        QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_Return);
      }
      return dlg.result();
    });
    bool fica = false;
    if (c.escolhe) answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
    const QString r = ConsultaCodigoF2(Descricao(), &edit, false, true, &fica);
    EXPECT_EQ(r, c.esperado);
    EXPECT_EQ(edit.Text().trimmed(), c.esperado);
  }
}

TEST_F(ConsultaCodigoTest, LookUpReturnsTheChoiceOrThePreviousText) {
  edit.SetText("77");
  for (bool escolhe : {false, true}) {
    ScopedResponder answers(Falha);
    answers.ExpectDialog([&](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmPadraoConF2&>(d);
      MostraAtivo(dlg);
      EXPECT_TRUE(RetornoPesquisa.isEmpty());
      dlg.dbgrdConsulta->DataSource()->DataSet()->Last();
      QTest::keyClick(dlg.dbgrdConsulta, escolhe ? Qt::Key_Return : Qt::Key_Escape);
      return dlg.result();
    });
    EXPECT_EQ(ConsultaCodigoF2(Descricao(), &edit, false, false), escolhe ? "000009" : "77");
  }
}

TEST_F(ConsultaCodigoTest, DataSourceLookUpReturnsTheChosenFieldsAndStaysThere) {
  t.Cancel();
  TComboEdit combo;
  combo.SetText("antes");
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmPadraoConF2&>(d);
    MostraAtivo(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Escolha");
    EXPECT_EQ(dlg.NomesRetorno, QStringList({"NOME", "CODIGO"}));
    t.Last();
    QTest::mouseDClick(dlg.dbgrdConsulta->viewport(), Qt::LeftButton, {},
                       dlg.dbgrdConsulta->CellRect(0, dlg.dbgrdConsulta->CurrentRow()).center());
    if (dlg.isVisible()) dlg.mnuSelecionaClick();
    return dlg.result();
  });
  EXPECT_EQ(ConsultaF2Combo(&fonte, &combo, "Escolha", {1, 0}), "NOME 000009000009");
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "000009");
}

}  // namespace

namespace {

// A column of the look-up widened with the mouse keeps its width when the look-up opens
// again.
TEST_F(ConsultaCodigoTest, AWidenedColumnKeepsItsWidth) {
  int largura = 0;
  auto abre = [&](int alargar) {
    edit.SetText("");
    ScopedResponder answers(Falha);
    answers.ExpectDialog([&](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmPadraoConF2&>(d);
      MostraAtivo(dlg);
      TKitDBGrid& g = *dlg.dbgrdConsulta;
      largura = g.Columns(1)->Width();
      if (alargar > 0) {
        const QRect titulo = g.TitleRect(1);
        const QPoint borda(titulo.right(), titulo.center().y());
        const QPoint fim = borda + QPoint(alargar, 0);
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, borda);
        QMouseEvent move(QEvent::MouseMove, QPointF(fim), g.viewport()->mapToGlobal(QPointF(fim)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &move);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, fim);
      }
      QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_Escape);
      return dlg.result();
    });
    bool fica = false;
    ConsultaCodigoF2(Descricao(), &edit, false, true, &fica);
  };
  abre(80);
  const int antes = largura;
  abre(0);
  EXPECT_GE(largura, antes + 70);
}

}  // namespace

namespace {

// The look-up's search finds nothing: it says so, keeps the box, and the Enters typed after it
// choose nothing (they used to reach the grid and take the row the typing stopped on).
TEST_F(ConsultaCodigoTest, ASearchThatFindsNothingChoosesNothing) {
  const struct {
    const char* como;
    Qt::Key opcao;  // the key on the options after P: Enter (code) or Down (name)
    const char* digitado;
    const char* resposta;
    const char* escolhido;  // after Enter, Enter
  } casos[] = {
      {"a name on the code search", Qt::Key_Return, "NOME 9", "- Não encontrado.", ""},
      {"a missing name", Qt::Key_Down, "OUTRO", "- Não encontrado.", ""},
      {"a code", Qt::Key_Return, "9", "- Encontrado.", "000009"},
      {"a name", Qt::Key_Down, "NOME 000003", "- Encontrado.", "000003"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    edit.SetText("");
    QString resposta;
    ScopedResponder answers(Falha);
    answers.ExpectDialog([&](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmPadraoConF2&>(d);
      MostraAtivo(dlg);
      QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_P);
      QTest::keyClick(QApplication::focusWidget(), c.opcao);
      QTest::keyClicks(QApplication::focusWidget(), c.digitado);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      resposta = dlg.lblInforma->text();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      if (dlg.isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      return dlg.result();
    });
    bool fica = false;
    if (*c.escolhido) answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
    EXPECT_EQ(ConsultaCodigoF2(Descricao(), &edit, false, true, &fica), c.escolhido);
    EXPECT_EQ(resposta, c.resposta);
  }
}

}  // namespace
