#include "assets/comandos.h"

#include "assets/baixas_con.h"
#include "assets/bens_con.h"
#include "assets/depreciacao_form.h"
#include "assets/lancamentos_form.h"
#include "assets/rel_baixas.h"
#include "assets/rel_bens.h"
#include "core/dmmain.h"
#include "core/relatorios.h"
#include "janelas/menu.h"
#include "platform/ui/message_service.h"

namespace {

// The asset browse's report page: its query found rows; the listing reads the same choices,
// for the company and year the window was opened on (another may be active by now).
void ListagemDoCadastroDeBens(QWidget* janela, dbe::TQuery&, const TOpcoesRelBens& o) {
  const auto* con = qobject_cast<const TfrmBensCon*>(janela);
  if (!con) return;
  TipoRelBens = o.TipoRelatorio == 1 ? 1 : 0;
  TipoBemRel = o.TipoBem == 1 ? 1 : 0;
  TSelecaoBensRel s;
  s.empresa = con->Empresa;
  s.ano = con->Ano;
  s.tipoBem = TipoBemRel;
  const int ano = con->Ano.toInt();
  s.periodoInicial = QDate(ano, 1, 1);
  s.periodoFinal = QDate(ano, 12, 31);
  s.intervalo = o.Intervalo;
  s.contaIni = o.ContaIni;
  s.numeroIni = o.NumeroIni;
  s.contaFim = o.ContaFim;
  s.numeroFim = o.NumeroFim;
  s.aquisicaoIntervalo = o.Periodo;
  s.aquisicaoIni = o.DataIni;
  s.aquisicaoFim = o.DataFim;
  s.porNumero = o.PorNumero;
  TrelBensRel rel;
  if (!rel.Seleciona(s)) {
    platform::ui::MessageBox(QStringLiteral("Não há bens no intervalo\rou opções selecionadas!"),
                             QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONERROR);
    return;
  }
  rel.MascaraConta = con->Mascara;
  rel.DefineTitulos(
      QStringLiteral("LISTAGEM GERAL DOS BENS"),
      (TipoBemRel == 1 ? QStringLiteral("PATRIMÔNIO") : QStringLiteral("ATIVO")) +
          QStringLiteral(" - ") +
          (TipoRelBens == 1 ? QStringLiteral("SINTÉTICO") : QStringLiteral("ANALÍTICO")),
      QStringLiteral("EMPRESA: ") + con->Empresa + QStringLiteral(" - ") + con->NomeEmpresa,
      TZrEmpresa().LinhaDocumentos(con->Empresa, true, true, true));
  ProcessaPreviewCondensado(rel.Relatorio());
}

// The write-off browse's report page, for the company and year of the browse.
void RelatorioDoCadastroDeBaixas(const TFaixaRelatorioBaixas& f) {
  TOpcoesBaixasRel o;
  o.empresa = f.Empresa;
  o.ano = f.Ano;
  o.nomeEmpresa = f.NomeEmpresa;
  o.mascaraConta = f.Mascara;
  o.porData = f.PorData;
  o.lancamentos = f.Lancamentos;
  o.contaIni = f.ContaIni;
  o.numeroIni = f.NumeroIni;
  o.dataIni = f.AquisicaoIni;
  o.contaFim = f.ContaFim;
  o.numeroFim = f.NumeroFim;
  o.dataFim = f.AquisicaoFim;
  ImprimeBaixasBens(o);
}

}  // namespace

// One line per window: RegistraFormulario("mnuX", [] { return new TfrmX; });
void RegistraComandosAtivo() {
  RegistraFormulario("mnuCalculo", [] { return new TfrmCalcDepreciacao; });
  RegistraFormulario("mnuLancContAtivo", [] { return new TfrmLancContAtivo; });
  RegistraComandosBens();
  RegistraComandosBaixas();
  RegistraComandosRelAtivo();
  DefineListagemBens(&ListagemDoCadastroDeBens);
  ImprimeRelatorioBaixas = &RelatorioDoCadastroDeBaixas;
}
