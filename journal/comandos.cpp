#include "journal/comandos.h"

#include "core/funcoes.h"
#include "janelas/menu.h"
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
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "journal/saldosiniciais.h"
#include "journal/transferencia_form.h"
#include "registers/copiaplano.h"

namespace {

// The chart copy's monthly movement: the copied entries' document totals, balances and
// movement rebuilt by the reprocessing.
bool ReconstroiMesCopiado(const QString& empresa, const QString& ano, int mes, QString& erro) {
  try {
    const TConfigReprocessa config = TConfigReprocessa::DaEmpresa(empresa, ano);
    const TResultadoMes r = ReprocessaMes(config, mes);
    if (r.Fim == TFimMes::Concluido) return true;
    QStringList linhas;
    for (const QString& conta : r.ContasAusentes) linhas << MensagemContaAusente(config, conta, mes);
    erro = linhas.join(QLatin1Char('\r'));
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
  }
  if (erro.isEmpty())
    erro = QStringLiteral("O movimento de %1 não pôde ser reprocessado.").arg(NomeMes(mes));
  return false;
}

}  // namespace

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosLancamentos() {
  InstalaConsultaDocumentos();  // the entry form's document button
  InstalaConsultaMovimento();   // F3 and the balance buttons of the entry form
  DefineReconstrucaoMes(ReconstroiMesCopiado);  // the chart copy's monthly movement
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
