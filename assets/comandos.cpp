#include "assets/comandos.h"

void RegistraComandosAtivo() {}
