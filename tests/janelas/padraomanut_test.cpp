// The base browse window and edit dialog, driven as a user would through a small register:
// inserting in a row, editing, deleting (refused and allowed), searching by code and name, the
// listing page's range check and listing, and the hand-off globals.
#include "janelas/padraomanut.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "core/campos.h"
#include "core/relatorios.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/catalogue_fixture.h"
#include "tests/core/preview_textos.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/janela_mdi_teste.h"
#include "uikit/calcedit.h"
#include "uikit/kitdbgrid.h"

namespace {

using namespace catalogue_test;
using namespace platform::ui;

void PadraomanutFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class PadraoManutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arvore.Catalogo(LinhasCGTS());
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
    for (const auto& [c, n] : std::vector<std::pair<QString, QString>>{
             {"000003", "CAMPINAS"}, {"000009", "SANTOS"}, {"000012", "BAURU"}}) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(c);
      t.FieldByName("NOME")->SetAsString(n);
      t.Post();
    }
    t.Close();
  }
  QStringList Codigos() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next())
      r << t.FieldByName("CODIGO")->AsString() + ":" + t.FieldByName("NOME")->AsString();
    return r;
  }
  // Runs corpo on the register dialog the window's next action opens, shown and active.
  static void NoCadastro(ScopedResponder& answers, std::function<void(TfrmPadraoCad&)> corpo) {
    answers.ExpectDialog([corpo = std::move(corpo)](QDialog& d) {
      auto& cad = dynamic_cast<TfrmPadraoCad&>(d);
      MostraAtivo(cad);
      corpo(cad);
      return cad.result();
    });
  }
  ArvoreDados arvore;
};

TEST_F(PadraoManutTest, InsertsInARowUntilCancelled) {
  TfrmTesteCon w;
  MostraAtivo(w);
  ScopedResponder answers(PadraomanutFalha);
  NoCadastro(answers, [&](TfrmPadraoCad& cad) {
    EXPECT_EQ(cad.stbPainel0->text(), "Modo : Inclusão");
    EXPECT_TRUE(cad.dbedtCodigo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    DigitaRegistro(cad, "20", "RIBEIRAO");
    DigitaRegistro(cad, "21", "SOROCABA");
    DigitaRegistro(cad, "22", "FRANCA");
    // Each OK opened a new empty record with the code focused.
    EXPECT_EQ(w.tab->State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    EXPECT_TRUE(cad.dbedtCodigo->Text().trimmed().isEmpty());
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    QTest::mouseClick(cad.bbtnCancela, Qt::LeftButton);
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(w.tab->State(), dsBrowse);
  EXPECT_EQ(DataSourceAtual, nullptr);
  EXPECT_EQ(Codigos(), QStringList({"000003:CAMPINAS", "000009:SANTOS", "000012:BAURU",
                                    "000020:RIBEIRAO", "000021:SOROCABA", "000022:FRANCA"}));
}

TEST_F(PadraoManutTest, NoToTheClosingQuestionKeepsTheDialog) {
  TfrmTesteCon w;
  MostraAtivo(w);
  ScopedResponder answers(PadraomanutFalha);
  NoCadastro(answers, [&](TfrmPadraoCad& cad) {
    answers.Expect(mrNo).WithText("Deseja cancelar operação ?");
    QTest::keyClick(cad.dbedtCodigo, Qt::Key_Escape);
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    EXPECT_FALSE(cad.isVisible());
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Codigos().size(), 3);
}

TEST_F(PadraoManutTest, EditThenEscClosesWithoutQuestionOrSaving) {
  TfrmTesteCon w;
  MostraAtivo(w);
  ScopedResponder answers(PadraomanutFalha);
  NoCadastro(answers, [&](TfrmPadraoCad& cad) {
    EXPECT_EQ(cad.stbPainel0->text(), "Modo : Alteração");
    EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNome);
    QTest::keyClicks(cad.dbedtNome, "X");
    QTest::keyClick(cad.dbedtNome, Qt::Key_Escape);
    QTest::keyClick(&cad, Qt::Key_Escape);
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(w.tab->State(), dsBrowse);
  EXPECT_EQ(Codigos().first(), "000003:CAMPINAS");
}

TEST_F(PadraoManutTest, EditPostsAndCloses) {
  TfrmTesteCon w;
  MostraAtivo(w);
  ScopedResponder answers(PadraomanutFalha);
  NoCadastro(answers, [&](TfrmPadraoCad& cad) {
    cad.dbedtNome->selectAll();
    QTest::keyClicks(cad.dbedtNome, "campinas velha");  // upper case as typed
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_FALSE(cad.isVisible());
  });
  QTest::mouseDClick(w.kitdbgrdConsulta->viewport(), Qt::LeftButton, {},
                     w.kitdbgrdConsulta->CellRect(1, 0).center());
  if (answers.Pending()) w.mnuAlterar->trigger();  // the double click missed the row
  EXPECT_EQ(Codigos().first(), "000003:CAMPINAS VELHA");
}

TEST_F(PadraoManutTest, RegisterChecksKeepTheDialogOpen) {
  TfrmTesteCon w;
  MostraAtivo(w);
  ScopedResponder answers(PadraomanutFalha);
  NoCadastro(answers, [&](TfrmPadraoCad& cad) {
    answers.Expect(mrOk).WithText("Informe o nome.");
    DigitaRegistro(cad, "30", "");
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(w.tab->State(), dsInsert);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Codigos().size(), 3);
}

TEST_F(PadraoManutTest, EmptyTableNeitherEditsNorDeletes) {
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
    t.First();
    while (!t.Eof()) t.Delete();
  }
  TfrmTesteCon w;
  ScopedResponder answers(PadraomanutFalha);  // no box, no dialog
  w.mnuAlterar->trigger();
  EXPECT_EQ(w.tab->State(), dsBrowse);
  w.mnuExcluir->trigger();
  EXPECT_EQ(w.tab->State(), dsBrowse);
}

TEST_F(PadraoManutTest, DeleteAsksAndHonoursRefusals) {
  TfrmTesteCon w;
  ScopedResponder answers(PadraomanutFalha);
  // No keeps the record; No is the default.
  answers.Expect(mrNo)
      .WithCaption("Confirmação !")
      .WithText("Confirma a exclusão ?")
      .WithIcon(MsgIcon::Question)
      .WithDefault(mrNo);
  w.mnuExcluir->trigger();
  EXPECT_EQ(Codigos().size(), 3);
  // The register's refusal comes before the question.
  LocalizaValor(*w.tab, "CODIGO", "000009");
  answers.Expect(mrOk).WithText("Registro em uso.");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Codigos().size(), 3);
  LocalizaValor(*w.tab, "CODIGO", "000012");
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Codigos(), QStringList({"000003:CAMPINAS", "000009:SANTOS"}));
}

TEST_F(PadraoManutTest, SearchPanelByCodeAndName) {
  TfrmTesteCon w;
  MostraAtivo(w);
  w.mnuProcurar->trigger();
  EXPECT_TRUE(w.PnlProcura->isVisible());
  EXPECT_TRUE(w.tlbtnProcurar->isChecked());
  EXPECT_FALSE(w.medtProc->isEnabled());
  struct Caso {
    bool porNome;
    const char* digitado;
    const char* resposta;
    const char* codigoAtual;
  } casos[] = {
      {false, "12", "- Encontrado.", "000012"},
      {false, "9", "- Encontrado.", "000009"},
      {false, "5", "- Não encontrado.", "000009"},  // the incremental search stopped at 000009
      {true, "SANTOS", "- Encontrado.", "000009"},
      {true, "bau", "- Não encontrado.", "000012"},  // typed upper case; nearest key stays
      {true, "CAMPINAS", "- Encontrado.", "000003"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    QTest::mouseClick(c.porNome ? w.rbtnDesc : w.rbtnCodigo, Qt::LeftButton);
    EXPECT_EQ(w.tab->IndexName(), c.porNome ? "CGTSB" : "CGTSA");
    EXPECT_EQ(QApplication::focusWidget(), w.medtProc);
    QTest::keyClicks(w.medtProc, c.digitado);
    QTest::keyClick(w.medtProc, Qt::Key_Return);
    EXPECT_EQ(w.lblInforma->text(), c.resposta);
    EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), c.codigoAtual);
    // Nothing found keeps the box: an Enter next would open the row the typing stopped on.
    const bool achou = QString(c.resposta) == "- Encontrado.";
    EXPECT_EQ(QApplication::focusWidget(),
              achou ? static_cast<QWidget*>(w.kitdbgrdConsulta) : w.medtProc);
    if (!achou) {
      EXPECT_EQ(w.medtProc->selectedText(), w.medtProc->text());
    }
  }
  w.mnuProcurar->trigger();
  EXPECT_FALSE(w.PnlProcura->isVisible());
}

// The search opened with P and typed ahead, Enter-as-Tab in force: the keys on the options
// choose one and go on in the search box; none reaches the grid, whose Enter would open the
// current record for editing (and the typed name would replace its name).
TEST_F(PadraoManutTest, KeysTypedIntoTheSearchOptionsNeverEditTheCurrentRecord) {
  FieldNavigationHook::Install();
  struct Caso {
    const char* como;
    std::vector<int> teclas;  // after P
    const char* indice;
  };
  const std::vector<Caso> casos = {
      {"Down, Enter", {Qt::Key_Down, Qt::Key_Return}, "CGTSB"},
      {"Right, Enter", {Qt::Key_Right, Qt::Key_Return}, "CGTSB"},
      {"Enter, Enter", {Qt::Key_Return, Qt::Key_Return}, "CGTSA"},
      // Once an option is chosen the keys are the search box's.
      {"Down, Down, Up, Enter", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, "CGTSB"},
      {"Up, Enter", {Qt::Key_Up, Qt::Key_Return}, "CGTSA"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    TfrmTesteCon w;
    MostraAtivo(w);
    ScopedResponder answers(PadraomanutFalha);  // an edit dialog would be unexpected
    QTest::keyClick(w.kitdbgrdConsulta, Qt::Key_P);
    for (int k : c.teclas) QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
    QTest::keyClicks(QApplication::focusWidget(), "santos");
    QCoreApplication::processEvents();
    EXPECT_EQ(w.tab->IndexName(), c.indice);
    EXPECT_EQ(QApplication::focusWidget(), w.medtProc);
    EXPECT_EQ(w.medtProc->Text().trimmed(), "SANTOS");
    EXPECT_EQ(w.tab->State(), dsBrowse);
  }
  EXPECT_EQ(Codigos(), QStringList({"000003:CAMPINAS", "000009:SANTOS", "000012:BAURU"}));
  FieldNavigationHook::Uninstall();
}

// P and a code typed at once: the first characters are the search's, not lost on the option
// the focus stands on.
TEST_F(PadraoManutTest, ACodeTypedRightAfterPIsSearched) {
  TfrmTesteCon w;
  MostraAtivo(w);
  ScopedResponder answers(PadraomanutFalha);
  QTest::keyClick(w.kitdbgrdConsulta, Qt::Key_P);
  // Each key to whatever has the focus as it comes, as the keyboard sends them.
  for (const char* c = "12"; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(w.tab->IndexName(), "CGTSA");
  EXPECT_EQ(w.lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "000012");
}

// A window the dialog opens as it closes (the company's configuration after a new company)
// comes after the browse took the focus back: it has the keys, not the browse behind it.
TEST_F(PadraoManutTest, AWindowOpenedAsTheDialogClosesKeepsTheKeys) {
  TfrmTesteCon w;
  MostraAtivo(w);
  QWidget proxima;
  auto* campo = new QLineEdit(&proxima);
  ScopedResponder answers(PadraomanutFalha);
  NoCadastro(answers, [&](TfrmPadraoCad& cad) {
    cad.DepoisDeFechar = [&] {
      proxima.show();
      QApplication::setActiveWindow(&proxima);
      campo->setFocus();
    };
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), campo);
  EXPECT_TRUE(proxima.isVisible());
}

TEST_F(PadraoManutTest, ListingPageChecksTheRangeAndRestoresTheIndex) {
  TfrmTesteCon w;
  MostraAtivo(w);
  w.tab->SetIndexName("CGTSB");
  w.mnuRelatorio->trigger();
  EXPECT_EQ(w.PageControl->currentWidget(), w.shtRelatorio);
  EXPECT_TRUE(w.rbtnCodigoRel->isChecked());
  EXPECT_EQ(w.tab->IndexName(), "CGTSA");
  EXPECT_EQ(w.dbcboCodIni->count(), 3);
  struct Caso {
    bool porNome;
    const char *ini, *fim;
    bool valido;
  } casos[] = {
      {false, "000012", "000003", false}, {false, "", "000003", false},
      {false, "000003", "", false},       {false, "000009", "000009", true},
      {true, "SANTOS", "BAURU", false},   {true, "BAURU", "SANTOS", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ini) + ".." + c.fim);
    (c.porNome ? w.rbtnNomeRel : w.rbtnCodigoRel)->click();
    EXPECT_EQ(w.dbcboNomeIni->isVisible(), c.porNome);
    EXPECT_EQ(w.dbcboCodIni->isVisible(), !c.porNome);
    QComboBox* ini = c.porNome ? w.dbcboNomeIni : w.dbcboCodIni;
    QComboBox* fim = c.porNome ? w.dbcboNomeFim : w.dbcboCodFim;
    ini->setCurrentText(c.ini);
    fim->setCurrentText(c.fim);
    ScopedResponder answers(PadraomanutFalha);
    if (!c.valido) answers.Expect(mrOk).WithCaption("Atenção !").WithText("Intervalo inválido!");
    EXPECT_EQ(w.VerificaIntervalo(), c.valido);
  }
  QTest::mouseClick(w.bbtnCancelRel, Qt::LeftButton);
  EXPECT_EQ(w.PageControl->currentWidget(), w.shtConsulta);
  EXPECT_EQ(w.tab->IndexName(), "CGTSB");  // the browse's own order comes back
}

TEST_F(PadraoManutTest, ListingPrintsTheChosenRangeThroughTheReportEntry) {
  QStringList impresso;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso));
  struct Limpa {
    ~Limpa() {
      RegisterPreviewInterface(nullptr);
      ContaImpressoras = [] { return 0; };
    }
  } limpa;
  TfrmTesteCon w;
  MostraAtivo(w);
  w.mnuRelatorio->trigger();
  w.dbcboCodIni->setCurrentText("000009");
  w.dbcboCodFim->setCurrentText("000012");
  {
    ScopedResponder answers(PadraomanutFalha);
    QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  }
  EXPECT_TRUE(impresso.contains("CADASTRO DE TESTE"));
  EXPECT_TRUE(impresso.contains("SANTOS"));
  EXPECT_TRUE(impresso.contains("BAURU"));
  EXPECT_FALSE(impresso.contains("CAMPINAS"));
  // The browse shows every row again afterwards.
  int linhas = 0;
  for (w.tab->First(); !w.tab->Eof(); w.tab->Next()) ++linhas;
  EXPECT_EQ(linhas, 3);
}

TEST(CadastroDeOutroForm, RestoresTheHandOffAlsoAfterAnError) {
  TDataSource fonte, outra;
  DataSourceAtual = &outra;
  AbertoDeOutroForm = false;
  try {
    TCadastroDeOutroForm escopo(&fonte);
    EXPECT_TRUE(AbertoDeOutroForm);
    EXPECT_EQ(DataSourceAtual, &fonte);
    throw std::runtime_error("falha no cadastro");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(AbertoDeOutroForm);
  EXPECT_EQ(DataSourceAtual, &outra);
  DataSourceAtual = nullptr;
}

TEST_F(PadraoManutTest, DialogOpenedFromAnotherFormPostsOnceAndCloses) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
  TDataSource fonte(&t);
  t.Insert();
  t.FieldByName("CODIGO")->SetAsString("000040");
  TCadastroDeOutroForm escopo(&fonte);
  TfrmTesteCad cad;
  MostraAtivo(cad);
  EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNome);
  QTest::keyClicks(cad.dbedtNome, "JUNDIAI");
  QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
  EXPECT_FALSE(cad.isVisible());
  EXPECT_EQ(cad.result(), QDialog::Accepted);
  EXPECT_EQ(t.State(), dsBrowse);
  t.Close();
  EXPECT_TRUE(Codigos().contains("000040:JUNDIAI"));
}

// Esc with a drop-down open closes the drop-down only; the next Esc closes the window, as the
// browse shown in the main window's area takes it.
TEST_F(PadraoManutTest, EscClosesAnOpenDropDownAndThenTheWindow) {
  FieldNavigationHook::Install();
  struct Caso {
    const char* nome;
    std::function<QWidget*(QWidget* janela)> cria;
    std::function<bool(QWidget* campo)> aberto;
  };
  const std::vector<Caso> casos{
      {"lista do combo",
       [](QWidget* janela) {
         auto* c = new QComboBox(janela);
         c->addItems({"01 - Janeiro", "02 - Fevereiro", "03 - Março"});
         return c;
       },
       [](QWidget* campo) { return static_cast<QComboBox*>(campo)->view()->isVisible(); }},
      {"calculadora",
       [](QWidget* janela) { return new TKitCustomCalcEdit(janela); },
       [](QWidget* campo) { return static_cast<TKitCustomCalcEdit*>(campo)->PopupShown(); }},
  };
  const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The press may close the window: the release goes to whatever has the focus then.
    QTest::keyPress(QApplication::focusWidget(), k, m, 40);
    QCoreApplication::processEvents();
    if (QWidget* f = QApplication::focusWidget()) QTest::keyRelease(f, k, m, 40);
    QCoreApplication::processEvents();
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QMdiArea area;
    auto* w = new TfrmTesteCon;
    QWidget* campo = caso.cria(w);
    QPointer<QMdiSubWindow> sub = MostraNaArea(area, w, QSize(800, 600), QSize(600, 400));
    QApplication::setActiveWindow(&area);
    campo->show();
    campo->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), campo);
    tecla(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(caso.aberto(campo));
    // The offscreen platform activates the calculator's window, which X does not.
    if (!QApplication::focusWidget()) QApplication::setActiveWindow(&area);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget());
    QPointer<QWidget> vivo(campo);
    tecla(Qt::Key_Escape);
    ASSERT_TRUE(sub && vivo) << "a janela fechou";
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(caso.aberto(campo));
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(!sub || !sub->isVisible());
  }
  FieldNavigationHook::Uninstall();
}

}  // namespace
