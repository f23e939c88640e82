#include "janelas/mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <array>
#include <functional>
#include <stdexcept>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/relatorios.h"
#include "janelas/menu.h"
#include "janelas/menu_icones.h"
#include "platform/dbe/progress.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "uikit/mdibackdrop.h"

namespace {

using platform::ui::MessageReply;
using platform::ui::MessageRequest;

// Answers every box with its first button and keeps what it saw.
class TRespondeTudo : public platform::ui::Responder {
 public:
  TRespondeTudo() { anterior_ = platform::ui::SetResponder(this); }
  ~TRespondeTudo() override { platform::ui::SetResponder(anterior_); }
  MessageReply Answer(const MessageRequest& r) override {
    vistos.append(r);
    return {r.buttons.isEmpty() ? platform::ui::mrOk : r.buttons.first().result, {}};
  }
  QList<MessageRequest> vistos;

 private:
  platform::ui::Responder* anterior_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LimpaComandos();
    LimpaEmpresaAtiva();
  }
  void TearDown() override {
    LimpaComandos();
    LimpaEmpresaAtiva();
    UsuarioAtual.clear();
  }

  // Shows the window and lets the posted set-up run.
  static void MostraEEspera(TfrmTorvik& w) {
    w.show();
    for (int i = 0; i < 1000 && !w.SetupConcluido() && !w.Finalizando(); ++i)
      QCoreApplication::processEvents();
  }

  // The main window shown over the register's companies (code, name, year), corpo run on it.
  void SobreAsEmpresas(std::initializer_list<std::array<const char*, 3>> empresas,
                       const std::function<void(TfrmTorvik&)>& corpo) {
    for (const auto& [codigo, nome, ano] : empresas) d.Empresa(codigo, nome, ano);
    TfrmTorvik w;
    MostraEEspera(w);
    corpo(w);
  }

  QString Layout(const QString& chave) const {
    QSettings s(QDir(d.programa).filePath("layout.ini"), QSettings::IniFormat);
    return s.value(chave).toString();
  }

  TDadosTemp d;
  TdmMain dm;
};

TEST_F(MainWindowTest, FirstStartWritesDefaultsAndShowsThreeToolBars) {
  TfrmTorvik w;
  EXPECT_EQ(frmTorvik, &w);
  MostraEEspera(w);
  ASSERT_TRUE(w.SetupConcluido());
  EXPECT_EQ(w.windowTitle(), "ORBALISTRA - Contabilidade");
  EXPECT_EQ(Layout("Principal/BarraPadrao"), "1");
  EXPECT_EQ(Layout("Principal/BarraCadEmp"), "0");
  EXPECT_EQ(Layout("Principal/ImgCentro"), "1");
  EXPECT_EQ(Layout("SISTEMA/Hora"), "2");
  EXPECT_TRUE(w.tlbEmpresa->isVisible());
  EXPECT_TRUE(w.TlbCadastros->isVisible());
  EXPECT_TRUE(w.tlbMovimentos->isVisible());
  for (QToolBar* b : {w.tlbMnuEmpresa, w.tlbRelatorios, w.tlbUtilitarios, w.tlbAjuda})
    EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
  EXPECT_EQ(w.cmbEmpresa->count(), 1);
  EXPECT_EQ(w.cmbEmpresa->currentText(), "<NENHUMA EMPRESA>");
  EXPECT_FALSE(QDir(d.estacao).entryList({"LogErros.*"}, QDir::Files).isEmpty());
  // The catalogue came from the program's folder into the new data tree.
  EXPECT_TRUE(QFileInfo::exists(QDir(d.dados).filePath("CONTABIL.STR")));
  EXPECT_TRUE(QFileInfo::exists(QDir(d.geral).filePath("GERAL.STR")));
  // Access-control items come up at the first show; without their forms they stay disabled.
  EXPECT_TRUE(w.ItemMenu("mnuPwsGeral")->isVisible());
  EXPECT_TRUE(w.ItemMenu("mnuPwsUsers")->isVisible());
  EXPECT_FALSE(w.ItemMenu("mnuPwsUsers")->isEnabled());
  EXPECT_TRUE(w.ItemMenu("mnuFinalizar")->isEnabled());
  EXPECT_TRUE(w.ItemMenu("mnuAtivaEmp")->isEnabled());
  EXPECT_TRUE(w.ItemMenu("mnuCalculadora")->isEnabled());  // F10: the calculator
  EXPECT_TRUE(w.ItemMenu("mnuRel")->isEnabled());
  // Tool buttons are the menu items themselves.
  EXPECT_TRUE(w.tlbMovimentos->actions().contains(w.ItemMenu("mnuLancCont")));
}

TEST_F(MainWindowTest, MenuItemsAndToolButtonsCarryTheImagesOfTheirItems) {
  TfrmTorvik w;
  for (const QString& nome : ItensComIcone()) EXPECT_NE(w.ItemMenu(nome), nullptr) << nome.toStdString();
  if (!QIcon::hasThemeIcon("document-new")) GTEST_SKIP() << "icon theme not installed";
  int comImagem = 0;
  for (QToolBar* barra : {w.TlbCadastros, w.tlbMnuEmpresa, w.tlbMovimentos, w.tlbRelatorios,
                          w.tlbUtilitarios, w.tlbAjuda}) {
    EXPECT_EQ(barra->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    for (QAction* a : barra->actions()) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(a->objectName().toStdString());
      EXPECT_FALSE(IconeItemMenu(a->objectName()).isEmpty());
      EXPECT_FALSE(a->icon().isNull());
      ++comImagem;
    }
  }
  EXPECT_GT(comImagem, 30);
  // A check item has no fitting image: its caption stands alone.
  EXPECT_TRUE(w.ItemMenu("mnuAutoVisualizarRelatrios")->icon().isNull());
}

TEST_F(MainWindowTest, ToolBarChoiceIsSavedOnCloseAndReadNextTime) {
  {
    TfrmTorvik w;
    MostraEEspera(w);
    w.CadEmp->trigger();
    w.atalhos->trigger();
    EXPECT_TRUE(w.tlbMnuEmpresa->isVisible());
    EXPECT_FALSE(w.TlbCadastros->isVisible());
    w.close();
  }
  EXPECT_EQ(Layout("Principal/BarraCadEmp"), "1");
  EXPECT_EQ(Layout("Principal/BarraPadrao"), "0");
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_TRUE(w.CadEmp->isChecked());
  EXPECT_TRUE(w.tlbMnuEmpresa->isVisible());
  EXPECT_FALSE(w.TlbCadastros->isVisible());
}

TEST_F(MainWindowTest, AutoPreviewChoiceSurvivesARestart) {
  {
    TfrmTorvik w;
    MostraEEspera(w);
    QAction* item = w.ItemMenu("mnuAutoVisualizarRelatrios");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(AutoVisualizarRelatorios);
    item->trigger();
    EXPECT_FALSE(AutoVisualizarRelatorios);
    w.close();
  }
  EXPECT_TRUE(QFileInfo::exists(QDir(d.programa).filePath("ORBALISTRA.INI")));
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_FALSE(w.ItemMenu("mnuAutoVisualizarRelatrios")->isChecked());
  EXPECT_FALSE(AutoVisualizarRelatorios);
  w.ItemMenu("mnuAutoVisualizarRelatrios")->trigger();
  w.close();
}

TEST_F(MainWindowTest, EngineProgressShowsInTheStatusBarWhileTheWindowLives) {
  {
    TfrmTorvik w;
    MostraEEspera(w);
    dbe::ReportProgress(40, "Reestruturando CGLA01.DBF");
    EXPECT_TRUE(w.pgbTorvik->isVisible());
    EXPECT_EQ(w.pgbTorvik->value(), 40);
    dbe::ReportProgress(-1, "Copiando");
    EXPECT_EQ(w.pgbTorvik->format(), "Copiando");
    // A finished operation's bar goes away; one that goes on after 100 keeps it.
    dbe::ReportProgress(100);
    dbe::ReportProgress(10);
    QTest::qWait(1700);
    EXPECT_TRUE(w.pgbTorvik->isVisible());
    dbe::ReportProgress(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.pgbTorvik->isVisible(); }, 3000));
  }
  dbe::ReportProgress(50);  // the window is gone: nobody is called
}

TEST_F(MainWindowTest, ClosingPostsTablesLeftInEditAndKeepsARefusedOneOpen) {
  ORB_REQUER_CATALOGO(d);
  d.Empresa("0001", "ALFA", "2024");
  auto nome = [] {
    TZrTable t;
    return AbreArquivo(t, "GECE", "", "", "", true, false, true)
               ? t.FieldByName("NOME")->AsString().trimmed()
               : QString("?");
  };
  {
    TfrmTorvik w;
    MostraEEspera(w);
    auto* filha = new QWidget(&w);  // a child window's table counts as the window's
    TZrTable t(filha);
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    t.First();
    t.Edit();
    t.FieldByName("NOME")->SetAsString("");
    t.FieldByName("NOME")->SetRequired(true);
    {
      TRespondeTudo respostas;
      w.close();
      EXPECT_EQ(respostas.vistos.size(), 1);
    }
    EXPECT_TRUE(w.isVisible());  // the refused record is still there to be corrected
    EXPECT_EQ(t.State(), dsEdit);
    t.FieldByName("NOME")->SetAsString("ALTERADA");
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(t.State(), dsBrowse);
  }
  EXPECT_EQ(nome(), "ALTERADA");
}

TEST_F(MainWindowTest, FinalizarEndsWithoutSavingTheLayout) {
  TfrmTorvik w;
  MostraEEspera(w);
  w.ppmnuAjuda->trigger();
  w.ItemMenu("mnuFinalizar")->trigger();
  EXPECT_TRUE(w.Finalizando());
  w.close();
  EXPECT_EQ(Layout("Principal/BarraAjuda"), "0");
}

TEST_F(MainWindowTest, StatusLineShowsTheLoginWithoutItsCode) {
  UsuarioAtual = "JOAO001";
  {
    // A login that is not in CTUA ends the start after its message.
    TRespondeTudo respostas;
    TfrmTorvik w;
    MostraEEspera(w);
    EXPECT_EQ(w.stbPainel0->text(), QString::fromUtf8("Usuário: JOAO"));
  }
  UsuarioAtual.clear();
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_EQ(w.stbPainel0->text(), "");
  w.ShowHint("Empresas");
  EXPECT_EQ(w.stbPainel1->text(), "Mensagem : Empresas");
  w.ShowHint("");
  EXPECT_EQ(w.stbPainel1->text(), "");
}

TEST_F(MainWindowTest, CompanyListSetsContextAndCaption) {
  ORB_REQUER_CATALOGO(d);
  SobreAsEmpresas({{"0002", "BETA", "2025"}, {"0001", "ALFA", "2024"}}, [](TfrmTorvik& w) {
    EXPECT_EQ(w.cmbEmpresa->count(), 3);
    EXPECT_TRUE(EmpresaAtual.isEmpty());  // nothing chosen yet
    ASSERT_TRUE(w.SelecionaEmpresa("0002"));
    EXPECT_EQ(EmpresaAtual, "0002");
    EXPECT_EQ(AnoAtual, "2025");
    EXPECT_EQ(w.windowTitle(), "ORBALISTRA - Contabilidade - Empresa: 0002 - BETA ANO: 2025");
    ASSERT_TRUE(w.SelecionaEmpresa("<NENHUMA EMPRESA>"));
    EXPECT_TRUE(EmpresaAtual.isEmpty());
    EXPECT_EQ(w.windowTitle(), "ORBALISTRA - Contabilidade");
    // Refilling keeps the position.
    w.SelecionaEmpresa("0001");
    w.cmbEmpresaDropDown();
    EXPECT_EQ(w.cmbEmpresa->currentText(), "0001 - ALFA");
  });
}

// Refilling keeps the company, not the position: one another station added before it must not
// take its place (a later change, as the configuration's save runs, would activate it).
TEST_F(MainWindowTest, RefilledListKeepsTheActiveCompany) {
  ORB_REQUER_CATALOGO(d);
  SobreAsEmpresas({{"0001", "ALFA", "2024"}, {"0005", "CINCO", "2024"}}, [&](TfrmTorvik& w) {
    ASSERT_TRUE(w.SelecionaEmpresa("0005"));
    d.Empresa("0003", "TRES", "2024");
    w.cmbEmpresaDropDown();
    EXPECT_EQ(w.cmbEmpresa->count(), 4);
    EXPECT_EQ(w.cmbEmpresa->currentText(), "0005 - CINCO");
    w.cmbEmpresaChange();
    EXPECT_EQ(EmpresaAtual, "0005");
  });
}

// A company whose configuration cannot be read is not chosen: the list and the caption go back
// to the company still active while the error goes on to the handler.
TEST_F(MainWindowTest, CompanyThatCannotBeReadLeavesListAndCaptionOnTheActiveOne) {
  ORB_REQUER_CATALOGO(d);
  SobreAsEmpresas({{"0001", "ALFA", "2024"}, {"0002", "BETA", "20X5"}}, [](TfrmTorvik& w) {
    ASSERT_TRUE(w.SelecionaEmpresa("0001"));
    EXPECT_ANY_THROW(w.SelecionaEmpresa("0002"));
    EXPECT_EQ(EmpresaAtual, "0001");
    EXPECT_EQ(w.cmbEmpresa->currentText(), "0001 - ALFA");
    EXPECT_EQ(w.windowTitle(), "ORBALISTRA - Contabilidade - Empresa: 0001 - ALFA ANO: 2024");
  });
}

TEST_F(MainWindowTest, ExceptionFromACommandIsLoggedAndShown) {
  TfrmTorvik w;
  MostraEEspera(w);
  RegistraComando("mnuCidades", [] { throw std::runtime_error("Input value 'abc' is not valid"); });
  TRespondeTudo respostas;
  w.ItemMenu("mnuCidades")->trigger();
  ASSERT_EQ(respostas.vistos.size(), 1);
  EXPECT_EQ(respostas.vistos[0].caption, QString::fromUtf8("Informação!"));
  // the engine's English stays in the log; the box explains in Portuguese
  EXPECT_TRUE(respostas.vistos[0].text.contains("Campo preenchido com valor não válido"));
  EXPECT_FALSE(respostas.vistos[0].text.contains("Input value 'abc'"));
  const QList<TRegistroErro> log = LeLogErros();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.last().Mensagem, "Input value 'abc' is not valid");
  EXPECT_EQ(log.last().Data, QDate::currentDate());
  EXPECT_TRUE(w.isVisible());  // the program goes on
}

TEST_F(MainWindowTest, JpegWallpaperWinsOverBitmap) {
  QImage jpg(40, 30, QImage::Format_RGB32), bmp(20, 10, QImage::Format_RGB32);
  jpg.fill(Qt::blue);
  bmp.fill(Qt::red);
  if (!jpg.save(QDir(d.programa).filePath("fundo.jpg"), "JPG")) GTEST_SKIP() << "no JPEG writer";
  ASSERT_TRUE(bmp.save(QDir(d.programa).filePath("fundo.bmp"), "BMP"));
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_EQ(w.imgFundo->Picture().size(), QSize(40, 30));
  EXPECT_TRUE(w.imgFundo->Enabled());
  EXPECT_EQ(w.imgFundo->Mode(), wpStretch);  // both centred and stretched: stretched wins
  EXPECT_TRUE(ComImagemFundo);
}

// CTUS and CTUA in the user-table folder.
void Permissoes(const TDadosTemp& d, const QString& usuario, const QString& codigo,
                const QStringList& itens) {
  TZrTable ctus, ctua;
  ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
  ctus.Append();
  ctus.FieldByName("CODIGO")->SetAsString(codigo);
  ctus.FieldByName("USUARIO")->SetAsString(usuario);
  ctus.Post();
  ctus.Close();
  ASSERT_TRUE(AbreArquivo(ctua, "CTUA", "", "", "", true, false, true));
  for (const QString& item : itens) {
    ctua.Append();
    ctua.FieldByName("CODIGO")->SetAsString(codigo);
    ctua.FieldByName("NOME")->SetAsString(item);
    ctua.FieldByName("AUTORIZADO")->SetAsString("S");
    ctua.Post();
  }
  ctua.Close();
  ASSERT_TRUE(QFileInfo::exists(QDir(d.geral).filePath("CTUA.DBF")));
}

TEST_F(MainWindowTest, PermissionsOfTheLoginApplyToTheMenu) {
  ORB_REQUER_CATALOGO(d);
  Permissoes(d, "JOAO", "001", {"mnuGeral", "mnuGeralEmp", "mnuFinalizar"});
  UsuarioAtual = "JOAO001";
  TfrmTorvik w;
  MostraEEspera(w);
  ASSERT_TRUE(w.SetupConcluido());
  EXPECT_FALSE(w.Finalizando());
  EXPECT_TRUE(w.ItemMenu("mnuFinalizar")->isVisible());
  EXPECT_TRUE(w.ItemMenu("mnuFinalizar")->isEnabled());
  EXPECT_TRUE(w.ItemMenu("mnuGeralEmp")->isVisible());
  EXPECT_FALSE(w.ItemMenu("mnuGeralEmp")->isEnabled());  // no form yet
  for (const char* oculto : {"mnuCidades", "mnuEmpresas", "mnuAtivaEmp", "mnuPwsGeral"})
    EXPECT_FALSE(w.ItemMenu(oculto)->isVisible()) << oculto;
  EXPECT_TRUE(w.ItemMenu("mnuJanelas")->isVisible());
  EXPECT_TRUE(w.ItemMenu("mnuFechaTodas")->isVisible());
  EXPECT_EQ(DiretorioDadosIni, DiretorioUsuarios);
}

TEST_F(MainWindowTest, LoginWithoutPermissionsEndsTheProgram) {
  ORB_REQUER_CATALOGO(d);
  Permissoes(d, "ANA", "002", {});
  UsuarioAtual = "ANA002";
  TRespondeTudo respostas;
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_TRUE(w.Finalizando());
  ASSERT_EQ(respostas.vistos.size(), 1);
  EXPECT_TRUE(respostas.vistos[0].text.startsWith(
      QString::fromUtf8("Usuário com permissão de acesso negada em todos os módulos.")));
}

TEST_F(MainWindowTest, MissingPermissionTableEndsTheProgram) {
  UsuarioAtual = "ANA002";
  TRespondeTudo respostas;
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_TRUE(w.Finalizando());
  ASSERT_FALSE(respostas.vistos.isEmpty());
  EXPECT_TRUE(respostas.vistos[0].text.startsWith(
      QString::fromUtf8("O arquivo com permissões de usuários foi excluído indevidamente.")));
}

TEST_F(MainWindowTest, WindowMenuListsChildWindows) {
  TfrmTorvik w;
  MostraEEspera(w);
  EXPECT_FALSE(w.ItemMenu("mnuCascata")->isEnabled());
  auto* filho = new QWidget;
  filho->setWindowTitle("Filho");
  w.mdiArea->addSubWindow(filho)->show();
  w.mdiArea->setActiveSubWindow(w.mdiArea->subWindowList().first());
  EXPECT_TRUE(w.ItemMenu("mnuCascata")->isEnabled());
  QMenu* janelas = w.MainMenu->findChild<QMenu*>("mnuJanelas");
  emit janelas->aboutToShow();
  EXPECT_EQ(janelas->actions().last()->text(), "&1 Filho");
}

}  // namespace

// The chart window's Ctrl+L opens its cash-book list while the main menu's opens the entries:
// inside the child its own shortcut runs; elsewhere the menu's does.
TEST_F(MainWindowTest, AChildWindowsShortcutComesBeforeTheMenusWhileItHasTheFocus) {
  TfrmTorvik w;
  MostraEEspera(w);
  QAction* doMenu = w.ItemMenu("mnuLancCont");
  ASSERT_NE(doMenu, nullptr);
  const QKeySequence ctrlL(QStringLiteral("Ctrl+L"));
  ASSERT_TRUE(doMenu->shortcuts().contains(ctrlL));

  auto* conteudo = new QWidget;
  auto* campo = new QLineEdit(conteudo);
  auto* doFilho = new QAction(conteudo);
  doFilho->setShortcut(ctrlL);
  conteudo->addAction(doFilho);
  QMdiSubWindow* filho = w.mdiArea->addSubWindow(conteudo);
  filho->show();
  w.activateWindow();
  campo->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(doMenu->shortcuts().isEmpty());
  int doFilhoRodou = 0;
  QObject::connect(doFilho, &QAction::triggered, [&] { ++doFilhoRodou; });
  QTest::keyClick(campo, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(doFilhoRodou, 1);

  // Focus out of the child gives the menu its shortcut back.
  filho->close();
  delete filho;
  w.cmbEmpresa->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(doMenu->shortcuts().contains(ctrlL));
}

// The entries browse's "&Mês:" moves the focus to its month while the menu "&Movimento" has the
// same letter: inside a child its own Alt+letter wins, a letter it has no use for still opens
// the menu, and outside it the menu's letter is back. Keys go through the shortcut map as the
// keyboard's do.
TEST_F(MainWindowTest, AChildWindowsMnemonicComesBeforeTheMenuBarsWhileItHasTheFocus) {
  TfrmTorvik w;
  MostraEEspera(w);
  QApplication::setActiveWindow(&w);
  QMenu* movimento = w.MainMenu->findChild<QMenu*>("mnuMovimentos");
  QMenu* geral = w.MainMenu->findChild<QMenu*>("mnuGeral");
  ASSERT_NE(movimento, nullptr);
  ASSERT_NE(geral, nullptr);
  ASSERT_EQ(QKeySequence::mnemonic(movimento->title()), QKeySequence(Qt::ALT | Qt::Key_M));
  ASSERT_EQ(QKeySequence::mnemonic(geral->title()), QKeySequence(Qt::ALT | Qt::Key_G));
  auto fechaMenus = [] {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    QCoreApplication::processEvents();
  };

  auto* conteudo = new QWidget;
  auto* campo = new QLineEdit(conteudo);
  auto* rotulo = new QLabel("&Mês:", conteudo);
  auto* mes = new QComboBox(conteudo);
  rotulo->setBuddy(mes);
  auto* l = new QHBoxLayout(conteudo);
  for (QWidget* c : {static_cast<QWidget*>(campo), static_cast<QWidget*>(rotulo), static_cast<QWidget*>(mes)})
    l->addWidget(c);
  QMdiSubWindow* filho = w.mdiArea->addSubWindow(conteudo);
  filho->show();
  campo->setFocus();
  QCoreApplication::processEvents();

  QTest::keyClick(campo, Qt::Key_M, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), mes);
  fechaMenus();

  // The child has no "G": the bar's still opens from inside it.
  QTest::keyClick(mes, Qt::Key_G, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), geral);
  fechaMenus();

  // The label hidden takes its letter away: the menu has it again, without a focus change.
  rotulo->hide();
  mes->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(mes, Qt::Key_M, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), movimento);
  fechaMenus();
  rotulo->show();

  // Out of the child the title has its letter back.
  filho->close();
  delete filho;
  w.cmbEmpresa->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(QKeySequence::mnemonic(movimento->menuAction()->text()), QKeySequence(Qt::ALT | Qt::Key_M));
  QTest::keyClick(w.cmbEmpresa, Qt::Key_M, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), movimento);
  fechaMenus();
}
