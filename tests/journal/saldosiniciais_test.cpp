// Initial balances on the 5-level test chart: the opening row with its roll-up (whole or
// undone, from the value on disk), the rebuild of the synthetic rows, and the window and its
// dialog driven as a user.
#include "journal/saldosiniciais.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <map>
#include <stdexcept>

#include "core/empresaativa.h"
#include "journal/saldosiniciais_dados.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/journal/livro_teste.h"
#include "tests/platform/dbe/otherstation.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;
using livro::kBanco;
using livro::kCaixa;
using livro::kFornecedores;
using livro::kFundoFixo;

// Opening rows on disk: account -> DEBITO in cents (rows of 0 kept, as the rule keeps them).
using TAberturas = std::map<QString, qint64>;

void SaldosiniciaisFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

// With ORB_CAPTURA naming a folder, saves how the widget looks as <nome>.png there.
void SaldosiniciaisCaptura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

class SaldosIniciaisTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(TContextoPlano::DaConfiguracao(livro::kEmpresa, livro::kAno, c));
    ASSERT_TRUE(AbreSaldos(saldos, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreSaldos(superiores, livro::kEmpresa, livro::kAno));
    // A row another station holds fails in milliseconds, not seconds.
    saldos.SetWaitBusyRes(5);
    superiores.SetWaitBusyRes(5);
  }
  void TearDown() override { SaldosIniciaisAntesDaLinha = nullptr; }

  void Grava(const QString& conta, double valor) {
    GravaSaldoInicial(saldos, superiores, c, conta, valor);
  }
  // Writes an opening row alone, without its roll-up (another program's rows).
  void Linha(const QString& conta, double valor, const QString& tipo = "1") {
    TZrTable t;
    ASSERT_TRUE(AbreSaldos(t, livro::kEmpresa, livro::kAno));
    t.Append();
    t.FieldByName("CONTAS")->SetAsString(conta);
    t.FieldByName("MES")->SetAsString("00");
    t.FieldByName("TIPO")->SetAsString(tipo);
    t.FieldByName("DEBITO")->SetAsFloat(valor);
    t.Post();
  }
  static TAberturas Aberturas() {
    TAberturas a;
    TZrTable t;
    if (!AbreSaldos(t, livro::kEmpresa, livro::kAno)) return a;
    for (t.First(); !t.Eof(); t.Next())
      if (livro::T(t, "MES") == "00" && livro::T(t, "TIPO") == "1")
        a[livro::T(t, "CONTAS")] += livro::C(t, "DEBITO");
    return a;
  }
  // What every synthetic row must hold: the sum of the analytic rows below it.
  TAberturas Esperado(const TAberturas& analiticos) const {
    TAberturas e = analiticos;
    for (const auto& [conta, v] : analiticos) {
      const QStringList s = ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos);
      for (qsizetype i = 1; i < s.size(); ++i) e[s[i]] += v;
    }
    return e;
  }
  static int RecNo(const QString& conta) {
    TZrTable t;
    if (!AbreSaldos(t, livro::kEmpresa, livro::kAno)) return 0;
    return LocalizaSaldo(t, conta, "00", "1") ? t.RecNo() : 0;
  }
  static QString PastaAno() {
    return QDir(DiretorioDados).filePath(livro::kEmpresa + "/" + livro::kAno);
  }

  TContextoPlano c;
  TZrTable saldos, superiores;
};

// ---- the opening row and its roll-up -------------------------------------------------------

TEST_F(SaldosIniciaisTeste, SuperiorsHoldTheSumOfTheirAnalyticAccounts) {
  const std::pair<QString, double> tipados[] = {
      {kCaixa, 100.10}, {kFundoFixo, 50.05}, {kBanco, -30.00}, {kFornecedores, 200.00},
      {livro::kClientes, 0.30}, {livro::kImobilizado, 1000.00}, {livro::kResultado, -5.00}};
  TAberturas analiticos;
  for (const auto& [conta, valor] : tipados) {
    Grava(conta, valor);
    analiticos[conta] = Centavos(valor);
  }
  EXPECT_EQ(Aberturas(), Esperado(analiticos));
  EXPECT_EQ(Aberturas()["1000000000"], 112045);
  // The queries read them back signed by nature (the rows are already signed).
  TGruposConta grupos;
  CarregaGruposConta(livro::kEmpresa, livro::kAno, grupos);
  TSaldoMes s;
  SaldoContaMes("2000000000", 0, msMovimento, s, grupos, saldos);
  EXPECT_EQ(Centavos(s.SaldoAtual), 20000);
}

TEST_F(SaldosIniciaisTeste, TwoEditsOfOneAccountMoveTheSuperiorsByTheChangeOnly) {
  Grava(kCaixa, 100);
  Grava(kCaixa, 40);
  Grava(kCaixa, 40);  // a second OK with the same value: nothing moves again
  EXPECT_EQ(Aberturas(), Esperado({{kCaixa, 4000}}));
}

TEST_F(SaldosIniciaisTeste, AnotherStationsChangeIsCountedFromTheDisk) {
  Grava(kCaixa, 100);
  {  // another station writes 70 meanwhile through its own tables
    TZrTable a, b;
    ASSERT_TRUE(AbreSaldos(a, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreSaldos(b, livro::kEmpresa, livro::kAno));
    GravaSaldoInicial(a, b, c, kCaixa, 70);
  }
  // Our dialog still showed 100; the superiors move from 70.
  Grava(kCaixa, 25);
  EXPECT_EQ(Aberturas(), Esperado({{kCaixa, 2500}}));
}

TEST_F(SaldosIniciaisTeste, ZeroKeepsTheRowAndLowersEverySuperior) {
  Grava(kCaixa, 100);
  Grava(kCaixa, 0);
  const TAberturas a = Aberturas();
  ASSERT_EQ(a.count(kCaixa), 1u);
  EXPECT_EQ(a, Esperado({{kCaixa, 0}}));
  EXPECT_EQ(a.at("1000000000"), 0);
}

TEST_F(SaldosIniciaisTeste, FailureInTheRollUpLeavesTheRowsAsBefore) {
  Grava(kFundoFixo, 10);
  // A new row (kCaixa), and a changed one (kFundoFixo), each failing at every superior level.
  for (const QString& conta : {kCaixa, kFundoFixo})
    for (const char* falha : {"1101010000", "1101000000", "1000000000"}) {
      const TAberturas antes = Aberturas();
      SaldosIniciaisAntesDaLinha = [falha](const QString& s) {
        if (s == falha) throw std::runtime_error("falha de teste");
      };
      try {
        Grava(conta, 77);
        ADD_FAILURE() << "no error";
      } catch (const ESaldoInicial& e) {
        EXPECT_TRUE(e.Mensagem().contains("Nenhum saldo foi alterado")) << e.Mensagem().toStdString();
      }
      SaldosIniciaisAntesDaLinha = nullptr;
      EXPECT_EQ(Aberturas(), antes) << conta.toStdString() << " " << falha;
      EXPECT_EQ(saldos.State(), dsBrowse);
    }
}

// The next sync fails once; every later one succeeds.
int saldosIniciaisSyncsAFalhar = 0;
int SaldosIniciaisSyncFalhaUmaVez(int) {
  if (saldosIniciaisSyncsAFalhar == 0) return 0;
  --saldosIniciaisSyncsAFalhar;
  errno = EIO;
  return -1;
}

TEST_F(SaldosIniciaisTeste, FailedFinalSyncPutsTheAccountAndItsSuperiorsBack) {
  Grava(kFundoFixo, 10);
  for (const QString& conta : {kCaixa, kFundoFixo}) {
    const TAberturas antes = Aberturas();
    saldosIniciaisSyncsAFalhar = 1;
    const dbe::TSyncFunction anterior = dbe::SetSyncFunction(&SaldosIniciaisSyncFalhaUmaVez);
    try {
      Grava(conta, 77);
      ADD_FAILURE() << "no error";
    } catch (const ESaldoInicial& e) {
      EXPECT_TRUE(e.Mensagem().contains("Nenhum saldo foi alterado")) << e.Mensagem().toStdString();
    }
    dbe::SetSyncFunction(anterior);
    EXPECT_EQ(saldosIniciaisSyncsAFalhar, 0) << "the write never synced";
    EXPECT_EQ(Aberturas(), antes) << conta.toStdString();
  }
}

TEST_F(SaldosIniciaisTeste, RowsHeldByAnotherStationStopTheWriteWhole) {
  Grava(kCaixa, 100);
  Grava(kBanco, 5);
  const TAberturas antes = Aberturas();
  // The level-2 superior, then the account's own row, held in edit elsewhere.
  for (const QString& preso : {QString("1100000000"), kCaixa}) {
    dbe::TOtherStation outra(PastaAno(), "CGSC.DBF", RecNo(preso));
    ASSERT_TRUE(outra.Ok());
    EXPECT_THROW(Grava(kCaixa, 60), ESaldoInicial) << preso.toStdString();
    EXPECT_TRUE(outra.Leave());
    EXPECT_EQ(Aberturas(), antes) << preso.toStdString();
  }
  Grava(kCaixa, 60);
  EXPECT_EQ(Aberturas(), Esperado({{kCaixa, 6000}, {kBanco, 500}}));
}

// ---- Recalcular Saldos ---------------------------------------------------------------------

TEST_F(SaldosIniciaisTeste, RecalculationRebuildsTheSyntheticRows) {
  // Analytic rows without roll-up, and synthetic rows holding anything.
  Linha(kCaixa, 100.10);
  Linha(kFundoFixo, -0.10);
  Linha(kBanco, 3);
  Linha(kFornecedores, 42);
  Linha(livro::kAluguel, 0);
  Linha("1101010000", 999);
  Linha("1000000000", -1);
  Linha("3000000000", 12);  // no analytic account below it has a balance
  int chamadas = 0, ultimo = -1;
  EXPECT_EQ(RecalculaSaldosIniciais(saldos, c, [&](int f, int) { ++chamadas, ultimo = f; }), 4);
  EXPECT_EQ(ultimo, 4);
  EXPECT_EQ(chamadas, 5);
  TAberturas esperado = Esperado({{kCaixa, 10010}, {kFundoFixo, -10}, {kBanco, 300},
                                  {kFornecedores, 4200}});
  esperado[livro::kAluguel] = 0;  // a zero balance moves nothing
  esperado["3000000000"] = 0;     // zeroed, kept
  EXPECT_EQ(Aberturas(), esperado);
  // Run again: the same.
  RecalculaSaldosIniciais(saldos, c);
  EXPECT_EQ(Aberturas(), esperado);
}

TEST_F(SaldosIniciaisTeste, RecalculationWithoutAnalyticBalancesLeavesSyntheticRowsAtZero) {
  Linha("1000000000", 50);
  Linha("2101000000", 7);
  EXPECT_EQ(RecalculaSaldosIniciais(saldos, c), 0);
  EXPECT_EQ(Aberturas(), (TAberturas{{"1000000000", 0}, {"2101000000", 0}}));
}

TEST_F(SaldosIniciaisTeste, RecalculationFailureLeavesTheRowsAsBefore) {
  Linha(kCaixa, 100);
  Linha(kFornecedores, 20);
  Linha("1101010000", 999);
  Linha("1000000000", 5);
  const TAberturas antes = Aberturas();
  // The failure at the second account's roll-up, after the zeroing and the first roll-up.
  SaldosIniciaisAntesDaLinha = [](const QString& s) {
    if (s == "2100000000") throw std::runtime_error("falha de teste");
  };
  try {
    RecalculaSaldosIniciais(saldos, c);
    ADD_FAILURE() << "no error";
  } catch (const ESaldoInicial& e) {
    EXPECT_TRUE(e.Mensagem().contains("falhou")) << e.Mensagem().toStdString();
    EXPECT_FALSE(e.Mensagem().contains(QString::fromUtf8("concluído")));
  }
  EXPECT_EQ(Aberturas(), antes);
}

// ---- the window ----------------------------------------------------------------------------

class JanelaSaldosTeste : public SaldosIniciaisTeste {
 protected:
  void SetUp() override {
    SaldosIniciaisTeste::SetUp();
    if (IsSkipped()) return;
    EmpresaAtual = livro::kEmpresa;
    AnoAtual = livro::kAno;
    NomeEmpresaAtual = "EMPRESA TESTE LTDA";
    MascaraConta = livro::kMascara;
    NumGrausAtual = "5";
    DigitosGrau = c.Digitos;
    ZerosDireita = true;
    ZeroEGrau = false;
    PontoNoGrau = true;
  }
  void TearDown() override {
    SaldosIniciaisTeste::TearDown();
    LimpaEmpresaAtiva();
  }
  std::unique_ptr<TfrmSaldosIniciaisCon> Abre() {
    auto w = std::make_unique<TfrmSaldosIniciaisCon>();
    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    return w;
  }
  static void Vai(TfrmSaldosIniciaisCon& w, const QString& conta) {
    ASSERT_TRUE(w.tab->LocalizaChave({conta}));
  }
  static QString Saldo(TfrmSaldosIniciaisCon& w, const QString& conta) {
    Vai(w, conta);
    return w.tab->FieldByName("SALDO")->DisplayText();
  }
};

TEST_F(JanelaSaldosTeste, ListsTheChartWithBalancesAndRefusesSyntheticAccounts) {
  Grava(kCaixa, -1234.5);
  auto w = Abre();
  EXPECT_EQ(w->windowTitle(), "Saldos Iniciais: 0001 - EMPRESA TESTE LTDA");
  EXPECT_EQ(Saldo(*w, kCaixa), "(1.234,50)");
  EXPECT_EQ(Saldo(*w, kBanco), "0,00");
  EXPECT_EQ(w->tab->FieldByName("TIPO")->DisplayText(), QString::fromUtf8("Analítica"));
  EXPECT_EQ(w->tab->FieldByName("CODIGO")->DisplayText(), "1.1.01.02.0001");
  EXPECT_FALSE(w->mnuIncluir->isVisible());
  EXPECT_FALSE(w->mnuExcluir->isEnabled());
  SaldosiniciaisCaptura(*w, "saldosiniciais_con");
  Vai(*w, "1000000000");
  ScopedResponder r(SaldosiniciaisFalha);
  r.Expect(mrOk).WithCaption("Atenção!").WithText(
      QString::fromUtf8("Os Saldos só podem ser incluídos em contas Analíticas."));
  w->mnuAlterar->trigger();
  EXPECT_EQ(r.Pending(), 0);
}

TEST_F(JanelaSaldosTeste, DialogWritesTheTypedBalanceAndItsRollUp) {
  auto w = Abre();
  Vai(*w, kCaixa);
  ScopedResponder r(SaldosiniciaisFalha);
  r.ExpectDialog([](QDialog& d) {
    auto& dlg = static_cast<TfrmSaldosIniciaisCad&>(d);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.medtSaldo->Text().trimmed(), "0");  // no row: zero shown as a number
    SaldosiniciaisCaptura(dlg, "saldosiniciais_cad");
    dlg.medtSaldo->SetValue(250.75);
    dlg.bbtnOk->click();
    return dlg.result();
  });
  w->mnuAlterar->trigger();
  EXPECT_EQ(Aberturas(), Esperado({{kCaixa, 25075}}));
  EXPECT_EQ(Saldo(*w, kCaixa), "250,75");
  // Again on the same account: the superiors follow the change.
  Vai(*w, kCaixa);
  r.ExpectDialog([](QDialog& d) {
    auto& dlg = static_cast<TfrmSaldosIniciaisCad&>(d);
    dlg.show();
    EXPECT_DOUBLE_EQ(dlg.ValorAnterior(), 250.75);
    dlg.medtSaldo->SetValue(100);
    dlg.bbtnOk->click();
    return dlg.result();
  });
  w->mnuAlterar->trigger();
  EXPECT_EQ(Aberturas(), Esperado({{kCaixa, 10000}}));
}

TEST_F(JanelaSaldosTeste, EmptyValueAndSpinButtonsAndTypedAccount) {
  Grava(kFundoFixo, 9);
  auto w = Abre();
  Vai(*w, kCaixa);
  ScopedResponder r(SaldosiniciaisFalha);
  r.ExpectDialog([&r](QDialog& d) {
    auto& dlg = static_cast<TfrmSaldosIniciaisCad&>(d);
    dlg.show();
    dlg.SpinContasDownClick();  // to FUNDO FIXO, which has 9,00
    EXPECT_EQ(dlg.lblNomeConta->text(), "FUNDO FIXO");
    EXPECT_DOUBLE_EQ(dlg.medtSaldo->Value(), 9.0);
    dlg.SpinContasDownClick();  // BANCOS (synthetic, no balance): the edit empties
    EXPECT_FALSE(dlg.medtSaldo->isEnabled());
    EXPECT_TRUE(dlg.medtSaldo->Text().trimmed().isEmpty());
    r.Expect(mrOk).WithCaption("Atenção !").WithText("O campo saldo não foi preenchido!");
    dlg.bbtnOk->click();
    EXPECT_TRUE(dlg.isVisible());
    dlg.medtConta->SetText(livro::kBanco);  // typed: found whatever the grid's order
    EXPECT_TRUE(dlg.medtSaldo->isEnabled());
    EXPECT_EQ(dlg.lblNomeConta->text(), "BANCO A");
    dlg.medtSaldo->SetValue(-3);
    dlg.bbtnOk->click();
    return dlg.result();
  });
  w->mnuAlterar->trigger();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Aberturas(), Esperado({{kFundoFixo, 900}, {kBanco, -300}}));
}

TEST_F(JanelaSaldosTeste, AccountDeletedElsewhereWritesNothingAndClosesTheWindow) {
  auto w = Abre();
  QPointer<TfrmSaldosIniciaisCon> janela(w.get());
  w->setAttribute(Qt::WA_DeleteOnClose);
  Vai(*w, kCaixa);
  ScopedResponder r(SaldosiniciaisFalha);
  r.ExpectDialog([&r](QDialog& d) {
    auto& dlg = static_cast<TfrmSaldosIniciaisCad&>(d);
    dlg.show();
    {  // another station deletes the account meanwhile
      TZrTable plano;
      EXPECT_TRUE(AbreArquivo(plano, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
      EXPECT_TRUE(plano.LocalizaChave({kCaixa}));
      plano.Delete();
    }
    dlg.medtSaldo->SetValue(10);
    r.Expect(mrOk).WithCaption("Atenção !").WithText(QString::fromUtf8(
        "Esta conta foi apagada por outro usuário, saldo não poderá ser implantado."));
    dlg.bbtnOk->click();
    return dlg.result();
  });
  w->mnuAlterar->trigger();
  w.release();  // the window frees itself once closed
  EXPECT_EQ(r.Pending(), 0);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(janela.isNull());
  EXPECT_TRUE(Aberturas().empty());
}

TEST_F(JanelaSaldosTeste, SpinButtonsStopAtTheEndsOfTheChart) {
  auto w = Abre();
  w->tab->Last();
  ScopedResponder r(SaldosiniciaisFalha);
  r.ExpectDialog([&r, &w](QDialog& d) {
    auto& dlg = static_cast<TfrmSaldosIniciaisCad&>(d);
    dlg.show();
    r.Expect(mrOk).WithText(QString::fromUtf8("A conta atual é a ultima deste Plano."));
    dlg.SpinContasDownClick();
    EXPECT_EQ(livro::T(*w->tab, "CODIGO"), livro::kResultado);
    w->tab->First();
    r.Expect(mrOk).WithText(QString::fromUtf8("A conta atual é a Primeira deste Plano."));
    dlg.SpinContasUpClick();
    EXPECT_EQ(livro::T(*w->tab, "CODIGO"), "1000000000");
    dlg.reject();
    return dlg.result();
  });
  w->mnuAlterar->trigger();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(Aberturas().empty());
}

TEST_F(JanelaSaldosTeste, SearchByNameThenCodeFindsTheAccount) {
  auto w = Abre();
  w->mnuProcurar->trigger();
  w->rbtnDesc->click();
  w->medtProc->SetText("ALUGUEL");
  EXPECT_TRUE(w->medtProcEnterSI());
  EXPECT_EQ(w->lblInforma->text(), "Encontrado");
  EXPECT_EQ(livro::T(*w->tab, "CODIGO"), livro::kAluguel);
  w->medtProc->SetText("NADA");
  EXPECT_FALSE(w->medtProcEnterSI());
  EXPECT_EQ(w->lblInforma->text(), QString::fromUtf8("Não Encontrado"));
  w->rbtnCodigo->click();
  w->medtProc->SetText(kBanco);
  EXPECT_TRUE(w->medtProcEnterSI());
  EXPECT_EQ(livro::T(*w->tab, "CODIGO"), kBanco);
}

TEST_F(JanelaSaldosTeste, RecalculationFailureIsReportedAndChangesNothing) {
  Linha(kCaixa, 100);
  Linha("1000000000", 3);
  auto w = Abre();
  const TAberturas antes = Aberturas();
  SaldosIniciaisAntesDaLinha = [](const QString&) { throw std::runtime_error("disco cheio"); };
  ScopedResponder r(SaldosiniciaisFalha);
  r.Expect(mrOk).WithCaption("Atenção !").WithTextContaining("disco cheio");
  w->mnuReCalc->trigger();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Aberturas(), antes);
  SaldosIniciaisAntesDaLinha = nullptr;
  w->mnuReCalc->trigger();  // success says nothing
  EXPECT_EQ(Aberturas(), Esperado({{kCaixa, 10000}}));
  Vai(*w, "1000000000");
  EXPECT_EQ(w->tab->FieldByName("SALDO")->DisplayText(), "100,00");
}

}  // namespace
