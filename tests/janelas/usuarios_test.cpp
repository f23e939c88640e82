// Users: the checks before a save, the save with its permission rows and registry entry (and
// its undoing), the deletion and "Desabilitar senhas"; the edit dialog driven as a user would.
#include "janelas/usuarios.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <stdexcept>

#include "core/dmmain.h"
#include "core/relatorios.h"
#include "janelas/login.h"
#include "janelas/menu.h"
#include "janelas/usuarios_form.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/previewprovider.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/preview_textos.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/acesso_teste.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class UsuariosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    LinhaPerfil("005", "CONTADORES");
    Permite("CTPA", "005", {"mnuGeral", "mnuCidades"});
    LinhaUsuario("001", "ANA SOUZA", "ANA");
    Permite("CTUA", "001", {"mnuGeral"});
    GravaUsuarioRegistro("ANA", "segredo");
  }
  // A user typed into a CTUS table as the edit dialog leaves it before saving.
  static void Digita(TZrTable& ctus, const TUsuario& u, bool inserindo) {
    ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
    if (inserindo) {
      ctus.Append();
      ctus.FieldByName("CODIGO")->SetAsString(u.codigo);
    } else {
      ASSERT_TRUE(ctus.LocalizaChave({u.codigo}));
      ctus.Edit();
    }
    ctus.FieldByName("NOME")->SetAsString(u.nome);
    ctus.FieldByName("USUARIO")->SetAsString(u.usuario);
    ctus.FieldByName("CODPERFIL")->SetAsString(u.codPerfil);
  }
  // Checked and saved as the dialog saves it.
  void Grava(const TUsuario& u, bool inserindo, const QString& loginAnterior = {}) {
    ASSERT_EQ(VerificaUsuario(u, inserindo), QString());
    TZrTable ctus;
    Digita(ctus, u, inserindo);
    GravaUsuario(ctus, u.senha, loginAnterior);
  }
  TDadosTemp d;
};

TEST_F(UsuariosTest, ChecksRefuseBeforeAnythingIsWritten) {
  LinhaUsuario("002", "JOAO", "JOAO");
  const struct {
    TUsuario u;
    bool inserindo;
    const char* campo;  // empty: accepted
    const char* mensagem;
  } casos[] = {
      {{"000", "X", "X", "s", ""}, true, "CODIGO", "Código de usuário inválido."},
      {{"003", " ", "X", "s", ""}, true, "NOME", "Informe o nome completo do usuário."},
      {{"003", "X", "", "s", ""},
       true,
       "USUARIO",
       "Informe um nome de usuário com até oito caracteres."},
      {{"003", "X", "ABCDEFGHI", "s", ""},
       true,
       "USUARIO",
       "Informe um nome de usuário com até oito caracteres."},
      {{"003", "X", "AB-1", "s", ""},
       true,
       "USUARIO",
       "Informe um nome de usuário com até oito caracteres."},
      {{"003", "X", "X", "  ", ""},
       true,
       "SENHA",
       "Informe uma senha de acesso para este usuário."},
      // What SENHA could not give back (its 60 characters, the Windows code page).
      {{"003", "X", "X", QString(30, QLatin1Char('s')), ""},
       true,
       "SENHA",
       "A senha de acesso pode ter até 29 caracteres: letras, números e os sinais comuns do "
       "teclado."},
      {{"003", "X", "X", QStringLiteral("senhał"), ""},
       true,
       "SENHA",
       "A senha de acesso pode ter até 29 caracteres: letras, números e os sinais comuns do "
       "teclado."},
      {{"003", "X", "X", QString(29, QLatin1Char('s')), ""}, true, "", ""},
      {{"003", "X", "X", QStringLiteral("ação€"), ""}, true, "", ""},
      // A code in use typed at OK.
      {{"001", "X", "X", "s", ""},
       true,
       "CODIGO",
       "Já existe um usuário cadastrado com o código 001. Informe outro código."},
      {{"003", "X", "ANA", "s", ""},
       true,
       "USUARIO",
       "Já existe um registro cadastrado com o nome de usuário \"ANA\". Informe outro nome de "
       "usuário."},
      // Logins stay unique when a user is renamed too; its own login is no clash.
      {{"002", "JOAO", "ANA", "s", ""},
       false,
       "USUARIO",
       "Já existe um registro cadastrado com o nome de usuário \"ANA\". Informe outro nome de "
       "usuário."},
      {{"002", "JOAO", "JOAO", "s", ""}, false, "", ""},
      {{"003", "X", "X", "s", "007"},
       true,
       "CODPERFIL",
       "Perfil informado é inexistente. Informe outro código de perfil ou deixe o campo em "
       "branco."},
      {{"003", "X", "X", "s", "000"}, true, "", ""},
      {{"003", "X", "X", "s", "005"}, true, "", ""},
  };
  for (const auto& c : casos) {
    QString campo;
    EXPECT_EQ(VerificaUsuario(c.u, c.inserindo, &campo), QString::fromUtf8(c.mensagem))
        << c.u.codigo.toStdString() << " " << c.u.usuario.toStdString();
    EXPECT_EQ(campo, QString::fromLatin1(c.campo)) << c.u.usuario.toStdString();
  }
}

TEST_F(UsuariosTest, NewUserGetsItsRowsAfterItsRowAndTheRegistryLast) {
  Grava({"002", "JOAO", "JOAO", "abc ", ""}, true);
  Grava({"003", "MARIA", "MARIA", "xyz", "005"}, true);
  QStringList todos = ItensMenuPermissao();
  todos.sort();
  EXPECT_EQ(Linhas("CTUA", "002"), todos);
  EXPECT_EQ(Linhas("CTUA", "003"), QStringList({"mnuCidades", "mnuGeral"}));
  EXPECT_EQ(Linhas("CTUA", "001"), QStringList({"mnuGeral"}));
  EXPECT_TRUE(ConfereSenhaRegistro("JOAO", "abc "));  // the trailing space is kept
  EXPECT_FALSE(ConfereSenhaRegistro("JOAO", "abc"));
  EXPECT_TRUE(ConfereSenhaRegistro("MARIA", "xyz"));
}

TEST_F(UsuariosTest, RenamedLoginLeavesNoOldRegistryEntryAndKeepsItsRows) {
  Grava({"001", "ANA SOUZA", "ANAS", "nova", "005"}, false, "ANA");
  EXPECT_EQ(Registro().keys(), QStringList({"ANAS"}));
  EXPECT_TRUE(ConfereSenhaRegistro("ANAS", "nova"));
  EXPECT_EQ(Linhas("CTUA", "001"), QStringList({"mnuGeral"}));  // a new profile changes no rows
}

TEST_F(UsuariosTest, AFailureAfterThePostUndoesTheUser) {
  const TFotoAcesso antes = FotoAcesso();
  // The profile's rows cannot be read: the table's name is taken by a folder.
  const QString ctpa = QDir(d.geral).filePath("CTPA.DBF");
  ASSERT_TRUE(QFile::remove(ctpa));
  ASSERT_TRUE(QDir().mkpath(QDir(ctpa).filePath("x")));
  const TUsuario u{"002", "JOAO", "JOAO", "abc", "005"};
  ASSERT_EQ(VerificaUsuario(u, true), QString());
  TZrTable ctus;
  Digita(ctus, u, true);
  EXPECT_ANY_THROW(GravaUsuario(ctus, u.senha, {}));
  ASSERT_TRUE(QDir(ctpa).removeRecursively());
  Permite("CTPA", "005", {"mnuGeral", "mnuCidades"});
  EXPECT_EQ(FotoAcesso(), antes);
}

TEST_F(UsuariosTest, AnUndoneSaveGivesBackWhatWasTyped) {
  const TFotoAcesso antes = FotoAcesso();
  TZrTable ctus;
  Digita(ctus, {"002", "JOAO", "JOAO", "", ""}, true);
  const QString erro = GravaDevolvendoDigitado(ctus, {"CODIGO", "NOME", "USUARIO"}, [&] {
    PostaComPermissoes(ctus, {"CODIGO"},
                       [](const QString&) { throw std::runtime_error("falhou"); });
  });
  EXPECT_EQ(erro, "falhou");
  EXPECT_EQ(ctus.State(), dsInsert);
  EXPECT_EQ(ctus.FieldByName("NOME")->AsString(), "JOAO");
  ctus.Cancel();
  EXPECT_EQ(FotoAcesso(), antes);
}

TEST_F(UsuariosTest, TheStationThatPostedFirstKeepsACodeTakenMeanwhile) {
  // A deleted user's code is free again.
  LinhaUsuario("002", "ANTIGO", "ANTIGO");
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CTUS", "", "", "", true, false, true));
    ASSERT_TRUE(t.LocalizaChave({"002"}));
    t.Delete();
  }
  Grava({"002", "JOAO", "JOAO", "abc", ""}, true);
  EXPECT_EQ(Tabela("CTUS").size(), 2);

  // Another station stores code 003 between this one's checks and its post.
  const TUsuario u{"003", "MARIA", "MARIA", "xyz", ""};
  ASSERT_EQ(VerificaUsuario(u, true), QString());
  LinhaUsuario("003", "PEDRO", "PEDRO");
  const TFotoAcesso antes = FotoAcesso();
  TZrTable ctus;
  Digita(ctus, u, true);
  EXPECT_ANY_THROW(GravaUsuario(ctus, u.senha, {}));
  EXPECT_EQ(FotoAcesso(), antes);
}

TEST_F(UsuariosTest, DeletingAUserTakesItsRowsAndRegistryEntry) {
  LinhaUsuario("002", "JOAO", "JOAO");
  Permite("CTUA", "002", {"mnuGeral", "mnuCidades"});
  TZrTable ctus;
  ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
  ASSERT_TRUE(ctus.LocalizaChave({"001"}));
  ExcluiUsuario(ctus);
  EXPECT_EQ(Linhas("CTUA", "001"), QStringList());
  EXPECT_EQ(Linhas("CTUA", "002"), QStringList({"mnuCidades", "mnuGeral"}));
  EXPECT_TRUE(Registro().isEmpty());
  EXPECT_EQ(Tabela("CTUS").size(), 1);
}

TEST_F(UsuariosTest, OnlyAUserWithAccessMayDisablePasswords) {
  LinhaUsuario("002", "JOAO", "JOAO");
  Permite("CTUA", "002", {"mnuPwsUsers", "mnuPwsPermissoes"});
  const struct {
    const char* usuario;
    bool pode;
  } casos[] = {{"", true}, {"JOAO002", true}, {"ANA001", false}, {"PEDRO000", false}};
  for (const auto& c : casos) {
    UsuarioAtual = c.usuario;
    EXPECT_EQ(PodeDesabilitarSenhas(), c.pode) << c.usuario;
  }
  UsuarioAtual.clear();
}

TEST_F(UsuariosTest, DisablingPasswordsAsksAndThenLeavesNoUser) {
  LinhaUsuario("002", "JOAO", "JOAO");
  Permite("CTUA", "002", {"mnuGeral"});
  TfrmUsuariosCon w;
  MostraAtivo(w);
  {
    ScopedResponder answers(Falha);
    answers.ExpectButton("&Não").WithCaption("Confirmação !");
    w.mnuDesabilitarSenhas->trigger();
  }
  EXPECT_EQ(Tabela("CTUS").size(), 2);
  {
    ScopedResponder answers(Falha);
    answers.ExpectButton("&Sim").WithCaption("Confirmação !");
    w.mnuDesabilitarSenhas->trigger();
  }
  EXPECT_TRUE(Tabela("CTUS").isEmpty());
  EXPECT_TRUE(Tabela("CTUA").isEmpty());
  EXPECT_FALSE(ExistemUsuariosRegistro());
}

TEST_F(UsuariosTest, DialogRefusesAnExistingCodeAndWritesNothing) {
  const TFotoAcesso antes = FotoAcesso();
  TfrmUsuariosCon w;
  MostraAtivo(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmUsuariosCad&>(dlg);
    MostraAtivo(cad);
    EXPECT_EQ(cad.pnlSenha->text(), "VAZIO");
    w.tab->FieldByName("CODIGO")->SetAsString("001");
    w.tab->FieldByName("NOME")->SetAsString("OUTRA ANA");
    w.tab->FieldByName("USUARIO")->SetAsString("ANA2");
    cad.DefineSenha("abc");
    EXPECT_EQ(cad.pnlSenha->text(), "OK");
    cad.bbtnOkClick();
    return QDialog::Rejected;
  });
  // OK checks the code as leaving it does: No to editing the existing user writes nothing.
  answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
  w.mnuIncluirClick();
  EXPECT_EQ(FotoAcesso(), antes);
}

TEST_F(UsuariosTest, BrowseShowsTheProfileNameAndTheDialogItsCode) {
  LinhaUsuario("002", "JOAO", "JOAO", "005");
  TfrmUsuariosCon w;
  ASSERT_TRUE(w.tab->LocalizaChave({"002"}));
  EXPECT_EQ(w.tab->FieldByName("DESCPERFIL")->DisplayText(), "CONTADORES");
  EXPECT_EQ(w.tab->FieldByName("CODPERFIL")->DisplayText(), "005");
  EXPECT_EQ(w.tab->FieldByName("AUDITORIA")->DisplayText(), QString::fromUtf8("NÃO"));
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmUsuariosCad&>(dlg);
    MostraAtivo(cad);
    EXPECT_EQ(cad.dbedtPerfil->Text(), "005");
    EXPECT_EQ(cad.lblDescPerfil->text(), "CONTADORES");
    EXPECT_EQ(cad.pnlSenha->text(), "OK");
    EXPECT_EQ(cad.Senha(), "segredo");
    return QDialog::Rejected;
  });
  w.mnuAlterarClick();
}

TEST_F(UsuariosTest, ListingShowsAuditAndProfileAsWordsCondensed) {
  LinhaUsuario("002", "JOAO", "JOAO", "005");
  QStringList impresso;
  bool condensado = false;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso, &condensado));
  TfrmUsuariosCon w;
  MostraAtivo(w);
  w.mnuRelatorio->trigger();
  w.dbcboCodIni->setCurrentText("001");
  w.dbcboCodFim->setCurrentText("002");
  QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = [] { return 0; };
  EXPECT_TRUE(condensado);
  for (const char* texto : {"CADASTRO DE USUARIOS", "PERFIL DE USUARIOS", "CONTADORES", "NÃO"})
    EXPECT_TRUE(impresso.contains(QString::fromUtf8(texto))) << texto;
}

TEST_F(UsuariosTest, PasswordDialogAcceptsWithEnter) {
  TfrmUsuariosCadPwd pwd({});
  MostraAtivo(pwd);
  pwd.edtSenha->setText("abc");
  emit pwd.edtSenha->returnPressed();
  EXPECT_EQ(pwd.result(), 0);  // not yet confirmed
  pwd.edtConfirma->setText("abc");
  emit pwd.edtConfirma->returnPressed();
  EXPECT_EQ(pwd.edtSenha->text(), "abc");
  EXPECT_EQ(pwd.edtConfirma->text(), "abc");
  EXPECT_EQ(pwd.result(), QDialog::Accepted);
  EXPECT_EQ(pwd.Senha(), "abc");
}

// Typed from the keyboard with Enter-as-Tab in force, at once: the password, Enter, the
// confirmation, Enter confirms.
TEST_F(UsuariosTest, PasswordDialogTypedAheadConfirmsWithEnter) {
  platform::ui::FieldNavigationHook::Install();
  TfrmUsuariosCadPwd pwd({});
  MostraAtivo(pwd);
  ASSERT_EQ(QApplication::focusWidget(), pwd.edtSenha);
  for (QChar c : QStringLiteral("abc\nabc\n"))
    QTest::keyClick(QApplication::focusWidget(),
                    c == QLatin1Char('\n') ? Qt::Key_Return : Qt::Key(c.toUpper().unicode()),
                    Qt::NoModifier);
  EXPECT_EQ(pwd.result(), QDialog::Accepted);
  EXPECT_FALSE(pwd.isVisible());
  platform::ui::FieldNavigationHook::Uninstall();
}

TEST_F(UsuariosTest, PasswordDialogChecksInOrder) {
  const struct {
    const char* senha;
    const char* confirma;
    const char* mensagem;  // empty: accepted
  } casos[] = {
      {" ", "x", "Senha não foi preenchida."},
      {"x", " ", "Confirme a senha antes de alterá-la."},
      {"x", "x ", "Senha informada está diferente da senha de confirmação."},
      {"x ", "x ", ""},
  };
  for (const auto& c : casos) {
    TfrmUsuariosCadPwd pwd({});
    pwd.edtSenha->setText(c.senha);
    pwd.edtConfirma->setText(c.confirma);
    ScopedResponder answers(Falha);
    if (*c.mensagem) answers.ExpectButton("OK").WithText(QString::fromUtf8(c.mensagem));
    pwd.bbtnOkClick();
    EXPECT_EQ(pwd.result(), *c.mensagem ? QDialog::Rejected : QDialog::Accepted) << c.confirma;
    if (!*c.mensagem) {
      EXPECT_EQ(pwd.Senha(), "x ");
    }
  }
}

}  // namespace

namespace {

// User 002 opened from the browse for a change: `passos` run in its shown dialog, which is
// then closed unsaved.
void AlteraUsuario002(const std::function<void(TfrmUsuariosCad&)>& passos) {
  TfrmUsuariosCon w;
  ASSERT_TRUE(w.tab->LocalizaChave({"002"}));
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmUsuariosCad&>(dlg);
    MostraAtivo(cad);
    passos(cad);
    return QDialog::Rejected;
  });
  w.mnuAlterarClick();
}

// A profile coded with letters in its register ("ADM") is typed into the user's profile code
// and kept; the password's "..." button is in the Tab chain between the password and the
// profile.
TEST_F(UsuariosTest, AProfileWithLettersIsGivenAndThePasswordButtonIsTabbedTo) {
  LinhaPerfil("ADM", "ADMINISTRADORES");
  LinhaUsuario("002", "JOAO", "JOAO");
  AlteraUsuario002([](TfrmUsuariosCad& cad) {
    cad.edtSenha->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cad.edtSenha, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cad.btnSenha);
    QTest::keyClick(cad.btnSenha, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtPerfil);
    QTest::keyClicks(cad.dbedtPerfil, "adm");
    EXPECT_EQ(cad.dbedtPerfil->Text(), "ADM");
    EXPECT_EQ(cad.lblDescPerfil->text(), "ADMINISTRADORES");
  });
  EXPECT_EQ(VerificaUsuario({"002", "JOAO", "JOAO", "segredo", "ADM"}, false), QString());
}

// The captions of the password and the profile stand before panels (a field and what it
// shows beside it): their letters reach the panel's field.
TEST_F(UsuariosTest, ThePanelsCaptionsReachTheirFields) {
  LinhaUsuario("002", "JOAO", "JOAO");
  AlteraUsuario002([](TfrmUsuariosCad& cad) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtPerfil);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), cad.edtSenha);
  });
}

}  // namespace
