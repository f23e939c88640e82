#include "tests/lalur/lalur_teste.h"

namespace {

const QDate kJanParteB(2025, 1, 28);

TEST_F(TLalurTeste, ProximoCodigoParteBComecaEm00001) {
  TZrTable li;
  ASSERT_TRUE(AbreContasParteB(li, livro::kEmpresa, livro::kAno));
  EXPECT_EQ(ProximoCodigoParteB(li), "00001");
  ContaB("00007", "X", "C", "22000", 0, kJanParteB);
  li.Refresh();
  EXPECT_EQ(ProximoCodigoParteB(li), "00008");
}

TEST(PercentualLalur, MetadeVaiAoCentavoPar) {
  struct {
    double valor, perc, esperado;
  } casos[] = {{1000, 30, 300}, {0.05, 50, 0.02}, {0.15, 50, 0.08}, {7800, 30, 2340},
               {100.01, 12.5, 12.50}, {0.03, 50, 0.02}, {-0.05, 50, -0.02}};
  for (const auto& c : casos) EXPECT_EQ(PercentualArredondado(c.valor, c.perc), c.esperado) << c.valor;
}

TEST(LinhasLalur, GrauEClasse) {
  EXPECT_EQ(GrauLinhaLalur("12345"), 3);
  EXPECT_EQ(GrauLinhaLalur("20000"), 1);
  EXPECT_EQ(GrauLinhaLalur("21000"), 2);
  EXPECT_EQ(ClasseContaParteB("31000"), QChar('3'));
  EXPECT_EQ(ClasseContaParteB("11000"), QChar());
}

class TParteBTeste : public TLalurTeste {
 protected:
  void SetUp() override {
    TLalurTeste::SetUp();
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 100000);
    ASSERT_NO_FATAL_FAILURE(Encerra(1, false));
  }
  static QString Historico(const QString& conta, const QDate& d, const QString& seq) {
    TZrTable lb;
    EXPECT_TRUE(AbreLancamentosParteB(lb, livro::kEmpresa, livro::kAno));
    for (lb.First(); !lb.Eof(); lb.Next())
      if (!lb.IsDeleted() && livro::T(lb, LALB::CODIGO) == conta &&
          lb.FieldByName(LALB::DATA)->AsDate() == d && livro::T(lb, LALB::SEQUENCIA) == seq)
        return livro::T(lb, LALB::HISTORICO) + " " +
               QString::number(Centavos(lb.FieldByName(LALB::VRDEBITO)->AsFloat())) + " " +
               QString::number(Centavos(lb.FieldByName(LALB::SALDO)->AsFloat()));
    return "nenhum";
  }
};

// The share in the history is the percentage rounded half to even.
TEST_F(TParteBTeste, UtilizacaoArredondaOPercentualAoPar) {
  ContaB("00001", "DIFERIDO", "C", "21500", 12.5, QDate(2025, 1, 1));
  LancB("00001", QDate(2025, 1, 1), "00", 0, 1000, 1000, "SALDO", "S");
  QString m;
  ASSERT_TRUE(Processa(kJanParteB, m)) << m.toStdString();
  EXPECT_EQ(Historico("00001", kJanParteB, "00"), "Utilização 12% 12500 87500");
  TZrTable li;
  ASSERT_TRUE(AbreContasParteB(li, livro::kEmpresa, livro::kAno));
  ASSERT_TRUE(li.LocalizaChave({"00001"}));
  li.Edit();
  li.FieldByName(LALI::PERUSOSLD)->SetAsFloat(13.5);
  li.Post();
  li.Close();
  ASSERT_TRUE(Processa(kJanParteB, m)) << m.toStdString();
  EXPECT_EQ(Historico("00001", kJanParteB, "00"), "Utilização 14% 13500 86500");
}

// A zero balance with ordinary postings in the period records a use of 0.00, carried to
// part A with no amount; a negative balance has no share to use. The period's ordinary
// postings reach part A either way.
TEST_F(TParteBTeste, UsoDeSaldoZeroENegativo) {
  ContaB("00001", "NEGATIVA", "D", "31500", 30, QDate(2025, 1, 1));
  LancB("00001", QDate(2025, 1, 1), "00", 0, 100, -100, "SALDO", "S");
  LancB("00001", QDate(2025, 1, 8), "00", 0, 20, -120, "ESTORNO", "N");
  ContaB("00002", "ZERADA", "D", "31600", 30, QDate(2025, 1, 1));
  LancB("00002", QDate(2025, 1, 5), "00", 50, 0, 50, "CONSTITUICAO", "N");
  LancB("00002", QDate(2025, 1, 6), "00", 0, 50, 0, "REVERSAO", "N");
  QString m;
  ASSERT_TRUE(Processa(kJanParteB, m)) << m.toStdString();
  EXPECT_EQ(Historico("00001", kJanParteB, "00"), "nenhum");
  EXPECT_EQ(Historico("00002", kJanParteB, "00"), "Utilização 30% 0 0");
  const auto l = Linhas(kJanParteB);
  EXPECT_EQ(l.at("A 31500 28/01 00"), "NEGATIVA - ESTORNO | 2000");
  EXPECT_EQ(l.count("A 31500 28/01 01"), 0u);
  EXPECT_EQ(l.at("A 31600 28/01 00"), "ZERADA - CONSTITUICAO | -5000");
  EXPECT_EQ(l.at("A 31600 28/01 01"), "ZERADA - REVERSAO | 5000");
  EXPECT_EQ(l.at("A 31600 28/01 02"), "ZERADA - Utilização 30% | -");
  // the use of a "D" account is a credit, written as 0.00, not left blank
  TZrTable lb;
  ASSERT_TRUE(AbreLancamentosParteB(lb, livro::kEmpresa, livro::kAno));
  int usos = 0;
  for (lb.First(); !lb.Eof(); lb.Next()) {
    if (lb.IsDeleted() || lb.FieldByName(LALB::DATA)->AsDate() != kJanParteB) continue;
    ++usos;
    EXPECT_FALSE(lb.FieldByName(LALB::VRCREDITO)->IsNull());
    EXPECT_TRUE(lb.FieldByName(LALB::VRDEBITO)->IsNull());
  }
  EXPECT_EQ(usos, 1);
}

// An account whose balance before the period is zero keeps its period postings in the book.
TEST_F(TParteBTeste, ContaComSaldoZeroMantemLancamentosDoPeriodo) {
  ContaB("00001", "TEMPORARIA", "D", "22000", 0, QDate(2025, 1, 1));
  LancB("00001", QDate(2025, 1, 3), "00", 100, 0, 100, "ENTRADA", "S");
  LancB("00001", QDate(2025, 1, 4), "00", 0, 100, 0, "SAIDA", "S");
  QString m;
  ASSERT_TRUE(Processa(kJanParteB, m)) << m.toStdString();
  Posta(2, "00001", livro::kCaixa, livro::kVendas, 100000);
  ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
  LancB("00001", QDate(2025, 2, 10), "00", 30, 0, 30, "NOVA ENTRADA", "S");
  ASSERT_TRUE(Processa(QDate(2025, 2, 28), m, true)) << m.toStdString();
  const auto l = Linhas(QDate(2025, 2, 28));
  EXPECT_EQ(l.at("B 00001 10/02 00"), "NOVA ENTRADA | 3000");
  EXPECT_EQ(l.count("B 00001 28/01 00"), 0u);
}

// Two losses of 500.00 and 400.00 against a limit of 600.00 (base 2,000.00 x 30 %).
TEST_F(TParteBTeste, CompensacaoParaNoLimite) {
  ContaB("00001", "PREJUIZO A", "D", "40000", 0, QDate(2025, 1, 1));
  LancB("00001", QDate(2025, 1, 1), "00", 500, 0, 500, "SALDO", "S");
  ContaB("00002", "PREJUIZO B", "D", "40000", 0, QDate(2025, 1, 2));
  LancB("00002", QDate(2025, 1, 2), "00", 400, 0, 400, "SALDO", "S");
  Ajuste("00001", "21000", QDate(2025, 1, 10), 1000.00, "ADICAO");
  QString m;
  ASSERT_TRUE(Processa(kJanParteB, m)) << m.toStdString();
  const auto l = Linhas(kJanParteB);
  EXPECT_EQ(l.at("A 15000 28/01 "), "TOTAL DA COMPENSACAO | 60000");
  EXPECT_EQ(l.at("A 13100 28/01 "), "LUCRO DO RESULTADO ANTES DA COMPENSAÇÃO | 200000");
  EXPECT_EQ(l.at("A 13000 28/01 "), "LUCRO DO RESULTADO | 140000");
  EXPECT_EQ(l.at("B 00001 28/01 00"), "Compensação | 0");
  EXPECT_EQ(l.at("B 00002 28/01 00"), "Compensação | 30000");
}

// The social-contribution limit comes from its own base: a negative taxable base with a
// positive social-contribution base still compensates negative bases.
TEST_F(TParteBTeste, LimiteDaContribuicaoVemDaPropriaBase) {
  LinhaPlano("32000", "EXCLUSAO SO DO IR", {}, "S");
  Ajuste("00001", "32000", QDate(2025, 1, 10), 2000.00, "EXCLUSAO");
  ContaB("00001", "BASE NEGATIVA", "D", "50000", 0, QDate(2025, 1, 1));
  LancB("00001", QDate(2025, 1, 1), "00", 5000, 0, 5000, "SALDO", "S");
  QString m;
  ASSERT_TRUE(Processa(kJanParteB, m)) << m.toStdString();
  // taxable base 1,000.00 - 2,000.00 = -1,000.00; social contribution 1,000.00, limit 300.00
  const auto l = Linhas(kJanParteB);
  EXPECT_EQ(l.at("A 14000 28/01 "), "PREJUIZO DO RESULTADO | -100000");
  EXPECT_EQ(l.at("B 00001 28/01 00"), "Compensação | 470000");
}

}  // namespace
