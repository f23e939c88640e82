// The check that ends every command: balances (CGSC, kind 1, every level), document totals
// (CGLS) and movement (CGMM row counts and sums) recomputed from the entries of the twelve
// months, in cents.
#pragma once

#include <QtGlobal>

struct TConferencia {
  long lancamentos = 0;    // entries read
  long linhasSaldo = 0;    // kind-1 balance rows expected
  long documentos = 0;     // totals rows expected
  long diferencas = 0;     // each printed, the first ones, on stderr
  qint64 totalCentavos = 0;  // sum of every entry
};

TConferencia ConfereArvore();
