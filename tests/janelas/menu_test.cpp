#include "janelas/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "janelas/empresaativa_form.h"
#include "janelas/mainwindow.h"
#include "platform/db/field.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/janelas/comandos_menu_teste.h"

namespace {

using platform::ui::ScopedResponder;

TEST(MenuLayoutTest, NamesAreUniqueAndWithinThePermissionField) {
  QSet<QString> nomes;
  for (const TItemMenu& i : ItensMenuPrincipal()) {
    if (i.nome.isEmpty()) continue;
    EXPECT_FALSE(nomes.contains(i.nome)) << i.nome.toStdString();
    EXPECT_LE(i.nome.size(), 30) << i.nome.toStdString();  // CTUA.NOME is 30 wide
    nomes.insert(i.nome);
  }
  EXPECT_EQ(ItensMenuPrincipal().front().nome, "mnuGeral");
}

// Every command's opening pattern, needs and audit record: "caption" is the form's
// caption, "-" no record, any other text is written as it stands.
TEST(MenuLayoutTest, EveryCommandHasItsDispatchPattern) {
  const struct {
    const char* nome;
    char padrao;  // W, D, V, R
    bool empresa, plano;
    const char* auditoria;
  } casos[] = {
      {"mnuGeralEmp", 'W', false, false, "caption"},
      {"mnuCidades", 'W', false, false, "caption"},
      {"mnuCNAEF", 'W', false, false, "caption"},
      {"mnuResp", 'W', false, false, "caption"},
      {"mnuHistPad", 'W', false, false, "caption"},
      {"mnuLancPad", 'W', false, false, "caption"},
      {"mnuPlContasSPED", 'V', false, false, "-"},
      {"mnuPlContasGer", 'W', false, false, "caption"},
      {"mnuNomes", 'W', false, false, "caption"},
      {"mnuValores", 'W', false, false, "caption"},
      {"mnuHistorico", 'W', true, false, "caption"},
      {"mnuPlanoContas", 'W', true, true, "caption"},
      {"mnuSaldosIni", 'W', true, true, "caption"},
      {"mnuCentrosCustos", 'W', true, true, "caption"},
      {"mnuItemLalurPlano", 'W', true, true, "caption"},
      {"mnuConfiguracoes", 'W', true, false, "caption"},
      {"mnuBens", 'W', true, false, "caption"},
      {"Baixa1", 'W', true, false, "caption"},
      {"mnuCalculo", 'D', true, false, "caption"},
      {"mnuLancContAtivo", 'D', true, false, "caption"},
      {"mnuRelGerBens", 'D', true, false, "Rel. Geral de Bens"},
      {"mnuRelBaixaDep", 'D', true, false, "Rel. Baixa / Depreciação"},
      {"mnuRelAtivRazAux", 'D', true, false, "Re. Razões Auxiliares"},
      {"mnuResultCorMonet", 'D', false, false, "Rel. Correção Monetária"},
      {"mnuLancCont", 'W', true, true, "caption"},
      {"mnuProcessaLanc", 'D', true, true, "caption"},
      {"mnuProcessaCentroCusto", 'D', true, false, "Processar C. Custos: 0001 - UM"},
      {"mnuItemParteA", 'W', true, true, "caption"},
      {"Itens1", 'W', true, true, "caption"},
      {"mnuItemLalurLancB", 'W', true, true, "caption"},
      {"mnuLancRemun", 'D', true, true, "Renumerar Lançamentos: 0001 - UM"},
      {"mnuConsMov", 'W', true, true, "caption"},
      {"Exportamovimento1", 'D', true, false, "caption"},
      {"mnuMatFil", 'D', false, false, "caption"},
      {"mnuItemRelBalancIni", 'R', false, false, "-"},
      {"mnuItemRelBalancMen", 'R', false, false, "-"},
      {"mnuRelDiario", 'R', false, false, "-"},
      {"mnuRelLivCaixa", 'R', false, false, "-"},
      {"mnuRelRazao", 'R', false, false, "-"},
      {"mnuRelLalur", 'D', false, false, "-"},
      {"mnuRelBalanco", 'D', false, false, "-"},
      {"mnuRelTermos", 'R', false, false, "-"},
      {"mnuModelo1", 'D', false, false, "-"},
      {"mnuDemResMod2rel", 'D', false, false, "-"},
      {"mnuDemResMod2Config", 'W', true, false, "caption"},
      {"mnuRelDLPA", 'R', false, false, "-"},
      {"mnuConfigDLPA", 'W', false, false, "caption"},
      {"mnuHistDLPA", 'W', false, false, "caption"},
      {"mnuCC", 'R', false, false, "-"},
      {"mnuIntegraImportacao", 'D', false, false, "caption"},
      {"mnuIntegraImportacaoFolhaDOS", 'D', false, false, "-"},
      {"mnuIntegraImportacaoFiscalDOS", 'D', false, false, "-"},
      {"mnuIntegraConfig", 'W', false, false, "caption"},
      {"mnuArqMagFed", 'D', false, false, "Arquivo Magnético Federal"},
      {"mnuArqMagnticoINSS", 'D', false, false, "Arquivo Magnético INSS"},
      {"mnuArqMagnticoINSS2005", 'D', false, false, "Arquivo Digital INSS 2005"},
      {"mnuArqMagneticoSPED", 'D', false, false, "-"},
      {"mnuArqDigFCONT", 'D', false, false, "-"},
      {"mnuEncPeriodo", 'D', true, true, "caption"},
      {"mnuCancEnc", 'D', true, true, "caption"},
      {"mnuTransferenciaSaldos", 'D', true, false, "caption"},
      {"mnuCriar", 'W', false, false, "caption"},
      {"mnuRestaurar", 'W', false, false, "caption"},
      {"mnuCopiarPlanoContas", 'D', false, false, "caption"},
      {"mnuReorganiza", 'D', false, false, "caption"},
      {"mnuSendMail", 'V', false, false, "caption"},
      {"mnuConfigura", 'D', false, false, "caption"},
      {"mnuItemNovaOcorrencia", 'D', false, false, "-"},
      {"mnuLogErros", 'W', false, false, "caption"},
      {"mnuPwsUsers", 'W', false, false, "caption"},
      {"mnuPwsPerfil", 'W', false, false, "caption"},
      {"mnuPwsPermissoes", 'D', false, false, "-"},
      {"mnuPwsAuditoria", 'W', false, false, "caption"},
      {"mnuArqsCont", 'D', false, false, "caption"},
      {"mnuSuporte", 'D', false, false, "-"},
      {"Avisodeatualizao1", 'D', false, false, "-"},
  };
  const QString empresa = EmpresaAtual, nome = NomeEmpresaAtual;
  EmpresaAtual = "0001";
  NomeEmpresaAtual = "UM";
  QWidget form;
  form.setWindowTitle("Janela");
  QSet<QString> vistos;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const TItemMenu* item = ItemMenuPrincipal(c.nome);
    ASSERT_NE(item, nullptr);
    vistos.insert(c.nome);
    const char padrao = item->padrao == TPadrao::Janela     ? 'W'
                        : item->padrao == TPadrao::Dialogo  ? 'D'
                        : item->padrao == TPadrao::Visivel  ? 'V'
                        : item->padrao == TPadrao::Relatorio ? 'R'
                                                              : '?';
    EXPECT_EQ(padrao, c.padrao);
    EXPECT_EQ(item->exige != TExige::Nada, c.empresa);
    EXPECT_EQ(item->exige == TExige::EmpresaPlano, c.plano);
    const QString esperado = QString::fromUtf8(c.auditoria);
    const QString texto = TextoAuditoriaItem(*item, &form);
    EXPECT_EQ(texto.isEmpty() ? QString("-") : texto == "Janela" ? QString("caption") : texto,
              esperado);
    EXPECT_EQ(item->classe.isEmpty(), c.padrao == 'R');
  }
  // Every other item is the main window's own command, a sub-menu or a separator.
  for (const TItemMenu& i : ItensMenuPrincipal())
    if (!vistos.contains(i.nome)) {
      EXPECT_EQ(i.padrao, TPadrao::Proprio) << i.nome.toStdString();
    }
  EmpresaAtual = empresa;
  NomeEmpresaAtual = nome;
}

// A bar built alone, without a main window.
class MenuBuiltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LimpaComandos();
    MontaMenuPrincipal(&bar, &owner);
  }
  void TearDown() override { LimpaComandos(); }
  QObject owner;
  QMenuBar bar;
};

TEST_F(MenuBuiltTest, ItemsCarryNamesCaptionsAndShortcuts) {
  const struct {
    const char* nome;
    const char* caption;
    const char* atalho;
  } casos[] = {
      {"mnuGeralEmp", "Empresas", "Ctrl+E"},
      {"mnuPlContasGer", "Plano de Contas Geral", "Ctrl+G"},
      {"mnuFinalizar", "Finalizar Sistema", "Alt+F4"},
      {"mnuPlanoContas", "Plano de Contas", "Ctrl+P"},
      {"mnuLancCont", "Lançamentos Contábeis", "Ctrl+L"},
      {"mnuMatFil", "Matriz && Filiais", ""},
      {"mnuItemRelBalancIni", "Inicial", "Ctrl+Alt+I"},
      {"mnuDemResMod2rel", "Emissão ", "Ctrl+Alt+2"},
      {"mnuIntegraImportacao", "Importação", "Ctrl+I"},
      {"mnuCalculadora", "Calculadora", "F10"},
      {"mnuAtivaEmp", "Selecionar empresa", "F9"},
      {"mnuFechaTodas", "Fechar todas", "Ctrl+W"},
      {"mnuConteudo", "Conteúdo", "F11"},
      {"mnuSuporte", "Suporte", "F12"},
      {"Itens1", "Contas (B)", ""},
  };
  for (const auto& c : casos) {
    QAction* a = AcaoMenu(&bar, c.nome);
    ASSERT_NE(a, nullptr) << c.nome;
    EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.nome;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.atalho))) << c.nome;
    EXPECT_EQ(a->parent(), &owner) << c.nome;  // found by name from the window
  }
  // Menu-bar items in order, the window menu next to last.
  QStringList topo;
  for (QAction* a : bar.actions()) topo << a->menu()->objectName();
  EXPECT_EQ(topo,
            QStringList({"mnuGeral", "mnuEmpresas", "mnuAtivo", "mnuMovimentos", "mnuRelatorios",
                         "mnuIntegr", "mnuEncer", "mnuUtil", "mnuJanelas", "mnuAjuda"}));
  EXPECT_EQ(bar.actions()[1]->text(), "&Empresa  ");
  EXPECT_EQ(bar.actions()[0]->statusTip(), QString::fromUtf8("Módulos gerais ORBALISTRA"));
  EXPECT_EQ(AcaoMenu(&bar, "Exportamovimento1")->statusTip(),
            QString::fromUtf8("Exportação de saldos/movimento das contas"));
  // Sub-menus nest as designed.
  QAction* itens1 = AcaoMenu(&bar, "Itens1");
  EXPECT_EQ(itens1->associatedObjects().value(0)->objectName(), "ParteB1");
  QAction* autoVis = AcaoMenu(&bar, "mnuAutoVisualizarRelatrios");
  EXPECT_TRUE(autoVis->isCheckable());
  EXPECT_TRUE(autoVis->isChecked());
  for (const char* oculto : {"mnuPwsSep", "mnuPwsGeral", "mnuPwsUsers", "mnuPwsAuditoria"})
    EXPECT_FALSE(AcaoMenu(&bar, oculto)->isVisible()) << oculto;
}

TEST_F(MenuBuiltTest, OnlyItemsWithACommandAreEnabled) {
  QAction* empresas = AcaoMenu(&bar, "mnuGeralEmp");
  EXPECT_FALSE(empresas->isEnabled());
  EXPECT_FALSE(ExecutaItemMenu("mnuGeralEmp"));
  int vezes = 0;
  RegistraComando("mnuGeralEmp", [&] { ++vezes; });
  EXPECT_TRUE(empresas->isEnabled());
  empresas->trigger();
  EXPECT_EQ(vezes, 1);
  RemoveComando("mnuGeralEmp");
  EXPECT_FALSE(empresas->isEnabled());
  // A menu built after the registration starts enabled for it.
  RegistraComando("mnuCidades", [] {});
  QMenuBar outra;
  MontaMenuPrincipal(&outra, &owner);
  EXPECT_TRUE(AcaoMenu(&outra, "mnuCidades")->isEnabled());
  EXPECT_FALSE(AcaoMenu(&outra, "mnuCNAEF")->isEnabled());
}

TEST_F(MenuBuiltTest, PermissionsHideItemsButNeverTheWindowMenu) {
  RegistraComando("mnuGeralEmp", [] {});
  QAction* sep = nullptr;
  for (QAction* a : AcaoMenu(&bar, "mnuGeral")->menu()->actions())
    if (a->isSeparator()) sep = a;
  ASSERT_NE(sep, nullptr);
  const int visiveis =
      AplicaPermissoesItens(&bar, {"mnuGeral", "mnuGeralEmp", "mnuCidades", "mnuAjuda"});
  EXPECT_EQ(visiveis, 4);
  EXPECT_TRUE(AcaoMenu(&bar, "mnuGeralEmp")->isVisible());
  EXPECT_TRUE(AcaoMenu(&bar, "mnuGeralEmp")->isEnabled());
  // Permitted but not part of the program yet: visible and still disabled.
  EXPECT_TRUE(AcaoMenu(&bar, "mnuCidades")->isVisible());
  EXPECT_FALSE(AcaoMenu(&bar, "mnuCidades")->isEnabled());
  for (const char* oculto :
       {"mnuCNAEF", "mnuEmpresas", "mnuPlanoContas", "mnuConteudo", "mnuIndMoedas", "mnuValores"}) {
    EXPECT_FALSE(AcaoMenu(&bar, oculto)->isVisible()) << oculto;
    EXPECT_FALSE(AcaoMenu(&bar, oculto)->isEnabled()) << oculto;
  }
  EXPECT_TRUE(sep->isVisible());  // separators keep their state
  for (const char* janela : {"mnuJanelas", "mnuCascata", "mnuFechaTodas"})
    EXPECT_TRUE(AcaoMenu(&bar, janela)->isVisible()) << janela;
}

// Each title of the bar opens from the keyboard with its own Alt+letter, the title shown as
// written.
TEST_F(MenuBuiltTest, EveryTitleOfTheBarHasItsOwnAltLetter) {
  QSet<int> letras;
  for (QAction* a : bar.actions()) {
    const QKeySequence k = QKeySequence::mnemonic(a->text());
    ASSERT_FALSE(k.isEmpty()) << a->text().toStdString();
    EXPECT_FALSE(letras.contains(int(k[0].key()))) << a->text().toStdString();
    letras.insert(int(k[0].key()));
    EXPECT_FALSE(a->text().remove('&').startsWith(' ')) << a->text().toStdString();
  }
  EXPECT_EQ(AcaoMenu(&bar, "mnuGeral")->text().remove('&'), "Geral  ");
  EXPECT_EQ(AcaoMenu(&bar, "mnuEncer")->text().remove('&'), "Encerramento  ");
}

// A user allowed a menu's title but none of its items does not see a title opening an empty
// menu; a title with an allowed item stays.
TEST_F(MenuBuiltTest, ATitleOverNoAllowedItemIsHidden) {
  AplicaPermissoesItens(&bar, {"mnuGeral", "mnuGeralEmp", "mnuEmpresas", "mnuAtivo"});
  EXPECT_TRUE(AcaoMenu(&bar, "mnuGeral")->isVisible());
  for (const char* vazio : {"mnuEmpresas", "mnuAtivo"}) {
    EXPECT_FALSE(AcaoMenu(&bar, vazio)->isVisible()) << vazio;
    EXPECT_FALSE(AcaoMenu(&bar, vazio)->isEnabled()) << vazio;
  }
  // Given all, everything shows again.
  QStringList todos;
  for (QAction* a : AcoesMenu(&bar)) todos << a->objectName();
  AplicaPermissoesItens(&bar, todos);
  EXPECT_TRUE(AcaoMenu(&bar, "mnuEmpresas")->isVisible());
}

// Commands that need a company, with a main window whose company list the dialog fills.
class MenuExigenciasTest : public TComandosMenuTeste {};

TEST_F(MenuExigenciasTest, NoCompanyAsksThenRefuses) {
  int abertas = 0;
  RegistraComando("mnuLancCont", [&] { ++abertas; });
  ScopedResponder respostas;
  respostas.ExpectDialog([](QDialog& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Alterar Empresa Ativa");
    return int(QDialog::Rejected);
  });
  respostas.Expect(platform::ui::IDOK)
      .WithCaption(QString::fromUtf8("Atenção !"))
      .WithText(QString::fromUtf8("Este módulo requer uma empresa ativa!"))
      .WithIcon(platform::ui::MsgIcon::Information);
  EXPECT_FALSE(ExecutaItemMenu("mnuLancCont"));
  EXPECT_EQ(abertas, 0);
}

TEST_F(MenuExigenciasTest, ChosenCompanyWithoutChartShowsK1) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0005", "CINCO", "2024");
  int abertas = 0;
  RegistraComando("mnuLancCont", [&] { ++abertas; });
  ScopedResponder respostas;
  respostas.ExpectDialog([](QDialog& dlg) {
    auto& escolha = static_cast<TfrmAtivaEmpresa&>(dlg);
    escolha.Pesquisa("0005");
    escolha.Escolhe();
    return int(QDialog::Accepted);
  });
  respostas.Expect(platform::ui::IDOK)
      .WithCaption(QString::fromUtf8("Atenção !"))
      .WithTextContaining("plano de contas configurado corretamente");
  EXPECT_FALSE(ExecutaItemMenu("mnuLancCont"));
  EXPECT_EQ(EmpresaAtual, "0005");
  EXPECT_EQ(abertas, 0);
  EXPECT_EQ(janela.windowTitle(), "ORBALISTRA - Contabilidade - Empresa: 0005 - CINCO ANO: 2024");
}

TEST_F(MenuExigenciasTest, DaggerItemsUseTheOtherCaption) {
  RegistraComando("mnuRelBaixaDep", [] {});
  ScopedResponder respostas;
  respostas.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
  respostas.Expect(platform::ui::IDOK).WithCaption(QString::fromUtf8("Atenção!"));
  EXPECT_FALSE(ExecutaItemMenu("mnuRelBaixaDep"));
}

TEST_F(MenuExigenciasTest, ConfiguredCompanyOpens) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "UM", "2024");
  d.ConfigPlano("0001", "2024", "9\\.9\\.99;0;_", {1, 1, 2, 2, 3});
  ASSERT_TRUE(AtivaEmpresa("0001"));
  int abertas = 0;
  RegistraComando("mnuPlanoContas", [&] { ++abertas; });
  EXPECT_TRUE(ExecutaItemMenu("mnuPlanoContas"));
  EXPECT_EQ(abertas, 1);
}

TEST_F(MenuExigenciasTest, CompanyHistoriesFollowTheHistoryKind) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "PROPRIA", "2024", "", "", "", "1");
  d.Empresa("0002", "FILIAL", "2024", "", "", "0001", "2");
  d.Empresa("0003", "SEM", "2024", "", "", "", "0");
  d.Empresa("0004", "FILIAL DE SEM", "2024", "", "", "0003", "2");
  int abertas = 0;
  RegistraComando("mnuHistorico", [&] { ++abertas; });
  for (const char* codigo : {"0001", "0002"}) {
    ASSERT_TRUE(AtivaEmpresa(codigo));
    EXPECT_TRUE(ExecutaItemMenu("mnuHistorico")) << codigo;
  }
  EXPECT_EQ(abertas, 2);
  for (const char* codigo : {"0003", "0004"}) {
    ASSERT_TRUE(AtivaEmpresa(codigo));
    ScopedResponder respostas;
    respostas.Expect(platform::ui::IDOK)
        .WithCaption(QString::fromUtf8("Atenção !"))
        .WithText(QString::fromUtf8("Empresa NÃO usa Histórico Padrão EMPRESA! Verifique."));
    EXPECT_FALSE(ExecutaItemMenu("mnuHistorico")) << codigo;
    // The shared company table is back on the active company, not on its head office.
    EXPECT_EQ(dmMain->tabEmpresa->FieldByName("CODIGO")->AsString().trimmed(), codigo);
  }
  EXPECT_EQ(abertas, 2);
}

TEST_F(MenuExigenciasTest, BalanceTransferRefusesAnotherMaskNextYear) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "UM", "2024");
  d.ConfigPlano("0001", "2024", "9\\.9\\.99;0;_", {1, 1, 2});
  ASSERT_TRUE(AtivaEmpresa("0001"));
  int abertas = 0;
  RegistraComando("mnuTransferenciaSaldos", [&] { ++abertas; });
  EXPECT_TRUE(ExecutaItemMenu("mnuTransferenciaSaldos"));  // no next year yet
  d.ConfigPlano("0001", "2025", "0.0.00", {1, 1, 2});      // same mask, old stored form
  EXPECT_TRUE(ExecutaItemMenu("mnuTransferenciaSaldos"));
  EXPECT_EQ(abertas, 2);

  // A next year whose configuration holds no record is not configured yet.
  d.Empresa("0003", "TRES", "2024");
  d.ConfigPlano("0003", "2024", "9\\.9\\.99;0;_", {1, 1, 2});
  {
    TZrTable vazio;
    ASSERT_TRUE(AbreArquivo(vazio, "CGCF", "0003", "2025", "", false, false, true));
    ASSERT_TRUE(vazio.IsEmpty());
  }
  ASSERT_TRUE(AtivaEmpresa("0003"));
  EXPECT_TRUE(ExecutaItemMenu("mnuTransferenciaSaldos"));
  EXPECT_EQ(abertas, 3);

  d.Empresa("0002", "DOIS", "2024");
  d.ConfigPlano("0002", "2024", "9\\.9\\.99;0;_", {1, 1, 2});
  d.ConfigPlano("0002", "2025", "9\\.9\\.999;0;_", {1, 1, 3});
  ASSERT_TRUE(AtivaEmpresa("0002"));
  ScopedResponder respostas;
  respostas.Expect(platform::ui::IDOK)
      .WithText(QString::fromUtf8(
          "Configuração do Plano de Contas em 2025 esta diferente da configuração do ano atual, "
          "que é 2024. Transferência de Saldos não poderá ser efetuada."));
  EXPECT_FALSE(ExecutaItemMenu("mnuTransferenciaSaldos"));
  EXPECT_EQ(abertas, 3);

  // The next year's configuration in lower case (a tree copied from a case-blind disk) is
  // the same configuration.
  const QString ano = DiretorioDados + "0002/2025/";
  for (const QString& ext : {QString("DBF"), QString("MDX")}) {
    if (!QFile::exists(ano + "CGCF." + ext)) continue;
    ASSERT_TRUE(QFile::rename(ano + "CGCF." + ext, ano + "cgcf." + ext.toLower()));
  }
  respostas.Expect(platform::ui::IDOK).WithTextContaining("Configuração do Plano de Contas em 2025");
  EXPECT_FALSE(ExecutaItemMenu("mnuTransferenciaSaldos"));
  EXPECT_EQ(abertas, 3);
  EXPECT_EQ(respostas.Pending(), 0);
}

class TJanelaTeste : public QWidget {
  Q_OBJECT
 public:
  TJanelaTeste() { setWindowTitle("Cadastro de teste"); }
};

TEST_F(MenuExigenciasTest, AbreJanelaKeepsOneInstanceAndAuditsOnce) {
  QStringList auditados;
  DefineGravaAuditoria([&](const QString& u, const QString& t) { auditados << u + "|" + t; });
  UsuarioAtual = "ANA007";
  AuditoriaAtiva = true;
  int criadas = 0;
  RegistraJanela("mnuGeralEmp", "TJanelaTeste", [&] {
    ++criadas;
    return new TJanelaTeste;
  });
  EXPECT_TRUE(ExecutaItemMenu("mnuGeralEmp"));
  EXPECT_TRUE(ExecutaItemMenu("mnuGeralEmp"));
  EXPECT_EQ(criadas, 1);
  EXPECT_EQ(janela.mdiArea->subWindowList().size(), 1);
  EXPECT_EQ(auditados, QStringList({"ANA007|Cadastro de teste"}));
  // Closing the window frees it; the next command creates a new one.
  janela.mnuFechaTodasClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(janela.mdiArea->subWindowList().isEmpty());
  AuditoriaAtiva = false;
  EXPECT_TRUE(ExecutaItemMenu("mnuGeralEmp"));
  EXPECT_EQ(criadas, 2);
  EXPECT_EQ(auditados.size(), 1);
  DefineGravaAuditoria({});
  UsuarioAtual.clear();
}

class TDialogoTeste : public QDialog {
  Q_OBJECT
 public:
  TDialogoTeste() { setWindowTitle("Dialogo de teste"); }
};

TEST_F(MenuExigenciasTest, RegisteredFormsOpenInTheirPatternWithTheirAudit) {
  QStringList auditados;
  DefineGravaAuditoria([&](const QString&, const QString& t) { auditados << t; });
  AuditoriaAtiva = true;
  // D dialogs run through the message service, where a test works them.
  ScopedResponder respostas;
  for (int i = 0; i < 2; ++i)
    respostas.ExpectDialog([](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Dialogo de teste");
      return int(QDialog::Accepted);
    });
  // D: modal, freed when closed, audited with its caption.
  QPointer<QWidget> dialogo;
  RegistraFormulario("mnuConfigura", [&] { return dialogo = new TDialogoTeste; });
  EXPECT_TRUE(ExecutaItemMenu("mnuConfigura"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialogo.isNull());
  // D audited after the dialog closed, with its fixed text.
  RegistraFormulario("mnuResultCorMonet", [] { return new TDialogoTeste; });
  EXPECT_TRUE(ExecutaItemMenu("mnuResultCorMonet"));
  EXPECT_EQ(respostas.Pending(), 0);
  // V: a normal window, not a child window.
  QPointer<QWidget> visivel;
  RegistraFormulario("mnuSendMail", [&] {
    visivel = new QWidget;
    visivel->setWindowTitle("E-mail");
    return visivel.data();
  });
  EXPECT_TRUE(ExecutaItemMenu("mnuSendMail"));
  ASSERT_FALSE(visivel.isNull());
  EXPECT_TRUE(visivel->isVisible());
  EXPECT_TRUE(janela.mdiArea->subWindowList().isEmpty());
  delete visivel.data();
  // R: every report item opens the options dialog with its own row.
  QStringList titulos;
  EXPECT_FALSE(TemComando("mnuRelDiario"));
  DefineOpcoesRelatorio([&](const TItemMenu& i) { titulos << i.titulo; });
  EXPECT_TRUE(ExecutaItemMenu("mnuRelDiario"));
  EXPECT_TRUE(ExecutaItemMenu("mnuCC"));
  EXPECT_EQ(titulos, QStringList({QString::fromUtf8("LIVRO DIÁRIO"), "CENTRO DE CUSTOS"}));
  DefineOpcoesRelatorio({});
  EXPECT_FALSE(TemComando("mnuRelDiario"));
  EXPECT_EQ(auditados, QStringList({"Dialogo de teste", QString::fromUtf8("Rel. Correção Monetária"),
                                    "E-mail"}));
  AuditoriaAtiva = false;
  DefineGravaAuditoria({});
}

// ---- A window's permission, wherever it is opened from ----

// The item and every menu above it: what a profile must grant for the item to be reachable.
QStringList ItemComMenus(const QString& nome) {
  QStringList acima;  // acima[n]: the item of level n seen last
  for (const TItemMenu& i : ItensMenuPrincipal()) {
    while (acima.size() > i.nivel) acima.removeLast();
    acima << i.nome;
    if (i.nome == nome) return acima;
  }
  return {};
}

// Register dialogs are their browse's: the pair of names, or the browse the table gives.
TEST(PermissaoJanelaTest, EveryWindowClassIsGovernedByTheItemsThatOpenIt) {
  struct Caso {
    const char* classe;
    QStringList itens;
  };
  const Caso casos[] = {
      {"TfrmPlanoCECon", {"mnuPlanoContas"}},
      {"TfrmPlanoCECad", {"mnuPlanoContas"}},
      {"TfrmCidadesCad", {"mnuCidades"}},
      {"TfrmCnaefCad", {"mnuCNAEF"}},
      {"TfrmSocContRespCad", {"mnuResp"}},
      {"TfrmIndicesMoedasNomesCad", {"mnuNomes"}},
      {"TfrmHistPdCad", {"mnuHistPad"}},
      {"TfrmHPEmpCad", {"mnuHistorico"}},
      {"TfrmCentroCustoCad", {"mnuCentrosCustos"}},
      {"TfrmConsultaMovimentoCad", {"mnuConsMov"}},
      {"TfrmDemResMod2Cad", {"mnuDemResMod2Config"}},
      {"TfrmLancamentosContabeisCad", {"mnuLancCont"}},
      {"TfrmRenumeracao", {"mnuProcessaLanc", "mnuLancRemun"}},
      {"TfrmImportacaoDOS", {"mnuIntegraImportacaoFolhaDOS", "mnuIntegraImportacaoFiscalDOS"}},
      {"QFileDialog", {}},
      {"TfrmPadraoCad", {}},
      {"", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.classe);
    QStringList itens = ItensDaJanela(c.classe);
    itens.sort();
    QStringList esperados = c.itens;
    esperados.sort();
    EXPECT_EQ(itens, esperados);
  }
}

// The class a form is known by is its own even without a meta-object of its own.
class TfrmCidadesCad : public QDialog {};
class TfrmPlanoCECon : public QWidget {};

TEST(PermissaoJanelaTest, AFormWithoutItsOwnMetaObjectIsKnownByItsType) {
  TfrmCidadesCad d;
  const QStringList classes = ClassesDaJanela(d);
  ASSERT_FALSE(classes.isEmpty());
  EXPECT_EQ(classes.first(), "TfrmCidadesCad");
  EXPECT_TRUE(classes.contains("QDialog"));
}

// A register dialog asked for by another window (the company form's unknown city, the entry
// form's unknown account) is refused, with the item named, when the profile withholds it; it
// opens when the profile grants it. The window's own menu is not what decides.
TEST_F(MenuExigenciasTest, ARegisterDialogOpenedFromAnotherWindowPassesItsPermission) {
  QStringList semCidades = ItemComMenus("mnuGeralEmp");
  ASSERT_FALSE(semCidades.isEmpty());
  RestringeAcesso(semCidades);
  {
    ScopedResponder r;
    r.Expect(platform::ui::mrOk)
        .WithCaption("Atenção !")
        .WithText(QString::fromUtf8("Usuário sem permissão de acesso a \"Cidades\". Solicite a "
                                    "permissão ao administrador do sistema."));
    TfrmCidadesCad d;
    EXPECT_EQ(platform::ui::ExecDialog(d), QDialog::Rejected);
    EXPECT_EQ(r.Pending(), 0);
  }
  RestringeAcesso(semCidades + ItemComMenus("mnuCidades"));
  {
    ScopedResponder r;
    bool aberto = false;
    r.ExpectDialog([&](QDialog&) {
      aberto = true;
      return int(QDialog::Accepted);
    });
    TfrmCidadesCad d;
    EXPECT_EQ(platform::ui::ExecDialog(d), QDialog::Accepted);
    EXPECT_TRUE(aberto);
  }
  // A dialog no item governs opens whatever the profile.
  RestringeAcesso(semCidades);
  {
    ScopedResponder r;
    r.ExpectDialog([](QDialog&) { return int(QDialog::Accepted); });
    TDialogoTeste d;
    EXPECT_EQ(platform::ui::ExecDialog(d), QDialog::Accepted);
  }
  LiberaAcesso();
}

// The child windows' helper checks the class whoever calls it; a refused command run from
// another window says so instead of doing nothing.
TEST_F(MenuExigenciasTest, AbreJanelaAndCommandsRefuseWithTheItemNamed) {
  RestringeAcesso(ItemComMenus("mnuGeralEmp"));
  int criadas = 0;
  auto cria = [&]() -> QWidget* {
    ++criadas;
    return new TfrmPlanoCECon;
  };
  {
    ScopedResponder r;
    r.Expect(platform::ui::mrOk)
        .WithTextContaining(QString::fromUtf8("sem permissão de acesso a \"Plano de Contas\""));
    EXPECT_EQ(AbreJanela("TfrmPlanoCECon", cria), nullptr);
    EXPECT_EQ(r.Pending(), 0);
  }
  EXPECT_EQ(criadas, 0);
  EXPECT_TRUE(janela.mdiArea->subWindowList().isEmpty());
  RegistraJanela("mnuCidades", "TJanelaTeste", [] { return new TJanelaTeste; });
  {
    ScopedResponder r;
    r.Expect(platform::ui::mrOk)
        .WithTextContaining(QString::fromUtf8("sem permissão de acesso a \"Cidades\""));
    EXPECT_FALSE(ExecutaItemMenu("mnuCidades"));
  }
  EXPECT_TRUE(janela.mdiArea->subWindowList().isEmpty());
  RemoveComando("mnuCidades");
  LiberaAcesso();
}

}  // namespace

#include "menu_test.moc"
