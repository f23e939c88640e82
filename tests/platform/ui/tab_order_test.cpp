// The tab order of a form follows its fields as laid out, whatever order they were made in:
// pressing Tab walks the rows from the top, each row from the left, a group's fields together.
#include "platform/ui/tab_order.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "platform/ui/field_navigation.h"

using namespace platform::ui;

namespace {

QLineEdit* Campo(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  return e;
}

// The names Tab visits from the focused widget until it comes back.
QStringList Caminhada(QWidget* inicio, int limite = 40) {
  QStringList nomes;
  inicio->setFocus(Qt::TabFocusReason);
  QWidget* w = QApplication::focusWidget();
  for (int i = 0; i < limite && w; ++i) {
    nomes << w->objectName();
    QTest::keyClick(w, Qt::Key_Tab);
    w = QApplication::focusWidget();
    if (w == inicio) break;
  }
  return nomes;
}

class TabOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { FieldNavigationHook::Install(); }
  void TearDown() override { FieldNavigationHook::Uninstall(); }
  void Mostra(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
  }
};

// Made out of order (the way the company form's helpers made them): code, OK, then the page
// of two fields per row, its last row's right field made before its left one.
TEST_F(TabOrderTest, TabFollowsTheRowsOfTheLayoutNotTheOrderOfCreation) {
  QDialog form;
  auto* g = new QGridLayout(&form);
  QLineEdit* codigo = Campo(&form, "codigo");
  auto* ok = new QPushButton("&OK", &form);
  ok->setObjectName("ok");
  QLineEdit* cep = Campo(&form, "cep");
  QLineEdit* bairro = Campo(&form, "bairro");
  QLineEdit* nome = Campo(&form, "nome");
  QLineEdit* numero = Campo(&form, "numero");
  QLineEdit* complem = Campo(&form, "complem");
  g->addWidget(codigo, 0, 0);
  g->addWidget(nome, 1, 0, 1, 2);
  g->addWidget(numero, 2, 0);
  g->addWidget(complem, 2, 1);
  g->addWidget(bairro, 3, 0);
  g->addWidget(cep, 3, 1);
  g->addWidget(ok, 4, 1);
  Mostra(form);
  EXPECT_EQ(Caminhada(codigo),
            QStringList({"codigo", "nome", "numero", "complem", "bairro", "cep", "ok"}));
}

// Two group boxes side by side: each group's fields together, the left group first; the tab
// widget's bar before its page; fields shown later take their places.
TEST_F(TabOrderTest, GroupsAndPagesKeepTheirFieldsTogether) {
  QDialog form;
  auto* v = new QVBoxLayout(&form);
  auto* abas = new QTabWidget(&form);
  abas->setObjectName("abas");
  auto* pagina = new QWidget;
  auto* lado = new QHBoxLayout(pagina);
  auto* direita = new QGroupBox("Direita", pagina);
  auto* esquerda = new QGroupBox("Esquerda", pagina);
  auto* vd = new QVBoxLayout(direita);
  auto* ve = new QVBoxLayout(esquerda);
  QLineEdit* d1 = Campo(direita, "d1");
  QLineEdit* e2 = Campo(esquerda, "e2");
  QLineEdit* d2 = Campo(direita, "d2");
  QLineEdit* e1 = Campo(esquerda, "e1");
  vd->addWidget(d1);
  vd->addWidget(d2);
  ve->addWidget(e1);
  ve->addWidget(e2);
  lado->addWidget(esquerda);
  lado->addWidget(direita);
  abas->addTab(pagina, "Página");
  auto* ok = new QPushButton("&OK", &form);
  ok->setObjectName("ok");
  QLineEdit* topo = Campo(&form, "topo");
  v->addWidget(topo);
  v->addWidget(abas);
  v->addWidget(ok);
  QLineEdit* tardio = Campo(esquerda, "tardio");
  tardio->hide();
  ve->addWidget(tardio);
  Mostra(form);
  const QStringList esperado{"topo", "qt_tabwidget_tabbar", "e1", "e2", "d1", "d2", "ok"};
  EXPECT_EQ(Caminhada(topo), esperado);
  tardio->show();
  QApplication::processEvents();
  EXPECT_EQ(Caminhada(topo), QStringList({"topo", "qt_tabwidget_tabbar", "e1", "e2", "tardio", "d1", "d2", "ok"}));
}

// A tall box beside a stack of boxes (the export's fields beside its format, period and
// options): the stack is read first, then the box; cells of plain grid rows stay row by row.
TEST_F(TabOrderTest, ABoxBesideAStackIsReadAfterTheStack) {
  QDialog form;
  auto* g = new QGridLayout(&form);
  QStringList esperado;
  // Made as the export made them: the first of the stack, the tall box, the rest.
  for (const char* n : {"formato", "", "periodo", "opcoes"}) {
    if (!*n) {
      auto* alto = new QGroupBox("Campos", &form);
      auto* va = new QVBoxLayout(alto);
      for (const char* c : {"c1", "c2", "c3", "c4", "c5", "c6"}) va->addWidget(Campo(alto, c));
      g->addWidget(alto, 0, 1, 3, 1);
      continue;
    }
    auto* caixa = new QGroupBox(n, &form);
    auto* v = new QVBoxLayout(caixa);
    v->addWidget(Campo(caixa, n));
    g->addWidget(caixa, int(esperado.size()), 0);
    esperado << n;
  }
  // Two fields per row under the boxes, made right before left.
  QLineEdit* d = Campo(&form, "d");
  QLineEdit* e = Campo(&form, "e");
  g->addWidget(e, 3, 0);
  g->addWidget(d, 3, 1);
  QLineEdit* f = Campo(&form, "f");
  QLineEdit* h = Campo(&form, "h");
  g->addWidget(h, 4, 0);
  g->addWidget(f, 4, 1);
  Mostra(form);
  esperado << QStringList{"c1", "c2", "c3", "c4", "c5", "c6", "e", "d", "h", "f"};
  EXPECT_EQ(Caminhada(form.findChild<QLineEdit*>("formato")), esperado);
}

// A page first shown when its tab is chosen is laid out only then: its fields, made out of
// order, are chained as laid out without a key pressed first.
TEST_F(TabOrderTest, APageShownLaterTakesItsOrderWhenItShows) {
  QDialog form;
  auto* v = new QVBoxLayout(&form);
  auto* abas = new QTabWidget(&form);
  auto* primeira = new QWidget;
  new QVBoxLayout(primeira);
  primeira->layout()->addWidget(Campo(primeira, "p1"));
  auto* relatorio = new QWidget;
  auto* g = new QGridLayout(relatorio);
  auto* ok = new QPushButton("&OK", relatorio);
  ok->setObjectName("ok");
  QLineEdit* fim = Campo(relatorio, "fim");
  QLineEdit* ini = Campo(relatorio, "ini");
  g->addWidget(ini, 0, 0);
  g->addWidget(fim, 1, 0);
  g->addWidget(ok, 2, 0);
  abas->addTab(primeira, "Consulta");
  abas->addTab(relatorio, "Relatório");
  v->addWidget(abas);
  Mostra(form);
  abas->setCurrentIndex(1);
  QApplication::processEvents();
  QStringList cadeia;
  for (QWidget* w = ini; w && cadeia.size() < 3; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) cadeia << w->objectName();
  EXPECT_EQ(cadeia, QStringList({"ini", "fim", "ok"}));
}

// A field never laid out (no height) still takes its place: the order is made, not looped on.
TEST_F(TabOrderTest, AFieldWithoutHeightIsOrderedToo) {
  QDialog form;
  QLineEdit* a = Campo(&form, "a");
  QLineEdit* b = Campo(&form, "b");
  a->setGeometry(0, 0, 50, 0);
  b->setGeometry(0, 0, 50, 0);
  EXPECT_EQ(FieldsInLayoutOrder(&form).size(), 2);
}

TEST_F(TabOrderTest, EnterWalksTheSameOrderAsTab) {
  QDialog form;
  auto* g = new QGridLayout(&form);
  QLineEdit* b = Campo(&form, "b");
  QLineEdit* a = Campo(&form, "a");
  g->addWidget(a, 0, 0);
  g->addWidget(b, 1, 0);
  Mostra(form);
  a->setFocus();
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), b);
}

}  // namespace
