#include "reporting/livros/comandos.h"

void RegistraComandosRelatorios() {}
