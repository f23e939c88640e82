// The journal-entry form driven as a user types: document checks, the three ways of giving
// the accounts, history and complement, value, the code-entry mode kept in layout.ini, the
// save through the posting engine and the closing questions.
#include "journal/lancamentos_form.h"

#include <QTest>

#include "platform/ui/field_navigation.h"
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/layoutini.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/livro_teste.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

namespace {

using namespace platform::ui;
using namespace livro;

void LancamentosFormFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

// With ORB_CAPTURA naming a folder, saves how the form looks as <nome>.png there (run under a
// real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to look at it).
void LancamentosFormCaptura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

const QString kTotaisDiferentes = "Diferença nos Totais Déb/Crédito.\r\n\r\n Deseja sair ?";
const QString kTerminar = "Terminar digitação de lançamentos ?";
const QString kDocInexistente = "Documento inexistente. Deseja cadastrar?";

class LancamentosFormTest : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    Historico(kEmpresa, "00003", "TARIFA BANCARIA", "3");
    Historico(kEmpresa, "00004", QString(40, 'N'), "2");
    Reduzido(kCaixa, "101", "00000");
    Reduzido(kBanco, "102", "00007");
  }
  void TearDown() override {
    form.reset();
    mes.reset();
  }

  static void Reduzido(const QString& conta, const QString& acesso, const QString& aux) {
    livro::DefineAcesso(conta, acesso, aux);
  }

  // Opens the form on March 2025 as the browse does.
  TfrmLancamentosContabeisCad& Abre(int tag = 0, const QString& lanc = {}) {
    if (!mes) mes = AbreMes();
    form = std::make_unique<TfrmLancamentosContabeisCad>(*mes, tag, lanc);
    form->show();
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Iniciado());
    return *form;
  }

  // Types a document number and leaves it; true when accepted.
  bool Documento(const QString& doc) {
    form->cmbedtNumDoc->SetText(doc);
    return form->cmbedtNumDocExit();
  }
  // A new document (answering Yes), its partida and total typed.
  void NovoDocumento(ScopedResponder& r, const QString& doc, bool dobrada = false) {
    r.Expect(mrYes).WithText(kDocInexistente).WithCaption("Confirmação!");
    ASSERT_TRUE(Documento(doc));
    (dobrada ? form->rbtnDobrada : form->rbtnSimples)->setChecked(true);
    form->medtSomaDocsExit();
  }
  void Conta(bool debito, const QString& codigo) {
    TComboEdit* e = debito ? form->kitdbedtDebt : form->kitdbedtCred;
    e->SetText(codigo);
    ASSERT_TRUE(form->ValidaConta(debito));
  }
  void Historia(const QString& codigo) {
    form->kitdbedtHist->SetText(codigo);
    ASSERT_TRUE(form->kitdbedtHistExit());
  }

  std::unique_ptr<TMesLancamentos> mes;
  std::unique_ptr<TfrmLancamentosContabeisCad> form;
};

// The balance buttons beside the accounts name the key that does the same.
TEST_F(LancamentosFormTest, BalanceButtonsHintTheirKey) {
  Abre();
  for (const QToolButton* b : {form->sbtDebito, form->sbtCredito})
    EXPECT_EQ(b->toolTip(), "Consulta de saldos [F3]") << b->objectName().toStdString();
}

// A data folder from a DOS-era tree spells the new entry's picture in capitals.
TEST_F(LancamentosFormTest, TheDataFoldersPictureInAnySpellingIsShown) {
  QImage figura(8, 8, QImage::Format_RGB32);
  figura.fill(Qt::blue);
  ASSERT_TRUE(figura.save(QDir(DiretorioDados).filePath("LogoCad.Bmp"), "BMP"));
  Abre();
  EXPECT_FALSE(form->pnlImagem->pixmap().isNull());
}

TEST_F(LancamentosFormTest, DocumentNumbersReservedInvalidAndNew) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  struct Caso {
    QString doc, texto;
  };
  const std::vector<Caso> recusados = {
      {"90000", "Os números de documentos acima de 90000 estão reservados para uso interno do "
                "sistema nas integrações, encerramentos, etc. e por isso não poderão ser "
                "utilizados."},
      {"99999", ""},
      {"00000", "Número de documento Inválido!"},
      {"", "Número de documento Inválido!"},
  };
  for (const Caso& c : recusados) {
    SCOPED_TRACE(c.doc.toStdString());
    auto& e = r.Expect(mrOk);
    if (!c.texto.isEmpty()) e.WithText(c.texto);
    EXPECT_FALSE(Documento(c.doc));
    EXPECT_FALSE(form->bbtnOk->isEnabled());
  }
  // No keeps the number; Yes starts a simple document with its total open.
  r.Expect(mrNo).WithText(kDocInexistente);
  EXPECT_FALSE(Documento("89999"));
  r.Expect(mrYes).WithText(kDocInexistente);
  EXPECT_TRUE(Documento("89999"));
  EXPECT_EQ(form->cmbedtNumDoc->Text(), "89999");
  EXPECT_TRUE(form->gpbPartida->isEnabled());
  EXPECT_TRUE(form->rbtnSimples->isChecked());
  EXPECT_TRUE(form->medtSomaDocs->isEnabled());
  form->medtSomaDocsExit();
  EXPECT_EQ(form->lblPartida->text(), "Partida Simples");
  EXPECT_TRUE(form->bbtnOk->isEnabled());
  EXPECT_EQ(form->kitdbedtNumLanc->Text(), "00001");
  EXPECT_EQ(form->LancamentoAtual, "00001");
}

TEST_F(LancamentosFormTest, FullCodeEntryPostsAndStartsTheNext) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "10");
  form->gpbCodPriRedClick(0);
  form->medtSomaDocs->SetValue(250);
  form->spinDia->SetText("7");
  form->spinDiaExit();
  EXPECT_EQ(form->spinDia->text(), "07");
  Conta(true, kCaixa);
  EXPECT_EQ(form->lblContaDeb->text(), "CAIXA GERAL");
  EXPECT_EQ(form->medtAcessoDeb->Text(), "101");
  Conta(false, kVendas);
  Historia("1");
  EXPECT_EQ(form->lblDescHist->text(), "PAGTO CONFORME NF");
  form->dbmemoComp->setPlainText("NF 123");
  form->curEdtValor->SetValue(100);
  LancamentosFormCaptura(*form, "lancamento_codigo_normal");
  form->bbtnOkClick();

  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 1u);
  const TLancamento& l = lancs[0];
  EXPECT_EQ(l.LANC, "00001");
  EXPECT_EQ(l.DOC, "00010");
  EXPECT_EQ(l.DATA, QDate(2025, 3, 7));
  EXPECT_EQ(l.DEB, kCaixa);
  EXPECT_EQ(l.DEB_ACE, "101");
  EXPECT_EQ(l.DEB_AUX, "00000");
  EXPECT_EQ(l.CRED, kVendas);
  EXPECT_EQ(l.CODHIST, "00001");
  EXPECT_EQ(l.HIST, "NF 123");
  EXPECT_EQ(Centavos(l.VALOR), 10000);
  EXPECT_EQ(l.LANC_PAD, "00000");
  const TDerivados d = LeDerivados(3);
  EXPECT_EQ(d, RecalculaDerivados(*mes));
  EXPECT_EQ(d.totais.at("00010"), std::make_tuple(qint64(10000), qint64(10000), qint64(10000)));
  EXPECT_EQ(d.saldos.at({"1000000000", "1"}), std::make_pair(qint64(10000), qint64(0)));

  // The next entry of the same document is ready.
  EXPECT_EQ(form->LancamentoAtual, "00002");
  EXPECT_FALSE(form->Anterior.has_value());
  EXPECT_EQ(form->kitdbedtNumLanc->Text(), "00002");
  EXPECT_EQ(form->kitdbedtDebt->Text(), "");
  EXPECT_EQ(form->lblTotDeb->text(), "100,00");
  EXPECT_EQ(form->lblTotCred->text(), "100,00");
  EXPECT_EQ(form->lblPartida->text(), "Partida Simples");
  EXPECT_EQ(TfrmLancamentosContabeisCad::UltimosValores[3], kCaixa);

  // Balanced, but short of the 250,00 typed as its total: pending, and the user is told.
  r.Expect(mrYes)
      .WithText("A soma do documento 00010 é 250,00, mas seus lançamentos somam 100,00.\r\n"
                "O documento ficará pendente.\r\n\r\n Deseja sair ?")
      .WithCaption("Atenção!");
  form->reject();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(LancamentosFormTest, ChecksOfTheSaveWriteNothing) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "11");
  form->spinDia->SetText("05");
  struct Caso {
    QString deb, cred;
    double valor;
    QString texto;
  };
  const std::vector<Caso> casos = {
      {"", kVendas, 10, "Conta a débito não foi preenchida. Lançamento não pode ser concluído."},
      {kCaixa, "", 10, "Conta a crédito não foi preenchida. Lançamento não pode ser concluído."},
      {kCaixa, kCaixa, 10, "Conta débito e conta crédito não podem ser iguais."},
      {"1101010000", kVendas, 10,
       "Conta débito é uma conta sintetica. Selecione uma conta Analitica antes de efetuar o "
       "lançamento."},
      {kCaixa, "3999999999", 10, "Conta crédito é uma conta inválida."},
      {kCaixa, kVendas, 0, "Você precisa digitar um valor para esse lançamento."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    form->kitdbedtDebt->SetText(c.deb);
    form->kitdbedtCred->SetText(c.cred);
    form->curEdtValor->SetValue(c.valor);
    r.Expect(mrOk).WithText(c.texto);
    form->bbtnOkClick();
  }
  EXPECT_TRUE(LeLancamentos(3).empty());
  // A pasted negative value is refused and cleared.
  r.Expect(mrOk).WithText("Valor de lançamento inválido").WithCaption("Erro");
  form->curEdtValor->setText("-5,00");
  EXPECT_EQ(form->curEdtValor->Value(), 0);
}

TEST_F(LancamentosFormTest, ReducedCodeCompletesFromThreeDigitsOrTheAuxiliary) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "12");
  form->gpbCodPriRedClick(1);
  EXPECT_TRUE(form->medtAcessoDeb->isVisibleTo(form.get()));
  EXPECT_FALSE(form->kitdbedtDebt->isVisibleTo(form.get()));
  form->medtAcessoDeb->SetText("101");
  EXPECT_EQ(form->kitcmbedtAuxDeb->Text(), "00000");
  EXPECT_EQ(form->lblContaDeb->text(), "CAIXA GERAL");
  // An auxiliary other than 00000 is typed and found on leaving it.
  form->medtAcessoCred->SetText("102");
  EXPECT_EQ(form->lblContaCred->text(), "");
  form->kitcmbedtAuxCred->SetText("7");
  EXPECT_TRUE(form->kitcmbedtAuxExit(false));
  EXPECT_EQ(form->kitcmbedtAuxCred->Text(), "00007");
  EXPECT_EQ(form->lblContaCred->text(), "BANCO A");
  form->spinDia->SetText("03");
  form->curEdtValor->SetValue(40);
  LancamentosFormCaptura(*form, "lancamento_codigo_reduzido");
  form->bbtnOkClick();
  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 1u);
  EXPECT_EQ(lancs[0].DEB, kCaixa);
  EXPECT_EQ(lancs[0].CRED, kBanco);
  EXPECT_EQ(lancs[0].CRE_ACE, "102");
  EXPECT_EQ(lancs[0].CRE_AUX, "00007");
  r.Expect(mrYes).WithText(kTerminar);
  form->reject();
}

TEST_F(LancamentosFormTest, StandardEntryFillsAccountsAndHistory) {
  {
    TZrTable g;
    ASSERT_TRUE(AbreArquivo(g, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(g.LocalizaChave({kEmpresa}));
    g.Edit();
    g.FieldByName("GRUPOLP")->SetAsString("0001");
    g.Post();
    TZrTable p;
    ASSERT_TRUE(AbreArquivo(p, "CGLP", "", "", "", false, false, true));
    for (const QStringList& v : {QStringList{"0001", "00000", "ALUGUEIS", "N", ""},
                                 QStringList{"0001", "00003", kAluguel, kBanco, "00001"}}) {
      p.Append();
      const char* campos[] = {"GRUPO", "CODIGO", "DEBITO", "CREDITO", "HISTORICO"};
      for (int i = 0; i < 5; ++i) p.FieldByName(campos[i])->SetAsString(v[i]);
      p.Post();
    }
  }
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "13");
  ASSERT_TRUE(form->rbtnCodigo[2]->isEnabled());
  form->gpbCodPriRedClick(2);
  EXPECT_FALSE(form->kitdbedtDebt->isEnabled());
  r.Expect(mrOk).WithText("Código de Lançamento Padrão não existe.");
  form->kitdbedtLPadrao->SetText("9");
  EXPECT_FALSE(form->kitdbedtLPadraoExit());
  form->kitdbedtLPadrao->SetText("3");
  ASSERT_TRUE(form->kitdbedtLPadraoExit());
  EXPECT_EQ(form->lblContaDeb->text(), "ALUGUEL");
  EXPECT_EQ(form->lblContaCred->text(), "BANCO A");
  EXPECT_EQ(form->kitcmbedtAuxCred->Text(), "00007");
  EXPECT_EQ(form->lblDescHist->text(), "PAGTO CONFORME NF");
  form->spinDia->SetText("20");
  form->curEdtValor->SetValue(1500);
  LancamentosFormCaptura(*form, "lancamento_padrao");
  form->bbtnOkClick();
  LancamentosFormCaptura(*form, "lancamento_padrao_seguinte");
  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 1u);
  EXPECT_EQ(lancs[0].LANC_PAD, "00003");
  EXPECT_EQ(lancs[0].DEB, kAluguel);
  EXPECT_EQ(lancs[0].CODHIST, "00001");
  r.Expect(mrYes).WithText(kTerminar);
  form->reject();
}

TEST_F(LancamentosFormTest, HistoryRulesCloseOrLimitTheComplement) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "14");
  form->dbmemoComp->setPlainText("TEXTO");
  Historia("3");
  EXPECT_FALSE(form->dbmemoComp->isEnabled());
  EXPECT_EQ(form->dbmemoComp->toPlainText(), "");
  Historia("4");
  EXPECT_TRUE(form->dbmemoComp->isEnabled());
  form->dbmemoComp->setPlainText(QString(199, 'X'));
  EXPECT_EQ(form->dbmemoComp->toPlainText().size(), 159);
  // Going back to a short name leaves the text as it is.
  Historia("1");
  EXPECT_EQ(form->dbmemoComp->toPlainText().size(), 159);
  r.Expect(mrYes).WithText(kTerminar);
  form->reject();
}

TEST_F(LancamentosFormTest, CodeEntryModeIsKeptInLayoutIni) {
  struct Caso {
    QString gravado;
    int item;
  };
  ScopedResponder r(LancamentosFormFalha);
  // The first case finds no key (a fresh station).
  for (const Caso& c : {Caso{QString(), 1}, Caso{"0", 0}, Caso{"x", 1}, Caso{"2", 0}}) {
    SCOPED_TRACE(c.gravado.toStdString());
    if (!c.gravado.isNull()) GravaLayoutTexto("LANCAMENTOS", "Código", c.gravado);
    Abre();
    EXPECT_EQ(form->ModoCodigo(), c.item);
    EXPECT_TRUE(form->rbtnCodigo[size_t(c.item)]->isChecked());
    if (c.gravado.isNull()) {
      EXPECT_EQ(form->rbtnCodigo[1]->text(), "Código Redu&zido");
    }
    form->gpbCodPriRedClick(0);
    EXPECT_EQ(LeLayoutInteiro("LANCAMENTOS", "Código", -1), 0);
    form.reset();
  }
}

TEST_F(LancamentosFormTest, DoubleDocumentCreditOnlyEntryAndUnbalancedClosing) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "20", true);
  EXPECT_EQ(form->lblPartida->text(), "Partida Dobrada ou Múltipla");
  EXPECT_FALSE(form->rbtnCodigo[2]->isEnabled());
  form->spinDia->SetText("15");
  EXPECT_TRUE(form->ValidaConta(true));  // empty side accepted
  Conta(false, kVendas);
  form->curEdtValor->SetValue(90);
  form->bbtnOkClick();
  const TDerivados d = LeDerivados(3);
  EXPECT_EQ(d, RecalculaDerivados(*mes));
  EXPECT_EQ(d.totais.at("00020"), std::make_tuple(qint64(9000), qint64(0), qint64(9000)));
  EXPECT_EQ(std::get<1>(d.movimento.at({"00001", "1"})), "");
  EXPECT_EQ(std::get<1>(d.movimento.at({"00001", "2"})), kVendas);
  // The next entry skips the debit side that this one left empty.
  EXPECT_EQ(form->kitdbedtDebt->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(form->kitdbedtCred->focusPolicy(), Qt::StrongFocus);
  // Both sides in a double document are refused and cleared.
  Conta(true, kCaixa);
  Conta(false, kVendas);
  form->curEdtValor->SetValue(10);
  r.Expect(mrOk).WithTextContaining("somente lançamentos de partidas dobradas");
  form->bbtnOkClick();
  EXPECT_EQ(form->kitdbedtDebt->Text(), "");
  EXPECT_EQ(LeLancamentos(3).size(), 1u);

  // Unbalanced: the difference question comes first and alone.
  r.Expect(mrNo).WithText(kTotaisDiferentes).WithCaption("Atenção!");
  form->reject();
  EXPECT_TRUE(form->isVisible());
  r.Expect(mrYes).WithText(kTotaisDiferentes);
  form->reject();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(LancamentosFormTest, ExistingNumberWhileAddingIsEditedWithoutDuplicate) {
  mes = AbreMes();
  GravaLancamento(*mes, Novo("00030", "00001", kCaixa, kVendas, 100));
  GravaLancamento(*mes, Novo("00030", "00002", kVendas, kCaixa, 100));
  Abre();
  EXPECT_EQ(form->LancamentoAtual, "00003");
  ScopedResponder r(LancamentosFormFalha);
  ASSERT_TRUE(Documento("30"));  // known: no question
  EXPECT_EQ(form->lblTotDeb->text(), "200,00");
  form->kitdbedtNumLanc->SetText("1");
  r.Expect(mrNo).WithText("Este lançamento já existe. Deseja alterar ?").WithDefault(mrNo);
  EXPECT_FALSE(form->kitdbedtNumLancExit());
  r.Expect(mrYes).WithText("Este lançamento já existe. Deseja alterar ?");
  ASSERT_TRUE(form->kitdbedtNumLancExit());
  ASSERT_TRUE(form->Anterior.has_value());
  EXPECT_EQ(form->lblContaDeb->text(), "CAIXA GERAL");
  EXPECT_EQ(form->spinDia->text(), "10");
  EXPECT_FALSE(form->kitdbedtNumLanc->isEnabled());
  form->curEdtValor->SetValue(150);
  Conta(true, kFundoFixo);
  // The changed value moves the document: the user is told.
  r.Expect(mrOk)
      .WithCaption("Informação !")
      .WithTextContaining("Total a Débito: 200,00 para 250,00\r\nTotal a Crédito: 200,00 para 250,00");
  form->bbtnOkClick();

  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 2u);
  EXPECT_EQ(lancs[0].LANC, "00001");
  EXPECT_EQ(lancs[0].DEB, kFundoFixo);
  EXPECT_EQ(Centavos(lancs[0].VALOR), 15000);
  EXPECT_EQ(LeDerivados(3), RecalculaDerivados(*mes));
  // The form goes on adding.
  EXPECT_FALSE(form->Anterior.has_value());
  EXPECT_EQ(form->LancamentoAtual, "00003");
  EXPECT_TRUE(form->kitdbedtNumLanc->isEnabled());

  // Changing an entry (tag 1) saves and closes with no question but the note of the new
  // totals: the document balances.
  form.reset();
  Abre(1, "00002");
  EXPECT_EQ(form->cmbedtNumDoc->Text(), "00030");
  EXPECT_FALSE(form->cmbedtNumDoc->isEnabled());
  form->curEdtValor->SetValue(150);
  r.Expect(mrOk).WithTextContaining("Total a Débito: 250,00 para 300,00");
  form->bbtnOkClick();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Centavos(Lancamento("00002").VALOR), 15000);
  EXPECT_EQ(LeDerivados(3), RecalculaDerivados(*mes));
}

// An entry saved into a month that has its closing is refused with the reason, and nothing
// is written: the closing would no longer match the month.
// PgUp in the value field offers the last value saved: every amount from one cent to the
// largest the books hold comes back to the cent (it used to pass through six significant
// digits: 12.345,67 came back as 12.345,70).
TEST_F(LancamentosFormTest, PgUpOffersTheLastValueToTheCent) {
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "10", true);
  const qint64 casos[] = {1,        10,       99,        1234567,    10000000,   10000001,
                          12345678, 99999999, 123456789, 9999999999, 99999999999};
  int lanc = 0;
  for (const qint64 centavos : casos) {
    SCOPED_TRACE(centavos);
    form->spinDia->SetText("7");
    form->spinDiaExit();
    Conta(true, kCaixa);
    Historia("1");
    form->curEdtValor->SetValue(Reais(centavos));
    form->bbtnOkClick();
    ASSERT_EQ(LeLancamentos(3).size(), size_t(++lanc));
    EXPECT_EQ(Centavos(LeLancamentos(3).back().VALOR), centavos);
    // the next entry: PgUp in the empty value field, as the user presses it
    form->curEdtValor->SetValue(0);
    form->curEdtValor->setFocus();
    QTest::keyClick(form->curEdtValor, Qt::Key_PageUp);
    EXPECT_EQ(Centavos(form->curEdtValor->Value()), centavos);
    form->curEdtValor->SetValue(0);
  }
}

TEST_F(LancamentosFormTest, SaveIntoAClosedMonthIsRefused) {
  LinhaDeEncerramento("03", "2");
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  NovoDocumento(r, "10");
  form->medtSomaDocs->SetValue(100);
  form->spinDia->SetText("7");
  form->spinDiaExit();
  Conta(true, kCaixa);
  Conta(false, kVendas);
  Historia("1");
  form->curEdtValor->SetValue(100);
  const TDerivados antes = LeDerivados(3);
  r.Expect(mrOk).WithCaption("Atenção !").WithTextContaining("já foi encerrado");
  form->bbtnOkClick();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(LeLancamentos(3).empty());
  EXPECT_EQ(LeDerivados(3), antes);
}

}  // namespace

// The way a user types it: the number, Enter, Yes, the total, Enter — the entry area opens on
// the day, through the fields' own exits.
TEST_F(LancamentosFormTest, TypedDocumentAndTotalOpenTheEntryArea) {
  platform::ui::FieldNavigationHook::Install();
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  form->cmbedtNumDoc->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClicks(form->cmbedtNumDoc, "7");
  r.Expect(mrYes).WithText(kDocInexistente);
  QTest::keyClick(form->cmbedtNumDoc, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->cmbedtNumDoc->Text(), "00007");
  ASSERT_EQ(QApplication::focusWidget(), form->medtSomaDocs);
  QTest::keyClicks(form->medtSomaDocs, "1000,00");
  QTest::keyClick(form->medtSomaDocs, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->lblPartida->text(), "Partida Simples");
  EXPECT_TRUE(form->bbtnOk->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), form->spinDia);
}

// A day the month has not is refused with a message and keeps the focus, never brought down
// to the month's last day; a day it has goes on.
TEST_F(LancamentosFormTest, ADayTheMonthHasNotIsRefusedNotClamped) {
  platform::ui::FieldNavigationHook::Install();
  Abre();
  ScopedResponder r(LancamentosFormFalha);
  form->cmbedtNumDoc->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClicks(form->cmbedtNumDoc, "8");
  r.Expect(mrYes).WithText(kDocInexistente);
  QTest::keyClick(form->cmbedtNumDoc, Qt::Key_Return);
  QTest::keyClicks(form->medtSomaDocs, "10,00");
  QTest::keyClick(form->medtSomaDocs, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), form->spinDia);
  const int ultimo = int(form->spinDia->MaxValue);
  r.Expect(mrOk).WithText("Data inválida!");
  // Two digits move on by themselves: the move is refused.
  QTest::keyClicks(form->spinDia, QString::number(ultimo + 1));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form->spinDia);
  EXPECT_EQ(form->spinDia->text(), QString::number(ultimo + 1));
  EXPECT_EQ(r.Pending(), 0);
  platform::ui::FieldNavigationHook::Uninstall();
}
