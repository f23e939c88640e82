// Depreciation of the assets in index units: the depreciation row of a month in CGAS
// (FLAG "1") and the balance chain of the asset kept whole when a row is added or removed.
// The routines write no journal entries; they add the months whose document 99989 (and, for
// write-offs recalculated on the way, 99988) must be posted again to the lists of the working
// set.
#pragma once

#include <QDate>
#include <QString>

#include "assets/tabelas.h"

class TZrTable;

// Modes of CalculaDepreciacaoMes.
enum TModoDepreciacao : int {
  mdGrava = 0,              // computes, finds or inserts the date's row, recalculates later rows
  mdRecalculaSeguintes = 1, // only recalculates the rows after the date's row
  mdRecalculaAno = 2,       // only recalculates the asset's rows of the year from the first
  mdRegrava = 3,            // computes and rewrites the existing row of the date
  mdGravaCorrente = 4,      // writes the position into the caller's row in edit or insert
  mdSimula = 5,             // computes only: the amount and the accumulated units come back
};

// The asset's position before the event (flag, sequence, date) in its chain: goods, units and
// accumulated depreciation units, and the depreciation of the period ending at the date in
// index units (0 with apenasSaldos). bens is the CGAC cursor on the asset; saldos a CGAS
// cursor the routine ranges and leaves on CGASA without range. The asset's QTIND and QTINDDEP
// are rewritten when its money values say otherwise.
double ValorDepreciacaoMes(TZrTable& bens, TZrTable& saldos, double& qtdBens, const QString& flag,
                           const QString& sequencia, bool apenasSaldos, double& unidades,
                           double& acumulado, const QDate& data);

// One asset (the current row of bens) and one date. flag "1" and an empty sequence for
// depreciation rows; "0" and the write-off's BXSEQ when the row is a write-off's. indice is
// the index value the money columns are converted with. valor and acumulado receive the
// period's amount and the accumulated units after it (mode 5, and every computing mode).
// Answers whether a row was written (mode 5: whether there is an amount). In mode 4 saldos is
// the caller's cursor held in edit or insert; otherwise it is left without range on CGASA.
bool CalculaDepreciacaoMes(TTrabalhoAtivo& trabalho, TZrTable& bens, TZrTable& saldos,
                           const QString& flag, const QString& sequencia, double& valor,
                           double& acumulado, int modo, double indice, const QDate& data);

// Depreciates every asset for the month of the date, in one batch (progress per asset, the
// window kept alive). An asset is depreciated when its rate is positive, it was acquired
// before the date and its start date is not after it.
void CalculaDepreciacao(TTrabalhoAtivo& trabalho, double indice, const QDate& data);

// Removes the depreciation rows of the date's month of every asset and brings the later rows
// up to date; ExcluiDepreciacaoBem does it for the current asset of trabalho.Bens.
void ExcluiDepreciacao(TTrabalhoAtivo& trabalho, double indice, const QDate& data);
void ExcluiDepreciacaoBem(TTrabalhoAtivo& trabalho, double indice, const QDate& data);
// The depreciation rows of the date's month left by assets no longer in the register (the
// removal of a month's depreciation takes them after ExcluiDepreciacao).
void ExcluiDepreciacaoSemBem(TTrabalhoAtivo& trabalho, const QDate& data);

// The words a month's run (calcula: the calculation, else the removal) leaves in the record of
// operations under way while it runs: "ATIVO DEPRECIACAO CALCULO|EXCLUSAO yyyy-mm-dd".
QString PalavrasDepreciacao(bool calcula, const QDate& data);

// Brings every row of the asset's year after the row (data, flag, sequencia) up to date, in
// chain order; an invalid date recalculates the whole year. Write-off rows are recalculated
// through CalculaBaixa, depreciation rows from their new opening (a row left without amount
// is removed).
void RecalculaCadeiaBem(TTrabalhoAtivo& trabalho, TZrTable& bens, const QDate& data,
                        const QString& flag, const QString& sequencia);
