// The partner association's lists and checks, and the page "&Sócios" of the company dialog
// driven as a user would.
#include "registers/socios.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/dmmain.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/ui/scoped_responder.h"
#include "registers/empresas_form.h"
#include "registers/pessoas.h"
#include "registers/socios_form.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/registers/empresas_fixture.h"
#include "tests/core/registro_teste.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

TEST(ListasSocio, KindsOfferTheirQualifications) {
  EXPECT_TRUE(QualificacoesDoTipo("0").isEmpty());
  EXPECT_EQ(QualificacoesDoTipo("1"),
            QStringList({"05 - ADMINISTRADOR", "10 - DIRETOR", "16 - PRESIDENTE",
                         "24 - SÓCIO COMANDITADO", "28 - SÓCIO GERENTE", "34 - TITULAR",
                         "36 - GERENTE DELGADO", "49 - SÓCIO ADMINISTRADOR"}));
  EXPECT_EQ(QualificacoesDoTipo("2"),
            QStringList({"16 - PRESIDENTE", "19 - SÍNDICO", "32 - TABELIÃO", "36 - GERENTE DELGADO"}));
  EXPECT_EQ(QualificacoesDoTipo("3"), QStringList({"34 - TITULAR"}));
  EXPECT_EQ(QualificacoesDoTipo("5").size(), 5);
  EXPECT_EQ(TextoCodigoLista(ListaQualificacaoSocio(), "06"), "06 - SÓCIO GERENTE");
  // Built from UTF-8 explicitly: Qt 6.4 compares some accented literals wrongly.
  EXPECT_EQ(TextoCodigoLista(ListaTipoResponsavel(), "0"),
            QString::fromUtf8("0 - NÃO É O RESPONSÁVEL PERANTE A RECEITA FEDERAL"));
  EXPECT_EQ(TextoCodigoLista(ListaQualificacaoSocio(), "11"), "");
  EXPECT_EQ(TextoCodigoLista(ListaQualificacaoSocio(), ""), "");
}

TEST(ListasSocio, SpedQualificationBothWays) {
  const struct {
    const char* item;
    const char* livre;
    const char* qual;
    const char* id;
  } casos[] = {{"900 - CONTABILISTA", "", "900", "CONTABILISTA"},
               {"900 - CONTADOR", "", "900", "CONTADOR"},
               {"999 - OUTROS", "auditor", "999", "AUDITOR"},
               {"205 - ADMINISTRADOR", "x", "205", "ADMINISTRADOR"},
               {"", "", "", ""}};
  for (const auto& c : casos) {
    QString qual, id;
    DecompoeQualificacaoSped(QString::fromUtf8(c.item), c.livre, qual, id);
    EXPECT_EQ(qual, c.qual) << c.item;
    EXPECT_EQ(id, c.id) << c.item;
    if (qual != "999" && !qual.isEmpty()) {
      EXPECT_EQ(TextoQualificacaoSped(qual, id), QString::fromUtf8(c.item));
    }
  }
  EXPECT_EQ(TextoQualificacaoSped("999", "AUDITOR"), "999 - OUTROS");
}

TEST(ListasSocio, ChecksInOrder) {
  const struct {
    TSocioEmpresa s;
    const char* mensagem;
  } casos[] = {
      {{"0000", "05", "1", "05", "", ""}, "Código do sócio não foi selecionado."},
      {{"0003", "", "1", "05", "", ""}, "Qualificação do sócio não foi selecionada."},
      {{"0003", "05", "", "", "", ""}, "Tipo do responsável não foi selecionado."},
      {{"0003", "05", "1", "", "", ""}, "Qualificação do responsável não foi selecionada."},
      {{"0003", "05", "0", "", "", ""}, ""},  // kind 0 asks for no qualification
      {{"0003", "05", "1", "28", "", ""}, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(VerificaSocioEmpresa(c.s), QString::fromUtf8(c.mensagem)) << c.mensagem;
}

class PaginaSociosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    d.Empresa("0001", "ALFA LTDA", "2024", "11222333000181");
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GESR", "", "", "", true, false, true));
    for (const auto& [c, n, s] : std::vector<std::tuple<QString, QString, QString>>{
             {"0003", "JOAO DA SILVA", "1"}, {"0004", "MARIA SOUZA", "0"}}) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(c);
      t.FieldByName("NOME")->SetAsString(n);
      t.FieldByName("SOCIO")->SetAsString(s);
      t.FieldByName("TIPO_DOC")->SetAsString("1");
      t.FieldByName("NUM_DOC")->SetAsString("52998224725");
      t.Post();
    }
  }
  QStringList Socios() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGSO", "0001", "", "", false, false, true));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList campos;
      for (const char* c : {"CODIGO", "QUALIFICA", "TPSOCRESP", "QUALRESP", "QUALSPED", "IDQUALSPED"})
        campos << t.FieldByName(c)->AsString().trimmed();
      r << campos.join('|');
    }
    return r;
  }
  // The company's dialog on its partners' page, as "Alterar" of the company browse opens it.
  template <class F>
  static void NaPaginaSocios(ScopedResponder& answers, F f) {
    TfrmEmpresasCon w;
    MostraAtivo(w);
    NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
      cad.pgcEmpresa->setCurrentWidget(cad.shtSocios);
      f(cad, *cad.pagSocios);
    });
    w.mnuAlterar->trigger();
  }
  TDadosTemp d;
  TdmMain dm;
};

TEST_F(PaginaSociosTest, InsertEditAndDeleteAPartner) {
  ScopedResponder answers(FalhaCaixa);
  NaPaginaSocios(answers, [&](TfrmEmpresasCad& cad, TPaginaSocios& p) {
    EXPECT_TRUE(p.bbtnInserir->isEnabled());
    // A new partner; the same code again is refused, a person who is not a partner too.
    answers.ExpectDialog([&](QDialog& d2) {
      auto& soc = dynamic_cast<TfrmEmpresaCadSoc&>(d2);
      MostraAtivo(soc);
      EXPECT_EQ(soc.windowTitle(), "Associação de sócios");
      EXPECT_EQ(QApplication::focusWidget(), soc.dbedtCodigo);
      QTest::keyClicks(soc.dbedtCodigo, "3");
      soc.cboQualificacao->setFocus();
      QCoreApplication::processEvents();
      EXPECT_EQ(soc.lblNomeSocio->text(), "JOAO DA SILVA");
      soc.cboQualificacao->setCurrentIndex(5);  // 06 - SÓCIO GERENTE
      soc.cboTipoResp->setCurrentIndex(1);
      EXPECT_TRUE(soc.cboQualResp->isEnabled());
      answers.Expect(mrOk)
          .WithCaption("Atenção !")
          .WithText("Qualificação do responsável não foi selecionada.");
      QTest::mouseClick(soc.bbtnOk, Qt::LeftButton);
      soc.cboQualResp->setCurrentText("28 - SÓCIO GERENTE");
      soc.cboQualSped->setCurrentText("999 - OUTROS");
      EXPECT_TRUE(soc.edtOutros->isVisible());
      QTest::keyClicks(soc.edtOutros, "auditor");
      QTest::mouseClick(soc.bbtnOk, Qt::LeftButton);
      QCoreApplication::processEvents();
      // The next partner starts empty.
      EXPECT_EQ(soc.cboQualificacao->currentIndex(), -1);
      soc.dbedtCodigo->setFocus();
      QTest::keyClicks(soc.dbedtCodigo, "3");
      answers.Expect(mrOk).WithText("Este sócio já está cadastrado. Tente outro código.");
      soc.cboQualificacao->setFocus();
      QCoreApplication::processEvents();
      soc.dbedtCodigo->selectAll();
      QTest::keyClicks(soc.dbedtCodigo, "4");
      // Known only as an accountant: the person's register opens to make a partner of it.
      answers.ExpectDialog([&](QDialog& d3) {
        auto& pessoa = dynamic_cast<TfrmSocContRespCad&>(d3);
        MostraAtivo(pessoa);
        EXPECT_TRUE(pessoa.chkSocio->isChecked());
        EXPECT_FALSE(pessoa.chkSocio->isEnabled());
        QTest::mouseClick(pessoa.bbtnOk, Qt::LeftButton);
        return pessoa.result();
      });
      soc.cboQualificacao->setFocus();
      QCoreApplication::processEvents();
      EXPECT_EQ(answers.Pending(), 0);
      EXPECT_FALSE(soc.lblNomeSocio->text().isEmpty());
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      soc.reject();
      return soc.result();
    });
    QTest::mouseClick(p.bbtnInserir, Qt::LeftButton);
    // Editing preselects the stored entries.
    answers.ExpectDialog([&](QDialog& d2) {
      auto& soc = dynamic_cast<TfrmEmpresaCadSoc&>(d2);
      MostraAtivo(soc);
      EXPECT_FALSE(soc.dbedtCodigo->isEnabled());
      EXPECT_EQ(soc.cboQualificacao->currentText(), "06 - SÓCIO GERENTE");
      EXPECT_EQ(soc.cboQualResp->currentText(), "28 - SÓCIO GERENTE");
      EXPECT_EQ(soc.cboQualSped->currentText(), "999 - OUTROS");
      EXPECT_EQ(soc.edtOutros->text(), "AUDITOR");
      soc.cboTipoResp->setCurrentIndex(0);  // not the responsible: no qualification
      EXPECT_FALSE(soc.cboQualResp->isEnabled());
      soc.cboQualSped->setCurrentText("900 - CONTABILISTA");
      QTest::mouseClick(soc.bbtnOk, Qt::LeftButton);
      EXPECT_FALSE(soc.isVisible());
      return soc.result();
    });
    QTest::mouseClick(p.bbtnAlterar, Qt::LeftButton);
    EXPECT_EQ(Socios(), QStringList({"0003|06|0||900|CONTABILISTA"}));
    answers.Expect(mrNo)
        .WithCaption("Confirmação!")
        .WithText("Confirma a exclusão do sócio \"JOAO DA SILVA\"?")
        .WithDefault(mrNo);
    QTest::mouseClick(p.bbtnExcluir, Qt::LeftButton);
    EXPECT_EQ(Socios().size(), 1);
    answers.Expect(mrYes).WithText("Confirma a exclusão do sócio \"JOAO DA SILVA\"?");
    QTest::mouseClick(p.bbtnExcluir, Qt::LeftButton);
    EXPECT_TRUE(Socios().isEmpty());
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  EXPECT_EQ(answers.Pending(), 0);
}

// A SPED code the list lacks is kept through an edit of something else: taken for "no
// qualification", the partner would leave the SPED signatures.
TEST_F(PaginaSociosTest, UnlistedSpedQualificationSurvivesAnEdit) {
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGSO", "0001", "", "", false, false, true));
    t.Append();
    for (const auto& [c, v] : std::vector<std::pair<const char*, const char*>>{
             {"CODIGO", "0003"}, {"QUALIFICA", "06"}, {"TPSOCRESP", "0"},
             {"QUALSPED", "910"}, {"IDQUALSPED", "REPRESENTANTE LEGAL"}})
      t.FieldByName(c)->SetAsString(c == std::string("IDQUALSPED") ? QString::fromUtf8(v) : v);
    t.Post();
  }
  ScopedResponder answers(FalhaCaixa);
  NaPaginaSocios(answers, [&](TfrmEmpresasCad& cad, TPaginaSocios& p) {
    answers.ExpectDialog([&](QDialog& d2) {
      auto& soc = dynamic_cast<TfrmEmpresaCadSoc&>(d2);
      MostraAtivo(soc);
      EXPECT_EQ(soc.cboQualSped->currentText(), "910 - REPRESENTANTE LEGAL");
      soc.cboQualificacao->setCurrentIndex(4);  // another qualification, the SPED one untouched
      QTest::mouseClick(soc.bbtnOk, Qt::LeftButton);
      EXPECT_FALSE(soc.isVisible());
      return soc.result();
    });
    QTest::mouseClick(p.bbtnAlterar, Qt::LeftButton);
    ASSERT_EQ(Socios().size(), 1);
    EXPECT_TRUE(Socios().at(0).endsWith("|910|REPRESENTANTE LEGAL")) << Socios().at(0).toStdString();
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  EXPECT_EQ(answers.Pending(), 0);
}

}  // namespace
