// The LALUR book: its lines built from LALM, exported to PDF and read back with pdftotext,
// and the page counter written only when pages left the program.
#include <gtest/gtest.h>

#include <algorithm>

#include "lalur/livro.h"
#include "lalur/tabelas.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/livros/relatorio_teste.h"

namespace {

const QDate kJan(2025, 1, 31);

void LinhaA(const QString& conta, const QDate& data, const QString& seq, const QString& hist,
            double saldo) {
  Linha("LALM", {{"TIPOLIVRO", "A"}, {"DATAENC", kJan}, {"DATA", data}, {"CONTALALUR", conta},
                 {"SEQUENCIA", seq}, {"HISTORICO", hist}, {"SALDO", saldo}},
        livro::kEmpresa, livro::kAno);
}

class LivroLalurTest : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    for (auto [c, n] : {std::pair{"21000", "MULTAS INDEDUTIVEIS"}, {"22000", "BRINDES"},
                        {"31000", "DIVIDENDOS RECEBIDOS"}})
      ::Linha("LAPL", {{"CODIGO", c}, {"NOME", n}}, livro::kEmpresa, livro::kAno);
    LinhaA("11000", kJan, "", "LUCRO LIQUIDO DO PERIODO", 1000.00);
    LinhaA("21000", QDate(2025, 1, 10), "00", "MULTA DE TRANSITO", 150.25);
    LinhaA("21000", QDate(2025, 1, 20), "00", "MULTA FISCAL", 49.75);
    LinhaA("22000", QDate(2025, 1, 15), "00", "BRINDES DISTRIBUIDOS", 300.00);
    LinhaA("31000", QDate(2025, 1, 25), "00", "DIVIDENDOS", -80.10);
    LinhaA("13000", kJan, "", "LUCRO DO RESULTADO", 1580.10);
    ::Linha("LALI", {{"CODIGO", "00001"}, {"NOME", "PREJUIZOS A COMPENSAR"}, {"TIPOCONTA", "D"},
                   {"DATA", QDate(2025, 1, 1)}, {"CTALALUR", "40000"}},
          livro::kEmpresa, livro::kAno);
    ::Linha("LALM", {{"TIPOLIVRO", "B"}, {"DATAENC", kJan}, {"DATA", QDate(2025, 1, 5)},
                   {"CONTALALUR", "00001"}, {"SEQUENCIA", "00"}, {"HISTORICO", "SALDO INICIAL"},
                   {"DEBITO", 0.0}, {"CREDITO", 500.0}, {"SALDO", -500.0}},
          livro::kEmpresa, livro::kAno);
  }
};

TEST_F(LivroLalurTest, PdfHoldsPartsAPagesAndTotals) {
  const TCabecalhoLivroLalur cab = CabecalhoLivroLalur(livro::kEmpresa, livro::kAno, kJan);
  TRptLalur rpt(MontaLivroLalur(cab, kJan, QDate(2025, 1, 1)), 12);
  int gravadas = -1;
  rpt.onImpresso = [&](int p) {
    gravadas = p;
    GravaPaginaLalur(livro::kEmpresa, 12 + p);
  };
  Preview().exporta = true;
  ProcessaPreview(rpt.Relatorio());
  const QString texto = TextoDoRelatorio();
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
    QFile::copy(Preview().arquivo, QDir(pasta).filePath("TRptLalur.pdf"));
  ASSERT_FALSE(texto.isEmpty());
  // Three pages: part A, the demonstration, the part B account: FOLHA 13..15.
  EXPECT_EQ(gravadas, 3);
  for (const char* f : {"FOLHA: 13", "FOLHA: 14", "FOLHA: 15"}) EXPECT_TRUE(texto.contains(f)) << f;
  EXPECT_FALSE(texto.contains("FOLHA: 16"));
  EXPECT_EQ(Coluna("GECE", "LALUR_PAG"), QStringList({"0015"}));
  const QStringList linhas = texto.split('\n');
  auto linhaCom = [&](const QString& parte) {
    for (const QString& l : linhas)
      if (l.simplified().contains(parte)) return l.simplified();
    return QString();
  };
  EXPECT_TRUE(texto.contains("LIVRO DE APURAÇÃO DO LUCRO REAL"));
  EXPECT_TRUE(texto.contains("PARTE A -- REGISTRO DOS AJUSTES DO LUCRO LÍQUIDO DO EXERCÍCIO"));
  const struct {
    const char* parte;
    const char* linha;
  } esperadas[] = {
      {"MULTA DE TRANSITO", "10/01/2025 MULTA DE TRANSITO 150,25"},
      {"DIVIDENDOS RECEBIDOS", "3.1 DIVIDENDOS RECEBIDOS (80,10)"},
      // Additions 150.25 + 49.75 + 300.00 = 500.00; exclusions -80.10.
      {"TOTAIS:", "TOTAIS: 500,00 (80,10)"},
      {"2.1 MULTAS", "2.1 MULTAS INDEDUTIVEIS 200,00"},
      {"2.2 BRINDES", "2.2 BRINDES 300,00"},
      {"TOTAL DAS ADIÇÕES:", "TOTAL DAS ADIÇÕES: 500,00"},
      // 1000.00 + 500.00 - (-80.10) = 1580.10
      {"4. SUBTOTAL", "4. SUBTOTAL 1.580,10"},
      {"6. LUCRO", "6. LUCRO DO RESULTADO 1.580,10"},
      {"5.1", ""},  // no compensation line
      {"CONTA:", "CONTA: PREJUIZOS A COMPENSAR"},
  };
  for (const auto& e : esperadas)
    EXPECT_EQ(linhaCom(QString::fromUtf8(e.parte)), QString::fromUtf8(e.linha)) << e.parte;
  EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(),
                          [](const QString& l) { return l.simplified() == "DATA HISTÓRICO"; }))
      << "part B's date and history headings";
  EXPECT_EQ(linhaCom("500,00 (500,00)"), "500,00 (500,00) D");  // debit 0 printed blank
}

// A line of neither part's kind is printed in neither: not among the account's part B lines.
TEST_F(LivroLalurTest, ALineOfAnotherKindIsInNeitherPart) {
  ::Linha("LALM", {{"TIPOLIVRO", "X"}, {"DATAENC", kJan}, {"DATA", QDate(2025, 1, 6)},
                 {"CONTALALUR", "00001"}, {"SEQUENCIA", "01"}, {"HISTORICO", "LINHA DE OUTRO TIPO"},
                 {"DEBITO", 1.0}, {"CREDITO", 0.0}, {"SALDO", -499.0}},
          livro::kEmpresa, livro::kAno);
  const std::vector<TLinhaLivroLalur> linhas = MontaLivroLalur(
      CabecalhoLivroLalur(livro::kEmpresa, livro::kAno, kJan), kJan, QDate(2025, 1, 1));
  QStringList textos;
  for (const TLinhaLivroLalur& l : linhas)
    for (const TCelulaLivroLalur& c : l.celulas) textos << c.texto;
  EXPECT_TRUE(textos.contains("SALDO INICIAL"));
  EXPECT_FALSE(textos.contains("LINHA DE OUTRO TIPO"));
}

TEST_F(LivroLalurTest, PreviewAloneWritesNoCounter) {
  TRptLalur rpt(MontaLivroLalur(CabecalhoLivroLalur(livro::kEmpresa, livro::kAno, kJan), kJan,
                                QDate(2025, 1, 1)),
                1);
  rpt.onImpresso = [&](int p) { GravaPaginaLalur(livro::kEmpresa, 1 + p); };
  ProcessaPreview(rpt.Relatorio());
  EXPECT_FALSE(rpt.impresso);
  EXPECT_NE(Coluna("GECE", "LALUR_PAG"), QStringList({"0004"}));
}

TEST_F(LivroLalurTest, PageNumberAndAmountTexts) {
  int p = -1;
  EXPECT_FALSE(LePaginaLalur("    ", p));
  EXPECT_TRUE(LePaginaLalur("0007", p));
  EXPECT_EQ(p, 7);
  EXPECT_EQ(ValorLivroLalur(-1234.5), "(1.234,50)");
  EXPECT_EQ(ValorLivroLalur(0.005), "0,01");
  EXPECT_EQ(DataExtensoLalur(QDate(2025, 3, 31)), "31 de Março de 2025");
}

}  // namespace
