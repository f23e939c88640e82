// The layout of the main menu, in display order. Captions are the system's own texts
// (several end in spaces); "&&" shows as "&".
#include "janelas/menu.h"

namespace {

TItemMenu Barra(const char* nome, const char* caption, const char* dica) {
  TItemMenu i;
  i.nivel = 0;
  i.nome = QString::fromUtf8(nome);
  i.caption = QString::fromUtf8(caption);
  i.dica = QString::fromUtf8(dica);
  return i;
}

TItemMenu Item(int nivel, const char* nome, const char* caption, const char* atalho = "") {
  TItemMenu i;
  i.nivel = nivel;
  i.nome = QString::fromUtf8(nome);
  i.caption = QString::fromUtf8(caption);
  i.atalho = QString::fromUtf8(atalho);
  return i;
}

TItemMenu Sep(int nivel, const char* nome = "") {
  return Item(nivel, nome, "-");
}

TItemMenu Dica(TItemMenu i, const char* dica) {
  i.dica = QString::fromUtf8(dica);
  return i;
}

// Audit with the form's caption.
TItemMenu Tit(TItemMenu i) {
  i.auditaTitulo = true;
  return i;
}

TItemMenu Aud(TItemMenu i, const char* texto) {
  i.auditoria = QString::fromUtf8(texto);
  return i;
}

TItemMenu AudEmp(TItemMenu i, const char* texto) {
  i.auditoria = QString::fromUtf8(texto);
  i.auditaEmpresa = true;
  return i;
}

TItemMenu AoFechar(TItemMenu i) {
  i.auditaAoFechar = true;
  return i;
}

// Needs an active company; `daga`: the message box is captioned "Atenção!".
TItemMenu E(TItemMenu i, char msg, bool daga = false) {
  i.exige = TExige::Empresa;
  i.msgEmpresa = msg;
  i.semEspaco = daga;
  return i;
}

TItemMenu EM(TItemMenu i, char msg, int plano) {
  i.exige = TExige::EmpresaPlano;
  i.msgEmpresa = msg;
  i.msgPlano = plano;
  return i;
}

TItemMenu MenuRel(TItemMenu i, int ajuda, int pagina, int largura, int altura, const char* titulo) {
  i.ajuda = ajuda;
  i.pagina = pagina;
  i.largura = largura;
  i.altura = altura;
  i.titulo = QString::fromUtf8(titulo);
  return i;
}

TItemMenu Oculto(TItemMenu i) {
  i.oculto = true;
  return i;
}

std::vector<TItemMenu> Monta() {
  return {
      Barra("mnuGeral", "Geral  ", "Módulos gerais ORBALISTRA"),
      Tit(Item(1, "mnuGeralEmp", "Empresas", "Ctrl+E")),
      Tit(Item(1, "mnuCidades", "Cidades")),
      Tit(Item(1, "mnuCNAEF", "CNAE Fiscal")),
      Tit(Item(1, "mnuResp", "Sócio/Contador/Resp.")),
      Tit(Item(1, "mnuHistPad", "Histórico Padrão Geral")),
      Tit(Item(1, "mnuLancPad", "Lançamento Padrão")),
      Item(1, "mnuPlContasSPED", "Plano de Contas SPED"),
      Tit(Item(1, "mnuPlContasGer", "Plano de Contas Geral", "Ctrl+G")),
      Item(1, "mnuIndMoedas", "Índices/Moedas"),
      Tit(Item(2, "mnuNomes", "Nomes")),
      Tit(Item(2, "mnuValores", "Valores")),
      Sep(1),
      Item(1, "mnuFinalizar", "Finalizar Sistema", "Alt+F4"),

      Barra("mnuEmpresas", "Empresa  ", "Cadastros específicos das empresas."),
      Tit(E(Item(1, "mnuHistorico", "Histórico Padrão"), 'A')),
      Tit(EM(Item(1, "mnuPlanoContas", "Plano de Contas", "Ctrl+P"), 'A', 1)),
      Tit(EM(Item(1, "mnuSaldosIni", "Saldos iniciais"), 'A', 1)),
      Tit(EM(Item(1, "mnuCentrosCustos", "Centros de Custos", "Ctrl+U"), 'A', 1)),
      Sep(1),
      Tit(EM(Item(1, "mnuItemLalurPlano", "Plano de Contas do LALUR"), 'A', 2)),
      Sep(1),
      Tit(E(Item(1, "mnuConfiguracoes", "Configurações"), 'A')),

      Barra("mnuAtivo", "Ativo  ", "Cadastros para ativo e controle patrimonial."),
      Tit(E(Item(1, "mnuBens", "Cadastro de bens"), 'B')),
      Sep(1),
      Tit(E(Item(1, "Baixa1", "Baixa de bens"), 'B')),
      Tit(E(Item(1, "mnuCalculo", "Cálculo depreciação"), 'A')),
      Tit(E(Item(1, "mnuLancContAtivo", "Lançamentos do Ativo"), 'A')),
      Sep(1),
      Item(1, "mnuRelBens", "Relatórios"),
      Aud(E(Item(2, "mnuRelGerBens", "Bens e Controle Patrimonial"), 'B'), "Rel. Geral de Bens"),
      Aud(E(Item(2, "mnuRelBaixaDep", "Movimentação de Bens"), 'B', true),
          "Rel. Baixa / Depreciação"),
      Aud(E(Item(2, "mnuRelAtivRazAux", "Razão Auxiliar em UFIR"), 'B'), "Re. Razões Auxiliares"),
      AoFechar(
          Aud(Item(2, "mnuResultCorMonet", "Resultado da Apuração"), "Rel. Correção Monetária")),

      Barra("mnuMovimentos", "Movimento  ", "Movimentações contabeis."),
      Tit(EM(Item(1, "mnuLancCont", "Lançamentos Contábeis", "Ctrl+L"), 'B', 1)),
      Item(1, "mnuProcessar", "Processamento"),
      Tit(EM(Item(2, "mnuProcessaLanc", "Lançamentos"), 'B', 1)),
      AudEmp(E(Item(2, "mnuProcessaCentroCusto", "Centro de Custo"), 'B', true),
             "Processar C. Custos: "),
      Item(1, "mnuItemLancLalur", "Lançamentos LALUR"),
      Tit(EM(Item(2, "mnuItemParteA", "Parte A"), 'A', 3)),
      Item(2, "ParteB1", "Parte B"),
      Tit(EM(Item(3, "Itens1", "Contas (B)"), 'A', 3)),
      Tit(EM(Item(3, "mnuItemLalurLancB", "Lançamentos (B)"), 'A', 3)),
      AudEmp(EM(Item(1, "mnuLancRemun", "Renumerar lançamentos"), 'B', 1),
             "Renumerar Lançamentos: "),
      Tit(EM(Item(1, "mnuConsMov", "Consulta Movimento"), 'B', 1)),
      Tit(E(Dica(Item(1, "Exportamovimento1", "Exporta movimento"),
                 "Exportação de saldos/movimento das contas"),
            'A')),
      Sep(1),
      Tit(Item(1, "mnuMatFil", "Matriz && Filiais")),

      Barra("mnuRelatorios", "Relatórios  ", "Relatórios geral do sistema."),
      Item(1, "mnuRelBalanc", "Balancetes"),
      MenuRel(Item(2, "mnuItemRelBalancIni", "Inicial", "Ctrl+Alt+I"), 1028, 0, 330, 356,
              "BALANCETE INICIAL"),
      MenuRel(Item(2, "mnuItemRelBalancMen", "Mensal", "Ctrl+Alt+M"), 1029, 1, 324, 532,
              "BALANCETE MENSAL"),
      MenuRel(Item(1, "mnuRelDiario", "Livro Diário", "Ctrl+Alt+D"), 1030, 2, 330, 343,
              "LIVRO DIÁRIO"),
      MenuRel(Item(1, "mnuRelLivCaixa", "Livro Caixa", "Ctrl+Alt+X"), 1033, 4, 330, 272,
              "LIVRO CAIXA"),
      MenuRel(Item(1, "mnuRelRazao", "Livro Razão", "Ctrl+Alt+R"), 1031, 3, 330, 404,
              "LIVRO RAZÃO"),
      Item(1, "mnuRelLalur", "Livro LALUR", "Ctrl+Alt+L"),
      Item(1, "mnuRelBalanco", "Balanço Patrimonial", "Ctrl+Alt+B"),
      MenuRel(Item(1, "mnuRelTermos", "Termos", "Ctrl+Alt+T"), 1034, 5, 332, 488, "TERMOS"),
      Item(1, "mnuRelDem", "Demonstrações"),
      Item(2, "mnuModelo1", "Resultados - Modelo 1", "Ctrl+Alt+1"),
      Item(2, "mnuModelo2", "Resultados - Modelo 2"),
      Item(3, "mnuDemResMod2rel", "Emissão ", "Ctrl+Alt+2"),
      Sep(3),
      Tit(E(Item(3, "mnuDemResMod2Config", "Configuração"), 'A')),
      Item(2, "mnuRelDemLucPrejAcum", "Lucros/Prej. acumulados"),
      MenuRel(Item(3, "mnuRelDLPA", "Emissão", "Ctrl+Alt+A"), 1039, 7, 330, 375,
              "LUCROS / PREJUÍZOS ACUM."),
      Sep(3),
      Tit(Item(3, "mnuConfigDLPA", "Grupos (DLPA)")),
      Tit(Item(3, "mnuHistDLPA", "Históricos (DLPA)")),
      MenuRel(Item(1, "mnuCC", "Centros de Custos", "Ctrl+Alt+C"), 1036, 6, 330, 300,
              "CENTRO DE CUSTOS"),
      Sep(1),
      Item(1, "mnuRel", "Visualizador de Relatórios"),
      Sep(1),
      [] {
        TItemMenu i = Item(1, "mnuAutoVisualizarRelatrios", "Auto-Visualizar Relatórios");
        i.marcavel = i.marcado = true;
        return i;
      }(),

      Barra("mnuIntegr", "Integrações  ", "Integrações orbalistra e governo."),
      Tit(Item(1, "mnuIntegraImportacao", "Importação", "Ctrl+I")),
      Item(1, "ImportaoDOS1", "Importação de cadastros DOS"),
      Item(2, "mnuIntegraImportacaoFolhaDOS", "Folha"),
      Item(2, "mnuIntegraImportacaoFiscalDOS", "Fiscal"),
      Sep(1),
      Tit(Item(1, "mnuIntegraConfig", "Configurar arquivos")),
      Oculto(Sep(1)),
      Aud(Item(1, "mnuArqMagFed", "SINCO - até 2001"), "Arquivo Magnético Federal"),
      Aud(Item(1, "mnuArqMagnticoINSS", "SINCO  - a partir de 2002"), "Arquivo Magnético INSS"),
      Aud(Item(1, "mnuArqMagnticoINSS2005", "MANAD"), "Arquivo Digital INSS 2005"),
      Item(1, "mnuArqMagneticoSPED", "SPED"),
      Item(1, "mnuArqDigFCONT", "FCONT"),

      Barra("mnuEncer", "Encerramento  ", "Rotinas de encerramento."),
      Tit(EM(Item(1, "mnuEncPeriodo", "Encerrar Período"), 'B', 1)),
      Sep(1),
      Tit(EM(Item(1, "mnuCancEnc", "Cancelar encerramento"), 'A', 1)),
      Sep(1),
      Tit(E(Item(1, "mnuTransferenciaSaldos", "Transferir Saldos"), 'B')),

      Barra("mnuUtil", "Utilitários  ",
            "Cópia, volta cópia, reorganiza e outros utilitários do sistema."),
      Item(1, "mnuBackup", "Cópias de segurança"),
      Tit(Item(2, "mnuCriar", "Gerar", "Ctrl+Alt+G")),
      Tit(Item(2, "mnuRestaurar", "Voltar", "Ctrl+Alt+V")),
      Sep(1),
      Tit(Item(1, "mnuCopiarPlanoContas", "Copiar Plano de Contas", "Ctrl+Alt+P")),
      Sep(1),
      Tit(Item(1, "mnuReorganiza", "Reorganização", "Ctrl+Alt+O")),
      Sep(1),
      Tit(Item(1, "mnuSendMail", "Enviar e-mail", "Ctrl+Alt+E")),
      Sep(1),
      Tit(Item(1, "mnuConfigura", "Configurações Gerais", "Ctrl+Alt+F")),
      Sep(1),
      Item(1, "mnuCalculadora", "Calculadora", "F10"),
      Sep(1),
      Item(1, "mnuAtivaEmp", "Selecionar empresa", "F9"),
      Sep(1),
      Item(1, "mnuNovaOcorrencia", "Ocorrência"),
      Item(2, "mnuItemNovaOcorrencia", "Notificar nova ocorrência"),
      Tit(Item(2, "mnuLogErros", "Histórico de ocorrências anteriores")),
      Oculto(Sep(1, "mnuPwsSep")),
      Oculto(Item(1, "mnuPwsGeral", "Controle de acesso")),
      Oculto(Tit(Item(2, "mnuPwsUsers", "Usuários"))),
      Oculto(Tit(Item(2, "mnuPwsPerfil", "Perfis de usuários"))),
      Oculto(Item(2, "mnuPwsPermissoes", "Permissões")),
      Oculto(Tit(Item(2, "mnuPwsAuditoria", "Auditoria"))),

      Barra("mnuJanelas", "Janelas  ", "Manipula disposição das janelas ativas."),
      Item(1, "mnuCascata", "&Cascata"),
      Item(1, "mnuOrgHor", "Org. &Horizontal"),
      Item(1, "mnuOrgVer", "Org. &Vertical"),
      Sep(1),
      Item(1, "mnuMiniTodas", "Minimi&zar todas"),
      Item(1, "mnuArrange", "Organizar janelas"),
      Sep(1),
      Item(1, "mnuFechaTodas", "Fechar todas", "Ctrl+W"),

      Barra("mnuAjuda", "Ajuda  ", "Arquivo de ajuda do sistema e créditos."),
      Item(1, "mnuConteudo", "Conteúdo", "F11"),
      Sep(1),
      Tit(Item(1, "mnuArqsCont", "Arquivos Contabilidade")),
      Sep(1),
      Item(1, "mnuSuporte", "Suporte", "F12"),
      Item(1, "Avisodeatualizao1", "Aviso de atualização"),
      Sep(1),
      Item(1, "mnuSobre", "Sobre"),
  };
}

// What each command opens and how: W single-instance child window, D modal dialog,
// V normal window. Report items (R) are marked by MenuRel above.
struct TAbre {
  const char* nome;
  char padrao;
  const char* classe;
};

constexpr TAbre kAbre[] = {
    {"mnuGeralEmp", 'W', "TfrmEmpresasCon"},
    {"mnuCidades", 'W', "TfrmCidadesCon"},
    {"mnuCNAEF", 'W', "TfrmCnaefCon"},
    {"mnuResp", 'W', "TfrmSocContRespCon"},
    {"mnuHistPad", 'W', "TfrmHistPdCon"},
    {"mnuLancPad", 'W', "TfrmLancamentoPadraoCon"},
    {"mnuPlContasSPED", 'V', "TfrmPlanoCSPEDCon"},
    {"mnuPlContasGer", 'W', "TfrmPlanoCGCon"},
    {"mnuNomes", 'W', "TfrmIndicesMoedasNomesCon"},
    {"mnuValores", 'W', "TfrmIndicesMoedasValoresCon"},
    {"mnuHistorico", 'W', "TfrmHistPdEmpCon"},
    {"mnuPlanoContas", 'W', "TfrmPlanoCECon"},
    {"mnuSaldosIni", 'W', "TfrmSaldosIniciaisCon"},
    {"mnuCentrosCustos", 'W', "TFrmCentroCustoCon"},
    {"mnuItemLalurPlano", 'W', "TfrmLalurPlanoCon"},
    {"mnuConfiguracoes", 'W', "TfrmEmpresaConfiguracoes"},
    {"mnuBens", 'W', "TfrmBensCon"},
    {"Baixa1", 'W', "TfrmBaixaBensCon"},
    {"mnuCalculo", 'D', "TfrmCalcDepreciacao"},
    {"mnuLancContAtivo", 'D', "TfrmLancContAtivo"},
    {"mnuRelGerBens", 'D', "TfrmBensDadosRel"},
    {"mnuRelBaixaDep", 'D', "TfrmBensMov"},
    {"mnuRelAtivRazAux", 'D', "TfrmBensRazao"},
    {"mnuResultCorMonet", 'D', "TfrmResultCorMonet"},
    {"mnuLancCont", 'W', "TfrmLancamentosContabeisCon"},
    {"mnuProcessaLanc", 'D', "TfrmRenumeracao"},
    {"mnuProcessaCentroCusto", 'D', "TfrmCentroCustoProcessa"},
    {"mnuItemParteA", 'W', "TfrmLalurParteACon"},
    {"Itens1", 'W', "TfrmLalurParteBCon"},
    {"mnuItemLalurLancB", 'W', "TfrmLalurParteBLancCon"},
    {"mnuLancRemun", 'D', "TfrmRenumeracao"},
    {"mnuConsMov", 'W', "TfrmConsultaMovimento"},
    {"Exportamovimento1", 'D', "TfrmExportaSaldoMov"},
    {"mnuMatFil", 'D', "TfrmMatFil"},
    {"mnuRelLalur", 'D', "TfrmLalurRelCfg"},
    {"mnuRelBalanco", 'D', "TfrmRelBalancoPat"},
    {"mnuModelo1", 'D', "TfrmDemoResultConfRel"},
    {"mnuDemResMod2rel", 'D', "TfrmDemResMod2"},
    {"mnuDemResMod2Config", 'W', "TfrmDemResultMod2"},
    {"mnuConfigDLPA", 'W', "TfrmDLPAConfigCon"},
    {"mnuHistDLPA", 'W', "TfrmDLPAHistCon"},
    {"mnuIntegraImportacao", 'D', "TfrmIntegracaoCon"},
    {"mnuIntegraImportacaoFolhaDOS", 'D', "TfrmImportacaoDOS"},
    {"mnuIntegraImportacaoFiscalDOS", 'D', "TfrmImportacaoDOS"},
    {"mnuIntegraConfig", 'W', "TfrmIntegracaoConfigCon"},
    {"mnuArqMagFed", 'D', "TfrmArqMagFer"},
    {"mnuArqMagnticoINSS", 'D', "TfrmArqMagFer"},
    {"mnuArqMagnticoINSS2005", 'D', "TfrmArqDigINSS"},
    {"mnuArqMagneticoSPED", 'D', "TfrmArqDigSPED"},
    {"mnuArqDigFCONT", 'D', "TfrmArqDigFCONT"},
    {"mnuEncPeriodo", 'D', "TfrmEncerramento"},
    {"mnuCancEnc", 'D', "TfrmEncerramentoCanc"},
    {"mnuTransferenciaSaldos", 'D', "TfrmTransferirSaldo"},
    {"mnuCriar", 'W', "TfrmBackup"},
    {"mnuRestaurar", 'W', "TfrmRestore"},
    {"mnuCopiarPlanoContas", 'D', "TfrmCopiaPlanoCon"},
    {"mnuReorganiza", 'D', "TfrmReindexa"},
    {"mnuSendMail", 'V', "TfrmEmail"},
    {"mnuConfigura", 'D', "TfrmConfig"},
    {"mnuItemNovaOcorrencia", 'D', "TfrmSuporteLog"},
    {"mnuLogErros", 'W', "TfrmLogErrosCon"},
    {"mnuPwsUsers", 'W', "TfrmUsuariosCon"},
    {"mnuPwsPerfil", 'W', "TfrmPerfilCon"},
    {"mnuPwsPermissoes", 'D', "TfrmPermissoes"},
    {"mnuPwsAuditoria", 'W', "TfrmAuditoria"},
    {"mnuArqsCont", 'D', "TfrmArqsCont"},
    {"mnuSuporte", 'D', "TfrmSuporte"},
    {"Avisodeatualizao1", 'D', "TFrmTimeSet"},
};

std::vector<TItemMenu> MontaComPadroes() {
  std::vector<TItemMenu> itens = Monta();
  for (TItemMenu& i : itens) {
    if (i.ajuda != 0) i.padrao = TPadrao::Relatorio;
    for (const TAbre& a : kAbre) {
      if (i.nome != QLatin1String(a.nome)) continue;
      i.padrao = a.padrao == 'W'   ? TPadrao::Janela
                 : a.padrao == 'D' ? TPadrao::Dialogo
                                   : TPadrao::Visivel;
      i.classe = QLatin1String(a.classe);
    }
  }
  return itens;
}

}  // namespace

const std::vector<TItemMenu>& ItensMenuPrincipal() {
  static const std::vector<TItemMenu> itens = MontaComPadroes();
  return itens;
}

const TItemMenu* ItemMenuPrincipal(const QString& nome) {
  if (nome.isEmpty()) return nullptr;
  for (const TItemMenu& i : ItensMenuPrincipal())
    if (i.nome == nome) return &i;
  return nullptr;
}
