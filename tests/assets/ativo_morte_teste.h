// The ground of the asset kill tests: syncs off (a kill keeps the page cache, so they change
// nothing) and the program's recovery handlers installed, both put back after each test.
#pragma once

#include "assets/recuperacao.h"
#include "journal/reprocessa.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/assets/ativo_teste.h"

class TAtivoMorteTeste : public TAtivoTeste {
 protected:
  void SetUp() override {
    TAtivoTeste::SetUp();
    sync_ = dbe::SetSyncFunction(&SemSync);
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    InstalaRecuperacaoAtivo();
  }
  void TearDown() override {
    dbe::opmark::SetHandler(anterior_);
    dbe::SetSyncFunction(sync_);
    TAtivoTeste::TearDown();
  }
  static QDate Fim(int mes) { return QDate(2025, mes, 1).addMonths(1).addDays(-1); }

 private:
  static int SemSync(int) { return 0; }

  dbe::opmark::THandler anterior_ = nullptr;
  dbe::TSyncFunction sync_ = nullptr;
};
