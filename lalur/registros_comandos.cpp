#include "janelas/config.h"
#include "janelas/menu.h"
#include "lalur/contasb.h"
#include "lalur/lancamentosb.h"
#include "lalur/livro.h"
#include "lalur/partea.h"
#include "lalur/percentuais.h"
#include "lalur/plano_lalur.h"

void RegistraComandosRegistrosLalur() {
  RegistraFormulario("mnuItemLalurPlano", [] { return new TfrmLalurPlanoCon; });
  RegistraFormulario("mnuItemParteA", [] { return new TfrmLalurParteACon; });
  RegistraFormulario("Itens1", [] { return new TfrmLalurParteBCon; });
  RegistraFormulario("mnuItemLalurLancB", [] { return new TfrmLalurParteBLancCon; });
  RegistraFormulario("mnuRelLalur", [] { return new TfrmLalurRelCfg; });
  // The "Lalur" page of the general settings edits the percentages in this form.
  TfrmConfig::CriaFormPercLalur = [] { return new TfrmPercLalur; };
}
