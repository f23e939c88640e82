// Menu commands of the income statement model 2, its configuration and the DLPA.
#include "core/relatorios.h"
#include "janelas/menu.h"
#include "livros/custprevconfig.h"
#include "livros/dlpa_layout.h"
#include "livros/dlpaconfig.h"
#include "livros/dre2.h"
#include "livros/dre2config.h"
#include "platform/ui/message_service.h"

void RegistraComandosDre2Dlpa() {
  RegistraLayoutDLPA(CriaLayoutDLPA);
  // Whatever order the libraries register in, "Emissão" opens the page now that it exists.
  if (const TItemMenu* item = ItemMenuPrincipal(QStringLiteral("mnuRelDLPA")))
    RegistraComando(item->nome, [item] {
      AbreConfiguracaoRelatorio(JanelaRelatorios, item->pagina, item->titulo, item->largura,
                                item->altura, item->ajuda);
    });
  RegistraComando(QStringLiteral("mnuDemResMod2rel"), [] {
    TfrmDemResMod2 dlg(JanelaRelatorios);
    platform::ui::ExecDialog(dlg);
  });
  RegistraFormulario(QStringLiteral("mnuDemResMod2Config"), [] { return new TfrmDemResultMod2; });
  RegistraFormulario(QStringLiteral("mnuConfigDLPA"), [] { return new TfrmDLPAConfigCon; });
  RegistraFormulario(QStringLiteral("mnuHistDLPA"), [] { return new TfrmDLPAHistCon; });
}
