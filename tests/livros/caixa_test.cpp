// The cash book on the journal's test company: printed to PDF and read back with pdftotext,
// every figure compared with one worked out by hand; the options page's checks; the book
// counter after a preview and after a print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include "core/relatorios.h"
#include "platform/report/report.h"
#include "platform/ui/scoped_responder.h"
#include "livros/caixa_layout.h"
#include "livros/caixa_pagina.h"
#include "reporting/pdffilter.h"
#include "reporting/previewprovider.h"
#include "tests/common/qstring_printer.h"
#include "tests/common/pagina_a_pagina.h"
#include "tests/journal/livro_teste.h"
#include "tests/livros/falha_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace livro;
namespace ui = platform::ui;

namespace {

const QString kPdfToText = QStringLiteral("/usr/bin/pdftotext");

// The text of each page of a PDF, lines with their runs of blanks made one.
QStringList PaginasPdf(const QString& pdf) {
  QProcess p;
  p.start(kPdfToText, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  for (QString& pg : paginas) {
    QStringList linhas;
    for (const QString& l : pg.split(QLatin1Char('\n')))
      if (!l.trimmed().isEmpty()) linhas << l.simplified();
    pg = linhas.join(QLatin1Char('\n'));
  }
  return paginas;
}

// The lines of a page text that contain the part.
QStringList Linhas(const QString& pagina, const QString& parte) {
  QStringList r;
  for (const QString& l : pagina.split(QLatin1Char('\n')))
    if (l.contains(parte)) r << l;
  return r;
}

// A preview provider that opens no window: it lets the screen run happen and keeps its pages.
class TPreviewSemJanela : public TRptPreviewInterface {
 public:
  explicit TPreviewSemJanela(int* execucoes) : execucoes_(execucoes) {}
  QWidget* Show(TPageSet&, TReport*) override { return nullptr; }
  QWidget* ShowModal(TPageSet& pages, TReport*) override {
    if (pages.Finished()) ++*execucoes_;
    return nullptr;
  }

 private:
  int* execucoes_;
};

}  // namespace

class LivroCaixa : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
    ui::SetFailureHandler(Falha);
    RegistraPaginaRelatorio(pgCaixa, CriaPaginaCaixa);
    ASSERT_TRUE(pdf_.isValid());
    ContasCaixa({kCaixa, kFundoFixo});
    ASSERT_NO_FATAL_FAILURE(DefineTiposDosGrupos());
    // Opening balance of CAIXA GERAL: 1.000,00.
    TZrTable sc;
    ASSERT_TRUE(AbreSaldos(sc, kEmpresa, kAno));
    sc.Append();
    sc.FieldByName("CONTAS")->SetAsString(kCaixa);
    sc.FieldByName("MES")->SetAsString("00");
    sc.FieldByName("TIPO")->SetAsString("1");
    sc.FieldByName("DEBITO")->SetAsFloat(1000.00);
    sc.Post();
    // January: an entry and an exit. February: nothing. March: two entries on the 3rd
    // (0,10 + 0,20), a transfer between the two cash accounts on the 10th, an exit.
    Lanca(1, 5, "00001", "00001", kCaixa, kVendas, 200.10, "VENDA A VISTA");
    Lanca(1, 20, "00002", "00002", kAluguel, kCaixa, 50.05, "ALUGUEL JANEIRO");
    Lanca(3, 3, "00001", "00001", kCaixa, kVendas, 0.10, "VENDA UM");
    Lanca(3, 3, "00001", "00002", kCaixa, kVendas, 0.20, "VENDA DOIS");
    Lanca(3, 10, "00002", "00003", kFundoFixo, kCaixa, 100.00, "SUPRIMENTO FUNDO FIXO");
    Lanca(3, 15, "00003", "00004", kAluguel, kCaixa, 33.33, "ALUGUEL MARCO");
  }
  void TearDown() override {
    ui::SetFailureHandler(nullptr);
    // The report entry's globals go back to what the other tests expect.
    if (previewTrocado_) RegisterPreviewInterface(std::move(previewAnterior_));
    ContaImpressoras = impressorasAnterior_;
    AutoVisualizarRelatorios = autoVisualizarAnterior_;
  }
  // A preview without a window and one printer, for the OK's course.
  void PreviewSemJanela(int* execucoes) {
    previewAnterior_ = RegisterPreviewInterface(std::make_unique<TPreviewSemJanela>(execucoes));
    previewTrocado_ = true;
    ContaImpressoras = [] { return 1; };
    AutoVisualizarRelatorios = true;
  }

  void ContasCaixa(const QStringList& contas, const QString& ano = kAno) {
    TZrTable cx;
    ASSERT_TRUE(AbreArquivo(cx, "CGCX", kEmpresa, ano, {}, false, false, true));
    for (const QString& c : contas) {
      cx.Append();
      cx.FieldByName("CONTA")->SetAsString(c);
      cx.Post();
    }
  }
  void Lanca(int m, int dia, const QString& doc, const QString& lanc, const QString& deb,
             const QString& cred, double valor, const QString& hist) {
    auto mes = AbreMes(m);
    TGravacaoLancamento g = Novo(doc, lanc, deb, cred, valor, dia, "00000", hist);
    g.Lancamento.DATA = QDate(2025, m, dia);
    GravaLancamento(*mes, g);
  }
  static QString CG_CX_PAG() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    EXPECT_TRUE(t.LocalizaChave({kEmpresa}));
    return t.FieldByName("CG_CX_PAG")->AsString().trimmed();
  }

  // The layout as the OK builds it, its sheets continuing after page 7.
  std::unique_ptr<TfrmLivroCaixa> Monta(QDate ini, QDate fim, TTipoEmissaoCaixa tipo) {
    auto lay = MontaLivroCaixa({kEmpresa, kAno, ini, fim, tipo});
    lay->UltimaPagina = [] { return QStringLiteral("0007"); };
    lay->DefineCabecalho(QStringLiteral("EMPRESA: 0001 - EMPRESA TESTE LTDA"),
                         QStringLiteral("CNPJ: 12.345.678/0001-90"));
    return lay;
  }
  // One run exported to PDF, read back per page.
  QStringList Exporta(TfrmLivroCaixa& lay, const QString& nome = QStringLiteral("caixa.pdf")) {
    const QString arquivo = QDir(pdf_.path()).filePath(nome);
    const TPageSet& set =
        lay.Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
    TZRRptPDFFilter filtro(arquivo);
    ExportPageSet(set, filtro);
    return PaginasPdf(arquivo);
  }

  QTemporaryDir pdf_;

 private:
  std::unique_ptr<TRptPreviewInterface> previewAnterior_;
  bool previewTrocado_ = false;
  std::function<int()> impressorasAnterior_ = ContaImpressoras;
  bool autoVisualizarAnterior_ = AutoVisualizarRelatorios;
};

TEST_F(LivroCaixa, MonthlyBookMatchesHandFigures) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  TfrmCustPrevConfig dlg;
  auto lay = Monta({2025, 1, 1}, {2025, 3, 31}, teMensal);
  EXPECT_EQ(lay->SaldoInicialCaixa, 100000);
  ASSERT_EQ(lay->DBMemoryMESES.size(), 3u);
  EXPECT_TRUE(lay->DBMemoryMESES[1].SQL.isEmpty());  // February has no movement file

  const QStringList p = Exporta(*lay);
  ASSERT_EQ(p.size(), 3);
  // January
  EXPECT_TRUE(p[0].startsWith("L I V R O C A I X A - JANEIRO DE 2025 FOLHA: 8")) << p[0].toStdString();
  EXPECT_EQ(Linhas(p[0], "EMPRESA:"), QStringList{"EMPRESA: 0001 - EMPRESA TESTE LTDA"});
  EXPECT_EQ(Linhas(p[0], "SALDO ANTERIOR"),
            QStringList{"CNPJ: 12.345.678/0001-90 SALDO ANTERIOR. . . . . . 1.000,00"});
  EXPECT_EQ(Linhas(p[0], "VENDA A VISTA"), QStringList{"05 VENDA A VISTA 200,10"});
  EXPECT_EQ(Linhas(p[0], "ALUGUEL JANEIRO"), QStringList{"20 ALUGUEL JANEIRO 50,05"});
  EXPECT_EQ(Linhas(p[0], "Saldo"), QStringList{"Saldo . . . . 1.150,05"});
  EXPECT_EQ(Linhas(p[0], "DIA"), QStringList{"DIA HISTORICO ENTRADAS SAIDAS"});
  EXPECT_TRUE(Linhas(p[0], "Transport").isEmpty());
  // February: a page of its own without movement
  EXPECT_TRUE(p[1].startsWith("L I V R O C A I X A - FEVEREIRO DE 2025 FOLHA: 9"));
  EXPECT_EQ(Linhas(p[1], "SALDO ANTERIOR").value(0).section(' ', -1), "1.150,05");
  EXPECT_EQ(Linhas(p[1], "S E M").size(), 1);
  EXPECT_TRUE(Linhas(p[1], "DIA").isEmpty());
  EXPECT_EQ(Linhas(p[1], "Saldo"), QStringList{"Saldo . . . . 1.150,05"});
  // March: cents add up exactly; the transfer shows as entry and exit
  EXPECT_TRUE(p[2].startsWith("L I V R O C A I X A - MARCO DE 2025 FOLHA: 10"));
  EXPECT_EQ(Linhas(p[2], "VENDA UM"), QStringList{"03 VENDA UM 0,10"});
  EXPECT_EQ(Linhas(p[2], "SUPRIMENTO"),
            (QStringList{"10 SUPRIMENTO FUNDO FIXO 100,00", "10 SUPRIMENTO FUNDO FIXO 100,00"}));
  EXPECT_EQ(Linhas(p[2], "Saldo"), QStringList{"Saldo . . . . 1.117,02"});
  EXPECT_EQ(lay->SaldoCaixa(), 111702);
  EXPECT_EQ(lay->UltimaFolha(), 10);
  EXPECT_EQ(CG_CX_PAG(), "0010");

  // A second run prints the same book.
  EXPECT_EQ(Exporta(*lay, "segunda.pdf"), p);
  EXPECT_EQ(lay->SaldoCaixa(), 111702);
}

TEST_F(LivroCaixa, DayTotalsAndBalanceAfterEachEntry) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  TfrmCustPrevConfig dlg;
  {
    auto lay = Monta({2025, 3, 1}, {2025, 3, 31}, teDiariaPorDia);
    EXPECT_EQ(lay->SaldoInicialCaixa, 115005);
    const QStringList p = Exporta(*lay);
    ASSERT_EQ(p.size(), 1);
    // The 3rd: 0,10 + 0,20 is 0,30 exactly; the 10th: entry and exit cancel out.
    EXPECT_EQ(Linhas(p[0], "Totais do dia"),
              (QStringList{"Totais do dia 0,30 0,00", "Totais do dia 100,00 100,00",
                           "Totais do dia 0,00 33,33"}));
    EXPECT_EQ(Linhas(p[0], "Saldo"), (QStringList{"Saldo . . . . 1.150,35", "Saldo . . . . 1.150,35",
                                                  "Saldo . . . . 1.117,02"}));
  }
  {
    auto lay = Monta({2025, 3, 1}, {2025, 3, 31}, teDiariaPorLancamento);
    const QStringList p = Exporta(*lay);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(Linhas(p[0], "DIA"), QStringList{"DIA HISTORICO ENTRADAS SAIDAS SALDO"});
    EXPECT_EQ(Linhas(p[0], "VENDA UM"), QStringList{"03 VENDA UM 0,10 1.150,15"});
    EXPECT_EQ(Linhas(p[0], "VENDA DOIS"), QStringList{"03 VENDA DOIS 0,20 1.150,35"});
    EXPECT_EQ(Linhas(p[0], "ALUGUEL MARCO"), QStringList{"15 ALUGUEL MARCO 33,33 1.117,02"});
  }
}

TEST_F(LivroCaixa, RowsBeforeTheStartDateGoIntoTheBalanceBroughtForward) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  TfrmCustPrevConfig dlg;
  const struct {
    QDate ini, fim;
    TTipoEmissaoCaixa tipo;
    const char* anterior;
    QStringList linhas;  // movement lines of January
    const char* saldo;
  } casos[] = {
      {{2025, 1, 10}, {2025, 1, 31}, teMensal, "1.200,10", {"20 ALUGUEL JANEIRO 50,05"}, "1.150,05"},
      {{2025, 1, 1}, {2025, 1, 19}, teMensal, "1.000,00", {"05 VENDA A VISTA 200,10"}, "1.200,10"},
      // all of the month before the range: headings and the balance, with day totals too
      {{2025, 1, 25}, {2025, 1, 31}, teDiariaPorDia, "1.150,05", {}, "1.150,05"},
  };
  for (const auto& c : casos) {
    auto lay = Monta(c.ini, c.fim, c.tipo);
    const QStringList p = Exporta(*lay);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(Linhas(p[0], "SALDO ANTERIOR").value(0).section(' ', -1), c.anterior);
    QStringList mov;
    for (const QString& l : p[0].split('\n'))
      if (QRegularExpression("^\\d\\d ").match(l).hasMatch()) mov << l;
    EXPECT_EQ(mov, c.linhas) << c.ini.toString().toStdString();
    EXPECT_EQ(Linhas(p[0], "Saldo . . . .").value(0).section(' ', -1), c.saldo);
  }
}

TEST_F(LivroCaixa, MonthOverTwoPagesCarriesItsSums) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  {
    auto mes = AbreMes(4);
    for (int i = 1; i <= 90; ++i) {
      TGravacaoLancamento g = Novo("00001", PreencheZeros(i, 5, true), kCaixa, kVendas, 1.01,
                                   1 + i % 28, "00000", QStringLiteral("VENDA %1").arg(i));
      g.Lancamento.DATA = QDate(2025, 4, 1 + (i - 1) / 4);
      GravaLancamento(*mes, g);
    }
  }
  TfrmCustPrevConfig dlg;
  auto lay = Monta({2025, 4, 1}, {2025, 4, 30}, teMensal);
  const QStringList p = Exporta(*lay);
  ASSERT_EQ(p.size(), 2);
  const int naPrimeira = int(Linhas(p[0], "VENDA ").size());
  ASSERT_GT(naPrimeira, 20);
  const QString levado = ValorCaixa(qint64(naPrimeira) * 101).trimmed();
  EXPECT_EQ(Linhas(p[0], "A Transportar"), QStringList{"A Transportar " + levado + " 0,00"});
  EXPECT_TRUE(Linhas(p[0], "De Transporte").isEmpty());
  EXPECT_EQ(Linhas(p[1], "De Transporte").value(0).section(' ', -4),
            "De Transporte " + levado + " 0,00");
  EXPECT_TRUE(Linhas(p[1], "SALDO ANTERIOR").isEmpty());
  EXPECT_TRUE(Linhas(p[1], "A Transportar").isEmpty());
  EXPECT_EQ(naPrimeira + Linhas(p[1], "VENDA ").size(), 90);
  // 1.117,02 + 90 x 1,01
  EXPECT_EQ(Linhas(p[1], "Saldo . . . ."), QStringList{"Saldo . . . . 1.207,92"});
  EXPECT_TRUE(p[1].startsWith("L I V R O C A I X A - ABRIL DE 2025 FOLHA: 9"));
}

TEST_F(LivroCaixa, RangeOverTwoYearsListsItsMonthsInOrder) {
  TfrmCustPrevConfig dlg;
  auto lay = Monta({2025, 11, 1}, {2026, 2, 28}, teMensal);
  QStringList titulos;
  for (const TMesCaixa& m : lay->DBMemoryMESES) titulos << m.titulo;
  EXPECT_EQ(titulos, (QStringList{"L I V R O    C A I X A  -  NOVEMBRO DE 2025",
                                  "L I V R O    C A I X A  -  DEZEMBRO DE 2025",
                                  "L I V R O    C A I X A  -  JANEIRO DE 2026",
                                  "L I V R O    C A I X A  -  FEVEREIRO DE 2026"}));
  // No movement anywhere, and 2026 has no cash-account list: four pages without movement.
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  const QStringList p = Exporta(*lay);
  ASSERT_EQ(p.size(), 4);
  for (const QString& pg : p) {
    EXPECT_EQ(Linhas(pg, "S E M").size(), 1);
    EXPECT_EQ(Linhas(pg, "Saldo . . . ."), QStringList{"Saldo . . . . 1.117,02"});
  }
}

// Another station posts into March while January's page is being printed: each month is read
// when its page comes, so March's page has the new entry and its balance counts it.
TEST_F(LivroCaixa, AnotherStationPostingBetweenPagesIsInTheLaterMonths) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  TfrmCustPrevConfig dlg;
  auto lay = Monta({2025, 1, 1}, {2025, 3, 31}, teMensal);
  bool postou = false;
  lay->Relatorio().OnProgress = [&](TReport&, int paginas) {
    if (paginas != 1 || postou) return;
    postou = true;
    const pid_t pid = fork();
    if (pid == 0) {
      int codigo = 0;
      try {
        Lanca(3, 20, "00004", "00005", kCaixa, kVendas, 10.00, "VENDA DE OUTRA ESTACAO");
      } catch (...) {
        codigo = 1;
      }
      _exit(codigo);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  const QStringList p = Exporta(*lay);
  ASSERT_TRUE(postou);
  ASSERT_EQ(p.size(), 3);
  EXPECT_TRUE(Linhas(p[0], "OUTRA ESTACAO").isEmpty());
  EXPECT_EQ(Linhas(p[2], "OUTRA ESTACAO"), QStringList{"20 VENDA DE OUTRA ESTACAO 10,00"});
  EXPECT_EQ(Linhas(p[2], "Saldo"), QStringList{"Saldo . . . . 1.127,02"});
  EXPECT_EQ(lay->SaldoCaixa(), 112702);
}

// The split of a month's rows: what prints, and what only moves the balance brought forward.
TEST(SeparaMesCaixa, RowsBeforeTheStartAndRowsWithoutADateMoveTheBalanceBroughtForward) {
  const QDate inicio(2025, 1, 10);
  const auto linha = [](QDate d, qint64 v, bool entrada, const char* h) {
    TLinhaCaixa l;
    l.data = d;
    l.valor = v;
    l.entrada = entrada;
    l.saida = !entrada;
    l.hist = QString::fromLatin1(h);
    return l;
  };
  const TLinhaCaixa semData = linha({}, 700, false, "SEM DATA");
  const TLinhaCaixa venda = linha({2025, 1, 5}, 20010, true, "VENDA");
  const TLinhaCaixa aluguel = linha({2025, 1, 20}, 5005, false, "ALUGUEL");
  const struct {
    const char* nome;
    std::vector<TLinhaCaixa> linhas;
    qint64 transportado;
    int semData;
    QStringList impressas;
  } casos[] = {
      {"vazio", {}, 0, 0, {}},
      {"ordem das datas", {venda, aluguel}, 20010, 0, {"ALUGUEL"}},
      {"sem data primeiro", {semData, venda, aluguel}, 19310, 1, {"ALUGUEL"}},
      {"sem data no fim", {venda, aluguel, semData}, 19310, 1, {"ALUGUEL"}},
      {"so sem data", {semData, semData}, -1400, 2, {}},
  };
  for (const auto& c : casos) {
    const TMesCaixaLido r = SeparaMesCaixa(c.linhas, inicio);
    QStringList impressas;
    for (const TLinhaCaixa& l : r.linhas) impressas << l.hist;
    EXPECT_EQ(r.transportado, c.transportado) << c.nome;
    EXPECT_EQ(r.semData, c.semData) << c.nome;
    EXPECT_EQ(impressas, c.impressas) << c.nome;
    EXPECT_EQ(r.comLinhas, !c.linhas.empty()) << c.nome;
  }
}

// A movement row whose date the writer blanked: its money stays in every balance of the book
// and the rows before the range still fold into the balance brought forward.
TEST_F(LivroCaixa, ARowWithoutADateDropsNoMoney) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  {
    TZrTable mm;
    ASSERT_TRUE(AbreMovimentoMes(mm, kEmpresa, kAno, 1));
    mm.Append();
    mm.FieldByName(CGMM::LANC)->SetAsString("00003");
    mm.FieldByName(CGMM::CONTA)->SetAsString(kCaixa);
    mm.FieldByName(CGMM::CONTRAP)->SetAsString(kAluguel);
    mm.FieldByName(CGMM::DOC)->SetAsString("00003");
    mm.FieldByName(CGMM::HIST)->SetAsString("DATA ILEGIVEL");
    mm.FieldByName(CGMM::VALOR)->SetAsFloat(7.00);
    mm.FieldByName(CGMM::DC)->SetAsString(CGMM::LadoCredito);
    mm.Post();
  }
  TfrmCustPrevConfig dlg;
  const struct {
    QDate ini;
    const char* anterior;
    QStringList linhas;
  } casos[] = {
      {{2025, 1, 10}, "1.193,10", {"20 ALUGUEL JANEIRO 50,05"}},
      {{2025, 1, 1}, "993,00", {"05 VENDA A VISTA 200,10", "20 ALUGUEL JANEIRO 50,05"}},
  };
  for (const auto& c : casos) {
    auto lay = Monta(c.ini, {2025, 3, 31}, teMensal);
    const QStringList p = Exporta(*lay);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(Linhas(p[0], "SALDO ANTERIOR").value(0).section(' ', -1), c.anterior);
    QStringList mov;
    for (const QString& l : p[0].split('\n'))
      if (QRegularExpression("^\\d\\d ").match(l).hasMatch()) mov << l;
    EXPECT_EQ(mov, c.linhas) << c.ini.toString().toStdString();
    EXPECT_TRUE(Linhas(p[0], "ILEGIVEL").isEmpty());
    EXPECT_EQ(Linhas(p[0], "Saldo . . . ."), QStringList{"Saldo . . . . 1.143,05"});
    EXPECT_EQ(Linhas(p[2], "Saldo . . . ."), QStringList{"Saldo . . . . 1.110,02"});
    EXPECT_EQ(lay->SaldoCaixa(), 111002);
    EXPECT_EQ(lay->LinhasSemData(), 1);
  }
}

// The books of a table of runs, each as pdftotext lays it out, against the texts kept beside
// this test: the layout's steps may be rearranged, its output may not change.
// ORB_GRAVA_GABARITO=1 writes the texts anew.
TEST_F(LivroCaixa, RenderedBooksAreTheKeptOnes) {
  if (!QFile::exists(kPdfToText)) GTEST_SKIP() << "pdftotext missing";
  {
    auto mes = AbreMes(4);
    for (int i = 1; i <= 70; ++i) {
      TGravacaoLancamento g =
          Novo("00001", PreencheZeros(i, 5, true), i % 3 ? kCaixa : kAluguel,
               i % 3 ? kVendas : kCaixa, 1.01 * i, 1, "00000", QStringLiteral("LINHA %1").arg(i));
      g.Lancamento.DATA = QDate(2025, 4, 1 + (i - 1) / 3);
      GravaLancamento(*mes, g);
    }
  }
  const struct {
    const char* nome;
    QDate ini, fim;
    TTipoEmissaoCaixa tipo;
  } casos[] = {
      {"mensal", {2025, 1, 1}, {2025, 4, 30}, teMensal},
      {"por_dia", {2025, 1, 1}, {2025, 4, 30}, teDiariaPorDia},
      {"por_lancamento", {2025, 1, 1}, {2025, 4, 30}, teDiariaPorLancamento},
      {"meio_do_mes", {2025, 1, 10}, {2025, 4, 12}, teMensal},
      {"tudo_antes", {2025, 1, 25}, {2025, 1, 31}, teDiariaPorDia},
  };
  TfrmCustPrevConfig dlg;
  const QString pasta = QStringLiteral(ORB_SOURCE_DIR "/tests/livros/gabarito_caixa/");
  const bool grava = qEnvironmentVariableIsSet("ORB_GRAVA_GABARITO");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    {
      // Written page by page, the same file as the whole page set's.
      auto outro = Monta(c.ini, c.fim, c.tipo);
      pagina_a_pagina::ComparaPdf(outro->Relatorio(), pdf_.path());
    }
    auto lay = Monta(c.ini, c.fim, c.tipo);
    const QString pdf = QDir(pdf_.path()).filePath(QString::fromLatin1(c.nome) + ".pdf");
    const TPageSet& set =
        lay->Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
    TZRRptPDFFilter filtro(pdf);
    ExportPageSet(set, filtro);
    QProcess p;
    p.start(kPdfToText, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray texto = p.readAllStandardOutput();
    QFile gabarito(pasta + QString::fromLatin1(c.nome) + ".txt");
    if (grava) {
      QDir().mkpath(pasta);
      ASSERT_TRUE(gabarito.open(QIODevice::WriteOnly));
      gabarito.write(texto);
      continue;
    }
    ASSERT_TRUE(gabarito.open(QIODevice::ReadOnly)) << gabarito.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(texto), QString::fromUtf8(gabarito.readAll()));
  }
}

// ---- the options page ----------------------------------------------------------------

class PaginaCaixa : public LivroCaixa {
 protected:
  TPaginaCaixa& Abre(TfrmCustPrevConfig& dlg) {
    dlg.MostraPagina(pgCaixa, QStringLiteral("LIVRO CAIXA"), 330, 272, 1033);
    auto* p = dynamic_cast<TPaginaCaixa*>(dlg.PaginaAtual());
    EXPECT_NE(p, nullptr);
    return *p;
  }
};

TEST_F(PaginaCaixa, OpensOnTheActiveCompanyWithItsLastPage) {
  TfrmCustPrevConfig dlg;
  TPaginaCaixa& p = Abre(dlg);
  EXPECT_EQ(p.LCedtNum->Text(), "0001");  // CG_CX_PAG empty
  EXPECT_EQ(p.LCcmbSalto->currentText(), "1 - Mensal");
  EXPECT_TRUE(p.LCDateIni->GetDate().isNull());
  EXPECT_TRUE(p.LCDateIni->isEnabled());
}

TEST_F(PaginaCaixa, ChecksRefuseWithTheirMessages) {
  const struct {
    const char* ini;
    const char* fim;
    const char* pagina;
    bool semEmpresa;
    const char* mensagem;
  } casos[] = {
      {"01/01/2025", "31/01/2025", "0001", true,
       "Selecione uma empresa antes de visualizar o relatório."},
      {"31/02/2025", "31/03/2025", "0001", false, "Data inválida! Proceda a correção."},
      {"01/03/2025", "28/02/2025", "0001", false, "Data inicial esta maior que data final."},
      {"01/01/2025", "31/01/2025", "", false, "Informe o número da ultima página do relatório."},
      {"01/01/2025", "31/01/2025", "x1", false, "Informe o número da ultima página do relatório."},
      {"01/12/2024", "31/01/2025", "0001", false,
       "A data inicial do Livro Caixa deve pertencer ao exercício de 2025 da empresa do "
       "relatório."},
      {"01/01/2025", "01/01/2027", "0001", false,
       "Intervalo entre anos não pode exceder a dois anos."},
  };
  for (const auto& c : casos) {
    TfrmCustPrevConfig dlg;
    TPaginaCaixa& p = Abre(dlg);
    if (c.semEmpresa) {
      p.rdgSelectEmp->click();
    } else {
      p.LCDateIni->SetText(c.ini);
      p.LCDateFim->SetText(c.fim);
      p.LCedtNum->SetText(c.pagina);
    }
    ui::ScopedResponder r(Falha);
    r.Expect(ui::mrOk).WithText(c.mensagem);
    EXPECT_TRUE(p.ValidaOpcoes()) << c.mensagem;
  }
}

TEST_F(PaginaCaixa, RefusedWithoutCashAccountsInTheStartYear) {
  {
    TZrTable cx;
    ASSERT_TRUE(AbreArquivo(cx, "CGCX", kEmpresa, kAno, {}, false, false, true));
    for (cx.First(); !cx.Eof();) cx.Delete();
  }
  ContasCaixa({kCaixa}, "2026");  // the following year's list does not count
  TfrmCustPrevConfig dlg;
  TPaginaCaixa& p = Abre(dlg);
  p.LCDateIni->SetText("01/01/2025");
  p.LCDateFim->SetText("31/01/2026");
  ui::ScopedResponder r(Falha);
  r.Expect(ui::mrOk)
      .WithCaption("Atenção!")
      .WithText("Não existe nenhuma conta a ser listada no Livro Caixa para o ano de 2025, "
                "cadastre-as pelo módulo de plano de contas e tente novamente.");
  EXPECT_TRUE(p.ValidaOpcoes());
}

TEST_F(PaginaCaixa, PreviewKeepsTheCounterAPrintAdvancesIt) {
  int execucoes = 0;
  PreviewSemJanela(&execucoes);
  TfrmCustPrevConfig dlg;
  TPaginaCaixa& p = Abre(dlg);
  p.LCDateIni->SetText("01/01/2025");
  p.LCDateFim->SetText("31/03/2025");
  p.LCedtNum->SetText("0004");
  p.Ok();
  EXPECT_EQ(execucoes, 1);
  EXPECT_EQ(CG_CX_PAG(), "");  // a preview is not the book
  EXPECT_EQ(p.LCedtNum->Text(), "0004");
  EXPECT_EQ(p.bbtnOK->text(), "&OK");

  // The same options printed: the run of the print writes the last sheet.
  TOpcoesCaixa o{kEmpresa, kAno, {2025, 1, 1}, {2025, 3, 31}, teMensal};
  auto lay = MontaLivroCaixa(o);
  lay->UltimaPagina = [&p] { return p.LCedtNum->Text(); };
  lay->Relatorio().Prepare(TReportOutput::Screen);
  EXPECT_EQ(CG_CX_PAG(), "");
  lay->Relatorio().Prepare(TReportOutput::Printer);
  EXPECT_EQ(CG_CX_PAG(), "0007");
  lay->Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  EXPECT_EQ(CG_CX_PAG(), "0007");  // from the same page field: the same sheets again
  p.LCedtNum->SetText("9998");
  lay->Relatorio().Prepare(TReportOutput::Printer);
  EXPECT_EQ(CG_CX_PAG(), "****");
}

TEST_F(PaginaCaixa, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TfrmCustPrevConfig dlg;
  TPaginaCaixa& p = Abre(dlg);
  p.LCDateIni->SetText("01/01/2025");
  p.LCDateFim->SetText("31/03/2025");
  dlg.show();
  QApplication::processEvents();
  dlg.grab().save(QDir(pasta).filePath("livro_caixa.png"));
}
