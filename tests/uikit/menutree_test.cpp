#include "uikit/menutree.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

QStringList NodeTexts(const QTreeWidgetItem* node) {
  QStringList texts{node->text(0)};
  for (int i = 0; i < node->childCount(); ++i) texts += NodeTexts(node->child(i));
  return texts;
}

QStringList AllTexts(const QTreeWidget& tree) {
  QStringList texts;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) texts += NodeTexts(tree.topLevelItem(i));
  return texts;
}

QAction* Named(QAction* a, const char* name) {
  a->setObjectName(QLatin1String(name));
  return a;
}

// A main window with a small menu bar, and the permissions form holding a copy of it.
struct Fixture {
  QMainWindow form;
  QMenuBar* bar = new QMenuBar;
  QMenu* arquivo = bar->addMenu(QStringLiteral("&Arquivo"));
  QAction* abrir = Named(arquivo->addAction(QStringLiteral("&Abrir && fechar")), "mnuAbrir");
  QMenu* oculto = arquivo->addMenu(QStringLiteral("Oculto"));
  QMenu* relatorios = arquivo->addMenu(QStringLiteral("&Relatórios"));
  QAction* balancete = Named(relatorios->addAction(QStringLiteral("&Balancete")), "mnuBalancete");
  QMenu* editar = bar->addMenu(QStringLiteral("E&ditar"));
  TMenuTree* tree = new TMenuTree;
  Fixture() {
    arquivo->setObjectName("mnuArquivo");
    arquivo->addSeparator();
    Named(arquivo->addAction(QStringLiteral("-")), "mnuTraco");
    Named(arquivo->addAction(QStringLiteral("&Sair")), "mnuSair");
    oculto->setObjectName("mnuOculto");
    Named(oculto->addAction(QStringLiteral("Filho oculto")), "mnuFilho");
    oculto->menuAction()->setVisible(false);
    relatorios->setObjectName("mnuRelatorios");
    editar->setObjectName("mnuEditar");
    editar->menuAction()->setVisible(false);
    Named(bar->addAction(QStringLiteral("A&juda")), "mnuAjuda");
    form.setMenuBar(bar);
    form.setCentralWidget(tree);
    form.show();
    QApplication::processEvents();
  }
};

}  // namespace

TEST(MenuTreeTest, MirrorsVisibleItemsWithCaptionsWithoutAmpersands) {
  Fixture f;
  f.tree->SetMenu(f.bar);
  EXPECT_EQ(AllTexts(*f.tree),
            (QStringList{"Arquivo", "Abrir  fechar", "Relatórios", "Balancete", "Sair", "Ajuda"}));
  EXPECT_EQ(f.tree->CaptionMenus(), AllTexts(*f.tree));
  EXPECT_EQ(f.tree->NameMenus(), (QStringList{"mnuArquivo", "mnuAbrir", "mnuRelatorios",
                                              "mnuBalancete", "mnuSair", "mnuAjuda"}));
  ASSERT_EQ(f.tree->topLevelItemCount(), 2);
  const QTreeWidgetItem* arquivo = f.tree->topLevelItem(0);
  EXPECT_EQ(arquivo->childCount(), 3);
  EXPECT_EQ(f.tree->NodeItem(arquivo->child(0)), f.abrir);
  EXPECT_TRUE(arquivo->isExpanded());
  EXPECT_TRUE(arquivo->child(1)->isExpanded());
  // The permissions window maps a caption back to the component name, case ignored.
  const int at = f.tree->CaptionMenus().indexOf(
      QRegularExpression("balancete", QRegularExpression::CaseInsensitiveOption));
  EXPECT_EQ(f.tree->NameMenus().at(at), "mnuBalancete");
}

TEST(MenuTreeTest, HidesTheFormsMenuBarWhileHoldingIt) {
  Fixture f;
  f.tree->SetMenu(f.bar);
  EXPECT_FALSE(f.bar->isVisible());
  f.tree->MenuTreeOptions()->SetHideMenu(false);
  EXPECT_TRUE(f.bar->isVisible());
  f.tree->MenuTreeOptions()->SetHideMenu(true);
  EXPECT_FALSE(f.bar->isVisible());
  f.tree->SetMenu(nullptr);
  EXPECT_TRUE(f.bar->isVisible());
  EXPECT_EQ(f.tree->topLevelItemCount(), 0);
}

TEST(MenuTreeTest, RebuildsOnMenuChangesAndKeepsEarlierEntries) {
  Fixture f;
  f.tree->SetMenu(f.bar);
  f.balancete->setText(QStringLiteral("&Razão"));
  Named(f.relatorios->addAction(QStringLiteral("&Diário")), "mnuDiario");
  QApplication::processEvents();
  EXPECT_EQ(AllTexts(*f.tree), (QStringList{"Arquivo", "Abrir  fechar", "Relatórios", "Razão",
                                            "Diário", "Sair", "Ajuda"}));
  EXPECT_EQ(f.tree->CaptionMenus().size(), 6 + 7);
  EXPECT_EQ(f.tree->CaptionMenus().indexOf("Arquivo"), 0);
}

TEST(MenuTreeTest, DoubleClickRunsTheItemThenTheFormsHandler) {
  Fixture f;
  f.tree->SetMenu(f.bar);
  QStringList calls;
  QObject::connect(f.abrir, &QAction::triggered, [&] { calls << "abrir"; });
  f.tree->OnDblClick = [&] { calls << "form"; };
  QTreeWidgetItem* node = f.tree->topLevelItem(0)->child(0);
  f.tree->setCurrentItem(node);
  emit f.tree->itemDoubleClicked(node, 0);
  EXPECT_EQ(calls, (QStringList{"abrir", "form"}));
  f.abrir->setEnabled(false);
  QApplication::processEvents();
  node = f.tree->topLevelItem(0)->child(0);
  f.tree->setCurrentItem(node);
  emit f.tree->itemDoubleClicked(node, 0);
  EXPECT_EQ(calls, (QStringList{"abrir", "form", "form"}));
}

TEST(MenuTreeTest, NodeImagesComeFromTheImageList) {
  Fixture f;
  f.abrir->setProperty("ImageIndex", 1);
  QPixmap red(4, 4), green(4, 4);
  red.fill(Qt::red);
  green.fill(Qt::green);
  f.tree->SetImages({QIcon(red), QIcon(green)});
  f.tree->SetMenu(f.bar);
  QTreeWidgetItem* node = f.tree->topLevelItem(0)->child(0);
  EXPECT_EQ(f.tree->NodeImageIndex(node), 1);
  EXPECT_EQ(f.tree->NodeImageIndex(f.tree->topLevelItem(0)), -1);
  f.tree->SetNodeImageIndex(node, 0);
  EXPECT_EQ(node->icon(0).pixmap(4, 4).toImage().pixel(1, 1), QColor(Qt::red).rgb());
}
