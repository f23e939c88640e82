// The login in its three modes: against CTUS (right and wrong passwords, case, audit flag,
// the registry copy refreshed), against the registry copy when CTUS is missing, empty or
// lacks its index file, and with no users at all; the cut of the user-table folder; the
// window's keys.
#include <gtest/gtest.h>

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

#include "core/criptografia.h"
#include "core/layoutini.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/os/registry.h"
#include "platform/ui/scoped_responder.h"
#include "tests/platform/dbe/otherstation.h"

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

}  // namespace
