// A posting into a month that a closing has summed up leaves the closing behind: its entries
// no longer match the month's balances, and neither do the later months' openings. Every path
// that posts into the journal (the entry form, the text import, the asset postings) asks here
// before it writes anything, and refuses such a month with the same words.
#pragma once

#include <QString>

// Whether the month (1..12) of the company's year lies under a closing: the annual closing
// is recorded (CGSC month "12", kind "3"), or a monthly closing (kind "2") of that month or a
// later one. A balance table that cannot be opened answers false: the posting itself will
// report it.
bool MesSobEncerramento(const QString& empresa, const QString& ano, int mes);

// The refusal of a posting into such a month, saying that the closing must be cancelled and
// done again; empty when the month is open.
QString RecusaPostagemMesEncerrado(const QString& empresa, const QString& ano, int mes);
