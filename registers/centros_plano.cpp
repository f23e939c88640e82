// The chart browse's cost-centre shares of its current account.
#include "core/zrtable.h"
#include "platform/ui/message_service.h"
#include "registers/centros_form.h"
#include "registers/plano_form.h"
#include "registers/plano_janelas.h"

void AbreAssociacoesConta(TfrmPlanoCECon* plano) {
  TfrmCentroCustoAssociacoes dlg(plano->Contexto, true, plano->tab, plano);
  platform::ui::ExecDialog(dlg);
}
