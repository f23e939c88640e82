#include "assets/baixas_con.h"
#include "janelas/menu.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosBaixas() {
  RegistraFormulario("Baixa1", [] { return new TfrmBaixaBensCon; });
}
