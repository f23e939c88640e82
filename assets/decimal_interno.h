// Internal to the asset calculations: exact fixed-point arithmetic on the two measures.
// Units and index values are whole ten-thousandths (scale 4), money whole cents (scale 2),
// rates hundredths of a percent; products are exact in 128 bits and rounded once, half to
// even, by DivideParInt.
#pragma once

#include <QtGlobal>

namespace ativo_interno {

__extension__ using i128 = __int128;

// The value at its shortest decimal text, rounded half to even to the given decimals.
qint64 NaEscala(double valor, int casas);
// num / den rounded half to even; den must not be 0.
qint64 DivideParInt(i128 num, i128 den);

}  // namespace ativo_interno
