// Money in whole cents. Amounts live in the tables as floating-point numbers; every sum,
// comparison and split of the books goes through cents so that debits equal credits exactly,
// a zero balance is zero and the parts of a split add up to their entry.
#pragma once

#include <QtGlobal>
#include <vector>

class TDataSet;
class TField;

// The amount in cents, rounded half away from zero. Amounts read from the tables were written
// with two decimals, so the rounding only removes the binary representation's error.
qint64 Centavos(double valor);
// The amount of a number of cents, as the tables store it.
double Reais(qint64 centavos);
// The amount rounded to cents.
double ArredondaCentavos(double valor);

// The cents of a money field; an empty field is zero.
qint64 CentavosDoCampo(const TField* campo);
// The cents of the named money field of the current row; the field must exist.
qint64 LeCentavos(const TDataSet& t, const char* campo);

// Splits centavos by shares given in hundredths of a percent (5000 = 50 %): each part is
// rounded half away from zero; when the shares add up to 100 % the last part takes what is
// left, so the parts add up to the whole. Shares may be empty (no parts).
std::vector<qint64> RateiaCentavos(qint64 centavos, const std::vector<qint64>& centesimosPercentual);
