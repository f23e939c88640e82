#include "maintenance/comandos.h"

#include "core/menu.h"

void RegistraComandosManutencao() {}
