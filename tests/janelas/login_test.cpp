// The login in its three modes: against CTUS (right and wrong passwords, case, audit flag,
// the registry copy refreshed), against the registry copy when CTUS is missing, empty or
// lacks its index file, and with no users at all; the cut of the user-table folder; the
// window's keys.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/criptografia.h"
#include "core/layoutini.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/os/registry.h"
#include "platform/os/treepath.h"
#include "core/estruturas.h"
#include "platform/ui/scoped_responder.h"
#include "tests/platform/dbe/otherstation.h"
#include "tests/common/membros.h"
#include "tests/common/morte_contada.h"

namespace {

using platform::os::Registry;

void Tecla(QWidget* w, int key, const QString& texto = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &release);
}

void Digita(QWidget* w, const QString& texto) {
  for (QChar c : texto) Tecla(w, Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
}

// The store of the user's settings in his own home, for a station run as him.
struct TRegistroDaVitima {
  explicit TRegistroDaVitima(const QString& pasta) { Registry::SetStoreFolder(pasta); }
  ~TRegistroDaVitima() { Registry::SetStoreFolder(QString()); }
};

struct TLoginUsuario {
  QString codigo, usuario, senha, auditoria;
};

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    antigo = QDir::currentPath();
    geral = dir.filePath("ORBALISTRA");
    dados = geral + "/Dados";
    ASSERT_TRUE(QDir().mkpath(dados));
    Registry::SetStoreFolder(dir.filePath("registro"));
    DefineArquivoLayoutIni(dir.filePath("layout.ini"));
    GravaLayoutTexto("SISTEMA", "Dados", dados);
    UsuarioAtual = "lixo";
    AuditoriaAtiva = false;
    dialogoPadrao = TLogin::DialogoEstacao;
  }
  void TearDown() override {
    QDir::setCurrent(antigo);
    DefineArquivoLayoutIni(QString());
    Registry::SetStoreFolder(QString());
    TLogin::DialogoEstacao = dialogoPadrao;
  }

  void CriaCtus(const QList<TLoginUsuario>& usuarios) {
    dbe::TTable t;
    t.SetDatabaseName(geral);
    t.SetTableName("CTUS");
    auto& f = t.DBFFieldDefs();
    f.Add("CODIGO", 'C', 3);
    f.Add("NOME", 'C', 30);
    f.Add("USUARIO", 'C', 60);
    f.Add("SENHA", 'C', 60);
    f.Add("CODPERFIL", 'C', 3);
    f.Add("AUDITORIA", 'C', 1);
    t.IndexDefs().Add("CTUSA", "CODIGO", dbe::ixPrimary | dbe::ixUnique);
    t.IndexDefs().Add("CTUSB", "USUARIO");
    t.CreateTable();
    t.Open();
    for (const TLoginUsuario& u : usuarios) {
      t.Append();
      t.FieldByName("CODIGO")->SetValue(u.codigo);
      t.FieldByName("NOME")->SetValue("NOME " + u.usuario);
      t.FieldByName("USUARIO")->SetValue(u.usuario);
      t.FieldByName("SENHA")->SetValue(Criptografa("C", u.senha));
      t.FieldByName("AUDITORIA")->SetValue(u.auditoria);
      t.Post();
    }
  }

  QTemporaryDir dir;
  QString antigo, geral, dados;
  std::function<bool(const TPresetEstacao&)> dialogoPadrao;
};

// The users' folder is the data folder's parent, as the path rule finds the shared tables,
// whatever the path is called: no "ORBALISTRA" in it, a symbolic link, a share mounted under
// another name.
TEST(PastaUsuarios, IsTheParentOfTheFolderItself) {
  QTemporaryDir dir;
  const QString real = QFileInfo(dir.path()).canonicalFilePath();
  ASSERT_TRUE(QDir().mkpath(real + "/contab/Dados"));
  ASSERT_TRUE(QFile::link(real + "/contab/Dados", real + "/atalho"));
  const struct {
    QString dados;
    QString esperado;
  } casos[] = {
      {"/srv/ORBALISTRA/Dados", "/srv/ORBALISTRA"},
      {"/srv/ORBALISTRA/Dados/", "/srv/ORBALISTRA"},
      {"/srv/contabil/dados/", "/srv/contabil"},
      {"/srv/ORBALISTRA/Dados/../Dados2", "/srv/ORBALISTRA"},
      {"C:\\ORBALISTRA\\DADOS\\", "C:/ORBALISTRA"},
      {"\\\\servidor\\ORBALISTRA\\Dados", "//servidor/ORBALISTRA"},
      {real + "/contab/Dados", real + "/contab"},
      {real + "/atalho", real + "/contab"},
      {real + "/atalho/", real + "/contab"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(PastaUsuarios(c.dados), c.esperado) << c.dados.toStdString();
  EXPECT_EQ(LoginDoUsuario("ANA007"), "ANA");
  EXPECT_EQ(CodigoDoUsuario("ANA007"), "007");
}

TEST_F(LoginTest, UsersTableAcceptsOnlyTheRightPassword) {
  CriaCtus({{"007", "ANA", "segredo", "0"}, {"012", "BETO", "b", "1"}});
  TLogin login;
  login.Prepara();
  EXPECT_EQ(QDir::currentPath(), QDir(dados).absolutePath());
  EXPECT_EQ(DiretorioUsuarios, geral);
  ASSERT_EQ(login.Modo(), TModoLogin::TabelaUsuarios);

  const struct {
    const char* usuario;
    const char* senha;
  } recusados[] = {{"ANA", "errada"},  {"ANA", ""},          {"ANA", "SEGREDO"},
                   {"ana", "segredo"}, {"CARLA", "segredo"}, {"", ""}};
  for (const auto& r : recusados) {
    EXPECT_FALSE(login.Valida(r.usuario, r.senha)) << r.usuario << "/" << r.senha;
    EXPECT_FALSE(login.LoginAceito());
    EXPECT_EQ(UsuarioAtual, r.usuario);  // the typed name until the next attempt
  }
  EXPECT_FALSE(ExistemUsuariosRegistro());

  ASSERT_TRUE(login.Valida("ANA", "segredo"));
  EXPECT_TRUE(login.LoginAceito());
  EXPECT_EQ(UsuarioAtual, "ANA007");
  EXPECT_TRUE(AuditoriaAtiva);
  // The registry copy now holds the check of the current password.
  EXPECT_TRUE(ConfereSenhaRegistro("ANA", "segredo"));

  TLogin outro;
  outro.Prepara();
  ASSERT_TRUE(outro.Valida("BETO", "b"));
  EXPECT_EQ(UsuarioAtual, "BETO012");
  EXPECT_FALSE(AuditoriaAtiva);  // "1": not audited
}

TEST_F(LoginTest, RegistryCopyWhenCtusIsMissingOrEmpty) {
  GravaUsuarioRegistro("ANA", "segredo");
  for (int caso = 0; caso < 2; ++caso) {
    SCOPED_TRACE(caso);
    if (caso == 1) CriaCtus({});
    TLogin login;
    login.Prepara();
    ASSERT_EQ(login.Modo(), TModoLogin::Registro);
    EXPECT_TRUE(login.SemUsuarios());
    EXPECT_FALSE(login.Valida("ANA", "outra"));
    // An unknown login with an empty password is refused: the copy holds no password for it.
    EXPECT_FALSE(login.Valida("CARLA", ""));
    EXPECT_FALSE(login.Valida("", ""));
    EXPECT_FALSE(login.LoginAceito());
    ASSERT_TRUE(login.Valida("ANA", "segredo"));
    EXPECT_EQ(UsuarioAtual, "ANA000");
    EXPECT_TRUE(AuditoriaAtiva);
  }
}

// A data tree with users never opens without a login, however the station reaches it and
// whatever its own store holds (its user may empty it): through a symbolic link, a tree
// renamed or mounted under another name, and after a general restore set CTUS.MDX aside.
TEST_F(LoginTest, ATreeWithUsersAsksForTheirPasswordHoweverItIsReached) {
  const QString real = QFileInfo(dir.path()).canonicalFilePath();
  const QString renomeado = real + "/contab";
  const QString raiz = QFileInfo(geral).canonicalFilePath();
  ASSERT_TRUE(QDir().mkpath(renomeado + "/Dados"));
  ASSERT_TRUE(QFile::link(dados, real + "/atalho"));
  CriaCtus({{"007", "ANA", "segredo", "0"}});
  for (const QString& arquivo : {QString("CTUS.DBF"), QString("CTUS.MDX")})
    ASSERT_TRUE(QFile::copy(geral + "/" + arquivo, renomeado + "/" + arquivo));
  const struct {
    const char* caso;
    QString dadosIni;
    QString usuarios;
    bool semIndice;
  } casos[] = {
      {"symbolic link to the data folder", real + "/atalho", raiz, false},
      {"tree without the product's name", renomeado + "/Dados", renomeado, false},
      {"index set aside by a restore", dados, raiz, true},
      {"index set aside, reached by the link", real + "/atalho", raiz, true},
      {"folder named relative to the program's", "ORBALISTRA/Dados", raiz, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(QDir(dir.filePath("registro")).removeRecursively());  // the store emptied
    GravaLayoutTexto("SISTEMA", "Dados", c.dadosIni);
    ASSERT_TRUE(QDir::setCurrent(dir.path()));  // the program starts in its own folder
    if (c.semIndice) {
      ASSERT_TRUE(QFile::remove(c.usuarios + "/CTUS.MDX"));
    }
    TLogin login;
    ASSERT_TRUE(login.Prepara());
    EXPECT_EQ(DiretorioUsuarios, c.usuarios);
    ASSERT_EQ(login.Modo(), TModoLogin::TabelaUsuarios);
    EXPECT_FALSE(login.SemUsuarios());
    EXPECT_TRUE(QFileInfo::exists(c.usuarios + "/CTUS.MDX"));
    EXPECT_FALSE(login.Valida("", ""));
    EXPECT_FALSE(login.Valida("ANA", ""));
    EXPECT_FALSE(login.LoginAceito());
    ASSERT_TRUE(login.Valida("ANA", "segredo"));
    EXPECT_EQ(UsuarioAtual, "ANA007");
  }
  // The rebuilt index finds the users by its tags.
  dbe::TTable ctus;
  ctus.SetDatabaseName(geral);
  ctus.SetTableName("CTUS");
  ctus.SetIndexName("CTUSB");
  ctus.Open();
  EXPECT_TRUE(ctus.FindKey({QString("ANA")}));
  EXPECT_EQ(ctus.FieldByName("CODIGO")->AsString(), "007");
}

// A users table spelled in any case (a tree copied from a case-blind disk, or renamed by a
// member of the office) is the users table: the login asks for a password.
TEST_F(LoginTest, AUsersTableInAnySpellingAsksForThePassword) {
  CriaCtus({{"007", "ANA", "segredo", "0"}});
  const struct {
    const char *dbf, *mdx;
  } casos[] = {{"Ctus.Dbf", "Ctus.Mdx"}, {"ctus.dbf", "CTUS.MDX"}, {"CTUS.dbf", nullptr},
               {"cTuS.DbF", "ctus.mdx"}};
  QString dbf = "CTUS.DBF", mdx = "CTUS.MDX";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dbf);
    ASSERT_TRUE(QFile::rename(geral + "/" + dbf, geral + "/" + c.dbf));
    dbf = c.dbf;
    if (c.mdx) {
      ASSERT_TRUE(QFile::rename(geral + "/" + mdx, geral + "/" + c.mdx));
      mdx = c.mdx;
    } else {
      ASSERT_TRUE(QFile::remove(geral + "/" + mdx));
    }
    TLogin login;
    ASSERT_TRUE(login.Prepara());
    ASSERT_EQ(login.Modo(), TModoLogin::TabelaUsuarios);
    EXPECT_FALSE(login.SemUsuarios());
    EXPECT_FALSE(login.Valida("ANA", ""));
    EXPECT_FALSE(login.LoginAceito());
    EXPECT_TRUE(login.Valida("ANA", "segredo"));
    if (!c.mdx) {
      const QStringList indices = QDir(geral).entryList({"ctus.mdx"}, QDir::Files);
      ASSERT_EQ(indices.size(), 1);
      mdx = indices.first();
    }
  }
}

// Something that is no table of the tree at the users table's name (a folder, a link to some
// other tree's users) refuses the login saying so, not that another station has the table open.
TEST_F(LoginTest, SomethingElseAtTheUsersTablesNameRefusesTheLoginSayingWhat) {
  GravaUsuarioRegistro("ANA", "segredo");
  QTemporaryDir fora;
  const QString alheio = QDir(fora.path()).filePath("CTUS.DBF");
  {
    QFile f(alheio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("de outra arvore");
  }
  const QString nome = geral + "/CTUS.DBF";
  const struct {
    const char* caso;
    std::function<bool()> planta;
    const char* texto;
  } casos[] = {
      {"folder", [&] { return QDir().mkpath(nome); }, "(CTUS.DBF) não é um arquivo de tabela"},
      {"link", [&] { return QFile::link(alheio, nome); }, "é um atalho (link simbólico)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(c.planta());
    TLogin login;
    platform::ui::ScopedResponder respostas(
        [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    respostas.Expect(platform::ui::mrOk)
        .WithCaption("Atenção !")
        .WithTextContaining(QString::fromUtf8(c.texto));
    EXPECT_FALSE(login.Prepara());
    EXPECT_FALSE(login.LoginAceito());
    EXPECT_EQ(respostas.Pending(), 0);
    ASSERT_EQ(respostas.Seen().size(), 1);
    EXPECT_TRUE(respostas.Seen()[0].text.contains("O sistema não poderá ser aberto."));
    EXPECT_FALSE(respostas.Seen()[0].text.contains("estação"));
    ASSERT_TRUE(QFile::remove(nome) || QDir(nome).removeRecursively());
  }
}

// A users table that cannot be read refuses the login with its cause: neither the station's
// store nor the absence of users may open the tree then.
TEST_F(LoginTest, AUsersTableThatCannotBeReadRefusesTheLogin) {
  GravaUsuarioRegistro("ANA", "segredo");
  const struct {
    const char* caso;
    QByteArray conteudo;
  } casos[] = {
      {"eleven bytes", QByteArray("nao e dbf!!")},
      {"empty file", QByteArray()},
      {"header cut short", QByteArray("\x04\x7a\x0c\x0e\x05\x00\x00\x00", 8)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QFile::remove(geral + "/CTUS.MDX");
    QFile f(geral + "/CTUS.DBF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.conteudo);
    f.close();
    TLogin login;
    platform::ui::ScopedResponder respostas;
    respostas.Expect(platform::ui::mrOk)
        .WithCaption("Atenção !")
        .WithTextContaining("O cadastro de usuários (CTUS.DBF) está danificado")
        .WithTextContaining("O sistema não poderá ser aberto.");
    EXPECT_FALSE(login.Prepara());
    EXPECT_FALSE(login.Preparado());
    EXPECT_FALSE(login.LoginAceito());
    EXPECT_EQ(respostas.Pending(), 0);
  }
}

// The index set aside while another station still has the users table open cannot be rebuilt:
// the login is refused and says so, and enters once that station let go.
TEST_F(LoginTest, AnIndexThatCannotBeRebuiltNowRefusesTheLoginSayingWhy) {
  CriaCtus({{"007", "ANA", "segredo", "0"}});
  {
    dbe::TOtherStation outra(geral, "CTUS");
    ASSERT_TRUE(outra.Ok());
    ASSERT_TRUE(QFile::remove(geral + "/CTUS.MDX"));
    TLogin login;
    platform::ui::ScopedResponder respostas;
    respostas.Expect(platform::ui::mrOk).WithTextContaining("(CTUS.MDX) está faltando");
    EXPECT_FALSE(login.Prepara());
    EXPECT_EQ(respostas.Pending(), 0);
    EXPECT_TRUE(outra.Leave());
  }
  TLogin login;
  ASSERT_TRUE(login.Prepara());
  EXPECT_EQ(login.Modo(), TModoLogin::TabelaUsuarios);
  EXPECT_TRUE(login.Valida("ANA", "segredo"));
}

// A tree that had users (its permission rows remain) and lost its users table does not open
// without a password because the station's store is empty; the store's users may still log
// in, which rebuilds the table.
TEST_F(LoginTest, ATreeThatHadUsersNeverEntersWithoutOne) {
  {
    dbe::TTable ctua;
    ctua.SetDatabaseName(geral);
    ctua.SetTableName("CTUA");
    ctua.DBFFieldDefs().Add("CODIGO", 'C', 3);
    ctua.DBFFieldDefs().Add("NOME", 'C', 30);
    ctua.DBFFieldDefs().Add("AUTORIZADO", 'C', 1);
    ctua.IndexDefs().Add("CTUAA", "CODIGO+NOME", dbe::ixPrimary);
    ctua.CreateTable();
    ctua.Open();
    ctua.Append();
    ctua.FieldByName("CODIGO")->SetValue("007");
    ctua.FieldByName("NOME")->SetValue("mnuGeral");
    ctua.Post();
  }
  for (bool vazia : {false, true}) {
    SCOPED_TRACE(vazia ? "CTUS empty" : "CTUS missing");
    if (vazia) CriaCtus({});
    TLogin login;
    platform::ui::ScopedResponder respostas;
    respostas.Expect(platform::ui::mrOk).WithTextContaining("CTUA.DBF");
    EXPECT_FALSE(login.Prepara());
    EXPECT_FALSE(login.LoginAceito());
  }
  GravaUsuarioRegistro("ANA", "segredo");
  TLogin login;
  ASSERT_TRUE(login.Prepara());
  EXPECT_EQ(login.Modo(), TModoLogin::Registro);
  ASSERT_TRUE(login.Valida("ANA", "segredo"));
  EXPECT_EQ(Criptografa("D", SenhaMigracao), "segredo");  // for the rebuild of CTUS
  ASSERT_TRUE(ApagaChaveUsuarios());

  // Once the rows are gone (every user deleted) the tree has no users.
  {
    dbe::TTable ctua;
    ctua.SetDatabaseName(geral);
    ctua.SetTableName("CTUA");
    ctua.Open();
    ctua.First();
    ctua.Delete();
  }
  TLogin semUsuarios;
  ASSERT_TRUE(semUsuarios.Prepara());
  EXPECT_EQ(semUsuarios.Modo(), TModoLogin::SemUsuarios);
}

TEST_F(LoginTest, RegistryCopyOnANetworkDriveRefusesWithItsMessage) {
  GravaUsuarioRegistro("ANA", "segredo");
  GravaLayoutTexto("SISTEMA", "Dados", dir.filePath("nao/existe"));
  TLogin::DialogoEstacao = [](const TPresetEstacao&) {
    DiretorioUsuarios = "\\\\servidor\\ORBALISTRA\\Dados";
    return true;
  };
  TLogin login;
  {
    platform::ui::ScopedResponder missing;
    missing.Expect(platform::ui::mrOk).WithTextContaining("nao/existe");
    ASSERT_TRUE(login.Prepara());
  }
  EXPECT_EQ(DiretorioUsuarios, "//servidor/ORBALISTRA");
  ASSERT_EQ(login.Modo(), TModoLogin::Registro);
  platform::ui::ScopedResponder answers;
  answers.Expect(platform::ui::mrOk)
      .WithCaption("Atenção !")
      .WithTextContaining("Cadastro de Usuários foi alterado inadvertidamente.");
  EXPECT_FALSE(login.Valida("ANA", "segredo"));
  EXPECT_FALSE(login.LoginAceito());
}

TEST_F(LoginTest, TraceLinesOfTheStartUpLog) {
  CriaCtus({{"007", "ANA", "segredo", "0"}});
  const QString pastaLog = dir.filePath("programa");
  ASSERT_TRUE(QDir().mkpath(pastaLog));
  ASSERT_TRUE(AbreLogInicio(pastaLog));
  TLogin login;
  login.Prepara();
  login.Valida("ANA", "errada");
  login.Valida("ANA", "segredo");
  FechaLogInicio();
  QFile f(pastaLog + "/inicio.log");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  const QStringList esperadas = {"Splash 1: " + dados,
                                 "Splash 2: -1",
                                 "Splash 3: " + geral,
                                 "Splash 4: -1",
                                 "Splash 5: -1",
                                 "Splash 6: 0",
                                 "Splash 7: 0",
                                 "SV",
                                 "SV2",
                                 "SV5",
                                 "SVOK",
                                 "SV",
                                 "SV2",
                                 "SV5",
                                 "SV6",
                                 "SV7",
                                 "SVOK"};
  QStringList lidas;
  for (const QString& l : linhas) lidas << l.trimmed();
  EXPECT_EQ(lidas, esperadas);
}

TEST_F(LoginTest, NoUsersEntersWithoutAUser) {
  TLogin login;
  login.Prepara();
  ASSERT_EQ(login.Modo(), TModoLogin::SemUsuarios);
  EXPECT_TRUE(login.Valida("QUALQUER", "x"));
  EXPECT_TRUE(UsuarioAtual.isEmpty());
  EXPECT_TRUE(AuditoriaAtiva);
}

TEST_F(LoginTest, MissingDataFolderIsReportedAndRunsThePresetStationDialog) {
  const QString servidor = dir.filePath("servidor/ORBALISTRA/CONTABIL");
  GravaLayoutTexto("SISTEMA", "Dados", servidor);
  GravaLayoutTexto("SISTEMA", "Estação", "Client");
  const QString escolhida = dir.filePath("ORBALISTRA/Outra");
  ASSERT_TRUE(QDir().mkpath(escolhida));
  QList<TPresetEstacao> presets;
  TLogin::DialogoEstacao = [&](const TPresetEstacao& p) {
    presets << p;
    DiretorioUsuarios = escolhida;
    QDir::setCurrent(escolhida);
    return true;
  };
  TLogin login;
  {
    platform::ui::ScopedResponder answers;
    answers.Expect(platform::ui::mrOk)
        .WithCaption("Atenção !")
        .WithIcon(platform::ui::MsgIcon::Warning)
        .WithText(MensagemPastaDadosAusente(servidor));
    ASSERT_TRUE(login.Prepara());
  }
  EXPECT_TRUE(MensagemPastaDadosAusente(servidor).contains(QDir::toNativeSeparators(servidor)));
  ASSERT_EQ(presets.size(), 1);
  // A client stays a client on its server's folder: never switched to a server.
  EXPECT_EQ(presets[0].Estacao, "Client");
  EXPECT_EQ(presets[0].Dados, servidor);
  EXPECT_EQ(DiretorioUsuarios, geral);
  EXPECT_EQ(QDir::currentPath(), QDir(escolhida).absolutePath());
}

TEST_F(LoginTest, MissingDataFolderRefusesTheLoginWithoutAChoice) {
  const QString servidor = dir.filePath("servidor/ORBALISTRA/CONTABIL");
  const QString home = dir.filePath("casa");
  ASSERT_TRUE(QDir().mkpath(home));
  const QByteArray homeAntigo = qgetenv("HOME");
  qputenv("HOME", home.toLocal8Bit());
  const struct {
    const char* caso;
    std::function<bool(const TPresetEstacao&)> dialogo;
  } casos[] = {
      {"no station dialog", nullptr},
      {"station dialog cancelled", [](const TPresetEstacao&) { return false; }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    GravaLayoutTexto("SISTEMA", "Dados", servidor);
    TLogin::DialogoEstacao = c.dialogo;
    TLogin login;
    platform::ui::ScopedResponder answers;
    answers.Expect(platform::ui::mrOk).WithText(MensagemPastaDadosAusente(servidor));
    EXPECT_FALSE(login.Prepara());
    EXPECT_FALSE(login.Preparado());
    EXPECT_FALSE(login.LoginAceito());
  }
  // Nothing was made under the home folder: no private tree to keep books apart in.
  EXPECT_FALSE(QFileInfo::exists(home + "/ORBALISTRA"));
  {
    // The window closes itself when shown, and the start-up ends the program.
    TLogin::DialogoEstacao = nullptr;
    platform::ui::ScopedResponder answers;
    answers.Expect(platform::ui::mrOk).WithText(MensagemPastaDadosAusente(servidor));
    TfrmSplashScreen w;
    EXPECT_FALSE(w.Preparado());
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
  // Only a station with no folder named starts on the default tree.
  GravaLayoutTexto("SISTEMA", "Dados", "");
  TLogin login;
  EXPECT_TRUE(login.Prepara());
  EXPECT_EQ(QDir::currentPath(), QDir(home + "/ORBALISTRA/Dados").absolutePath());
  qputenv("HOME", homeAntigo);
}

// A data folder that cannot be held (the default one could not be made under the home) is no
// tree without users: the login is refused, never entered without a password.
TEST_F(LoginTest, ADataFolderThatCannotBeHeldRefusesTheLogin) {
  QFile casa(dir.filePath("casa"));
  ASSERT_TRUE(casa.open(QIODevice::WriteOnly));  // a file where the home folder should be
  casa.close();
  const QByteArray homeAntigo = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(casa.fileName()));
  GravaLayoutTexto("SISTEMA", "Dados", "");
  {
    const platform::os::TTreeRootsForTest nenhuma{QString(), QString()};
    platform::os::RequireTreeRoots(dir.path());
    TLogin login;
    platform::ui::ScopedResponder answers;
    answers.Expect(platform::ui::mrOk).WithText(MensagemPastaDadosAusente(PastaDadosPadrao()));
    EXPECT_FALSE(login.Prepara());
    EXPECT_FALSE(login.Preparado());
    EXPECT_FALSE(login.LoginAceito());
    platform::os::RequireTreeRoots(QString());
  }
  qputenv("HOME", homeAntigo);
}

TEST_F(LoginTest, WindowValidatesByKeysAndRejectsEsc) {
  CriaCtus({{"007", "ANA", "segredo", "0"}});
  {
    TfrmSplashScreen w;
    ASSERT_EQ(w.Modo(), TModoLogin::TabelaUsuarios);
    w.show();
    EXPECT_FALSE(w.lblVersao->text().contains("?"));
    Digita(w.edtUsuario, "ana");
    EXPECT_EQ(w.edtUsuario->text(), "ANA");  // upper case as typed
    Tecla(w.edtUsuario, Qt::Key_Return);
    Digita(w.edtSenha, "errada");
    {
      platform::ui::ScopedResponder respostas;
      respostas.Expect(platform::ui::IDOK)
          .WithCaption(QString::fromUtf8("Atenção !"))
          .WithText(QString::fromUtf8("Usuário ou senha inválidos. Verifique e tente novamente."));
      Tecla(w.edtSenha, Qt::Key_Return);
    }
    EXPECT_TRUE(w.isVisible());  // a wrong password is told and keeps the window
    w.edtSenha->setText("segredo");
    Tecla(w.edtSenha, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.LoginAceito());
    EXPECT_EQ(UsuarioAtual, "ANA007");
  }
  {
    TfrmSplashScreen w;
    w.show();
    Tecla(w.edtSenha, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.LoginAceito());
  }
}

TEST_F(LoginTest, WindowWithoutUsersShowsOnlyTheEnterButton) {
  TfrmSplashScreen w;
  ASSERT_EQ(w.Modo(), TModoLogin::SemUsuarios);
  EXPECT_FALSE(w.edtUsuario->isEnabled());
  EXPECT_FALSE(w.edtSenha->isEnabled());
  EXPECT_TRUE(w.Timer1->isActive());
  EXPECT_EQ(w.Timer1->interval(), 5000);
  w.show();
  EXPECT_TRUE(w.btnEntrarSemSenha->isVisible());
  w.Timer1Timer();  // what the timer does after five seconds
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(UsuarioAtual.isEmpty());
}


// Another member renames the office's data folder away and puts at its name a link to a folder
// in the victim's home. The victim's station remembers the folder it used: at the next start
// it asks, saying what changed, and a refusal writes nothing into the link's target. The
// administrator's own move is confirmed once.
TEST(LoginPastaDados, ADataFolderThatChangedUnderItsNameIsUsedOnlyOnceTheUserAgrees) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's members";
  constexpr gid_t kGrupo = 7696;
  constexpr uid_t kInvasor = 7697, kVitima = 7698;
  const membros::TEscritorio esc(kGrupo, kInvasor, kVitima);
  const QString dados = esc.dados + "/DADOS";
  ASSERT_TRUE(QDir().mkdir(dados));
  ::chown(QFile::encodeName(dados).constData(), 0, kGrupo);
  ::chmod(QFile::encodeName(dados).constData(), 02770);
  const QString estacao = esc.raiz.path() + "/estacao";
  ASSERT_TRUE(QDir().mkpath(estacao));
  for (const char* n : {"CONTABIL.STR", "GERAL.STR"}) {
    QFile f(estacao + '/' + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("catalogo");
  }
  ::chmod(QFile::encodeName(estacao).constData(), 0755);
  const QString ini = estacao + "/layout.ini";
  DefineArquivoLayoutIni(ini);
  GravaLayoutTexto("SISTEMA", "Dados", dados);
  ::chmod(QFile::encodeName(ini).constData(), 0644);
  // The victim's own work, in a folder of his home.
  const QString trabalho = esc.casa + "/trabalho";
  ASSERT_TRUE(QDir().mkpath(trabalho));
  ::chown(QFile::encodeName(trabalho).constData(), kVitima, kVitima);
  QFile gece(trabalho + "/GECE.DBF");
  ASSERT_TRUE(gece.open(QIODevice::WriteOnly));
  gece.write("a tabela dele");
  gece.close();
  ::chown(QFile::encodeName(gece.fileName()).constData(), kVitima, kVitima);
  const auto estadoTrabalho = [&] {
    QByteArray r;
    for (const QString& n :
         QDir(trabalho).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      r += n.toUtf8() + ' ' + membros::Estado(trabalho + '/' + n) + '\n';
    return r;
  };

  // One start of the victim's station: its login and what the start does with the folder
  // next; answer is the reply to the box about the folder (none expected when empty).
  const auto inicio = [&](std::optional<int> resposta) {
    return esc.Como(kVitima, 077, [&] {
      const TRegistroDaVitima registro(esc.casa + "/.config");
      bool falhou = false;
      platform::ui::ScopedResponder r([&](const QString&) { falhou = true; });
      if (resposta)
        r.Expect(*resposta)
            .WithCaption(QStringLiteral("Atenção !"))
            .WithTextContaining(QStringLiteral("A pasta de dados desta estação mudou"))
            .WithTextContaining(dados);
      TLogin login;
      const bool entrou = login.Prepara();
      if (entrou) InstalaArquivosEstrutura(estacao, DiretorioDados);
      platform::os::SetTreeRoots(QString(), QString());
      if (falhou || r.Pending() != 0) return 3;
      return entrou ? 0 : 1;
    });
  };
  ASSERT_EQ(inicio(std::nullopt), 0);  // the first start: the folder remembered
  const QByteArray antes = estadoTrabalho();
  ASSERT_EQ(esc.Como(kInvasor, 022, [&] {
    const QByteArray d = QFile::encodeName(dados);
    if (::rename(d.constData(), (d + ".velho").constData()) != 0) return 1;
    return ::symlink(QFile::encodeName(trabalho).constData(), d.constData()) == 0 ? 0 : 2;
  }),
            0);
  EXPECT_EQ(inicio(platform::ui::IDNO), 1);  // asked, refused: no start
  EXPECT_EQ(estadoTrabalho(), antes);
  // The administrator moves the folder and links its name there: asked once.
  ASSERT_TRUE(QFile::remove(dados));
  const QString movida = esc.dados + "/DADOS-2026";
  ASSERT_TRUE(QDir().rename(dados + ".velho", movida));
  ASSERT_TRUE(QFile::link(movida, dados));
  EXPECT_EQ(inicio(platform::ui::IDYES), 0);
  EXPECT_EQ(inicio(std::nullopt), 0);
  DefineArquivoLayoutIni(QString());
}


// Another member swaps a folder of the general folder with a link, in a loop, while the
// victim's station starts again and again: the login's first open of the users table, and the
// recovery of a swap journal it finds there, reach that folder beneath the roots the login
// holds, never through the link. Nothing is made in the link's target. A suite of its own:
// a thousand starts take most of a minute and a half on two cores.
TEST(LoginMilPartidas, TheLoginReachesTheTreeOnlyBeneathTheRootsItHolds) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's members";
  constexpr gid_t kGrupo = 7700;
  constexpr uid_t kInvasor = 7701, kVitima = 7702;
  const int partidas = morte::kSanitizado ? 60 : 1000;
  const membros::TEscritorio esc(kGrupo, kInvasor, kVitima);
  const QString geral = esc.dados, dados = geral + "/DADOS", pasta = geral + "/0001";
  for (const QString& p : {dados, pasta}) {
    ASSERT_TRUE(QDir().mkdir(p));
    ::chown(QFile::encodeName(p).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(p).constData(), 02770);
  }
  {
    dbe::TTable t;
    t.SetDatabaseName(geral);
    t.SetTableName("CTUS");
    t.DBFFieldDefs().Add("CODIGO", 'C', 3);
    t.DBFFieldDefs().Add("USUARIO", 'C', 60);
    t.DBFFieldDefs().Add("SENHA", 'C', 60);
    t.DBFFieldDefs().Add("AUDITORIA", 'C', 1);
    t.IndexDefs().Add("CTUSA", "CODIGO", dbe::ixPrimary | dbe::ixUnique);
    t.IndexDefs().Add("CTUSB", "USUARIO");
    t.CreateTable();
  }
  for (const QString& n : QDir(geral).entryList(QDir::Files)) {
    ::chown(QFile::encodeName(geral + '/' + n).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(geral + '/' + n).constData(), 0660);
  }
  const QString estacao = esc.raiz.path() + "/estacao";
  ASSERT_TRUE(QDir().mkpath(estacao));
  const QString ini = estacao + "/layout.ini";
  DefineArquivoLayoutIni(ini);
  GravaLayoutTexto("SISTEMA", "Dados", dados);
  ::chmod(QFile::encodeName(ini).constData(), 0644);
  // The link's target: a folder of the victim's, where his station could make files.
  const QString alvo = esc.casa + "/alvo";
  ASSERT_TRUE(QDir().mkpath(alvo));
  ::chown(QFile::encodeName(alvo).constData(), kVitima, kVitima);
  // A swap journal of the general folder naming the folder as one of its parts, written again
  // before every start (each start withdraws it) on the folders' descriptors, whatever their
  // names are at that moment.
  const int fdGeral = ::open(QFile::encodeName(geral).constData(), O_PATH | O_DIRECTORY);
  const int fdPasta = ::open(QFile::encodeName(pasta).constData(), O_PATH | O_DIRECTORY);
  ASSERT_GE(fdGeral, 0);
  ASSERT_GE(fdPasta, 0);
  const auto diario = [](int pastaFd, const char* nome, const QByteArray& texto) {
    const int fd = ::openat(pastaFd, nome, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0660);
    if (fd < 0) return false;
    const bool ok = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
    (void)::fchown(fd, 0, kGrupo);
    ::close(fd);
    return ok;
  };
  // The other member's loop: the folder renamed away and a link put at its name, and back.
  const pid_t invasor = ::fork();
  if (invasor == 0) {
    const gid_t grupos[] = {kGrupo};
    if (::setgroups(1, grupos) != 0 || ::setgid(kGrupo) != 0 || ::setuid(kInvasor) != 0)
      ::_exit(90);
    const QByteArray p = QFile::encodeName(pasta), aparte = p + ".aparte";
    const QByteArray a = QFile::encodeName(alvo);
    for (;;) {
      if (::rename(p.constData(), aparte.constData()) != 0) continue;
      (void)::symlink(a.constData(), p.constData());
      (void)::unlink(p.constData());
      (void)::rename(aparte.constData(), p.constData());
    }
  }
  ASSERT_GT(invasor, 0);
  int entradas = 0;
  for (int i = 0; i < partidas; ++i) {
    ASSERT_TRUE(diario(fdGeral, ".orbalistra-troca", "ORBALISTRA TROCA 2\nI 0a1b\nR\nD 0001\nFIM\n"));
    ASSERT_TRUE(diario(fdPasta, ".orbalistra-troca.0a1b", "ORBALISTRA TROCA 2\nI 0a1b\nP\nFIM\n"));
    entradas += esc.Como(kVitima, 022, [&] {
      const TRegistroDaVitima registro(esc.casa + "/.config");
      platform::ui::ScopedResponder r([](const QString&) {});
      TLogin login;
      const bool entrou = login.Prepara();
      platform::os::SetTreeRoots(QString(), QString());
      return entrou ? 1 : 0;
    });
  }
  ::kill(invasor, SIGKILL);
  ::waitpid(invasor, nullptr, 0);
  ::close(fdGeral);
  ::close(fdPasta);
  DefineArquivoLayoutIni(QString());
  std::printf("[ login ] %d starts, %d entered while the folder was swapped\n", partidas,
              entradas);
  EXPECT_EQ(QDir(alvo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

}  // namespace
