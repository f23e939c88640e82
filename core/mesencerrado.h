// A posting into a month that a closing has summed up leaves the closing behind: its entries
// no longer match the month's balances, and neither do the later months' openings. The one
// definition of such a month. The posting layer asks here before it writes anything (a new,
// changed or deleted entry, a document posted or unposted, the consolidation's refill), so
// every caller is refused with the same words; forms ask too, to tell the user before typing.
#pragma once

#include <QString>

class TZrTable;

// Whether the month (1..12) of the company's year lies under a closing: the annual closing
// is recorded (CGSC month "12", kind "3"), or a monthly closing (kind "2") of that month or a
// later one. A balance table that cannot be opened answers false: the posting itself will
// report it.
bool MesSobEncerramento(const QString& empresa, const QString& ano, int mes);

// The refusal of a posting into such a month, saying that the closing must be cancelled and
// done again; empty when the month is open.
QString RecusaPostagemMesEncerrado(const QString& empresa, const QString& ano, int mes);

// The same on the company's balance table CGSC already open (a posting's own handle, so that
// a run of many postings opens nothing more); its order and cursor are left as they are.
bool MesSobEncerramento(TZrTable& cgsc, int mes);
QString RecusaPostagemMesEncerrado(TZrTable& cgsc, int mes);
