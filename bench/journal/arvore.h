// The data tree journal_bench works on:
//
//   DIR/layout.ini                 data directory and entry option "Atualizacao" 0, for a
//                                  program or bench that points its settings file here
//   DIR/ORBALISTRA/GERAL.STR       catalogue of the root tables; GECE (company 0001, year 2025)
//   DIR/ORBALISTRA/DADOS/          data directory: CONTABIL.STR, the shipped tables, the
//                                  general histories CGHP
//   DIR/ORBALISTRA/DADOS/0001/2025 CGCF (5 levels 1,1,2,2,4), CGPC (500 accounts), CGSC and
//                                  the monthly files CGLA, CGLS, CGMM
//   DIR/journal_bench.sqlite       the SQLite mirror of the same rows (not part of the tree)
#pragma once

#include <QString>

#include "bench/journal/dados.h"

// Writes the tree without entries; false (after a message on stderr) when DIR already holds
// one or a table cannot be written.
bool FazArvore(const QString& dir, const TPlanoBench& plano);

// Points the program's globals at the tree of DIR (data directory, catalogue, settings
// file) and installs the recovery the program installs, so that the first open puts right
// what a killed bench or station left; false when it holds no tree.
bool AbreArvore(const QString& dir);

// The highest entry and document numbers of every month, and the number of entries.
TNumeracao LeNumeracao(long& lancamentos);

QString ArquivoSQLite(const QString& dir);
