#include "janelas/empresaativa_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/empresaativa_teste.h"

namespace {

class EmpresaAtivaFormTest : public TEmpresaAtivaTeste {};

TEST_F(EmpresaAtivaFormTest, DialogSearchesByCodeOrNameAsTyped) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0010", "ZETA", "2024");
  d.Empresa("0120", "GAMA", "2024");
  d.Empresa("1200", "GAMELA", "2024");
  TfrmAtivaEmpresa dlg(nullptr, "0120");
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Alterar Empresa Ativa");
  EXPECT_EQ(dlg.LinhaAtual(), "0120 - GAMA");  // starts on the company selected
  EXPECT_TRUE(dlg.Pesquisa("1"));
  EXPECT_EQ(dlg.LinhaAtual(), "1200 - GAMELA");
  EXPECT_TRUE(dlg.Pesquisa("001"));
  EXPECT_EQ(dlg.LinhaAtual(), "0010 - ZETA");
  EXPECT_TRUE(dlg.Pesquisa("game"));  // names ignore case
  EXPECT_EQ(dlg.LinhaAtual(), "1200 - GAMELA");
  EXPECT_FALSE(dlg.Pesquisa("XIS"));
  EXPECT_EQ(dlg.LinhaAtual(), "1200 - GAMELA");

  // Choosing without a main window sets the context directly.
  dlg.Escolhe();
  EXPECT_EQ(EmpresaAtual, "1200");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// "<Enter> ou <Duplo-Click>": Enter chooses the company the list shows, from the search box
// (what was typed found it) or from the list (arrows moved to it), with the program's keys.
TEST_F(EmpresaAtivaFormTest, EnterChoosesFromTheSearchBoxAndFromTheList) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0010", "ZETA", "2024");
  d.Empresa("0120", "GAMA", "2024");
  d.Empresa("1200", "GAMELA", "2024");
  platform::ui::FieldNavigationHook::Install();
  const struct {
    const char* digitado;  // into the search box
    int baixo;             // then Down presses (the first goes to the list)
    const char* escolhida;
    // Text that found nothing chooses nothing from the box: the list still shows the company
    // an earlier key found. From the list itself (Down) the choice is the user's.
  } casos[] = {{"GAMA", 0, "0120"}, {"", 2, "0120"}, {"", 3, "1200"}, {"1", 0, "1200"},
               {"GAMX", 0, ""},     {"XIS", 0, ""},  {"9", 0, ""},    {"GAMX", 1, "0120"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.digitado) + " down " + std::to_string(c.baixo));
    LimpaEmpresaAtiva();
    TfrmAtivaEmpresa dlg(nullptr, "0010");
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.edtEmp->setFocus();
    QTest::keyClicks(dlg.edtEmp, QString::fromLatin1(c.digitado));
    for (int i = 0; i < c.baixo; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    const bool escolheu = *c.escolhida != '\0';
    // Text that found nothing says so; the box answered, the text is still there to mend.
    platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    if (!escolheu && c.baixo == 0)
      r.Expect(platform::ui::mrOk).WithText(
          QStringLiteral("Nenhuma empresa encontrada com \"%1\".").arg(c.digitado));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(dlg.result(), escolheu ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dlg.isVisible(), !escolheu);
    EXPECT_EQ(EmpresaAtual, QString::fromLatin1(c.escolhida));
    if (!escolheu) {
      EXPECT_EQ(dlg.edtEmp->text(), QString::fromLatin1(c.digitado));
    }
  }
  platform::ui::FieldNavigationHook::Uninstall();
}

TEST_F(EmpresaAtivaFormTest, TypedTextSearchesAtOnce) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0100", "UM", "2024");
  d.Empresa("0120", "DOZE", "2024");
  TfrmAtivaEmpresa dlg(nullptr, "");
  dlg.show();
  dlg.edtEmp->setFocus();
  dlg.edtEmp->clear();
  // Each key searches with the text including it: "012" reaches 0120 at the third key.
  for (const QChar c : QStringLiteral("012")) {
    dlg.edtEmp->insert(c);
    emit dlg.edtEmp->textEdited(dlg.edtEmp->text());
  }
  EXPECT_EQ(dlg.LinhaAtual(), "0120 - DOZE");
}

}  // namespace
