// Where the lists are opened from: the journal browse's "&Relatório..." (the entries listing),
// the cost-centre and chart browses' "&Relatório..." and the closing wizard's chart page.
#include "core/empresaativa.h"
#include "journal/encerramento_form.h"
#include "journal/lancamentos_con.h"
#include "livros/listalanc.h"
#include "livros/listas_form.h"
#include "registers/centros_form.h"
#include "registers/plano.h"
#include "registers/plano_janelas.h"

namespace {

TEmpresaLista EmpresaDoPlano(const TContextoPlano& c) {
  return {c.Empresa, c.Ano, c.NomeEmpresa, c.Mascara};
}

}  // namespace

void RegistraComandosListas() {
  AbreListagemLancamentos = [](TfrmLancamentosContabeisCon& browse) {
    MostraListagemLancamentos(browse);
  };
  AbreListaCentrosCusto = [](QWidget* dono, const TContextoPlano& c, const QString& primeiro,
                             const QString& ultimo) {
    MostraListaCentrosCusto(dono, EmpresaDoPlano(c), primeiro, ultimo);
  };
  AbreListaPlanoContas = [](QWidget* dono, const TContextoPlano& c) {
    MostraListaPlano(dono, EmpresaDoPlano(c), false);
  };
  // The wizard's page 8 lists the chart of the company it closes: the active one.
  GeraRelatorioEncerramento = [anterior = GeraRelatorioEncerramento](int pagina, QWidget* dono) {
    if (pagina == 8)
      MostraListaPlano(dono, {EmpresaAtual, AnoAtual, NomeEmpresaAtual, MascaraConta}, true);
    else if (anterior)
      anterior(pagina, dono);
  };
}
