#include "uikit/mnemonicos.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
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
