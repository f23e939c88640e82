// The chart fixture with a second company (0002, 2025) and the options that copy the whole
// asset branch of 0001/2024 into it.
#pragma once

#include "registers/copiaplano.h"
#include "tests/registers/plano_fixture.h"

class CopiaPlanoTeste : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    PlanoPequeno();
    d.Empresa("0002", "DESTINO S.A.", "2025");
    o.empOrigem = "0001";
    o.anoOrigem = "2024";
    o.empDestino = "0002";
    o.anoDestino = "2025";
    o.contaInicial = "1000000000";
    o.contaFinal = "1999999999";
  }
  TOpcoesCopiaPlano o;
};
