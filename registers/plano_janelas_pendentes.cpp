// Companion windows not built yet say so instead of doing nothing.
#include "platform/ui/message_service.h"
#include "registers/plano_janelas.h"

namespace {
void Indisponivel() {
  platform::ui::MessageDlg(QStringLiteral("Esta função ainda não está disponível."),
                           QStringLiteral("Atenção!"), platform::ui::mtInformation,
                           platform::ui::mbOK);
}
}  // namespace

void AbreAssociacoesConta(TfrmPlanoCECon*) {
  Indisponivel();
}
void AbreListaContas(TfrmPlanoCECon*, bool) {
  Indisponivel();
}
