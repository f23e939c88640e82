// The write-off browse and edit dialog driven as the user does: a partial and a total
// write-off typed in, one changed, one deleted with its rows, the preview writing nothing,
// every write-off recalculated, a failed OK leaving nothing behind, closed months refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest/QTest>

#include "core/empresaativa.h"
#include "assets/baixas_cad.h"
#include "assets/baixas_con.h"
#include "assets/baixas_f2.h"
#include "assets/bens_f2.h"
#include "journal/tabelas.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/assets/ativo_teste.h"
#include "tests/common/captura.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

void FalhaBaixas(const QString& m) { ADD_FAILURE() << m.toStdString(); }

const QString kNumBx = QStringLiteral("0010100001");

}  // namespace

class FormsBaixas : public TAtivoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TAtivoTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
    Bem(Novo(kNumBx));
    VaiBem(kNumBx);
    CalculaDepreciacao(trabalho, 1.0, QDate(2025, 1, 31));
    // the browse holds the write-offs exclusively
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }
  // Identifies the asset and types a write-off; kind is the list index.
  static void Digita(TfrmBaixaBensCad& c, const QDate& data, int tipo, double valor, double venda = 0,
                     const QString& conta = {}) {
    c.dbedtCodigo->SetText(ativo::kConta);
    c.meNumeroBem->SetText(kNumBx);
    c.dtDataAquis->SetDate(ativo::kAquis);
    ASSERT_TRUE(c.PreencheDadosBem());
    c.medtDtBaixa->SetDate(data);
    ASSERT_TRUE(c.medtDtBaixaExit());
    c.dbcboTpBaixa->setCurrentIndex(tipo);
    c.dbcboTpBaixaExit();
    if (valor != 0) {
      c.dbedtVr_QtdBaixa->setValue(valor);
      ASSERT_TRUE(c.dbedtVr_QtdBaixaExit());
    }
    c.dbedtVrVenda->setValue(venda);
    c.dbedtVrVendaExit();
    c.cbedtCtaDeb->SetText(conta);
    ASSERT_TRUE(c.cbedtCtaDebExit());
  }
  static int Conta(const QString& flag) {
    TZrTable s;
    EXPECT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    int n = 0;
    for (s.First(); !s.Eof(); s.Next())
      if (!s.IsDeleted() && livro::T(s, CGAS::FLAG) == flag) ++n;
    return n;
  }
  static int Vivas(TZrTable& t) {
    int n = 0;
    const QByteArray marca = t.GetBookmark();
    for (t.First(); !t.Eof(); t.Next())
      if (!t.IsDeleted()) ++n;
    if (!marca.isEmpty() && t.BookmarkValid(marca)) t.GotoBookmark(marca);
    return n;
  }
  static int LinhasCgal() {
    TZrTable l;
    EXPECT_TRUE(AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno));
    int n = 0;
    for (l.First(); !l.Eof(); l.Next())
      if (!l.IsDeleted()) ++n;
    return n;
  }
  // Inserts the partial (3000 units on 15/04) and the total (30/06, sold for 5000) write-off.
  void IncluiDuas(TfrmBaixaBensCon& f, ScopedResponder& r) {
    r.ExpectDialog([](QDialog& d) -> int {
      auto& c = static_cast<TfrmBaixaBensCad&>(d);
      Digita(c, {2025, 4, 15}, 2, 3000);
      EXPECT_TRUE(c.bbtnOk->isEnabled());
      QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
      EXPECT_FALSE(c.bbtnOk->isEnabled());  // reset for the next one
      Digita(c, {2025, 6, 30}, 0, 0, 5000, ativo::kCaixa);
      QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
      return int(QDialog::Rejected);
    });
    f.mnuIncluir->trigger();
  }
  // The dialog as the user sees it, for tests that type into it.
  static void MostraAtivo(TfrmBaixaBensCad& c) {
    c.show();
    QApplication::setActiveWindow(&c);
    QCoreApplication::processEvents();
  }
  // The recalculation, confirmed, runs whole: both write-offs stand, their lines as they were.
  void RecalculaInteiro(TfrmBaixaBensCon& f, ScopedResponder& r,
                        const std::vector<ativo::TLinhaTeste>& antes) {
    r.ExpectButton("&Processar");
    f.mnuRecalculoClick();
    EXPECT_EQ(Conta("0"), 2);
    EXPECT_EQ(Linhas(kNumBx), antes);
  }
};

TEST_F(FormsBaixas, IncluiParcialETotalAlteraEExclui) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  ASSERT_TRUE(f.tab->Active());
  IncluiDuas(f, r);
  EXPECT_EQ(Vivas(*f.tab), 2);
  EXPECT_EQ(Conta("0"), 2);
  auto l = LinhasBaixa(kNumBx);
  // The total takes the 9000 units left; the sale below them is a loss.
  EXPECT_EQ(std::get<2>(l["4"]), 900000);
  EXPECT_EQ(std::get<0>(l["6"]), ativo::kCaixa);
  EXPECT_EQ(std::get<2>(l["6"]), 500000);

  // Change the partial write-off to 2000 units: the total after it takes 10000.
  f.tab->SetIndexName(CGAB::TagA);
  f.tab->First();
  r.ExpectDialog([](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    // the present position (none left after the total) plus what this write-off took
    EXPECT_EQ(DezMilesimos(c.Posicao().Unidades), 30000000);
    EXPECT_EQ(c.dbcboTpBaixa->count(), 3);                      // a later write-off: no "Total"
    EXPECT_EQ(c.dbcboTpBaixa->currentText(), "Índices");
    c.dbedtVr_QtdBaixa->setValue(2000);
    EXPECT_TRUE(c.dbedtVr_QtdBaixaExit());
    QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
    return c.result();
  });
  f.mnuAlterar->trigger();
  EXPECT_EQ(Vivas(*f.tab), 2);
  l = LinhasBaixa(kNumBx);
  EXPECT_EQ(std::get<2>(l["4"]), 1000000);

  // Delete the total one: its balance row and lines go with it.
  f.tab->Last();
  r.Expect(mrYes).WithCaption("Confirmação !").WithText("Confirma a exclusão ?");
  f.mnuExcluir->trigger();
  EXPECT_EQ(Vivas(*f.tab), 1);
  EXPECT_EQ(Conta("0"), 1);
  l = LinhasBaixa(kNumBx);
  EXPECT_EQ(l.count("6"), 0u);
  EXPECT_EQ(std::get<2>(l["4"]), 200000);
  EXPECT_EQ(r.Pending(), 0);
}

// An amount above what the asset holds is refused before anything is written, whether OK is
// pressed by its letter from the amount (no leaving) or the kind is changed under an amount:
// the calculation would quietly take only what the asset holds.
TEST_F(FormsBaixas, UmValorAcimaDoQueOBemTemERecusadoAntesDeGravar) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  const auto antes = Linhas(kNumBx);
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    MostraAtivo(c);
    Digita(c, {2025, 4, 15}, 2, 3000);
    EXPECT_TRUE(c.bbtnOk->isEnabled());
    c.dbedtVr_QtdBaixa->setFocus();
    c.dbedtVr_QtdBaixa->selectAll();
    QTest::keyClicks(c.dbedtVr_QtdBaixa, "20000");
    r.Expect(mrOk).WithCaption("ATENÇÃO !").WithText("O valor deve ser menor que o disponível no bem!");
    // the letter presses the button at once and releases it a moment later
    QTest::keyClick(&c, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.Pending() == 0; }));
    EXPECT_EQ(c.dbedtVr_QtdBaixa->value(), 20000.0);
    EXPECT_TRUE(c.dbedtVr_QtdBaixa->hasFocus());
    EXPECT_EQ(LinhasCgal(), 0);
    CapturaJanelaTeste(c, "baixa_valor_recusado");
    // Typed again within what it holds, the same keys post it.
    c.dbedtVr_QtdBaixa->selectAll();
    QTest::keyClicks(c.dbedtVr_QtdBaixa, "3000");
    QTest::keyClick(&c, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.bbtnOk->isEnabled(); }));  // reset for the next one
    EXPECT_GT(LinhasCgal(), 0);
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  EXPECT_EQ(r.Pending(), 0);
  ASSERT_EQ(Vivas(*f.tab), 1);
  f.tab->First();
  EXPECT_EQ(f.tab->FieldByName(CGAB::BXQTINDICE)->AsFloat(), 3000.0);
  const auto depois = Linhas(kNumBx);
  EXPECT_NE(depois, antes);

  // 3000 units of the 12000 changed to goods: not cut down to all 10 goods.
  r.ExpectDialog([](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    EXPECT_EQ(c.dbcboTpBaixa->currentText(), "Índices");
    c.dbcboTpBaixa->setCurrentIndex(c.dbcboTpBaixa->findText("Bens"));
    c.dbcboTpBaixaExit();
    EXPECT_EQ(c.dbedtVr_QtdBaixa->value(), 0.0);
    EXPECT_FALSE(c.bbtnOk->isEnabled());
    return int(QDialog::Rejected);
  });
  f.mnuAlterar->trigger();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Linhas(kNumBx), depois);
}

TEST_F(FormsBaixas, PreviaNaoGravaNada) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  const auto antes = Linhas(kNumBx);
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    Digita(c, {2025, 4, 15}, 2, 3000, 1000, ativo::kCaixa);
    // cost, the share of January's depreciation, the sale
    EXPECT_EQ(c.MemoryCGAL().size(), 3u);
    if (c.MemoryCGAL().size() == 3u) {
      EXPECT_EQ(c.MemoryCGAL()[1].SEQLANC, "5");
      EXPECT_EQ(c.MemoryCGAL()[1].VALOR, 25.0);
    }
    EXPECT_EQ(c.grid->rowCount(), 3);
    EXPECT_EQ(c.grid->item(0, 0)->text(), "Baixa do bem");
    EXPECT_EQ(Linhas(kNumBx), antes);
    EXPECT_EQ(LinhasCgal(), 0);
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  EXPECT_EQ(Vivas(*f.tab), 0);
}

TEST_F(FormsBaixas, VendaSemContaOuContaSemVendaNaoLiberaOk) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    Digita(c, {2025, 4, 15}, 2, 3000, 1000);
    EXPECT_FALSE(c.bbtnOk->isEnabled());
    c.dbedtVrVenda->setValue(0);
    c.cbedtCtaDeb->SetText(ativo::kCaixa);
    c.cbedtCtaDebExit();
    EXPECT_FALSE(c.bbtnOk->isEnabled());
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
}

TEST_F(FormsBaixas, RecalculoRefazUmaLinhaPorBaixaEMantemADepreciacao) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  f.mnuRecalculoClick();  // an empty table: nothing asked
  IncluiDuas(f, r);
  const auto antes = Linhas(kNumBx);
  {
    TZrTable s;  // a lost write-off row
    ASSERT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    for (s.First(); !s.Eof(); s.Next())
      if (livro::T(s, CGAS::FLAG) == "0") {
        s.Delete();
        break;
      }
  }
  r.ExpectButton("&Processar").WithCaption("Atenção").WithTextContaining("TODAS as baixas");
  f.mnuRecalculoClick();
  EXPECT_EQ(Conta("0"), 2);
  EXPECT_EQ(Conta("1"), 1);
  EXPECT_EQ(Linhas(kNumBx), antes);
}

TEST_F(FormsBaixas, RecalculoFicaAposExcluirComDicaEAtalhoB) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  const QList<QAction*> barra = f.TlBar->actions();
  const qsizetype i = barra.indexOf(f.mnuRecalculo);
  ASSERT_GT(i, 0);
  EXPECT_EQ(barra[i - 1], f.mnuExcluir);
  EXPECT_EQ(barra[i + 1], f.mnuProcurar);
  EXPECT_EQ(f.mnuRecalculo->toolTip(), QString::fromUtf8("Recálculo de baixas<B>"));
  EXPECT_EQ(f.mnuRecalculo->statusTip(), "Calcula novamente todas as baixas");
  const QList<QAction*> menu = f.ppmnuConsulta->actions();
  ASSERT_GE(menu.size(), 2);
  EXPECT_EQ(menu.last(), f.mnuRecalculo);
  EXPECT_TRUE(menu[menu.size() - 2]->isSeparator());
  // B in the grid runs it: an empty table asks nothing, so watch the trigger.
  int vezes = 0;
  QObject::connect(f.mnuRecalculo, &QAction::triggered, [&] { ++vezes; });
  f.show();
  QApplication::setActiveWindow(&f);
  f.kitdbgrdConsulta->setFocus();
  QTest::keyClick(f.kitdbgrdConsulta, Qt::Key_B);
  EXPECT_EQ(vezes, 1);
}

// A recalculation that fails midway (a table it writes closed under it) leaves every
// write-off row and line as it was, and says so in Portuguese.
TEST_F(FormsBaixas, RecalculoQueFalhaNoMeioDeixaTudoComoEstava) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  IncluiDuas(f, r);
  const auto antes = Linhas(kNumBx);
  ASSERT_EQ(Conta("0"), 2);
  const int linhas = LinhasCgal();
  f.tabLucroPrej->Close();
  r.ExpectButton("&Processar").WithCaption("Atenção").WithTextContaining("TODAS as baixas");
  r.Expect(mrOk)
      .WithTextContaining("Não foi possível refazer o cálculo das baixas")
      .WithTextContaining("continuam como estavam");
  f.mnuRecalculoClick();
  EXPECT_EQ(Conta("0"), 2);
  EXPECT_EQ(Conta("1"), 1);
  EXPECT_EQ(Linhas(kNumBx), antes);
  EXPECT_EQ(LinhasCgal(), linhas);
  EXPECT_TRUE(f.tab->Active());
  EXPECT_EQ(Vivas(*f.tab), 2);
  // Once the table is back, the recalculation runs whole.
  ASSERT_TRUE(AbreLancamentosBaixa(*f.tabLucroPrej, livro::kEmpresa, livro::kAno));
  RecalculaInteiro(f, r, antes);
}

// Another window of the program with the write-off balances open: an undo would swap the
// file under it. The recalculation is refused, naming the file, and runs once it is closed.
TEST_F(FormsBaixas, RecalculoComOutraJanelaAbertaRecusa) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  IncluiDuas(f, r);
  const auto antes = Linhas(kNumBx);
  {
    TZrTable outra;
    ASSERT_TRUE(AbreSaldosBens(outra, livro::kEmpresa, livro::kAno));
    r.ExpectButton("&Processar");
    r.Expect(mrOk).WithTextContaining("abertos em outra janela").WithTextContaining("CGAS.DBF");
    f.mnuRecalculoClick();
    EXPECT_TRUE(f.tab->Active());
    EXPECT_TRUE(f.tabSaldos->Active());
  }
  RecalculaInteiro(f, r, antes);
}

TEST_F(FormsBaixas, PostagemQueFalhaNaoDeixaLinhas) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    Digita(c, {2025, 4, 15}, 2, 3000);
    f.tab->BeforePost = [](TDataSet&) { throw std::runtime_error("disco cheio"); };
    EXPECT_ANY_THROW(c.bbtnOkClickBaixa());
    f.tab->BeforePost = nullptr;
    EXPECT_EQ(Conta("0"), 0);
    EXPECT_EQ(LinhasCgal(), 0);
    // A calculation that fails after the post takes the write-off row back.
    Digita(c, {2025, 4, 15}, 2, 3000);
    f.tabLucroPrej->Close();
    EXPECT_ANY_THROW(c.bbtnOkClickBaixa());
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  EXPECT_EQ(Vivas(*f.tab), 0);
  EXPECT_EQ(Conta("0"), 0);
  EXPECT_EQ(LinhasCgal(), 0);
}

TEST_F(FormsBaixas, MesEncerradoRecusaDataExclusaoERecalculo) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  IncluiDuas(f, r);
  TZrTable sc;
  ASSERT_TRUE(AbreSaldos(sc, livro::kEmpresa, livro::kAno));
  sc.Append();
  sc.FieldByName("CONTAS")->SetAsString(livro::kResultado);
  sc.FieldByName("MES")->SetAsString("04");
  sc.FieldByName("TIPO")->SetAsString("2");
  sc.Post();
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    c.dbedtCodigo->SetText(ativo::kConta);
    c.meNumeroBem->SetText(kNumBx);
    c.dtDataAquis->SetDate(ativo::kAquis);
    EXPECT_TRUE(c.PreencheDadosBem());
    c.medtDtBaixa->SetDate({2025, 3, 10});
    r.Expect(mrOk).WithCaption("Atenção !").WithIcon(MsgIcon::Error).WithText(
        "O mês de Março está encerrado, não se pode fazer a depreciação !");
    EXPECT_FALSE(c.medtDtBaixaExit());
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  f.tab->SetIndexName(CGAB::TagA);
  f.tab->First();
  r.Expect(mrOk).WithText("O mês de Abril está encerrado, não se pode excluir a baixa !");
  f.mnuExcluir->trigger();
  r.ExpectButton("&Processar");
  r.Expect(mrOk).WithText("O mês de Abril está encerrado, não se pode refazer as baixas !");
  f.mnuRecalculoClick();
  EXPECT_EQ(Vivas(*f.tab), 2);
  EXPECT_EQ(Conta("0"), 2);
  EXPECT_EQ(r.Pending(), 0);
}

TEST(FaixaBaixas, ContasDeTamanhosDiferentesEDatasOrdenamComoNoIndice) {
  const QDate a(2024, 12, 1), b(2025, 1, 1);
  EXPECT_LT(ChaveFaixaBaixa("11", "0000000001", b, a), ChaveFaixaBaixa("111", "0000000001", a, a));
  EXPECT_LT(ChaveFaixaBaixa("1", "0000000001", a, b), ChaveFaixaBaixa("1", "0000000001", b, a));
  EXPECT_LT(ChaveFaixaBaixa("1", "0000000001", a, QDate(2025, 3, 1)),
            ChaveFaixaBaixa("1", "0000000001", a, QDate(2025, 11, 1)));
}

// The report page's account buttons open the write-off look-up over the browse's own table:
// it orders that table by asset, searches by date, returns the chosen row's account and
// leaves the browse on that row; closed without a choice, the field keeps its text.
TEST_F(FormsBaixas, ConsultaDasBaixasPeloBotaoDaConta) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  IncluiDuas(f, r);
  f.tab->SetIndexName(CGAB::TagB);
  f.cbedtContaIni->SetText("9");
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = dynamic_cast<TfrmBaixaBensConF2&>(d);
    c.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.windowTitle(), "Consulta das baixas realizadas nos bens");
    EXPECT_EQ(f.tab->IndexName(), CGAB::TagA);
    EXPECT_EQ(c.NomesRetorno, QStringList{CGAC::CONTA});
    // "&Bens": an account typed before every write-off's moves to the first one.
    f.tab->Last();
    c.rbtnCodigo->click();
    QTest::keyClicks(c.medtProc, "1");
    EXPECT_EQ(f.tab->FieldByName(CGAB::BXDATA)->AsDate(), QDate(2025, 4, 15));
    // "&Datas": the date given finds its write-off.
    c.rbtnDesc->click();
    EXPECT_EQ(f.tab->IndexName(), CGAB::TagB);
    EXPECT_FALSE(c.medtNumBem->isVisible());
    c.dtedtDtConsulta->SetDate(QDate(2025, 6, 30));
    c.Procura();
    EXPECT_EQ(f.tab->FieldByName(CGAB::BXDATA)->AsDate(), QDate(2025, 6, 30));
    const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
    if (!pasta.isEmpty()) {
      QDir().mkpath(pasta);
      c.grab().save(QDir(pasta).filePath("baixas_f2.png"));
    }
    c.mnuSeleciona->trigger();
    return int(QDialog::Accepted);
  });
  f.cbedtContaIni->OnButtonClick();
  EXPECT_EQ(f.cbedtContaIni->Text().remove('.').trimmed(), ativo::kConta);
  EXPECT_EQ(f.tab->FieldByName(CGAB::BXDATA)->AsDate(), QDate(2025, 6, 30));

  f.cbedtContaFim->SetText("8");
  r.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
  f.cbedtContaFim->OnButtonClick();
  EXPECT_EQ(f.cbedtContaFim->Text(), "8");
  EXPECT_EQ(r.Pending(), 0);
}

TEST_F(FormsBaixas, CapturaFormularioDeBaixa) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    c.show();
    Digita(c, {2025, 6, 30}, 0, 0, 5000, ativo::kCaixa);
    const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
    if (!pasta.isEmpty()) {
      QDir().mkpath(pasta);
      QCoreApplication::processEvents();
      c.grab().save(QDir(pasta).filePath("baixa_cad.png"));
      f.show();
      QCoreApplication::processEvents();
    }
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (!pasta.isEmpty()) {
    f.show();
    QCoreApplication::processEvents();
    f.grab().save(QDir(pasta).filePath("baixa_con.png"));
  }
}

// The account fields typed from the keyboard: the asset's account and the sale's debit account
// take the digits typed (through the chart's mask).
TEST_F(FormsBaixas, AsContasRecebemOsDigitosDigitados) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    MostraAtivo(c);
    for (TCustomComboEdit* e : {static_cast<TCustomComboEdit*>(c.dbedtCodigo),
                                static_cast<TCustomComboEdit*>(c.cbedtCtaDeb)}) {
      SCOPED_TRACE(e->objectName().toStdString());
      if (!e->isEnabled()) continue;
      e->setFocus();
      QCoreApplication::processEvents();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
      QTest::keyClicks(QApplication::focusWidget(), "1101");
      QString digitos;
      for (QChar ch : e->Text())
        if (ch.isDigit()) digitos += ch;
      EXPECT_TRUE(digitos.startsWith("1101")) << e->Text().toStdString();
    }
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
}

// The asset look-up of the write-off form lists the browse's own asset table, which names no
// field: its columns carry the asset register's captions, never the raw field names, and the
// borrowed table is left as it was.
TEST_F(FormsBaixas, ALookUpDoBemMostraOsTitulosDasColunas) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  QStringList titulos;
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    c.show();
    r.ExpectDialog([&](QDialog& consulta) -> int {
      auto& l = dynamic_cast<TfrmBensConF2&>(consulta);
      l.show();
      QCoreApplication::processEvents();
      for (int i = 0; i < l.dbgrdConsulta->ColumnCount(); ++i)
        titulos << l.dbgrdConsulta->Columns(i)->TitleCaption();
      return int(QDialog::Rejected);
    });
    c.dbedtCodigo->OnButtonClick();
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  EXPECT_EQ(r.Pending(), 0);
  ASSERT_GE(titulos.size(), 4);
  EXPECT_EQ(titulos.mid(0, 3), QStringList({"Conta", "Número", "Aquisição"}));
  EXPECT_TRUE(titulos.contains("Descrição"));
  for (const QString& t : titulos) EXPECT_NE(t, t.toUpper()) << t.toStdString();
  EXPECT_EQ(f.tabBens->FieldByName(CGAC::CONTA)->DisplayLabel(), CGAC::CONTA);
}

// The acquisition date typed and left with Tab or Enter finds the asset and enables the
// write-off date: the focus goes there, so the date typed next is the write-off's, its day and
// month before the year filled in.
TEST_F(FormsBaixas, LeavingTheAcquisitionReachesTheWriteOffDate) {
  for (const Qt::Key saida : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(int(saida));
    FieldNavigationHook::Install();
    ScopedResponder r(FalhaBaixas);
    TfrmBaixaBensCon f;
    r.ExpectDialog([&](QDialog& d) -> int {
      auto& c = static_cast<TfrmBaixaBensCad&>(d);
      MostraAtivo(c);
      c.dbedtCodigo->SetText(ativo::kConta);
      c.meNumeroBem->SetText(kNumBx);
      c.dtDataAquis->setFocus();
      QCoreApplication::processEvents();
      QTest::keyClicks(QApplication::focusWidget(), ativo::kAquis.toString("ddMMyyyy"));
      QTest::keyClick(QApplication::focusWidget(), saida);
      EXPECT_TRUE(c.medtDtBaixa->isEnabled());
      EXPECT_EQ(QApplication::focusWidget(), c.medtDtBaixa);
      // The year comes filled in: the day and month typed keep it.
      QTest::keyClicks(QApplication::focusWidget(), "1504");
      EXPECT_EQ(c.medtDtBaixa->Text(), "15/04/" + AnoAtual);
      return int(QDialog::Rejected);
    });
    f.mnuIncluir->trigger();
    FieldNavigationHook::Uninstall();
  }
}

// The browse keeps the company, year and chart it was opened on: another company chosen in the
// main window meanwhile changes neither the write-off it records (the date's year, the checks
// of the date, the books written) nor the masks of its look-up.
TEST_F(FormsBaixas, AWriteOffRecordedAfterAnotherCompanyIsChosenIsTheBrowses) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  ASSERT_TRUE(f.tab->Active());
  struct TOutraEmpresa {
    TOutraEmpresa() {
      EmpresaAtual = "0002";
      NomeEmpresaAtual = "OUTRA EMPRESA LTDA";
      AnoAtual = "2024";
      MascaraConta = "99\\.99\\.999999;0;_";
    }
    ~TOutraEmpresa() { AtivaEmpresaDoLivro(); }
  } outra;
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    EXPECT_EQ(c.dbedtCodigo->EditMask(), livro::kMascara);
    EXPECT_EQ(c.cbedtCtaDeb->EditMask(), livro::kMascara);
    EXPECT_EQ(c.medtDtBaixa->Text(), "  /  /" + livro::kAno);
    r.ExpectDialog([](QDialog& consulta) -> int {
      auto& l = dynamic_cast<TfrmBensConF2&>(consulta);
      l.show();
      l.rbtnCodigo->click();
      EXPECT_EQ(l.medtProc->EditMask(), livro::kMascara);
      return int(QDialog::Rejected);
    });
    c.dbedtCodigo->OnButtonClick();
    Digita(c, {2025, 4, 15}, 2, 3000);
    QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  EXPECT_EQ(Vivas(*f.tab), 1);
  EXPECT_EQ(Conta("0"), 1);

  f.cbedtContaIni->SetText("9");
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = dynamic_cast<TfrmBaixaBensConF2&>(d);
    c.show();
    QCoreApplication::processEvents();
    c.rbtnCodigo->click();
    EXPECT_EQ(c.medtProc->EditMask(), livro::kMascara);
    return int(QDialog::Rejected);
  });
  f.cbedtContaIni->OnButtonClick();
  f.rbtnCodigo->click();
  EXPECT_EQ(f.medtProc->EditMask(), livro::kMascara);
  EXPECT_EQ(r.Pending(), 0);
}

namespace {

// Two write-offs on accounts 12 and 1201 of a chart without zeros on the right.
void BaixasEmDozeEDozeZeroUm() {
  TZrTable t;
  ASSERT_TRUE(AbreBaixasBens(t, livro::kEmpresa, livro::kAno));
  for (const auto& [conta, numero] : {std::pair{"12", "0000000001"}, std::pair{"1201", "0000000002"}}) {
    t.Append();
    t.FieldByName(CGAC::CONTA)->SetAsString(conta);
    t.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    t.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
    t.FieldByName(CGAB::BXDATA)->SetAsDate({2025, 4, 15});
    t.FieldByName(CGAB::BXSEQ)->SetAsString("001");
    t.Post();
  }
}

// The account typed in a search box and left with Tab, as the user does.
void DigitaConta(QLineEdit* e, const char* digitos) {
  e->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(e, Qt::Key_Home);
  QTest::keyClicks(e, digitos);
  QTest::keyClick(e, Qt::Key_Tab);
  QCoreApplication::processEvents();
}

}  // namespace

// The browse's search by asset in a chart without zeros on the right: "12" typed stays the
// chart's code 12 and the browse stands on 12's write-off, not on 1201's.
TEST_F(FormsBaixas, TheSearchKeepsAShortAccountOfAChartWithoutZerosOnTheRight) {
  ASSERT_NO_FATAL_FAILURE(BaixasEmDozeEDozeZeroUm());
  ZerosDireita = false;
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  f.show();
  QApplication::setActiveWindow(&f);
  f.kitdbgrdConsulta->setFocus();
  QTest::keyClick(f.kitdbgrdConsulta, Qt::Key_P);  // Procurar
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.medtProc->isVisible());
  f.rbtnCodigo->setFocus();
  QTest::keyClick(f.rbtnCodigo, Qt::Key_Space);
  ASSERT_TRUE(f.rbtnCodigo->isChecked());
  DigitaConta(f.medtProc, "12");
  EXPECT_EQ(f.medtProc->Text().trimmed(), "12");
  EXPECT_EQ(livro::T(*f.tab, CGAC::CONTA), "12");
  ZerosDireita = true;
}

// The write-off form's asset look-up types the account in the form's own chart: another
// company chosen meanwhile, one without zeros on the right, does not change how "12" fills.
TEST_F(FormsBaixas, TheAssetLookUpFillsAsTheFormsChartWhateverTheActiveCompany) {
  ScopedResponder r(FalhaBaixas);
  TfrmBaixaBensCon f;
  ZerosDireita = false;  // the active company's chart, not the browse's
  r.ExpectDialog([&](QDialog& d) -> int {
    auto& c = static_cast<TfrmBaixaBensCad&>(d);
    MostraAtivo(c);
    r.ExpectDialog([](QDialog& consulta) -> int {
      auto& l = dynamic_cast<TfrmBensConF2&>(consulta);
      l.show();
      QApplication::setActiveWindow(&l);
      l.mnuProcurar->trigger();
      l.rbtnCodigo->click();
      DigitaConta(l.medtProc, "12");
      EXPECT_EQ(l.medtProc->Text().trimmed(), "1200000000");
      return int(QDialog::Rejected);
    });
    c.dbedtCodigo->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(c.dbedtCodigo, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Pending(), 0);
    return int(QDialog::Rejected);
  });
  f.mnuIncluir->trigger();
  EXPECT_EQ(r.Pending(), 0);
  ZerosDireita = true;
}
