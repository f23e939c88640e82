// The LALUR registers: running balance of part B postings, the issued-book gate, the part B
// date rule, the percentages and the posting register driven through its windows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/campos.h"
#include "core/empresaativa.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "lalur/encerramentos_registro.h"
#include "lalur/lancamentosb.h"
#include "lalur/percentuais.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "tests/lalur/empresa_alfa.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class RegistrosLalurTest : public TEmpresaAlfaTeste {
 protected:
  static void Conta(const QString& cod, const QString& tipo, const QString& linha = "21000",
                    const QString& automatico = "N") {
    Linha("LALI", {{"CODIGO", cod}, {"NOME", "CONTA " + cod}, {"TIPOCONTA", tipo},
                   {"DATA", QDate(2025, 1, 1)}, {"CTALALUR", linha}, {"AUTOMATICO", automatico}},
          kEmpresaAlfa, kAnoAlfa);
  }
  static void Lanc(const QString& cod, const QDate& data, const QString& seq, double deb,
                   double cred, const QString& automatico = "N") {
    Linha("LALB", {{"CODIGO", cod}, {"DATA", data}, {"SEQUENCIA", seq}, {"VRDEBITO", deb},
                   {"VRCREDITO", cred}, {"HISTORICO", "H"}, {"AUTOMATICO", automatico},
                   {"AJUSTE", "N"}},
          kEmpresaAlfa, kAnoAlfa);
  }
  // SALDO of the account's postings in key order, as text with two decimals.
  static QStringList Saldos(const QString& cod) {
    TZrTable t;
    EXPECT_TRUE(AbreLancamentosParteB(t, kEmpresaAlfa, kAnoAlfa));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("CODIGO")->AsString().trimmed() == cod)
        r << QString::number(t.FieldByName("SALDO")->AsFloat(), 'f', 2);
    return r;
  }
  static int Conta(const QString& arquivo) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, arquivo, kEmpresaAlfa, kAnoAlfa, {}, false, false, true));
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  }
  static void Emitido(const QDate& d) {
    Linha("LALM", {{"TIPOLIVRO", "A"}, {"DATAENC", d}, {"DATA", d}, {"CONTALALUR", "11000"},
                   {"SALDO", 1.0}},
          kEmpresaAlfa, kAnoAlfa);
  }
};

TEST_F(RegistrosLalurTest, RunningBalanceFollowsTheAccountsNature) {
  Conta("00001", "D");
  Conta("00002", "C");
  for (const char* c : {"00001", "00002"}) {
    Lanc(c, QDate(2025, 1, 10), "00", 100, 0);
    Lanc(c, QDate(2025, 1, 20), "00", 0, 30);
    Lanc(c, QDate(2025, 1, 20), "01", 50, 0);
  }
  ASSERT_TRUE(AtualizaSaldoLalurB(kEmpresaAlfa, kAnoAlfa, "00001", QDate(2025, 1, 10), "00", "D"));
  ASSERT_TRUE(AtualizaSaldoLalurB(kEmpresaAlfa, kAnoAlfa, "00002", QDate(2025, 1, 10), "00", "C"));
  EXPECT_EQ(Saldos("00001"), QStringList({"100.00", "70.00", "120.00"}));
  EXPECT_EQ(Saldos("00002"), QStringList({"-100.00", "-70.00", "-120.00"}));
  // A posting between two others rewrites itself and the later ones only, of its account.
  Lanc("00001", QDate(2025, 1, 15), "00", 0.1, 0);
  ASSERT_TRUE(AtualizaSaldoLalurB(kEmpresaAlfa, kAnoAlfa, "00001", QDate(2025, 1, 15), "00", "D"));
  EXPECT_EQ(Saldos("00001"), QStringList({"100.00", "100.10", "70.10", "120.10"}));
  EXPECT_EQ(Saldos("00002"), QStringList({"-100.00", "-70.00", "-120.00"}));
  EXPECT_DOUBLE_EQ(PegaSaldoLALB(kEmpresaAlfa, kAnoAlfa, "00001", QDate(2025, 1, 20), "00"), 70.10);
  EXPECT_DOUBLE_EQ(PegaSaldoLALB(kEmpresaAlfa, kAnoAlfa, "00001", QDate(2025, 1, 9), "99"), 0.0);
}

TEST_F(RegistrosLalurTest, TenthsOfCentsNeverDrift) {
  Conta("00001", "D");
  for (int i = 0; i < 30; ++i) Lanc("00001", QDate(2025, 2, 1), QString("%1").arg(i, 2, 10, QChar('0')), 0.1, 0);
  ASSERT_TRUE(AtualizaSaldoLalurB(kEmpresaAlfa, kAnoAlfa, "00001", QDate(2025, 1, 1), "00", "D"));
  const QStringList s = Saldos("00001");
  ASSERT_EQ(s.size(), 30);
  EXPECT_EQ(s.last(), "3.00");
  TZrTable t;
  ASSERT_TRUE(AbreLancamentosParteB(t, kEmpresaAlfa, kAnoAlfa));
  t.Last();
  EXPECT_EQ(t.FieldByName("SALDO")->AsFloat(), 3.0);  // exactly the cents, no binary tail
}

TEST_F(RegistrosLalurTest, ClosingPeriodsStartTheDayAfterThePreviousClosing) {
  TEncerramentosLalur e;
  e.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  e.Seleciona(2);
  EXPECT_EQ(e.inicio, QDate(2025, 2, 1));
  EXPECT_EQ(e.fim, QDate(2025, 2, 28));
  EXPECT_EQ(e.FiltroPeriodo(), "DATA >= '01/02/2025' AND DATA <= '28/02/2025'");
  e.Seleciona(1);
  EXPECT_EQ(e.inicio, QDate(2025, 1, 1));
  e.Seleciona(0);
  EXPECT_EQ(e.inicio, QDate(2025, 1, 1));
  EXPECT_EQ(e.fim, QDate(2025, 12, 31));
  EXPECT_EQ(e.Descricoes(),
            QStringList({"< NENHUM >", "31 DE JANEIRO DE 2025", "28 DE FEVEREIRO DE 2025"}));
}

TEST_F(RegistrosLalurTest, PartBDateRule) {
  TEncerramentosLalur e;
  e.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  QString cauda;
  EXPECT_TRUE(DataValidaLalurB(e, QDate(2025, 1, 5), cauda));
  EXPECT_FALSE(DataValidaLalurB(e, QDate(2025, 2, 5), cauda));
  EXPECT_EQ(cauda, " não está no encerramento do próximo LALUR a ser emitido!");
  EXPECT_FALSE(DataValidaLalurB(e, QDate(2025, 3, 1), cauda));
  EXPECT_EQ(cauda, " não pertence a nenhum encerramento!");
  Emitido(QDate(2025, 1, 31));
  e.CarregaDatas(kEmpresaAlfa, kAnoAlfa, e.datas);
  EXPECT_TRUE(DataValidaLalurB(e, QDate(2025, 2, 5), cauda));
}

TEST_F(RegistrosLalurTest, GateCancelsAnIssueOnlyOnItsConfirmingButton) {
  Emitido(QDate(2025, 1, 31));
  Conta("00001", "D", "21000", "S");
  Lanc("00001", QDate(2025, 1, 31), "00", 10, 0, "S");
  Lanc("00001", QDate(2025, 1, 15), "00", 10, 0);
  Lanc("00001", QDate(2025, 2, 10), "00", 10, 0);
  TEncerramentosLalur e;
  e.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  ASSERT_EQ(e.emitidos, QList<bool>({true, false}));
  const QString pergunta = "Atenção, A emissão do LALUR em 31/01/2025 será cancelada!\rDeseja continuar ?";
  {
    // Esc and "C&ancelar" refuse and delete nothing.
    ScopedResponder answers(Falha);
    answers.ExpectEscape().WithText(pergunta).WithCaption("Atenção");
    EXPECT_FALSE(VerificaEncerramentosComLalur(e, QDate(2025, 1, 10), TVarianteLalur::ParteA));
    answers.ExpectButton("C&ancelar").WithText(pergunta);
    EXPECT_FALSE(VerificaEncerramentosComLalur(e, QDate(2025, 1, 10), TVarianteLalur::ParteA));
  }
  EXPECT_EQ(Conta("LALM"), 1);
  EXPECT_EQ(Conta("LALB"), 3);
  {
    ScopedResponder answers(Falha);
    answers.ExpectButton("&continuar").WithText(pergunta);
    EXPECT_TRUE(VerificaEncerramentosComLalur(e, QDate(2025, 1, 10), TVarianteLalur::ParteA));
  }
  EXPECT_EQ(Conta("LALM"), 0);
  // The automatic posting of January and the posting after 31/01 are gone; 15/01 stays.
  TZrTable t;
  ASSERT_TRUE(AbreLancamentosParteB(t, kEmpresaAlfa, kAnoAlfa));
  QStringList datas;
  for (t.First(); !t.Eof(); t.Next()) datas << t.FieldByName("DATA")->AsDate().toString("dd/MM");
  EXPECT_EQ(datas, QStringList({"15/01"}));
  EXPECT_EQ(Conta("LALI"), 0);  // the automatic account dated 01/01 was made in the period
  EXPECT_EQ(e.emitidos, QList<bool>({false, false}));
  // A second save asks nothing.
  ScopedResponder nada(Falha);
  EXPECT_TRUE(VerificaEncerramentosComLalur(e, QDate(2025, 1, 10), TVarianteLalur::ParteA));
}

TEST_F(RegistrosLalurTest, LaterIssueQuestionEscapeCancels) {
  Emitido(QDate(2025, 2, 28));
  TEncerramentosLalur e;
  e.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  ScopedResponder answers(Falha);
  answers.ExpectEscape().WithTextContaining("existe um encerramento posterior com Lalur emitido");
  EXPECT_FALSE(VerificaEncerramentosComLalur(e, QDate(2025, 1, 10), TVarianteLalur::ParteA));
  answers.ExpectButton("&Confirmar");
  EXPECT_TRUE(VerificaEncerramentosComLalur(e, QDate(2025, 1, 10), TVarianteLalur::ParteA));
  EXPECT_EQ(Conta("LALM"), 1);  // January not issued: nothing deleted
  // Part B: after the last closing is refused without a word; part A allowed.
  EXPECT_FALSE(VerificaEncerramentosComLalur(e, QDate(2025, 3, 1), TVarianteLalur::ParteB));
  EXPECT_TRUE(VerificaEncerramentosComLalur(e, QDate(2025, 3, 1), TVarianteLalur::ParteA));
}

TEST_F(RegistrosLalurTest, ListingBoundsApplySequencesOnlyAtTheEnds) {
  const QDate i(2025, 1, 10), f(2025, 1, 20);
  struct Caso {
    QDate data;
    const char* seq;
    bool dentro;
  } casos[] = {{QDate(2025, 1, 10), "00", false}, {QDate(2025, 1, 10), "01", true},
               {QDate(2025, 1, 15), "00", true},  {QDate(2025, 1, 15), "99", true},
               {QDate(2025, 1, 20), "02", true},  {QDate(2025, 1, 20), "03", false}};
  for (const Caso& c : casos)
    EXPECT_EQ(LancamentoNoIntervaloLalurB(c.data, c.seq, i, "01", f, "02"), c.dentro)
        << c.data.toString().toStdString() << c.seq;
  EXPECT_TRUE(LancamentoNoIntervaloLalurB(i, "00", i, "00", f, "99"));
}

// ---- percentages ----

class PercentuaisLalurTest : public ::testing::Test {
 protected:
  void SetUp() override { ORB_REQUER_CATALOGO(d); }
  TDadosTemp d;
};

TEST_F(PercentuaisLalurTest, ChecksRefuseAboveHundredNegativeAndRepeatedDate) {
  Linha("GEPL", {{"DATA", QDate(1995, 1, 1)}, {"PERCCOMP", 30.0}});
  TZrTable t;
  ASSERT_TRUE(AbrePercentuaisLalur(t));
  struct Caso {
    QDate data;
    double perc;
    const char* msg;
  } casos[] = {{QDate(2000, 1, 1), 100.0, ""},
               {QDate(2000, 1, 1), 100.01, "Percentual informado maior que 100."},
               {QDate(2000, 1, 1), -0.01, "Percentual informado não pode ser negativo."},
               {QDate(1995, 1, 1), 20.0, "Já existe percentual cadastrado para a data 01/01/1995."}};
  for (const Caso& c : casos) {
    t.Insert();
    t.FieldByName("DATA")->SetAsDate(c.data);
    t.FieldByName("PERCCOMP")->SetAsFloat(c.perc);
    QString msg;
    bool foco = false;
    EXPECT_EQ(ConferePercentualLalur(t, msg, foco), QString(c.msg).isEmpty()) << c.msg;
    EXPECT_EQ(msg, QString(c.msg));
    t.Cancel();
  }
  // Editing the row of 1995 keeps its own date.
  t.First();
  t.Edit();
  t.FieldByName("PERCCOMP")->SetAsFloat(25);
  QString msg;
  bool foco = false;
  EXPECT_TRUE(ConferePercentualLalur(t, msg, foco)) << msg.toStdString();
  t.Cancel();
}

TEST_F(PercentuaisLalurTest, FormInsertsInARowAndRefusesAnEmptyDate) {
  TZrTable t;
  ASSERT_TRUE(AbrePercentuaisLalur(t));
  TDataSource ds(&t);
  DataSourceAtual = &ds;
  t.Insert();
  TfrmPercLalur f;
  ScopedResponder answers(Falha);
  Mostra(f);
  EXPECT_EQ(f.stsPainel0->text(), "Modo : Inclusão");
  EXPECT_TRUE(f.dbData->isEnabled());
  answers.Expect(mrOk).WithText("Data informada é inválida.");
  f.bbtnOk->click();
  EXPECT_EQ(Coluna("GEPL", "PERCCOMP").size(), 0);
  t.FieldByName("DATA")->SetAsDate(QDate(2024, 1, 1));
  t.FieldByName("PERCCOMP")->SetAsFloat(101);
  answers.Expect(mrOk).WithText("Percentual informado maior que 100.");
  f.bbtnOk->click();
  t.FieldByName("PERCCOMP")->SetAsFloat(30);
  f.bbtnOk->click();
  EXPECT_EQ(t.State(), dsInsert);  // the next row is under way
  Captura(f, "TfrmPercLalur");
  answers.Expect(mrNo).WithText("Deseja cancelar operação ?");
  f.reject();
  EXPECT_TRUE(f.isVisible());
  answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
  f.reject();
  TZrTable g;
  ASSERT_TRUE(AbrePercentuaisLalur(g));
  ASSERT_EQ(g.RecordCount(), 1);
  g.First();
  EXPECT_EQ(g.FieldByName("DATA")->AsDate(), QDate(2024, 1, 1));
  EXPECT_EQ(g.FieldByName("PERCCOMP")->AsFloat(), 30.0);
  DataSourceAtual = nullptr;
}

// Esc from the date or the percentage (edits that use Esc themselves) asks to cancel, with
// Não the default; Não leaves the user in the field he was in.
TEST_F(PercentuaisLalurTest, EscFromAFieldAsksWithNaoTheDefaultAndStaysThere) {
  TZrTable t;
  ASSERT_TRUE(AbrePercentuaisLalur(t));
  TDataSource ds(&t);
  DataSourceAtual = &ds;
  t.Insert();
  TfrmPercLalur f;
  ScopedResponder answers(Falha);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  for (QWidget* campo : {static_cast<QWidget*>(f.dbData), static_cast<QWidget*>(f.dbPercent)}) {
    campo->setFocus();
    answers.Expect(mrNo).WithText("Deseja cancelar operação ?").WithDefault(mrNo);
    QTest::keyClick(campo, Qt::Key_Escape);
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_TRUE(f.isVisible());
  }
  answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
  QTest::keyClick(f.dbPercent, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  DataSourceAtual = nullptr;
}

}  // namespace

namespace {

// F2 in the account code looks the part B accounts up and moves to the one chosen.
TEST_F(RegistrosLalurTest, PostingRegisterF2InTheItemGoesToTheChosenAccount) {
  Conta("00001", "D");
  Conta("00002", "C");
  TfrmLalurParteBLancCon w;
  Mostra(w);
  EXPECT_EQ(w.edtItem->Text().trimmed(), "00001");
  EXPECT_EQ(w.edtItem->toolTip(), "Código do ITEM");
  EXPECT_EQ(w.edtItem->statusTip(), "Informe o ITEM desejado.");
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(d);
    Mostra(dlg);
    EXPECT_TRUE(LocalizaValor(*dlg.tab, "CODIGO", "00002"));
    dlg.mnuSelecionaClick();
    return dlg.result();
  });
  w.edtItem->setFocus();
  QTest::keyClick(w.edtItem, Qt::Key_F2);
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(w.edtItem->Text().trimmed(), "00002");
  EXPECT_EQ(w.tabMaster->FieldByName("CODIGO")->AsString().trimmed(), "00002");
  // With a closing chosen, an account created after it is not offered.
  Linha("LALI",
        {{"CODIGO", "00003"},
         {"NOME", "NOVA"},
         {"TIPOCONTA", "D"},
         {"DATA", QDate(2025, 3, 1)},
         {"CTALALUR", "21000"},
         {"AUTOMATICO", "N"}},
        kEmpresaAlfa, kAnoAlfa);
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  w.enc.Seleciona(2);
  answers.ExpectDialog([&](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(d);
    Mostra(dlg);
    EXPECT_FALSE(LocalizaValor(*dlg.tab, "CODIGO", "00003"));
    EXPECT_TRUE(LocalizaValor(*dlg.tab, "CODIGO", "00001"));
    dlg.mnuSelecionaClick();
    return dlg.result();
  });
  Mostra(w);
  w.edtItem->setFocus();
  QTest::keyClick(w.edtItem, Qt::Key_F2);
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(w.edtItem->Text().trimmed(), "00001");
}

// The account typed short or full, then Enter, is the same account.
TEST_F(RegistrosLalurTest, PostingRegisterItemTypedShortOrFullGoesToTheSameAccount) {
  Conta("00001", "D");
  Conta("00002", "C");
  TfrmLalurParteBLancCon w;
  Mostra(w);
  for (const char* digitado : {"2", "00002"}) {
    SCOPED_TRACE(digitado);
    w.tabMaster->First();
    w.edtItem->setFocus();
    w.edtItem->selectAll();
    QTest::keyClick(w.edtItem, Qt::Key_Delete);
    QTest::keyClicks(w.edtItem, digitado);
    QTest::keyClick(w.edtItem, Qt::Key_Return);
    EXPECT_EQ(w.edtItem->Text(), "00002");
    EXPECT_EQ(w.tabMaster->FieldByName("CODIGO")->AsString().trimmed(), "00002");
  }
}

TEST_F(RegistrosLalurTest, PostingRegisterInsertsDeletesAndEscapeKeepsThePosting) {
  Conta("00001", "D");
  Emitido(QDate(2025, 1, 31));
  TfrmLalurParteBLancCon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  ScopedResponder answers(Falha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmLalurParteBLancCad&>(dlg);
    Mostra(cad);
    EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
    TDataSet& d = *DataSourceAtual->DataSet();
    d.FieldByName("DATA")->SetAsDate(QDate(2025, 3, 10));
    d.FieldByName("SEQUENCIA")->SetAsString("00");
    d.FieldByName("HISTORICO")->SetAsString("PREJUIZO");
    d.FieldByName("VRDEBITO")->SetAsFloat(100);
    answers.Expect(mrOk).WithText("A data 10/03/2025 não pertence a nenhum encerramento!");
    cad.bbtnOk->click();
    d.FieldByName("DATA")->SetAsDate(QDate(2025, 2, 10));
    cad.bbtnOk->click();  // saved; a new posting is under way
    d.FieldByName("DATA")->SetAsDate(QDate(2025, 2, 12));
    d.FieldByName("SEQUENCIA")->SetAsString("00");
    d.FieldByName("HISTORICO")->SetAsString("USO");
    cad.rdbCredito->setChecked(true);
    d.FieldByName("VRCREDITO")->SetAsFloat(30);
    Captura(cad, "TfrmLalurParteBLancCad");
    cad.bbtnOk->click();
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Saldos("00001"), QStringList({"100.00", "70.00"}));
  Captura(w, "TfrmLalurParteBLancCon");
  // Esc on the confirmation changes nothing.
  w.tab->First();
  answers.ExpectEscape().WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Saldos("00001"), QStringList({"100.00", "70.00"}));
  // Deleting the first posting rewrites the next from 0.
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Saldos("00001"), QStringList({"-30.00"}));
}

}  // namespace
