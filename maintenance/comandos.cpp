#include "maintenance/comandos.h"

#include "core/excecoes.h"
#include "janelas/menu.h"
#include "maintenance/atualizacao_form.h"
#include "maintenance/backup_form.h"
#include "maintenance/incidente_form.h"
#include "maintenance/reindexa_form.h"
#include "maintenance/restore_form.h"

void RegistraComandosManutencao() {
  RegistraFormulario("mnuCriar", [] { return new TfrmBackup; });
  RegistraFormulario("mnuRestaurar", [] { return new TfrmRestore; });
  RegistraFormulario("mnuReorganiza", [] { return new TfrmReindexa; });
  RegistraFormulario("mnuArqsCont", [] { return new TfrmArqsCont; });
  RegistraFormulario("mnuItemNovaOcorrencia", [] { return new TfrmSuporteLog; });
  RegistraFormulario("Avisodeatualizao1", [] { return new TFrmTimeSet; });
  TratadorErros().AbreSuporteLog = AbreSuporteLog;
}
