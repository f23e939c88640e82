// The backup and restore windows driven as a user would: buttons pressed, the boxes and the
// file dialogs answered. With ORB_SCREENSHOT_DIR set each window is saved there as a PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "arvore_teste.h"
#include "core/dmmain.h"
#include "core/zrtable.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "maintenance/backup_form.h"
#include "maintenance/comandos.h"
#include "maintenance/reindexa_form.h"
#include "maintenance/restore.h"
#include "maintenance/restore_form.h"
#include "platform/dbe/swapjournal.h"
#include "platform/os/registry.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/teclas_duplas.h"
#include "uikit/kitlists.h"

namespace ui = platform::ui;

namespace {

void Falha(const QString& m) { ADD_FAILURE() << m.toStdString(); }

void Retrato(QWidget& w, const char* nome) {
  const QByteArray pasta = qgetenv("ORB_SCREENSHOT_DIR");
  if (pasta.isEmpty()) return;
  w.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(pasta) + u'/' + nome + ".png");
}

// Picks a file in a file dialog as the user would type it.
std::function<int(QDialog&)> Escolhe(const QString& arquivo) {
  return [arquivo](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(arquivo);
    return int(QDialog::Accepted);
  };
}

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::os::Registry::SetStoreFolder(arvore.Tmp() + "registro");
    Estruturas = TArvoreTeste::Catalogo();
    QFile::remove(arvore.Raiz() + "GECE.DBF");  // the fixture's stand-in; a real one is made
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", {}, {}, {}, true, false, true));
    gece.Append();
    gece.FieldByName("CODIGO")->SetAsString("0001");
    gece.FieldByName("NOME")->SetAsString("COMERCIAL EXEMPLO LTDA");
    gece.Post();
    gece.Close();
  }
  void TearDown() override {
    Estruturas.clear();
    platform::os::Registry::SetStoreFolder({});
  }
  TArvoreTeste arvore;
};

TEST_F(FormsTest, BackupWindowWritesTestedArchiveAndRemembersFolder) {
  TfrmBackup frm;
  frm.show();
  Retrato(frm, "backup_geral");
  // Tables the catalogue keeps in the root and the data directory are offered too.
  EXPECT_EQ(frm.cklGeral->findItems("GEPL", Qt::MatchStartsWith).size(), 1);
  EXPECT_EQ(frm.cklSistema->findItems("LAPL", Qt::MatchStartsWith).size(), 1);
  // GECE and CTUS exist; the other general tables were never made (no part of the program
  // used them yet), so nothing is missing and no box comes before the destination.
  ui::ScopedResponder r(Falha);
  r.ExpectDialog(Escolhe(arvore.Tmp() + "copia.bak"));
  r.ExpectDialog([&](QDialog& d) {
    auto& ok = static_cast<TfrmBackupOK&>(d);
    // The name and folder as they are on the disk, not in capitals.
    EXPECT_EQ(ok.lblFileName->text(), "copia.ZIP");
    EXPECT_EQ(ok.lblPath->text(), "Caminho: " + QDir::toNativeSeparators(arvore.Tmp()));
    EXPECT_FALSE(ok.lblFaltando->isVisibleTo(&ok));
    EXPECT_EQ(ok.lblLevel->text(), QStringLiteral("Nível de Compactação: %1").arg(kNivelCopia));
    EXPECT_EQ(ok.lblCount->text(), "Total de arquivos: 2");
    return int(QDialog::Accepted);
  });
  frm.bbtnGeralGravar->click();
  EXPECT_EQ(Executa("unzip -tq '" + arvore.Tmp() + "copia.ZIP'"), 0);
  QString pasta;
  LeUltimoDiretorioBackup(pasta);
  EXPECT_EQ(QDir(pasta), QDir(arvore.Tmp()));

  // Company page: the list is made for the year typed; months 04 to 06 only.
  frm.pgcBackup->setCurrentIndex(2);
  frm.medtAno->setText("2005");
  frm.bbtnAno->click();
  ASSERT_EQ(frm.cklEmp->count(), 1);
  EXPECT_EQ(frm.cklEmp->item(0)->text(), "0001 - COMERCIAL EXEMPLO LTDA");
  frm.cbxMesIni->setCurrentIndex(3);
  frm.cbxMesFim->setCurrentIndex(5);
  Retrato(frm, "backup_empresa");
  frm.medtAno->setText("2006");  // typed after listing: the listed year is the one saved
  // A file the user left there under a name the restore refuses is named, and stays out.
  TArvoreTeste::Grava(arvore.Dados() + "0001/CGPC (antigo).DBF", "velho");
  r.Expect(ui::mrYes).WithTextContaining(QStringLiteral("0001/CGPC (antigo).DBF"));
  r.ExpectDialog([&](QDialog& d) {
    EXPECT_TRUE(static_cast<QFileDialog&>(d).selectedFiles().value(0).endsWith("CTBEMP-0001-2005.ZIP"));
    return Escolhe(arvore.Tmp() + "CTBEMP-0001-2005.ZIP")(d);
  });
  r.ExpectDialog([](QDialog&) { return int(QDialog::Accepted); });
  frm.bbtnEmpGravarClick();
  EXPECT_TRUE(QFile::exists(arvore.Tmp() + "CTBEMP-0001-2005.ZIP"));
  EXPECT_EQ(r.Pending(), 0);
}

TEST_F(FormsTest, BackupCancelEndsCleanlyAndKeepsOldArchive) {
  TfrmBackup frm;
  const QString destino = arvore.Tmp() + "CTBSIS.ZIP";
  TArvoreTeste::Grava(destino, "antiga");
  frm.show();
  frm.pgcBackup->setCurrentIndex(1);
  ui::ScopedResponder r(Falha);
  r.ExpectDialog([&](QDialog& d) {
    // The user presses Cancel while the archive is written.
    QObject::connect(frm.pgbSist, &QProgressBar::valueChanged, &frm, [&] { frm.bbtnCancSis->click(); });
    return Escolhe(destino)(d);
  });
  r.Expect(ui::mrOk).WithText("A cópia de segurança foi cancelada.");
  frm.bbtnSistGravaClick();
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Tmp())["CTBSIS.ZIP"], "antiga");
  EXPECT_FALSE(frm.Gravando());
}

// Another station's batch under way in the company's year: the window says that it waits for
// the other stations and keeps answering; Cancelar ends the wait, and past the wait's bound the
// archive is refused in so many words. No archive is written either way.
TEST_F(FormsTest, BackupWaitsForOtherStationsAndRefusesPastTheBound) {
  using namespace std::chrono_literals;
  TArvoreTeste::Grava(arvore.Dados() + "0001/2005/CGSC.DBF.lote", "lote");
  const auto antes = DefineEsperaMaximaCopia(60s);
  TfrmBackup frm;
  frm.show();
  frm.pgcBackup->setCurrentIndex(2);
  frm.medtAno->setText("2005");
  frm.bbtnAno->click();
  ASSERT_EQ(frm.cklEmp->count(), 1);
  const QString destino = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
  ui::ScopedResponder r(Falha);
  QString texto;
  r.ExpectDialog([&](QDialog& d) {
    QTimer::singleShot(300, &frm, [&] {
      texto = frm.pgbEmp->text();
      Retrato(frm, "backup_aguardando");
      QTest::mouseClick(frm.bbtnEmpGravar, Qt::LeftButton);  // no second run meanwhile
      QTest::mouseClick(frm.bbtnCancEmp, Qt::LeftButton);
    });
    return Escolhe(destino)(d);
  });
  r.Expect(ui::mrOk).WithText("A cópia de segurança foi cancelada.");
  frm.bbtnEmpGravarClick();
  EXPECT_EQ(texto, "Aguardando outras estações terminarem de gravar...");
  EXPECT_EQ(frm.pgbEmp->text(), "0%");
  EXPECT_FALSE(QFile::exists(destino));

  DefineEsperaMaximaCopia(200ms);
  r.ExpectDialog(Escolhe(destino));
  r.Expect(ui::mrOk).WithCaption("Atenção!").WithText(
      "Outras estações continuaram gravando nas tabelas da empresa 0001, ano 2005 durante toda "
      "a espera, e não houve um momento em que todas estivessem completas para a cópia. A cópia "
      "de segurança não foi gravada: tente novamente em alguns instantes.");
  frm.bbtnEmpGravarClick();
  EXPECT_FALSE(QFile::exists(destino));
  EXPECT_FALSE(frm.Gravando());
  EXPECT_EQ(r.Pending(), 0);
  DefineEsperaMaximaCopia(antes);
}

TEST_F(FormsTest, RestoreWindowListsRepointsAndRestores) {
  const QString zip = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
  GravaCopia(zip, ConteudoCopiaEmpresa("0001", "2005", 1, 12, Estruturas), {});
  TfrmRestore frm;
  frm.show();
  ASSERT_TRUE(frm.ListaArquivo(zip));
  EXPECT_TRUE(frm.edtEmpresa->isEnabled());
  EXPECT_EQ(frm.edtEmpresa->text(), "0001");
  EXPECT_EQ(frm.lblNomeEmpresa->text(), "COMERCIAL EXEMPLO LTDA");
  EXPECT_EQ(frm.cklGeral->topLevelItemCount(), int(frm.Analise().entradas.size()));
  Retrato(frm, "restore");
  frm.edtEmpresa->setText("0007");
  frm.edtEmpresaChange();
  EXPECT_TRUE(frm.cklGeral->topLevelItem(0)->text(4).contains("0007"));

  ui::ScopedResponder r(Falha);
  r.Expect(ui::mrOk).WithCaption("Realizado com sucesso!").WithTextContaining("Total de arquivos restaurados");
  frm.bbtnGeralGravar->click();
  EXPECT_TRUE(QFile::exists(arvore.Dados() + "0007/2005/CGLA01.DBF"));
  // Restoring again asks before replacing; "&Todos" answers the rest.
  r.ExpectButton("&Todos").WithCaption("Confirmação");
  r.Expect(ui::mrOk).WithCaption("Realizado com sucesso!");
  frm.bbtnGeralGravar->click();
  EXPECT_EQ(r.Pending(), 0);
}

// A whole-year archive over a year with a month posted after it asks before removing that
// month, No being the default; the end says where the files replaced were kept.
TEST_F(FormsTest, RestoreAsksBeforeRemovingTablesTheYearLacksAndSaysWhereFilesWent) {
  const QString zip = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
  GravaCopia(zip, ConteudoCopiaEmpresa("0001", "2005", 1, 12, Estruturas), {});
  const QString julho = arvore.Dados() + "0001/2005/CGLA07.DBF";
  TArvoreTeste::Grava(julho, "julho");
  TfrmRestore frm;
  frm.show();
  ASSERT_TRUE(frm.ListaArquivo(zip));
  for (const bool sim : {false, true}) {
    ui::ScopedResponder r(Falha);
    r.ExpectButton("&Todos").WithCaption("Confirmação");
    r.Expect(sim ? ui::mrYes : ui::mrNo)
        .WithCaption("Confirmação")
        .WithDefault(ui::mrNo)
        .WithTextContaining("0001/2005/CGLA07.DBF");
    r.Expect(ui::mrOk)
        .WithCaption("Realizado com sucesso!")
        .WithTextContaining("guardados na pasta " + QDir::toNativeSeparators(PastaArquivosGuardados()));
    // July stays: the year must be reprocessed, as the months warning says.
    if (!sim) r.Expect(ui::mrOk).WithTextContaining("reprocesse o ano de 2005");
    frm.bbtnGeralGravar->click();
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(QFile::exists(julho), !sim);
    ASSERT_GE(r.Seen().size(), 2);
    const QString pergunta = r.Seen()[1].text;
    EXPECT_TRUE(pergunta.contains("Retirá-las") &&
                pergunta.contains(QDir::toNativeSeparators(PastaArquivosGuardados())))
        << pergunta.toStdString();
  }
}

// A swap that fails and cannot be undone (a folder now stands where a live file must go back)
// has changed the live files: the user is told the restore will be finished at the next open,
// not that nothing changed.
TEST_F(FormsTest, RestoreWhoseSwapCannotBeUndoneDoesNotSayNothingChanged) {
  const QString zip = arvore.Tmp() + "CTBSIS.ZIP";
  GravaCopia(zip, ConteudoCopiaSistema({"CGHP"}, {}), {});
  TfrmRestore frm;
  frm.show();
  ASSERT_TRUE(frm.ListaArquivo(zip));
  const QStringList vivos = QDir(arvore.Dados()).entryList(QDir::Files);
  dbe::swapjournal_internal::AfterStep = [&](int passo) {
    if (passo != 1) return;
    for (const QString& v : vivos)
      if (!QFileInfo::exists(arvore.Dados() + v)) QDir().mkpath(arvore.Dados() + v);
    throw std::runtime_error("I/O error");
  };
  ui::ScopedResponder r(Falha);
  r.ExpectButton("&Todos").WithCaption("Confirmação");
  r.Expect(ui::mrOk).WithText(
      "A troca dos arquivos falhou (o disco da pasta de dados está cheio ou recusou a "
      "gravação). Ela será concluída na próxima vez que a empresa for aberta.");
  frm.bbtnGeralGravar->click();
  dbe::swapjournal_internal::AfterStep = nullptr;
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(dbe::HasSwapJournal(QDir::cleanPath(arvore.Dados())));
}

TEST_F(FormsTest, RestoreRefusesHostileArchiveAndDescribesEntries) {
  const QString zip = arvore.Tmp() + "mal.zip";
  ASSERT_EQ(Executa("cd '" + arvore.Tmp() + "' && mkdir -p x && echo m > x/GECE.DBF && "
                    "cd x && zip -q ../mal.zip ../x/GECE.DBF"),
            0);
  TfrmRestore frm;
  ui::ScopedResponder r(Falha);
  r.Expect(ui::mrOk).WithTextContaining("não pode ser restaurado");
  EXPECT_FALSE(frm.ListaArquivo(zip));
  EXPECT_EQ(frm.cklGeral->topLevelItemCount(), 0);
  r.Expect(ui::mrOk).WithText("Selecione uma cópia para poder restaurá-la.");
  frm.bbtnGeralGravar->click();

  EXPECT_EQ(DescricaoArquivoCopia("cgmv.dbf"), "CGMV.DBF - VALORES DE MOEDAS");
  EXPECT_EQ(DescricaoArquivoCopia("cgla07.dbf"), "CGLA07.DBF - LANÇAMENTOS MENSAIS: Julho.");
  EXPECT_EQ(DescricaoArquivoCopia("cglc03.dbf"), "CGLC03.DBF - LANÇAMENTOS - CENTRO DE CUSTO: Março.");
  EXPECT_EQ(DescricaoArquivoCopia("xyzw.dbf"), "");
}

TEST_F(FormsTest, RestoreListsAnArchiveTypedWithItsPathAndEnter) {
  const QString zip = arvore.Tmp() + "Copias/CtbEmp-0001-2005.zip";
  QDir().mkpath(arvore.Tmp() + "Copias");
  GravaCopia(zip, ConteudoCopiaEmpresa("0001", "2005", 1, 12, Estruturas), {});
  ui::FieldNavigationHook::Install();
  TfrmRestore frm;
  frm.show();
  QApplication::setActiveWindow(&frm);
  ui::ScopedResponder r(Falha);
  // A name that is not there is refused and the field keeps the focus.
  frm.cmbedtGeral->setFocus();
  QTest::keyClicks(frm.cmbedtGeral, arvore.Tmp() + "nada.zip");
  r.Expect(ui::mrOk).WithTextContaining("Arquivo não encontrado");
  QTest::keyClick(frm.cmbedtGeral, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), frm.cmbedtGeral);
  EXPECT_EQ(frm.cklGeral->topLevelItemCount(), 0);
  frm.cmbedtGeral->selectAll();
  QTest::keyClicks(frm.cmbedtGeral, zip);
  QTest::keyClick(frm.cmbedtGeral, Qt::Key_Return);
  EXPECT_EQ(frm.cklGeral->topLevelItemCount(), int(frm.Analise().entradas.size()));
  EXPECT_GT(frm.cklGeral->topLevelItemCount(), 0);
  // The path as it is on the disk, its capitals and small letters kept.
  EXPECT_EQ(frm.edtPath->text(), QDir::toNativeSeparators(zip));
  EXPECT_EQ(frm.cmbedtGeral->text(), "CtbEmp-0001-2005.zip");
  EXPECT_EQ(r.Pending(), 0);
  ui::FieldNavigationHook::Uninstall();
}

// Fechar and Cancela close the whole window in the main window's workspace: no empty frame
// is left to swallow the shortcuts.
TEST_F(FormsTest, FecharAndCancelaLeaveNoEmptyFrame) {
  QMdiArea area;
  area.resize(900, 600);
  area.show();
  ui::ScopedResponder r(Falha);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    QWidget* form = i == 0 ? static_cast<QWidget*>(new TfrmBackup) : new TfrmRestore;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    QApplication::processEvents();
    QPushButton* botao = i == 0 ? static_cast<TfrmBackup*>(form)->bbtnGeralCancela
                                : static_cast<TfrmRestore*>(form)->bbtnGeralCancela;
    QTest::mouseClick(botao, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(area.subWindowList().isEmpty());
  }
}

// The restore window closes from the keyboard as the other windows do: Esc is its Cancela,
// and the main window's Ctrl+W ("Fechar todas") reaches it, from any of its fields.
TEST_F(FormsTest, TheRestoreWindowClosesWithEscAndCtrlW) {
  ui::FieldNavigationHook::Install();
  TdmMain dm;
  TfrmTorvik janela;
  janela.resize(900, 600);
  janela.show();
  QApplication::setActiveWindow(&janela);
  struct Caso {
    const char* como;
    Qt::Key tecla;
    Qt::KeyboardModifiers mod;
  };
  const Caso casos[] = {{"Esc", Qt::Key_Escape, Qt::NoModifier},
                        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
  for (const Caso& c : casos) {
    for (int campo = 0; campo < 2; ++campo) {
      SCOPED_TRACE(std::string(c.como) + (campo ? " in the list" : " in the archive name"));
      QPointer<TfrmRestore> form =
          static_cast<TfrmRestore*>(AbreJanela("TfrmRestore", [] { return new TfrmRestore; }));
      ASSERT_TRUE(form);
      ASSERT_EQ(janela.mdiArea->subWindowList().size(), 1);
      QWidget* foco = campo ? static_cast<QWidget*>(form->cklGeral) : form->cmbedtGeral;
      foco->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), foco);
      QTest::keyClick(foco, c.tecla, c.mod);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(form.isNull());
      EXPECT_TRUE(janela.mdiArea->subWindowList().isEmpty());
      for (QMdiSubWindow* sub : janela.mdiArea->subWindowList()) delete sub;
    }
  }
  ui::FieldNavigationHook::Uninstall();
}

TEST(BackupFaltando, OnlyWhatTheInstallationAlwaysHasIsNamed) {
  QTemporaryDir programa;
  ASSERT_TRUE(QDir().mkpath(programa.path() + "/TabelasIniciais/Geral"));
  ASSERT_TRUE(QDir().mkpath(programa.path() + "/TabelasIniciais/Dados"));
  for (const char* f : {"/TabelasIniciais/Geral/GECD.DBF", "/TabelasIniciais/Dados/CGGP.DBF"}) {
    QFile arq(programa.path() + f);
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* faltando;
    bool nomeado;
  } casos[] = {
      {"GECD.DBF", true},                    // shipped filled: copied in at every start
      {"CONTABIL/CGGP.DBF", true},           // shipped to the data directory
      {"GESR.DBF", false},                   // made on its first use
      {"CONTABIL/LAPL.DBF", false},          // the same in the data directory
      {"0001/CGCC.DBF", false},              // a company table never used
      {"0001/2005/CGPC.DBF", false},         // a year table never used
      {"0001/2005/CGLC04.DBF", true},        // a month that has other files lost this one
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.faltando);
    EXPECT_EQ(FaltandoDaInstalacao({c.faltando}, programa.path()).size(), c.nomeado ? 1 : 0);
  }
}

TEST(BackupTarget, ExtensionBecomesZip) {
  EXPECT_EQ(DestinoCopia("/b/copia.bak"), "/b/copia.ZIP");
  EXPECT_EQ(DestinoCopia("/b/copia.zip"), "/b/copia.zip");
  EXPECT_EQ(DestinoCopia("/b/copia"), "/b/copia.ZIP");
}

}  // namespace

namespace {

// "&Mensais" shows the month list and its label: each letter of the dialog then still reaches
// one thing, and Alt+M again keeps the monthly choice.
TEST_F(FormsTest, ReorganisationDialogsMonthlyChoiceSharesNoLetter) {
  ui::FieldNavigationHook::Install();  // a button's letter presses it at once
  TfrmReindexa dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QAbstractButton* mensais = dlg.rdgTipo->button(3);
  for (int vez = 0; vez < 2; ++vez) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, Qt::Key_M,
                    Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(mensais->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), mensais) << vez;
  }
  EXPECT_TRUE(dlg.clbMes->isEnabled());
  Retrato(dlg, "reindexa_mensais");
  const QStringList duplas = teclas::TeclasDuplas(&dlg);
  EXPECT_TRUE(duplas.isEmpty()) << duplas.join('\n').toStdString();
  ui::FieldNavigationHook::Uninstall();
}

TEST_F(FormsTest, ReorganisationDialogRunsAndReportsAndFileListShows) {
  // Real root tables in place of the fixture's stand-ins.
  for (const char* c : {"CTUS"}) {
    QFile::remove(arvore.Raiz() + c + QStringLiteral(".DBF"));
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, c, {}, {}, {}, true, false, true));
  }
  TfrmReindexa dlg;
  Retrato(dlg, "reindexa");
  EXPECT_TRUE(dlg.bbtnOk->isEnabled());  // "&Geral" is chosen at start
  ui::ScopedResponder r(Falha);
  // The fixture's stand-in tables are no tables: the run names them at the end.
  r.Expect(ui::mrOk).WithCaption("Atenção !").WithTextContaining("CGHP.DBF em pasta de dados");
  dlg.bbtnOk->click();
  EXPECT_GE(dlg.Resultado().refeitas, 2);  // GECE and CTUS
  EXPECT_TRUE(QFile::exists(arvore.Raiz() + "CTUS.MDX"));

  TfrmArqsCont lista;
  lista.show();
  EXPECT_GT(lista.lvArqs->topLevelItemCount(), 20);
  Retrato(lista, "arqscont");
}

}  // namespace

namespace {

TEST(ManutencaoMenu, ItemsOpenTheirWindows) {
  RegistraComandosManutencao();
  for (const char* item : {"mnuCriar", "mnuRestaurar", "mnuReorganiza", "mnuArqsCont"})
    EXPECT_TRUE(TemComando(item)) << item;
  for (const auto& [item, classe] : {std::pair{"mnuCriar", "TfrmBackup"}, {"mnuRestaurar", "TfrmRestore"}}) {
    ASSERT_TRUE(ExecutaItemMenu(item)) << item;
    QWidget* aberta = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits(classe) && w->isVisible()) aberta = w;
    ASSERT_NE(aberta, nullptr) << classe;
    aberta->close();
  }
  LimpaComandos();
}

}  // namespace
