// Storing a company's chart configuration and filling its empty chart from a standard chart:
// the work of the configuration window that a test can run without it.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "registers/configplano.h"

// One standard chart of CGGP with the structure it gives a company.
struct TPlanoPadrao {
  QString Codigo;  // CGGP.CODIGO, 3 characters
  QString Nome;
  TConfigPlano Estrutura;  // levels, widths, options and group kinds
  // The list entry: code + " - " + name.
  QString Item() const;
};

// The structure a CGGP row gives: levels (empty = 5), widths of levels 3 to 15 (empty level
// 3 = 1, 4 = 2, 5 = 5, deeper = none), the three options and the nine group kinds.
TConfigPlano EstruturaPlanoPadrao(TDataSet& cggp);
// Every standard chart of the data directory, in code order.
std::vector<TPlanoPadrao> LePlanosPadrao();

// The company's chart (CGPC of the year) holds at least one account.
bool PlanoTemContas(const QString& empresa, const QString& ano);
// "O PLANO DE CONTAS AINDA NÃO FOI CADASTRADO." / "ESTA CONFIGURAÇÃO NÃO PODE SER DEFINIDA!"
QString TextoPlanoNaoCadastrado();
// Key accounts that are filled must be accounts of the company's chart; empty when they all
// are, else the message naming the first that is not.
QString VerificaContasChaves(const TConfigPlano& config, const QString& empresa,
                             const QString& ano);

// Stores the configuration of the company and year in CGCF. Every check runs before the
// record is touched (structure, group kinds, key accounts when the chart has accounts), so a
// refusal leaves the stored record as it was; the empty group kinds take their defaults.
// Empty when stored, else the message (and in pagina the page it concerns: 0 structure,
// 1 groups, 2 key accounts).
QString GravaConfiguracao(TConfigPlano config, const QString& empresa, const QString& ano,
                          int* pagina = nullptr);

struct TImportacaoPlano {
  bool ok = false;
  int contas = 0;  // accounts appended
  QString erro;    // why it failed (the technical reason, for the log)
};

// Appends to the company's chart every account the standard chart marks as necessary
// (NECESSARIO "O"), in account order, with its code, name and kind; the other fields stay
// empty. All or nothing: on a failure the accounts appended so far are removed again.
// progresso(done, total) is told after each account.
TImportacaoPlano ImportaPlanoPadrao(const QString& plano, const QString& empresa,
                                    const QString& ano,
                                    const std::function<void(int, int)>& progresso = {});
