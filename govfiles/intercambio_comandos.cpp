// The menu commands of the data interchange.
#include <QTimer>

#include "core/empresaativa.h"
#include "govfiles/exporta_saldos.h"
#include "govfiles/importa_empresas.h"
#include "govfiles/importa_lancamentos.h"
#include "govfiles/importa_lancamentos_form.h"
#include "govfiles/layouts_form.h"
#include "janelas/menu.h"
#include "platform/ui/message_service.h"

namespace {

QWidget* CriaImportacaoDOS(TProdutoDOS produto) {
  auto* dlg = new TfrmImportacaoDOS(produto);
  // the file is looked for once the dialog is up, as its first activation
  QTimer::singleShot(0, dlg, [dlg] { dlg->FormActivate(); });
  return dlg;
}

}  // namespace

void RegistraComandosIntercambio() {
  RegistraFormulario(QStringLiteral("mnuIntegraImportacao"),
                     [] { return new TfrmIntegracaoCon; });
  RegistraFormulario(QStringLiteral("mnuIntegraConfig"), [] { return new TfrmIntegracaoConfigCon; });
  RegistraFormulario(QStringLiteral("mnuIntegraImportacaoFolhaDOS"),
                     [] { return CriaImportacaoDOS(TProdutoDOS::Folha); });
  RegistraFormulario(QStringLiteral("mnuIntegraImportacaoFiscalDOS"),
                     [] { return CriaImportacaoDOS(TProdutoDOS::Fiscal); });
  RegistraFormulario(QStringLiteral("Exportamovimento1"), []() -> QWidget* {
    if (EmpresaAtual.isEmpty()) {
      platform::ui::MessageBox(QStringLiteral("Este módulo requer uma empresa ativa !"),
                               QStringLiteral("Atenção !"),
                               platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
      return nullptr;
    }
    return new TfrmExportaSaldoMov;
  });
}
