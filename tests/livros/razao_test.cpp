// The general ledger: its rows, its printed pages (read back by pdftotext), the options page's
// checks and the ledger counter RAZAO_PAG after a preview and after an export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/dinheiro.h"
#include "core/relatorios.h"
#include "journal/tabelas.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "livros/razao_layout.h"
#include "livros/razao_pagina.h"
#include "reporting/pdffilter.h"
#include "reporting/previewprovider.h"
#include "tests/common/captura.h"
#include "tests/common/pagina_a_pagina.h"
#include "tests/common/preview_pdf.h"
#include "tests/journal/livro_teste.h"
#include "tests/livros/falha_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

namespace ui = platform::ui;
using namespace livro;

bool TemPdftotext() {
  return QFile::exists("/usr/bin/pdftotext");
}

// A run exported to PDF (an export run: the one that uses up sheets) and its text.
QString ExportaPdf(TReport& r, const QString& arquivo) {
  TPageSet& set = r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  TZRRptPDFFilter filtro(arquivo);
  ExportPageSet(set, filtro);
  return PdfTexto(arquivo);
}

// Lines of the text that contain part, in order.
QStringList LinhasCom(const QString& texto, const QString& parte) {
  QStringList r;
  for (const QString& l : texto.split('\n'))
    if (l.contains(parte)) r << l.simplified();
  return r;
}

std::string Junta(const QStringList& l) {
  return l.join(" | ").toStdString();
}

}  // namespace

class RazaoTest : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    AtivaEmpresaDoLivro();
    pdf = d.estacao + "/razao.pdf";
  }

  static void Movimento(const QString& ano, const QDate& data, const QString& lanc,
                        const QString& conta, const QString& contrap, double valor, bool debito,
                        const QString& hist = "HISTORICO", const QString& doc = "00010",
                        int mesArquivo = 0) {
    TZrTable t;
    ASSERT_TRUE(AbreMovimentoMes(t, kEmpresa, ano, mesArquivo ? mesArquivo : data.month()));
    t.Append();
    t.FieldByName("LANC")->SetAsString(lanc);
    t.FieldByName("DATA")->SetAsDate(data);
    t.FieldByName("CONTA")->SetAsString(conta);
    t.FieldByName("CONTRAP")->SetAsString(contrap);
    t.FieldByName("DOC")->SetAsString(doc);
    t.FieldByName("HIST")->SetAsString(hist);
    t.FieldByName("VALOR")->SetAsFloat(valor);
    t.FieldByName("DC")->SetAsString(debito ? "1" : "2");
    t.Post();
  }
  // Both sides of an entry.
  static void Lanc(const QString& ano, const QDate& data, const QString& lanc, const QString& deb,
                   const QString& cred, double valor, const QString& hist = "HISTORICO") {
    Movimento(ano, data, lanc, deb, cred, valor, true, hist);
    Movimento(ano, data, lanc, cred, deb, valor, false, hist);
  }
  static void Saldo(const QString& ano, const QString& conta, const QString& mes, double debito,
                    double credito = 0, const QString& tipo = "1") {
    TZrTable t;
    ASSERT_TRUE(AbreSaldos(t, kEmpresa, ano));
    t.Append();
    t.FieldByName("CONTAS")->SetAsString(conta);
    t.FieldByName("MES")->SetAsString(mes);
    t.FieldByName("TIPO")->SetAsString(tipo);
    t.FieldByName("DEBITO")->SetAsFloat(debito);
    t.FieldByName("CREDITO")->SetAsFloat(credito);
    t.Post();
  }
  static void ContaAno(const QString& ano, const QString& codigo, const QString& nome,
                       const QString& acesso = {}, const QString& aux = {}) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", kEmpresa, ano, {}, false, false, true));
    if (t.LocalizaChave({codigo})) {
      t.Edit();
    } else {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(codigo);
      t.FieldByName("NOME")->SetAsString(nome);
      t.FieldByName("TIPO")->SetAsString("A");
    }
    t.FieldByName("ACESSO")->SetAsString(acesso);
    t.FieldByName("AUXILIAR")->SetAsString(aux);
    t.Post();
  }

  static TOpcoesRazao Opcoes(const QDate& ini, const QDate& fim) {
    TOpcoesRazao o;
    o.empresa = kEmpresa;
    o.ano = kAno;
    o.nomeEmpresa = "EMPRESA TESTE LTDA";
    o.mascara = kMascara;
    o.grupos = {"1", "2", "3", "4", "5", "0", "0", "0", "0"};
    o.contaIni = "1000000000";
    o.contaFim = "5000000000";
    o.dataIni = ini;
    o.dataFim = fim;
    o.gravaContador = false;
    return o;
  }

  // March 2025: CAIXA opens with 1.000,00; an entry of 02/03 lies before the range.
  void Marco() {
    Saldo(kAno, kCaixa, "00", 1000);
    Lanc(kAno, QDate(2025, 3, 2), "00003", kCaixa, kVendas, 50, "ANTES DO INICIO");
    Lanc(kAno, QDate(2025, 3, 5), "00001", kCaixa, kVendas, 500, "VENDA A VISTA");
    Lanc(kAno, QDate(2025, 3, 10), "00002", kAluguel, kCaixa, 200, "ALUGUEL MARCO");
    Lanc(kAno, QDate(2025, 3, 10), "00004", kCaixa, kVendas, 25, "VENDA DO DIA");
  }

  // Prints the ledger of o read as the run asks and checks it equals the one of every row read
  // at once; the rows made by the first page and in all come back.
  void ComparaComOInteiro(const TOpcoesRazao& o, size_t& naPrimeira, size_t& total) {
    std::vector<TMovimentoRazao> linhas;
    ASSERT_TRUE(LeMovimentoRazao(o, linhas));
    total = linhas.size();
    TfrmLivroRazao inteiro(o, std::move(linhas));
    const QString esperado = ExportaPdf(inteiro.Relatorio(), d.estacao + "/inteiro.pdf");
    auto razao = CriaLivroRazao(o);
    ASSERT_TRUE(razao);
    naPrimeira = 0;
    razao->Relatorio().OnProgress = [&](TReport&, int paginas) {
      if (paginas == 1) naPrimeira = razao->LinhasLidas();
    };
    EXPECT_EQ(ExportaPdf(razao->Relatorio(), pdf).toStdString(), esperado.toStdString());
    EXPECT_EQ(razao->LinhasLidas(), total);
  }

  QString pdf;
};

TEST(RazaoFuncoes, HistoryIsCutHardAtTheColumnWidth) {
  const struct {
    const char* texto;
    int largura;
    const char* esperado;
  } casos[] = {
      {"ABCDEFGHIJ", 4, "ABCD\rEFGH\rIJ"},
      {"ABCDEFGH", 4, "ABCD\rEFGH"},  // a cut at the very end leaves no empty line
      {"CURTO", 10, "CURTO"},
      {"", 5, ""},
      {"PAGTO CONFORME NF", 6, "PAGTO \rCONFOR\rME NF"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(CortaHistoricoRazao(c.texto, c.largura), QString(c.esperado)) << c.texto;
}

TEST(RazaoFuncoes, ValuesKeepTheirDigitsAligned) {
  EXPECT_EQ(FormataValorRazao(123456), "1.234,56 ");
  EXPECT_EQ(FormataValorRazao(-5000), "(50,00)");
  EXPECT_EQ(FormataValorRazao(0), "0,00 ");
}

TEST(RazaoFuncoes, ClosingChoiceGivesFilterAndBalanceMode) {
  EXPECT_EQ(ModoEncerramentoRazao(0), 1);
  EXPECT_EQ(ModoEncerramentoRazao(1), 3);
  EXPECT_EQ(ModoEncerramentoRazao(2), 4);
  EXPECT_EQ(FiltroEncerramentoRazao(0), "M.DOC <> '99998' AND M.DOC <> '99999'");
  EXPECT_EQ(FiltroEncerramentoRazao(1), "M.DOC <> '99999'");
  EXPECT_EQ(FiltroEncerramentoRazao(2), "M.DOC <> '99998'");
}

TEST_F(RazaoTest, MonthsWithoutMovementAddNoSelect) {
  Lanc(kAno, QDate(2025, 2, 3), "00001", kCaixa, kVendas, 10);
  Lanc(kAno, QDate(2025, 4, 3), "00001", kCaixa, kVendas, 10);
  const QStringList sql = SqlRazao(Opcoes(QDate(2025, 2, 1), QDate(2025, 5, 31)));
  const QString texto = sql.join('\n');
  EXPECT_EQ(texto.count("SELECT"), 2);
  EXPECT_TRUE(texto.contains("CGMM02.DBF"));
  EXPECT_TRUE(texto.contains("CGMM04.DBF"));
  EXPECT_FALSE(texto.contains("CGMM03.DBF"));
  EXPECT_TRUE(sql.last().startsWith("ORDER BY ANO, MES"));
  // The month without a file got an empty one.
  EXPECT_TRUE(QFile::exists(d.dados + "/0001/2025/CGMM05.DBF"));
}

// The rows the ledger reads from the files are the rows, in the order, its statement answers:
// every classification and closing choice over accents, closings, a blank document, accounts
// out of the range or not analytic, a deleted record, equal keys and two years.
TEST_F(RazaoTest, RowsReadAreTheStatementsRowsInItsOrder) {
  ContaAno("2024", kCaixa, "CAIXA GERAL ÇÃO", "001", "00001");
  ContaAno("2024", kVendas, "VENDAS À VISTA", "002", "00002");
  Lanc("2024", QDate(2024, 12, 15), "00002", kCaixa, kVendas, 100, "DEZEMBRO É AQUI");
  Lanc("2024", QDate(2024, 12, 15), "00001", kCaixa, kVendas, 0.07, "MESMO DIA");
  Lanc(kAno, QDate(2025, 1, 10), "00001", kCaixa, kVendas, 30, "JANEIRO Ñ");
  Lanc(kAno, QDate(2025, 1, 10), "00001", kCaixa, kVendas, 31, "MESMA CHAVE");
  Movimento(kAno, QDate(2025, 1, 10), "00001", kCaixa, kBanco, 3, false, "CREDITO NA CHAVE");
  Lanc(kAno, QDate(2025, 1, 3), "00003", kAluguel, kBanco, 12.34, "ALUGUEL");
  Lanc(kAno, QDate(2025, 1, 4), "00004", kClientes, kResultado, 8, "SINTETICA E FORA");
  Movimento(kAno, QDate(2025, 1, 31), "00005", kCaixa, kResultado, 40, true, "ENCERRA MES", "99998");
  Movimento(kAno, QDate(2025, 1, 31), "00006", kCaixa, kResultado, 41, false, "ENCERRA ANO", "99999");
  Movimento(kAno, QDate(2025, 1, 20), "00007", kCaixa, kBanco, 5, true, "SEM DOCUMENTO", "");
  Movimento(kAno, QDate(2025, 2, 1), "00001", kCaixa, kBanco, 9, true, "FEVEREIRO");
  Movimento(kAno, QDate(2025, 2, 2), "00002", kCaixa, kBanco, 99, true, "APAGADO");
  {
    TZrTable t;
    ASSERT_TRUE(AbreMovimentoMes(t, kEmpresa, kAno, 2));
    t.Last();
    ASSERT_EQ(t.FieldByName("HIST")->AsString().trimmed(), "APAGADO");
    t.Delete();
  }
  for (int classificacao : {crMensal, crConta, crContaContinuo})
    for (int encerramento : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << classificacao << "/" << encerramento);
      TOpcoesRazao o = Opcoes(QDate(2024, 12, 1), QDate(2025, 2, 28));
      o.contaFim = "4500000000";
      o.classificacao = classificacao;
      o.encerramento = encerramento;
      std::vector<TMovimentoRazao> lidas;
      ASSERT_TRUE(LeMovimentoRazao(o, lidas));
      dbe::TQuery q;
      q.SetDatabaseName(d.dados + "/" + kEmpresa + "/");
      q.SetSQL(SqlRazao(o));
      q.ParamByName("sContaIni").SetAsString(o.contaIni);
      q.ParamByName("sContaFim").SetAsString(o.contaFim);
      q.Open();
      QStringList esperadas, obtidas;
      auto t = [&q](const char* c) { return q.FieldByName(c)->AsString().trimmed(); };
      for (q.First(); !q.Eof(); q.Next())
        esperadas << QStringList{t("CODIGO"), t("NOME"), t("ACESSO"), t("AUXILIAR"),
                                 q.FieldByName("DATA")->AsDate().toString(Qt::ISODate), t("LANC"),
                                 t("CONTRAP"), t("DOC"), t("HIST"),
                                 QString::number(Centavos(q.FieldByName("VALOR")->AsFloat())),
                                 t("DC") == "2" ? "C" : "D"}
                         .join(';');
      for (const TMovimentoRazao& m : lidas)
        obtidas << QStringList{m.conta, m.nome, m.acesso, m.auxiliar,
                               m.data.toString(Qt::ISODate), m.lanc, m.contrap, m.doc, m.hist,
                               QString::number(m.valor), m.debito ? "D" : "C"}
                       .join(';');
      EXPECT_EQ(obtidas.join('\n').toStdString(), esperadas.join('\n').toStdString());
      EXPECT_GE(lidas.size(), size_t(8));
    }
}

// Read as the run asks, the ledger prints what the rows read whole print, in every
// classification and with the reduced codes; the monthly one has its first page before it has
// read the last month, and a month file holding another month's row is read whole.
TEST_F(RazaoTest, ReadAsTheRunAsksPrintsWhatTheWholeRowsPrint) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  ContaAno(kAno, kCaixa, "CAIXA GERAL", "001", "00001");
  ContaAno(kAno, kVendas, "VENDAS A VISTA", "002", "00002");
  Saldo(kAno, kCaixa, "00", 1000);
  for (int mes = 1; mes <= 3; ++mes)
    for (int dia = 1; dia <= 28; dia += 3)
      Lanc(kAno, QDate(2025, mes, dia), QString::number(dia * 10 + mes).rightJustified(5, '0'),
           kCaixa, kVendas, 10 * dia + mes, "VENDA");
  Lanc(kAno, QDate(2025, 2, 5), "00900", kAluguel, kBanco, 7, "ALUGUEL");
  // antes: whether the first page came before every row was read.
  auto compara = [this](const TOpcoesRazao& o, bool& antes) {
    size_t naPrimeira = 0, total = 0;
    ComparaComOInteiro(o, naPrimeira, total);
    antes = naPrimeira < total;
  };
  for (int classificacao : {crMensal, crConta, crContaContinuo})
    for (bool reduzido : {false, true}) {
      SCOPED_TRACE(testing::Message() << classificacao << "/" << reduzido);
      TOpcoesRazao o = Opcoes(QDate(2025, 1, 4), QDate(2025, 3, 31));
      o.classificacao = classificacao;
      o.codigoReduzido = reduzido;
      o.tipoSaldo = reduzido ? tsLancamento : tsMensal;
      bool antes = false;
      ASSERT_NO_FATAL_FAILURE(compara(o, antes));
      EXPECT_EQ(antes, classificacao == crMensal);  // by account a batch holds every row
    }
  // March's entry kept in February's file: its place is March's, found by reading all.
  Movimento(kAno, QDate(2025, 3, 2), "00777", kCaixa, kVendas, 5, true, "NO ARQUIVO DE FEVEREIRO",
            "00010", 2);
  bool antes = true;
  ASSERT_NO_FATAL_FAILURE(compara(Opcoes(QDate(2025, 1, 1), QDate(2025, 3, 31)), antes));
  EXPECT_FALSE(antes);
}

// A month of more rows than are made at a time: its rows come sorted across the batches, and
// the first page is ready before the month's rows are all made.
TEST_F(RazaoTest, LongMonthIsMadeAPieceAtATimeInTheStatementsOrder) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  ContaAno(kAno, kCaixa, "CAIXA GERAL", "001", "00001");
  ContaAno(kAno, kVendas, "VENDAS A VISTA", "002", "00002");
  ContaAno(kAno, kBanco, "BANCO", "003", "00003");
  for (int n = 0; n < 400; ++n)  // days and numbers out of the file's order
    Lanc(kAno, QDate(2025, 1, 1 + (n * 7) % 31), QString::number(900 - n).rightJustified(5, '0'),
         n % 3 ? kCaixa : kBanco, kVendas, 100 + n, "VENDA " + QString::number(n));
  Lanc(kAno, QDate(2025, 2, 3), "00001", kBanco, kCaixa, 50, "DEPOSITO");
  size_t naPrimeira = 0, total = 0;
  ASSERT_NO_FATAL_FAILURE(ComparaComOInteiro(Opcoes(QDate(2025, 1, 1), QDate(2025, 2, 28)),
                                             naPrimeira, total));
  EXPECT_EQ(total, 802u);
  EXPECT_LT(naPrimeira, 800u);  // January's rows not all made for the first page
}

// Before the first page the months after the first are looked at straight from their files:
// one holding deleted rows alone adds no month, one whose header differs from the first's is
// opened as the program opens it, and a month without a file gets an empty one. The ledger
// prints what every row read at once prints.
TEST_F(RazaoTest, LaterMonthsLookedAtOnDiskPrintWhatTheWholeRowsPrint) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  ContaAno(kAno, kCaixa, "CAIXA GERAL", "001", "00001");
  ContaAno(kAno, kVendas, "VENDAS A VISTA", "002", "00002");
  for (int mes : {1, 3, 5})
    Lanc(kAno, QDate(2025, mes, 5), QString::number(mes).rightJustified(5, '0'), kCaixa, kVendas,
         10 * mes, "VENDA");
  Movimento(kAno, QDate(2025, 2, 5), "00002", kCaixa, kVendas, 20, true, "APAGADA");
  {
    TZrTable t;
    ASSERT_TRUE(AbreMovimentoMes(t, kEmpresa, kAno, 2));
    t.Last();
    t.Delete();
  }
  const QString pasta = d.dados + "/0001/2025/";
  {
    QFile marco(pasta + "CGMM03.DBF");  // a reserved byte of the header set
    ASSERT_TRUE(marco.open(QIODevice::ReadWrite));
    ASSERT_TRUE(marco.seek(12));
    ASSERT_EQ(marco.write("\x01", 1), 1);
  }
  for (const char* arquivo : {"CGMM04.DBF", "CGMM04.MDX"}) QFile::remove(pasta + arquivo);
  const TOpcoesRazao o = Opcoes(QDate(2025, 1, 1), QDate(2025, 5, 31));
  ASSERT_TRUE(CriaLivroRazao(o));
  EXPECT_TRUE(QFile::exists(pasta + "CGMM04.DBF"));
  size_t naPrimeira = 0, total = 0;
  ASSERT_NO_FATAL_FAILURE(ComparaComOInteiro(o, naPrimeira, total));
  EXPECT_EQ(total, 6u);
  EXPECT_LT(naPrimeira, total);
}

// The counter-account column is sized before the first page: through a mask that prints
// wider than its least width, by every month's counter-accounts (here one of March, widest);
// through a mask that cannot, at its least width without looking at the rows.
TEST_F(RazaoTest, CounterAccountColumnOfTheFirstPageIsTheWholeLedgers) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  ContaAno(kAno, kCaixa, "CAIXA GERAL", "001", "00001");
  ContaAno(kAno, kVendas, "VENDAS A VISTA", "002", "00002");
  for (int mes = 1; mes <= 3; ++mes)
    Lanc(kAno, QDate(2025, mes, 5), QString::number(mes).rightJustified(5, '0'), kCaixa, kVendas,
         10 * mes, "VENDA");
  Movimento(kAno, QDate(2025, 3, 9), "00009", kCaixa, "1101010001777", 7, true, "LONGA");
  for (const char* mascara : {"9.9.99.99.9999.999", "9.9.99.99.9999"}) {
    SCOPED_TRACE(mascara);
    TOpcoesRazao o = Opcoes(QDate(2025, 1, 1), QDate(2025, 3, 31));
    o.mascara = mascara;
    size_t naPrimeira = 0, total = 0;
    ASSERT_NO_FATAL_FAILURE(ComparaComOInteiro(o, naPrimeira, total));
    EXPECT_LT(naPrimeira, total);
  }
}

// A company without a mask: its codes print as they are, as in the other books.
TEST_F(RazaoTest, ACompanyWithoutAMaskPrintsItsCodesAsTheyAre) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  Marco();
  TOpcoesRazao o = Opcoes(QDate(2025, 3, 3), QDate(2025, 3, 31));
  o.mascara.clear();
  auto razao = CriaLivroRazao(o);
  ASSERT_TRUE(razao);
  const QString texto = ExportaPdf(razao->Relatorio(), pdf);
  const QStringList contas = LinhasCom(texto, "CONTA :");
  ASSERT_EQ(contas.size(), 3) << texto.toStdString();
  EXPECT_EQ(contas[0], "CONTA : 1101010001 - CAIXA GERAL SALDO ANTERIOR: 1.050,00");
  EXPECT_EQ(LinhasCom(texto, "VENDA A VISTA").first(),
            "05 00001 3101010001 00010 500,00 VENDA A VISTA");
}

TEST_F(RazaoTest, LedgerPrintsBlocksBalancesTotalsAndSheets) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  Marco();
  TOpcoesRazao o = Opcoes(QDate(2025, 3, 3), QDate(2025, 3, 31));
  o.ultimaPagina = 7;
  auto razao = CriaLivroRazao(o);
  ASSERT_TRUE(razao);
  razao->DefineCabecalho("EMPRESA: 0001 - EMPRESA TESTE LTDA", "CNPJ: X");
  const QString texto = ExportaPdf(razao->Relatorio(), pdf);

  EXPECT_TRUE(texto.contains("RAZAO ANALITICO DO MES DE MARCO DE 2025")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("EMPRESA: 0001 - EMPRESA TESTE LTDA"));
  EXPECT_EQ(LinhasCom(texto, "FOLHA:"), QStringList{"CNPJ: X LIVRO: 1 FOLHA: 8"});
  EXPECT_FALSE(texto.contains("ANTES DO INICIO"));  // consumed into the balance before
  // CAIXA: 1.000,00 stored + 50,00 of 02/03 before the range.
  const QStringList contas = LinhasCom(texto, "CONTA :");
  ASSERT_EQ(contas.size(), 3) << texto.toStdString();
  EXPECT_EQ(contas[0], "CONTA : 1.1.01.01.0001 - CAIXA GERAL SALDO ANTERIOR: 1.050,00");
  EXPECT_EQ(contas[1], "CONTA : 3.1.01.01.0001 - VENDAS A VISTA SALDO ANTERIOR: 50,00");
  EXPECT_EQ(contas[2], "CONTA : 4.1.01.01.0001 - ALUGUEL SALDO ANTERIOR: 0,00");
  EXPECT_EQ(LinhasCom(texto, "VENDA A VISTA").first(),
            "05 00001 3.1.01.01.0001 00010 500,00 VENDA A VISTA");
  // Footers: the block's own totals and the balance now.
  const QStringList atual = LinhasCom(texto, "SALDO ATUAL:");
  ASSERT_EQ(atual.size(), 3);
  EXPECT_EQ(atual[0], "SALDO ATUAL: 1.375,00 525,00 200,00");
  EXPECT_EQ(atual[1], "SALDO ATUAL: 575,00 0,00 525,00");
  EXPECT_EQ(atual[2], "SALDO ATUAL: 200,00 200,00 0,00");
  EXPECT_EQ(razao->UltimaFolha(), 8);

  // A second run prints the same totals: nothing carries over from the first.
  const QString segunda = ExportaPdf(razao->Relatorio(), pdf);
  EXPECT_EQ(LinhasCom(segunda, "SALDO ATUAL:"), atual);
  EXPECT_EQ(LinhasCom(segunda, "FOLHA:"), LinhasCom(texto, "FOLHA:"));
}

TEST_F(RazaoTest, RunningBalancePerEntryAndPerDay) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  Marco();
  TOpcoesRazao o = Opcoes(QDate(2025, 3, 3), QDate(2025, 3, 31));
  o.contaIni = o.contaFim = kCaixa;
  o.tipoSaldo = tsLancamento;
  o.classificacao = crConta;
  const QString porLanc = ExportaPdf(CriaLivroRazao(o)->Relatorio(), pdf);
  EXPECT_TRUE(porLanc.contains("RAZAO ANALITICO DE 03/03/2025 A 31/03/2025"));
  EXPECT_EQ(LinhasCom(porLanc, "00001").first(),
            "05/03/2025 00001 3.1.01.01.0001 00010 500,00 D VENDA A VISTA 1.550,00");
  EXPECT_EQ(LinhasCom(porLanc, "00002").first(),
            "10/03/2025 00002 4.1.01.01.0001 00010 200,00 C ALUGUEL MARCO 1.350,00");
  EXPECT_EQ(LinhasCom(porLanc, "00004").first(),
            "10/03/2025 00004 3.1.01.01.0001 00010 25,00 D VENDA DO DIA 1.375,00");
  EXPECT_EQ(LinhasCom(porLanc, "SALDO ATUAL:").first(),
            "TOTAL DEBITO: 525,00 TOTAL CREDITO: 200,00 SALDO ATUAL: 1.375,00");

  o.tipoSaldo = tsDiario;
  const QString porDia = ExportaPdf(CriaLivroRazao(o)->Relatorio(), pdf);
  // Two entries of 10/03: the balance only on the day's last line.
  EXPECT_EQ(LinhasCom(porDia, "00002").first(),
            "10/03/2025 00002 4.1.01.01.0001 00010 200,00 C ALUGUEL MARCO");
  EXPECT_EQ(LinhasCom(porDia, "00004").first(),
            "10/03/2025 00004 3.1.01.01.0001 00010 25,00 D VENDA DO DIA 1.375,00");
}

TEST_F(RazaoTest, YearEndKeepsMonthsInOrderAndTakesBalancesOfTheirYear) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  for (const char* c : {"1101010001", "3101010001"}) ContaAno("2024", c, c == kCaixa ? "CAIXA GERAL" : "VENDAS A VISTA");
  Saldo("2024", kCaixa, "00", 1000);
  Saldo("2024", kCaixa, "01", 7);
  Saldo(kAno, kCaixa, "00", 5000);
  Lanc("2024", QDate(2024, 1, 20), "00001", kCaixa, kVendas, 7, "JANEIRO VELHO");
  Lanc("2024", QDate(2024, 12, 15), "00001", kCaixa, kVendas, 100, "DEZEMBRO");
  Lanc(kAno, QDate(2025, 1, 10), "00001", kCaixa, kVendas, 30, "JANEIRO NOVO");
  TOpcoesRazao o = Opcoes(QDate(2024, 1, 1), QDate(2025, 1, 31));
  o.contaIni = o.contaFim = kCaixa;
  const QString texto = ExportaPdf(CriaLivroRazao(o)->Relatorio(), pdf);
  const qsizetype jan24 = texto.indexOf("MES DE JANEIRO DE 2024");
  const qsizetype dez24 = texto.indexOf("MES DE DEZEMBRO DE 2024");
  const qsizetype jan25 = texto.indexOf("MES DE JANEIRO DE 2025");
  ASSERT_GE(jan24, 0) << texto.toStdString();
  EXPECT_LT(jan24, dez24);
  EXPECT_LT(dez24, jan25);
  EXPECT_EQ(texto.count('\f') + (texto.endsWith('\f') ? 0 : 1), 3);  // one page per month
  EXPECT_EQ(Junta(LinhasCom(texto, "SALDO ANTERIOR:")),
            "CONTA : 1.1.01.01.0001 - CAIXA GERAL SALDO ANTERIOR: 1.000,00 | "
            "CONTA : 1.1.01.01.0001 - CAIXA GERAL SALDO ANTERIOR: 1.007,00 | "
            "CONTA : 1.1.01.01.0001 - CAIXA GERAL SALDO ANTERIOR: 5.000,00");
  EXPECT_EQ(Junta(LinhasCom(texto, "SALDO ATUAL:")),
            "SALDO ATUAL: 1.007,00 7,00 0,00 | SALDO ATUAL: 1.107,00 100,00 0,00 | "
            "SALDO ATUAL: 5.030,00 30,00 0,00");
}

// "1 - Anteriores": the balance brought into February counts January's closing, so VENDAS
// brings 0,00 into February whatever else the range holds and in every order.
TEST_F(RazaoTest, BroughtForwardWithEarlierClosingsIsOneFigureInEveryRangeAndOrder) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  Lanc(kAno, QDate(2025, 1, 10), "00001", kCaixa, kVendas, 1000, "VENDA JANEIRO");
  Movimento(kAno, QDate(2025, 1, 31), "00002", kVendas, kAluguel, 1000, true, "ENCERRAMENTO",
            "99998");
  Movimento(kAno, QDate(2025, 1, 31), "00002", kAluguel, kVendas, 1000, false, "ENCERRAMENTO",
            "99998");
  Lanc(kAno, QDate(2025, 2, 10), "00001", kCaixa, kVendas, 300, "VENDA FEVEREIRO");
  Saldo(kAno, kCaixa, "01", 1000);
  Saldo(kAno, kCaixa, "02", 300);
  Saldo(kAno, kVendas, "01", 0, 1000);
  Saldo(kAno, kVendas, "01", 1000, 0, "2");
  Saldo(kAno, kVendas, "02", 0, 300);
  const struct {
    const char* caso;
    QString contaIni;
    TClassificacaoRazao ordem;
    QDate ini;
    int cabecalhos;  // VENDAS headers printed
  } casos[] = {
      {"alone, monthly", kVendas, crMensal, {2025, 1, 1}, 2},
      {"beside CAIXA, monthly", kCaixa, crMensal, {2025, 1, 1}, 2},
      {"alone, by account", kVendas, crConta, {2025, 1, 1}, 2},
      {"beside CAIXA, by account", kCaixa, crConta, {2025, 1, 1}, 2},
      {"alone, continuous", kVendas, crContaContinuo, {2025, 1, 1}, 2},
      {"beside CAIXA, continuous", kCaixa, crContaContinuo, {2025, 1, 1}, 2},
      {"February only, monthly", kVendas, crMensal, {2025, 2, 1}, 1},
      {"February only, continuous", kCaixa, crContaContinuo, {2025, 2, 1}, 1},
  };
  for (const auto& c : casos) {
    TOpcoesRazao o = Opcoes(c.ini, QDate(2025, 2, 28));
    o.encerramento = 0;
    o.contaIni = c.contaIni;
    o.contaFim = kVendas;
    o.classificacao = c.ordem;
    const QString texto = ExportaPdf(CriaLivroRazao(o)->Relatorio(), pdf);
    QStringList vendas;
    for (const QString& l : LinhasCom(texto, "SALDO ANTERIOR:"))
      if (l.contains("VENDAS A VISTA")) vendas << l;
    ASSERT_EQ(vendas.size(), c.cabecalhos) << c.caso << "\n" << texto.toStdString();
    for (const QString& l : vendas)
      EXPECT_TRUE(l.endsWith("SALDO ANTERIOR: 0,00")) << c.caso << ": " << l.toStdString();
  }
}

TEST_F(RazaoTest, RunWithoutMovementInTheRangeIsCancelledByTheEngine) {
  Lanc(kAno, QDate(2025, 3, 2), "00001", kCaixa, kVendas, 10);
  auto razao = CriaLivroRazao(Opcoes(QDate(2025, 3, 3), QDate(2025, 3, 31)));
  ASSERT_TRUE(razao);  // the query has rows, all before the start
  ui::ScopedResponder respostas(Falha);
  respostas.Expect(ui::mrOk)
      .WithText("Relatório sem movimento.")
      .WithCaption("Informação !")
      .WithIcon(ui::MsgIcon::Information);
  TPageSet& set = razao->Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  EXPECT_TRUE(set.Cancelled());
  EXPECT_EQ(respostas.Pending(), 0);
  EXPECT_EQ(razao->UltimaFolha(), 0);
}

// Written page by page the ledger lets go of the rows its written pages showed: the file is
// still the one the whole page set made, and a second run reads the rows again.
TEST_F(RazaoTest, PageByPageExportIsTheWholePageSetsFile) {
  const QString contas[] = {kCaixa, kAluguel, kVendas};
  for (int i = 0; i < 180; ++i)
    Lanc(kAno, QDate(2025, 3 + i % 2, 1 + i % 27), QStringLiteral("%1").arg(i + 1, 5, 10, QChar('0')),
         contas[i % 3], contas[(i + 1) % 3], 10 + i, QStringLiteral("HISTORICO %1").arg(i));
  auto razao = CriaLivroRazao(Opcoes(QDate(2025, 3, 1), QDate(2025, 4, 30)));
  ASSERT_TRUE(razao);
  ui::ScopedResponder respostas(Falha);
  const int paginas = pagina_a_pagina::ComparaPdf(razao->Relatorio(), d.estacao);
  EXPECT_GE(paginas, 4);
  EXPECT_EQ(razao->LinhasLidas(), 360u);
  EXPECT_GE(pagina_a_pagina::ComparaImpressaoDireta(razao->Relatorio(), d.estacao), 4);
}

// By account the rows are made as the pages ask for them, a batch at a time, and the file is
// the one every row read at once makes, byte for byte.
TEST_F(RazaoTest, AccountOrdersMakeTheirRowsAsThePagesAskForThem) {
  const QString contas[] = {kCaixa, kAluguel, kVendas};
  for (int i = 0; i < 420; ++i)
    Lanc(kAno, QDate(2025, 1 + i % 3, 1 + (i * 7) % 28),
         QStringLiteral("%1").arg(900 - i, 5, 10, QChar('0')), contas[i % 3], contas[(i + 1) % 3],
         10 + i, QStringLiteral("HISTÓRICO %1").arg(i));
  ui::ScopedResponder respostas(Falha);
  for (int classificacao : {crConta, crContaContinuo})
    for (bool reduzido : {false, true}) {
      SCOPED_TRACE(testing::Message() << classificacao << "/" << reduzido);
      TOpcoesRazao o = Opcoes(QDate(2025, 1, 1), QDate(2025, 3, 31));
      o.classificacao = classificacao;
      o.codigoReduzido = reduzido;
      std::vector<TMovimentoRazao> linhas;
      ASSERT_TRUE(LeMovimentoRazao(o, linhas));
      const size_t total = linhas.size();
      TfrmLivroRazao inteiro(o, std::move(linhas));
      const QString esperado = d.estacao + "/inteiro.pdf", obtido = d.estacao + "/paginas.pdf";
      {
        TZRRptPDFFilter filtro(esperado);
        ExportReport(inteiro.Relatorio(), filtro);
      }
      auto razao = CriaLivroRazao(o);
      ASSERT_TRUE(razao);
      size_t naPrimeira = 0;
      razao->Relatorio().OnProgress = [&](TReport&, int paginas) {
        if (paginas == 1) naPrimeira = razao->LinhasLidas();
      };
      {
        TZRRptPDFFilter filtro(obtido);
        ExportReport(razao->Relatorio(), filtro);
      }
      EXPECT_LT(naPrimeira, total / 2);
      EXPECT_EQ(razao->LinhasLidas(), total);
      EXPECT_FALSE(pagina_a_pagina::SemData(esperado).isEmpty());
      EXPECT_TRUE(pagina_a_pagina::SemData(obtido) == pagina_a_pagina::SemData(esperado));
    }
}

// ---- the options page ------------------------------------------------------------------

class RazaoPaginaTest : public RazaoTest {
 protected:
  void SetUp() override {
    RazaoTest::SetUp();
    RegistraPaginaRelatorio(pgRazao, CriaPaginaRazao);
    GravaEmpresa("0003", "0002");
    ASSERT_NO_FATAL_FAILURE(DefineTiposDosGrupos());
  }
  static void GravaEmpresa(const QString& pag, const QString& livro) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", {}, {}, {}, true, false, true));
    ASSERT_TRUE(t.LocalizaChave({kEmpresa}));
    t.Edit();
    t.FieldByName("RAZAO_PAG")->SetAsString(pag);
    t.FieldByName("RAZAO_LVR")->SetAsString(livro);
    t.Post();
  }
  static QString RazaoPag() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", {}, {}, {}, true, false, true));
    EXPECT_TRUE(t.LocalizaChave({kEmpresa}));
    return t.FieldByName("RAZAO_PAG")->AsString().trimmed();
  }
  TfrmPaginaRazao* Abre() {
    dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
    if (!dlg) return nullptr;
    frmCustPrevConfig = dlg.get();
    dlg->MostraPagina(pgRazao, QStringLiteral("LIVRO RAZÃO"), 330, 404, 1031);
    return dynamic_cast<TfrmPaginaRazao*>(dlg->PaginaAtual());
  }
  // An entry of CAIXA (012.00001) to VENDAS (034.00000) in March; the page by reduced codes.
  TfrmPaginaRazao* AbreReduzidos() {
    Lanc(kAno, QDate(2025, 3, 5), "00001", kCaixa, kVendas, 10);
    ContaAno(kAno, kCaixa, "CAIXA GERAL", "012", "00001");
    ContaAno(kAno, kVendas, "VENDAS A VISTA", "034", "00000");
    TfrmPaginaRazao* p = Abre();
    if (p) p->LRcmbConta->setCurrentIndex(1);
    return p;
  }
  void TearDown() override {
    frmCustPrevConfig = nullptr;
    dlg.reset();
    RazaoTest::TearDown();
  }
  std::unique_ptr<TfrmCustPrevConfig> dlg;
};

TEST_F(RazaoPaginaTest, OpensOnTheActiveCompanyWithItsCounters) {
  TfrmPaginaRazao* p = Abre();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->rdgEmpAti->isChecked());
  EXPECT_EQ(p->LRedtNumPag->Text(), "0003");
  EXPECT_EQ(p->LRlblLivroMeuTag->property("Tag").toInt(), 2);
  EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaIni), "1000000000");
  EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaFim), "5000000000");
  EXPECT_EQ(p->LRcmbEnc->currentText(), "2 - Mensal");
  p->LRcmbConta->setCurrentIndex(1);
  EXPECT_FALSE(p->LRpnlContas->isVisibleTo(p));
  EXPECT_TRUE(p->LRpnlRed->isVisibleTo(p));
  p->resize(360, 420);
  p->show();
  p->LRcmbConta->setCurrentIndex(0);
  p->LRDataIni->SetText("01/03/2025");
  p->LRDataFim->SetText("31/03/2025");
  CapturaJanelaTeste(*dlg, "razao_pagina");
}

TEST_F(RazaoPaginaTest, ChecksRefuseWithTheirMessages) {
  Lanc(kAno, QDate(2025, 3, 5), "00001", kCaixa, kVendas, 10);
  TfrmPaginaRazao* p = Abre();
  ASSERT_TRUE(p);
  const struct {
    const char* ini;
    const char* fim;
    const char* pagina;
    int reduzido;  // 0 normal; 1 a reduced code not in the chart
    const char* mensagem;
  } casos[] = {
      {"", "31/03/2025", "0003", 0, "Data inválida! Proceda a correção."},
      {"31/03/2025", "01/03/2025", "0003", 0, "Data inicial esta maior que data final."},
      {"01/03/2025", "31/03/2025", "", 0, "Informe o número da ultima página do relatório."},
      {"01/03/2025", "31/03/2025", "    ", 0, "Informe o número da ultima página do relatório."},
      // not sheet numbers: read as 0 they would restart the book and rewrite its counter
      {"01/03/2025", "31/03/2025", "12a", 0, "Informe o número da ultima página do relatório."},
      // a counter past 9999: told what to type
      {"01/03/2025", "31/03/2025", "****", 0,
       "O livro passou da folha 9999, o maior número que o cadastro da empresa guarda (\"****\"). "
       "Informe no campo o número da última folha impressa (por exemplo 10012) para continuar o "
       "livro, ou 0 se começar um livro novo."},
      {"01/01/2024", "31/01/2026", "0003", 0, "Intervalo entre anos não pode exceder a dois anos."},
      {"01/03/2025", "31/03/2025", "0003", 1, "A conta 999.99999 não existe!"},
      {"01/05/2025", "31/05/2025", "0003", 0,
       "Não existe movimento no intervalo especificado. Relatório não poderá ser impresso."},
  };
  for (const auto& c : casos) {
    p->LRcmbConta->setCurrentIndex(c.reduzido ? 1 : 0);
    if (c.reduzido) {
      p->LRedtAcessoIni->SetText("999");
      p->LRedtAuxIni->SetText("99999");
    }
    p->LRDataIni->SetText(c.ini);
    p->LRDataFim->SetText(c.fim);
    p->LRedtNumPag->SetText(c.pagina);
    ui::ScopedResponder respostas(Falha);
    respostas.Expect(ui::mrOk).WithText(QString::fromUtf8(c.mensagem));
    p->bbtnOK->click();
    EXPECT_EQ(respostas.Pending(), 0) << c.mensagem;
    EXPECT_EQ(p->bbtnOK->text(), "&OK");
    EXPECT_TRUE(p->bbtnOK->isEnabled());
  }
  EXPECT_EQ(RazaoPag(), "0003");
}

// OK by its letter while the focused date holds a date that does not exist: that date is
// refused, once, and the typist stays in it; the range of accounts is not checked past it
// (moving the focus there would have the date refuse a second time).
TEST_F(RazaoPaginaTest, OkByItsLetterInARefusedDateShowsOneBox) {
  ui::FieldNavigationHook::Install();
  TfrmPaginaRazao* p = Abre();
  ASSERT_TRUE(p);
  dlg->show();
  dlg->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  p->LRContaIni->SetText("9");  // no such account
  QTest::mouseClick(p->LRDataIni, Qt::LeftButton, {}, p->LRDataIni->rect().center());
  ASSERT_EQ(QApplication::focusWidget(), p->LRDataIni);
  QTest::keyClick(p->LRDataIni, Qt::Key_End);
  QTest::keyClick(p->LRDataIni, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClicks(p->LRDataIni, "99");
  {
    ui::ScopedResponder respostas(Falha);
    respostas.Expect(ui::mrOk).WithText(QString::fromUtf8("Data inválida!"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(respostas.Pending(), 0);
  }
  EXPECT_EQ(QApplication::focusWidget(), p->LRDataIni);
  CapturaJanelaTeste(*dlg, "razao_data_recusada");
}

// A reduced code typed short is the code its fields make on leaving them, also when OK is
// pressed from the last of them, which is never left.
TEST_F(RazaoPaginaTest, ReducedCodeTypedShortIsResolvedWithoutLeavingItsField) {
  TfrmPaginaRazao* p = AbreReduzidos();
  ASSERT_TRUE(p);
  p->show();
  for (const auto& [campo, texto] : {std::pair{p->LRedtAcessoIni, "12"}, std::pair{p->LRedtAuxIni, "1"},
                                     std::pair{p->LRedtAcessoFim, "34"}, std::pair{p->LRedtAuxFim, "0"}}) {
    campo->setFocus();
    QTest::keyClicks(campo, texto);
  }
  p->LRDataIni->SetText("01/05/2025");
  p->LRDataFim->SetText("31/05/2025");
  ui::ScopedResponder respostas(Falha);
  // past the accounts: the range has no movement in May
  respostas.Expect(ui::mrOk).WithText(QStringLiteral(
      "Não existe movimento no intervalo especificado. Relatório não poderá ser impresso."));
  p->bbtnOK->click();
  EXPECT_EQ(respostas.Pending(), 0);
  EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaIni), kCaixa);
  EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaFim), kVendas);
}

// The auxiliary left empty beside an access is the account that access alone names (its
// auxiliary "00000"), as in the entry form; an access left empty names no account.
TEST_F(RazaoPaginaTest, AnEmptyAuxiliaryIsTheAccessOwnAccount) {
  TfrmPaginaRazao* p = AbreReduzidos();
  ASSERT_TRUE(p);
  dlg->show();
  QApplication::setActiveWindow(dlg.get());
  const struct {
    const char *acesso, *auxiliar, *mensagem;
  } casos[] = {
      {"34", "", "Não existe movimento no intervalo especificado. Relatório não poderá ser impresso."},
      {"", "1", "A conta .00001 não existe!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    for (const auto& [campo, texto] :
         {std::pair{p->LRedtAcessoIni, "12"}, std::pair{p->LRedtAuxIni, "1"},
          std::pair{p->LRedtAcessoFim, c.acesso}, std::pair{p->LRedtAuxFim, c.auxiliar}}) {
      campo->setFocus();
      campo->selectAll();
      QTest::keyClick(campo, Qt::Key_Delete);
      QTest::keyClicks(campo, texto);
      QTest::keyClick(campo, Qt::Key_Tab);
    }
    EXPECT_EQ(p->LRedtAcessoIni->Text(), "012");
    EXPECT_EQ(p->LRedtAuxIni->Text(), "00001");
    p->LRDataIni->SetText("01/05/2025");
    p->LRDataFim->SetText("31/05/2025");
    ui::ScopedResponder respostas(Falha);
    respostas.Expect(ui::mrOk).WithText(QString::fromUtf8(c.mensagem));
    p->bbtnOK->click();
    EXPECT_EQ(respostas.Pending(), 0);
    if (*c.acesso) {
      EXPECT_EQ(TfrmCustPrevConfig::CodigoDoCampo(p->LRContaFim), kVendas);
    }
  }
}

// Past sheet 9999 the ledger goes on counting: sheet 10000, the counter stored as "****"
// (four characters), and that counter refused by the next run instead of restarting at 1.
TEST_F(RazaoPaginaTest, SheetAfter9999IsTenThousand) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  Marco();
  TfrmPaginaRazao* p = Abre();
  ASSERT_TRUE(p);
  p->LRDataIni->SetText("03/03/2025");
  p->LRDataFim->SetText("31/03/2025");
  p->LRedtNumPag->SetText("9999");
  TOpcoesRazao o = p->Opcoes();
  EXPECT_EQ(o.ultimaPagina, 9999);
  o.gravaContador = true;
  auto razao = CriaLivroRazao(o);
  ASSERT_TRUE(razao);
  const QString texto = ExportaPdf(razao->Relatorio(), pdf);
  EXPECT_TRUE(Junta(LinhasCom(texto, "FOLHA:")).find("FOLHA: 10000") != std::string::npos)
      << texto.toStdString();
  EXPECT_EQ(RazaoPag(), "****");
  p->LRedtNumPag->SetText(RazaoPag());
  ui::ScopedResponder respostas(Falha);
  respostas.Expect(ui::mrOk).WithText(RecusaLimiteFolhas("****"));  // says what to type
  p->bbtnOK->click();
  EXPECT_EQ(respostas.Pending(), 0);
  EXPECT_EQ(RazaoPag(), "****");
  // the field takes the last sheet whole: typed after leaving it, 10000 stays 10000
  p->LRedtNumPag->SetText("10000");
  p->LRedtNumPag->OnExit();
  EXPECT_EQ(p->LRedtNumPag->Text(), "10000");
  EXPECT_EQ(p->Opcoes().ultimaPagina, 10000);
}

TEST_F(RazaoPaginaTest, CounterAdvancesOnExportOnlyNeverOnPreview) {
  if (!TemPdftotext()) GTEST_SKIP() << "poppler-utils missing";
  Marco();
  auto impressoras = ContaImpressoras;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  TfrmPaginaRazao* p = Abre();
  ASSERT_TRUE(p);
  p->LRDataIni->SetText("03/03/2025");
  p->LRDataFim->SetText("31/03/2025");

  // A screen preview: the book's sheets are not used up.
  {
    auto anterior = RegisterPreviewInterface(std::make_unique<TPreviewPdf>(pdf));
    ui::ScopedResponder respostas(Falha);
    p->bbtnOK->click();
    RegisterPreviewInterface(std::move(anterior));
  }
  const QString tela = PdfTexto(pdf);
  EXPECT_TRUE(LinhasCom(tela, "FOLHA:").join(" | ").endsWith("LIVRO: 2 FOLHA: 4")) << tela.toStdString();
  EXPECT_TRUE(LinhasCom(tela, "SALDO ANTERIOR:").first().endsWith("SALDO ANTERIOR: 1.050,00"));
  EXPECT_EQ(RazaoPag(), "0003");
  EXPECT_EQ(p->LRedtNumPag->Text(), "0003");

  // An export run from the preview, once the preview's own run is over (when its window
  // closes): written, and shown again in the page field.
  class TJanela : public QWidget {
   public:
    TJanela(TReport* r, QString a) : r_(r), a_(std::move(a)) {}
    ~TJanela() override {
      TPageSet& set = r_->Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
      TZRRptPDFFilter filtro(a_);
      ExportPageSet(set, filtro);
    }

   private:
    TReport* r_;
    QString a_;
  };
  class TExporta : public TRptPreviewInterface {
   public:
    explicit TExporta(QString a) : a_(std::move(a)) {}
    QWidget* Show(TPageSet& s, TReport* r) override { return ShowModal(s, r); }
    QWidget* ShowModal(TPageSet&, TReport* r) override { return new TJanela(r, a_); }

   private:
    QString a_;
  };
  {
    auto anterior = RegisterPreviewInterface(std::make_unique<TExporta>(pdf));
    ui::ScopedResponder respostas(Falha);
    p->bbtnOK->click();
    RegisterPreviewInterface(std::move(anterior));
  }
  EXPECT_TRUE(LinhasCom(PdfTexto(pdf), "FOLHA:").join(" | ").endsWith("LIVRO: 2 FOLHA: 4"));
  EXPECT_EQ(RazaoPag(), "0004");
  EXPECT_EQ(p->LRedtNumPag->Text(), "0004");
  ContaImpressoras = impressoras;
}
