// The depreciation and monthly asset postings dialogs, driven as the user does: the month
// list, the date of a month, the checks with their messages, and a whole run of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "assets/depreciacao_form.h"
#include "assets/lancamentos_form.h"
#include "platform/ui/scoped_responder.h"
#include "tests/assets/ativo_teste.h"
#include "uikit/dateedit.h"

using namespace platform::ui;

namespace {

void Captura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

void Falha(const QString& m) { ADD_FAILURE() << m.toStdString(); }

}  // namespace

TEST(DataDepreciacao, LastDayFollowsTheMonthLengthLeapYearsIncluded) {
  const struct {
    int ano, mes, dia;
  } casos[] = {{2024, 2, 29}, {2025, 2, 28}, {2000, 2, 29}, {1900, 2, 28},
               {2025, 3, 31}, {2025, 4, 30}, {2025, 12, 31}};
  for (const auto& c : casos)
    EXPECT_EQ(UltimoDiaMes(c.ano, c.mes), QDate(c.ano, c.mes, c.dia)) << c.ano << "/" << c.mes;
}

TEST(DataDepreciacao, ATypedDateMustLieInItsMonth) {
  EXPECT_TRUE(VerificaDataDepreciacao({2025, 3, 1}, 3, 2025).isEmpty());
  EXPECT_TRUE(VerificaDataDepreciacao({2025, 3, 31}, 3, 2025).isEmpty());
  EXPECT_TRUE(VerificaDataDepreciacao({2024, 2, 29}, 2, 2024).isEmpty());
  EXPECT_EQ(VerificaDataDepreciacao({2025, 4, 15}, 3, 2025).toStdString(),
            "A data 15/04/2025 não pertence ao mês de Março de 2025!\r"
            "Informe uma data entre 01/03/2025 e 31/03/2025.");
  EXPECT_EQ(VerificaDataDepreciacao({2024, 3, 31}, 3, 2025).toStdString(),
            "A data 31/03/2024 não pertence ao mês de Março de 2025!\r"
            "Informe uma data entre 01/03/2025 e 31/03/2025.");
  EXPECT_EQ(VerificaDataDepreciacao({}, 2, 2025).toStdString(),
            "Data inválida!\rInforme uma data entre 01/02/2025 e 28/02/2025.");
}

class FormsAtivo : public TAtivoTeste {
 protected:
  void SetUp() override {
    TAtivoTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
    ativo::TBemTeste primeiro;
    primeiro.numero = "0010100001";
    Bem(primeiro);
    ativo::TBemTeste segundo;
    segundo.numero = "0010100002";
    segundo.taxa = 20;
    Bem(segundo);
    // the dialogs hold the write-offs exclusively
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }
  static void Marca(TfrmMesesAtivo& f, int mes) {
    f.clbMes->setCurrentRow(mes - 1);
    f.clbMes->item(mes - 1)->setCheckState(Qt::Checked);
  }
};

TEST_F(FormsAtivo, CheckingAMonthProposesItsLastDayAndAnotherMonthsDateIsRefused) {
  ScopedResponder respostas(Falha);
  TfrmCalcDepreciacao f;
  Marca(f, 2);
  EXPECT_EQ(f.clbMes->item(1)->text(), "02 - Fevereiro - 28/02/2025");
  Marca(f, 3);
  EXPECT_EQ(f.clbMes->item(2)->text(), "03 - Março - 31/03/2025");
  EXPECT_EQ(f.dtedtDataBalanc->GetDate(), QDate(2025, 3, 31));

  respostas.Expect(mrOk)
      .WithCaption("Atenção !")
      .WithText("A data 15/04/2025 não pertence ao mês de Março de 2025!\r"
                "Informe uma data entre 01/03/2025 e 31/03/2025.");
  f.dtedtDataBalanc->SetDate({2025, 4, 15});
  f.dtedtDataBalancExit();
  EXPECT_EQ(f.DatasDepreciacao[2], QDate(2025, 3, 31));
  EXPECT_EQ(f.clbMes->item(2)->text(), "03 - Março - 31/03/2025");

  f.dtedtDataBalanc->SetDate({2025, 3, 20});
  f.dtedtDataBalancExit();
  EXPECT_EQ(f.DatasDepreciacao[2], QDate(2025, 3, 20));
  EXPECT_EQ(f.clbMes->item(2)->text(), "03 - Março - 20/03/2025");

  f.clbMes->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(f.clbMes->item(2)->text(), "03 - Março");
  EXPECT_FALSE(f.DatasDepreciacao[2].isValid());
}

// A wrong date left by a click on Calcular or by its letter is told once; the user stays in
// it, and nothing is calculated.
TEST_F(FormsAtivo, AWrongDateStopsTheCalculationAtItsOwnBox) {
  const struct {
    const char* digitado;
    const char* caixa;
    const char* titulo;
  } datas[] = {
      {"99", "Data inválida!", "ATENÇÃO !"},
      {"15042025",
       "A data 15/04/2025 não pertence ao mês de Março de 2025!\r"
       "Informe uma data entre 01/03/2025 e 31/03/2025.",
       "Atenção !"},
  };
  for (const bool letra : {false, true})
    for (const auto& d : datas) {
      SCOPED_TRACE(std::string(d.digitado) + (letra ? " Alt+C" : " clique"));
      ScopedResponder respostas(Falha);
      TfrmCalcDepreciacao f;
      f.show();
      QApplication::setActiveWindow(&f);
      Marca(f, 3);
      QTest::mouseClick(f.dtedtDataBalanc, Qt::LeftButton);
      QTest::keyClick(f.dtedtDataBalanc, Qt::Key_End);
      QTest::keyClick(f.dtedtDataBalanc, Qt::Key_Home, Qt::ShiftModifier);
      QTest::keyClick(f.dtedtDataBalanc, Qt::Key_Delete);
      QTest::keyClicks(f.dtedtDataBalanc, QString::fromLatin1(d.digitado));
      respostas.Expect(mrOk).WithCaption(QString::fromUtf8(d.titulo)).WithText(
          QString::fromUtf8(d.caixa));
      if (letra) {
        QTest::keyClick(f.dtedtDataBalanc, Qt::Key_C, Qt::AltModifier);
        // The letter presses the button for a moment before it clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.bbtnCalc->isDown(); }, 5000));
      } else {
        QTest::mouseClick(f.bbtnCalc, Qt::LeftButton);
      }
      QCoreApplication::processEvents();
      EXPECT_EQ(respostas.Pending(), 0);
      EXPECT_EQ(QApplication::focusWidget(), f.dtedtDataBalanc);
      EXPECT_EQ(f.Estado(2), Qt::Checked);  // nothing depreciated
      EXPECT_EQ(f.DatasDepreciacao[2], QDate(2025, 3, 31));
      if (letra) Captura(f, QStringLiteral("depreciacao_recusa_%1").arg(d.digitado));
    }
}

// A calculation refused by its own check leaves the focus where it was, on a control the user
// can reach.
TEST_F(FormsAtivo, ARefusedCalculationGivesTheFocusBack) {
  TZrTable cf;
  ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
  cf.First();
  cf.Edit();
  cf.FieldByName("CT_LUC_VDA")->SetAsString("");
  cf.Post();
  cf.Close();
  ScopedResponder respostas(Falha);
  TfrmCalcDepreciacao f;
  f.show();
  QApplication::setActiveWindow(&f);
  Marca(f, 3);
  f.clbMes->setFocus();
  QCoreApplication::processEvents();
  respostas.Expect(mrOk).WithTextContaining("não possui configuração das contas");
  QTest::keyClick(f.clbMes, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.bbtnCalc->isDown(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(respostas.Pending(), 0);
  QWidget* foco = QApplication::focusWidget();
  ASSERT_NE(foco, nullptr);
  EXPECT_TRUE(foco->isEnabled());
  EXPECT_EQ(foco->window(), &f);
}

TEST_F(FormsAtivo, QuarterlySelectsTheFourQuarterEnds) {
  TfrmLancContAtivo f;
  f.mnTrimestralClick();
  EXPECT_EQ(f.MesesMarcados(), (std::vector<int>{3, 6, 9, 12}));
  f.mnTodosClick();
  EXPECT_EQ(f.MesesMarcados().size(), 12u);
  f.mnLimparClick();
  EXPECT_TRUE(f.MesesMarcados().empty());
}

TEST_F(FormsAtivo, WithoutTheGainAndLossAccountsNothingIsCalculated) {
  TZrTable cf;
  ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
  cf.First();
  cf.Edit();
  cf.FieldByName("CT_PRE_VDA")->SetAsString("");
  cf.Post();
  ScopedResponder respostas(Falha);
  respostas.Expect(mrOk)
      .WithCaption("Atenção !")
      .WithIcon(MsgIcon::Error)
      .WithText("A empresa não possui configuração das contas de lucro e prejuizo,\r"
                "Verifique a configuração da empresa!");
  TfrmCalcDepreciacao f;
  Marca(f, 3);
  f.bbtnCalcClick();
  EXPECT_EQ(respostas.Pending(), 0);
  EXPECT_EQ(f.Estado(2), Qt::Checked);  // nothing depreciated
}

// Depreciate March from the dialog, then post it from the postings dialog: the month turns
// grayed in both, and the journal holds the depreciation.
TEST_F(FormsAtivo, CapturaDepreciateAndPostAMonth) {
  ScopedResponder respostas(Falha);
  {
    TfrmCalcDepreciacao f;
    f.show();
    Marca(f, 3);
    f.bbtnCalcClick();
    EXPECT_EQ(f.LabelAviso->text(), "Depreciação concluida!");
    EXPECT_EQ(f.Estado(2), Qt::PartiallyChecked);
    EXPECT_EQ(f.clbMes->item(2)->text(), "03 - Março - 31/03/2025");
    Captura(f, "depreciacao_marco");
  }
  {
    TfrmLancContAtivo f;
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Estado(2), Qt::Unchecked);
    Marca(f, 3);
    f.bbtnCalcClick();
    EXPECT_EQ(f.LabelAviso->text(), "Lançamentos concluidos!");
    EXPECT_EQ(f.Estado(2), Qt::PartiallyChecked);
    Captura(f, "lancamentos_marco");
  }
  std::vector<TLancamento> dep;
  for (const TLancamento& l : livro::LeLancamentos(3))
    if (l.DOC == "99989") dep.push_back(l);
  EXPECT_EQ(dep.size(), 2u);
}

TEST_F(FormsAtivo, PostingWithNothingCheckedSaysNothing) {
  ScopedResponder respostas(Falha);
  TfrmLancContAtivo f;
  f.bbtnCalcClick();
  EXPECT_TRUE(f.LabelAviso->text().isEmpty());
}

TEST_F(FormsAtivo, AStoppedGenerationIsReportedNotConcluded) {
  {
    TZrTable t;
    ASSERT_TRUE(AbreBens(t, livro::kEmpresa, livro::kAno));
    t.First();
    t.Edit();
    t.FieldByName("CTADEPDESP")->SetAsString("4999999999");
    t.Post();
  }
  ScopedResponder respostas(Falha);
  {
    TfrmCalcDepreciacao d;
    Marca(d, 3);
    d.bbtnCalcClick();
  }
  respostas.ExpectButton(" &Interromper ").WithCaption("Atenção").WithTextContaining(
      "Não consta no plano de contas!");
  TfrmLancContAtivo f;
  Marca(f, 3);
  f.bbtnCalcClick();
  EXPECT_EQ(f.LabelAviso->text(), "Lançamentos interrompidos!");
  for (const TLancamento& l : livro::LeLancamentos(3)) EXPECT_NE(l.DOC, "99989");
}

TEST_F(FormsAtivo, AClosedMonthIsToldAndPassedOver) {
  TZrTable sc;
  ASSERT_TRUE(AbreSaldos(sc, livro::kEmpresa, livro::kAno));
  sc.Append();
  sc.FieldByName("CONTAS")->SetAsString(livro::kResultado);
  sc.FieldByName("MES")->SetAsString("02");
  sc.FieldByName("TIPO")->SetAsString("2");
  sc.Post();
  ScopedResponder respostas(Falha);
  respostas.Expect(mrOk).WithCaption("Atenção !").WithText(
      "O mês de Janeiro está encerrado, não se pode fazer lançamentos !");
  TfrmLancContAtivo f;
  Marca(f, 1);
  Marca(f, 3);
  f.bbtnCalcClick();
  EXPECT_EQ(f.LabelAviso->text(), "Lançamentos concluidos!");
}
