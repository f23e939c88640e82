// The asset register windows: the browse with its key search, deletion and listing query,
// the edit form's derived values and checks, and the asset look-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "assets/bens_cad.h"
#include "assets/bens_con.h"
#include "assets/bens_f2.h"
#include "assets/bens_procura.h"
#include "assets/rel_comum.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/dbe/query.h"
#include "platform/ui/scoped_responder.h"
#include "tests/assets/ativo_teste.h"
#include "tests/common/qstring_printer.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

void FalhaBens(const QString& m) { ADD_FAILURE() << m.toStdString(); }

void CapturaBens(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

}  // namespace

TEST(ChaveContaBem, AccountsOfDifferentLengthsSortAsTheRegisterKey) {
  using relativo::ChaveContaBem;
  // "11" with a high number must come before "1101" with a low one, as on the CGACA tag.
  EXPECT_LT(ChaveContaBem("11", "9999999999"), ChaveContaBem("1101", "0000000001"));
  EXPECT_LT(ChaveContaBem("1101", "0000000009"), ChaveContaBem("1102", "0000000001"));
  EXPECT_EQ(ChaveContaBem("12", "1").size(), 29);
}

class BensTeste : public TAtivoTeste {
 protected:
  void SetUp() override {
    TAtivoTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
    TZrTable cf;
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    const char* grupos[] = {"1", "2", "3", "4", "5", "0", "0", "4", "0"};
    for (int n = 1; n <= 9; ++n) cf.FieldByName(QStringLiteral("CODGRP%1").arg(n))->SetAsString(grupos[n - 1]);
    cf.Post();
  }
  void BemEm(const QString& conta, const QString& numero, const QString& tipo = "0") {
    bens.Append();
    bens.FieldByName(CGAC::CONTA)->SetAsString(conta);
    bens.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    bens.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
    bens.FieldByName(CGAC::DESCRICAO)->SetAsString("BEM " + conta + numero);
    bens.FieldByName("TIPOBEM")->SetAsString(tipo);
    bens.FieldByName("NATUBEM")->SetAsString("0");
    bens.FieldByName(CGAC::QTINICIAL)->SetAsFloat(1);
    bens.FieldByName(CGAC::VRAQUIS)->SetAsFloat(100);
    bens.FieldByName(CGAC::QTIND)->SetAsFloat(100);
    bens.Post();
  }
  int Conta(TZrTable& t, const QString& numero) {
    int n = 0;
    for (t.First(); !t.Eof(); t.Next())
      if (livro::T(t, CGAC::NUMEROBEM) == numero) ++n;
    return n;
  }
  // An asset with a write-off, a balance row and a write-off line.
  void BemComLinhas(const QString& numero, const QDate& data) {
    Bem(Novo(numero));
    Baixa(numero, data, "001", "0", 0, 0, false, 1.0);
    saldos.Append();
    saldos.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
    saldos.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    saldos.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
    saldos.FieldByName(CGAS::DATA)->SetAsDate(data);
    saldos.FieldByName(CGAS::FLAG)->SetAsString("1");
    saldos.Post();
    lucroPrej.Append();
    lucroPrej.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
    lucroPrej.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    lucroPrej.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
    lucroPrej.FieldByName(CGAL::BXDATA)->SetAsDate(data);
    lucroPrej.FieldByName(CGAL::BXSEQ)->SetAsString("001");
    lucroPrej.FieldByName(CGAL::SEQLANC)->SetAsString("2");
    lucroPrej.Post();
  }
  void FechaTabelasTeste() {
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }
};

TEST_F(BensTeste, GroupDigitsComeFromTheChartConfiguration) {
  TZrTable cf;
  ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
  cf.First();
  const TDigitosGrupo g = LeDigitosGrupo(cf);
  EXPECT_EQ(g.Ativo, "1");
  EXPECT_EQ(g.Passivo, "2");
  EXPECT_EQ(g.Despesa, "48");  // every digit of kind "4", in order
}

// The interval is a range of the key (account, number): an asset of an account between the
// ends is listed whatever its number; at the ends the number decides.
TEST_F(BensTeste, ListingIntervalIsAKeyRangeWithTheAccountsInTheMiddle) {
  BemEm("1101010001", "0000000001");  // before the start: same account, lower number
  BemEm("1101010001", "0000000005");  // the start itself
  BemEm("1102000000", "0000000001");  // middle account, number below both ends
  BemEm("1102000000", "0000000009");  // middle account, number above both ends
  BemEm("1200000000", "0000000003");  // the end itself
  BemEm("1200000000", "0000000004");  // after the end
  BemEm("1102000000", "0000000002", "1");  // other type
  TOpcoesRelBens o;
  o.Intervalo = true;
  o.ContaIni = "1101010001";
  o.NumeroIni = "0000000005";
  o.ContaFim = "1200000000";
  o.NumeroFim = "0000000003";
  dbe::TQuery q;
  q.SetDatabaseName(bens.DatabaseName());
  PreparaConsultaBens(q, o);
  q.Open();
  QStringList achados;
  for (q.First(); !q.Eof(); q.Next())
    achados << livro::T(q, CGAC::CONTA) + "/" + livro::T(q, CGAC::NUMEROBEM);
  EXPECT_EQ(achados, (QStringList{"1101010001/0000000005", "1102000000/0000000001",
                                  "1102000000/0000000009", "1200000000/0000000003"}));
}

TEST_F(BensTeste, DeletingRemovesTheDependentRowsOfThatAssetOnly) {
  BemComLinhas("0000000001", QDate(2025, 3, 31));
  BemComLinhas("0000000002", QDate(2025, 3, 31));
  VaiBem("0000000001");
  EXPECT_TRUE(VerMovimento(ChaveBem(bens), livro::kEmpresa, livro::kAno));
  EXPECT_EQ(ExcluiBem(bens), "");
  for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej}) {
    EXPECT_EQ(Conta(*t, "0000000001"), 0) << t->ZRArquivo().toStdString();
    EXPECT_EQ(Conta(*t, "0000000002"), 1) << t->ZRArquivo().toStdString();
  }
  EXPECT_FALSE(VerMovimento({ativo::kConta, "0000000001", ativo::kAquis}, livro::kEmpresa, livro::kAno));
}

TEST_F(BensTeste, DeletingIsRefusedWhenAMonthOfItsRowsIsClosed) {
  BemComLinhas("0000000001", QDate(2025, 3, 31));
  Linha("CGSC", livro::kEmpresa, livro::kAno, {"CONTAS", "MES", "TIPO"}, {livro::kCaixa, "04", "2"});
  VaiBem("0000000001");
  EXPECT_EQ(ExcluiBem(bens).toStdString(), "O mês 03/2025 está encerrado.\rO bem não pode ser excluído.");
  for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej}) EXPECT_EQ(Conta(*t, "0000000001"), 1);
}

TEST_F(BensTeste, QuantityOfIndexUnitsFollowsTheIndexValue) {
  const struct {
    double vrAquis, vrBalanco, vrInd, esperado;
  } casos[] = {{1000.00, 0, 1.0641, 939.7613}, {1000.00, 1500.00, 1.3333, 1125.0281},
               {0, 0, 1.5, 7.0}};
  for (const auto& c : casos) {
    bens.Append();
    bens.FieldByName(CGAC::VRAQUIS)->SetAsFloat(c.vrAquis);
    bens.FieldByName(CGAC::VRBALANCO)->SetAsFloat(c.vrBalanco);
    bens.FieldByName(CGAC::QTIND)->SetAsFloat(7.0);
    bens.FieldByName(CGAC::VRIND)->SetAsFloat(c.vrInd);
    AjustaQuantidadeIndices(bens);
    EXPECT_EQ(DezMilesimos(bens.FieldByName(CGAC::QTIND)->AsFloat()), DezMilesimos(c.esperado));
    bens.Cancel();
  }
}

class BensJanela : public BensTeste {
 protected:
  void SetUp() override {
    BensTeste::SetUp();
    if (IsSkipped()) return;
    // Index 01: 1.0641 from 2020, 1.3333 from December 2024.
    TZrTable cg;
    ASSERT_TRUE(AbreArquivo(cg, "CGCG", "", "", "", false, false, true));
    cg.First();
    cg.Edit();
    cg.FieldByName("CODUFIR")->SetAsString("01");
    cg.Post();
    Linha("CGMV", "", "", {"CODIGO", "DATA", "VALOR"}, {"01", "01/01/2020", "1.0641"});
    Linha("CGMV", "", "", {"CODIGO", "DATA", "VALOR"}, {"01", "01/12/2024", "1.3333"});
  }
  // corpo on the edit dialog the window's next action opens, shown; its answer closes it.
  static void NoCadastro(ScopedResponder& r, std::function<int(TfrmBensCad&)> corpo) {
    r.ExpectDialog([corpo = std::move(corpo)](QDialog& d) {
      auto& c = dynamic_cast<TfrmBensCad&>(d);
      c.show();
      return corpo(c);
    });
  }
  // The test account's key with numero typed in a new asset's form, the date left.
  static bool DigitaChave(TfrmBensCad& c, TDataSet& t, const QString& numero) {
    t.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
    t.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    t.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
    return c.dbdtedtAquisicaoExit();
  }
  // "Sim" to changing the asset the typed key names.
  static auto& AlteraExistente(ScopedResponder& r) {
    return r.Expect(mrYes).WithCaption("Atenção !").WithText("Codigo já cadastrado. Deseja alterar ?");
  }
};

TEST_F(BensJanela, TheBrowseDeletesAnAssetWithItsRowsAfterTwoQuestions) {
  BemComLinhas("0000000001", QDate(2025, 3, 31));
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  ASSERT_TRUE(f.tab->Active());
  f.tab->First();
  respostas.Expect(mrYes).WithCaption("Confirmação !").WithText("Confirma a exclusão ?");
  respostas.ExpectButton("&Cancelar").WithCaption("Atenção").WithTextContaining("Este bem já possui movimento no ativo!");
  f.mnuExcluirClick();
  EXPECT_FALSE(f.tab->IsEmpty());
  respostas.Expect(mrYes).WithText("Confirma a exclusão ?");
  respostas.ExpectButton("&Apagar");
  f.mnuExcluirClick();
  EXPECT_EQ(respostas.Pending(), 0);
  EXPECT_TRUE(f.tab->IsEmpty());
  AbreTabelas();
  for (TZrTable* t : {&saldos, &baixas, &lucroPrej}) EXPECT_EQ(Conta(*t, "0000000001"), 0);
  // An empty register: nothing is asked.
  f.mnuExcluirClick();
}

// The report page's interval: accounts typed short are the chart's codes.
TEST_F(BensJanela, ReportIntervalReadsAccountsTypedShortAsTheChartsCodes) {
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  f.show();
  f.rbSelect->setChecked(true);
  for (auto [campo, digitado] : {std::pair{f.cbedtContaIni, "12"}, {f.cbedtContaFim, "2"}}) {
    campo->setEnabled(true);
    campo->setFocus();
    campo->SetText(QString());
    QTest::keyClick(campo, Qt::Key_Home);
    QTest::keyClicks(campo, digitado);
  }
  const TOpcoesRelBens o = f.OpcoesRelatorio();
  EXPECT_EQ(o.ContaIni, ativo::kConta);
  EXPECT_EQ(o.ContaFim, "2000000000");
}

TEST_F(BensJanela, InsertDerivesTheIndexAndEditOfAMovedAssetLocksItsValues) {
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  ASSERT_TRUE(f.tab->Active());
  EXPECT_EQ(f.DigitosGrupoDespesa, "48");
  NoCadastro(respostas, [&](TfrmBensCad& c) {
    QApplication::setActiveWindow(&c);
    EXPECT_EQ(c.stbPainel0->text(), "Modo : Inclusão");
    EXPECT_FALSE(c.bbtnOk->isEnabled());
    TDataSet& t = *f.tab;
    // Typed as the user does: leaving the number towards the date fills it with zeros.
    QTest::keyClicks(c.dbedtConta, ativo::kConta);
    QTest::keyClick(c.dbedtConta, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.dbedtNumero);
    QTest::keyClicks(c.dbedtNumero, "123");
    QTest::keyClick(c.dbedtNumero, Qt::Key_Tab);
    EXPECT_EQ(livro::T(t, CGAC::NUMEROBEM), "0000000123");
    QTest::keyClicks(c.dbdtedtAquisicao, "15062020");
    QTest::keyClick(c.dbdtedtAquisicao, Qt::Key_Tab);
    EXPECT_EQ(t.FieldByName(CGAC::DATAAQUIS)->AsDate(), QDate(2020, 6, 15));
    t.FieldByName(CGAC::DESCRICAO)->SetAsString("TORNO");
    t.FieldByName("TIPOBEM")->SetAsString("0");
    t.FieldByName("NATUBEM")->SetAsString("0");
    t.FieldByName(CGAC::QTINICIAL)->SetAsString("2");
    t.FieldByName(CGAC::VRAQUIS)->SetAsFloat(1000);
    EXPECT_EQ(c.dbcboTpBem->ItemIndex(), 0);
    EXPECT_EQ(c.dbcboNatuBem->currentText(), "Original");
    EXPECT_TRUE(c.dbcledtVrAquisExit());
    EXPECT_EQ(DezMilesimos(t.FieldByName(CGAC::VRIND)->AsFloat()), 10641);
    EXPECT_EQ(DezMilesimos(t.FieldByName(CGAC::QTIND)->AsFloat()), 9397613);
    EXPECT_EQ(c.dbtxtVrIndice->text(), "1,0641");
    // A balance date: its index value and the balance value over it.
    t.FieldByName(CGAC::DATABAL)->SetAsDate(QDate(2024, 12, 31));
    t.FieldByName(CGAC::VRBALANCO)->SetAsFloat(1500);
    EXPECT_TRUE(c.dbdtedtBalancoExit(false));
    EXPECT_EQ(DezMilesimos(t.FieldByName(CGAC::VRIND)->AsFloat()), 13333);
    EXPECT_EQ(DezMilesimos(t.FieldByName(CGAC::QTIND)->AsFloat()), 11250281);
    c.VerificaDadosGravar();
    EXPECT_TRUE(c.bbtnOk->isEnabled()) << c.dbedtConta->Text().toStdString() << "|"
                                       << c.dbedtNumero->Text().toStdString() << "|"
                                       << c.dbedtNome->Text().toStdString() << "|"
                                       << c.dbcledtVrAquis->Text().toStdString() << "|"
                                       << c.dbcboTpBem->ItemIndex() << c.dbcboNatuBem->ItemIndex() << "|"
                                       << c.dbedtQtdBens->Text().toStdString();
    CapturaBens(c, "bens_cad");
    c.bbtnOkBensClick();
    EXPECT_EQ(t.State(), dsInsert);  // the next asset
    EXPECT_EQ(c.stbPainel0->text(), "Modo : Inclusão");
    c.done(QDialog::Rejected);
    return int(QDialog::Rejected);
  });
  f.mnuIncluirClick();
  ASSERT_EQ(f.tab->RecordCount(), 1);
  f.tab->First();
  EXPECT_EQ(livro::T(*f.tab, CGAC::NUMEROBEM), "0000000123");
  EXPECT_EQ(CentavosPar(f.tab->FieldByName(CGAC::VRBALANCO)->AsFloat()), 150000);

  // With a balance row the asset opens with its values locked and OK enabled.
  {
    TZrTable s;
    ASSERT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    s.Append();
    s.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
    s.FieldByName(CGAC::NUMEROBEM)->SetAsString("0000000123");
    s.FieldByName(CGAC::DATAAQUIS)->SetAsDate(QDate(2020, 6, 15));
    s.FieldByName(CGAS::DATA)->SetAsDate(QDate(2025, 1, 31));
    s.Post();
  }
  NoCadastro(respostas, [&](TfrmBensCad& c) {
    EXPECT_EQ(c.stbPainel0->text(), "Modo : Alteração");
    EXPECT_TRUE(c.bbtnOk->isEnabled());
    EXPECT_FALSE(c.dbcledtVrAquis->isEnabled());
    EXPECT_FALSE(c.dbedtTxDepr->isEnabled());
    EXPECT_FALSE(c.dbcboTpBem->isEnabled());
    EXPECT_TRUE(c.dbedtFornecedor->isEnabled());
    f.tab->FieldByName("FORNECEDOR")->SetAsString("ACME");
    c.bbtnOkBensClick();
    return c.result();
  });
  f.mnuAlterarClick();
  EXPECT_EQ(livro::T(*f.tab, "FORNECEDOR"), "ACME");
  EXPECT_EQ(respostas.Pending(), 0);
}

// A new asset typed with an existing asset's key turns, with Sim, into an edit of that asset.
// When another station deletes it while the question waits, the form goes on with a new asset
// of the typed key, and no other asset is put in edit.
TEST_F(BensJanela, ANewAssetWithAnExistingKeyTurnsIntoAnEditOfItWhileItExists) {
  BemEm(ativo::kConta, "0000000003");
  BemEm(ativo::kConta, "0000000007");
  FechaTabelasTeste();
  const QString tres = "BEM " + ativo::kConta + "0000000003";
  const QString sete = "BEM " + ativo::kConta + "0000000007";
  for (const bool apagadoNoMeio : {false, true}) {
    ScopedResponder respostas(FalhaBens);
    TfrmBensCon f;
    NoCadastro(respostas, [&](TfrmBensCad& c) {
      TDataSet& t = *f.tab;
      EXPECT_TRUE(DigitaChave(c, t, "0000000007"));
      EXPECT_EQ(t.State(), apagadoNoMeio ? dsInsert : dsEdit);
      EXPECT_EQ(livro::T(t, CGAC::NUMEROBEM), "0000000007");
      EXPECT_EQ(livro::T(t, CGAC::DESCRICAO), apagadoNoMeio ? QString() : sete);
      EXPECT_EQ(c.dbedtConta->isEnabled(), apagadoNoMeio);
      EXPECT_EQ(c.dbdtedtAquisicao->isEnabled(), apagadoNoMeio);
      EXPECT_EQ(c.stbPainel0->text() == "Modo : Alteração", !apagadoNoMeio);
      return int(QDialog::Rejected);
    });
    auto& pergunta = AlteraExistente(respostas);
    if (apagadoNoMeio)
      pergunta.Meanwhile([] {
        TZrTable outra;
        ASSERT_TRUE(AbreBens(outra, livro::kEmpresa, livro::kAno));
        outra.SetIndexName(CGAC::TagChave);
        ASSERT_TRUE(outra.FindKey({ativo::kConta, "0000000007", ativo::kAquis}));
        outra.Delete();
      });
    f.mnuIncluirClick();
    QStringList vivos;  // walked: a deleted record stays in the file's count
    for (f.tab->First(); !f.tab->Eof(); f.tab->Next()) vivos << livro::T(*f.tab, CGAC::DESCRICAO);
    EXPECT_EQ(vivos, apagadoNoMeio ? QStringList({tres}) : QStringList({tres, sete}));
    EXPECT_EQ(respostas.Pending(), 0);
  }
}

namespace {

// The register's files, byte for byte.
QByteArray ArquivosBens(const TZrTable& t) {
  QByteArray tudo;
  const QDir pasta(t.DatabaseName());
  for (const QString& nome : pasta.entryList({"CGAC*"}, QDir::Files, QDir::Name)) {
    QFile f(pasta.filePath(nome));
    if (f.open(QIODevice::ReadOnly)) tudo += nome.toLatin1() + f.readAll();
  }
  return tudo;
}

// The account, number and date typed as the user types them, the rest of a whole asset set.
void DigitaBemNovo(TfrmBensCad& c, TDataSet& t, const QString& numero) {
  QApplication::setActiveWindow(&c);
  c.dbedtConta->setFocus();
  QTest::keyClicks(c.dbedtConta, ativo::kConta);
  QTest::keyClick(c.dbedtConta, Qt::Key_Tab);
  QTest::keyClicks(c.dbedtNumero, numero);
  QTest::keyClick(c.dbedtNumero, Qt::Key_Tab);
  QTest::keyClicks(c.dbdtedtAquisicao, ativo::kAquis.toString("ddMMyyyy"));
  QTest::keyClick(c.dbdtedtAquisicao, Qt::Key_Tab);
  t.FieldByName(CGAC::DESCRICAO)->SetAsString("TORNO");
  t.FieldByName("TIPOBEM")->SetAsString("0");
  t.FieldByName("NATUBEM")->SetAsString("0");
  t.FieldByName(CGAC::QTINICIAL)->SetAsString("1");
  t.FieldByName(CGAC::VRAQUIS)->SetAsFloat(1000);
  c.VerificaDadosGravar();
}

// Back from the description to the number, as typed: the date lets the focus go back.
void VoltaAoNumero(TfrmBensCad& c) {
  QTest::keyClick(c.dbedtNome, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClick(c.dbdtedtAquisicao, Qt::Key_Tab, Qt::ShiftModifier);
}

}  // namespace

// OK clicked while the number may not be left (only the date and the account may follow it):
// the click does nothing, the asset stays as typed and unsaved, and no box comes at all.
TEST_F(BensJanela, OkClickedWhileTheNumberRefusesToBeLeftSavesNothing) {
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  const QByteArray antes = ArquivosBens(*f.tab);
  NoCadastro(respostas, [&](TfrmBensCad& c) {
    TDataSet& t = *f.tab;
    DigitaBemNovo(c, t, "123");
    EXPECT_TRUE(c.bbtnOk->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), c.dbedtNome);
    VoltaAoNumero(c);
    EXPECT_EQ(QApplication::focusWidget(), c.dbedtNumero);
    QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), c.dbedtNumero);
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_EQ(livro::T(t, CGAC::DESCRICAO), "TORNO");
    EXPECT_EQ(ArquivosBens(*f.tab), antes);
    return int(QDialog::Rejected);
  });
  f.mnuIncluirClick();
  EXPECT_TRUE(f.tab->IsEmpty());
  EXPECT_EQ(respostas.Pending(), 0);
}

// Cancela while an asset is typed asks first, and Enter there keeps what was typed.
TEST_F(BensJanela, CancelaAsksWithNoAsTheDefaultAndKeepsTheTypedAsset) {
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  NoCadastro(respostas, [&](TfrmBensCad& c) {
    TDataSet& t = *f.tab;
    DigitaBemNovo(c, t, "123");
    respostas.Expect(mrNo)
        .WithCaption("Confirmação!")
        .WithText("Deseja cancelar operação?")
        .WithDefault(mrNo);
    QTest::mouseClick(c.bbtnCancela, Qt::LeftButton);
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_EQ(livro::T(t, CGAC::DESCRICAO), "TORNO");
    return int(QDialog::Rejected);
  });
  f.mnuIncluirClick();
  EXPECT_EQ(respostas.Pending(), 0);
}

// A key made an existing asset's after the date was left (the number typed again, then back
// to the account) is checked again by OK: No to changing that asset saves nothing.
TEST_F(BensJanela, AnExistingKeyTypedAfterTheDateIsCheckedAgainByOk) {
  BemEm(ativo::kConta, "0000000007");
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  const QByteArray antes = ArquivosBens(*f.tab);
  NoCadastro(respostas, [&](TfrmBensCad& c) {
    TDataSet& t = *f.tab;
    DigitaBemNovo(c, t, "8");
    VoltaAoNumero(c);
    c.dbedtNumero->selectAll();
    QTest::keyClicks(c.dbedtNumero, "7");
    QTest::keyClick(c.dbedtNumero, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), c.dbedtConta);
    EXPECT_TRUE(c.bbtnOk->isEnabled());
    respostas.Expect(mrNo).WithCaption("Atenção !").WithText("Codigo já cadastrado. Deseja alterar ?");
    QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(respostas.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), c.dbdtedtAquisicao);
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_EQ(ArquivosBens(*f.tab), antes);
    return int(QDialog::Rejected);
  });
  f.mnuIncluirClick();
  EXPECT_EQ(f.tab->RecordCount(), 1);
  EXPECT_EQ(respostas.Pending(), 0);
}

TEST_F(BensJanela, AnAcquisitionDateAfterTheYearIsRefused) {
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  NoCadastro(respostas, [&](TfrmBensCad& c) {
    f.tab->FieldByName(CGAC::DATAAQUIS)->SetAsDate(QDate(2026, 1, 2));
    EXPECT_FALSE(c.dbdtedtAquisicaoExit());
    return int(QDialog::Rejected);
  });
  respostas.Expect(mrOk).WithCaption("ATENÇÃO !").WithText("Data inválida!");
  f.mnuIncluirClick();
  EXPECT_EQ(respostas.Pending(), 0);
}

TEST_F(BensJanela, TheLookUpReturnsTheChosenKeyAndLeavesTheOpenerOnIt) {
  BemEm("1101010001", "0000000001");
  BemEm("1200000000", "0000000002");
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  f.tab->First();
  TComboEdit edit;
  edit.SetText("ANTES");
  respostas.ExpectDialog([&](QDialog& d) {
    auto& c = dynamic_cast<TfrmBensConF2&>(d);
    c.show();
    c.rbtnCodigo->click();
    c.medtProc->SetText("12");  // the nearest account
    EXPECT_EQ(livro::T(*f.tab, CGAC::NUMEROBEM), "0000000002");
    c.mnuSelecionaClick();
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(ConsultaBens(f.ds, &edit, {0, 1}), "12000000000000000002");
  EXPECT_EQ(livro::T(*f.tab, CGAC::CONTA), "1200000000");
  // Closed without a choice: the former text.
  respostas.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(ConsultaBens(f.ds, &edit, {0}), "ANTES");
}

// The account typed in the look-up's key search and left with Tab is the chart's own code:
// in a chart without zeros on the right "12" stays on account 12, not on 1201's assets.
TEST_F(BensJanela, TheKeySearchLeavesTheAccountInTheChartsNormalForm) {
  struct Caso {
    bool zerosDireita;
    const char* digitado;
    const char* fica;    // the search box after Tab
    const char* numero;  // the asset the grid stands on
  } casos[] = {{true, "12", "1200000000", "0000000003"}, {false, "12", "12", "0000000001"}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.zerosDireita ? "zeros à direita" : "sem zeros à direita");
    AbreTabelas();
    if (k.zerosDireita) {
      BemEm("1100000000", "0000000002");
      BemEm("1200000000", "0000000003");
    } else {
      BemEm("12", "0000000001");
      BemEm("1201", "0000000002");
    }
    FechaTabelasTeste();
    ZerosDireita = k.zerosDireita;
    {
      ScopedResponder respostas(FalhaBens);
      TfrmBensCon f;
      TComboEdit edit;
      respostas.ExpectDialog([&](QDialog& d) {
        auto& c = dynamic_cast<TfrmBensConF2&>(d);
        c.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
        c.mnuProcurar->trigger();
        c.rbtnCodigo->click();
        c.medtProc->setFocus();
        QTest::keyClick(c.medtProc, Qt::Key_Home);
        QTest::keyClicks(c.medtProc, k.digitado);
        QTest::keyClick(c.medtProc, Qt::Key_Tab);
        EXPECT_EQ(c.medtProc->Text().trimmed(), k.fica);
        EXPECT_EQ(livro::T(*f.tab, CGAC::NUMEROBEM), k.numero);
        return int(QDialog::Rejected);
      });
      ConsultaBens(f.ds, &edit, {0});
      EXPECT_EQ(respostas.Pending(), 0);
    }
    AtivaEmpresaDoLivro();
  }
}

// Another company chosen while the asset browse is open: the browse's search, its report
// page and the look-up opened for one of its account fields still read the account in the
// browse's chart.
TEST_F(BensJanela, TheSearchesKeepTheChartOfTheBrowsesCompany) {
  BemEm("1101010001", "0000000001");
  FechaTabelasTeste();
  ScopedResponder respostas(FalhaBens);
  TfrmBensCon f;
  struct TOutraEmpresa {
    TOutraEmpresa() {
      EmpresaAtual = "0002";
      AnoAtual = "2024";
      MascaraConta = "99\\.99\\.999999;0;_";
      ZerosDireita = false;
    }
    ~TOutraEmpresa() { AtivaEmpresaDoLivro(); }
  } outra;
  // An account typed short on the report page is a code of the browse's chart.
  f.rbSelect->click();
  f.cbedtContaIni->SetText("11");
  f.cbedtContaFim->SetText("11");
  EXPECT_EQ(f.OpcoesRelatorio().ContaIni, "1100000000");
  f.rbtnCodigo->click();
  EXPECT_EQ(f.medtProc->EditMask(), livro::kMascara);
  TComboEdit edit;
  edit.SetEditMask(f.Mascara);
  respostas.ExpectDialog([&](QDialog& d) {
    auto& c = dynamic_cast<TfrmBensConF2&>(d);
    c.show();
    c.rbtnCodigo->click();
    EXPECT_EQ(c.medtProc->EditMask(), livro::kMascara);
    return int(QDialog::Rejected);
  });
  ConsultaBens(f.ds, &edit, {0});
  EXPECT_EQ(respostas.Pending(), 0);
}
