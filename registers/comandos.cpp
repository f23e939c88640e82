#include "registers/comandos.h"

#include "core/menu.h"
#include "registers/centros_form.h"
#include "registers/copiaplano_form.h"
#include "registers/plano_form.h"
#include "registers/planopadrao_form.h"
#include "registers/referencial_form.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosCadastros() {
  // Chart of accounts.
  RegistraFormulario("mnuPlanoContas", [] { return new TfrmPlanoCECon; });
  RegistraFormulario("mnuPlContasGer", [] { return new TfrmPlanoCGCon; });
  RegistraFormulario("mnuPlContasSPED", [] { return new TfrmPlanoCSPEDCon; });
  RegistraFormulario("mnuCentrosCustos", [] { return new TFrmCentroCustoCon; });
  RegistraFormulario("mnuCopiarPlanoContas", [] { return new TfrmCopiaPlanoCon; });
}
