#include "livros/comandos.h"

#include "core/relatorios.h"
#include "janelas/menu.h"
#include "journal/encerramento_form.h"
#include "livros/balancete_pagina.h"
#include "livros/balanco.h"
#include "livros/caixa_pagina.h"
#include "livros/centrocusto_pagina.h"
#include "livros/custprevconfig.h"
#include "livros/diario.h"
#include "livros/dre1.h"
#include "livros/dre2.h"
#include "livros/listas_form.h"
#include "livros/padrelmov.h"
#include "livros/razao_pagina.h"
#include "livros/termos_pagina.h"
#include "platform/ui/message_service.h"

namespace {

// The eight items of the report options dialog; any other R item belongs to another dialog.
bool ItemDoDialogo(const TItemMenu& item) {
  return item.padrao == TPadrao::Relatorio && item.pagina >= pgBalIni && item.pagina <= pgDLPA;
}

}  // namespace

void RegistraPaginasRelatorios() {
  RegistraPaginaRelatorio(pgBalIni, CriaPaginaBalIni);
  RegistraPaginaRelatorio(pgBalMen, CriaPaginaBalMen);
  RegistraPaginaDiario();
  RegistraPaginaRelatorio(pgRazao, CriaPaginaRazao);
  RegistraPaginaRelatorio(pgCaixa, CriaPaginaCaixa);
  RegistraPaginaRelatorio(pgTermos, CriaPaginaTermos);
  RegistraPaginaRelatorio(pgCentroCusto, CriaPaginaCentroCusto);
}

void RegistraComandosRelatorios() {
  RegistraPaginasRelatorios();
  // The DLPA page registers itself with its layout (RegistraLayoutDLPA).

  // Only the pages some library made get a command: a missing page leaves its item disabled
  // rather than opening an empty dialog.
  for (const TItemMenu& item : ItensMenuPrincipal()) {
    if (!ItemDoDialogo(item) || !ExistePaginaRelatorio(item.pagina)) continue;
    const TItemMenu* p = &item;
    RegistraComando(item.nome, [p] {
      if (!ExistePaginaRelatorio(p->pagina)) return;
      AbreConfiguracaoRelatorio(JanelaRelatorios, p->pagina, p->titulo, p->largura, p->altura,
                                p->ajuda);
    });
  }

  // The closing wizard's report pages: its page 3 is the journal and its page 6 the DLPA of
  // the year it closes; the others stay with whatever handler was installed before.
  GeraRelatorioEncerramento = [anterior = GeraRelatorioEncerramento](int pagina, QWidget* dono) {
    if (pagina == 3 && ExistePaginaRelatorio(pgDiario))
      AbreConfiguracaoRelatorio(dono, pgDiario, QStringLiteral("LIVRO DIÁRIO"), 330, 343, 0);
    else if (pagina == 6 && ExistePaginaRelatorio(pgDLPA))
      AbreConfiguracaoRelatorio(dono, pgDLPA, QStringLiteral("LUCROS/PREJUÍZOS ACUM."), 330, 375,
                                0);
    else if (anterior)
      anterior(pagina, dono);
  };

  // After the wizard's handler above: these chain to it.
  RegistraComandosListas();
  RegistraComandosDemonstracoes();
  RegistraComandosDre2Dlpa();  // the DLPA layout and its page, with its own command

  // The wizard's statements: each dialog modal over the wizard.
  GeraRelatorioEncerramento = [anterior = GeraRelatorioEncerramento](int pagina, QWidget* dono) {
    if (pagina == 4) {
      TfrmDemoResultConfRel d(dono);
      platform::ui::ExecDialog(d);
    } else if (pagina == 5) {
      TfrmDemResMod2 d(dono);
      platform::ui::ExecDialog(d);
    } else if (pagina == 7) {
      TfrmRelBalancoPat d(dono);
      platform::ui::ExecDialog(d);
    } else if (anterior) {
      anterior(pagina, dono);
    }
  };
}
