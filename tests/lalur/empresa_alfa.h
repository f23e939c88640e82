// The company of the LALUR window tests: "ALFA LTDA" of 2025 in a tree with the catalogue,
// the active one while a test runs.
#pragma once

#include <gtest/gtest.h>

#include "core/empresaativa.h"
#include "tests/core/dadostemp_shell.h"

inline const QString kEmpresaAlfa = QStringLiteral("0001");
inline const QString kAnoAlfa = QStringLiteral("2025");

class TEmpresaAlfaTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    d.Empresa(kEmpresaAlfa, "ALFA LTDA", kAnoAlfa);
    EmpresaAtual = kEmpresaAlfa;
    AnoAtual = kAnoAlfa;
    NomeEmpresaAtual = "ALFA LTDA";
  }
  void TearDown() override { EmpresaAtual.clear(); }
  TDadosTemp d;
};
