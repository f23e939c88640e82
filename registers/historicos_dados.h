// Standard histories CGHP, general (data directory) or a company's own (its folder): what the
// windows show of a row, which company's table a company edits, and the import of general
// histories into a company's table.
#pragma once

#include <QString>

class TDataSet;

// TPCOMPL as windows and listings show it: "1 - OBRIGATORIO", "2 - OPCIONAL", "3 - NAO TEM",
// or the value followed by eleven spaces.
QString TextoComplemento(const QString& tpcompl);
// HISTDLPA as shown: "000" when empty.
QString TextoHistDLPA(const QString& histdlpa);
// The display rules above on an open CGHP.
void PreparaTabelaHistoricos(TDataSet& cghp);

// The company whose own table the company's window edits: itself, or its head office when its
// TIPO_HIST is "2". Its name in nome.
QString EmpresaDaTabelaHistoricos(const QString& empresa, QString* nome = nullptr);

// Copies the general histories with codes from inicial to final into the company's table: with
// sobrepor, codes the company already has take the general text; without it they keep theirs.
// All or nothing: on a failure the rows added are removed and the texts replaced are put back,
// and the error goes on. Answers the number of rows added or replaced.
int ImportaHistoricos(const QString& empresa, const QString& inicial, const QString& final,
                      bool sobrepor);
