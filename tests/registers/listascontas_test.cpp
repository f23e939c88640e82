// The cash-book and DLPA lists: what adding a code adds, the profit/loss choice and deleting.
#include "registers/listascontas.h"

#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

#include "platform/ui/scoped_responder.h"
#include "registers/listascontas_form.h"
#include "tests/registers/plano_fixture.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

class ListasTeste : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    PlanoComBancos(1);
    ASSERT_TRUE(AbreArquivo(cgcx, "CGCX", "0001", "2024", "", false, false, true));
  }
  TZrTable cgcx;
};

TEST_F(ListasTeste, WhatATypedCodeAdds) {
  struct Caso {
    const char* codigo;
    QStringList contas;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"", {}, "Digite uma conta para adicioná-la à lista."},
      {"1120000000", {}, "Conta não foi encontrada no Plano de Contas."},
      {"1100000000", {}, "Esta conta é uma conta Sintética e não poderá ser adicionada."},
      {"1110100000", {"1110100001", "1110100002"}, ""},
      {"1110100001", {"1110100001"}, ""},
  };
  for (const Caso& k : casos) {
    const TAdicaoLista a = ContasParaAdicionar(plano, cgcx, k.codigo, false, c);
    EXPECT_EQ(a.contas, k.contas) << k.codigo;
    EXPECT_EQ(a.mensagem, k.mensagem) << k.codigo;
  }
  AdicionaContas(cgcx, {"1110100001"});
  EXPECT_EQ(ContasParaAdicionar(plano, cgcx, "1110100001", false, c).mensagem,
            "Conta já está associada ao Livro Caixa.");
  EXPECT_EQ(ContasParaAdicionar(plano, cgcx, "1110100001", true, c).mensagem,
            "Conta já está associada à DLPA.");
  // The run below a synthetic account skips what is listed; the browse ends after the run.
  EXPECT_EQ(ContasParaAdicionar(plano, cgcx, "1110100000", false, c).contas,
            QStringList({"1110100002"}));
  EXPECT_EQ(plano.FieldByName("CODIGO")->AsString(), "1110200000");
  AdicionaContas(cgcx, {"1110100002"});
  const TAdicaoLista nada = ContasParaAdicionar(plano, cgcx, "1110100000", false, c);
  EXPECT_TRUE(nada.contas.isEmpty());
  EXPECT_TRUE(nada.mensagem.isEmpty());
  EXPECT_EQ(TextoLucroPrejuizo("P"), "Prejuízo");
  EXPECT_EQ(TextoLucroPrejuizo("X"), "");
}

// A synthetic account adds only what lies below it, never the analytic accounts of the next
// branch.
TEST_F(ListasTeste, ASyntheticAccountAddsOnlyItsOwnSubAccounts) {
  Conta("1200000000", "REALIZAVEL", "S");
  Conta("1210000000", "CLIENTES", "A");
  Conta("1300000000", "IMOBILIZADO", "S");
  Conta("1400000000", "INVESTIMENTOS", "A");
  Conta("1500000000", "DIFERIDO", "A");
  EXPECT_EQ(ContasParaAdicionar(plano, cgcx, "1200000000", false, c).contas,
            QStringList({"1210000000"}));
  const TAdicaoLista vazia = ContasParaAdicionar(plano, cgcx, "1300000000", false, c);
  EXPECT_TRUE(vazia.contas.isEmpty());
  EXPECT_EQ(vazia.mensagem, "Esta conta é uma conta Sintética e não poderá ser adicionada.");
}

// A DLPA window whose profit/loss question is answered by the test.
class TDLPATeste : public TfrmPlanoCEDLPA {
 public:
  using TfrmPlanoCEDLPA::TfrmPlanoCEDLPA;
  QString resposta;
  bool varias = false;

 protected:
  QString PerguntaLucroPrejuizo(bool v) override {
    varias = v;
    return resposta;
  }
};

TEST_F(ListasTeste, DlpaRowsGetTheChosenKindAndCancelAddsNothing) {
  ScopedResponder r(FalhaMensagem);
  TDLPATeste w(c, &plano);
  w.medtConta->SetText("1110100000");
  w.bbtnOkClick();  // cancelled
  EXPECT_EQ(w.dbgrdLista->rowCount(), 0);
  EXPECT_TRUE(w.varias);
  w.resposta = "P";
  w.medtConta->SetText("1110100000");
  w.bbtnOkClick();
  ASSERT_EQ(w.dbgrdLista->rowCount(), 2);
  EXPECT_EQ(w.dbgrdLista->item(0, 0)->text(), "1.1.1.01.00001");
  EXPECT_EQ(w.dbgrdLista->item(0, 1)->text(), "CAIXA GERAL");
  EXPECT_EQ(w.dbgrdLista->item(1, 2)->text(), "Prejuízo");
  w.dbgrdLista->setCurrentCell(1, 0);
  r.Expect(mrYes).WithText("Deseja realmente excluir esta conta da lista ?");
  w.mnuExcluirClick();
  EXPECT_EQ(w.dbgrdLista->rowCount(), 1);

  TfrmPlanoCEDLPADlg dlg(false);
  EXPECT_EQ(dlg.lblTexto->text(), "Gravar conta como:");
  r.Expect(mrOk).WithText("Informe o tipo da conta antes de confirmar!");
  dlg.bbtnOkClick();
  EXPECT_EQ(dlg.result(), 0);
  dlg.rbtnLucro->setChecked(true);
  dlg.bbtnOkClick();
  EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
  EXPECT_EQ(dlg.Escolha(), "L");
}

// A code typed short reaches the account the chart stores at full length, and the run below a
// synthetic account is asked for as a run even when it holds one account.
TEST_F(ListasTeste, AShortCodeIsTheChartsAccountAndARunOfOneIsARun) {
  ScopedResponder r(FalhaMensagem);
  TDLPATeste w(c, &plano);
  w.resposta = "L";
  const struct {
    const char* digitado;
    QStringList contas;
    bool varias;
  } casos[] = {
      {"11102", {"1110200001"}, true},     // BANCOS, one bank below it
      {"1110100001", {"1110100001"}, false},
      {"111010", {"1110100002"}, true},    // CAIXA, its first account listed already
  };
  QStringList listadas;
  for (const auto& k : casos) {
    w.varias = !k.varias;
    w.medtConta->SetText(k.digitado);
    w.bbtnOkClick();
    listadas << k.contas;
    QStringList lidas;
    for (int i = 0; i < w.dbgrdLista->rowCount(); ++i)
      lidas << w.dbgrdLista->item(i, 0)->data(Qt::UserRole).toString();
    lidas.sort();
    QStringList esperadas = listadas;
    esperadas.sort();
    EXPECT_EQ(lidas, esperadas) << k.digitado;
    EXPECT_EQ(w.varias, k.varias) << k.digitado;
  }
  EXPECT_EQ(TfrmPlanoCEDLPADlg(true).lblTexto->text(), "Gravar todas as contas como:");
}

}  // namespace
