#include "journal/comandos.h"

#include "core/menu.h"
#include "journal/cancelaenc_form.h"
#include "journal/ccprocessa_form.h"
#include "journal/consolidacao_form.h"
#include "journal/consultamov_cad.h"
#include "journal/consultamov_con.h"
#include "journal/documentos_con.h"
#include "journal/encerramento_form.h"
#include "journal/lancamentos_con.h"
#include "journal/lancpadrao.h"
#include "journal/renumeracao_form.h"
#include "journal/saldosiniciais.h"
#include "journal/transferencia_form.h"

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosLancamentos() {
  InstalaConsultaDocumentos();  // the entry form's document button
  InstalaConsultaMovimento();   // F3 and the balance buttons of the entry form
  RegistraFormulario("mnuLancPad", [] { return new TfrmLancamentoPadraoCon; });
  RegistraFormulario("mnuLancCont", [] { return new TfrmLancamentosContabeisCon; });
  RegistraFormulario("mnuSaldosIni", [] { return new TfrmSaldosIniciaisCon; });
  RegistraFormulario("mnuMatFil", [] { return new TfrmMatFil; });
  RegistraFormulario("mnuTransferenciaSaldos", [] { return new TfrmTransferirSaldo; });
  RegistraFormulario("mnuEncPeriodo", [] { return new TfrmEncerramento; });
  RegistraFormulario("mnuCancEnc", [] { return new TfrmEncerramentoCanc; });
  RegistraFormulario("mnuConsMov", [] { return new TfrmConsultaMovimento; });
  RegistraFormulario("mnuProcessaLanc",
                     [] { return new TfrmRenumeracao(TfrmRenumeracao::Processamento); });
  RegistraFormulario("mnuLancRemun",
                     [] { return new TfrmRenumeracao(TfrmRenumeracao::Renumeracao); });
  RegistraFormulario("mnuProcessaCentroCusto", [] { return new TfrmCentroCustoProcessa; });
}
