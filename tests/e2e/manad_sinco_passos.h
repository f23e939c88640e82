// The people the government files name, registered through their windows; the MANAD and
// SINCO files of the year of books generated through their dialogs and read back.
#pragma once

#include <QString>

namespace e2e {

// Registers through their windows an accountant (0001), whom the company names, and a
// partner who is also the technical responsible (0002) and signs the SPED book.
void RegistraSignatarios();

// saida: the station's output folder. Generates MANAD and SINCO for 2025, naming the people
// RegistraSignatarios registered, and checks them.
void GeraManadESinco(const QString& saida);

}  // namespace e2e
