// The company windows' links to the other registers: unknown codes open the register's dialog
// with the code filled in, the browse's looked-up columns, the look-ups' filters and the
// keyboard path from the document kind back to the accountant.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/scoped_responder.h"
#include "registers/empresas_form.h"
#include "registers/empresas_lookup.h"
#include "registers/pessoas.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/registers/empresas_fixture.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

// A row of a shared register: CODIGO then field/value pairs.
void LigacoesLinha(const char* arquivo,
                   std::initializer_list<std::pair<const char*, const char*>> campos) {
  TZrTable t;
  const bool geral = QString(arquivo).startsWith("GE");
  ASSERT_TRUE(AbreArquivo(t, arquivo, "", "", "", geral, false, true));
  t.Append();
  for (const auto& [c, v] : campos) t.FieldByName(c)->SetAsString(v);
  t.Post();
}

QString Valor(const char* arquivo, const QString& codigo, const char* campo) {
  TZrTable t;
  const bool geral = QString(arquivo).startsWith("GE");
  EXPECT_TRUE(AbreArquivo(t, arquivo, "", "", "", geral, false, true));
  if (!t.Locate("CODIGO", codigo, {})) return "<none>";
  return t.FieldByName(campo)->AsString().trimmed();
}

TField* CampoAtual(const char* campo) {
  return DataSourceAtual->DataSet()->FieldByName(campo);
}

class EmpresasLigacoesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    LimpaEmpresaAtiva();
    d.Empresa("0005", "CINCO LTDA", "2024", "11222333000181");
  }
  void TearDown() override { LimpaEmpresaAtiva(); }
  // Types into the field and leaves it for the name, as a user tabbing away would.
  static void DigitaESai(TfrmEmpresasCad& cad, QWidget* pagina, QWidget* campo,
                         const QString& texto) {
    cad.pgcEmpresa->setCurrentWidget(pagina);
    campo->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(campo, texto);
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
  }
  TDadosTemp d;
  TdmMain dm;
};

TEST_F(EmpresasLigacoesTest, UnknownCodesOpenTheirRegisterWithTheCodeFilledIn) {
  LigacoesLinha("GESR", {{"CODIGO", "0002"}, {"NOME", "SEM FLAG"}, {"CONTADOR", "0"},
                 {"TIPO_DOC", "1"}, {"NUM_DOC", "52998224725"}});
  const struct {
    const char* nome;
    QWidget* TfrmEmpresasCad::*pagina;
    const char* digitado;
    const char* arquivo;
    const char* codigo;  // the code the dialog receives and the register then holds
    std::initializer_list<std::pair<const char*, const char*>> preenche;
    const char* flag;  // a field the dialog must have set beforehand
  } casos[] = {
      {"cidade", &TfrmEmpresasCad::shtCadastrais, "3550308", "GECD", "3550308",
       {{"NOME", "SAO PAULO"}, {"UF", "SP"}}, nullptr},
      {"cnae", &TfrmEmpresasCad::shtComplementos, "6920601", "GECN", "6920601",
       {{"NOME", "CONTABILIDADE"}}, nullptr},
      {"contador novo", &TfrmEmpresasCad::shtComplementos, "9", "GESR", "0009",
       {{"NOME", "CONTADORA"}, {"TIPO_DOC", "1"}, {"NUM_DOC", "52998224725"}}, "CONTADOR"},
      {"pessoa sem flag", &TfrmEmpresasCad::shtComplementos, "2", "GESR", "0002", {},
       "CONTADOR"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TfrmEmpresasCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
      QWidget* campo = c.arquivo == QString("GECD")   ? static_cast<QWidget*>(cad.dbedtCodMun)
                       : c.arquivo == QString("GECN") ? static_cast<QWidget*>(cad.dbedtCnae)
                                                      : static_cast<QWidget*>(cad.dbedtContador);
      // A new record the program opens by itself is asked for first, No the default.
      if (QString(c.nome) != "pessoa sem flag")
        answers.Expect(mrYes)
            .WithCaption("Confirmação !")
            .WithTextContaining("inexistente. Deseja cadastrar ?")
            .WithDefault(mrNo);
      answers.ExpectDialog([&](QDialog& dlg) {
        MostraAtivo(dlg);
        EXPECT_TRUE(AbertoDeOutroForm);
        EXPECT_EQ(CampoAtual("CODIGO")->AsString().trimmed(), c.codigo);
        if (c.flag) {
          EXPECT_EQ(CampoAtual(c.flag)->AsString(), "1");
        }
        if (auto* p = dynamic_cast<TfrmSocContRespCad*>(&dlg)) {
          EXPECT_FALSE(p->chkContador->isEnabled());
        }
        for (const auto& [f, v] : c.preenche) CampoAtual(f)->SetAsString(v);
        QTest::mouseClick(static_cast<TfrmPadraoCad&>(dlg).bbtnOk, Qt::LeftButton);
        return dlg.result();
      });
      DigitaESai(cad, cad.*c.pagina, campo, c.digitado);
      EXPECT_EQ(answers.Pending(), 0);
      // Back in the field; leaving it again passes.
      MostraAtivo(cad);
      EXPECT_EQ(cad.focusWidget(), campo);
      cad.dbedtNome->setFocus();
      QCoreApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNome);
      if (campo == cad.dbedtCodMun) {
        EXPECT_EQ(cad.lblCidade->text(), "SAO PAULO - SP");
      }
      if (campo == cad.dbedtContador) {
        EXPECT_TRUE(cad.lblContador->text().startsWith("- "));
      }
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
    });
    w.mnuAlterar->trigger();
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_NE(Valor(c.arquivo, c.codigo, "NOME"), "<none>");
    if (c.flag) {
      EXPECT_EQ(Valor(c.arquivo, c.codigo, c.flag), "1");
    }
  }
}

TEST_F(EmpresasLigacoesTest, UnknownCurrencyIsRegisteredWhenTheUserAgrees) {
  for (const bool aceita : {false, true}) {
    SCOPED_TRACE(aceita);
    TfrmEmpresasCon w;
    MostraAtivo(w);
    ScopedResponder answers(FalhaCaixa);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
      answers.Expect(aceita ? mrYes : mrNo)
          .WithCaption("Confirmação !")
          .WithText("Código inexistente. Deseja cadastrar ?")
          .WithDefault(mrNo);
      if (aceita)
        answers.ExpectDialog([&](QDialog& dlg) {
          MostraAtivo(dlg);
          EXPECT_FALSE(AbertoDeOutroForm);
          EXPECT_EQ(CampoAtual("CODIGO")->AsString().trimmed(), "007");
          CampoAtual("NOME")->SetAsString("DOLAR");
          CampoAtual("SIGLA")->SetAsString("US$");
          auto& cad2 = static_cast<TfrmPadraoCad&>(dlg);
          QTest::mouseClick(cad2.bbtnOk, Qt::LeftButton);
          // A further new currency begins until the dialog is closed.
          EXPECT_EQ(DataSourceAtual->DataSet()->State(), dsInsert);
          answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
          dlg.reject();
          return dlg.result();
        });
      DigitaESai(cad, cad.shtContabil, cad.dbedtMoeda, "7");
      EXPECT_EQ(answers.Pending(), 0);
      EXPECT_EQ(cad.lblMoeda->text(), aceita ? "- DOLAR (US$)" : "");
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
    });
    w.mnuAlterar->trigger();
    EXPECT_EQ(answers.Pending(), 0);
  }
  EXPECT_EQ(Valor("CGMI", "007", "NOME"), "DOLAR");
}

TEST_F(EmpresasLigacoesTest, BrowseShowsCityStateAndAccountant) {
  LigacoesLinha("GECD", {{"CODIGO", "3550308"}, {"NOME", "SAO PAULO"}, {"UF", "SP"}});
  LigacoesLinha("GESR", {{"CODIGO", "0003"}, {"NOME", "ANA CONTADORA"}, {"CONTADOR", "1"}});
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(t.Locate("CODIGO", "0005", {}));
    t.Edit();
    t.FieldByName("COD_MUN")->SetAsString("3550308");
    t.FieldByName("CONTADOR")->SetAsString("0003");
    t.Post();
  }
  d.Empresa("0006", "SEIS LTDA", "2024");  // no city, no accountant
  TfrmEmpresasCon w;
  MostraAtivo(w);
  QStringList titulos;
  for (int i = 0; i < w.kitdbgrdConsulta->ColumnCount(); ++i)
    titulos << w.kitdbgrdConsulta->Columns(i)->Title()->Caption;
  for (const char* t : {"Cidade", "UF", "Contador"}) EXPECT_TRUE(titulos.contains(t)) << t;
  const struct {
    const char *codigo, *cidade, *uf, *contador;
  } linhas[] = {{"0005", "SAO PAULO", "SP", "ANA CONTADORA"}, {"0006", "", "", ""}};
  for (const auto& l : linhas) {
    SCOPED_TRACE(l.codigo);
    ASSERT_TRUE(w.tab->Locate("CODIGO", l.codigo, {}));
    EXPECT_EQ(w.tab->FieldByName("CIDADE")->AsString().trimmed(), l.cidade);
    EXPECT_EQ(w.tab->FieldByName("UF")->AsString().trimmed(), l.uf);
    EXPECT_EQ(w.tab->FieldByName("NOMECONTAD")->AsString().trimmed(), l.contador);
  }
  if (qEnvironmentVariableIsSet("ORB_SHOT")) {
    w.resize(1180, 420);
    w.show();
    QTest::qWait(200);
    w.grab().save(qEnvironmentVariable("ORB_SHOT"));
  }
}

TEST_F(EmpresasLigacoesTest, CentralisingLookUpOffersOnlyOtherUncentralisedCompanies) {
  d.Empresa("0001", "UM", "2024");
  d.Empresa("0002", "DOIS", "2024", {}, {}, "0001");
  d.Empresa("0003", "TRES", "2024");
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  QStringList vistos;
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    answers.ExpectDialog([&](QDialog& dlgBase) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
      MostraAtivo(dlg);
      TDataSet* ds = dlg.Dados();
      for (ds->First(); !ds->Eof(); ds->Next()) vistos << ds->FieldByName("CODIGO")->AsString();
      dlg.reject();
      return dlg.result();
    });
    cad.pgcEmpresa->setCurrentWidget(cad.shtContabil);
    cad.dbedtCodCentral->setFocus();
    QTest::keyClick(cad.dbedtCodCentral, Qt::Key_F2);
    EXPECT_EQ(answers.Pending(), 0);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  ASSERT_TRUE(w.tab->Locate("CODIGO", "0005", {}));
  w.mnuAlterar->trigger();
  EXPECT_EQ(vistos, QStringList({"0001", "0003"}));
}

// Up on the kind goes back to the field before it (the accountant's end date, between the
// accountant and the kind), without changing the kind.
TEST_F(EmpresasLigacoesTest, UpOnTheDocumentKindGoesBackToTheAccountantsDates) {
  TfrmEmpresasCon w;
  MostraAtivo(w);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    cad.cboTipoDoc->setFocus();
    QCoreApplication::processEvents();
    const int tipo = cad.cboTipoDoc->currentIndex();
    QTest::keyClick(cad.cboTipoDoc, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbdtContDFim);
    EXPECT_EQ(cad.cboTipoDoc->currentIndex(), tipo);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(answers.Pending(), 0);
}

}  // namespace
