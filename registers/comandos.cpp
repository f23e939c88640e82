#include "registers/comandos.h"

#include "core/auditoria_form.h"
#include "core/menu.h"
#include "core/perfis_form.h"
#include "core/permissoes_form.h"
#include "core/usuarios_form.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosCadastros() {
  // Access control.
  RegistraFormulario("mnuPwsUsers", [] { return new TfrmUsuariosCon; });
  RegistraFormulario("mnuPwsPerfil", [] { return new TfrmPerfilCon; });
  RegistraFormulario("mnuPwsPermissoes", [] { return new TfrmPermissoes; });
  RegistraFormulario("mnuPwsAuditoria", [] { return new TfrmAuditoria; });
}
