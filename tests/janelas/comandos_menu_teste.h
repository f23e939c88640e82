// A station with the data module and the main window, for the tests of commands run from the
// menu: the registered commands and the active company are cleared before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "tests/core/dadostemp_shell.h"

class TComandosMenuTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    LimpaComandos();
    LimpaEmpresaAtiva();
  }
  void TearDown() override {
    LimpaEmpresaAtiva();
    LimpaComandos();
  }
  TDadosTemp d;
  TdmMain dm;
  TfrmTorvik janela;
};
