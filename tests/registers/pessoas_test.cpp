// Partners, accountants and responsibles driven through their windows.
#include "registers/pessoas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "registers/cidades.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class PessoasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    Linha("GECD", {{"CODIGO", "3304557"}, {"NOME", "Rio de Janeiro"}, {"UF", "RJ"}});
  }
  TDadosTemp d;
};

TEST_F(PessoasTest, ChecksInOrder) {
  TZrTable gesr;
  ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
  gesr.Append();
  QString campo;
  const struct {
    const char* campo;
    const char* valor;
    const char* mensagem;
    const char* foco;
  } passos[] = {
      {"CODIGO", "0001", "Campo Nome não foi preenchido.", "NOME"},
      {"NOME", "ANA", "Campo Tipo de documento não foi preenchido.", "TIPO_DOC"},
      {"TIPO_DOC", "1", "Campo Número do documento não foi preenchido.", "NUM_DOC"},
      {"NUM_DOC", "52998224725", "", ""},
      // A number of the other kind's length is refused whatever its check digits.
      {"TIPO_DOC", "0", "Número do documento inválido: um C.N.P.J. tem 14 dígitos.", "NUM_DOC"},
      {"NUM_DOC", "11222333000181", "", ""},
      {"TIPO_DOC", "1", "Número do documento inválido: um C.P.F. tem 11 dígitos.", "NUM_DOC"},
  };
  for (const auto& p : passos) {
    gesr.FieldByName(p.campo)->SetAsString(p.valor);
    campo.clear();
    EXPECT_EQ(VerificaPessoa(gesr, &campo), QString::fromUtf8(p.mensagem));
    EXPECT_EQ(campo, p.foco);
  }
  gesr.Cancel();
}

TEST_F(PessoasTest, InsertEditRefusedDeleteAndListing) {
  TfrmSocContRespCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmSocContRespCad&>(dlg);
    Mostra(cad);
    EXPECT_TRUE(cad.chkContador->isEnabled());
    EXPECT_FALSE(cad.dbedtCRC->isEnabled());
    Digita(cad.dbedtCodigo, "7");
    answers.Expect(mrOk).WithCaption("Atenção!").WithText("Campo Nome não foi preenchido.");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNome);
    Digita(cad.dbedtNome, "maria contadora");
    Escolhe(cad.dbcboTipoDoc, "C.P.F.");
    EXPECT_EQ(cad.lblNumDoc->text(), "C.P.F.");
    // A wrong number is questioned when left; No lets the user go on.
    Digita(cad.dbedtNumDoc, "12345678900");
    answers.Expect(mrNo).WithText("Número do documento inválido!\rDeseja corrigir?");
    cad.dbedtRG->setFocus();
    QCoreApplication::processEvents();
    Digita(cad.dbedtNumDoc, "52998224725");
    cad.dbedtRG->setFocus();
    QTest::mouseClick(cad.chkContador, Qt::LeftButton);
    EXPECT_TRUE(cad.dbedtCRC->isEnabled());
    Digita(cad.dbedtCRC, "RJ-123456/O");
    // A city code the register lacks is registered on the spot.
    // A city the program opens by itself is asked for first, No the default.
    answers.Expect(mrYes)
        .WithText("Código 3550308 inexistente. Deseja cadastrar ?")
        .WithDefault(mrNo);
    answers.ExpectDialog([&](QDialog& c) {
      auto& cidade = dynamic_cast<TfrmCidadesCad&>(c);
      Mostra(cidade);
      EXPECT_EQ(cidade.dbedtCodigo->Text().remove(QRegularExpression("\\D")), "3550308");
      Digita(cidade.dbedtNome, "Sao Paulo");
      Escolhe(cidade.dbcboUF, "SP");
      QTest::mouseClick(cidade.bbtnOk, Qt::LeftButton);
      return cidade.result();
    });
    Digita(cad.dbedtCodMun, "3550308");
    cad.dbedtEmail->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cad.lblCidade->text(), "SAO PAULO - SP");
    Digita(cad.dbedtEmail, "maria@contab.com.br");
    Captura(cad, "TfrmSocContRespCad");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Coluna("GESR", "CODIGO"), QStringList({"0007"}));
  EXPECT_EQ(Coluna("GESR", "NOME"), QStringList({"MARIA CONTADORA"}));
  EXPECT_EQ(Coluna("GESR", "CONTADOR"), QStringList({"1"}));
  EXPECT_EQ(Coluna("GESR", "SOCIO"), QStringList({"0"}));
  EXPECT_EQ(Coluna("GESR", "CRC"), QStringList({"RJ-123456/O"}));
  EXPECT_EQ(Coluna("GESR", "NUMERO"), QStringList({"00000"}));
  EXPECT_EQ(Coluna("GESR", "COD_MUN"), QStringList({"3550308"}));
  EXPECT_EQ(Coluna("GECD", "CODIGO"), QStringList({"3304557", "3550308"}));
  EXPECT_EQ(w.tab->FieldByName("NUM_DOC")->DisplayText(), "529.982.247-25");
  EXPECT_EQ(w.tab->FieldByName("CONTADOR")->DisplayText(), "SIM");

  // From the browse the accountant may lose the role, and the CRC goes with it.
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmSocContRespCad&>(dlg);
    Mostra(cad);
    EXPECT_TRUE(cad.chkContador->isChecked());
    QTest::mouseClick(cad.chkContador, Qt::LeftButton);
    QTest::mouseClick(cad.chkSocio, Qt::LeftButton);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Coluna("GESR", "CONTADOR"), QStringList({"0"}));
  EXPECT_EQ(Coluna("GESR", "SOCIO"), QStringList({"1"}));
  EXPECT_EQ(Coluna("GESR", "CRC"), QStringList({""}));

  d.Empresa("0001", "ALFA", "2024");
  Linha("CGSO", {{"CODIGO", "0007"}}, "0001");
  answers.Expect(mrOk).WithTextContaining("Sócio/responsável da empresa 0001 - ALFA");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Coluna("GESR", "CODIGO").size(), 1);

  const QStringList impresso = Listagem(w, "0007", "0007");
  for (const char* t :
       {"CADASTRO DE SOCIOS, CONTADORES E RESPONSAVEIS", "MARIA CONTADORA", "529.982.247-25",
        "CPF:", "CIDADE:", "SAO PAULO", "NUMERO:", "00000", "E-MAIL:", "maria@contab.com.br"})
    EXPECT_TRUE(impresso.contains(t)) << t << " in " << impresso.join("|").toStdString();
}

TEST(PessoasTextos, DocumentLabelByKind) {
  const struct {
    const char *tipo, *rotulo;
  } casos[] = {{"0", "CNPJ:"}, {"1", "CPF:"}, {"", "DOC:"}, {"2", "DOC:"}};
  for (const auto& c : casos) EXPECT_EQ(RotuloDocumento(c.tipo), c.rotulo) << c.tipo;
}

// Opened by the company dialog for its accountant, the role cannot be removed there.
TEST_F(PessoasTest, AccountantRoleIsLockedFromTheCompanyDialog) {
  TZrTable gesr;
  ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
  TDataSource fonte(&gesr);
  gesr.Insert();
  gesr.FieldByName("CODIGO")->SetAsString("0003");
  gesr.FieldByName("CONTADOR")->SetAsString("1");
  TCadastroDeOutroForm escopo(&fonte);
  TfrmSocContRespCad cad;
  cad.Papel = TfrmSocContRespCad::papelContador;
  ScopedResponder answers(Falha);
  Mostra(cad);
  EXPECT_TRUE(cad.chkContador->isChecked());
  EXPECT_FALSE(cad.chkContador->isEnabled());
  EXPECT_TRUE(cad.chkSocio->isEnabled());
  EXPECT_TRUE(cad.dbedtCRC->isEnabled());
  Digita(cad.dbedtNome, "JOAO");
  Digita(cad.dbedtNumDoc, "11222333000181");
  answers.Expect(mrOk).WithText(
      "O e-mail informado não é um e-mail válido. Favor proceder a correção !");
  Digita(cad.dbedtEmail, "joao.com");
  cad.dbedtRG->setFocus();
  QCoreApplication::processEvents();
  Digita(cad.dbedtEmail, "joao@x.com");
  QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
  EXPECT_FALSE(cad.isVisible());
  EXPECT_EQ(Coluna("GESR", "CONTADOR"), QStringList({"1"}));
  EXPECT_EQ(Coluna("GESR", "NUM_DOC"), QStringList({"11222333000181"}));
}

// The document takes the mask of its kind; masked fields store the digits alone.
// A wrong number refused on leaving keeps the focus, and the key or click that left it does
// nothing more: one box, nothing stored.
TEST_F(PessoasTest, AWrongNumberCorrectedKeepsTheFocusWithOneBox) {
  TZrTable gesr;
  ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
  TDataSource fonte(&gesr);
  gesr.Insert();
  gesr.FieldByName("CODIGO")->SetAsString("0004");
  TCadastroDeOutroForm escopo(&fonte);
  TfrmSocContRespCad cad;
  ScopedResponder answers(Falha);
  Mostra(cad);
  Digita(cad.dbedtNome, "ANA");
  cad.dbedtNumDoc->setFocus();
  QTest::keyClicks(cad.dbedtNumDoc, "11222333000100");
  answers.Expect(mrYes).WithText("Número do documento inválido!\rDeseja corrigir?");
  QTest::keyClick(cad.dbedtNumDoc, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNumDoc);
  answers.Expect(mrYes).WithText("Número do documento inválido!\rDeseja corrigir?");
  QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(cad.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), cad.dbedtNumDoc);
  EXPECT_TRUE(Coluna("GESR", "CODIGO").isEmpty());
  answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
  cad.reject();
}

TEST_F(PessoasTest, MasksFollowTheDocumentKindAndStoreDigits) {
  TZrTable gesr;
  ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
  TDataSource fonte(&gesr);
  gesr.Insert();
  gesr.FieldByName("CODIGO")->SetAsString("0004");
  const QString cnpj = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_");
  const QString cpf = QStringLiteral("999\\.999\\.999\\-99;0;_");
  {
    TCadastroDeOutroForm escopo(&fonte);
    TfrmSocContRespCad cad;
    ScopedResponder answers(Falha);
    Mostra(cad);
    EXPECT_EQ(cad.dbedtNumDoc->EditMask(), cnpj);
    EXPECT_EQ(cad.dbedtCPFContato->EditMask(), cpf);
    const struct {
      TDBEdit* edit;
      const char* mascara;
    } mascaras[] = {{cad.dbedtNumero, "99999;0; "},     {cad.dbedtCEP, "99\\.999\\-999;0;_"},
                    {cad.dbedtDDD, "999;0; "},          {cad.dbedtTelefone, "99999999;0; "},
                    {cad.dbedtFax, "99999999;0; "}};
    for (const auto& m : mascaras) EXPECT_EQ(m.edit->EditMask(), m.mascara);
    EXPECT_EQ(cad.dbedtCodMun->EditMask(), "99\\-99999;0;_");
    Digita(cad.dbedtNome, "ANA");
    Escolhe(cad.dbcboTipoDoc, "C.P.F.");
    EXPECT_EQ(cad.dbedtNumDoc->EditMask(), cpf);
    EXPECT_EQ(cad.lblNumDoc->text(), "C.P.F.");
    Digita(cad.dbedtNumDoc, "52998224725");
    EXPECT_EQ(cad.dbedtNumDoc->displayText(), "529.982.247-25");
    Digita(cad.dbedtCEP, "20040020");
    EXPECT_EQ(cad.dbedtCEP->displayText(), "20.040-020");
    Digita(cad.dbedtTelefone, "22223333");
    Escolhe(cad.dbcboTipoDoc, "C.N.P.J.");
    EXPECT_EQ(cad.dbedtNumDoc->EditMask(), cnpj);
    EXPECT_EQ(cad.lblNumDoc->text(), "C.N.P.J.");
    Escolhe(cad.dbcboTipoDoc, "C.P.F.");
    Digita(cad.dbedtNumDoc, "52998224725");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_FALSE(cad.isVisible());
  }
  EXPECT_EQ(Coluna("GESR", "NUM_DOC"), QStringList({"52998224725"}));
  EXPECT_EQ(Coluna("GESR", "CEP"), QStringList({"20040020"}));
  EXPECT_EQ(Coluna("GESR", "TELEFONE"), QStringList({"22223333"}));
  EXPECT_EQ(Coluna("GESR", "TIPO_DOC"), QStringList({"1"}));

  // An existing person is shown without a mask on the number until the kind is changed.
  gesr.Edit();
  TCadastroDeOutroForm escopo(&fonte);
  TfrmSocContRespCad cad;
  ScopedResponder answers(Falha);
  Mostra(cad);
  EXPECT_TRUE(cad.dbedtNumDoc->EditMask().isEmpty());
  EXPECT_EQ(cad.dbedtCPFContato->EditMask(), cpf);
  EXPECT_EQ(cad.lblNumDoc->text(), "C.P.F.");
  cad.reject();
}

}  // namespace
