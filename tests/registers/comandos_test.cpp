// Each register of this library opens from its menu command as a child window of the main
// window, once.
#include "registers/comandos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "registers/empresas_form.h"
#include "tests/janelas/comandos_menu_teste.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"

namespace {

class ComandosTest : public TComandosMenuTeste {
 protected:
  void SetUp() override {
    TComandosMenuTeste::SetUp();
    RegistraComandosCadastros();
  }
};

TEST_F(ComandosTest, EachCommandOpensItsWindowOnce) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "ALFA CONTABIL LTDA", "2024", {}, {}, {}, "1");
  d.ConfigPlano("0001", "2024", "9\\.9\\.99;0;_", {1, 1, 2});
  ASSERT_TRUE(AtivaEmpresa("0001"));
  janela.resize(1100, 760);
  Mostra(janela);
  const struct {
    const char* item;
    const char* classe;
    const char* titulo;
  } casos[] = {
      {"mnuCidades", "TfrmCidadesCon", "Cadastro de Cidades"},
      {"mnuCNAEF", "TfrmCnaefCon",
       "Cadastro de C.N.A.E.F - (Código Nacional de Atividade Econômica Fiscal)"},
      {"mnuResp", "TfrmSocContRespCon", "Sócios, Contadores e Responsáveis"},
      {"mnuHistPad", "TfrmHistPdCon", "Histórico Padrão"},
      {"mnuHistorico", "TfrmHistPdEmpCon", "Histórico Padrão: 0001 - ALFA CONTABIL LTDA"},
      {"mnuNomes", "TfrmIndicesMoedasNomesCon", "Índices / Moedas - Nomes"},
      {"mnuValores", "TfrmIndicesMoedasValoresCon", "Índices / Moedas - Valores"},
  };
  platform::ui::ScopedResponder answers(Falha);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.item);
    EXPECT_TRUE(TemComando(c.item));
    ASSERT_TRUE(ExecutaItemMenu(c.item));
    ASSERT_TRUE(ExecutaItemMenu(c.item));  // the open window comes forward
    QCoreApplication::processEvents();
    int mesmas = 0;
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : janela.mdiArea->subWindowList())
      if (s->widget() && s->widget()->inherits(c.classe)) {
        ++mesmas;
        sub = s;
      }
    EXPECT_EQ(mesmas, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->widget()->windowTitle(), QString::fromUtf8(c.titulo));
    Captura(janela, c.classe);
    sub->close();
    QCoreApplication::processEvents();
  }
}

// A command run from another window passes the same permission check as the menu: the
// company register's "configure now" opens nothing for a user denied "Configurações".
TEST_F(ComandosTest, ACommandRunFromAnotherWindowChecksThePermission) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "ALFA CONTABIL LTDA", "2024", {}, {}, {}, "1");
  Mostra(janela);
  auto configuracoes = [this] {
    int n = 0;
    for (QMdiSubWindow* s : janela.mdiArea->subWindowList())
      n += s->widget() && s->widget()->inherits("TfrmEmpresaConfiguracoes");
    return n;
  };
  // Refused with the item named, not as a command that did nothing.
  const QString negado = QString::fromUtf8("Usuário sem permissão de acesso a \"Configurações\"");
  RestringeAcesso({"mnuGeral", "mnuGeralEmp", "mnuEmpresas"});
  {
    platform::ui::ScopedResponder negada(Falha);
    negada.Expect(platform::ui::mrOk).WithTextContaining(negado);
    ConfiguraEmpresa(QStringLiteral("0001 - ALFA CONTABIL LTDA"));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(configuracoes(), 0);
  // "Configurações" permitted but its menu "Empresa" denied: still out of reach.
  RestringeAcesso({"mnuGeral", "mnuGeralEmp", "mnuConfiguracoes"});
  {
    platform::ui::ScopedResponder negada(Falha);
    negada.Expect(platform::ui::mrOk).WithTextContaining(negado);
    ConfiguraEmpresa(QStringLiteral("0001 - ALFA CONTABIL LTDA"));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(configuracoes(), 0);
  RestringeAcesso({"mnuGeral", "mnuGeralEmp", "mnuEmpresas", "mnuConfiguracoes"});
  platform::ui::ScopedResponder answers(Falha);
  ConfiguraEmpresa(QStringLiteral("0001 - ALFA CONTABIL LTDA"));
  QCoreApplication::processEvents();
  EXPECT_EQ(configuracoes(), 1);
  LiberaAcesso();
}

}  // namespace
