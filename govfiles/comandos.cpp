#include "govfiles/comandos.h"

void RegistraComandosIntegracoes() {}
