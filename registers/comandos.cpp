#include "registers/comandos.h"

#include "janelas/auditoria_form.h"
#include "janelas/config.h"
#include "janelas/menu.h"
#include "janelas/perfis_form.h"
#include "janelas/permissoes_form.h"
#include "janelas/usuarios_form.h"
#include "registers/centros_form.h"
#include "registers/cidades.h"
#include "registers/cnae.h"
#include "registers/configuracao_form.h"
#include "registers/copiaplano_form.h"
#include "registers/empresas_form.h"
#include "registers/historicos.h"
#include "registers/indices.h"
#include "registers/pessoas.h"
#include "registers/plano_form.h"
#include "registers/planopadrao_form.h"
#include "registers/referencial_form.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosCadastros() {
  // Settings and access control.
  RegistraFormulario("mnuConfigura", [] { return new TfrmConfig; });
  RegistraFormulario("mnuPwsUsers", [] { return new TfrmUsuariosCon; });
  RegistraFormulario("mnuPwsPerfil", [] { return new TfrmPerfilCon; });
  RegistraFormulario("mnuPwsPermissoes", [] { return new TfrmPermissoes; });
  RegistraFormulario("mnuPwsAuditoria", [] { return new TfrmAuditoria; });
  // Registers.
  RegistraFormulario("mnuGeralEmp", [] { return new TfrmEmpresasCon; });
  RegistraFormulario("mnuConfiguracoes", [] { return new TfrmEmpresaConfiguracoes; });
  RegistraFormulario("mnuCidades", [] { return new TfrmCidadesCon; });
  RegistraFormulario("mnuCNAEF", [] { return new TfrmCnaefCon; });
  RegistraFormulario("mnuResp", [] { return new TfrmSocContRespCon; });
  RegistraFormulario("mnuHistPad", [] { return new TfrmHistPdCon; });
  RegistraFormulario("mnuHistorico", [] { return new TfrmHistPdEmpCon; });
  RegistraFormulario("mnuNomes", [] { return new TfrmIndicesMoedasNomesCon; });
  RegistraFormulario("mnuValores", [] { return new TfrmIndicesMoedasValoresCon; });
  // Chart of accounts.
  RegistraFormulario("mnuPlanoContas", [] { return new TfrmPlanoCECon; });
  RegistraFormulario("mnuPlContasGer", [] { return new TfrmPlanoCGCon; });
  RegistraFormulario("mnuPlContasSPED", [] { return new TfrmPlanoCSPEDCon; });
  RegistraFormulario("mnuCentrosCustos", [] { return new TFrmCentroCustoCon; });
  RegistraFormulario("mnuCopiarPlanoContas", [] { return new TfrmCopiaPlanoCon; });
}
