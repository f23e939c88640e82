#include "assets/bens_con.h"
#include "janelas/menu.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosBens() {
  RegistraFormulario("mnuBens", [] { return new TfrmBensCon; });
}
