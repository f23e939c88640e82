// Months whose derived tables (document totals, balances, movement, cost-centre split) were
// left half written: a posting failed and so did the undoing of its steps. The mark lives in
// the month status table CGLM of the company's year (field REPROC = "S") and stays until the
// month is reprocessed, which rebuilds those tables from the entries; the journal browse and
// the reprocessing command show it.
#pragma once

#include <QString>

// Marks or clears the month (1..12). Never raises: the caller is already reporting a failure
// and the mark is its last resort; answers whether the mark was written.
bool MarcaMesReprocessar(const QString& empresa, const QString& ano, int mes, bool marca = true);
// Whether the month carries the mark (false when CGLM cannot be read).
bool MesPrecisaReprocessar(const QString& empresa, const QString& ano, int mes);
// The text the windows show for a marked month.
QString AvisoMesReprocessar(int mes);
