// Write-offs of assets: a CGAB row turned into its CGAS row (FLAG "0") with what leaves and
// the position after it, and into up to four journal lines in CGAL (document 99988 once the
// monthly postings run). Removing a write-off brings the later rows of the chain up to date.
#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "assets/tabelas.h"

class TZrTable;

// Modes of CalculaBaixa.
enum TModoBaixa : int {
  mbxGrava = 0,              // writes the row and the lines, recalculates the later rows
  mbxRecalculaSeguintes = 1, // writes nothing for the write-off, recalculates the later rows
  mbxRegrava = 3,            // rewrites the row and the lines, no further recalculation
  mbxPrevia = 4,             // computes only; the lines go to the preview list
};

// One journal line of a write-off, as CGAL holds it.
struct TLinhaBaixa {
  QString SEQLANC;  // "2" depreciation of the period, "4" cost, "5" depreciation, "6" sale
  QString CONTADEB;
  QString CONTACRE;
  double VALOR = 0;
  QString CODHIST;
};

// Calculates the write-off on the current row of baixa (a CGAB cursor, possibly the caller's
// row in edit). contaDebitoVenda is the debit account of the sale line. indice is the index
// value the later rows are recalculated with when they have none of their own. In mode 4
// nothing is written and previa (required then) receives the lines. A missing asset does
// nothing. Modes 0 and 1 are whole or undone: a failure restores the rows they changed.
void CalculaBaixa(TTrabalhoAtivo& trabalho, TZrTable& baixa, const QString& contaDebitoVenda,
                  std::vector<TLinhaBaixa>* previa, int modo, double indice);

// Removes the write-off's CGAS row and its CGAL lines and recalculates the rows after it. The
// caller deletes the CGAB row itself. Whole or undone.
void ExcluiBaixa(TTrabalhoAtivo& trabalho, TZrTable& baixa, double indice);
// The same by the write-off's key, for one whose CGAB row is gone already.
void ExcluiBaixa(TTrabalhoAtivo& trabalho, const TChaveBem& chave, const QDate& data,
                 const QString& seq);

// The asset's present position for the write-off form.
struct TPosicaoBem {
  double Bens = 0;                 // goods
  double Valor = 0;                // money
  double ValorDepreciacao = 0;     // accumulated depreciation, money
  QDate Inicio;                    // latest of acquisition, balance and depreciation start
  double Unidades = 0;             // index units
  double UnidadesDepreciacao = 0;  // accumulated depreciation, units
};
// bens is the CGAC cursor on the asset (QTIND and QTINDDEP may be rewritten), saldos a CGAS
// cursor that is left without range.
TPosicaoBem PosicaoBem(TZrTable& bens, TZrTable& saldos);
