#include "uikit/modalminimiser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

TEST(ModalMinimiserTest, MinimisingTheDialogMinimisesTheApplication) {
  QMainWindow main;
  main.show();
  auto* dialog = new QDialog(&main);
  auto* minimiser = new TModalMinimiser(dialog);
  EXPECT_EQ(minimiser->Form(), dialog);
  TModalMinimiser::SetMainWindow(&main);
  int minimised = 0;
  minimiser->OnMinimize = [&](TModalMinimiser* sender) {
    EXPECT_EQ(sender, minimiser);
    ++minimised;
  };
  dialog->setModal(true);
  dialog->show();
  QApplication::processEvents();
  dialog->showMinimized();
  QApplication::processEvents();
  EXPECT_EQ(minimised, 1);
  EXPECT_FALSE(dialog->isMinimized());
  EXPECT_TRUE(main.isMinimized());
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(dialog, &activate);
  EXPECT_FALSE(main.isMinimized());
  EXPECT_TRUE(dialog->isModal());
  // A form destroyed before the component leaves nothing behind.
  delete dialog;
  TModalMinimiser::SetMainWindow(nullptr);
  EXPECT_EQ(TModalMinimiser::MainWindow(), &main);
}
