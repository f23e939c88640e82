// Cost centres and account shares: list lines, the 100% rule in both views, writing the
// lists, and the centres that cannot be deleted.
#include "registers/centros.h"

#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/ui/scoped_responder.h"
#include "registers/centros_form.h"
#include "registers/contas_form.h"
#include "tests/registers/plano_fixture.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

TEST(LinhasAssociacao, TextsAndParsing) {
  EXPECT_EQ(TextoPercentual(50), "50");
  EXPECT_EQ(TextoPercentual(33.33), "33,33");
  EXPECT_EQ(TextoPercentual(12.5), "12,5");
  EXPECT_EQ(TextoPercentualDigitado("50"), "50,00");
  EXPECT_EQ(TextoPercentualDigitado(""), "");
  EXPECT_DOUBLE_EQ(LePercentual("33,34"), 33.34);
  EXPECT_DOUBLE_EQ(LePercentual("abc"), 0);
  EXPECT_EQ(LinhaAssociacao("0001", "ADM ", ""), "0001 - ADM - 0%");
  const TLinhaAssociacao l = LeLinhaAssociacao("1.1.1.01.00001 - CAIXA - GERAL - 33,33%");
  EXPECT_EQ(l.codigo, "1110100001");
  EXPECT_DOUBLE_EQ(l.perc, 33.33);
  // Hundredths do not drift: three thirds make exactly 100.
  EXPECT_FALSE(ExcedeCem({"0001 - A - 33,33%", "0002 - B - 33,33%"}, 33.34));
  EXPECT_EQ(ExcedeCem({"0001 - A - 60%", "0002 - B - 40%"}, 1), 10100);
  EXPECT_EQ(MensagemExcedeCem(10100),
            "A distribuição dos saldos não pode ultrapassar a 100%.\rCom este centro de custo o "
            "total dos saldos seria de 101%.");
}

// A typed share is digits with a decimal comma or point; anything else counts as 0, so a
// minus sign cannot turn into a positive share when the list line is read back.
TEST(LinhasAssociacao, OnlyPlainNumbersAreShares) {
  const struct {
    const char* texto;
    double perc;
  } casos[] = {{"12,5", 12.5}, {"+12.5", 12.5}, {"50%", 50}, {",5", 0.5}, {"12.", 12},
               {"-50", 0},     {"1e3", 0},      {"nan", 0}, {"inf", 0},  {"1,2,3", 0}};
  for (const auto& c : casos) {
    EXPECT_DOUBLE_EQ(LePercentual(c.texto), c.perc) << c.texto;
    const QString linha = LinhaAssociacao("0001", "ADM", TextoPercentualDigitado(c.texto));
    EXPECT_DOUBLE_EQ(LeLinhaAssociacao(linha).perc, c.perc) << linha.toStdString();
  }
  // An absurd stored value still counts as over 100%.
  EXPECT_GT(Centesimos(1e300), 10000);
  EXPECT_EQ(Centesimos(std::nan("")), 0);
}

class CentrosTeste : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    PlanoPequeno();
    ASSERT_TRUE(AbreArquivo(cgcc, "CGCC", "0001", "2024", "", false, false, true));
    ASSERT_TRUE(AbreArquivo(cgrc, "CGRC", "0001", "2024", "", false, false, true));
    for (const char* cc : {"0001", "0002", "0003"})
      cgcc.AppendRecord({cc, QString("CENTRO ") + cc});
  }
  TZrTable cgcc, cgrc;
};

TEST_F(CentrosTeste, AccountViewKeepsTheSharesAtMostAHundred) {
  cgrc.AppendRecord({"0001", "1110100001", 60.0});
  cgrc.AppendRecord({"0002", "1110100001", 40.0});
  ASSERT_TRUE(plano.LocalizaChave({"1110100001"}));
  ScopedResponder r(FalhaMensagem);
  TfrmCentroCustoAssociacoes f(c, true, &plano);
  ASSERT_EQ(f.lbxCentroCusto->count(), 2);
  EXPECT_EQ(f.lbxCentroCusto->item(0)->text(), "0001 - CENTRO 0001 - 60%");
  EXPECT_EQ(f.lblNumTot->text(), "100% ");
  f.edtCentroCusto->SetText("3");
  f.medtPercentConta->setText("1");
  r.Expect(mrOk).WithText(MensagemExcedeCem(10100));
  EXPECT_FALSE(f.bbtnJogaProListContaClick());
  // Changing the 40 line to 41 is refused and the 40 line stays.
  f.edtCentroCusto->SetText("0002");
  f.medtPercentConta->setText("41");
  r.Expect(mrYes).WithText("Este Centro de Custo já está associado, deseja alterar?.");
  r.Expect(mrOk).WithText(MensagemExcedeCem(10100));
  EXPECT_FALSE(f.bbtnJogaProListContaClick());
  ASSERT_EQ(f.lbxCentroCusto->count(), 2);
  EXPECT_EQ(f.lbxCentroCusto->item(1)->text(), "0002 - CENTRO 0002 - 40%");
  // 35 is accepted and written at OK.
  f.edtCentroCusto->SetText("0002");
  f.medtPercentConta->setText("35");
  r.Expect(mrYes);
  EXPECT_TRUE(f.bbtnJogaProListContaClick());
  EXPECT_EQ(f.lblNumTot->text(), "95% ");
  f.bbtnOkClick();
  ASSERT_TRUE(cgrc.LocalizaChave({"0002", "1110100001"}));
  EXPECT_DOUBLE_EQ(cgrc.FieldByName("PERC")->AsFloat(), 35.0);
  // A minus sign is no discount on the other shares.
  f.edtCentroCusto->SetText("0003");
  f.medtPercentConta->setText("-50");
  EXPECT_TRUE(f.bbtnJogaProListContaClick());
  EXPECT_EQ(f.lbxCentroCusto->item(2)->text(), "0003 - CENTRO 0003 - 0,00%");
  EXPECT_EQ(f.lblNumTot->text(), "95% ");
  // An unknown centre.
  f.edtCentroCusto->SetText("0009");
  r.Expect(mrOk).WithText("Este Centro de Custo não existe. Tente outro.");
  EXPECT_FALSE(f.bbtnJogaProListContaClick());
}

TEST_F(CentrosTeste, CentreViewRefusesSyntheticAccountsAndOverAHundred) {
  cgrc.AppendRecord({"0002", "1110100001", 100.0});
  ASSERT_TRUE(cgcc.LocalizaChave({"0001"}));
  ScopedResponder r(FalhaMensagem);
  TfrmCentroCustoAssociacoes f(c, false, &cgcc);
  const QString dica = "Clique no Item para mostrar sua descrição...";
  EXPECT_EQ(f.lbxContas->toolTip(), dica);
  f.edtConta->SetText("1110100000");
  f.medtPercentual->setText("10");
  r.Expect(mrOk).WithText("Esta conta não é uma conta Analítica. Tente outra.");
  EXPECT_FALSE(f.bbtnJogaProListClick());
  f.edtConta->SetText("1110100001");
  r.Expect(mrOk).WithText(MensagemExcedeCem(11000));
  EXPECT_FALSE(f.bbtnJogaProListClick());
  f.edtConta->SetText("1110100002");
  f.medtPercentual->setText("");
  r.Expect(mrOk).WithText("Informe a porcentagem a ser distribuida a esta conta.");
  EXPECT_FALSE(f.bbtnJogaProListClick());
  f.medtPercentual->setText("50");
  EXPECT_TRUE(f.bbtnJogaProListClick());
  EXPECT_EQ(f.lbxContas->item(0)->text(), "1.1.1.01.00002 - FUNDO FIXO - 50,00%");
  // A clicked line is the hint; none selected brings the question back.
  emit f.lbxContas->itemClicked(f.lbxContas->item(0));
  EXPECT_EQ(f.lbxContas->toolTip(), f.lbxContas->item(0)->text());
  f.lbxContas->item(0)->setSelected(true);
  f.lbxContas->clearSelection();
  EXPECT_EQ(f.lbxContas->toolTip(), dica);
  // Moving to the next centre writes the list first.
  f.Move(1);
  ASSERT_TRUE(cgrc.LocalizaChave({"0001", "1110100002"}));
  EXPECT_DOUBLE_EQ(cgrc.FieldByName("PERC")->AsFloat(), 50.0);
  EXPECT_EQ(f.medtCodigo->Text(), "0002");
  ASSERT_EQ(f.lbxContas->count(), 1);
  // A deleted share stays deleted after Cancela.
  f.lbxContas->setCurrentRow(0);
  f.lbxContas->item(0)->setSelected(true);
  r.Expect(mrYes).WithText("Deseja realmente excluir a associação para esta conta ?");
  f.ExcluiLinha();
  r.Expect(mrYes)
      .WithText("Deseja realmente cancelar todas as alterações realizadas?")
      .WithDefault(mrNo);
  f.reject();
  EXPECT_FALSE(cgrc.LocalizaChave({"0002", "1110100001"}));
}

TEST_F(CentrosTeste, MissingAccountsAndCentresAreCreatedFromTheDialog) {
  ASSERT_TRUE(cgcc.LocalizaChave({"0001"}));
  ScopedResponder r(FalhaMensagem);
  TfrmCentroCustoAssociacoes f(c, false, &cgcc);
  f.edtConta->SetText("1110100009");
  r.Expect(mrYes)
      .WithText("Código 1110100009 inexistente. Deseja cadastrar ?")
      .WithDefault(mrNo);
  r.ExpectDialog([&](QDialog& d) {
    auto& cad = static_cast<TfrmPlanoCECad&>(d);
    cad.show();
    EXPECT_EQ(cad.Tag, 2);
    DataSourceAtual->DataSet()->FieldByName("NOME")->SetAsString("CAIXA NOVO");
    cad.bbtnOk->click();
    return cad.result();
  });
  EXPECT_TRUE(f.CriaContaAusente());
  ASSERT_TRUE(plano.LocalizaChave({"1110100009"}));
  EXPECT_EQ(plano.FieldByName("TIPO")->AsString(), "A");
  EXPECT_EQ(plano.FieldByName("GRAU")->AsString(), "05");

  TfrmCentroCustoAssociacoes g(c, true, &plano);
  g.edtCentroCusto->SetText("9");
  r.Expect(mrYes).WithText("Código 0009 inexistente. Deseja cadastrar ?").WithDefault(mrNo);
  r.ExpectDialog([&](QDialog& d) {
    auto& cad = static_cast<TfrmPadraoCad&>(d);
    cad.show();
    DataSourceAtual->DataSet()->FieldByName("NOME")->SetAsString("logistica");
    cad.bbtnOk->click();
    return cad.result();
  });
  EXPECT_TRUE(g.CriaCentroAusente());
  ASSERT_TRUE(cgcc.LocalizaChave({"0009"}));
  EXPECT_EQ(cgcc.FieldByName("NOME")->AsString(), "LOGISTICA");
  // Declined, nothing is created.
  g.edtCentroCusto->SetText("8");
  // No (the default) to the question: the register does not even open.
  r.Expect(mrNo).WithText("Código 0008 inexistente. Deseja cadastrar ?");
  EXPECT_FALSE(g.CriaCentroAusente());
}

// The owner's code typed key by key in either view: a code the browse's table holds shows its
// shares (the shown list written first), a code it lacks empties the list and the add area.
TEST_F(CentrosTeste, TypedOwnerCodeShowsItsSharesInBothViews) {
  cgrc.AppendRecord({"0003", "1110100001", 30.0});
  cgrc.AppendRecord({"0002", "1110100002", 20.0});
  struct Caso {
    bool porConta;
    const char* inicial;
    const char* novo;  // added to the initial owner's list before typing; empty: none
    const char* digitado;
    const char* nome;   // shown beside the code; empty: nothing matches
    const char* linha;  // a line of the list
  };
  const Caso casos[] = {
      {false, "0001", "1110100002", "0003", "CENTRO 0003", "1.1.1.01.00001 - CAIXA GERAL - 30%"},
      {false, "0002", "1110100001", "0009", "", ""},
      {false, "0003", "1110100002", "0002", "CENTRO 0002", "1.1.1.01.00002 - FUNDO FIXO - 20%"},
      {true, "1110100001", "0001", "1110100002", "FUNDO FIXO", "0002 - CENTRO 0002 - 20%"},
      {true, "1110100002", "", "1110100009", "", ""},
      {true, "1110100002", "", "1110100001", "CAIXA GERAL", "0003 - CENTRO 0003 - 30%"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.inicial) + " -> " + k.digitado);
    TZrTable& nav = k.porConta ? plano : cgcc;
    ASSERT_TRUE(nav.LocalizaChave({k.inicial}));
    ScopedResponder r(FalhaMensagem);
    TfrmCentroCustoAssociacoes f(c, k.porConta, &nav);
    f.show();
    QApplication::setActiveWindow(&f);
    TMaskEdit* codigo = k.porConta ? f.medtConta : f.medtCodigo;
    QListWidget* lista = k.porConta ? f.lbxCentroCusto : f.lbxContas;
    QLabel* nome = k.porConta ? f.lblNomeConta : f.lblNomeCentro;
    QWidget* inclusao = k.porConta ? static_cast<QWidget*>(f.edtCentroCusto) : f.edtConta;
    // A line added to the shown owner is written when another one is typed.
    const QString novo = QString::fromLatin1(k.novo);
    if (!novo.isEmpty()) {
      (k.porConta ? f.edtCentroCusto : f.edtConta)->SetText(novo);
      (k.porConta ? f.medtPercentConta : f.medtPercentual)->setText("5");
      ASSERT_TRUE(k.porConta ? f.bbtnJogaProListContaClick() : f.bbtnJogaProListClick());
    }
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, QString::fromLatin1(k.digitado).right(k.porConta ? 10 : 4), {}, 30);
    if (!novo.isEmpty()) {
      EXPECT_TRUE(k.porConta ? cgrc.LocalizaChave({novo, k.inicial})
                             : cgrc.LocalizaChave({k.inicial, novo}));
    }
    EXPECT_EQ(nome->text(), QString::fromLatin1(k.nome));
    EXPECT_EQ(inclusao->isEnabled(), *k.nome != '\0');
    if (*k.linha) {
      EXPECT_EQ(lista->findItems(QString::fromLatin1(k.linha), Qt::MatchExactly).size(), 1);
      EXPECT_EQ(nav.FieldByName("CODIGO")->AsString(), QString::fromLatin1(k.digitado));
    } else {
      EXPECT_EQ(lista->count(), 0);
    }
    r.Expect(mrYes);
    f.reject();
  }
}

TEST_F(CentrosTeste, CentresInUseCannotBeDeleted) {
  cgrc.AppendRecord({"0002", "1110100001", 10.0});
  Linha("CGLC", "05", {"CENTCUSTO", "CONTA"}, {"0001", "1110100001"});
  EXPECT_EQ(MotivoNaoExcluirCentro(c, "0001"),
            "Existem lançamentos associados a este centro de custo, o mesmo não poderá ser "
            "excluído.");
  EXPECT_EQ(MotivoNaoExcluirCentro(c, "0002"),
            "Existem contas associadas a este centro de custo, o mesmo não poderá ser excluído.");
  EXPECT_EQ(MotivoNaoExcluirCentro(c, "0003"), "");
}

}  // namespace
