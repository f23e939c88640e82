// Where the lists are opened from: the journal browse's "&Relatório..." (the entries listing)
// and the closing wizard's chart page. The cost-centre and chart browses of the registers
// keep listings of their own.
#include "core/empresaativa.h"
#include "journal/encerramento_form.h"
#include "journal/lancamentos_con.h"
#include "reporting/livros/listalanc.h"
#include "reporting/livros/listas_form.h"

void RegistraComandosListas() {
  AbreListagemLancamentos = [](TfrmLancamentosContabeisCon& browse) {
    MostraListagemLancamentos(browse);
  };
  // The wizard's page 8 lists the chart of the company it closes: the active one.
  GeraRelatorioEncerramento = [anterior = GeraRelatorioEncerramento](int pagina, QWidget* dono) {
    if (pagina == 8)
      MostraListaPlano(dono, {EmpresaAtual, AnoAtual, NomeEmpresaAtual, MascaraConta}, true);
    else if (anterior)
      anterior(pagina, dono);
  };
}
