#include "registers/comandos.h"

#include "core/menu.h"
#include "registers/configuracao_form.h"
#include "registers/empresas_form.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosCadastros() {
  RegistraFormulario(QStringLiteral("mnuGeralEmp"), [] { return new TfrmEmpresasCon; });
  RegistraFormulario(QStringLiteral("mnuConfiguracoes"),
                     [] { return new TfrmEmpresaConfiguracoes; });
}
