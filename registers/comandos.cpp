#include "registers/comandos.h"

#include "core/menu.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosCadastros() {}
