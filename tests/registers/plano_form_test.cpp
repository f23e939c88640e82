// The chart browse over a configured company: the tree file and the tree, selecting a node,
// the delete rules through the window, and the account edit typed as a user would.
#include "registers/plano_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "core/empresaativa.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "registers/centros_form.h"
#include "registers/contas_form.h"
#include "registers/plano_interno.h"
#include "registers/planoarvore.h"
#include "tests/common/tab_walk.h"
#include "tests/registers/plano_fixture.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

class PlanoJanela : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaTeste();
  }
  void TearDown() override {
    FieldNavigationHook::Uninstall();
    LimpaEmpresaAtiva();
  }
  // The small chart, for a test that types as the user does, under the field navigation.
  void PlanoPequenoNoTeclado() {
    PlanoPequeno();
    FieldNavigationHook::Install();
  }

  // The account form of a new record of the browse, shown (as the active window when asked),
  // as "Incluir" opens it.
  static std::unique_ptr<TfrmPlanoCECad> NovaConta(TfrmPlanoCECon& w, bool ativa = false) {
    w.tab->Insert();
    DataSourceAtual = w.ds;
    auto f = std::make_unique<TfrmPlanoCECad>(w.Contexto, &w);
    f->show();
    if (ativa) QApplication::setActiveWindow(f.get());
    return f;
  }

  // Types `codigo` into the shown form's code and leaves it with Tab; the code is checked
  // once the focus has left it.
  static void DigitaCodigo(TfrmPlanoCECad& f, const char* codigo) {
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    f.dbedtCodigo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.dbedtCodigo, codigo);
    QTest::keyClick(f.dbedtCodigo, Qt::Key_Tab);
    QApplication::processEvents();
    QApplication::processEvents();
  }
};

TEST_F(PlanoJanela, TreeFileLinesAndTreeFollowTheLevels) {
  PlanoPequeno();
  Conta("1200000000", "REALIZAVEL", "S");
  TfrmPlanoCECon w;
  // The grid is ordered by name: the tree is still built in code order.
  w.tab->SetIndexName("CGPCB");
  ScopedResponder r(FalhaMensagem);
  r.Expect(mrYes).WithText("Deseja carregar/atualizar arvore do plano de contas agora?");
  ASSERT_TRUE(w.CarregaArvorePlano());
  // Never in the shared company folder.
  EXPECT_FALSE(QFile::exists(c.PastaAno() + "plano.pln"));
  EXPECT_FALSE(w.ArquivoArvore().startsWith(d.dados));
  QFile f(w.ArquivoArvore());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> linhas = f.readAll().split('\n');
  EXPECT_EQ(linhas[0], "1.0.0.00.00000 - ATIVO\r");
  EXPECT_EQ(linhas[4], "\t\t\t\t1.1.1.01.00001 - CAIXA GERAL\r");
  EXPECT_EQ(linhas[7], "\t1.2.0.00.00000 - REALIZAVEL\r");

  ASSERT_EQ(w.tvPlano->topLevelItemCount(), 2);
  QTreeWidgetItem* ativo = w.tvPlano->topLevelItem(0);
  ASSERT_EQ(ativo->childCount(), 2);
  QTreeWidgetItem* caixa = ativo->child(0)->child(0)->child(0);
  EXPECT_EQ(caixa->text(0), "1.1.1.01.00000 - CAIXA");
  ASSERT_EQ(caixa->childCount(), 2);
  w.tvPlano->setCurrentItem(caixa->child(1));
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "1110100002");
  EXPECT_EQ(w.tab->IndexName(), "CGPCB");

  // Declining the question leaves the window on the grid.
  w.AlternaArvoreGrade();  // back to the grid
  EXPECT_FALSE(w.kitdbgrdConsulta->isHidden());
  w.tvPlano->clear();
  r.Expect(mrNo);
  w.AlternaArvoreGrade();
  EXPECT_FALSE(w.kitdbgrdConsulta->isHidden());
}

// The tree is not reloaded after a delete: a node whose account is gone must not leave the
// table on the account selected before, for a delete to take.
TEST_F(PlanoJanela, NodeOfADeletedAccountDoesNotLeaveTheDeleteOnAnother) {
  PlanoPequeno();
  TfrmPlanoCECon w;
  w.tab->SetIndexName("CGPCB");  // the grid by name
  ScopedResponder r(FalhaMensagem);
  r.Expect(mrYes).WithText("Deseja carregar/atualizar arvore do plano de contas agora?");
  ASSERT_TRUE(w.CarregaArvorePlano());
  QTreeWidgetItem* caixa = w.tvPlano->topLevelItem(0)->child(0)->child(0)->child(0);
  ASSERT_EQ(caixa->childCount(), 2);
  w.tvPlano->setCurrentItem(caixa->child(1));
  ASSERT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "1110100002");
  // Another station deletes CAIXA GERAL.
  ASSERT_TRUE(LocalizaNoIndice(plano, "CGPCA", {"1110100001"}));
  plano.Delete();

  r.Expect(mrOk).WithCaption("Atenção!").WithText(
      "A conta 1.1.1.01.00001 não existe mais no plano de contas. Atualize a árvore (F5).");
  w.tvPlano->setCurrentItem(caixa->child(0));
  // The selection shows the account a delete would take.
  EXPECT_EQ(w.tvPlano->currentItem(), caixa->child(1));
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "1110100002");
  EXPECT_EQ(w.tab->IndexName(), "CGPCB");
  w.tvPlano->setCurrentItem(caixa);
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "1110100000");
}

TEST_F(PlanoJanela, SearchByReducedCode) {
  PlanoPequeno();
  Conta("1110200001", "BANCO A", "A", "007", "00001");
  TfrmPlanoCECon w;
  w.rbtnReduzidoClick();
  w.medtAcesso->SetText("7");
  w.medtAuxiliar->SetText("1");
  EXPECT_TRUE(w.ProcuraReduzido(true));
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "1110200001");
  EXPECT_EQ(w.lblInforma->text(), "Encontrado");
  w.medtAcesso->SetText("2");
  w.medtAuxiliar->SetText("");
  EXPECT_TRUE(w.ProcuraReduzido(true));
  EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), "1110100002");
  w.medtAcesso->SetText("9");
  EXPECT_FALSE(w.ProcuraReduzido(true));
  EXPECT_EQ(w.lblInforma->text(), "Não Encontrado");
}

struct CasoProcura {
  const char* digitado;
  const char* resposta;
  const char* codigo;  // null: the row stays where it was
};

// Types each case in the chart's search panel, by account or by description, and checks what
// the panel reports and the row the typing reached.
void ProcuraNoPainel(bool porDescricao, std::initializer_list<CasoProcura> casos) {
  TfrmPlanoCECon w;
  w.show();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
  for (const CasoProcura& c : casos) {
    SCOPED_TRACE(c.digitado);
    QTest::keyClick(w.kitdbgrdConsulta, Qt::Key_P);
    if (!w.PnlProcura->isVisible()) QTest::keyClick(w.kitdbgrdConsulta, Qt::Key_P);
    ASSERT_TRUE(w.PnlProcura->isVisible());
    if (porDescricao && !w.rbtnDesc->isChecked()) {
      w.rbtnDesc->setFocus();
      QTest::keyClick(w.rbtnDesc, Qt::Key_Return);
    } else if (!porDescricao && QApplication::focusWidget() == w.rbtnCodigo) {
      QTest::keyClick(w.rbtnCodigo, Qt::Key_Return);  // the first time: Enter chooses it
    }
    ASSERT_EQ(QApplication::focusWidget(), w.medtProc);
    w.medtProc->SetText(QString());
    if (!porDescricao) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), c.digitado);
    const QString antes = w.tab->FieldByName("CODIGO")->AsString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.lblInforma->text(), c.resposta);
    EXPECT_EQ(w.tab->FieldByName("CODIGO")->AsString(), c.codigo ? QString(c.codigo) : antes);
    w.mnuProcurar->trigger();  // the panel closes
    QApplication::processEvents();
  }
}

// The chart searched by account: a code typed in part is the account it begins (the chart
// fills its codes on the right), found as the typing reached it.
TEST_F(PlanoJanela, SearchByAccountFindsTheCodeTypedInPart) {
  PlanoPequenoNoTeclado();
  ProcuraNoPainel(false, {
                             {"11101", "Encontrado", "1110100000"},
                             {"1110100002", "Encontrado", "1110100002"},
                             {"19", "Não Encontrado", nullptr},
                         });
}

// The chart searched by description: the row the typing reached, a name beginning with the
// text in any case, is reported found; a text no name begins with is not found.
TEST_F(PlanoJanela, SearchByDescriptionReportsTheRowTheTypingReached) {
  PlanoPequenoNoTeclado();
  ProcuraNoPainel(true, {
                            {"caixa g", "Encontrado", "1110100001"},
                            {"FUNDO FIXO", "Encontrado", "1110100002"},
                            {"fundo", "Encontrado", "1110100002"},
                            {"zzz", "Não Encontrado", nullptr},
                        });
}

TEST_F(PlanoJanela, DeletingRefusesAccountsInUseAndAsksForTheOthers) {
  PlanoPequeno();
  TfrmPlanoCECon w;
  ScopedResponder r(FalhaMensagem);
  ASSERT_TRUE(w.tab->LocalizaChave({"1110100000"}));
  r.Expect(mrOk).WithCaption("Atenção!").WithTextContaining("existem subcontas");
  w.mnuExcluirClick();
  ASSERT_TRUE(w.tab->LocalizaChave({"1110100002"}));
  r.Expect(mrYes).WithText("Deseja realmente apagar esta conta ?");
  w.mnuExcluirClick();
  ASSERT_TRUE(w.tab->LocalizaChave({"1110100001"}));
  r.Expect(mrYes);
  w.mnuExcluirClick();
  ASSERT_TRUE(w.tab->LocalizaChave({"1110100000"}));
  r.Expect(mrYes);
  w.mnuExcluirClick();
  EXPECT_FALSE(w.tab->LocalizaChave({"1110100000"}));
  // Cost centres only for analytic accounts.
  ASSERT_TRUE(w.tab->LocalizaChave({"1000000000"}));
  r.Expect(mrOk).WithText("Centro de custo só pode ser adicionado em contas analíticas.");
  w.mnuAssociarCentroCustoClick();
}

// The browse's table refuses a record without a code with its own sentence.
TEST_F(PlanoJanela, PostingWithoutACodeIsRefused) {
  PlanoPequeno();
  TfrmPlanoCECon w;
  ScopedResponder r(FalhaMensagem);
  const int antes = w.tab->RecordCount();
  w.tab->Append();
  w.tab->FieldByName("NOME")->SetAsString("SEM CODIGO");
  r.Expect(mrOk).WithCaption("Atenção !").WithText("Campo código é obrigatório.");
  EXPECT_THROW(w.tab->Post(), EAbort);
  w.tab->Cancel();
  EXPECT_EQ(w.tab->RecordCount(), antes);
}

TEST_F(PlanoJanela, AccountEditChecksTheCodeAndTheReducedCodeAtOk) {
  PlanoPequeno();
  TfrmPlanoCECon w;
  ScopedResponder r(FalhaMensagem);
  const auto conta = NovaConta(w);
  TfrmPlanoCECad& f = *conta;
  // A level-4 account: the type is chosen from the list.
  f.dbedtCodigo->SetText("1110300000");
  ASSERT_TRUE(f.VerificaCodigo());
  EXPECT_FALSE(f.cboTipo->isHidden());
  EXPECT_EQ(f.cboTipo->currentText(), "SINTÉTICA");
  EXPECT_TRUE(f.dbedtAcesso->isHidden());
  EXPECT_TRUE(f.dbedtAcesso->parentWidget()->isHidden());  // no lone "." left in its place
  f.cboTipo->setCurrentText("ANALÍTICA");
  f.cboTipoChange();
  EXPECT_FALSE(f.dbedtAcesso->isHidden());
  EXPECT_FALSE(f.dbedtAcesso->parentWidget()->isHidden());
  w.tab->FieldByName("NOME")->SetAsString("APLICACOES");
  // Level 4, yet its reduced code is checked too.
  w.tab->FieldByName("ACESSO")->SetAsString("1");
  r.Expect(mrOk).WithText("Este Código reduzido já existe, tente outro !");
  f.bbtnOk->click();
  EXPECT_EQ(w.tab->State(), dsInsert);
  w.tab->FieldByName("ACESSO")->SetAsString("9");
  f.bbtnOk->click();
  EXPECT_EQ(w.tab->State(), dsInsert);  // the next account
  EXPECT_TRUE(f.lblTipo->text().isEmpty());
  w.tab->Cancel();
  ASSERT_TRUE(w.tab->LocalizaChave({"1110300000"}));
  EXPECT_EQ(w.tab->FieldByName("TIPO")->AsString(), "A");
  EXPECT_EQ(w.tab->FieldByName("GRAU")->AsString(), "04");
  EXPECT_EQ(w.tab->FieldByName("ACESSO")->AsString(), "009");
  EXPECT_EQ(w.tab->FieldByName("AUXILIAR")->AsString(), "00000");

  // An unknown referential account is refused.
  w.tab->Insert();
  f.dbedtCodigo->SetText("1110100003");
  ASSERT_TRUE(f.VerificaCodigo());
  EXPECT_EQ(f.lblTipo->text(), "ANALÍTICA");
  w.tab->FieldByName("NOME")->SetAsString("CAIXA FILIAL");
  w.tab->FieldByName("CONTA_SPED")->SetAsString("9.99.99");
  r.Expect(mrOk).WithText("Conta SPED não encontrada no Plano de Contas Referencial.");
  f.bbtnOk->click();
  EXPECT_EQ(w.tab->State(), dsInsert);
  w.tab->Cancel();
  DataSourceAtual = nullptr;
}

// A valid code typed and left with Tab shows its type at once, with no message; the level
// decides the type, or offers the list.
TEST_F(PlanoJanela, ACodeTypedAndLeftWithTabShowsItsType) {
  PlanoPequenoNoTeclado();
  TfrmPlanoCECon w;
  ScopedResponder r(FalhaMensagem);
  DataSourceAtual = w.ds;
  struct Caso {
    const char* digitado;
    const char* tipo;
    bool lista;  // offered in the list, or fixed by the level
  };
  for (const Caso& caso :
       {Caso{"1110100003", "ANALÍTICA", false}, Caso{"1.1.1.01.00004", "ANALÍTICA", false},
        Caso{"11103", "SINTÉTICA", true}, Caso{"112", "SINTÉTICA", false}}) {
    SCOPED_TRACE(caso.digitado);
    w.tab->Insert();
    TfrmPlanoCECad f(w.Contexto, &w);
    f.show();
    DigitaCodigo(f, caso.digitado);
    EXPECT_EQ(QApplication::focusWidget(), f.dbedtNome);
    EXPECT_EQ(caso.lista ? f.cboTipo->currentText() : f.lblTipo->text(),
              QString::fromUtf8(caso.tipo));
    EXPECT_EQ(!f.cboTipo->isHidden(), caso.lista);
    EXPECT_EQ(f.lblTipo->isHidden(), caso.lista);
    QApplication::focusWidget()->clearFocus();
    f.hide();
    w.tab->Cancel();
  }
  DataSourceAtual = nullptr;
}

// The same through the browse's Incluir, as the user opens the form.
TEST_F(PlanoJanela, ACodeTypedInTheFormOpenedByIncluirShowsItsType) {
  PlanoPequenoNoTeclado();
  TfrmPlanoCECon w;
  ScopedResponder r(FalhaMensagem);
  w.show();
  QApplication::processEvents();
  QString tipo;
  r.ExpectDialog([&](QDialog& d) {
    auto* f = dynamic_cast<TfrmPlanoCECad*>(&d);
    if (!f) return int(QDialog::Rejected);
    d.show();
    DigitaCodigo(*f, "1110100003");
    tipo = f->lblTipo->text();
    QApplication::focusWidget()->clearFocus();
    d.hide();
    return int(QDialog::Rejected);
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(tipo, QStringLiteral("ANALÍTICA"));
}

// From the name Tab goes through the reduced code, its auxiliary part and the SPED account to
// OK, as the fields are laid out (they were made after OK and were skipped).
TEST_F(PlanoJanela, AccountFormTabsThroughItsFieldsAsLaidOut) {
  PlanoPequenoNoTeclado();
  TfrmPlanoCECon w;
  ScopedResponder r(FalhaMensagem);
  {
    const auto conta = NovaConta(w, true);
    TfrmPlanoCECad& f = *conta;
    // An analytic account: its reduced code and SPED account are shown.
    f.dbedtCodigo->SetText("1110100003");
    ASSERT_TRUE(f.VerificaCodigo());
    ASSERT_EQ(f.lblTipo->text(), "ANALÍTICA");
    f.dbedtNome->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.dbedtNome, "caixa filial");
    QStringList nomes;
    for (QWidget* c : tabwalk::CaminhadaTeclas(f.dbedtNome, 8)) nomes << c->objectName();
    EXPECT_EQ(nomes.mid(0, 5), QStringList({"dbedtNome", "dbedtAcesso", "dbedtAuxiliar",
                                             "dbedtContaSped", "bbtnOk"}));
    QApplication::focusWidget()->clearFocus();
  }
  w.tab->Cancel();
  DataSourceAtual = nullptr;
}

// The grid shows the cost-centre flag ("SIM"/"NAO") in the auxiliary's column and the reduced
// code joined with its auxiliary. Every way the account form is opened with the browse on the
// screen (its Enter and Ins keys, a missing account typed in the cost-centre shares) shows the
// stored parts, never the grid's texts, and the grid has its texts back afterwards.
TEST_F(PlanoJanela, AccountFormShowsTheStoredReducedCodeNotTheGridsTexts) {
  PlanoPequeno();
  {
    TZrTable cc;
    ASSERT_TRUE(AbreArquivo(cc, "CGCC", c.Empresa, c.Ano, {}, false, false, true));
    cc.AppendRecord({"0001", "ADMINISTRACAO"});
    TZrTable rc;
    ASSERT_TRUE(AbreArquivo(rc, "CGRC", c.Empresa, c.Ano, {}, false, false, true));
    rc.AppendRecord({"0001", "1110100002", 100.0});
  }
  platform::ui::FieldNavigationHook::Install();
  TfrmPlanoCECon w;
  w.show();
  ScopedResponder r(FalhaMensagem);
  QString acesso, aux;
  bool auxVisivel = false;
  // The next account form: typed `codigo` when given, its reduced-code edits read as the user
  // sees them (unfocused), then closed (a new record answers the closing question).
  auto espera = [&](const char* codigo, bool nova) {
    acesso = aux = "?";
    r.ExpectDialog([&, codigo, nova](QDialog& d) {
      auto& f = dynamic_cast<TfrmPlanoCECad&>(d);
      f.show();
      QApplication::setActiveWindow(&f);
      if (codigo) DigitaCodigo(f, codigo);
      if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
      QApplication::processEvents();
      acesso = f.dbedtAcesso->displayText();
      aux = f.dbedtAuxiliar->displayText();
      auxVisivel = f.dbedtAuxiliar->isVisible();
      if (nova) r.Expect(mrYes).WithText("Deseja cancelar operação ?");
      f.reject();
      return f.result();
    });
  };
  auto tecla = [&](Qt::Key k) {
    QApplication::setActiveWindow(&w);
    w.kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.kitdbgrdConsulta, k);
    QApplication::processEvents();
  };

  struct Caso {
    const char* conta;
    const char* grade;  // the grid's "C. Custo"
    const char* acesso;
  };
  for (const Caso& caso : {Caso{"1110100001", "NAO", "001"}, Caso{"1110100002", "SIM", "002"}}) {
    SCOPED_TRACE(caso.conta);
    ASSERT_TRUE(w.tab->LocalizaChave({caso.conta}));
    ASSERT_EQ(w.tab->FieldByName("AUXILIAR")->DisplayText(), caso.grade);
    espera(nullptr, false);
    tecla(Qt::Key_Return);
    EXPECT_EQ(acesso, caso.acesso);
    EXPECT_EQ(aux, "00000");
    EXPECT_EQ(w.tab->FieldByName("AUXILIAR")->DisplayText(), caso.grade);
  }

  // A new analytic account: its reduced code starts empty.
  espera("1110100003", true);
  tecla(Qt::Key_Insert);
  EXPECT_TRUE(auxVisivel);
  EXPECT_EQ(acesso, "");
  EXPECT_EQ(aux, "");

  // From the cost-centre shares: a missing account typed and left.
  TZrTable cgcc;
  ASSERT_TRUE(AbreArquivo(cgcc, "CGCC", c.Empresa, c.Ano, {}, false, false, true));
  ASSERT_TRUE(cgcc.LocalizaChave({"0001"}));
  TfrmCentroCustoAssociacoes g(w.Contexto, false, &cgcc, &w);
  g.show();
  QApplication::setActiveWindow(&g);
  r.Expect(mrYes).WithText("Código 1110100009 inexistente. Deseja cadastrar ?");
  espera(nullptr, true);
  g.edtConta->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(g.edtConta, "1110100009");
  QTest::keyClick(g.edtConta, Qt::Key_Tab);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(auxVisivel);
  EXPECT_EQ(acesso, "");
  EXPECT_EQ(aux, "");
}

}  // namespace
