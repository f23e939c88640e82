// The two month boxes of a processing dialog, driven with keys: the other month follows on an
// arrow and on leaving the field, never on a key typed in between ("12" typed over a last
// month of 3 passes through "1").
#pragma once

#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>
#include <QWidget>

namespace meses_ligados {

inline void Confere(QWidget* janela, QSpinBox* ini, QSpinBox* fim) {
  janela->show();
  janela->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
  enum Campo { Ini, Fim };
  const struct {
    int ini, fim;
    Campo campo;
    const char* digitado;  // typed over the field's text; null: the key below
    Qt::Key tecla;
    int iniDigitando, fimDigitando;  // before leaving
    int iniDepois, fimDepois;        // after leaving
  } casos[] = {
      {3, 3, Fim, "12", Qt::Key_unknown, 3, 3, 3, 12},
      {3, 3, Fim, "1", Qt::Key_unknown, 3, 3, 1, 1},
      {3, 3, Ini, "5", Qt::Key_unknown, 3, 3, 5, 5},
      {3, 3, Ini, "12", Qt::Key_unknown, 3, 3, 12, 12},
      {3, 3, Fim, nullptr, Qt::Key_Down, 2, 2, 2, 2},
      {3, 3, Ini, nullptr, Qt::Key_Up, 4, 4, 4, 4},
      {3, 9, Fim, nullptr, Qt::Key_Down, 3, 8, 3, 8},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.ini << ".." << c.fim << (c.campo == Ini ? " ini " : " fim ")
                                    << (c.digitado ? c.digitado : "tecla"));
    ini->setValue(c.ini);
    fim->setValue(c.fim);
    ASSERT_EQ(ini->value(), c.ini);
    ASSERT_EQ(fim->value(), c.fim);
    QSpinBox* campo = c.campo == Ini ? ini : fim;
    QSpinBox* outro = c.campo == Ini ? fim : ini;
    campo->setFocus();
    campo->selectAll();
    if (c.digitado)
      for (const char* k = c.digitado; *k; ++k) {
        QTest::keyClick(campo, *k);
        EXPECT_EQ(outro->value(), c.campo == Ini ? c.fimDigitando : c.iniDigitando) << *k;
      }
    else
      QTest::keyClick(campo, c.tecla);
    if (!c.digitado) {
      EXPECT_EQ(ini->value(), c.iniDigitando);
      EXPECT_EQ(fim->value(), c.fimDigitando);
    }
    outro->setFocus();  // leaves the field
    EXPECT_EQ(ini->value(), c.iniDepois);
    EXPECT_EQ(fim->value(), c.fimDepois);
  }
}

}  // namespace meses_ligados
