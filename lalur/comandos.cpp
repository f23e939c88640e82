#include "lalur/comandos.h"

void RegistraComandosLalur() {}
