// Access control that fails closed: a restricted user made through the users form (audited as
// its form shows), the main window's set-up failing at each step (the permissions are applied
// or the program ends, never every item open), and a permitted item under a denied menu out of
// reach by menu, shortcut, tool button and a direct run of its command.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <stdexcept>

#include "core/dmmain.h"
#include "core/excecoes.h"
#include "janelas/auditoria.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "janelas/usuarios.h"
#include "janelas/usuarios_form.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/acesso_teste.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

// Answers every box as Esc (or its default) and keeps its text.
class TAcessoRespondeTudo : public Responder {
 public:
  TAcessoRespondeTudo() : anterior_(SetResponder(this)) {}
  ~TAcessoRespondeTudo() override { SetResponder(anterior_); }
  MessageReply Answer(const MessageRequest& r) override {
    textos << r.text;
    MessageReply m;
    m.result = r.kind == MessageRequest::Kind::Dialog ? 0
               : r.escapeResult != mrNone             ? r.escapeResult
                                                      : r.defaultResult;
    return m;
  }
  QStringList textos;

 private:
  Responder* anterior_;
};

class AcessoInicioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LimpaComandos();
    ORB_REQUER_CATALOGO(d);
    InstalaAuditoria();
    // The administrator, with every item.
    LinhaUsuario("001", "ANA SOUZA", "ANA");
    Permite("CTUA", "001", ItensMenuPermissao());
    for (const char* nome : {"mnuGeralEmp", "mnuCidades", "mnuPwsUsers", "mnuPwsPermissoes",
                             "mnuLancCont", "mnuConfiguracoes"}) {
      const QString n = QString::fromLatin1(nome);
      RegistraComando(n, [this, n] { abertos << n; });
    }
    encerrouAntes_ = TratadorErros().EncerraPrograma;
    // An error the handler finds fatal ends the window here, not the test program.
    TratadorErros().EncerraPrograma = [this] { fatal_ = true; };
  }
  void TearDown() override {
    TfrmTorvik::AntesDoPasso = nullptr;
    TratadorErros().EncerraPrograma = encerrouAntes_;
    UsuarioAtual.clear();
    AuditoriaAtiva = false;
    LimpaComandos();
    LiberaAcesso();
  }
  // The main window of a user, shown until its set-up finished or it ended.
  static void Prepara(TfrmTorvik& w) {
    w.show();
    for (int i = 0; i < 1000 && !w.SetupConcluido() && !w.Finalizando(); ++i)
      QCoreApplication::processEvents();
  }
  // A run of the item the user must not reach: refused, and hidden with its menu.
  void ExpectFechado(TfrmTorvik& w, const char* nome) {
    const int antes = int(abertos.size());
    {
      // Run by name (as another window does), the refusal names the item.
      ScopedResponder negado(Falha);
      negado.Expect(platform::ui::mrOk)
          .WithCaption("Atenção !")
          .WithTextContaining(QString::fromUtf8("Usuário sem permissão de acesso a \""));
      EXPECT_FALSE(ExecutaItemMenu(QString::fromLatin1(nome))) << nome;
    }
    if (QAction* a = w.ItemMenu(QString::fromLatin1(nome))) {
      a->trigger();
      if (!w.Finalizando()) {
        EXPECT_FALSE(a->isVisible()) << nome;
        EXPECT_FALSE(a->isEnabled()) << nome;
      }
    }
    EXPECT_EQ(abertos.size(), antes) << nome;
  }

  // corpo on the users' edit dialog that "Incluir" opens, shown; every box asked for answered.
  static void IncluiUsuarios(TfrmUsuariosCon& usuarios, ScopedResponder& respostas,
                             const std::function<int(TfrmUsuariosCad&)>& corpo) {
    respostas.ExpectDialog([&corpo](QDialog& dlg) {
      auto& cad = dynamic_cast<TfrmUsuariosCad&>(dlg);
      MostraAtivo(cad);
      return corpo(cad);
    });
    usuarios.mnuIncluirClick();
    EXPECT_EQ(respostas.Pending(), 0);
  }

  TDadosTemp d;
  TdmMain dm;
  QStringList abertos;
  bool fatal_ = false;
  std::function<void()> encerrouAntes_;
};

// JOAO is created in the users form with "Auditoria" 1 - Sim, the next user is left as the
// blank form shows it ("2 - Não"); JOAO's session is audited, MARIA's is not.
TEST_F(AcessoInicioTest, RestrictedUserMadeInTheFormIsAuditedAsTheFormShowed) {
  UsuarioAtual = "ANA001";
  {
    TfrmUsuariosCon usuarios;
    MostraAtivo(usuarios);
    ScopedResponder respostas(Falha);
    IncluiUsuarios(usuarios, respostas, [&](TfrmUsuariosCad& cad) {
      auto digita = [&](const char* codigo, const char* nome, const char* login, bool audita) {
        EXPECT_EQ(cad.cboAuditoria->currentText(), QString::fromUtf8("2 - Não"));
        EXPECT_EQ(cad.pnlSenha->text(), "VAZIO");
        cad.dbedtCodigo->setFocus();
        QTest::keyClicks(cad.dbedtCodigo, codigo);
        cad.dbedtNome->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(cad.dbedtNome, nome);
        cad.dbedtUsuario->setFocus();
        QTest::keyClicks(cad.dbedtUsuario, login);
        cad.DefineSenha("abc");
        cad.cboAuditoria->setFocus();
        if (audita) QTest::keyClick(cad.cboAuditoria, Qt::Key_Up);
        EXPECT_EQ(cad.cboAuditoria->currentIndex(), audita ? 0 : 1);
        QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
        QCoreApplication::processEvents();
      };
      digita("002", "JOAO DA SILVA", "joao", true);
      digita("003", "MARIA LIMA", "maria", false);
      // The blank form for a third user shows what it would store.
      EXPECT_EQ(cad.cboAuditoria->currentText(), QString::fromUtf8("2 - Não"));
      return int(QDialog::Rejected);
    });
    ASSERT_TRUE(usuarios.tab->LocalizaChave({"002"}));
    EXPECT_EQ(usuarios.tab->FieldByName("AUDITORIA")->DisplayText(), "SIM");
    ASSERT_TRUE(usuarios.tab->LocalizaChave({"003"}));
    EXPECT_EQ(usuarios.tab->FieldByName("AUDITORIA")->DisplayText(), QString::fromUtf8("NÃO"));
  }
  // JOAO may use "Geral" and "Empresas" only.
  Permite("CTUA", "002", {"mnuGeral", "mnuGeralEmp"});
  TZrTable ctus;
  ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
  ASSERT_TRUE(LocalizaLogin(ctus, "JOAO"));
  UsuarioAtual = "JOAO" + ctus.FieldByName("CODIGO")->AsString().trimmed();
  AuditoriaAtiva = ctus.FieldByName("AUDITORIA")->AsString() == "0";
  ctus.Close();
  ASSERT_EQ(UsuarioAtual, "JOAO002");
  EXPECT_TRUE(AuditoriaAtiva);

  RegistraComando("mnuGeralEmp", [this] {
    abertos << "mnuGeralEmp";
    Audita(QStringLiteral("Cadastro de Empresas"));
  });
  TfrmTorvik w;
  Prepara(w);
  ASSERT_TRUE(w.SetupConcluido());
  ASSERT_FALSE(w.Finalizando());
  EXPECT_TRUE(ExecutaItemMenu("mnuGeralEmp"));
  for (const char* negado : {"mnuPwsUsers", "mnuPwsPermissoes", "mnuLancCont", "mnuCidades"})
    ExpectFechado(w, negado);
  EXPECT_EQ(abertos, QStringList({"mnuGeralEmp"}));
  int trilha = 0;
  for (const QString& linha : Tabela("CTAD")) trilha += linha.startsWith("002|Cadastro de Empresas|");
  EXPECT_EQ(trilha, 1);
}

// A failure at each step of the set-up ("Table is busy." is what another station holding the
// company register gives): up to the permissions the program ends with the access closed;
// after them the window stays as restricted as the permissions made it.
TEST_F(AcessoInicioTest, AFailureAtEachSetUpStepNeverOpensEveryItem) {
  LinhaUsuario("002", "JOAO DA SILVA", "JOAO");
  Permite("CTUA", "002", {"mnuGeral", "mnuGeralEmp"});
  const struct {
    const char* passo;
    bool encerra;  // the permissions could not be applied
  } casos[] = {{"logerros", false},  {"estruturas", true}, {"migracao", true},
               {"permissoes", true}, {"empresas", false},  {"progresso", false},
               {"impressao", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.passo);
    abertos.clear();
    fatal_ = false;
    UsuarioAtual = "JOAO002";
    const std::string passo = c.passo;
    TfrmTorvik::AntesDoPasso = [passo](const char* nome) {
      if (passo == nome) throw std::runtime_error("Table is busy.");
    };
    TAcessoRespondeTudo caixas;
    TfrmTorvik w;
    Prepara(w);
    EXPECT_FALSE(caixas.textos.isEmpty());  // the failure was told
    if (c.encerra) {
      EXPECT_TRUE(w.Finalizando());
      EXPECT_FALSE(w.SetupConcluido());
      EXPECT_TRUE(caixas.textos.last().contains("Problemas encontrados nos dados de usuários"));
      EXPECT_FALSE(ExecutaItemMenu("mnuGeralEmp"));  // nothing runs while it ends
    } else {
      EXPECT_TRUE(w.SetupConcluido() || w.Finalizando() || fatal_);
      if (!w.Finalizando() && !fatal_) {
        EXPECT_TRUE(ExecutaItemMenu("mnuGeralEmp"));
      }
    }
    for (const char* negado : {"mnuPwsUsers", "mnuPwsPermissoes", "mnuLancCont"})
      ExpectFechado(w, negado);
    TfrmTorvik::AntesDoPasso = nullptr;
  }
}

// "Geral" denied with "Empresas" under it permitted, "Movimento" denied with "Lançamentos
// Contábeis" permitted: neither is reachable by its menu, its shortcut (Ctrl+E, Ctrl+L), its
// tool button or a direct run. A permitted pair under a permitted menu works all those ways.
TEST_F(AcessoInicioTest, PermittedItemUnderADeniedMenuIsOutOfReachEveryWay) {
  LinhaUsuario("002", "JOAO DA SILVA", "JOAO");
  LinhaUsuario("003", "MARIA LIMA", "MARIA");
  Permite("CTUA", "002", {"mnuGeralEmp", "mnuLancCont", "mnuAjuda", "mnuConteudo"});
  Permite("CTUA", "003", {"mnuGeral", "mnuGeralEmp", "mnuMovimentos", "mnuLancCont"});
  for (const char* usuario : {"JOAO002", "MARIA003"}) {
    SCOPED_TRACE(usuario);
    const bool alcanca = QString::fromLatin1(usuario).startsWith("MARIA");
    abertos.clear();
    UsuarioAtual = QString::fromLatin1(usuario);
    TfrmTorvik w;
    Prepara(w);
    ASSERT_TRUE(w.SetupConcluido());
    ASSERT_FALSE(w.Finalizando());
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QCoreApplication::processEvents();

    // A picture of the restricted window for a person to look at.
    const QString fotos = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
    if (!fotos.isEmpty())
      w.grab().save(QDir(fotos).filePath(QString::fromLatin1(usuario) + ".png"));

    QAction* empresas = w.ItemMenu("mnuGeralEmp");
    QAction* lancamentos = w.ItemMenu("mnuLancCont");
    ASSERT_TRUE(empresas && lancamentos);
    for (QAction* a : {empresas, lancamentos}) {
      EXPECT_EQ(a->isVisible(), alcanca) << a->objectName().toStdString();
      EXPECT_EQ(a->isEnabled(), alcanca) << a->objectName().toStdString();
    }
    // Tool buttons.
    QWidget* botao = w.tlbMovimentos->widgetForAction(lancamentos);
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->isVisible(), alcanca);
    EXPECT_EQ(w.TlbCadastros->widgetForAction(empresas)->isVisible(), alcanca);
    // Shortcuts.
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    if (!alcanca) QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The other ways in: the action itself and the command by name. (Lançamentos needs a
    // company; where it is reachable, reaching it is what its visible button shows.)
    if (!alcanca) lancamentos->trigger();
    {
      // Run by name (as another window does), a refusal says which item is withheld.
      ScopedResponder negado(Falha);
      if (!alcanca)
        for (const char* item : {"Empresas", "Lançamentos Contábeis"})
          negado.Expect(platform::ui::mrOk)
              .WithTextContaining(QString::fromUtf8("Usuário sem permissão de acesso a \"%1\"")
                                      .arg(QString::fromUtf8(item)));
      EXPECT_EQ(ExecutaItemMenu("mnuGeralEmp"), alcanca);
      if (alcanca) {
        QTest::mouseClick(w.TlbCadastros->widgetForAction(empresas), Qt::LeftButton);
        EXPECT_EQ(abertos, QStringList({"mnuGeralEmp", "mnuGeralEmp", "mnuGeralEmp"}));
      } else {
        EXPECT_FALSE(ExecutaItemMenu("mnuLancCont"));
        EXPECT_EQ(abertos, QStringList());
      }
    }
    UsuarioAtual.clear();
  }
}

// The users dialog after "Código já cadastrado. Deseja alterar ?" answered Sim edits that
// user as it is stored (password panel, audit choice), and renaming its login moves its
// registry entry; "000" is refused on leaving the code.
TEST_F(AcessoInicioTest, UsersDialogTurnedToAnExistingUserShowsAndSavesThatUser) {
  LinhaUsuario("002", "JOAO DA SILVA", "JOAO");
  {
    TZrTable ctus;
    ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
    ASSERT_TRUE(ctus.LocalizaChave({"002"}));
    ctus.Edit();
    ctus.FieldByName("AUDITORIA")->SetAsString("0");
    ctus.Post();
  }
  GravaUsuarioRegistro("JOAO", "segredo");
  TfrmUsuariosCon usuarios;
  MostraAtivo(usuarios);
  ScopedResponder respostas(Falha);
  IncluiUsuarios(usuarios, respostas, [&](TfrmUsuariosCad& cad) {
    EXPECT_EQ(cad.pnlSenha->text(), "VAZIO");
    EXPECT_EQ(cad.cboAuditoria->currentIndex(), 1);
    // "000" on leaving the code.
    respostas.Expect(mrOk).WithText(QString::fromUtf8("Código de usuário inválido."));
    cad.dbedtCodigo->setFocus();
    QTest::keyClicks(cad.dbedtCodigo, "0");
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cad.dbedtCodigo->hasFocus());
    EXPECT_EQ(cad.dbedtCodigo->Text(), "000");
    // The code of JOAO: change that user.
    cad.dbedtCodigo->SetText({});
    respostas.Expect(mrYes).WithText(QString::fromUtf8("Código já cadastrado. Deseja alterar ?"));
    QTest::keyClicks(cad.dbedtCodigo, "002");
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(usuarios.tab->State(), dsEdit);
    EXPECT_EQ(cad.pnlSenha->text(), "OK");
    EXPECT_EQ(cad.Senha(), "segredo");
    EXPECT_EQ(cad.cboAuditoria->currentText(), "1 - Sim");
    // Renamed and saved untouched otherwise.
    cad.dbedtUsuario->setFocus();
    cad.dbedtUsuario->selectAll();
    QTest::keyClicks(cad.dbedtUsuario, "joaos");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    QCoreApplication::processEvents();
    return cad.result();
  });
  const QMap<QString, QString> registro = Registro();
  EXPECT_FALSE(registro.contains("JOAO"));
  EXPECT_TRUE(registro.contains("JOAOS"));
  EXPECT_TRUE(ConfereSenhaRegistro("JOAOS", "segredo"));
  ASSERT_TRUE(usuarios.tab->LocalizaChave({"002"}));
  EXPECT_EQ(usuarios.tab->FieldByName("USUARIO")->AsString().trimmed(), "JOAOS");
  EXPECT_EQ(usuarios.tab->FieldByName("AUDITORIA")->AsString(), "0");
  EXPECT_EQ(Criptografa("D", usuarios.tab->FieldByName("SENHA")->AsString().trimmed()), "segredo");
}

// A login accepted from the station's copy rebuilds the users table: the copy keeps no
// password, so the user who logged in brings theirs and every other user gets one nobody
// knows, never an empty one; the password handed over is forgotten afterwards.
TEST_F(AcessoInicioTest, ALoginFromTheStationsCopyRebuildsTheUsersWithoutTheirPasswords) {
  {
    TZrTable ctus;
    ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
    for (ctus.First(); !ctus.Eof();) ctus.Delete();
  }
  GravaUsuarioRegistro("ANA", "segredo");
  GravaUsuarioRegistro("ZECA", "z");
  UsuarioAtual = "ANA000";
  SenhaMigracao = Criptografa("C", "segredo");
  TAcessoRespondeTudo caixas;
  {
    TfrmTorvik w;
    Prepara(w);
  }
  EXPECT_TRUE(SenhaMigracao.isEmpty());
  TZrTable ctus;
  ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
  QStringList logins;
  for (ctus.First(); !ctus.Eof(); ctus.Next()) {
    const QString login = ctus.FieldByName("USUARIO")->AsString().trimmed();
    const QString senha = Criptografa("D", ctus.FieldByName("SENHA")->AsString().trimmed());
    logins << login;
    if (login == "ANA")
      EXPECT_EQ(senha, "segredo");
    else
      EXPECT_TRUE(senha.size() >= 16 && senha != "z") << senha.toStdString();
  }
  logins.sort();
  EXPECT_EQ(logins, QStringList({"ANA", "ZECA"}));
}

}  // namespace
