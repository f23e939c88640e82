// The company windows driven as a user would: inserting a company with its folders, the
// refusals of the dialog, editing, the delete confirmation and the listing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "registers/empresas.h"
#include "registers/empresas_form.h"
#include "registers/socios_form.h"
#include "tests/common/captura.h"
#include "tests/common/tab_walk.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/preview_textos.h"
#include "tests/core/registro_teste.h"
#include "tests/registers/empresas_fixture.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class EmpresasFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    LimpaEmpresaAtiva();
  }
  void TearDown() override { LimpaEmpresaAtiva(); }
  QString Campo(const QString& codigo, const QString& campo) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    if (!t.Locate("CODIGO", codigo, {})) return "<none>";
    return t.FieldByName(campo)->AsString().trimmed();
  }
  static void Digita(QWidget* campo, const QString& texto) {
    campo->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(campo, texto);
  }
  // A new company's code and name typed, then its document number typed on its page.
  static void DigitaEmpresa(TfrmEmpresasCad& cad, const QString& codigo, const QString& numero) {
    Digita(cad.dbedtCodigo, codigo);
    Digita(cad.dbedtNome, "alfa comercio ltda");
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    Digita(cad.medtNumDoc, numero);
  }
  // A new company from the browse, typed under the field navigation: code 7, left with
  // saida, reaches the name, where corpo goes on.
  using TCorpo = std::function<void(TfrmEmpresasCad&, ScopedResponder&)>;
  static void NovaPeloTeclado(Qt::Key saida, const TCorpo& corpo) {
    FieldNavigationHook::Install();
    TfrmEmpresasCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
      cad.dbedtCodigo->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(cad.dbedtCodigo, "7");
      QTest::keyClick(cad.dbedtCodigo, saida);
      ASSERT_EQ(QApplication::focusWidget(), cad.dbedtNome);
      corpo(cad, answers);
    });
    w.mnuIncluir->trigger();
    FieldNavigationHook::Uninstall();
  }
  // Company 0005 (CINCO LTDA, 2024) edited from the browse: corpo runs on its dialog, and
  // every box it expects is asked.
  void AlteraCinco(const TCorpo& corpo) {
    d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181");
    TfrmEmpresasCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) { corpo(cad, answers); });
    w.mnuAlterar->trigger();
    EXPECT_EQ(answers.Pending(), 0);
  }
  TDadosTemp d;
  TdmMain dm;
};

// The company form typed from the keyboard: Tab walks each page's fields as laid out, from
// the short name to the year and the address, from the district to the CEP.
TEST_F(EmpresasFormTest, TabWalksEachPageAsLaidOut) {
  NovaPeloTeclado(Qt::Key_Tab, [](TfrmEmpresasCad& cad, ScopedResponder& answers) {
    QTest::keyClicks(cad.dbedtNome, "alfa");
    QStringList nomes;
    for (QWidget* c : tabwalk::CaminhadaTeclas(cad.dbedtNome, 13)) nomes << c->objectName();
    EXPECT_EQ(nomes.mid(0, 13),
              QStringList({"dbedtNome", "qt_tabwidget_tabbar", "dbedtNomeRed", "cboAno",
                           "dbedtEndereco", "dbedtNumero", "dbedtComplem", "dbedtBairro",
                           "dbedtCep", "dbedtCodMun", "dbedtDistrito", "dbedtSubDist",
                           "dbedtDDD"}))
        << nomes.join(' ').toStdString();
    // A click on another field takes the focus there; the number left behind is zero-filled.
    cad.pgcEmpresa->setCurrentIndex(0);
    cad.dbedtNumero->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(cad.dbedtNumero, "100");
    QTest::mouseClick(cad.dbedtBairro, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtBairro);
    QTest::keyClicks(cad.dbedtBairro, "centro");
    EXPECT_EQ(cad.dbedtBairro->Text(), "CENTRO");
    EXPECT_TRUE(cad.dbedtComplem->Text().isEmpty());
    EXPECT_EQ(cad.dbedtNumero->Text(), "00100");
    // Back into the filled number from the keyboard: what is typed replaces it.
    cad.dbedtBairro->setFocus();
    QTest::keyClick(cad.dbedtBairro, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), cad.dbedtNumero);
    QTest::keyClicks(cad.dbedtNumero, "25");
    EXPECT_EQ(cad.dbedtNumero->Text(), "25");
    cad.dbedtNome->setFocus();
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    QTest::keyClick(cad.dbedtNome, Qt::Key_Escape);
  });
}

TEST_F(EmpresasFormTest, InsertStoresTheCompanyAndItsFolders) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  const QString ano = "2025";
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    EXPECT_EQ(cad.windowTitle(), "Cadastro de Empresas");
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtCadastrais);
    // The partners wait for the company to exist.
    EXPECT_TRUE(cad.pagSocios->lblAviso->isVisibleTo(cad.pagSocios));
    Digita(cad.dbedtCodigo, "1");
    Digita(cad.dbedtNome, "alfa comercio ltda");
    EXPECT_EQ(cad.dbedtNomeRed->Text(), "ALFA COMERCIO LTDA");
    cad.cboAno->setFocus();
    cad.cboAno->setCurrentText(ano);
    // OK without the tax number: the page and the field are shown.
    answers.Expect(mrOk)
        .WithCaption("Atenção !")
        .WithText("O campo (Número do Documento) deve ser preenchido.");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtComplementos);
    EXPECT_EQ(cad.cboTipoDoc->currentText(), "C.N.P.J.");
    Digita(cad.medtNumDoc, "11222333000181");
    answers.Expect(mrOk).WithCaption("Aviso !").WithTextContaining("Lembre-se de fazer");
    answers.Expect(mrNo)
        .WithCaption("Importante !")
        .WithTextContaining("Deseja configurar plano de contas desta empresa agora ?");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    // The next company is ready to be typed.
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(w.tab->State(), dsInsert);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtCadastrais);
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(Campo("0001", "NOME"), "ALFA COMERCIO LTDA");
  EXPECT_EQ(Campo("0001", "NOME_RED"), "ALFA COMERCIO LTDA");
  EXPECT_EQ(Campo("0001", "ANOCTB"), ano);
  EXPECT_EQ(Campo("0001", "NUM_DOC"), "11222333000181");
  EXPECT_EQ(Campo("0001", "TIPO_DOC"), "0");
  EXPECT_EQ(Campo("0001", "TERC_SETOR"), "1");
  EXPECT_EQ(Campo("0001", "GRUPOLP"), "0000");
  EXPECT_TRUE(QDir(PastaEmpresa(DiretorioDados, "0001") + ano).exists());
}

// The name typed and Enter, at once: Enter goes on to the short name (not to the page's tab),
// and the short name typed next is the short name; Enter walks on to the year.
TEST_F(EmpresasFormTest, EnterAfterTheNameGoesToTheShortName) {
  NovaPeloTeclado(Qt::Key_Return, [](TfrmEmpresasCad& cad, ScopedResponder& answers) {
    QTest::keyClicks(cad.dbedtNome, "alfa comercio ltda");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNomeRed);
    QTest::keyClicks(QApplication::focusWidget(), "alfa");
    EXPECT_EQ(cad.dbedtNome->Text(), "ALFA COMERCIO LTDA");
    EXPECT_EQ(cad.dbedtNomeRed->Text(), "ALFA");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboAno);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
}

// A wrong CNPJ typed and left: the question's default is to correct it, so one Enter keeps
// the user in the number instead of saving it.
TEST_F(EmpresasFormTest, AWrongCnpjIsCorrectedByDefault) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    DigitaEmpresa(cad, "1", "11222333000199");
    answers.Expect(mrYes)
        .WithCaption("Atenção !")
        .WithText("Número do documento inválido !\rCorrigir ?")
        .WithDefault(mrYes);
    QTest::keyClick(cad.medtNumDoc, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cad.medtNumDoc);
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
}

// A refused e-mail is never saved, whatever presses OK: its box is the only one, the focus
// goes back to it and no company is written. Its page may be behind another when OK's letter
// is pressed.
TEST_F(EmpresasFormTest, ARefusedEmailIsOkSOnlyBoxAndNothingIsSaved) {
  enum class Como { Clique, Letra, LetraNoutraPagina };
  for (const Como como : {Como::Clique, Como::Letra, Como::LetraNoutraPagina}) {
    SCOPED_TRACE(int(como));
    TfrmEmpresasCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
      DigitaEmpresa(cad, "7", "11222333000181");
      cad.pgcEmpresa->setCurrentWidget(cad.shtCadastrais);
      Digita(cad.dbedtEmail, "99");
      if (como == Como::LetraNoutraPagina) {
        QTest::keyClick(cad.dbedtEmail, Qt::Key_M, Qt::AltModifier);  // "Co&mplementos"
        ASSERT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtComplementos);
      }
      answers.Expect(mrOk).WithCaption("Atenção !").WithText(
          "O e-mail informado não é um e-mail válido. Favor proceder a correção !");
      if (como == Como::Clique) {
        QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
      } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        // The letter holds the button down for a moment before it clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !cad.bbtnOk->isDown(); }, 5000));
      }
      QCoreApplication::processEvents();
      EXPECT_EQ(answers.Pending(), 0);
      EXPECT_EQ(QApplication::focusWidget(), cad.dbedtEmail);
      CapturaJanelaTeste(cad, QStringLiteral("empresa_email_recusado_%1").arg(int(como)));
      answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
      cad.reject();
    });
    w.mnuIncluir->trigger();
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_EQ(Campo("0007", "NOME"), "<none>");
  }
}

// OK with the document number left empty: the number is wanted, told once (no question
// whether to correct a number nobody typed).
TEST_F(EmpresasFormTest, AnEmptyDocumentNumberIsToldOnceByOk) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    DigitaEmpresa(cad, "7", "");
    for (int vez = 0; vez < 2; ++vez) {
      answers.Expect(mrOk)
          .WithCaption("Atenção !")
          .WithText("O campo (Número do Documento) deve ser preenchido.");
      QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
      QCoreApplication::processEvents();
      EXPECT_EQ(answers.Pending(), 0);
      EXPECT_EQ(QApplication::focusWidget(), cad.medtNumDoc);
    }
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
}

TEST_F(EmpresasFormTest, EditRefusesItselfAsCentralisingAndABadYear) {
  AlteraCinco([](TfrmEmpresasCad& cad, ScopedResponder& answers) {
    EXPECT_FALSE(cad.pagSocios->lblAviso->isVisibleTo(cad.pagSocios));
    EXPECT_EQ(cad.cboTipoHist->currentText(), "GERAL");
    EXPECT_EQ(cad.cboTercSetor->currentText(), "NÃO");
    cad.pgcEmpresa->setCurrentWidget(cad.shtContabil);
    Digita(cad.dbedtCodCentral, "5");
    // A centralising company forces its kind of standard histories.
    EXPECT_EQ(cad.cboTipoHist->currentText(), "CENTRALIZADORA");
    EXPECT_FALSE(cad.cboTipoHist->isEnabled());
    answers.Expect(mrOk)
        .WithCaption("Aviso !")
        .WithText("Uma empresa não pode ser centralizadora dela mesma. Verifique !");
    cad.dbedtMoeda->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodCentral);
    cad.dbedtCodCentral->selectAll();
    QTest::keyClick(cad.dbedtCodCentral, Qt::Key_Backspace);
    EXPECT_EQ(cad.cboTipoHist->currentText(), "GERAL");
    EXPECT_TRUE(cad.cboTipoHist->isEnabled());
    cad.pgcEmpresa->setCurrentWidget(cad.shtCadastrais);
    cad.cboAno->setFocus();
    cad.cboAno->setCurrentText("20x5");
    answers.Expect(mrOk).WithCaption("Atenção !").WithText("Ano informado esta incorreto.");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    cad.cboAno->setCurrentText("2026");
    // The register's company had no short name.
    answers.Expect(mrOk).WithText("O Nome Reduzido desta empresa não foi informado.");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNomeRed);
    QTest::keyClicks(cad.dbedtNomeRed, "cinco");
    // An edit whose new year has no configuration asks for it again.
    answers.Expect(mrOk).WithTextContaining("Lembre-se de fazer");
    answers.Expect(mrNo).WithCaption("Importante !");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_FALSE(cad.isVisible());
  });
  EXPECT_EQ(Campo("0005", "ANOCTB"), "2026");
  EXPECT_EQ(Campo("0005", "CODCENTRAL"), "");
  EXPECT_EQ(Campo("0005", "TIPO_HIST"), "0");
}

// Values the lists lack (the DOS import stores some) are shown as stored and written back
// as they were when another list, or the centralising company, is changed.
TEST_F(EmpresasFormTest, UnlistedListValuesSurviveAnEdit) {
  const std::vector<std::pair<QString, QString>> alheios = {
      {"SIMPLES", "7"}, {"TIPO_ENT", "8"}, {"TIPO_HIST", "5"}, {"TIPO_DOC", "4"}};
  d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181");
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(t.Locate("CODIGO", "0005", {}));
    t.Edit();
    for (const auto& [campo, valor] : alheios) t.FieldByName(campo)->SetAsString(valor);
    t.FieldByName("TERC_SETOR")->SetAsString("0");
    t.FieldByName("NOME_RED")->SetAsString("CINCO");
    t.Post();
  }
  AlteraCinco([](TfrmEmpresasCad& cad, ScopedResponder& answers) {
    EXPECT_EQ(cad.cboSimples->currentText(), "7");
    EXPECT_EQ(cad.cboTipoEnt->currentText(), "8");
    EXPECT_EQ(cad.cboTipoHist->currentText(), "5");
    EXPECT_EQ(cad.cboTipoDoc->currentText(), "4");
    cad.pgcEmpresa->setCurrentWidget(cad.shtContabil);
    // Through the centralising company and out of it again.
    Digita(cad.dbedtCodCentral, "1");
    EXPECT_EQ(cad.cboTipoHist->currentText(), "CENTRALIZADORA");
    cad.dbedtCodCentral->selectAll();
    QTest::keyClick(cad.dbedtCodCentral, Qt::Key_Backspace);
    cad.dbedtMoeda->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cad.cboTipoHist->currentText(), "5");
    cad.cboTercSetor->setCurrentIndex(1);
    answers.Expect(mrOk).WithTextContaining("Lembre-se de fazer");
    answers.Expect(mrNo).WithCaption("Importante !");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_FALSE(cad.isVisible());
  });
  for (const auto& [campo, valor] : alheios) EXPECT_EQ(Campo("0005", campo), valor) << campo.toStdString();
  EXPECT_EQ(Campo("0005", "TERC_SETOR"), "1");
}

TEST_F(EmpresasFormTest, PagesFollowOneAnotherFromTheKeyboard) {
  AlteraCinco([](TfrmEmpresasCad& cad, ScopedResponder& answers) {
    cad.dbedtEmail->setFocus();
    QTest::keyClicks(cad.dbedtEmail, "contato");
    answers.Expect(mrOk).WithText(
        "O e-mail informado não é um e-mail válido. Favor proceder a correção !");
    QTest::keyClick(cad.dbedtEmail, Qt::Key_Tab);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtCadastrais);
    QTest::keyClicks(cad.dbedtEmail, "@cinco.com.br");
    QTest::keyClick(cad.dbedtEmail, Qt::Key_Tab);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtComplementos);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtContador);
    QTest::keyClick(cad.dbedtContador, Qt::Key_Up);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtCadastrais);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtEmail);
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    cad.dbedtCnae->setFocus();
    QTest::keyClick(cad.dbedtCnae, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboSimples);
    QTest::keyClick(cad.cboSimples, Qt::Key_Return);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtContabil);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtLivro[0]);
    // An edit asks too; No keeps the dialog and the user in the field he was in.
    answers.Expect(mrNo).WithText("Deseja cancelar operação ?");
    cad.reject();
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtLivro[0]);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
}

TEST_F(EmpresasFormTest, ExistingCodeTypedInAnInsertEditsThatCompany) {
  d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181", {}, {}, "1");
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    EXPECT_FALSE(cad.pagSocios->bbtnInserir->isEnabled());
    QTest::keyClicks(cad.dbedtCodigo, "5");
    answers.Expect(mrYes).WithTextContaining("Código já cadastrado.");
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.tab->State(), dsEdit);
    EXPECT_EQ(cad.dbedtNome->Text(), "CINCO LTDA");
    EXPECT_EQ(cad.cboTipoHist->currentText(), "EMPRESA");
    // Its partners can be associated now.
    EXPECT_TRUE(cad.pagSocios->bbtnInserir->isEnabled());
    EXPECT_FALSE(cad.pagSocios->lblAviso->isVisibleTo(cad.pagSocios));
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
}

TEST_F(EmpresasFormTest, DeleteAsksForSimAndLeavesNoActiveCompany) {
  d.Empresa("0007", "SETE LTDA", "2024");
  ASSERT_TRUE(CriaPastasEmpresa(DiretorioDados, "0007", "2024"));
  ASSERT_TRUE(AtivaEmpresa("0007"));
  d.Empresa("0008", "OITO FILIAL LTDA", "2024", {}, {}, "0007");
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  // A head office is refused before anything is asked.
  answers.Expect(mrOk).WithCaption("Atenção !").WithTextContaining(
      "Esta empresa é centralizadora das empresas 0008");
  w.mnuExcluirClick();
  EXPECT_EQ(Campo("0007", "NOME"), "SETE LTDA");
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(t.Locate("CODIGO", "0008", {}));
    t.Delete();
  }
  w.tab->Refresh();
  w.tab->First();
  // "Não" changes nothing; "SI" is refused; a fourth letter cannot be typed.
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& c = dynamic_cast<TfrmEmpresasDlg&>(dlg);
    EXPECT_EQ(c.windowTitle(), "Confirmação !");
    QTest::mouseClick(c.bbtnNao, Qt::LeftButton);
    return c.result();
  });
  w.mnuExcluirClick();
  EXPECT_EQ(Campo("0007", "NOME"), "SETE LTDA");
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& c = dynamic_cast<TfrmEmpresasDlg&>(dlg);
    QTest::keyClicks(c.edtConfirma, "si");
    answers.Expect(mrOk).WithText(
        "Digite \"SIM\" corretamente caso queira excluir esta empresa.");
    QTest::mouseClick(c.bbtnSim, Qt::LeftButton);
    QTest::keyClicks(c.edtConfirma, "mx");
    EXPECT_EQ(c.edtConfirma->text(), "SIM");
    QTest::mouseClick(c.bbtnSim, Qt::LeftButton);
    answers.Expect(mrOk).WithCaption("Informação!").WithTextContaining("excluída do Sistema");
    return c.result();
  });
  // The real recycle bin is not the test's to fill: the folder goes first.
  ASSERT_TRUE(QDir(PastaEmpresa(DiretorioDados, "0007")).removeRecursively());
  w.mnuExcluirClick();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(Campo("0007", "NOME"), "<none>");
  EXPECT_TRUE(EmpresaAtual.isEmpty());
}

}  // namespace

namespace {

// While it lives, the listings the windows print land in impresso, previewed at once.
struct TListagemCapturada {
  QStringList impresso;
  bool condensado = false;
  TListagemCapturada() {
    ContaImpressoras = [] { return 1; };
    AutoVisualizarRelatorios = true;
    RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso, &condensado));
  }
  ~TListagemCapturada() {
    RegisterPreviewInterface(nullptr);
    ContaImpressoras = [] { return 0; };
  }
  TListagemCapturada(const TListagemCapturada&) = delete;
  TListagemCapturada& operator=(const TListagemCapturada&) = delete;
};

TEST_F(EmpresasFormTest, ListingPrintsTheTickedSections) {
  d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181");
  d.Empresa("0006", "SEIS LTDA", "2024");
  d.Empresa("0009", "NOVE LTDA", "2024");
  {
    TZrTable gesr, cgso;
    ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
    gesr.Append();
    gesr.FieldByName("CODIGO")->SetAsString("0003");
    gesr.FieldByName("NOME")->SetAsString("JOAO DA SILVA");
    gesr.FieldByName("QUALIFICA")->SetAsString("ADMINISTRADOR");
    gesr.Post();
    ASSERT_TRUE(AbreArquivo(cgso, "CGSO", "0005", "", "", false, false, true));
    cgso.Append();
    cgso.FieldByName("CODIGO")->SetAsString("0003");
    cgso.Post();
  }
  TListagemCapturada capturada;
  QStringList& impresso = capturada.impresso;
  const bool& condensado = capturada.condensado;
  TfrmEmpresasCon w;
  MostraAtivo(w);
  w.mnuRelatorio->trigger();
  w.dbcboCodIni->setCurrentText("0005");
  w.dbcboCodFim->setCurrentText("0006");
  w.chkComplementares->setChecked(false);
  {
    ScopedResponder answers(FalhaCaixa);
    QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  }
  const QString texto = impresso.join('\n');
  EXPECT_TRUE(condensado);
  for (const char* linha :
       {"RELATORIO DE EMPRESAS", "0005 - CINCO LTDA   Ano: 2024", "0006 - SEIS LTDA", "SOCIOS",
        "0003  JOAO DA SILVA", "ADMINISTRADOR", "Diário:"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha;
  for (const char* ausente : {"NOVE LTDA", "Contador:"}) EXPECT_FALSE(texto.contains(ausente));
}

// Company codes typed short in the listing's range are the stored codes.
TEST_F(EmpresasFormTest, ListingRangeTypedShortListsTheStoredCodes) {
  d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181");
  d.Empresa("0006", "SEIS LTDA", "2024");
  d.Empresa("0012", "DOZE LTDA", "2024");
  TListagemCapturada capturada;
  QStringList& impresso = capturada.impresso;
  TfrmEmpresasCon w;
  MostraAtivo(w);
  const struct {
    const char *ini, *fim;
    std::vector<const char*> listadas, fora;
  } casos[] = {{"5", "6", {"CINCO LTDA", "SEIS LTDA"}, {"DOZE LTDA"}},
               {"6", "12", {"SEIS LTDA", "DOZE LTDA"}, {"CINCO LTDA"}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ini) + ".." + c.fim);
    impresso.clear();
    w.mnuRelatorio->trigger();
    for (auto [combo, texto] : {std::pair{w.dbcboCodIni, c.ini}, std::pair{w.dbcboCodFim, c.fim}}) {
      combo->lineEdit()->clear();
      QTest::keyClicks(combo->lineEdit(), texto);
    }
    {
      ScopedResponder answers(FalhaCaixa);
      QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
    }
    w.bbtnCancelRel->click();
    const QString texto = impresso.join('\n');
    for (const char* n : c.listadas) EXPECT_TRUE(texto.contains(n)) << n;
    for (const char* n : c.fora) EXPECT_FALSE(texto.contains(n)) << n;
  }
}

}  // namespace
