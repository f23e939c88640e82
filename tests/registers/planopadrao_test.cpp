// Standard charts: structure read from CGGP, the tree of the chart listed second, the
// obligatory accounts that start a company's chart, and the window.
#include "registers/planopadrao.h"

#include "registers/configuracao.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "platform/ui/scoped_responder.h"
#include "registers/planopadrao_form.h"
#include "tests/registers/plano_fixture.h"

using namespace platform::ui;

namespace {

TEST(ProfundidadesPorPrefixo, DepthsFollowTheSharedPrefix) {
  EXPECT_EQ(ProfundidadesPorPrefixo({"1", "11", "111", "112", "12", "2"}),
            (std::vector<int>{0, 1, 2, 2, 1, 0}));
  EXPECT_TRUE(ProfundidadesPorPrefixo({}).empty());
}

class PlanoPadraoTeste : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(AbreArquivo(cggp, "CGGP", "", "", "", false, false, true));
    ASSERT_TRUE(AbreArquivo(cgpg, "CGPG", "", "", "", false, false, true));
    Padrao("001", "GERAL", "9\\.9\\.9\\.99\\.99999;0;_", {"1", "1", "1", "2", "5"});
    Padrao("002", "SIMPLES", "999;0;_", {"1", "1", "1", "", ""});
    Padrao("003", "VAZIO", "9\\.9;0;_", {"1", "1"});
    const char* contas[][4] = {
        {"1000000000", "ATIVO", "S", "O"},       {"1100000000", "ATIVO CIRCULANTE", "S", "O"},
        {"1110000000", "DISPONIVEL", "S", "O"},  {"1110100000", "CAIXA", "S", "O"},
        {"1110100001", "CAIXA GERAL", "A", "O"}, {"1110100002", "FUNDO FIXO", "A", ""}};
    for (auto& k : contas) cgpg.AppendRecord({"001", k[0], k[1], k[2], k[3], ""});
    for (const char* k : {"1", "11", "111", "112", "12", "2"})
      cgpg.AppendRecord({"002", k, QString("CONTA ") + k, "S", "O", ""});
  }
  void Padrao(const QString& codigo, const QString& nome, const QString& mascara,
              const QStringList& digitos) {
    cggp.Append();
    cggp.FieldByName("CODIGO")->SetAsString(codigo);
    cggp.FieldByName("NOME")->SetAsString(nome);
    cggp.FieldByName("CTAMASCARA")->SetAsString(mascara);
    cggp.FieldByName("NUM_GRAUS")->SetAsInteger(int(digitos.size()));
    for (int i = 0; i < digitos.size(); ++i)
      cggp.FieldByName(QString("DIG_G%1").arg(i + 1))->SetAsString(digitos[i]);
    cggp.FieldByName("ZEROSDIR")->SetAsString("S");
    cggp.Post();
  }
  TZrTable cggp, cgpg;
};

TEST_F(PlanoPadraoTeste, StructureAndObligatoryAccounts) {
  ASSERT_TRUE(cggp.LocalizaChave({"002"}));
  const TContextoPlano p = ContextoDoPlanoPadrao(cggp);
  EXPECT_EQ(p.NumGraus, 3);  // the empty levels are not in use
  EXPECT_EQ(ListaPlanosPadrao(cggp), QStringList({"001 - GERAL", "002 - SIMPLES", "003 - VAZIO"}));
  const TImportacaoPlano r = ImportaPlanoPadrao("001", "0001", "2024");
  ASSERT_TRUE(r.ok) << r.erro.toStdString();
  EXPECT_EQ(r.contas, 5);
  plano.Refresh();
  EXPECT_FALSE(plano.LocalizaChave({"1110100002"}));
  ASSERT_TRUE(plano.LocalizaChave({"1110100001"}));
  EXPECT_EQ(c.GrauGravado(plano.FieldByName("GRAU")->AsString(), "1110100001"), 5);
  EXPECT_FALSE(ImportaPlanoPadrao("001", "0001", "2024").ok);  // nothing twice
}

// A node whose account another station deleted leaves the table, and the selection, on the
// account before, and says so.
TEST_F(PlanoPadraoTeste, NodeOfADeletedAccountLeavesTheTableWhereItWas) {
  ScopedResponder r(FalhaMensagem);
  TfrmPlanoCGCon w;
  QTreeWidgetItem* caixa = w.tvPlano->topLevelItem(0)->child(0)->child(0)->child(0);
  w.tvPlano->setCurrentItem(caixa->child(1));
  ASSERT_EQ(w.tab->FieldByName("CONTA")->AsString(), "1110100002");
  {
    TZrTable outra;
    ASSERT_TRUE(AbreArquivo(outra, "CGPG", {}, {}, {}, false, false, true));
    ASSERT_TRUE(outra.Locate("CONTA", "1110100001", {}));
    outra.Delete();
  }
  r.Expect(mrOk).WithCaption("Atenção!").WithText(
      "A conta 1.1.1.01.00001 não existe mais no plano de contas. Atualize a árvore (F5).");
  w.tvPlano->setCurrentItem(caixa->child(0));
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(w.tvPlano->currentItem(), caixa->child(1));
  EXPECT_EQ(w.tab->FieldByName("CONTA")->AsString(), "1110100002");
}

TEST_F(PlanoPadraoTeste, WindowShowsTheChosenChartAsTreeAndGrid) {
  ScopedResponder r(FalhaMensagem);
  TfrmPlanoCGCon w;
  ASSERT_EQ(w.cboPlano->count(), 3);
  ASSERT_EQ(w.tvPlano->topLevelItemCount(), 1);
  EXPECT_EQ(w.tvPlano->topLevelItem(0)->text(0), "1.0.0.00.00000 - ATIVO");
  EXPECT_FALSE(QFile::exists(d.dados + "/plano.pln"));
  w.tvPlano->setCurrentItem(w.tvPlano->topLevelItem(0)->child(0)->child(0)->child(0)->child(1));
  EXPECT_EQ(w.tab->FieldByName("CONTA")->AsString(), "1110100002");
  w.edtProcura->setText("1.1.1.01.00001");
  EXPECT_TRUE(w.Procura());
  EXPECT_EQ(w.lblResultado->text(), "Encontrado");
  w.rbtnDescricao->setChecked(true);
  w.edtProcura->setText("fundo");
  EXPECT_TRUE(w.Procura());
  EXPECT_EQ(w.tab->FieldByName("CONTA")->AsString(), "1110100002");
  w.edtProcura->setText("XYZ");
  EXPECT_FALSE(w.Procura());
  EXPECT_EQ(w.lblResultado->text(), "Não Encontrado");
  // After a name search a node of the tree still moves the grid to its account.
  w.edtProcura->setText("fundo");
  ASSERT_TRUE(w.Procura());
  w.tvPlano->setCurrentItem(w.tvPlano->topLevelItem(0));
  EXPECT_EQ(w.tab->FieldByName("CONTA")->AsString(), "1000000000");
  w.tvPlano->setCurrentItem(w.tvPlano->topLevelItem(0)->child(0)->child(0)->child(0)->child(0));
  EXPECT_EQ(w.tab->FieldByName("CONTA")->AsString(), "1110100001");

  w.cboPlano->setCurrentIndex(1);  // depths from the codes
  QFile f(w.ArquivoArvore());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("1 - CONTA 1\r\n\t11 - CONTA 11\r\n\t\t111 - CONTA 111\r\n"
                                    "\t\t112 - CONTA 112\r\n\t12 - CONTA 12\r\n2 - CONTA 2\r\n"));
  w.cboPlano->setCurrentIndex(2);  // no accounts
  EXPECT_EQ(w.tvPlano->topLevelItemCount(), 0);
  r.Expect(mrOk).WithText("Não Existem Registros Para Serem Impressos!");
  w.Imprime();
}

}  // namespace
