#include "assets/rel_bens.h"
#include "assets/rel_movimento.h"
#include "assets/rel_razaoaux.h"
#include "janelas/menu.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; }).
void RegistraComandosRelAtivo() {
  RegistraFormulario("mnuRelGerBens", [] {
    auto* f = new TfrmBensDadosRel;
    f->Tag = 0;  // "Ativo"
    return f;
  });
  RegistraFormulario("mnuRelBaixaDep", [] { return new TfrmBensMov; });
  RegistraFormulario("mnuRelAtivRazAux", [] { return new TfrmBensRazao; });
}
