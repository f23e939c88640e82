// The closing: a year closed monthly and annually against hand-computed values, the refusals,
// the net result in cents, and failures that leave the month as it was.
#include "tests/journal/encerramento_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "core/empresaativa.h"
#include "journal/documentos.h"
#include "journal/integracaolog.h"
#include "core/situacaomes.h"
#include "journal/encerramento_form.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/comboedit.h"
#include "platform/dbe/dbeerrors.h"
#include "uikit/modalminimiser.h"

using namespace livro;

namespace {

// Sales 1000 + 10m, rent 300.25 + m, each month m.
qint64 Venda(int m) { return 100000 + 1000 * m; }
qint64 Aluguel(int m) { return 30025 + 100 * m; }

// Every amount of the generated entries is shown whole, its column inside the list.
void ExpectValoresInteiros(TfrmEncerramento& f) {
  QCoreApplication::processEvents();
  QHeaderView* h = f.lvwLancamentos->header();
  const int valor = 6;
  for (int i = 0; i < f.lvwLancamentos->topLevelItemCount(); ++i) {
    const QString texto = f.lvwLancamentos->topLevelItem(i)->text(valor);
    EXPECT_GE(h->sectionSize(valor), f.lvwLancamentos->fontMetrics().horizontalAdvance(texto) + 8)
        << texto.toStdString();
  }
  EXPECT_LE(h->sectionViewportPosition(valor) + h->sectionSize(valor),
            f.lvwLancamentos->viewport()->width());
}

// The wizard shown as the active window, for tests that type into it.
void MostraAtivo(TfrmEncerramento& f) {
  f.show();
  QApplication::setActiveWindow(&f);
  QCoreApplication::processEvents();
}

}  // namespace

TEST_F(TEncerramentoTeste, AnoFechadoMensalEAnualDaOsValoresCalculados) {
  for (int m = 1; m <= 12; ++m) {
    Posta(m, "00001", kCaixa, kVendas, Venda(m));
    Posta(m, "00002", kAluguel, kCaixa, Aluguel(m));
  }
  qint64 lucroMensal = 0;
  for (int m = 1; m <= 12; ++m) {
    ASSERT_NO_FATAL_FAILURE(Encerra(m, false));
    const auto l = Fechamento(m, kDocMensal);
    ASSERT_EQ(l.size(), 3u) << m;
    EXPECT_EQ(l[0].LANC, "00003");
    EXPECT_EQ(l[0].DEB, kVendas);
    EXPECT_EQ(l[0].CRED, kResultado);
    EXPECT_EQ(Centavos(l[0].VALOR), Venda(m));
    EXPECT_EQ(l[1].DEB, kResultado);
    EXPECT_EQ(l[1].CRED, kAluguel);
    EXPECT_EQ(Centavos(l[1].VALOR), Aluguel(m));
    EXPECT_EQ(l[2].DEB, kResultado);
    EXPECT_EQ(l[2].CRED, kLucros);
    EXPECT_EQ(Centavos(l[2].VALOR), Venda(m) - Aluguel(m));
    EXPECT_EQ(l[2].HIST, "TRANSFERENCIA PARA RESULTADOS DO PERIODO");
    lucroMensal += Venda(m) - Aluguel(m);
    // totals, balances and movement are what the month's entries make
    auto mes = AbreMes(m);
    EXPECT_EQ(LeDerivados(m), RecalculaDerivados(*mes)) << m;
  }
  ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
  const auto a = Fechamento(12, kDocAnual);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].LANC, "00006");
  EXPECT_EQ(Centavos(a[0].VALOR), 1278000);  // 12 * 1000 + 780
  EXPECT_EQ(Centavos(a[1].VALOR), 368100);   // 12 * 300.25 + 78
  EXPECT_EQ(Centavos(a[2].VALOR), 909900);
  EXPECT_EQ(lucroMensal, 909900);
  auto dez = AbreMes(12);
  EXPECT_EQ(LeDerivados(12), RecalculaDerivados(*dez));

  // mode 3: the monthly closings; mode 4: the annual one; both close every result account
  for (int modo : {3, 4}) {
    EXPECT_EQ(Saldo(kLucros, 12, modo), 909900) << modo;
    EXPECT_EQ(Saldo("2200000000", 12, modo), 909900) << modo;
    EXPECT_EQ(Saldo(kResultado, 12, modo), 0) << modo;
    EXPECT_EQ(Saldo(kVendas, 12, modo), 0) << modo;
    EXPECT_EQ(Saldo("3000000000", 12, modo), 0) << modo;
    EXPECT_EQ(Saldo(kAluguel, 12, modo), 0) << modo;
  }
  // through June, in mode 1 (monthly closings of earlier months): only June's movement is open
  EXPECT_EQ(Saldo(kVendas, 6, 1), Venda(6));
  EXPECT_EQ(Saldo(kCaixa, 12, 0), 1278000 - 368100);
}

TEST_F(TEncerramentoTeste, ResultadoEOLiquidoDosValoresArredondados) {
  // balances with a fraction of a cent, as an imported opening may leave them
  SaldoBruto(kVendas, "03", 10.004);
  SaldoBruto(kVendasPrazo, "03", 10.004);
  SaldoBruto("3000000000", "03", 20.008);
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  const auto l = Fechamento(3, kDocMensal);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(Centavos(l[2].VALOR), 2000);  // 10.00 + 10.00, not 20.01
  EXPECT_EQ(Saldo(kResultado, 3, 3), 0);
  // so the next month's closing is not blocked by a cent in the result account
  Posta(4, "00001", kCaixa, kVendas, 5000);
  TEncerramento abril(Parametros(4, false));
  EXPECT_EQ(abril.VerificaGeracao(), "");
}

TEST_F(TEncerramentoTeste, RecusasDaPrimeiraPagina) {
  Posta(6, "00001", kCaixa, kVendas, 1000);
  Posta(3, "00001", kCaixa, kVendas, 1000);
  struct Caso {
    std::function<void(TParametrosEncerramento&)> muda;
    int campo;
    const char* inicio;
  } const casos[] = {
      {[](auto& p) { p.LucroAcumulado = "2999000000"; }, 0, "Conta informada não existe"},
      {[](auto& p) { p.LucroAcumulado = kCaixa; }, 0, "Conta de Lucros Acumulados"},
      {[](auto& p) { p.PrejuizoAcumulado = kVendas; }, 1, "Conta de Prejuízos Acumulados"},
      {[](auto& p) { p.Resultado = kLucros; }, 2, "Conta de Resultados precisa"},
      {[](auto& p) { p.Data = QDate(); }, 3, "Data informada não é"},
      {[](auto& p) { p.Data = QDate(2024, 3, 31); }, 3, "O ano da data de encerramento"},
  };
  for (const Caso& c : casos) {
    TParametrosEncerramento p = Parametros(3, false);
    c.muda(p);
    const TVerificacaoEncerramento v = VerificaEncerramento(p, "EMPRESA TESTE LTDA");
    EXPECT_EQ(v.Campo, c.campo) << c.inicio;
    EXPECT_TRUE(v.Mensagem.startsWith(QString::fromUtf8(c.inicio))) << v.Mensagem.toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Encerra(6, false));
  // the same month twice, and a month before a later closing
  EXPECT_TRUE(VerificaEncerramento(Parametros(6, false), {}).Mensagem.startsWith(
      "O período informado já foi encerrado."));
  EXPECT_TRUE(VerificaEncerramento(Parametros(3, false), {}).Mensagem.contains("JUNHO"));
  EXPECT_TRUE(VerificaEncerramento(Parametros(12, true), {}).Ok());
}

TEST_F(TEncerramentoTeste, VerificacoesAntesDeGerar) {
  TEncerramento vazio(Parametros(3, false));
  EXPECT_TRUE(vazio.VerificaGeracao().startsWith("As contas dos grupos de receita e despesa estão "
                                                  "com saldo zero!"));
  Posta(3, "00001", kCaixa, kResultado, 1234);
  Posta(3, "00002", kCaixa, kVendas, 1000);
  TEncerramento comResultado(Parametros(3, false));
  EXPECT_EQ(comResultado.VerificaGeracao().toStdString(),
            "A conta de resultados \"5.0.00.00.0000  -  RESULTADO\" possui um saldo de R$ (12,34).\r"
            "O encerramento não poderá ser realizado.");
}

TEST_F(TEncerramentoTeste, NumeroTomadoAvancaSemAplicarDuasVezes) {
  Posta(3, "00001", kCaixa, kVendas, 50000);
  Posta(3, "00002", kAluguel, kCaixa, 20000);
  int vezes = 0;
  EncerramentoAntesDoPasso = [&](int passo, const QString&) {
    if (passo == 1 && vezes++ == 0) throw dbe::EDbeError(dbe::TDbeErrorKind::KeyViolation, "CGLAA");
  };
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  const auto l = Fechamento(3, kDocMensal);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].LANC, "00004");
  auto mes = AbreMes(3);
  EXPECT_EQ(LeDerivados(3), RecalculaDerivados(*mes));
}

// An engine error on one account stops the closing; nothing stays written.
TEST_F(TEncerramentoTeste, FalhaNoMeioDesfazTudo) {
  for (int m = 1; m <= 3; ++m) {
    Posta(m, "00001", kCaixa, kVendas, Venda(m));
    Posta(m, "00002", kAluguel, kCaixa, Aluguel(m));
  }
  for (int passo = 1; passo <= 4; ++passo) {
    const TFoto antes = Foto(3);
    EncerramentoAntesDoPasso = [passo](int p, const QString& lanc) {
      if (p == passo && lanc == "00004") throw dbe::EDbeError(dbe::TDbeErrorKind::RecordLocked);
    };
    {
      TEncerramento e(Parametros(3, false));
      try {
        e.Gera();
        ADD_FAILURE() << "no error at step " << passo;
      } catch (const EEncerramento& x) {
        EXPECT_TRUE(x.Mensagem().startsWith("O encerramento não pôde ser concluído")) << passo;
        EXPECT_TRUE(x.Mensagem().endsWith("Nada foi gravado.")) << x.Mensagem().toStdString();
        EXPECT_FALSE(x.MesMarcado());
      }
      EXPECT_TRUE(e.Lancamentos().empty());
    }
    EXPECT_EQ(Foto(3), antes) << passo;
    EXPECT_FALSE(MesEncerrado(kEmpresa, kAno, 3, false));
  }
  EncerramentoAntesDoPasso = nullptr;
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
}

TEST_F(TEncerramentoTeste, CancelarPeloProgressoDesfazTudo) {
  Posta(3, "00001", kCaixa, kVendas, 50000);
  Posta(3, "00002", kAluguel, kCaixa, 20000);
  const TFoto antes = Foto(3);
  {
    TEncerramento e(Parametros(3, false));
    int chamadas = 0;
    EXPECT_THROW(e.Gera([&](int, int, const TLancamentoEncerramento* l) {
      return !(l && ++chamadas == 2);
    }),
                 EEncerramento);
  }
  EXPECT_EQ(Foto(3), antes);
}

TEST_F(TEncerramentoTeste, DesfazerQueFalhaMarcaOMes) {
  Posta(3, "00001", kCaixa, kVendas, 50000);
  Posta(3, "00002", kAluguel, kCaixa, 20000);
  EncerramentoAntesDoPasso = [](int p, const QString& lanc) {
    if ((p == 3 && lanc == "00004") || p == -2) throw std::runtime_error("falha de teste");
  };
  TEncerramento e(Parametros(3, false));
  try {
    e.Gera();
    ADD_FAILURE();
  } catch (const EEncerramento& x) {
    EXPECT_TRUE(x.MesMarcado());
    EXPECT_TRUE(x.Mensagem().contains("Cancelar Encerramento")) << x.Mensagem().toStdString();
  }
  EXPECT_TRUE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
}

TEST_F(TEncerramentoTeste, ArquivoDoMesEmUsoNomeiaATabela) {
  Posta(3, "00001", kCaixa, kVendas, 50000);
  const TFoto antes = Foto(3);
  for (const char* arquivo : {"CGLA", "CGMM"}) {
    TZrTable outra;  // another window holding the month's file
    ASSERT_TRUE(AbreArquivoMes(outra, arquivo, kEmpresa, kAno, 3));
    TEncerramento e(Parametros(3, false));
    try {
      e.Gera();
      ADD_FAILURE();
    } catch (const EEncerramento& x) {
      EXPECT_TRUE(x.Mensagem().contains(QString(arquivo) + "03")) << x.Mensagem().toStdString();
    }
    EXPECT_EQ(Foto(3), antes);
  }
}

// The wizard driven through its pages; with ORB_CAPTURA set to a folder, the generation page
// is saved there as a picture (run under a display to look at it).
TEST_F(TEncerramentoTeste, AssistenteGeraOsLancamentos) {
  Posta(3, "00001", kCaixa, kVendas, 150000);
  Posta(3, "00002", kAluguel, kCaixa, 42050);
  AtivaEmpresaDoAssistente(3);
  {
    TfrmEncerramento f;
    // minimised, the modal dialog takes the program down with it
    EXPECT_NE(f.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
    EXPECT_EQ(f.windowTitle(), "Encerramento: 0001 - EMPRESA TESTE LTDA");
    QTest::keyClicks(f.edtData, "31122025");
    EXPECT_TRUE(f.ckbConsol->isEnabled());
    f.edtData->clear();
    QTest::keyClicks(f.edtData, "31032025");
    EXPECT_FALSE(f.ckbConsol->isEnabled());
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 1);
    f.ckb2->setChecked(true);
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 2);
    EXPECT_FALSE(f.bbtnAvancar->isEnabled());
    f.bbtnIniciar->click();
    EXPECT_EQ(f.lvwLancamentos->topLevelItemCount(), 3);
    EXPECT_EQ(f.lblTitulo->text(), "Geração concluída...");
    EXPECT_TRUE(f.bbtnAvancar->isEnabled());
    if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
      f.show();
      QTest::qWait(300);
      f.grab().save(pasta + "/encerramento_geracao.png");
    }
    f.bbtnAvancar->click();
    EXPECT_EQ(f.Pagina(), 4);  // only the second report is checked
    f.bbtnAvancar->click();
    EXPECT_EQ(f.Pagina(), 9);
    EXPECT_TRUE(f.bbtnOk->isVisible() || !f.isVisible());
    f.bbtnOk->click();
  }
  EXPECT_TRUE(MesEncerrado(kEmpresa, kAno, 3, false));
  EmpresaAtual.clear();
}

// The wizard walked with Enter on its buttons: each page's Enter goes forward, and on the
// last page it finishes (the focus is on OK, not on "Voltar").
TEST_F(TEncerramentoTeste, TheWizardIsWalkedWithEnterToItsEnd) {
  Posta(3, "00001", kCaixa, kVendas, 150000);
  AtivaEmpresaDoAssistente(3);
  platform::ui::FieldNavigationHook::Install();
  {
    TfrmEncerramento f;
    MostraAtivo(f);
    // The key accounts' look-up buttons are reached by F2, and say so.
    for (TComboEdit* e : {f.edtLucros, f.edtPrejuizos, f.edtResultado})
      EXPECT_TRUE(e->ButtonHint().startsWith("<F2>")) << e->ButtonHint().toStdString();
    QTest::keyClicks(f.edtData, "31032025");
    f.bbtnAvancar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.Pagina(), 1);
    f.ckb2->setChecked(true);
    f.bbtnAvancar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.Pagina(), 2);
    f.bbtnIniciar->click();
    ASSERT_TRUE(f.bbtnAvancar->isEnabled());
    ExpectValoresInteiros(f);
    f.bbtnAvancar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.Pagina(), 4);
    EXPECT_EQ(QApplication::focusWidget(), f.bbtnAvancar);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.Pagina(), 9);
    EXPECT_EQ(QApplication::focusWidget(), f.bbtnOk);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
  }
  platform::ui::FieldNavigationHook::Uninstall();
  EXPECT_TRUE(MesEncerrado(kEmpresa, kAno, 3, false));
  EmpresaAtual.clear();
}

namespace {

using namespace livro;

// The log of the closing's differences, shown before its question: its lines are kept.
void EsperaLogDeErros(platform::ui::ScopedResponder& r, QStringList& linhas) {
  r.ExpectDialog([&linhas](QDialog& d) {
    if (auto* j = dynamic_cast<TfrmIntegracaoLog*>(&d))
      linhas = j->memLogErros->toPlainText().split('\n');
    d.reject();
    return int(QDialog::Rejected);
  });
}

// A document left with unequal totals ("Sim" to the difference question of the entries) is
// named before the closing writes anything: "Não", preselected, leaves the month open; "Sim"
// closes it.
TEST_F(TEncerramentoTeste, UnbalancedDocumentsAreNamedBeforeTheClosing) {
  Posta(3, "00001", kCaixa, kVendas, 150000);
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGLS", kEmpresa, kAno, "03", false, false, true));
    t.AppendRecord({"00007", 0.0, 190.0, 100.0, 90.0, "D"});
  }
  AtivaEmpresaDoAssistente(3);
  for (const bool encerra : {false, true}) {
    SCOPED_TRACE(encerra);
    TfrmEncerramento f;
    QTest::keyClicks(f.edtData, "31032025");
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 1);
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 2);
    platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QStringList linhas;
    EsperaLogDeErros(r, linhas);
    r.Expect(encerra ? platform::ui::mrYes : platform::ui::mrNo)
        .WithCaption("Confirmação !")
        .WithText("Deseja encerrar o período mesmo com possíveis diferenças no movimento ?")
        .WithDefault(platform::ui::mrNo);
    f.bbtnIniciar->click();
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_TRUE(
        linhas.contains("  Documento: \"00007\" Partida: \"Dobrada\"  Diferença: R$ 10,00"));
    EXPECT_EQ(f.lvwLancamentos->topLevelItemCount() > 0, encerra);
    EXPECT_EQ(MesEncerrado(kEmpresa, kAno, 3, false), encerra);
  }
  EmpresaAtual.clear();
}

// The annual closing's entries generated from the keyboard: the focus waits on "&Avançar",
// not on "&Cancela"; long account names never push the amounts out of sight.
TEST_F(TEncerramentoTeste, AfterTheGenerationTheFocusGoesOnAndAmountsShowWhole) {
  const QString longo = QString("RECEITA DE VENDAS DE MERCADORIAS E SERVICOS DA MATRIZ E FILIAIS");
  const QString vendasLongas = QStringLiteral("3101010003");
  Conta(vendasLongas, longo, "A");
  Posta(12, "00001", kCaixa, vendasLongas, 314000);
  Posta(12, "00002", kAluguel, kCaixa, 123456789);
  AtivaEmpresaDoAssistente(12);
  platform::ui::FieldNavigationHook::Install();
  {
    TfrmEncerramento f;
    MostraAtivo(f);
    QTest::keyClicks(f.edtData, "31122025");
    f.ckbConsol->setChecked(true);
    f.bbtnAvancar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.Pagina(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.Pagina(), 2);
    f.bbtnIniciar->setFocus();
    QTest::keyClick(f.bbtnIniciar, Qt::Key_Return);
    ASSERT_TRUE(f.bbtnAvancar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.bbtnAvancar);
    QCoreApplication::processEvents();
    ASSERT_GT(f.lvwLancamentos->topLevelItemCount(), 0);
    ExpectValoresInteiros(f);
    if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
      f.grab().save(pasta + "/encerramento_anual.png");
    f.hide();
  }
  platform::ui::FieldNavigationHook::Uninstall();
  EmpresaAtual.clear();
}

// "&Cancela" after "&Iniciar...": the question says the entries written will be excluded;
// "Não" keeps the wizard and the closing, "Sim" leaves the month exactly as it was found. When
// the undoing fails, the month stays closed and the message says so and what to do.
TEST_F(TEncerramentoTeste, CancellingTheWizardAfterTheGenerationUndoesTheClosing) {
  struct Caso {
    const char* nome;
    int resposta;
    bool falhaAoDesfazer;
    bool fechado, encerrado;
  };
  const Caso casos[] = {
      {"nao", platform::ui::mrNo, false, false, true},
      {"sim", platform::ui::mrYes, false, true, false},
      {"sim, desfazer falha", platform::ui::mrYes, true, true, true},
  };
  Posta(3, "00001", kCaixa, kVendas, 150000);
  Posta(3, "00002", kAluguel, kCaixa, 42050);
  AtivaEmpresaDoAssistente(3);
  const livro::TFoto antes = Foto(3);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (MesEncerrado(kEmpresa, kAno, 3, false)) CancelaEncerramento(kEmpresa, kAno, 3, false);
    ASSERT_EQ(Foto(3), antes);
    TfrmEncerramento f;
    MostraAtivo(f);
    QTest::keyClicks(f.edtData, "31032025");
    f.bbtnAvancar->click();
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 2);
    f.bbtnIniciar->click();
    ASSERT_TRUE(MesEncerrado(kEmpresa, kAno, 3, false));
    CancelamentoAntesDoPasso = [&c](int passo) {
      if (c.falhaAoDesfazer && passo == 3) throw std::runtime_error("disco cheio");
    };
    platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    r.Expect(c.resposta)
        .WithDefault(platform::ui::mrNo)
        .WithCaption("Atenção !")
        .WithText(QString::fromUtf8(
            "Deseja realmente cancelar o assistente de encerramento para esta empresa.\r"
            "0001 - EMPRESA TESTE LTDA\rOs lançamentos de encerramento já gerados (documento "
            "99998 de 31/03/2025) serão excluídos e o período voltará a ficar aberto."));
    if (c.falhaAoDesfazer) {
      r.Expect(platform::ui::mrOk)
          .WithCaption("Erro")
          .WithTextContaining(QString::fromUtf8(
              "O período continua encerrado com os lançamentos gerados; para desfazê-lo, use o "
              "menu \"Cancelar Encerramento\"."));
    }
    f.bbtnCancela->click();
    EXPECT_EQ(r.Pending(), 0);
    CancelamentoAntesDoPasso = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(!f.isVisible(), c.fechado);
    EXPECT_EQ(MesEncerrado(kEmpresa, kAno, 3, false), c.encerrado);
    if (!c.encerrado) {
      EXPECT_EQ(Foto(3), antes);
    }
    f.hide();
  }
  EmpresaAtual.clear();
}

// A document whose entries balance but fall short of the total typed for it (listed under
// "Pendentes" in the documents) is named before the closing as an unbalanced one is.
TEST_F(TEncerramentoTeste, PendingDocumentsAreNamedBeforeTheClosing) {
  Posta(3, "00001", kCaixa, kVendas, 150000);
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGLS", kEmpresa, kAno, "03", false, false, true));
    // CODIGO, SOMAVALINF, SOMAVALCAL, SOMAVALDEB, SOMAVALCRE, PARTIDA
    t.AppendRecord({"00008", 300.0, 500.0, 250.0, 250.0, "D"});
    // a total of zero typed asks for nothing; a total reached is done
    t.AppendRecord({"00009", 0.0, 200.0, 100.0, 100.0, "D"});
    t.AppendRecord({"00010", 80.0, 160.0, 80.0, 80.0, "S"});
  }
  AtivaEmpresaDoAssistente(3);
  TfrmEncerramento f;
  QTest::keyClicks(f.edtData, "31032025");
  f.bbtnAvancar->click();
  f.bbtnAvancar->click();
  ASSERT_EQ(f.Pagina(), 2);
  platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  QStringList linhas;
  EsperaLogDeErros(r, linhas);
  r.Expect(platform::ui::mrNo)
      .WithText("Deseja encerrar o período mesmo com possíveis diferenças no movimento ?");
  f.bbtnIniciar->click();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(linhas.contains(QString::fromUtf8(
      "  Documento: \"00008\" Partida: \"Dobrada\"  Pendente: total informado R$ 300,00, "
      "lançado R$ 250,00")))
      << linhas.join('\n').toStdString();
  EXPECT_FALSE(linhas.join('\n').contains("00009"));
  EXPECT_FALSE(linhas.join('\n').contains("00010"));
  EXPECT_FALSE(MesEncerrado(kEmpresa, kAno, 3, false));
  // The books' own check lists what is unbalanced only.
  {
    platform::ui::ScopedResponder nada([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    EXPECT_TRUE(VerificaDiferencasDocumentos(3, 2025, 3, kEmpresa, 2025));
  }
  EmpresaAtual.clear();
}

}  // namespace
