// The entry form's accounts reaching other windows: an unknown account asks to include it,
// and the chart's register then opens only for a profile that grants the chart.
#include "journal/lancamentos_form.h"

#include <QApplication>
#include <QRadioButton>

#include "janelas/menu.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/livro_teste.h"
#include "uikit/comboedit.h"

namespace {

using namespace platform::ui;
using namespace livro;

void FormContasFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

// The item and every menu above it, as a profile grants them.
QStringList ItemComMenus(const QString& nome) {
  QStringList acima;
  for (const TItemMenu& i : ItensMenuPrincipal()) {
    while (acima.size() > i.nivel) acima.removeLast();
    acima << i.nome;
    if (i.nome == nome) return acima;
  }
  return {};
}

class LancamentosFormContasTest : public TLivroTeste {
 protected:
  void TearDown() override {
    LiberaAcesso();
    form.reset();
    mes.reset();
  }
  void Abre() {
    mes = AbreMes();
    form = std::make_unique<TfrmLancamentosContabeisCad>(*mes, 0, QString());
    form->show();
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->Iniciado());
  }
  void NovoDocumento(ScopedResponder& r, const QString& doc) {
    r.Expect(mrYes).WithText("Documento inexistente. Deseja cadastrar?");
    form->cmbedtNumDoc->SetText(doc);
    ASSERT_TRUE(form->cmbedtNumDocExit());
    form->rbtnSimples->setChecked(true);
    form->medtSomaDocsExit();
  }
  bool NoPlano(const QString& conta) {
    TZrTable t;
    return AbreArquivo(t, "CGPC", kEmpresa, kAno, {}, false, false, true) &&
           t.LocalizaChave({conta});
  }

  std::unique_ptr<TMesLancamentos> mes;
  std::unique_ptr<TfrmLancamentosContabeisCad> form;
};

// A typist allowed the entries but not the chart answers Yes to include an unknown account:
// the chart's register does not open, the refusal names the chart, and no account is added.
// With the chart granted, the same answer opens the register.
TEST_F(LancamentosFormContasTest, AnUnknownAccountOpensTheChartOnlyWhereTheProfileGrantsIt) {
  const QString nova = "1101010009";
  const QString pergunta = "Código 1101010009 inexistente. Deseja cadastrar ?";
  ASSERT_NO_FATAL_FAILURE(Abre());
  ScopedResponder r(FormContasFalha);
  NovoDocumento(r, "95");
  RestringeAcesso(ItemComMenus("mnuLancCont"));
  r.Expect(mrYes).WithText(pergunta);
  r.Expect(mrOk).WithCaption("Atenção !").WithText(
      QString::fromUtf8("Usuário sem permissão de acesso a \"Plano de Contas\". Solicite a "
                        "permissão ao administrador do sistema."));
  form->kitdbedtDebt->SetText(nova);
  form->ValidaConta(true);
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_FALSE(NoPlano(nova));

  RestringeAcesso(ItemComMenus("mnuLancCont") + ItemComMenus("mnuPlanoContas"));
  bool aberto = false;
  r.Expect(mrYes).WithText(pergunta);
  r.ExpectDialog([&](QDialog&) {
    aberto = true;
    return int(QDialog::Rejected);
  });
  form->kitdbedtDebt->SetText(nova);
  form->ValidaConta(true);
  EXPECT_TRUE(aberto);
  EXPECT_FALSE(NoPlano(nova));
}

}  // namespace
