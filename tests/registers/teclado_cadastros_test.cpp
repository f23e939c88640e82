// The registers typed as a typist does, keys only: what is typed lands in the field the typist
// looked at, and every Alt+letter of a window reaches one caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "registers/cidades.h"
#include "registers/empresas.h"
#include "registers/empresas_form.h"
#include "registers/pessoas.h"
#include "registers/socios_form.h"
#include "tests/common/atalhos.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/registers/empresas_fixture.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class TecladoCadastros : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    LimpaEmpresaAtiva();
    FieldNavigationHook::Install();
    d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181");
  }
  void TearDown() override {
    FieldNavigationHook::Uninstall();
    LimpaEmpresaAtiva();
  }
  static QString CampoEmpresa(const char* campo) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    if (!t.Locate("CODIGO", "0005", {})) return "<none>";
    return t.FieldByName(campo)->AsString().trimmed();
  }
  // Keys typed into whatever holds the focus, as a typist does without looking.
  static void Tecla(int tecla) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla)); }
  static void Texto(const char* texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
  static void Alt(int tecla) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), Qt::AltModifier);
  }
  // The register's browse shown and its Incluir: `passos` run in the shown dialog and give
  // its result; the boxes on the way are all the ones `answers` expects.
  template <class TCon, class TCad>
  static void Inclui(ScopedResponder& answers, const std::function<int(TCad&)>& passos) {
    TCon w;
    MostraAtivo(w);
    answers.ExpectDialog([&](QDialog& dlg) {
      auto& cad = dynamic_cast<TCad&>(dlg);
      MostraAtivo(cad);
      return passos(cad);
    });
    w.mnuIncluir->trigger();
    EXPECT_EQ(answers.Pending(), 0);
  }
  TDadosTemp d;
  TdmMain dm;
};

// From the accountant Enter walks its start and end dates before the document: the dates are
// stored and the CNPJ typed after them lands in the number.
TEST_F(TecladoCadastros, TheAccountantsDatesComeBeforeTheDocument) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    cad.dbedtContador->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbdtContDIni);
    Texto("01022024");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbdtContDFim);
    Texto("31122024");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboTipoDoc);
    // Up from the kind goes back to the end date, Enter forward again.
    Tecla(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbdtContDFim);
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.medtNumDoc);
    cad.medtNumDoc->selectAll();
    Texto("11444777000161");
    Tecla(Qt::Key_Tab);
    cad.pgcEmpresa->setCurrentWidget(cad.shtCadastrais);
    cad.dbedtNomeRed->setFocus();
    Texto("cinco");
    answers.Expect(mrOk).WithTextContaining("Lembre-se de fazer");
    answers.Expect(mrNo).WithCaption("Importante !");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(CampoEmpresa("CONT_DINI"), "01/02/2024");
  EXPECT_EQ(CampoEmpresa("CONT_DFIM"), "31/12/2024");
  EXPECT_EQ(CampoEmpresa("NUM_DOC"), "11444777000161");
}

// The person's register: Down on the kind changes the kind and stays there; Enter moves to
// the number, where the CPF typed next is kept.
TEST_F(TecladoCadastros, DownOnTheKindKeepsTheFocusAndTheNumberTyped) {
  ScopedResponder answers(FalhaCaixa);
  Inclui<TfrmSocContRespCon, TfrmSocContRespCad>(answers, [&](TfrmSocContRespCad& cad) {
    cad.dbedtCodigo->setFocus();
    Texto("7");
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    Texto("ana");
    cad.dbcboTipoDoc->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Tecla(Qt::Key_Down);
    EXPECT_EQ(cad.dbcboTipoDoc->currentText(), "C.P.F.");
    EXPECT_EQ(QApplication::focusWidget(), cad.dbcboTipoDoc);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNumDoc);
    Texto("52998224725");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtRG);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "GESR", "", "", "", true, false, true));
  ASSERT_TRUE(t.Locate("CODIGO", "0007", {}));
  EXPECT_EQ(t.FieldByName("TIPO_DOC")->AsString().trimmed(), "1");
  EXPECT_EQ(t.FieldByName("NUM_DOC")->AsString().trimmed(), "52998224725");
}

// Every Alt+letter of the company dialog (each page), the partner association and the
// person's register reaches one caption; the SPED qualification's reaches its list.
TEST_F(TecladoCadastros, EachAltLetterReachesOneCaption) {
  {
    TfrmEmpresasCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
      EXPECT_EQ(atalhos::Conflitos(&cad), QStringList());
      if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
        for (int i = 0; i < cad.pgcEmpresa->count(); ++i) {
          cad.pgcEmpresa->setCurrentIndex(i);
          QTest::qWait(200);
          cad.grab().save(pasta + QString("/empresa_%1.png").arg(i));
        }
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
    });
    w.mnuAlterar->trigger();
  }
  {
    TfrmSocContRespCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    answers.ExpectDialog([&](QDialog& dlg) {
      MostraAtivo(dlg);
      EXPECT_EQ(atalhos::Conflitos(&dlg), QStringList());
      dlg.done(QDialog::Rejected);
      return int(QDialog::Rejected);
    });
    w.mnuIncluir->trigger();
  }
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GESR", "", "", "", true, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString("0003");
    t.FieldByName("NOME")->SetAsString("JOAO DA SILVA");
    t.FieldByName("SOCIO")->SetAsString("1");
    t.Post();
  }
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtSocios);
    answers.ExpectDialog([&](QDialog& d2) {
      auto& soc = dynamic_cast<TfrmEmpresaCadSoc&>(d2);
      MostraAtivo(soc);
      EXPECT_EQ(atalhos::Conflitos(&soc), QStringList());
      QTest::keyClicks(soc.dbedtCodigo, "3");  // a partner, then on past its code
      soc.cboQualificacao->setFocus();
      QCoreApplication::processEvents();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
      QCoreApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), soc.cboQualSped);
      soc.done(QDialog::Rejected);
      return int(QDialog::Rejected);
    });
    cad.pagSocios->bbtnInserir->click();
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuAlterar->trigger();
}

// Alt+C is Cancela's alone in the company dialog, and its question keeps the typed company
// unless Sim is chosen: Não is the default, and the focus stays in the field it was in.
TEST_F(TecladoCadastros, AltCAsksWithNaoTheDefaultAndKeepsTheField) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    Alt(Qt::Key_M);  // "Co&mplementos"
    ASSERT_EQ(QApplication::focusWidget(), cad.dbedtContador);
    answers.Expect(mrNo).WithText("Deseja cancelar operação ?").WithDefault(mrNo);
    Alt(Qt::Key_C);
    QTest::qWait(50);  // a button's letter presses it a moment later
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtContador);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(answers.Pending(), 0);
}

// Alterar on a company starts in its name. The letter of a page's tab shows the page and puts
// the focus in its first field, so the code typed next is not a new name; the letter of a
// caption on a page not shown shows that page (the nearest after the one on show when two
// have it) and reaches its field; a letter no caption has types nothing.
TEST_F(TecladoCadastros, AnAltLetterReachesItsFieldOnAnyPage) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    ASSERT_EQ(QApplication::focusWidget(), cad.dbedtNome);
    Alt(Qt::Key_M);  // "Co&mplementos"
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtComplementos);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtContador);
    Texto("900");
    EXPECT_EQ(cad.dbedtNome->Text(), "CINCO LTDA");
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Backspace);
    Alt(Qt::Key_H);  // "&Histórico padrão :" on "Contábil"
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtContabil);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboTipoHist);
    Alt(Qt::Key_I);  // "Cadastra&is"
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtCadastrais);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNomeRed);
    Alt(Qt::Key_G);  // "Ór&gão de registro :" before "&Grupo lanç. padrão :"
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtComplementos);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtOrgao);
    Alt(Qt::Key_W);
    Alt(Qt::Key_K);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtOrgao);
    EXPECT_EQ(cad.dbedtOrgao->Text(), "");
    EXPECT_EQ(cad.dbedtNome->Text(), "CINCO LTDA");
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(CampoEmpresa("NOME"), "CINCO LTDA");
}

// Enter walks the CNAE, then Simples, then the books on the next page; Down on Simples
// chooses, and Up from the first book comes back to Simples.
TEST_F(TecladoCadastros, SimplesComesAfterTheCnae) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    cad.dbedtCnae->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboSimples);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboSimples);
    EXPECT_EQ(cad.cboSimples->currentIndex(), 0);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtContabil);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtLivro[0]);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(cad.pgcEmpresa->currentWidget(), cad.shtComplementos);
    EXPECT_EQ(QApplication::focusWidget(), cad.cboSimples);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(answers.Pending(), 0);
}

// Every register's dialog: a letter no caption has types nothing into the code ("33y"), and
// Esc closes the dialog (after its question on a new record).
TEST_F(TecladoCadastros, ARegisterTypesNoAltLetterAndEscCloses) {
  ScopedResponder answers(FalhaCaixa);
  Inclui<TfrmCidadesCon, TfrmCidadesCad>(answers, [&](TfrmCidadesCad& cad) {
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    Texto("33");
    Alt(Qt::Key_Y);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    EXPECT_EQ(cad.dbedtCodigo->Text().remove(' '), "33");
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(cad.isVisible());
    return cad.result();
  });
}

// The second person of a series starts as the first did, a firm: Alt+T and Down make it a
// person, and the CPF typed is kept as one. A CPF left under C.N.P.J. is refused at OK.
TEST_F(TecladoCadastros, TheNextPersonOfASeriesStartsAsTheFirst) {
  ScopedResponder answers(FalhaCaixa);
  Inclui<TfrmSocContRespCon, TfrmSocContRespCad>(answers, [&](TfrmSocContRespCad& cad) {
    const auto pessoa = [&](const char* codigo, const char* nome, bool cpf) {
      cad.dbedtCodigo->setFocus();
      Texto(codigo);
      cad.dbedtNome->setFocus();
      QCoreApplication::processEvents();
      Texto(nome);
      EXPECT_EQ(cad.dbcboTipoDoc->currentText(), "C.N.P.J.") << codigo;
      Alt(Qt::Key_T);
      EXPECT_EQ(QApplication::focusWidget(), cad.dbcboTipoDoc);
      if (cpf) Tecla(Qt::Key_Down);
      Tecla(Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNumDoc);
      Texto("11144477735");
    };
    // OK by its letter from the number: the new record asks nothing of the number left.
    pessoa("7", "ana", true);
    Alt(Qt::Key_O);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    pessoa("8", "bia", true);
    Alt(Qt::Key_O);
    pessoa("9", "caio", false);
    answers.Expect(mrNo).WithText("Número do documento inválido!\rDeseja corrigir?");
    answers.Expect(mrOk).WithText(QString::fromUtf8(
        "Número do documento inválido: um C.N.P.J. tem 14 dígitos."));
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_TRUE(cad.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNumDoc);
    cad.done(QDialog::Rejected);
    return cad.result();
  });
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "GESR", "", "", "", true, false, true));
  for (const char* codigo : {"0007", "0008"}) {
    ASSERT_TRUE(t.Locate("CODIGO", codigo, {})) << codigo;
    EXPECT_EQ(t.FieldByName("TIPO_DOC")->AsString().trimmed(), "1") << codigo;
    EXPECT_EQ(t.FieldByName("NUM_DOC")->AsString().trimmed(), "11144477735") << codigo;
  }
  EXPECT_FALSE(t.Locate("CODIGO", "0009", {}));
}

}  // namespace
