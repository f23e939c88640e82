// A temporary data tree with its data module and no company active before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "tests/core/dadostemp_shell.h"

class TEmpresaAtivaTeste : public ::testing::Test {
 protected:
  void SetUp() override { LimpaEmpresaAtiva(); }
  void TearDown() override { LimpaEmpresaAtiva(); }
  TDadosTemp d;
  TdmMain dm;
};
