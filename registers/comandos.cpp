#include "registers/comandos.h"

#include "core/config.h"
#include "core/menu.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosCadastros() {
  RegistraFormulario("mnuConfigura", [] { return new TfrmConfig; });
}
