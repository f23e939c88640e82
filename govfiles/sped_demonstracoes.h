// The statement and closing records of block J of the SPED ECD file (J001, J005, J100, J150,
// J900, J930, J990): the writers are declared in sped_blocos.h; here the rules a test checks
// on their own.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace sped {

// First day of a statement period: the first day of the initial month for the first closing,
// the day after the previous closing for every later one (two closings of one month, or a
// closing in December, never give a start after the closing or outside the year).
QDate InicioPeriodoJ005(bool primeiro, int mesInicial, int ano, const QDate& encerramentoAnterior);

// IND_VL of an income-statement line by the group kind ("3" or "4"), whether the account is
// analytic and the sign of its balance.
QString IndicadorJ150(const QString& tipoGrupo, bool analitica, qint64 saldoCentavos);

// Why block J cannot name its signatories, as the text of a box; empty when it can. The
// company must be registered, its accountant (CONTADOR) registered with name, CPF and CRC,
// and every partner with a signatory code registered with name, CPF and qualification; the
// ECD (modo 0) also needs one such partner, FCONT (modo 1) does not. A partner without a
// signatory code does not sign and is passed over.
QString ConfereSignatariosJ930(const QString& empresa, int modo);

// A ddmmyyyy text as a date; invalid when it is not one.
QDate DataSped(const QString& ddmmyyyy);

}  // namespace sped
