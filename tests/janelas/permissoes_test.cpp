// Permissions: a user made from a profile sees exactly its items on the main window's menu and
// tool bars; the permission tree stands for items by component name, denies downwards, writes
// the marks and refuses "Restaurar do perfil" for a user without a profile.
#include "janelas/permissoes_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include "core/dmmain.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "janelas/usuarios.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/acesso_teste.h"
#include "uikit/menutree.h"
#include "uikit/modalminimiser.h"

namespace {

using namespace platform::ui;

class PermissoesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LimpaComandos();
    ORB_REQUER_CATALOGO(d);
    LinhaPerfil("005", "LANCADORES");
    Permite("CTPA", "005", permitidos);
    LinhaUsuario("001", "ANA SOUZA", "ANA");
    Permite("CTUA", "001", {"mnuGeral"});
  }
  void TearDown() override {
    UsuarioAtual.clear();
    LimpaComandos();
  }
  // The item under a node's text path, e.g. {"Empresa", "Centros de Custos"}.
  static QTreeWidgetItem* No(TfrmPermissoes& w, const QString& pai, const QString& texto) {
    for (QTreeWidgetItemIterator it(w.tvPermissoes); *it; ++it)
      if ((*it)->text(0) == texto && (*it)->parent() && (*it)->parent()->text(0).trimmed() == pai)
        return *it;
    return nullptr;
  }
  // Permitted: the menus and items the tests give; mnuLancCont lies under a menu it lacks.
  const QStringList permitidos = {"mnuGeral", "mnuGeralEmp", "mnuCidades", "mnuLancCont",
                                  "mnuFinalizar"};
  TDadosTemp d;
  TdmMain dm;
};

TEST_F(PermissoesTest, UserOfAProfileSeesExactlyItsItemsOnMenuAndToolBars) {
  TZrTable ctus;
  ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
  ctus.Append();
  ctus.FieldByName("CODIGO")->SetAsString("002");
  ctus.FieldByName("NOME")->SetAsString("JOAO");
  ctus.FieldByName("USUARIO")->SetAsString("JOAO");
  ctus.FieldByName("CODPERFIL")->SetAsString("005");
  GravaUsuario(ctus, "abc", {});
  ctus.Close();

  UsuarioAtual = "JOAO002";
  TfrmTorvik w;
  w.show();
  for (int i = 0; i < 1000 && !w.SetupConcluido() && !w.Finalizando(); ++i)
    QCoreApplication::processEvents();
  ASSERT_TRUE(w.SetupConcluido());
  ASSERT_FALSE(w.Finalizando());

  QAction* janelas = w.ItemMenu("mnuJanelas");
  QList<QAction*> daJanela;
  daJanela << janelas;
  for (QAction* a : janelas->menu()->actions()) daJanela << a;
  // mnuLancCont is permitted but its menu "Movimento" is not: it stays out of reach.
  const QStringList alcancaveis = {"mnuGeral", "mnuGeralEmp", "mnuCidades", "mnuFinalizar"};
  int vistos = 0;
  for (QAction* a : AcoesMenu(w.MainMenu)) {
    if (a->isSeparator() || a->objectName().isEmpty() || daJanela.contains(a)) continue;
    const QString nome = a->menu() ? a->menu()->objectName() : a->objectName();
    EXPECT_EQ(a->isVisible(), alcancaveis.contains(nome)) << nome.toStdString();
    vistos += a->isVisible();
  }
  EXPECT_EQ(vistos, alcancaveis.size());

  int botoes = 0;
  for (QToolBar* barra : w.findChildren<QToolBar*>()) {
    for (QAction* a : barra->actions()) {
      if (a->isSeparator() || a->objectName().isEmpty()) continue;
      const bool permitido = alcancaveis.contains(a->objectName());
      EXPECT_EQ(a->isVisible(), permitido) << a->objectName().toStdString();
      if (barra->isVisible() && barra->widgetForAction(a)) {
        EXPECT_EQ(barra->widgetForAction(a)->isVisible(), permitido)
            << a->objectName().toStdString();
        botoes += permitido;
      }
    }
  }
  // Empresas and Cidades on "Geral"; not Lançamentos Contábeis, whose menu is hidden.
  EXPECT_EQ(botoes, 2);
}

TEST_F(PermissoesTest, TreeNodesStandForTheirItemsByComponentName) {
  TfrmPermissoes w;
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(w.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  QTreeWidgetItem* centros = No(w, "Empresa", "Centros de Custos");
  QTreeWidgetItem* relatorio = No(w, QString::fromUtf8("Relatórios"), "Centros de Custos");
  ASSERT_TRUE(centros && relatorio);
  EXPECT_EQ(TfrmPermissoes::NomeDoNo(centros), "mnuCentrosCustos");
  EXPECT_EQ(TfrmPermissoes::NomeDoNo(relatorio), "mnuCC");
  // Items hidden by design (the access-control ones) are in the tree too.
  bool achou = false;
  for (QTreeWidgetItemIterator it(w.tvPermissoes); *it; ++it)
    achou |= TfrmPermissoes::NomeDoNo(*it) == "mnuPwsUsers";
  EXPECT_TRUE(achou);

  // ANA (the first user) may use only "Geral".
  EXPECT_TRUE(w.windowTitle().endsWith("\"ANA SOUZA\""));
  QTreeWidgetItem* geral = w.tvPermissoes->topLevelItem(0);
  EXPECT_TRUE(w.Permitido(geral));
  EXPECT_FALSE(w.Permitido(centros));
  EXPECT_FALSE(w.mnuAplicar->isEnabled());

  w.AlternaMarca(relatorio);  // allowed, with its menu: the other "Centros de Custos" stays denied
  EXPECT_TRUE(w.Permitido(relatorio));
  EXPECT_TRUE(w.Permitido(relatorio->parent()));
  EXPECT_FALSE(w.Permitido(centros));
  w.AlternaMarca(geral->child(0));
  EXPECT_TRUE(w.Permitido(geral->child(0)));
  w.AlternaMarca(geral);  // denied with everything below it
  EXPECT_FALSE(w.Permitido(geral->child(0)));
  w.AlternaMarca(geral);  // allowed again with everything below it
  EXPECT_TRUE(w.Permitido(geral));
  EXPECT_TRUE(w.Permitido(geral->child(0)));
  EXPECT_TRUE(w.mnuAplicar->isEnabled());
  w.mnuAplicarClick();
  const QStringList linhas = Linhas("CTUA", "001");
  for (const char* nome : {"mnuCC", "mnuRelatorios", "mnuGeral"})
    EXPECT_TRUE(linhas.contains(nome)) << nome;
  // Everything under "Geral" has its row (the iterator runs on past its subtree).
  for (QTreeWidgetItemIterator it(geral); *it; ++it) {
    const QTreeWidgetItem* p = *it;
    while (p && p != geral) p = p->parent();
    if (!p) break;
    const QString nome = TfrmPermissoes::NomeDoNo(*it);
    EXPECT_TRUE(linhas.contains(nome)) << nome.toStdString();
  }
  EXPECT_FALSE(w.mnuAplicar->isEnabled());
}

TEST_F(PermissoesTest, RestoringFromAProfileIsRefusedWithoutOne) {
  TfrmPermissoes w;
  ASSERT_EQ(w.pgcSujeitos->currentIndex(), 0);
  EXPECT_TRUE(w.mnuRestaurarPerfil->isEnabled());
  EXPECT_FALSE(w.mnuAtualizarUsuarios->isEnabled());
  const QStringList antes = Tabela("CTUA");
  {
    ScopedResponder answers(Falha);
    answers.ExpectButton("OK").WithCaption(QString::fromUtf8("Atenção !"));
    w.mnuRestaurarPerfilClick();
  }
  EXPECT_EQ(Tabela("CTUA"), antes);

  w.pgcSujeitos->setCurrentIndex(1);
  EXPECT_TRUE(w.windowTitle().endsWith("o perfil \"LANCADORES\""));
  EXPECT_FALSE(w.mnuRestaurarPerfil->isEnabled());
  EXPECT_TRUE(w.Permitido(w.tvPermissoes->topLevelItem(0)));  // the profile's marks
}

}  // namespace

// The tree by the keys: Space and Enter mark the current node, and Enter never closes the
// window; a click marks only on the mark itself, never on the node's text. Alt+P shows the
// profiles with the focus in their list.
TEST_F(PermissoesTest, TheTreeIsMarkedByKeysAndOneClick) {
  TfrmPermissoes w;
  ScopedResponder answers([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  MostraAtivo(w);
  QTreeWidgetItem* geral = w.tvPermissoes->topLevelItem(0);
  ASSERT_TRUE(geral && w.Permitido(geral));
  w.tvPermissoes->setFocus(Qt::TabFocusReason);
  w.tvPermissoes->setCurrentItem(geral);
  QCoreApplication::processEvents();
  QTest::keyClick(w.tvPermissoes, Qt::Key_Space);
  EXPECT_FALSE(w.Permitido(geral));
  QTest::keyClick(w.tvPermissoes, Qt::Key_Return);
  EXPECT_TRUE(w.Permitido(geral));
  EXPECT_TRUE(w.isVisible());
  const QRect r = w.tvPermissoes->visualItemRect(geral);
  QTest::mouseClick(w.tvPermissoes->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_TRUE(w.Permitido(geral));  // on the text: looked at, not changed
  QTest::mouseClick(w.tvPermissoes->viewport(), Qt::LeftButton, {},
                    QPoint(r.left() + 4, r.center().y()));
  EXPECT_FALSE(w.Permitido(geral));
  EXPECT_TRUE(w.mnuAplicar->isEnabled());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(w.pgcSujeitos->currentWidget(), w.grdPerfis);
  EXPECT_EQ(QApplication::focusWidget(), w.grdPerfis);
  EXPECT_TRUE(w.windowTitle().endsWith("o perfil \"LANCADORES\""));
}

// A menu says no more than its items: denying every item under it denies it, allowing one
// allows it again, and allowing a denied menu allows what is under it (a click then Space on
// a menu left it allowed over items all denied).
TEST_F(PermissoesTest, AMenuFollowsTheItemsUnderIt) {
  TfrmPermissoes w;
  ScopedResponder answers([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  MostraAtivo(w);
  QTreeWidgetItem* geral = w.tvPermissoes->topLevelItem(0);
  ASSERT_TRUE(geral && geral->childCount() > 1);
  w.tvPermissoes->setFocus(Qt::TabFocusReason);
  auto marca = [&](QTreeWidgetItem* no) {
    w.tvPermissoes->setCurrentItem(no);
    QTest::keyClick(w.tvPermissoes, Qt::Key_Space);
  };
  auto algumFilho = [&] {
    for (int i = 0; i < geral->childCount(); ++i)
      if (w.Permitido(geral->child(i))) return true;
    return false;
  };
  marca(geral);  // denied, with everything under it
  EXPECT_FALSE(w.Permitido(geral));
  EXPECT_FALSE(algumFilho());
  marca(geral);  // allowed again: so is what is under it
  EXPECT_TRUE(w.Permitido(geral));
  EXPECT_TRUE(algumFilho());
  for (int i = 0; i < geral->childCount(); ++i)
    if (w.Permitido(geral->child(i))) marca(geral->child(i));
  EXPECT_FALSE(algumFilho());
  EXPECT_FALSE(w.Permitido(geral));
  marca(geral->child(0));
  EXPECT_TRUE(w.Permitido(geral));
}
