// Account movement consultation: the twelve months an account's window and chart hold after a
// year of postings (analytic and synthetic accounts, both modes), stepping through the chart,
// two windows side by side, the entry form's modal opening and the printed page read back from
// its PDF (texts by pdftotext, the chart by pdfimages).
#include "journal/consultamov.h"

#include <functional>
#include <QTest>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "core/relatorios.h"
#include "platform/report/report.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "journal/consultamov_cad.h"
#include "journal/consultamov_con.h"
#include "journal/consultamov_grafico.h"
#include "journal/consultamov_rel.h"
#include "platform/ui/scoped_responder.h"
#include "registers/plano.h"
#include "reporting/previewprovider.h"
#include "tests/common/captura.h"
#include "tests/common/preview_pdf.h"
#include "tests/journal/livro_teste.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"

using namespace livro;

namespace {

const QString kCaixaS = QStringLiteral("1101010000");  // synthetic: CAIXA GERAL + FUNDO FIXO
const QString kAtivo = QStringLiteral("1000000000");   // level 1
constexpr qint64 kAbertura = 50000;                    // CAIXA GERAL's opening, cents

// Each month m of 2025: CAIXA GERAL takes m*100.10 from sales and pays m*10.01 of rent; FUNDO
// FIXO takes 1000 + m*0.33 from sales (balances past a thousand).
qint64 DebCaixa(int m) { return m * 10010; }
qint64 CredCaixa(int m) { return m * 1001; }
qint64 DebFundo(int m) { return 100000 + m * 33; }

// The months an account must show: debits, credits and the balance chained from the opening.
struct TEsperado {
  QString conta;
  qint64 abertura;
  int sinal;
  std::function<qint64(int)> deb, cred;
};

TMovimentoAnual Esperado(const TEsperado& e) {
  TMovimentoAnual r;
  r.SaldoInicial = e.abertura;
  qint64 saldo = e.abertura;
  for (int m = 1; m <= 12; ++m) {
    auto& v = r.Meses[size_t(m - 1)];
    v.Debito = e.deb(m);
    v.Credito = e.cred(m);
    saldo += e.sinal * (v.Debito - v.Credito);
    v.Saldo = saldo;
  }
  return r;
}

void Falha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

}  // namespace

class ConsultaMovTest : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    {  // group kinds: 1 assets, 2 liabilities, 3 revenues, 4 expenses, 5 results
      TZrTable t;
      ASSERT_TRUE(AbreArquivo(t, "CGCF", kEmpresa, kAno, {}, false, false, true));
      t.First();
      t.Edit();
      for (int g = 1; g <= 5; ++g)
        t.FieldByName(QString("CODGRP%1").arg(g))->SetAsString(QString::number(g));
      t.Post();
    }
    ASSERT_TRUE(TContextoPlano::DaConfiguracao(kEmpresa, kAno, plano));
    ASSERT_TRUE(AbrePlanoContas(tabPlano, plano));
  }

  // Opening balance of CAIXA GERAL and a year of entries, posted as the entry form does.
  void PostaAno() {
    {
      TZrTable s;
      ASSERT_TRUE(AbreSaldos(s, kEmpresa, kAno));
      AtualizaSaldoConta("DEBITO", kCaixa, "00", "1", Reais(kAbertura), s, plano.ZerosDireita,
                         plano.ZeroEGrau, plano.Digitos);
    }
    for (int m = 1; m <= 12; ++m) {
      auto mes = AbreMes(m);
      const std::tuple<QString, QString, QString, qint64> lancs[] = {
          {"00001", kCaixa, kVendas, DebCaixa(m)},
          {"00002", kAluguel, kCaixa, CredCaixa(m)},
          {"00003", kFundoFixo, kVendas, DebFundo(m)}};
      for (const auto& [lanc, deb, cred, v] : lancs) {
        TGravacaoLancamento g = Novo("00010", lanc, deb, cred, Reais(v));
        g.Lancamento.DATA = QDate(2025, m, 10);
        GravaLancamento(*mes, g);
      }
    }
  }

  // An annual closing of December that takes VENDAS's year of credits off.
  void EncerraVendas() {
    qint64 total = 0;
    for (int m = 1; m <= 12; ++m) total += DebCaixa(m) + DebFundo(m);
    TZrTable s;
    ASSERT_TRUE(AbreSaldos(s, kEmpresa, kAno));
    AtualizaSaldoConta("DEBITO", kVendas, "12", "3", Reais(total), s, plano.ZerosDireita,
                       plano.ZeroEGrau, plano.Digitos);
  }

  std::unique_ptr<TfrmConsultaMovimentoCad> Janela(const QString& conta) {
    return std::make_unique<TfrmConsultaMovimentoCad>(nullptr, false, "EMPRESA TESTE LTDA", kAno,
                                                      kEmpresa, tabPlano, conta, kMascara);
  }

  static void ConfereJanela(TfrmConsultaMovimentoCad& w, const TMovimentoAnual& e) {
    EXPECT_EQ(w.Movimento().SaldoInicial, e.SaldoInicial);
    EXPECT_EQ(w.lblSaldoIni->text(), TextoValorConsulta(e.SaldoInicial));
    for (int m = 0; m < 12; ++m) {
      const TMesConsulta& v = e.Meses[size_t(m)];
      EXPECT_EQ(w.Movimento().Meses[size_t(m)], v) << "month " << m + 1;
      EXPECT_EQ(w.grdMovimento->item(m, 0)->text(), NomeMesConsulta(m + 1));
      EXPECT_EQ(w.grdMovimento->item(m, 1)->text(), TextoValorConsulta(v.Debito));
      EXPECT_EQ(w.grdMovimento->item(m, 2)->text(), TextoValorConsulta(v.Credito));
      EXPECT_EQ(w.grdMovimento->item(m, 3)->text(), TextoValorConsulta(v.Saldo));
    }
    ConfereGrafico(w, e);
  }

  static void ConfereGrafico(TfrmConsultaMovimentoCad& w, const TMovimentoAnual& e) {
    const auto pontos = w.chtMovimento->Pontos();
    ASSERT_EQ(pontos.size(), 12u);
    for (int m = 0; m < 12; ++m) {
      EXPECT_EQ(pontos[size_t(m)].x, m + 1);
      EXPECT_EQ(Centavos(pontos[size_t(m)].y), e.Meses[size_t(m)].Saldo) << "month " << m + 1;
      EXPECT_EQ(pontos[size_t(m)].rotulo, NomeMesConsulta(m + 1));
    }
  }

  TContextoPlano plano;
  TZrTable tabPlano;
};

TEST_F(ConsultaMovTest, EachMonthOfAnAnalyticAndASyntheticAccountInEveryChartStyle) {
  PostaAno();
  const auto zero = [](int) { return qint64(0); };
  const TEsperado casos[] = {
      {kCaixa, kAbertura, 1, DebCaixa, CredCaixa},
      {kCaixaS, kAbertura, 1, [](int m) { return DebCaixa(m) + DebFundo(m); }, CredCaixa},
      {kAtivo, kAbertura, 1, [](int m) { return DebCaixa(m) + DebFundo(m); }, CredCaixa},
      {kVendas, 0, -1, zero, [](int m) { return DebCaixa(m) + DebFundo(m); }},
      {kImobilizado, 0, 1, zero, zero},  // no movement: twelve zeros
  };
  for (const TEsperado& c : casos) {
    SCOPED_TRACE(c.conta.toStdString());
    auto w = Janela(c.conta);
    EXPECT_EQ(w->Conta(), c.conta);
    EXPECT_EQ(w->Modo(), kModoNormal);
    const TMovimentoAnual e = Esperado(c);
    ConfereJanela(*w, e);
    for (int estilo : {egPizza, egLinhas, egPontos, egBarras}) {
      w->DefineEstilo(estilo);
      EXPECT_EQ(w->chtMovimento->Estilo(), estilo);
      EXPECT_EQ(w->chtMovimento->chart()->axes().size(), estilo == egPizza ? 0 : 2);
      EXPECT_EQ(w->chtMovimento->chart()->series().size(), 1);
      ConfereGrafico(*w, e);
    }
  }
}

TEST_F(ConsultaMovTest, ConsolidatedCountsTheAnnualClosingAndNormalLeavesItOut) {
  PostaAno();
  EncerraVendas();
  auto w = Janela(kVendas);
  const qint64 dezembro = w->Movimento().Meses[11].Saldo;
  const qint64 novembro = w->Movimento().Meses[10].Saldo;
  EXPECT_GT(dezembro, 0);
  w->rbtnConsolidado->click();
  EXPECT_EQ(w->Modo(), kModoConsolidado);
  EXPECT_EQ(w->Movimento().Meses[11].Saldo, 0);
  EXPECT_EQ(w->Movimento().Meses[10].Saldo, novembro);  // the closing is December's
  EXPECT_EQ(Centavos(w->chtMovimento->Pontos()[11].y), 0);
  w->rbtnNormal->click();
  EXPECT_EQ(w->Movimento().Meses[11].Saldo, dezembro);
}

TEST_F(ConsultaMovTest, SteppingClearsTheReducedCodeAndStopsAtTheLastAccount) {
  ASSERT_TRUE(tabPlano.LocalizaChave({kAluguel}));
  tabPlano.Edit();
  tabPlano.FieldByName("ACESSO")->SetAsString("001");
  tabPlano.FieldByName("AUXILIAR")->SetAsString("00007");
  tabPlano.Post();
  auto w = Janela(kAluguel);
  EXPECT_EQ(w->edtReduzido->text(), "001.00007");
  EXPECT_EQ(w->lblDescricao->text(), "ALUGUEL");
  w->spbProxima->click();
  EXPECT_EQ(w->Conta(), kResultado);
  EXPECT_EQ(w->edtReduzido->text(), "");
  w->spbProxima->click();
  EXPECT_EQ(w->Conta(), kResultado);
  w->spbAnterior->click();
  EXPECT_EQ(w->Conta(), kAluguel);
  EXPECT_EQ(w->edtConta->displayText(), "4.1.01.01.0001");
  const auto rel = w->CriaRelatorio();
  EXPECT_TRUE(rel->Cabecalho().contains("Código da Conta: 4.1.01.01.0001    Código Reduzido: 001.00007"));
  w->spbProxima->click();
  EXPECT_TRUE(w->CriaRelatorio()->Cabecalho().contains("Código da Conta: 5.0.00.00.0000"));
}

// The printout names the account whose figures the window shows: a code typed and not
// accepted (Alt+I leaves no field), or one the chart lacks, prints nothing of its own.
TEST_F(ConsultaMovTest, ThePrintoutNamesTheAccountShown) {
  PostaAno();
  auto w = Janela(kCaixa);
  w->show();
  QApplication::setActiveWindow(w.get());
  const QString mostrada = w->edtConta->displayText();
  const QString saldo = w->lblSaldoIni->text();
  auto digita = [&](const QString& codigo) {
    w->edtConta->setFocus();
    w->edtConta->selectAll();
    QTest::keyClick(w->edtConta, Qt::Key_Delete);
    QTest::keyClick(w->edtConta, Qt::Key_Home);
    QTest::keyClicks(w->edtConta, codigo);
  };
  digita(kAluguel);
  auto cabecalho = w->CriaRelatorio()->Cabecalho();
  EXPECT_TRUE(cabecalho.join(QLatin1Char(10)).contains("Código da Conta: " + mostrada))
      << cabecalho.join(QLatin1Char(10)).toStdString();
  EXPECT_EQ(w->Conta(), kCaixa);
  {
    platform::ui::ScopedResponder answers(Falha);
    answers.Expect(platform::ui::mrOk).WithText("Conta não encontrada no plano de contas.");
    digita("1102020009");
    QTest::keyClick(w->edtConta, Qt::Key_Return);
  }
  EXPECT_EQ(w->edtConta->displayText(), mostrada);
  EXPECT_EQ(w->lblSaldoIni->text(), saldo);
  cabecalho = w->CriaRelatorio()->Cabecalho();
  EXPECT_TRUE(cabecalho.join(QLatin1Char(10)).contains("Código da Conta: " + mostrada))
      << cabecalho.join(QLatin1Char(10)).toStdString();
}

TEST_F(ConsultaMovTest, TwoWindowsKeepTheirOwnModeAndStyle) {
  PostaAno();
  EncerraVendas();
  auto a = Janela(kVendas);
  auto b = Janela(kVendas);
  a->rbtnConsolidado->click();
  a->rbtnPizza->click();
  EXPECT_EQ(a->chtMovimento->Estilo(), egPizza);
  EXPECT_EQ(b->chtMovimento->Estilo(), egBarras);
  EXPECT_EQ(b->Modo(), kModoNormal);
  EXPECT_NE(b->Movimento().Meses[11].Saldo, a->Movimento().Meses[11].Saldo);
  auto c = Janela(kVendas);
  EXPECT_EQ(c->Modo(), kModoNormal);
  EXPECT_EQ(c->chtMovimento->Estilo(), egBarras);
  EXPECT_EQ(a->Modo(), kModoConsolidado);
  EXPECT_EQ(a->chtMovimento->Estilo(), egPizza);
}

TEST_F(ConsultaMovTest, TheEntryFormOpensItModallyOnTheMonthsCompany) {
  PostaAno();
  auto mes = AbreMes(5);
  platform::ui::ScopedResponder answers(Falha);
  QString conta, nome;
  answers.ExpectDialog([&](QDialog& d) {
    auto& w = dynamic_cast<TfrmConsultaMovimentoCad&>(d);
    conta = w.Conta();
    nome = w.lblDescricao->text();
    EXPECT_EQ(w.Movimento().Meses[4].Debito, DebCaixa(5));
    return int(QDialog::Rejected);
  });
  ConsultaMovimentoDoMes(nullptr, *mes, kCaixa);
  EXPECT_EQ(conta, kCaixa);
  EXPECT_EQ(nome, "CAIXA GERAL");
}

TEST_F(ConsultaMovTest, PrintedPagesHoldTheTableOrTheChart) {
  if (!QFile::exists("/usr/bin/pdftotext") || !QFile::exists("/usr/bin/pdfimages"))
    GTEST_SKIP() << "poppler-utils missing";
  PostaAno();
  const QString pdf = d.estacao + "/consultamov.pdf";
  auto anterior = RegisterPreviewInterface(std::make_unique<TPreviewPdf>(pdf));
  auto impressoras = ContaImpressoras;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  auto imagens = [&] {
    QProcess p;
    p.start("/usr/bin/pdfimages", {"-list", pdf});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size() - 2;
  };

  auto w = Janela(kCaixa);
  w->show();
  CapturaJanelaTeste(*w, "consultamov_grade");
  w->bbtnImprimir->click();
  const QString grade = PdfTexto(pdf);
  for (const char* t : {"C O N S U L T A", "M O V I M E N T O", "EMPRESA: 0001 - EMPRESA TESTE LTDA",
                        "Código da Conta: 1.1.01.01.0001", "Saldo Inicial: 500,00", "Mês",
                        "Mov. a Débito", "Mov. a Crédito", "Saldo das Contas", "Março", "Dezembro",
                        "1.201,20", "7.527,02"})
    EXPECT_TRUE(grade.contains(QString::fromUtf8(t))) << t << "\n" << grade.toStdString();
  EXPECT_FALSE(grade.contains("Código Reduzido"));
  EXPECT_EQ(imagens(), 0);

  QFile::remove(pdf);
  w->pgcConsulta->setCurrentWidget(w->tbsGrafico);
  CapturaJanelaTeste(*w, "consultamov_barras");
  w->rbtnPizza->click();
  CapturaJanelaTeste(*w, "consultamov_pizza");
  w->rbtnLinhas->click();
  CapturaJanelaTeste(*w, "consultamov_grafico");
  if (!qEnvironmentVariable("ORB_CAPTURA").isEmpty()) {  // the pie's page, to look at
    w->rbtnPizza->click();
    w->bbtnImprimir->click();
    QFile::copy(pdf, QDir(qEnvironmentVariable("ORB_CAPTURA")).filePath("consultamov_pizza.pdf"));
    w->rbtnLinhas->click();
  }
  w->bbtnImprimir->click();
  const QString grafico = PdfTexto(pdf);
  EXPECT_TRUE(grafico.contains("M O V I M E N T O")) << grafico.toStdString();
  EXPECT_TRUE(grafico.contains("Código da Conta: 1.1.01.01.0001"));
  EXPECT_FALSE(grafico.contains("Mov. a Débito"));
  EXPECT_EQ(imagens(), 1);
  if (!qEnvironmentVariable("ORB_CAPTURA").isEmpty())
    QFile::copy(pdf, QDir(qEnvironmentVariable("ORB_CAPTURA")).filePath("consultamov.pdf"));

  RegisterPreviewInterface(std::move(anterior));
  ContaImpressoras = impressoras;
}

TEST_F(ConsultaMovTest, TheHeadsRuleIsALineOnPaperAndDashesInExports) {
  auto w = Janela(kCaixa);
  const auto rel = w->CriaRelatorio();
  const auto r = rel->Relatorio();
  struct Caso {
    TReportOutput saida;
    QString filtro;
    int tracos;  // 0: the rule is a line
  };
  for (const Caso& c : {Caso{TReportOutput::Screen, {}, 0}, Caso{TReportOutput::Printer, {}, 0},
                        Caso{TReportOutput::Export, "Text file", 70},
                        Caso{TReportOutput::Export, "Filtro PDF", 114}}) {
    SCOPED_TRACE(c.filtro.toStdString());
    const TPageSet& set = r->Prepare(c.saida, c.filtro);
    ASSERT_EQ(set.PageCount(), 1);
    int linhas = 0;
    QString tracos;
    for (const TPageItem& i : set.Page(0).Items) {
      if (i.Source == "shpSeparador" && i.Kind == TPageItemKind::Line) ++linhas;
      if (i.Source == "lblSeparador") tracos = i.Text;
    }
    EXPECT_EQ(linhas, c.tracos == 0 ? 1 : 0);
    EXPECT_EQ(tracos, QString(c.tracos, '-'));
  }
}

// In the main window's workspace the detail window closes by every way out: OK, Sair, Esc,
// its frame's close box and "Fechar todas".
TEST_F(ConsultaMovTest, TheDetailWindowClosesInTheWorkspaceByEveryWayOut) {
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  const struct {
    const char* como;
    std::function<void(TfrmConsultaMovimentoCad&, QMdiSubWindow&)> fecha;
  } casos[] = {
      {"OK", [](auto& w, auto&) { QTest::mouseClick(w.bbtnOk, Qt::LeftButton); }},
      {"Sair", [](auto& w, auto&) { w.mnuSair->trigger(); }},
      {"Esc", [](auto& w, auto&) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"close box", [](auto&, auto& sub) { sub.close(); }},
      {"Fechar todas", [&area](auto&, auto&) { area.closeAllSubWindows(); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    auto* w = Janela(kCaixa).release();
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    QCoreApplication::processEvents();
    QPointer<QMdiSubWindow> vivo(sub);
    c.fecha(*w, *sub);
    for (int i = 0; i < 5 && vivo; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
    EXPECT_FALSE(vivo);
    EXPECT_TRUE(area.subWindowList().isEmpty());
  }
}

TEST_F(ConsultaMovTest, ThePickerOpensWindowsThatShareItsChartAndCloseWithIt) {
  ASSERT_TRUE(tabPlano.LocalizaChave({kAluguel}));
  tabPlano.Edit();
  tabPlano.FieldByName("ACESSO")->SetAsString("001");
  tabPlano.FieldByName("AUXILIAR")->SetAsString("00007");
  tabPlano.Post();
  EmpresaAtual = kEmpresa;
  AnoAtual = kAno;
  NomeEmpresaAtual = "EMPRESA TESTE LTDA";
  MascaraConta = kMascara;
  NumGrausAtual = "5";
  DigitosGrau = plano.Digitos;
  auto picker = std::make_unique<TfrmConsultaMovimento>();
  LimpaEmpresaAtiva();  // the picker keeps the company it opened with
  picker->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(picker->windowTitle(), "Consultar Movimentos: 0001 - EMPRESA TESTE LTDA");
  EXPECT_EQ(picker->PageControl->count(), 1);
  EXPECT_EQ(picker->mnuIncluir->text(), "&Consultar");
  for (QAction* a : {picker->mnuAlterar, picker->mnuExcluir, picker->mnuRelatorio})
    EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();

  picker->rbtnReduzido->click();
  picker->medtAcesso->SetText("1");
  picker->medtAuxiliar->SetText("7");
  EXPECT_TRUE(picker->ProcuraReduzido(true));
  EXPECT_EQ(picker->lblInforma->text(), "Encontrado");
  EXPECT_EQ(picker->tab->FieldByName("CODIGO")->AsString().trimmed(), kAluguel);
  picker->medtAcesso->SetText("2");
  EXPECT_FALSE(picker->ProcuraReduzido(true));
  EXPECT_EQ(picker->lblInforma->text(), "Não Encontrado");

  picker->tab->SetIndexName("CGPCA");
  ASSERT_TRUE(picker->tab->LocalizaChave({kCaixa}));
  QPointer<TfrmConsultaMovimentoCad> janela = picker->Consultar();
  ASSERT_TRUE(janela);
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(janela->Conta(), kCaixa);
  EXPECT_EQ(janela->lblDescricao->text(), "CAIXA GERAL");
  janela->spbProxima->click();
  EXPECT_EQ(picker->tab->FieldByName("CODIGO")->AsString().trimmed(), kFundoFixo);
  QPointer<TfrmConsultaMovimentoCad> outra = picker->Consultar();
  EXPECT_EQ(outra->Conta(), kFundoFixo);
  EXPECT_EQ(janela->Conta(), kFundoFixo);
  picker.reset();
  EXPECT_FALSE(janela);
  EXPECT_FALSE(outra);
}
