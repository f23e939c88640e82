// The search panel of the browses and look-ups, typed into: by name it keeps every character
// of a long name (the chart's second field is its three-digit reduced code), and Enter in its
// box searches even with the application's Enter-as-Tab in force.
#include "janelas/painelprocura.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "platform/ui/field_navigation.h"
#include "tests/core/dadostemp_shell.h"
#include "uikit/kitmaskedits.h"

namespace {

using platform::ui::FieldNavigationHook;

TEST(PainelProcuraTeclado, ANameIsTypedWholeAndEnterSearchesIt) {
  TDadosTemp d;
  if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
  TZrTable plano;
  ASSERT_TRUE(AbreArquivo(plano, "CGPC", "0001", "2025", {}, false, false, true));
  const QString longo = QStringLiteral("DESPESAS MANUTENCAO VEICULOS");
  const std::vector<std::pair<QString, QString>> contas = {{"1101010001", "CAIXA GERAL"},
                                                           {"4101010007", longo}};
  for (const auto& [codigo, nome] : contas) {
    plano.Append();
    plano.FieldByName("CODIGO")->SetAsString(codigo);
    plano.FieldByName("NOME")->SetAsString(nome);
    plano.FieldByName("TIPO")->SetAsString("A");
    plano.Post();
  }
  FieldNavigationHook::Install();
  QWidget janela;
  auto* l = new QVBoxLayout(&janela);
  auto* painel = new TPainelProcura(&janela);
  auto* depois = new QLineEdit(&janela);  // where Enter-as-Tab would have gone
  l->addWidget(painel);
  l->addWidget(depois);
  painel->DefineDataSet(&plano);
  int concluido = 0;
  painel->OnConcluido = [&] { ++concluido; };
  janela.show();
  painel->show();
  QApplication::setActiveWindow(&janela);
  QCoreApplication::processEvents();
  QTest::mouseClick(painel->rbtnDesc, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), painel->medtProc);
  QTest::keyClicks(painel->medtProc, longo.toLower());
  EXPECT_EQ(painel->medtProc->Text(), longo);  // upper-cased, every character kept
  EXPECT_EQ(plano.FieldByName("CODIGO")->AsString().trimmed(), "4101010007");
  plano.First();
  QTest::keyClick(painel->medtProc, Qt::Key_Return);
  EXPECT_EQ(painel->lblInforma->text(), "- Encontrado.");
  EXPECT_EQ(concluido, 1);
  EXPECT_EQ(plano.FieldByName("CODIGO")->AsString().trimmed(), "4101010007");
  FieldNavigationHook::Uninstall();
}

}  // namespace
