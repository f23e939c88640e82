#include "assets/comandos.h"

#include "assets/depreciacao_form.h"
#include "assets/lancamentos_form.h"
#include "core/menu.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosAtivo() {
  RegistraFormulario("mnuCalculo", [] { return new TfrmCalcDepreciacao; });
  RegistraFormulario("mnuLancContAtivo", [] { return new TfrmLancContAtivo; });
}
