#include "uikit/mnemonicos.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "uikit/kitlabels.h"

namespace {

QKeySequence Alt(Qt::Key k) { return QKeySequence(Qt::ALT | k); }

// Only the letters Qt would act on count: a label without a buddy, a hidden or disabled control,
// a disabled tab and a control of a dialog opened over the window register none here.
TEST(MnemonicosAtivos, CountTheLettersQtWouldActOnInThatWindowOnly) {
  QWidget janela;
  auto* l = new QVBoxLayout(&janela);
  auto* campo = new QLineEdit(&janela);
  auto* comBuddy = new QLabel("&Mês:", &janela);
  comBuddy->setBuddy(campo);
  auto* semBuddy = new QLabel("&Ano:", &janela);
  auto* botao = new QPushButton("&OK", &janela);
  auto* oculto = new QPushButton("&Hidden", &janela);
  auto* desligado = new QCheckBox("&Desligado", &janela);
  desligado->setEnabled(false);
  auto* grupo = new QGroupBox("&Grupo", &janela);
  auto* abas = new QTabBar(&janela);
  abas->addTab("&Tab");
  abas->addTab("&Zeta");
  abas->setTabEnabled(1, false);
  auto* kit = new TKitLabel(&janela);
  kit->SetCaption("&1 -");
  kit->SetFocusControl(campo);
  auto* kitSemControle = new TKitLabel(&janela);
  kitSemControle->SetCaption("&2 -");
  for (QWidget* w : std::initializer_list<QWidget*>{campo, comBuddy, semBuddy, botao, oculto, desligado,
                                                     grupo, abas, kit, kitSemControle})
    l->addWidget(w);
  auto* dialogo = new QDialog(&janela);
  new QPushButton("&Xis", dialogo);
  janela.show();
  dialogo->show();
  oculto->hide();

  const QList<QKeySequence> vistos = MnemonicosAtivos(&janela);
  EXPECT_EQ(QSet<QKeySequence>(vistos.begin(), vistos.end()),
            QSet<QKeySequence>({Alt(Qt::Key_M), Alt(Qt::Key_O), Alt(Qt::Key_G), Alt(Qt::Key_T),
                                Alt(Qt::Key_1)}));
  EXPECT_TRUE(MnemonicosAtivos(nullptr).isEmpty());
}

TEST(SemMnemonico, DropsTheMarkAndKeepsADoubledAmpersand) {
  const std::pair<const char*, const char*> casos[] = {
      {"&Movimento  ", "Movimento  "}, {"Sócio && &Contador", "Sócio && Contador"},
      {"Sem marca", "Sem marca"},      {"Fim&", "Fim&"},
      {"", ""}};
  for (const auto& [texto, esperado] : casos)
    EXPECT_EQ(SemMnemonico(QString::fromUtf8(texto)), QString::fromUtf8(esperado)) << texto;
}

}  // namespace

namespace {

// A letter on two controls that can be on the screen together is repeated (Alt+C is "&Código"
// and "&Cancela"); two pages of one tab never are. Making them one moves the label's letter to
// a free one of its text, or drops it; the buttons keep theirs.
TEST(LetrasRepetidas, FoundAcrossTheWindowAndMovedOffTheLabels) {
  QDialog janela;
  auto* l = new QVBoxLayout(&janela);
  auto* codigo = new QLineEdit(&janela);
  auto* rotCodigo = new QLabel("&Código :", &janela);
  rotCodigo->setBuddy(codigo);
  auto* cancela = new QPushButton("&Cancela", &janela);
  auto* ok = new QPushButton("&OK", &janela);
  auto* abas = new QTabWidget(&janela);
  auto* p1 = new QWidget;
  auto* p2 = new QWidget;
  auto* cidade = new QLineEdit(p1);
  auto* rotCidade = new QLabel("Ci&dade :", p1);
  rotCidade->setBuddy(cidade);
  auto* documento = new QLineEdit(p2);
  auto* rotDocumento = new QLabel("&Documento :", p2);
  rotDocumento->setBuddy(documento);
  abas->addTab(p1, "Cadastra&is");
  abas->addTab(p2, "&Sócios");
  for (QWidget* w : {static_cast<QWidget*>(rotCodigo), static_cast<QWidget*>(codigo),
                     static_cast<QWidget*>(cancela), static_cast<QWidget*>(ok),
                     static_cast<QWidget*>(abas)})
    l->addWidget(w);

  const QList<TLetraRepetida> antes = LetrasRepetidas(&janela);
  ASSERT_EQ(antes.size(), 1);  // Ci&dade and &Documento are never shown together
  EXPECT_EQ(antes[0].tecla, Alt(Qt::Key_C));
  EXPECT_EQ(antes[0].donos.size(), 2);

  DesfazLetrasRepetidas(&janela);
  EXPECT_TRUE(LetrasRepetidas(&janela).isEmpty());
  EXPECT_EQ(cancela->text(), "&Cancela");
  // C is Cancela's, d is on a page, i a tab's, g free.
  EXPECT_EQ(rotCodigo->text(), "Códi&go :");
  EXPECT_EQ(rotCidade->text(), "Ci&dade :");

  // No free letter left: no letter at all.
  auto* rotOk = new QLabel("&Co :", &janela);
  rotOk->setBuddy(codigo);
  l->addWidget(rotOk);
  DesfazLetrasRepetidas(&janela);
  EXPECT_EQ(rotOk->text(), "Co :");
  EXPECT_TRUE(LetrasRepetidas(&janela).isEmpty());
}

}  // namespace
