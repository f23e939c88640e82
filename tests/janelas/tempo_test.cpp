// The progress window: its look, its gauge and that it frees itself when closed.
#include "janelas/tempo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <stdexcept>

#include "tests/common/captura.h"

namespace {

void LiberaFechadas() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TempoTest, SmallBorderlessWindowWhoseGaugeStopsAtItsMaximum) {
  QPointer<TfrmTEMPO> t = new TfrmTEMPO;
  EXPECT_EQ(t->size(), QSize(297, 53));
  EXPECT_TRUE(t->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(t->lblDesc->text(), QString::fromUtf8("Atualizando documento informado..."));
  EXPECT_TRUE(t->lblDesc->font().bold());
  EXPECT_EQ(t->Guage->maximum(), 100);
  t->DefineMaximo(3);
  for (int i = 0; i < 5; ++i) t->Avanca();
  EXPECT_EQ(t->Guage->value(), 3);
  t->Mostra();
  EXPECT_TRUE(t->isVisible());
  t->close();
  LiberaFechadas();
  EXPECT_TRUE(t.isNull());
}

TEST(TempoTest, ScopedWindowClosesAlsoWhenTheWorkFails) {
  QPointer<TfrmTEMPO> visto;
  try {
    TTempoAberto tempo(QString::fromUtf8("Atribuindo permissões de acesso..."), 2);
    visto = tempo.get();
    EXPECT_TRUE(visto->isVisible());
    EXPECT_EQ(visto->lblDesc->text(), QString::fromUtf8("Atribuindo permissões de acesso..."));
    throw std::runtime_error("falha");
  } catch (const std::runtime_error&) {
  }
  LiberaFechadas();
  EXPECT_TRUE(visto.isNull());
}

// The user works in a dialog (a register saved with OK) when a long operation shows the
// window: once it closes, the keyboard is back in the dialog's field.
TEST(TempoTest, ClosingGivesTheKeyboardBackToTheWindowBeneath) {
  QDialog dialogo;
  auto* campo = new QLineEdit(&dialogo);
  dialogo.show();
  dialogo.activateWindow();
  campo->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
  ASSERT_EQ(QApplication::focusWidget(), campo);
  {
    TTempoAberto tempo(QString::fromUtf8("Atribuindo permissões do perfil..."), 1);
    tempo->Avanca();
    EXPECT_TRUE(tempo->isVisible());
    CapturaJanelaTeste(*tempo.get(), "tempo_sobre_dialogo");
  }
  // A window system answers the activation when it gets to it; none answers it by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialogo; }));
  EXPECT_EQ(QApplication::focusWidget(), campo);
}

// The progress window takes neither the keyboard nor the window beneath's place: once it is
// gone the window the user worked in is active, its field focused, and its keys are its own.
TEST(TempoTest, TheWindowBeneathKeepsTheKeyboard) {
  QDialog janela;
  auto* campo = new QLineEdit(&janela);
  janela.show();
  QApplication::setActiveWindow(&janela);
  campo->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), campo);
  {
    TTempoAberto tempo(QString::fromUtf8("Atribuindo permissões de acesso..."), 2);
    tempo->Avanca();
    EXPECT_NE(QApplication::activeWindow(), tempo.get());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &janela);
  EXPECT_EQ(QApplication::focusWidget(), campo);
}

}  // namespace
