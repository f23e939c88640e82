// Profiles: their checks, the rows of a new profile (undone with it), the refused deletion of a
// profile users name, and "Restaurar do perfil" / "Atualizar usuários".
#include "janelas/perfis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "janelas/perfis_form.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/acesso_teste.h"

namespace {

using namespace platform::ui;

class PerfisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    LinhaPerfil("005", "CONTADORES");
    Permite("CTPA", "005", {"mnuGeral", "mnuCidades"});
    LinhaUsuario("001", "ANA SOUZA", "ANA", "005");
    LinhaUsuario("002", "JOAO", "JOAO", "005");
    LinhaUsuario("003", "MARIA", "MARIA");
    for (const char* u : {"001", "002", "003"}) Permite("CTUA", u, {"mnuAjuda"});
  }
  TDadosTemp d;
};

TEST_F(PerfisTest, ChecksOfTheEditDialog) {
  const struct {
    const char* codigo;
    const char* nome;
    bool inserindo;
    const char* mensagem;
  } casos[] = {
      {"000", "X", true, "Código do perfil é inválido."},
      {"006", " ", true, "Informe uma descrição para cadastrar o perfil de usuários."},
      {"005", "X", true, "Já existe um perfil cadastrado com o código 005. Informe outro código."},
      {"005", "X", false, ""},
      {"006", "X", true, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(VerificaPerfil(c.codigo, c.nome, c.inserindo), QString::fromUtf8(c.mensagem))
        << c.codigo;
}

TEST_F(PerfisTest, NewProfileGetsEveryItemAndAFailedSaveWritesNothing) {
  TZrTable ctpf;
  ASSERT_TRUE(AbreArquivo(ctpf, "CTPF", "", "", "", true, false, true));
  ctpf.Append();
  ctpf.FieldByName("CODIGO")->SetAsString("006");
  ctpf.FieldByName("NOME")->SetAsString("TODOS");
  GravaPerfil(ctpf);
  QStringList todos = ItensMenuPermissao();
  todos.sort();
  EXPECT_EQ(Linhas("CTPA", "006"), todos);

  // The rows cannot be written: neither the profile nor any row stays.
  const TFotoAcesso antes = FotoAcesso();
  ctpf.Append();
  ctpf.FieldByName("CODIGO")->SetAsString("007");
  ctpf.FieldByName("NOME")->SetAsString("FALHA");
  EXPECT_ANY_THROW(PostaComPermissoes(ctpf, {"CODIGO"}, [](const QString& codigo) {
    TZrTable ctpa;
    AbrePermissoes(ctpa, "CTPA");
    int n = 0;
    SubstituiPermissoes(ctpa, codigo, {"mnuGeral", "mnuCidades", "mnuAjuda"}, [&n] {
      if (++n == 2) throw std::runtime_error("disco cheio");
    });
  }));
  EXPECT_EQ(FotoAcesso(), antes);
}

// A new profile saved by OK writes its rows under a progress window; the dialog then keeps
// the keyboard for the next profile: the code has the focus and Esc asks to cancel.
TEST_F(PerfisTest, AfterANewProfileTheDialogKeepsTheKeyboard) {
  TfrmPerfilCon w;
  MostraAtivo(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& d) {
    auto& cad = dynamic_cast<TfrmPadraoCad&>(d);
    MostraAtivo(cad);
    DigitaRegistro(cad, "7", "novo perfil");
    EXPECT_EQ(QApplication::activeWindow(), &cad);
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(foco, cad.dbedtCodigo);
    answers.Expect(mrYes).WithCaption("Confirmação !").WithText("Deseja cancelar operação ?");
    if (foco) QTest::keyClick(foco, Qt::Key_Escape);
    EXPECT_FALSE(cad.isVisible());
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(Tabela("CTPF").size(), 2);
}

TEST_F(PerfisTest, AProfileUsersNameCannotBeDeleted) {
  TfrmPerfilCon w;
  MostraAtivo(w);
  ASSERT_TRUE(w.tab->LocalizaChave({"005"}));
  {
    ScopedResponder answers(Falha);
    answers.ExpectButton("OK").WithTextContaining("ANA, JOAO");
    w.mnuExcluirClick();
  }
  EXPECT_EQ(Tabela("CTPF").size(), 1);
  EXPECT_EQ(Linhas("CTPA", "005"), QStringList({"mnuCidades", "mnuGeral"}));

  LinhaPerfil("009", "LIVRE");
  Permite("CTPA", "009", {"mnuGeral"});
  w.tab->Refresh();
  ASSERT_TRUE(w.tab->LocalizaChave({"009"}));
  {
    ScopedResponder answers(Falha);
    answers.ExpectButton("&Sim").WithText("Confirma a exclusão ?");
    w.mnuExcluirClick();
  }
  EXPECT_EQ(Tabela("CTPF").size(), 1);
  EXPECT_TRUE(Linhas("CTPA", "009").isEmpty());
}

TEST_F(PerfisTest, RestoringFromTheProfile) {
  // A user without a profile is refused and keeps its rows.
  EXPECT_FALSE(RestauraDoPerfil("003", "").isEmpty());
  EXPECT_FALSE(RestauraDoPerfil("003", "000").isEmpty());
  EXPECT_FALSE(RestauraDoPerfil("003", "008").isEmpty());  // a profile deleted since
  EXPECT_EQ(Linhas("CTUA", "003"), QStringList({"mnuAjuda"}));
  EXPECT_EQ(RestauraDoPerfil("001", "005"), QString());
  EXPECT_EQ(Linhas("CTUA", "001"), QStringList({"mnuCidades", "mnuGeral"}));

  Permite("CTPA", "005", {"mnuEmpresas"});
  QStringList vistos;
  EXPECT_EQ(AtualizaUsuariosDoPerfil("005", [&](const QString& n) { vistos << n; }), 2);
  EXPECT_EQ(vistos, QStringList({"ANA SOUZA", "JOAO"}));
  for (const char* u : {"001", "002"}) EXPECT_EQ(Linhas("CTUA", u), QStringList({"mnuEmpresas"}));
  EXPECT_EQ(Linhas("CTUA", "003"), QStringList({"mnuAjuda"}));
}

}  // namespace
