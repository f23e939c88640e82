// The MANAD and SINCO files of the year of books: the people they name registered through
// their windows, then both generated through their dialogs and read back.
#pragma once

#include <QString>

namespace e2e {

// saida: the station's output folder. Registers an accountant (0001) and a partner who is
// also the technical responsible (0002), generates MANAD and SINCO for 2025 and checks them.
void GeraManadESinco(const QString& saida);

}  // namespace e2e
