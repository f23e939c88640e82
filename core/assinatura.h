// Library routines that read registers for the reports of other subsystems: the signature
// block at the foot of the legal books' opening and closing terms, and the value of the
// fiscal index unit (UFIR) in force at a date.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The UFIR value used when neither the index table nor the settings give one.
inline constexpr double kUfirPadrao = 0.8287;

// CGCG.VALPADUFIR, the settings' default UFIR value; kUfirPadrao when that is not positive.
double ValorPadraoUFIR();

// The last CGMV value of the index CGCG.CODUFIR dated on or before the date; before the
// first value (or with none) CGCG.VALPADUFIR, and kUfirPadrao when that is not positive.
double ValorUFIR(const QDate& data);

// The signature block of a company: its partners and responsibles (CGSO, people of GESR)
// two by two side by side, centred in columns of 50 characters (68 with full names), and its
// accountant (GECE.CONTADOR) as a rule, the name and "qualification CRC:number". Both lists
// are emptied first, so a company or accountant not found leaves them empty, never holding
// another company's lines.
void AssinaturasTermos(const QString& empresa, QStringList& socios, QStringList& contador,
                       bool nomesCompletos);
