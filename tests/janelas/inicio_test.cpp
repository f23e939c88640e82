#include "janelas/inicio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/dmmain.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "platform/os/instance_lock.h"
#include "platform/os/treepath.h"
#include "platform/print/printers.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"

namespace {

using platform::ui::ScopedResponder;

QStringList InicioLinhas(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList out;
  QTextStream in(&f);
  while (!in.atEnd()) out << in.readLine();
  return out;
}

TEST(LogInicioTest, LinesAreWrittenAtOnceAndTheFileStartsEmpty) {
  QTemporaryDir tmp;
  const QString log = QDir(tmp.path()).filePath("inicio.log");
  ASSERT_TRUE(AbreLogInicio(tmp.path()));
  GravaLogInicio("MOTOR");
  GravaLogInicio("MOTOR ok");
  EXPECT_EQ(InicioLinhas(log), QStringList({"MOTOR", "MOTOR ok"}));  // flushed while still open
  ASSERT_TRUE(AbreLogInicio(tmp.path()));
  GravaLogInicio("Run");
  FechaLogInicio();
  EXPECT_EQ(InicioLinhas(log), QStringList({"Run"}));
  EXPECT_FALSE(LogInicioAberto());
  GravaLogInicio("lost");  // no trace open: nothing happens
  EXPECT_EQ(InicioLinhas(log), QStringList({"Run"}));
}

// The program's folder may be the tree's general folder, which every member writes: a link
// planted at the trace's name must not have its target emptied and written.
TEST(LogInicioTest, LinkAtTheTraceNameIsReplacedItsTargetUntouched) {
  QTemporaryDir tmp, fora;
  const QString alvo = QDir(fora.path()).filePath("alheio.txt");
  {
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("de outro usuario\n");
  }
  ASSERT_TRUE(QDir(tmp.path()).mkdir("Dados"));
  const QString log = QDir(tmp.path()).filePath("inicio.log");
  for (const bool raiz : {false, true}) {
    SCOPED_TRACE(raiz ? "beneath the roots" : "beneath no root");
    platform::os::TTreeRootsForTest raizes(raiz ? QDir(tmp.path()).filePath("Dados") : QString(),
                                           raiz ? tmp.path() : QString());
    QFile::remove(log);
    ASSERT_TRUE(QFile::link(alvo, log));
    ASSERT_TRUE(AbreLogInicio(tmp.path()));
    GravaLogInicio("MOTOR");
    FechaLogInicio();
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_EQ(InicioLinhas(log), QStringList({"MOTOR"}));
    EXPECT_EQ(InicioLinhas(alvo), QStringList({"de outro usuario"}));
  }
}

TEST(LogInicioTest, FolderThatCannotHoldTheTraceGoesOnWithout) {
  QTemporaryDir tmp;
  EXPECT_FALSE(AbreLogInicio(QDir(tmp.path()).filePath("missing/folder")));
  EXPECT_FALSE(LogInicioAberto());
  GravaLogInicio("x");
}

TEST(MotorTest, LibraryPathIsCutToItsFirstFolder) {
  EXPECT_EQ(PastaMotor("/opt/a;/opt/b"), "/opt/a/");
  EXPECT_EQ(PastaMotor("/opt/a/"), "/opt/a/");
  EXPECT_EQ(PastaMotor("C:\\MOTOR\\"), "C:\\MOTOR\\");
  EXPECT_EQ(PastaMotor("/opt/a"), "/opt/a/");
}

TEST(MotorTest, BasicFilesMustBeThere) {
  QTemporaryDir tmp;
  QFile(QDir(tmp.path()).filePath("GERAL.STR")).open(QIODevice::WriteOnly);
  {
    ScopedResponder respostas;
    respostas.Expect(platform::ui::IDOK)
        .WithCaption(QString::fromUtf8("Atenção !"))
        .WithText(QString::fromUtf8(
            "Os <Arquivos Básicos> estão danificados. Por favor, refaça a instalação!"))
        .WithIcon(platform::ui::MsgIcon::Warning);
    EXPECT_FALSE(VerificaMotor(tmp.path()));
  }
  QFile(QDir(tmp.path()).filePath("CONTABIL.STR")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(VerificaMotor(tmp.path()));
  EXPECT_TRUE(VerificaArquivosMotor(tmp.path() + ";/nowhere"));
  ScopedResponder respostas;
  respostas.Expect(platform::ui::IDOK)
      .WithText(QString::fromUtf8("Os <Arquivos Básicos> não foram instalados ou estão "
                                  "danificados. Por favor, refaça a instalação!"));
  EXPECT_FALSE(VerificaMotor(QDir(tmp.path()).filePath("nao-existe")));
}

TEST(MotorTest, ProgramFolderWithSemicolonInItsNameStarts) {
  QTemporaryDir tmp;
  const QString pasta = QDir(tmp.path()).filePath("Contab;2026");
  ASSERT_TRUE(QDir().mkpath(pasta));
  for (const char* name : {"GERAL.STR", "CONTABIL.STR"})
    ASSERT_TRUE(QFile(QDir(pasta).filePath(name)).open(QIODevice::WriteOnly));
  EXPECT_TRUE(VerificaMotor(pasta));
}

// A program folder copied from a case-blind file system spells its catalogues in lower case;
// the loader and the updater read them so, and the start takes them too.
TEST(MotorTest, BasicFilesInAnyCaseAreThere) {
  QTemporaryDir tmp;
  for (const char* name : {"geral.str", "Contabil.Str"})
    ASSERT_TRUE(QFile(QDir(tmp.path()).filePath(name)).open(QIODevice::WriteOnly));
  ScopedResponder respostas;  // no box expected
  EXPECT_TRUE(VerificaMotor(tmp.path()));
  EXPECT_EQ(respostas.Pending(), 0);
}

TEST(InstanciaTest, SecondInstanceEndsUnlessGivenParameters) {
  QTemporaryDir tmp;
  ASSERT_TRUE(VerificaInstancia(false, tmp.path()));
  platform::os::InstanceLock outra("ORBALISTRA", tmp.path());
  EXPECT_FALSE(outra.TryLock());
  LiberaInstancia();
  EXPECT_TRUE(outra.TryLock());
  outra.Unlock();
}

// One program per user, not per machine: the lock lies in the user's session folder (or, with
// none, the user's settings folder) and carries the user's id. Another system user of the
// machine starts while the first runs; the same user starting again is told it is running.
TEST(InstanciaTest, OneProgramPerUserOfTheMachine) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second system user needs root";
  QTemporaryDir tmp;
  const QString sessao = QDir(tmp.path()).filePath("sessao_ana");
  const QString casa = QDir(tmp.path()).filePath("casa_joao");
  ASSERT_TRUE(QDir().mkpath(sessao));
  ASSERT_TRUE(QDir().mkpath(casa));
  ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
  constexpr uid_t kOutro = 65534;
  ASSERT_EQ(::chown(QFile::encodeName(casa).constData(), kOutro, kOutro), 0);
  const QByteArray sessaoAntes = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", sessao.toLocal8Bit());
  ASSERT_TRUE(VerificaInstancia(false));  // the first user's program runs

  // What a start gives in another process: 0 started, 1 refused; as `uid`, with its home.
  auto outraPartida = [&](uid_t uid) {
    const pid_t filho = ::fork();
    if (filho == 0) {
      int codigo = 3;
      if (uid == ::getuid() || (::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 &&
                                ::setuid(uid) == 0)) {
        if (uid != 0) {
          qunsetenv("XDG_RUNTIME_DIR");  // a session without one: the settings folder
          qunsetenv("XDG_CONFIG_HOME");  // the test's own belongs to the first user
          qputenv("HOME", casa.toLocal8Bit());
        }
        codigo = VerificaInstancia(false) ? 0 : 1;
      }
      ::_exit(codigo);
    }
    int estado = 0;
    if (filho < 0 || ::waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado)) return -1;
    return WEXITSTATUS(estado);
  };
  EXPECT_EQ(outraPartida(kOutro), 0);  // another user of the machine
  EXPECT_EQ(outraPartida(0), 1);       // the same user again
  EXPECT_TRUE(QDir(casa).exists(".config/ORBALISTRA"));

  // The same user's second start says so instead of ending without a word.
  platform::ui::ScopedResponder answers;
  answers.Expect(platform::ui::IDOK)
      .WithCaption(QString::fromUtf8("Atenção !"))
      .WithTextContaining(QString::fromUtf8("já está aberto para este usuário"));
  platform::os::InstanceLock outra("ORBALISTRA");
  EXPECT_FALSE(outra.TryLock());
  TPassosInicio passos;
  passos.pastaPrograma = tmp.path();
  passos.login = [] {
    ADD_FAILURE() << "a refused start went on";
    return false;
  };
  EXPECT_EQ(ExecutaInicio(passos), 0);
  EXPECT_EQ(answers.Pending(), 0);
  LiberaInstancia();
  EXPECT_TRUE(outra.TryLock());
  outra.Unlock();
  if (sessaoAntes.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", sessaoAntes);
}

TEST(InstanciaTest, HeldLockStopsAnotherStart) {
  QTemporaryDir tmp;
  platform::os::InstanceLock outra("ORBALISTRA", tmp.path());
  ASSERT_TRUE(outra.TryLock());
  EXPECT_FALSE(VerificaInstancia(false, tmp.path()));
  EXPECT_TRUE(VerificaInstancia(true, tmp.path()));
  LiberaInstancia();
}

// A catalogue the tree has, in any case, is the tree's own: never replaced, and no second copy
// in another case put beside it (that copy would be the one read). A program folder's
// catalogue in any case is copied where the tree has none.
TEST(InstalaEstruturaTest, CatalogueCopiesNeverReplaceTheTreesOwnInAnyCase) {
  const struct {
    const char *geral, *contabil, *daArvore;
  } casos[] = {{"GERAL.STR", "CONTABIL.STR", "CONTABIL.STR"},
               {"geral.str", "CONTABIL.STR", "contabil.str"}};
  for (const auto& c : casos) {
    QTemporaryDir tmp;
    const QDir raiz(tmp.path());
    raiz.mkpath("prog");
    raiz.mkpath("ORBALISTRA/Dados");
    for (const char* nome : {c.geral, c.contabil}) {
      QFile f(raiz.filePath(QString("prog/") + nome));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("novo");
    }
    const QString daArvore = raiz.filePath(QString("ORBALISTRA/Dados/") + c.daArvore);
    QFile antigo(daArvore);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    InstalaArquivosEstrutura(raiz.filePath("prog"), raiz.filePath("ORBALISTRA/Dados"));
    EXPECT_EQ(QDir(raiz.filePath("ORBALISTRA/Dados")).entryList(QDir::Files),
              QStringList({c.daArvore}));
    QFile d(daArvore), g(raiz.filePath("ORBALISTRA/GERAL.STR"));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << c.geral;
    EXPECT_EQ(d.readAll(), "antigo");
    EXPECT_EQ(g.readAll(), "novo");
  }
}

// The catalogues are files of the office's tree: they take the folder's bits whatever the
// umask, and a link planted at a catalogue's name leads nothing out of the tree.
TEST(InstalaEstruturaTest, CatalogueCopiesTakeTheTreesBitsAndFollowNoLink) {
  QTemporaryDir tmp;
  const QDir raiz(tmp.path());
  raiz.mkpath("prog");
  raiz.mkpath("ORBALISTRA/Dados");
  raiz.mkpath("fora");
  for (const char* nome : {"GERAL.STR", "CONTABIL.STR"}) {
    QFile f(raiz.filePath(QString("prog/") + nome));
    f.open(QIODevice::WriteOnly);
    f.write("novo");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(raiz.filePath("ORBALISTRA")).constData(), 0770), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(raiz.filePath("ORBALISTRA/Dados")).constData(), 0770), 0);
  ASSERT_TRUE(QFile::link(raiz.filePath("fora/alvo"), raiz.filePath("ORBALISTRA/GERAL.STR")));
  const mode_t antes = ::umask(077);
  InstalaArquivosEstrutura(raiz.filePath("prog"), raiz.filePath("ORBALISTRA/Dados"));
  ::umask(antes);
  // The name the link holds is left to it: nothing is written where it points.
  EXPECT_FALSE(QFileInfo::exists(raiz.filePath("fora/alvo")));
  EXPECT_TRUE(QFileInfo(raiz.filePath("ORBALISTRA/GERAL.STR")).isSymLink());
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(raiz.filePath("ORBALISTRA/Dados/CONTABIL.STR")).constData(),
                    &st),
            0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0660u);
}

// The whole start in its order: the login answered by the test, the set-up run by the
// message loop, then the window closed.
TEST(ExecutaInicioTest, StartUpOrderAsTheTraceShowsIt) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  LimpaComandos();
  QSettings(QDir(d.programa).filePath("layout.ini"), QSettings::IniFormat)
      .setValue("SISTEMA/Dados", d.dados);
  QTemporaryDir lock;

  ScopedResponder respostas;
  if (PrinterNames().isEmpty())
    respostas.Expect(platform::ui::IDOK).WithTextContaining(QString::fromUtf8("Não há impressora"));
  respostas.ExpectDialog([](QDialog& dlg) {
    auto& login = static_cast<TfrmSplashScreen&>(dlg);
    EXPECT_EQ(login.Modo(), TModoLogin::SemUsuarios);  // a new station has no users
    login.Valida();
    return login.LoginAceito() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });

  TPassosInicio passos;
  passos.pastaPrograma = d.programa;
  passos.pastaLock = lock.path();
  passos.login = [] {
    TfrmSplashScreen login;
    return platform::ui::ExecDialog(login) == QDialog::Accepted && login.LoginAceito();
  };
  bool viuJanela = false;
  passos.laco = [&] {
    EXPECT_NE(dmMain, nullptr);
    EXPECT_NE(frmTorvik, nullptr);
    for (int i = 0; i < 1000 && !frmTorvik->SetupConcluido(); ++i)
      QCoreApplication::processEvents();
    viuJanela = frmTorvik->isVisible() && frmTorvik->SetupConcluido();
    frmTorvik->close();
    return 0;
  };
  EXPECT_EQ(ExecutaInicio(passos), 0);
  FechaLogInicio();
  LiberaInstancia();
  EXPECT_TRUE(viuJanela);
  EXPECT_EQ(dmMain, nullptr);
  EXPECT_EQ(frmTorvik, nullptr);

  const QStringList trace = InicioLinhas(QDir(d.programa).filePath("inicio.log"));
  const QStringList ordem = {"MOTOR",
                             "MOTOR ok",
                             "Verificar impressora",
                             "Splash",
                             "Splash ok",
                             "DM main",
                             "DM Main ok",
                             "fCT",
                             "frmMain FormCreate",
                             "frmMain FormCreate ok",
                             "fCT OK",
                             "Run",
                             "frmMain OnShow",
                             "frmMain FormShow OK",
                             "frmMain CmFormSetupMain",
                             "Leitura arquivo ini",
                             "Inicialização da tabela de erros",
                             "Inicialização da tabela de erros ok",
                             "Inicialização do sistema de impressão",
                             "frmMain CmFormSetupMain ok",
                             "Run ok"};
  qsizetype pos = 0;
  for (const QString& linha : ordem) {
    const qsizetype achou = trace.indexOf(linha, pos);
    EXPECT_GE(achou, 0) << "missing or out of order: " << linha.toStdString() << "\n"
                        << trace.join("\n").toStdString();
    if (achou >= 0) pos = achou + 1;
  }
  // The login's own lines lie between "Splash" and "Splash ok".
  EXPECT_GT(trace.indexOf(QRegularExpression("Splash 1: .*")), trace.indexOf("Splash"))
      << trace.join("\n").toStdString();
  // Closing the window saved its layout.
  EXPECT_TRUE(QFileInfo::exists(QDir(d.programa).filePath("layout.ini")));
  EXPECT_EQ(QSettings(QDir(d.programa).filePath("layout.ini"), QSettings::IniFormat)
                .value("Principal/BarraMovimentos")
                .toString(),
            "1");
}

TEST(ExecutaInicioTest, RefusedLoginEndsBeforeTheDataModule) {
  TDadosTemp d;
  QTemporaryDir lock;
  TPassosInicio passos;
  passos.pastaPrograma = d.programa;
  passos.pastaLock = lock.path();
  passos.login = [] { return false; };
  bool rodou = false;
  passos.laco = [&] {
    rodou = true;
    return 0;
  };
  if (!QFileInfo::exists(QDir(d.programa).filePath("CONTABIL.STR")))
    GTEST_SKIP() << "catalogue files missing";
  ScopedResponder respostas;
  if (PrinterNames().isEmpty()) respostas.Expect(platform::ui::IDOK);
  EXPECT_EQ(ExecutaInicio(passos), 0);
  FechaLogInicio();
  LiberaInstancia();
  EXPECT_FALSE(rodou);
  const QStringList trace = InicioLinhas(QDir(d.programa).filePath("inicio.log"));
  EXPECT_EQ(trace.last(), "Splash");
}

}  // namespace
