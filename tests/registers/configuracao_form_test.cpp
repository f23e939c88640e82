// The chart configuration window driven as a user would: a new company takes the first
// standard chart and its accounts, a personalised structure, a company made from another
// standard chart, a chart that already has accounts, and the refusals.
#include "registers/configuracao_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/atalhos.h"
#include "tests/core/dadostemp_shell.h"
#include "uikit/comboedit.h"
#include "tests/registers/empresas_fixture.h"
#include "uikit/kitlabels.h"

namespace {

using namespace platform::ui;

class ConfiguracaoFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    LimpaEmpresaAtiva();
    d.Empresa("0001", "ALFA LTDA", "2024");
    PlanoPadrao("001", "PLANO COMERCIAL", "7", {"2", "2", "3", "2", "3"});
    PlanoPadrao("002", "PLANO SIMPLES", "", {});
    ContasPadrao("001", {"1 O S ATIVO", "2 O S PASSIVO", "11 N S CIRCULANTE"});
    ASSERT_TRUE(AtivaEmpresa("0001"));
  }
  void TearDown() override { LimpaEmpresaAtiva(); }
  QString Campo(const char* nome) { return CampoCGCF("0001", "2024", nome); }
  TDadosTemp d;
  TdmMain dm;
};

TEST_F(ConfiguracaoFormTest, NewCompanyTakesTheFirstStandardChartAndItsAccounts) {
  QPointer<TfrmEmpresaConfiguracoes> w = new TfrmEmpresaConfiguracoes;
  w->show();
  EXPECT_EQ(w->windowTitle(), "Configurações: 0001 - ALFA LTDA");
  EXPECT_TRUE(w->rbtnImportar->isChecked());
  // Every standard chart is offered.
  ASSERT_EQ(w->cboPlanoPadrao->count(), 2);
  EXPECT_EQ(w->cboPlanoPadrao->currentText(), "001 - PLANO COMERCIAL");
  EXPECT_EQ(w->cboGraus->currentText(), "07 Graus");
  EXPECT_EQ(w->lblMascara->text(), "0.0.00.00.000.00.000");
  EXPECT_FALSE(w->cboGraus->isEnabled());
  EXPECT_FALSE(w->cboDigitos[3]->isEnabled());
  EXPECT_FALSE(w->chkZerosDir->isEnabled());
  EXPECT_FALSE(w->lblAviso->isVisibleTo(w));
  EXPECT_FALSE(w->bbtnAplicar->isEnabled());
  // The other chart changes the structure shown.
  w->cboPlanoPadrao->setCurrentIndex(1);
  w->AplicaPlanoPadrao();
  EXPECT_EQ(w->lblMascara->text(), "0.0.0.00.00000");
  w->cboPlanoPadrao->setCurrentIndex(0);
  w->AplicaPlanoPadrao();

  ScopedResponder answers(FalhaCaixa);
  answers.Expect(mrYes)
      .WithCaption("Atenção !")
      .WithText("Você deseja proceder a criação automática do plano de contas desta empresa ?"
                "\rEmpresa: ALFA LTDA.");
  answers.Expect(mrOk)
      .WithCaption("Informação !")
      .WithText("Cópia do plano foi efetuado com sucesso !");
  QTest::mouseClick(w->bbtnOk, Qt::LeftButton);
  ASSERT_FALSE(w.isNull());
  EXPECT_FALSE(w->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());  // closed and freed
  EXPECT_EQ(Campo("PLANOGERAL"), "001");
  EXPECT_EQ(Campo("NUM_GRAUS"), "07");
  EXPECT_EQ(ContasEmpresa("0001", "2024"), QStringList({"1:S:ATIVO", "2:S:PASSIVO"}));
  // The active-company context took the new configuration.
  EXPECT_EQ(MascaraConta, "9\\.9\\.99\\.99\\.999\\.99\\.999;0;_");
  EXPECT_EQ(PlanoGeralAtual, "001");

  // Opened again: the structure is locked by the chart's accounts.
  TfrmEmpresaConfiguracoes de_novo;
  EXPECT_TRUE(de_novo.EstruturaTravada());
  EXPECT_TRUE(de_novo.lblAviso->isVisibleTo(&de_novo));
  EXPECT_FALSE(de_novo.rbtnPersonalizado->isEnabled());
  EXPECT_FALSE(de_novo.cboPlanoPadrao->isEnabled());
  EXPECT_TRUE(de_novo.cboGrupo[6]->isEnabled());
  de_novo.cboGrupo[6]->setCurrentText("RECEITAS");
  EXPECT_TRUE(de_novo.bbtnAplicar->isEnabled());
  QTest::mouseClick(de_novo.bbtnAplicar, Qt::LeftButton);  // no import question
  EXPECT_EQ(Campo("CODGRP6"), "3");
  EXPECT_FALSE(de_novo.bbtnAplicar->isEnabled());
}

TEST_F(ConfiguracaoFormTest, PersonalisedStructureWithTenLevelsHasNoDots) {
  TfrmEmpresaConfiguracoes w;
  w.show();
  QTest::mouseClick(w.rbtnPersonalizado, Qt::LeftButton);
  EXPECT_FALSE(w.cboPlanoPadrao->isVisible());
  EXPECT_TRUE(w.cboGraus->isEnabled());
  EXPECT_FALSE(w.chkZeroEGrau->isChecked());
  // Not configured yet: no width chosen for the levels.
  EXPECT_EQ(w.cboDigitos[3]->currentIndex(), -1);
  w.cboGraus->setCurrentIndex(5);  // "10 Graus"
  w.cboGrausChange();
  EXPECT_FALSE(w.chkPonto->isChecked());
  EXPECT_FALSE(w.chkPonto->isEnabled());
  EXPECT_TRUE(w.cboDigitos[10]->isEnabled());
  EXPECT_FALSE(w.cboDigitos[11]->isEnabled());
  ScopedResponder answers(FalhaCaixa);
  // A level in use without a width is refused and nothing is stored.
  answers.Expect(mrOk).WithCaption("Atenção!").WithTextContaining("Mascara inválida.");
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(Campo("CTAMASCARA"), "<none>");
  for (int g = 3; g <= 10; ++g) w.cboDigitos[g]->setCurrentIndex(0);
  EXPECT_EQ(w.lblMascara->text(), "0000000000");
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(Campo("CTAMASCARA"), "9999999999;0;_");
  EXPECT_EQ(Campo("PLANOGERAL"), "");
  EXPECT_EQ(Campo("PTONOGRAU"), "N");
}

TEST(ConfiguracaoSemPlanos, WithoutStandardChartsTheStructureIsTyped) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  TdmMain dm;
  d.Empresa("0001", "ALFA LTDA", "2024");
  ASSERT_TRUE(AtivaEmpresa("0001"));
  TfrmEmpresaConfiguracoes w;
  EXPECT_TRUE(w.rbtnPersonalizado->isChecked());
  EXPECT_FALSE(w.rbtnImportar->isEnabled());
  EXPECT_TRUE(w.cboGraus->isEnabled());
  LimpaEmpresaAtiva();
}

TEST_F(ConfiguracaoFormTest, CompanyMadeFromTheSecondChartShowsIt) {
  d.ConfigPlano("0001", "2024", "9\\.9\\.9\\.99\\.99999;0;_", {1, 1, 1, 2, 5}, "S", "N", "S",
                "002");
  TfrmEmpresaConfiguracoes w;
  EXPECT_TRUE(w.rbtnImportar->isChecked());
  EXPECT_EQ(w.cboPlanoPadrao->currentText(), "002 - PLANO SIMPLES");
  EXPECT_EQ(w.lblMascara->text(), "0.0.0.00.00000");
}

TEST_F(ConfiguracaoFormTest, KeyAccountLookUpNeedsAChart) {
  TfrmEmpresaConfiguracoes w;
  w.show();
  w.PageControl->setCurrentIndex(2);
  QApplication::setActiveWindow(&w);
  w.edtCapital->setFocus();
  ScopedResponder answers(FalhaCaixa);
  answers.Expect(mrOk)
      .WithCaption("Atenção!")
      .WithText("O PLANO DE CONTAS AINDA NÃO FOI CADASTRADO.\rESTA CONFIGURAÇÃO NÃO PODE SER "
                "DEFINIDA!");
  QTest::keyClick(w.edtCapital, Qt::Key_Return);
  EXPECT_EQ(answers.Pending(), 0);
}

TEST_F(ConfiguracaoFormTest, RepeatedGroupIsRefusedBeforeAnythingIsStored) {
  TfrmEmpresaConfiguracoes w;
  w.show();
  w.cboGrupo[3]->setCurrentText("ATIVO");
  ScopedResponder answers(FalhaCaixa);
  answers.Expect(mrOk)
      .WithCaption("Atenção!")
      .WithText("\"Ativo\" não pode se repetir em mais de um grupo. Proceda a correção.");
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(w.PageControl->currentIndex(), 1);
  EXPECT_EQ(Campo("CTAMASCARA"), "<none>");
  EXPECT_TRUE(ContasEmpresa("0001", "2024").isEmpty());
}

// The nine group captions "&1 -" to "&9 -": Alt with the digit takes the keys to that
// group's list.
TEST_F(ConfiguracaoFormTest, AltWithAGroupsDigitFocusesItsList) {
  TfrmEmpresaConfiguracoes w;
  w.show();
  QApplication::setActiveWindow(&w);
  w.PageControl->setCurrentIndex(1);
  QCoreApplication::processEvents();
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    auto* rotulo = w.findChild<TKitLabel*>(QStringLiteral("lblGrupo%1").arg(i));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->Caption(), QStringLiteral("&%1 -").arg(i));
    EXPECT_GE(rotulo->width(), rotulo->fontMetrics().horizontalAdvance(QStringLiteral("%1 -").arg(i)));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                    Qt::Key(Qt::Key_0 + i), Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.cboGrupo[i]);
  }
  // With ORB_CAPTURA naming a folder, the page as it looks (run under a display).
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    QTest::qWait(200);
    w.grab().save(pasta + "/configuracoes_grupos.png");
  }
}

// Every page by its Alt+letter, with the focus in its first field: the key accounts and the
// histories are reached without the mouse. No two captions on show share a letter.
TEST_F(ConfiguracaoFormTest, EachPageByItsLetterWithTheFocusInItsFirstField) {
  QPointer<TfrmEmpresaConfiguracoes> w = new TfrmEmpresaConfiguracoes;
  ScopedResponder answers(FalhaCaixa);
  w->show();
  QApplication::setActiveWindow(w);
  QCoreApplication::processEvents();
  EXPECT_EQ(atalhos::Conflitos(w), QStringList());
  const struct {
    Qt::Key tecla;
    int pagina;
    QWidget* campo;
  } casos[] = {{Qt::Key_H, 2, w->edtLucroVenda}, {Qt::Key_R, 3, w->edtHist[0]},
               {Qt::Key_G, 1, w->cboGrupo[1]},   {Qt::Key_U, 4, w->rbtnRateioAuto},
               {Qt::Key_F, 0, nullptr}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pagina);
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : w.data(), c.tecla, Qt::AltModifier);
    EXPECT_EQ(w->PageControl->currentIndex(), c.pagina);
    if (c.campo) {
      EXPECT_EQ(QApplication::focusWidget(), c.campo);
    }
    EXPECT_TRUE(w->PageControl->currentWidget()->isAncestorOf(QApplication::focusWidget()));
  }
  // A letter no caption has types nothing into the history's code.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
  QTest::keyClicks(QApplication::focusWidget(), "1");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
  EXPECT_EQ(w->edtHist[0]->Text(), "1");
  delete w;
}

// A new company with its key accounts typed before its chart exists: OK copies the chart and
// then takes the accounts (it refused them until every one was cleared by hand, and only then
// copied the chart).
TEST_F(ConfiguracaoFormTest, KeyAccountsTypedForANewCompanyAreTakenOnceTheChartIsCopied) {
  {
    // The standard chart's codes are short ("2"): a chart without zeros on the right.
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGGP", "", "", "", false, false, true));
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("CODIGO")->AsString().trimmed() == "001") {
        t.Edit();
        t.FieldByName("ZEROSDIR")->SetAsString("N");
        t.Post();
      }
  }
  QPointer<TfrmEmpresaConfiguracoes> w = new TfrmEmpresaConfiguracoes;
  w->show();
  QApplication::setActiveWindow(w);
  QCoreApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_H,
                  Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), w->edtLucroVenda);
  w->edtCapital->setFocus();
  QTest::keyClicks(w->edtCapital, "2");
  ScopedResponder answers(FalhaCaixa);
  answers.Expect(mrYes).WithText(
      "Você deseja proceder a criação automática do plano de contas desta empresa ?"
      "\rEmpresa: ALFA LTDA.");
  answers.Expect(mrOk).WithText("Cópia do plano foi efetuado com sucesso !");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
  // A button's letter clicks it on a timer: wait for the boxes, not for a fixed time.
  for (int i = 0; i < 500 && answers.Pending() > 0; ++i) QTest::qWait(10);
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(ContasEmpresa("0001", "2024"), QStringList({"1:S:ATIVO", "2:S:PASSIVO"}));
  EXPECT_EQ(Campo("CT_CAPITAL"), "2");
  EXPECT_TRUE(w.isNull() || !w->isVisible());  // closed (and freed once events ran)
  delete w;
}

// Ctrl+Tab and Ctrl+Shift+Tab walk the pages round, the focus in each page's first field.
TEST_F(ConfiguracaoFormTest, CtrlTabWalksThePages) {
  TfrmEmpresaConfiguracoes w;
  ScopedResponder answers(FalhaCaixa);
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
  QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
  QTest::keyClick(foco, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w.PageControl->currentIndex(), 1);
  EXPECT_TRUE(w.PageControl->currentWidget()->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(w.PageControl->currentIndex(), w.PageControl->count() - 1);
}

// As in the program, a child of the main window's workspace: Ctrl+Tab from a field changes
// the page, and what is typed next lands in the new page's first field (it was refused).
TEST_F(ConfiguracaoFormTest, CtrlTabInTheWorkspaceLeavesTheKeysInThePage) {
  QMdiArea area;
  auto* w = new TfrmEmpresaConfiguracoes;
  ScopedResponder answers(FalhaCaixa);
  area.addSubWindow(w);
  area.resize(900, 700);
  area.show();
  w->show();
  QApplication::setActiveWindow(&area);
  QCoreApplication::processEvents();
  for (int i = 0; i < 2; ++i) {
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyPress(foco, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(foco, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                      Qt::Key_Control);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(w->PageControl->currentIndex(), 2);
  ASSERT_EQ(QApplication::focusWidget(), w->edtLucroVenda);
  QTest::keyClicks(QApplication::focusWidget(), "3210100001");
  EXPECT_EQ(SoDigitos(w->edtLucroVenda->Text()), "3210100001");
}

}  // namespace
