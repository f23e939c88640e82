// The station updater on two temporary folders standing for a client station and its
// server. The three processes of an update (old program, replacement, new program) run as
// forked children, each started by the one before, as the program starts them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/funcoes.h"
#include "maintenance/atualizador.h"
#include "platform/os/file_version.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/membros.h"
#include "tests/common/qstring_printer.h"

namespace ui = platform::ui;
using platform::os::FileVersion;

namespace {

void AtualizadorTesteFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

QByteArray AtualizadorTestePrograma(const FileVersion& v, char recheio) {
  return QByteArray("\x7f" "ELF programa ") + QByteArray(9000, recheio) + platform::os::MakeVersionStamp(v) +
         QByteArray(3000, recheio);
}

QByteArray AtualizadorTesteLe(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AtualizadorTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(Estacao());
    QDir().mkpath(Servidor());
    Grava(Estacao() + "orbalistra", AtualizadorTestePrograma({1, 2, 3, 4}, 'a'));
    QFile::setPermissions(Estacao() + "orbalistra", QFile::permissions(Estacao() + "orbalistra") |
                                                        QFileDevice::ExeOwner);
    Grava(Estacao() + "GERAL.STR", "geral antigo");
    Grava(Servidor() + "orbalistra", AtualizadorTestePrograma({1, 2, 10, 0}, 'b'));
    // As an administrator installs it, whatever the umask of the test.
    ::chmod(QFile::encodeName(Servidor() + "orbalistra").constData(), 0755);
    Grava(Servidor() + "CONTABIL.STR", "contabil novo");
    Grava(dir_.filePath("servidor/ORBALISTRA/GERAL.STR"), "geral novo");
    Layout("CLIENT", Servidor());
    QDir::setCurrent(dir_.path());
  }
  void TearDown() override { QDir::setCurrent(QDir::tempPath()); }

  QString Estacao() const { return dir_.filePath(QStringLiteral("estacao/")); }
  QString Servidor() const { return dir_.filePath(QStringLiteral("servidor/ORBALISTRA/CONTABIL/")); }
  void Layout(const QString& estacao, const QString& dados) {
    QFile::remove(Estacao() + "layout.ini");
    GravaIni(Estacao() + "layout.ini", QStringLiteral("SISTEMA"), QStringLiteral("Estação"), estacao);
    GravaIni(Estacao() + "layout.ini", QStringLiteral("SISTEMA"), QStringLiteral("Dados"), dados);
  }
  static void Grava(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Files of the station folder, by name.
  QStringList ArquivosEstacao() const {
    return QDir(Estacao()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Starts a stage as a forked child, which starts the next one the same way, and waits
  // for it. Each child writes how its start ended into "<program> <parameters>.fim".
  std::function<bool(const QString&, const QStringList&)> IniciaFilho() {
    return [this](const QString& programa, const QStringList& parametros) {
      const pid_t pid = fork();
      if (pid == 0) {
        TAtualizador a(programa, parametros);
        a.Inicia = IniciaFilho();
        const bool continua = a.VerificaInstancia();
        QFile fim(dir_.filePath(QFileInfo(programa).fileName() + u' ' + parametros.join(u' ') + ".fim"));
        if (fim.open(QIODevice::WriteOnly)) fim.write(continua ? "continua" : "encerra");
        fim.close();
        _exit(0);
      }
      int estado = 0;
      waitpid(pid, &estado, 0);
      return pid > 0;
    };
  }

  QTemporaryDir dir_;
};

TEST_F(AtualizadorTeste, NewerServerProgramReplacesTheStationsThroughThreeProcesses) {
  const QByteArray novo = AtualizadorTesteLe(Servidor() + "orbalistra");
  TAtualizador velho(Estacao() + "orbalistra", {});
  velho.Inicia = IniciaFilho();
  {
    ui::ScopedResponder r(AtualizadorTesteFalha);
    r.Expect(ui::IDOK)
        .WithCaption(QStringLiteral("Atenção!"))
        .WithText(QStringLiteral("Existe uma versão mais atualizada no servidor.\rO sistema irá se "
                                 "auto-atualizar agora..."));
    EXPECT_FALSE(velho.VerificaInstancia());
  }
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "orbalistra"), novo);
  EXPECT_TRUE(QFile::permissions(Estacao() + "orbalistra") & QFileDevice::ExeOwner);
  // The real catalogue files came down; the station had no CONTABIL.STR at all.
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "CONTABIL.STR"), QByteArray("contabil novo"));
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "GERAL.STR"), QByteArray("geral novo"));
  // Nothing of the update is left behind, and the new program went on with its start.
  EXPECT_EQ(ArquivosEstacao(), QStringList({"CONTABIL.STR", "GERAL.STR", "layout.ini", "orbalistra"}));
  EXPECT_EQ(AtualizadorTesteLe(dir_.filePath("temp0a0 orbalistra.fim")), QByteArray("encerra"));
  EXPECT_EQ(AtualizadorTesteLe(dir_.filePath("orbalistra deltemp.fim")), QByteArray("continua"));
}

// Trees copied from a case-blind file system spell the catalogues in any case, at the server and
// at the station: both are still updated, the station's in the spelling it has.
TEST_F(AtualizadorTeste, CataloguesSpelledInAnotherCaseAreUpdated) {
  ASSERT_TRUE(QFile::rename(Servidor() + "CONTABIL.STR", Servidor() + "contabil.str"));
  ASSERT_TRUE(QFile::rename(dir_.filePath("servidor/ORBALISTRA/GERAL.STR"),
                            dir_.filePath("servidor/ORBALISTRA/Geral.Str")));
  ASSERT_TRUE(QFile::rename(Estacao() + "GERAL.STR", Estacao() + "geral.str"));
  TAtualizador velho(Estacao() + "orbalistra", {});
  velho.Inicia = IniciaFilho();
  {
    ui::ScopedResponder r(AtualizadorTesteFalha);
    r.Expect(ui::IDOK).WithCaption(QStringLiteral("Atenção!"));
    EXPECT_FALSE(velho.VerificaInstancia());
  }
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "CONTABIL.STR"), QByteArray("contabil novo"));
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "geral.str"), QByteArray("geral novo"));
  EXPECT_EQ(ArquivosEstacao(), QStringList({"CONTABIL.STR", "geral.str", "layout.ini", "orbalistra"}));
}

TEST_F(AtualizadorTeste, CancelledQuestionAndOlderServerChangeNothing) {
  const QStringList antes = ArquivosEstacao();
  const QByteArray programa = AtualizadorTesteLe(Estacao() + "orbalistra");
  ui::ScopedResponder r(AtualizadorTesteFalha);
  {
    TAtualizador a(Estacao() + "orbalistra", {});
    a.Inicia = [](const QString&, const QStringList&) {
      ADD_FAILURE() << "nothing may be started";
      return false;
    };
    r.Expect(ui::IDCANCEL).WithTextContaining(QStringLiteral("Existe uma versão mais atualizada"));
    EXPECT_FALSE(a.VerificaInstancia());
  }
  Grava(Servidor() + "orbalistra", AtualizadorTestePrograma({1, 2, 2, 65535}, 'c'));
  {
    TAtualizador a(Estacao() + "orbalistra", {});
    r.Expect(ui::IDOK)
        .WithCaption(QStringLiteral("Atenção!"))
        .WithIcon(ui::MsgIcon::Error)
        .WithText(QStringLiteral("A versão do sistema no servidor está desatualizada, atualize o servidor! "));
    EXPECT_FALSE(a.VerificaInstancia());
  }
  EXPECT_EQ(ArquivosEstacao(), antes);
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "orbalistra"), programa);
}

// Every user who may write the shared folder could otherwise make every station run a
// program of theirs: only a file its administrator guards is installed.
TEST_F(AtualizadorTeste, ServerProgramNotGuardedByTheFolderAdministratorIsRefused) {
  const bool root = ::geteuid() == 0;
  const QByteArray pasta = QFile::encodeName(Servidor());
  const QByteArray programa = QFile::encodeName(Servidor() + "orbalistra");
  const uid_t eu = ::geteuid();
  constexpr uid_t kOutro = 6001;
  const struct {
    const char* caso;
    mode_t modo;
    uid_t donoArquivo, donoPasta;
    const char* recusa;  // empty: installed (the question is asked)
    bool precisaRoot;
  } casos[] = {
      {"group may write", 0775, eu, eu, "alterado por outros usuários (permissões 0775)", false},
      {"others may write", 0757, eu, eu, "alterado por outros usuários (permissões 0757)", false},
      {"another user's file", 0755, kOutro, eu, "não pertence ao administrador da pasta", true},
      {"the folder owner's file", 0755, kOutro, kOutro, "", true},
      {"root's file in a user's folder", 0755, 0, kOutro, "", true},
      {"guarded", 0755, eu, eu, "", false},
  };
  const QStringList antes = ArquivosEstacao();
  const QByteArray velho = AtualizadorTesteLe(Estacao() + "orbalistra");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (c.precisaRoot && !root) continue;
    ASSERT_EQ(::chmod(programa.constData(), c.modo), 0);
    if (root) {
      ASSERT_EQ(::chown(programa.constData(), c.donoArquivo, c.donoArquivo), 0);
      ASSERT_EQ(::chown(pasta.constData(), c.donoPasta, c.donoPasta), 0);
    }
    TAtualizador a(Estacao() + "orbalistra", {});
    a.Inicia = [](const QString&, const QStringList&) {
      ADD_FAILURE() << "nothing may be started";
      return false;
    };
    ui::ScopedResponder r(AtualizadorTesteFalha);
    if (*c.recusa)
      r.Expect(ui::IDOK)
          .WithCaption(QStringLiteral("Atenção!"))
          .WithIcon(ui::MsgIcon::Error)
          .WithTextContaining(QString::fromUtf8(c.recusa));
    else
      r.Expect(ui::IDCANCEL)
          .WithTextContaining(QStringLiteral("Existe uma versão mais atualizada"));
    EXPECT_FALSE(a.VerificaInstancia());
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(ArquivosEstacao(), antes);
    EXPECT_EQ(AtualizadorTesteLe(Estacao() + "orbalistra"), velho);
  }

  // A link in its place, even to a guarded program, lends the folder's name to another file.
  ASSERT_TRUE(QFile::rename(Servidor() + "orbalistra", dir_.filePath("guardado")));
  ASSERT_TRUE(QFile::link(dir_.filePath("guardado"), Servidor() + "orbalistra"));
  TAtualizador a(Estacao() + "orbalistra", {});
  ui::ScopedResponder r(AtualizadorTesteFalha);
  r.Expect(ui::IDOK).WithTextContaining(QStringLiteral("atalho (link simbólico)"));
  EXPECT_FALSE(a.VerificaInstancia());
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "orbalistra"), velho);
}

TEST_F(AtualizadorTeste, StartGoesOnWithoutAQuestion) {
  const struct {
    const char* nome;
    const char* estacao;
    bool semProgramaServidor;
    bool versoesIguais;
  } casos[] = {
      {"server station", "Server", false, false},
      {"stand-alone station", "", false, false},
      {"client whose server lacks the program", "Client", true, false},
      {"client with the server's version", "client", false, true},
  };
  ui::ScopedResponder r(AtualizadorTesteFalha);  // any box fails the test
  for (const auto& c : casos) {
    SetUp();
    Layout(QString::fromLatin1(c.estacao), Servidor());
    if (c.semProgramaServidor) QFile::remove(Servidor() + "orbalistra");
    if (c.versoesIguais) Grava(Estacao() + "orbalistra", AtualizadorTestePrograma({1, 2, 10, 0}, 'z'));
    TAtualizador a(Estacao() + "orbalistra", {});
    EXPECT_TRUE(a.VerificaInstancia()) << c.nome;
    EXPECT_EQ(QDir::currentPath() + u'/', a.PastaPrograma()) << c.nome;
  }
}

TEST_F(AtualizadorTeste, DeltempRemovesTheLeftoversBeforeTheStart) {
  Layout("Server", {});
  Grava(Estacao() + "temp0a0", "sobra");
  QFile::setPermissions(Estacao() + "temp0a0", QFileDevice::ReadOwner);  // read-only
  Grava(Estacao() + "orbalistra.anterior", "versão antiga");
  TAtualizador a(Estacao() + "orbalistra", {QStringLiteral("deltemp")});
  EXPECT_TRUE(a.VerificaInstancia());
  EXPECT_EQ(ArquivosEstacao(), QStringList({"GERAL.STR", "layout.ini", "orbalistra"}));
  // Case matters: "DELTEMP" is just a parameter.
  Grava(Estacao() + "temp0a0", "sobra");
  TAtualizador b(Estacao() + "orbalistra", {QStringLiteral("DELTEMP")});
  EXPECT_TRUE(b.VerificaInstancia());
  EXPECT_TRUE(QFile::exists(Estacao() + "temp0a0"));
}

TEST_F(AtualizadorTeste, ReplacementNeverLosesTheOldProgram) {
  const QByteArray velho = AtualizadorTesteLe(Estacao() + "orbalistra");
  auto nadaInicia = [](const QString&, const QStringList&) {
    ADD_FAILURE() << "nothing may be started";
    return false;
  };
  // A replacement without a version stamp, or asked to write outside its folder.
  Grava(Estacao() + "temp0a0", "não é um programa");
  for (const QStringList& p : {QStringList{"orbalistra"}, QStringList{"../orbalistra"},
                               QStringList{""}, QStringList{}}) {
    TAtualizador a(Estacao() + "temp0a0", p);
    a.Inicia = nadaInicia;
    EXPECT_FALSE(a.VerificaInstancia());
  }
  // The new image cannot be written: the old program stays where it is.
  Grava(Estacao() + "temp0a0", AtualizadorTestePrograma({1, 2, 10, 0}, 'b'));
  QDir().mkpath(Estacao() + "orbalistra.novo/x");
  TAtualizador a(Estacao() + "temp0a0", {QStringLiteral("orbalistra")});
  a.Inicia = nadaInicia;
  a.EsperaMaximaMs = 50;
  EXPECT_FALSE(a.VerificaInstancia());
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "orbalistra"), velho);
  EXPECT_FALSE(QFile::exists(Estacao() + "orbalistra.anterior"));
}

TEST_F(AtualizadorTeste, CatalogueThatCannotBeReplacedStopsTheUpdate) {
  QDir().mkpath(Estacao() + "CONTABIL.STR/ocupado");
  TAtualizador a(Estacao() + "orbalistra", {});
  a.EsperaMaximaMs = 50;
  a.Inicia = [](const QString&, const QStringList&) {
    ADD_FAILURE() << "nothing may be started";
    return false;
  };
  ui::ScopedResponder r(AtualizadorTesteFalha);
  r.Expect(ui::IDOK).WithTextContaining(QStringLiteral("Existe uma versão"));
  r.Expect(ui::IDOK).WithText(QStringLiteral("Erro ao atualizar o arquivo: CONTABIL.STR"));
  EXPECT_FALSE(a.VerificaInstancia());
  EXPECT_FALSE(QFile::exists(Estacao() + "TEMP.str"));
  EXPECT_FALSE(QFile::exists(Estacao() + "temp0a0"));
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "GERAL.STR"), QByteArray("geral antigo"));
}

TEST_F(AtualizadorTeste, VersionsCompareAsNumbersPartByPart) {
  const struct {
    FileVersion estacao;
    std::optional<FileVersion> servidor;  // nothing: a server file without a stamp
    int esperado;
  } casos[] = {
      {{1, 2, 3, 4}, FileVersion{1, 2, 10, 0}, 0},
      {{1, 2, 10, 0}, FileVersion{1, 2, 9, 65535}, 1},
      {{1, 2, 3, 4}, FileVersion{1, 2, 3, 4}, -1},
      {{1, 9, 0, 0}, FileVersion{2, 0, 0, 0}, 0},
      {{1, 0, 0, 40000}, FileVersion{1, 0, 1, 0}, 0},
      {{1, 0, 0, 0}, std::nullopt, 1},
  };
  for (const auto& c : casos) {
    Grava(Estacao() + "orbalistra", AtualizadorTestePrograma(c.estacao, 'a'));
    Grava(Servidor() + "orbalistra",
          c.servidor ? AtualizadorTestePrograma(*c.servidor, 'b') : QByteArray("sem versão"));
    TAtualizador a(Estacao() + "orbalistra", {});
    ASSERT_TRUE(a.EstacaoCliente());
    EXPECT_EQ(a.ComparaVersao(), c.esperado) << c.estacao.ToString().toStdString();
  }
  EXPECT_EQ(TAtualizador::PastaAnterior(QStringLiteral("/srv/ORBALISTRA/CONTABIL/")),
            QStringLiteral("/srv/ORBALISTRA/"));
  EXPECT_EQ(TAtualizador::PastaAnterior(QStringLiteral("/srv/ORBALISTRA/CONTABIL")),
            QStringLiteral("/srv/ORBALISTRA/"));
  EXPECT_EQ(TAtualizador::PastaAnterior(QStringLiteral("/srv")), QStringLiteral("/"));
}

TEST_F(AtualizadorTeste, CopyFollowsTheBarAndProgressWindowShows) {
  TfrmProgress p;
  p.show();
  p.Mensagem(QStringLiteral("Atualizando sistema no terminal - orbalistra"));
  EXPECT_TRUE(TAtualizador::CopiaArquivo(Servidor() + "orbalistra", Estacao() + "copia", p.ProgressBar));
  EXPECT_EQ(p.ProgressBar->maximum(), QFileInfo(Servidor() + "orbalistra").size());
  EXPECT_EQ(p.ProgressBar->value(), p.ProgressBar->maximum());
  EXPECT_EQ(AtualizadorTesteLe(Estacao() + "copia"), AtualizadorTesteLe(Servidor() + "orbalistra"));
  EXPECT_FALSE(TAtualizador::CopiaArquivo(Servidor() + "nao_existe", Estacao() + "copia2", nullptr));
  EXPECT_FALSE(QFile::exists(Estacao() + "copia2"));
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (!pasta.isEmpty()) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    p.grab().save(QDir(pasta).filePath(QStringLiteral("atualizador_progresso.png")));
  }
}

}  // namespace

// Another member of the office puts a program of theirs where the station's updater looks:
// at the data folder's name, by a link to a folder of theirs or by a folder of their own made
// there. The share's folder is writable by every member: the update is refused naming that
// folder, nothing is copied and nothing started.
TEST(AtualizadorMembros, AProgramPlantedByAnotherMemberAtTheDataFoldersNameIsNeverRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's members";
  constexpr gid_t kGrupo = 7690;
  constexpr uid_t kInvasor = 7691, kVitima = 7692;
  enum TVariante { kAtalho, kPastaPropria };
  for (const TVariante variante : {kAtalho, kPastaPropria}) {
    SCOPED_TRACE(variante == kAtalho ? "a link at the data folder's name"
                                     : "a folder of the member's own at its name");
    const membros::TEscritorio esc(kGrupo, kInvasor, kVitima);
    const QString dados = esc.dados + "/DADOS";
    const auto grava = [](const QString& arquivo, const QByteArray& bytes, mode_t modo) {
      QFile f(arquivo);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
      f.write(bytes);
      f.close();
      return ::chmod(QFile::encodeName(arquivo).constData(), modo) == 0;
    };
    // The administrator's tree and server program.
    ASSERT_TRUE(QDir().mkdir(dados));
    ::chown(QFile::encodeName(dados).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(dados).constData(), 02770);
    ASSERT_TRUE(grava(dados + "/orbalistra", AtualizadorTestePrograma({1, 2, 10, 0}, 'b'), 0755));
    ASSERT_TRUE(grava(dados + "/CONTABIL.STR", "contabil do escritorio", 0660));
    ASSERT_TRUE(grava(esc.dados + "/GERAL.STR", "geral do escritorio", 0660));
    // The victim's station.
    const QString estacao = esc.raiz.path() + "/estacao/";
    ASSERT_TRUE(QDir().mkpath(estacao));
    ASSERT_TRUE(grava(estacao + "orbalistra", AtualizadorTestePrograma({1, 2, 3, 4}, 'a'), 0755));
    GravaIni(estacao + "layout.ini", QStringLiteral("SISTEMA"), QStringLiteral("Estação"),
             QStringLiteral("CLIENT"));
    GravaIni(estacao + "layout.ini", QStringLiteral("SISTEMA"), QStringLiteral("Dados"), dados);
    QStringList daEstacao = QDir(estacao).entryList(QDir::Files);
    daEstacao << QString();  // the folder itself
    for (const QString& f : daEstacao)
      ::chown(QFile::encodeName(estacao + f).constData(), kVitima, kVitima);
    // The other member's folder, with a newer program of theirs.
    const QString deles = esc.raiz.path() + "/invasor";
    ASSERT_TRUE(QDir().mkpath(deles));
    ::chown(QFile::encodeName(deles).constData(), kInvasor, kGrupo);
    const QByteArray programaDeles = AtualizadorTestePrograma({1, 9, 0, 0}, 'x');
    ASSERT_EQ(esc.Como(kInvasor, 022, [&] {
      const QByteArray d = QFile::encodeName(dados), velho = QFile::encodeName(dados + ".velho");
      if (::rename(d.constData(), velho.constData()) != 0) return 1;
      QString pasta = deles;
      if (variante == kAtalho) {
        if (::symlink(QFile::encodeName(deles).constData(), d.constData()) != 0) return 2;
      } else {
        // The office's files moved into a folder of their own at the name.
        if (::mkdir(d.constData(), 0755) != 0) return 3;
        pasta = dados;
        for (const char* n : {"CONTABIL.STR"})
          if (::rename((velho + '/' + n).constData(), (d + '/' + n).constData()) != 0) return 4;
      }
      QFile f(pasta + "/orbalistra");
      if (!f.open(QIODevice::WriteOnly)) return 5;
      f.write(programaDeles);
      f.close();
      ::chmod(QFile::encodeName(f.fileName()).constData(), 0755);
      QFile c(pasta + "/CONTABIL.STR");
      if (variante == kAtalho && c.open(QIODevice::WriteOnly)) c.write("contabil deles");
      return 0;
    }),
              0);
    const QStringList antes = QDir(estacao).entryList(QDir::Files);
    const QByteArray proprio = AtualizadorTesteLe(estacao + "orbalistra");
    const QString iniciado = esc.raiz.path() + "/iniciado";
    // The victim's start: told which folder to protect, nothing started.
    const int codigo = esc.Como(kVitima, 022, [&] {
      bool falhou = false;
      ui::ScopedResponder r([&](const QString&) { falhou = true; });
      r.Expect(ui::IDOK)
          .WithIcon(ui::MsgIcon::Error)
          .WithTextContaining(QStringLiteral("proteja a pasta ") + esc.dados + ' ');
      TAtualizador a(estacao + "orbalistra", {});
      a.Inicia = [&](const QString&, const QStringList&) {
        QFile(iniciado).open(QIODevice::WriteOnly);
        return true;
      };
      const bool segue = a.VerificaInstancia();
      return segue ? 1 : falhou || r.Pending() != 0 ? 2 : 0;
    });
    EXPECT_EQ(codigo, 0);
    EXPECT_FALSE(QFileInfo::exists(iniciado)) << "the member's program was started";
    EXPECT_EQ(QDir(estacao).entryList(QDir::Files), antes);
    EXPECT_EQ(AtualizadorTesteLe(estacao + "orbalistra"), proprio);
  }
}
