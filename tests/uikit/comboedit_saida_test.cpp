// Leaving a field whose check refuses: the action that moved the focus does nothing, the
// fields of a form never ask each other in turn, and an action checks every field again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "tests/common/avisos.h"
#include "tests/common/qstring_printer.h"
#include "uikit/comboedit.h"

namespace {

using platform::ui::MessageDlg;
using platform::ui::MsgDlgType;
using platform::ui::mbOK;

// A field whose exit refuses, with a box, while its text is in `recusados`; it stops refusing
// after `limite` boxes so that a form whose fields ask each other in turn still ends.
class TCampoRecusa : public TComboEdit {
 public:
  explicit TCampoRecusa(const QString& nome, QStringList recusados = {QString()})
      : recusados(std::move(recusados)), nome_(nome) {}
  QStringList recusados;
  int saidas = 0;
  QWidget* destino = nullptr;

 protected:
  bool DoExit() override {
    ++saidas;
    destino = Target();
    if (!recusados.contains(Text()) || saidas > limite_) return true;
    MessageDlg(nome_ + QStringLiteral(" recusado."), QStringLiteral("Atenção !"),
               MsgDlgType::Information, mbOK);
    return false;
  }

 private:
  QString nome_;
  int limite_ = 20;
};

struct TFormSaida {
  QDialog janela;
  TCampoRecusa* a = new TCampoRecusa(QStringLiteral("A"));
  TCampoRecusa* b = new TCampoRecusa(QStringLiteral("B"));
  QPushButton* ok = new QPushButton(QStringLiteral("&OK"));
  int cliques = 0;
  TFormSaida() {
    auto* l = new QVBoxLayout(&janela);
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(ok)})
      l->addWidget(w);
    QObject::connect(ok, &QPushButton::clicked, [this] { ++cliques; });
    janela.show();
    QApplication::setActiveWindow(&janela);
    QApplication::processEvents();
  }
  void Foca(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }
};

TEST(SaidaDoCampo, AClickThatLeavesARefusingFieldDoesNotPressTheButton) {
  teste::TAvisos avisos;
  TFormSaida f;
  f.b->SetText(QStringLiteral("1"));
  f.Foca(f.a);
  ASSERT_EQ(QApplication::focusWidget(), f.a);
  QTest::mouseClick(f.ok, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(f.cliques, 0);
  EXPECT_EQ(avisos.textos, QStringList{"A recusado."});
  EXPECT_EQ(QApplication::focusWidget(), f.a);
  EXPECT_FALSE(f.ok->isDown());
  // Accepted, the same click goes through.
  QTest::keyClicks(f.a, QStringLiteral("7"));
  QTest::mouseClick(f.ok, Qt::LeftButton);
  EXPECT_EQ(f.cliques, 1);
  EXPECT_EQ(avisos.textos.size(), 1);
}

TEST(SaidaDoCampo, ARefusalByTabSwallowsNoLaterClick) {
  teste::TAvisos avisos;
  TFormSaida f;
  f.Foca(f.a);
  QTest::keyClick(f.a, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.a);
  QApplication::processEvents();
  f.a->recusados.clear();
  QTest::mouseClick(f.ok, Qt::LeftButton);
  EXPECT_EQ(f.cliques, 1);
  EXPECT_EQ(avisos.textos.size(), 1);
}

// A form that moves the focus from a refusing empty field to another empty field (a new
// record after a save) asks once, and the second field, never entered, asks nothing.
TEST(SaidaDoCampo, TwoEmptyFieldsDoNotAskEachOtherInTurn) {
  teste::TAvisos avisos;
  TFormSaida f;
  f.Foca(f.a);
  f.b->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(avisos.textos, QStringList{"A recusado."});
  EXPECT_EQ(f.b->saidas, 0);
  EXPECT_EQ(QApplication::focusWidget(), f.a);
  // The user can still go on once the field holds a value.
  QTest::keyClicks(f.a, QStringLiteral("1"));
  QTest::keyClick(f.a, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.b);
}

TEST(SaidaDoCampo, AnActionChecksEveryFieldAgainInTabOrderAndStopsAtTheFirstRefusal) {
  teste::TAvisos avisos;
  TFormSaida f;
  auto* c = new TCampoRecusa(QStringLiteral("C"));
  f.janela.layout()->addWidget(c);
  QWidget::setTabOrder(f.b, c);
  QWidget::setTabOrder(c, f.ok);
  f.a->SetText(QStringLiteral("1"));
  f.Foca(f.ok);
  EXPECT_FALSE(TCustomComboEdit::CheckFields(&f.janela));
  EXPECT_EQ(avisos.textos, QStringList{"B recusado."});
  EXPECT_EQ(f.a->destino, f.b);  // left as Tab leaves it
  EXPECT_EQ(c->saidas, 0);
  EXPECT_EQ(QApplication::focusWidget(), f.b);
  f.b->SetText(QStringLiteral("2"));
  c->SetText(QStringLiteral("3"));
  c->setEnabled(false);  // a disabled field is not the user's to fix
  c->SetText(QString());
  EXPECT_TRUE(TCustomComboEdit::CheckFields(&f.janela));
  EXPECT_EQ(c->saidas, 0);
  EXPECT_EQ(f.b->destino, f.ok);
  EXPECT_EQ(avisos.textos.size(), 1);
}

}  // namespace
