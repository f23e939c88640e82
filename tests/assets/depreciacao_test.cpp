#include "assets/depreciacao.h"

#include <gtest/gtest.h>

#include "tests/assets/ativo_teste.h"

using ativo::TBemTeste;

// Halves go to the even neighbour on the exact decimal, never on the binary number below it.
TEST(ArredondamentoAtivo, MetadesVaoAoParNoDecimalExato) {
  struct Caso {
    double valor;
    double dinheiro;  // 2 decimals
    double indice;    // 4 decimals
  } casos[] = {
      {2.675, 2.68, 2.675},       // 2.675 is 2.67499999... in binary
      {2.665, 2.66, 2.665},       {1.005, 1.00, 1.005},   {0.125, 0.12, 0.125},
      {0.00015, 0.00, 0.0002},    {0.00025, 0.00, 0.0002}, {-2.675, -2.68, -2.675},
      {1206.70930372, 1206.71, 1206.7093},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ArredondaValor(c.valor), c.dinheiro) << c.valor;
    EXPECT_EQ(ArredondaIndice(c.valor), c.indice) << c.valor;
  }
  EXPECT_EQ(ValorEmDinheiro(1.5, 0.01), 0.02);     // 0.015 exactly: to even
  EXPECT_EQ(ValorEmDinheiro(2.5, 0.01), 0.02);     // 0.025 exactly: to even
  EXPECT_EQ(ValorEmDinheiro(1206.7093, 0.8287), 1000.00);
  EXPECT_EQ(UnidadesDoValor(1000.00, 0.8287), 1206.7093);
  EXPECT_EQ(UnidadesDoValor(10.00, 0), 0);  // no index value, no units
}

TEST(ListaMesesAtivo, OrdenadaSemRepeticao) {
  QStringList l;
  EXPECT_TRUE(AdicionaMesLista(l, 3));
  EXPECT_TRUE(AdicionaMesLista(l, 1));
  EXPECT_FALSE(AdicionaMesLista(l, 3));
  EXPECT_TRUE(AdicionaMesLista(l, 12));
  EXPECT_EQ(l, QStringList({"01", "03", "12"}));
}

class DepreciacaoTest : public TAtivoTeste {
 protected:
  void Calcula(const QDate& d, double x = 1.0) { CalculaDepreciacao(trabalho, x, d); }
  void Exclui(const QDate& d) { ExcluiDepreciacao(trabalho, 1.0, d); }
};

// Hand-computed first rows: units U, the period P, its money at X and the balance after it.
TEST_F(DepreciacaoTest, TabelaDeCasosCalculadosAMao) {
  struct Caso {
    const char* nome;
    TBemTeste bem;
    std::vector<QDate> datas;
    double x;
    // the last row: DATA, CORINDSLD, DEPINDSOMA, DEPVRSOMA (cents), DEPINDSLD; no row: invalid
    QDate data;
    qint64 u, p, pVr, r;
    size_t linhas;
  };
  const QDate jan(2025, 1, 31), fev(2025, 2, 28), mar(2025, 3, 31);
  TBemTeste base = Novo("0010000001");
  auto com = [&](auto muda) {
    TBemTeste b = base;
    muda(b);
    return b;
  };
  // Acquired in the year (no balance yet), with the start of depreciation given or not.
  auto adquirido = [&](QDate aquis, QDate inicio) {
    return com([=](TBemTeste& b) {
      b.dataAquis = aquis;
      b.dataBal = {};
      b.vrBalanco = 0;
      b.inicioDep = inicio;
    });
  };
  const Caso casos[] = {
      // 12000 at 10 % a year: 100 a month.
      {"linear", base, {jan}, 1.0, jan, 120000000, 1000000, 10000, 1000000, 1},
      // A gap: March covers February and March.
      {"intervalo", base, {jan, mar}, 1.0, mar, 120000000, 2000000, 20000, 3000000, 2},
      // Accelerated 40 %: 400 a month.
      {"acelerada", com([](TBemTeste& b) { b.taxa = 40; }), {jan}, 1.0, jan, 120000000, 4000000,
       40000, 4000000, 1},
      // 11950 already depreciated: the last period is cut to the 50 left, then nothing.
      {"ultimo periodo", com([](TBemTeste& b) { b.vrDep = 11950; }), {jan, fev}, 1.0, jan,
       120000000, 500000, 5000, 120000000, 1},
      // 1000.00 at index 0.8287: U = 1206.7093; 25 % a year is 25.1398 units = 20.83, back to
      // units through the money: 25.1358.
      {"indices", com([](TBemTeste& b) {
         b.vrAquis = b.vrBalanco = 1000;
         b.vrInd = 0.8287;
         b.taxa = 25;
       }),
       {jan}, 0.8287, jan, 12067093, 251358, 2083, 251358, 1},
      // 994.91 of 1000.00 depreciated at index 0.8287: the 6.1421 units left go in full
      // (through the money they would come back as 6.1422), and nothing is left for February.
      {"ultimo periodo em indices", com([](TBemTeste& b) {
         b.vrAquis = b.vrBalanco = 1000;
         b.vrInd = 0.8287;
         b.taxa = 25;
         b.vrDep = 994.91;
       }),
       {jan, fev}, 0.8287, jan, 12067093, 61421, 509, 12067093, 1},
      // Start of depreciation 10/03 in the acquisition month: March counts.
      {"inicio no mes", adquirido(QDate(2025, 3, 5), QDate(2025, 3, 10)),
       {mar}, 1.0, mar, 120000000, 1000000, 10000, 1000000, 1},
      // Acquired 20/03, after the start 10/03 of the same month: March counts.
      {"aquisicao depois do inicio", adquirido(QDate(2025, 3, 20), QDate(2025, 3, 10)),
       {mar}, 1.0, mar, 120000000, 1000000, 10000, 1000000, 1},
      // Acquired 20/03 without a start date: counting begins in April.
      {"sem inicio", adquirido(QDate(2025, 3, 20), base.inicioDep),
       {mar}, 1.0, {}, 0, 0, 0, 0, 0},
      {"sem taxa", com([](TBemTeste& b) { b.taxa = 0; }), {jan}, 1.0, {}, 0, 0, 0, 0, 0},
      {"inicio depois", com([](TBemTeste& b) { b.inicioDep = QDate(2025, 4, 10); }), {mar}, 1.0,
       {}, 0, 0, 0, 0, 0},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TBemTeste b = c.bem;
    b.numero = QStringLiteral("%1").arg(++n, 10, 10, QLatin1Char('0'));
    Bem(b);
    for (const QDate& d : c.datas) Calcula(d, c.x);
    // Every asset is depreciated by each run: only this asset's rows are looked at.
    const auto linhas = Linhas(b.numero);
    ASSERT_EQ(linhas.size(), c.linhas);
    if (c.linhas == 0) continue;
    const auto& l = linhas.back();
    EXPECT_EQ(l.data, c.data);
    EXPECT_EQ(l.flag, "1");
    EXPECT_EQ(l.corIndSld, c.u);
    EXPECT_EQ(l.depIndSoma, c.p);
    EXPECT_EQ(l.depVrSoma, c.pVr);
    EXPECT_EQ(l.depIndSld, c.r);
    EXPECT_EQ(l.bensSld, 100000);  // 10 goods
    // Removing every row of this test keeps the next asset's runs independent.
    saldos.First();
    while (!saldos.Eof()) saldos.Delete();
  }
}

TEST_F(DepreciacaoTest, RegistraOsMesesEReescreveOMesmoMes) {
  Bem(Novo("0010000001"));
  Calcula(QDate(2025, 1, 31));
  Calcula(QDate(2025, 1, 31));
  Calcula(QDate(2025, 1, 15));  // another date of the month replaces the row
  const auto l = Linhas("0010000001");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].data, QDate(2025, 1, 15));
  EXPECT_EQ(l[0].depIndSld, 1000000);
  EXPECT_EQ(meses99989, QStringList({"01"}));
}

TEST_F(DepreciacaoTest, ExcluirUmMesRecalculaOsSeguintes) {
  Bem(Novo("0010000001"));
  for (int m : {1, 2, 3}) Calcula(QDate(2025, m, 1).addMonths(1).addDays(-1));
  meses99989.clear();
  Exclui(QDate(2025, 2, 28));
  auto l = Linhas("0010000001");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].data, QDate(2025, 3, 31));
  EXPECT_EQ(l[1].depIndSoma, 2000000);  // March takes up February
  EXPECT_EQ(l[1].depIndSld, 3000000);
  EXPECT_EQ(meses99989, QStringList({"02", "03"}));

  // Removing January: the first remaining row counts from the balance date.
  Exclui(QDate(2025, 1, 31));
  l = Linhas("0010000001");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].depIndSoma, 3000000);
  EXPECT_EQ(l[0].depIndSld, 3000000);
  EXPECT_EQ(l[0].depVrSld, 30000);

  // A month without rows changes nothing.
  Exclui(QDate(2025, 6, 30));
  EXPECT_EQ(Linhas("0010000001"), l);
}

TEST_F(DepreciacaoTest, CalcularUmMesNoMeioRecalculaOSeguinte) {
  Bem(Novo("0010000001"));
  Calcula(QDate(2025, 1, 31));
  Calcula(QDate(2025, 3, 31));
  Calcula(QDate(2025, 2, 28));
  const auto l = Linhas("0010000001");
  ASSERT_EQ(l.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(l[i].depIndSoma, 1000000) << i;
    EXPECT_EQ(l[i].depIndSld, qint64(i + 1) * 1000000) << i;
  }
}

TEST_F(DepreciacaoTest, SimulacaoNaoGravaNada) {
  Bem(Novo("0010000001"));
  VaiBem("0010000001");
  double valor = 0, acumulado = 0;
  EXPECT_TRUE(CalculaDepreciacaoMes(trabalho, bens, saldos, "1", "", valor, acumulado, mdSimula,
                                    1.0, QDate(2025, 2, 28)));
  EXPECT_EQ(valor, 200.0);
  EXPECT_EQ(acumulado, 200.0);
  EXPECT_TRUE(Linhas("0010000001").empty());
  double g = 0, u = 0, r = 0;
  EXPECT_EQ(ValorDepreciacaoMes(bens, saldos, g, "1", "", false, u, r, QDate(2025, 1, 31)), 100.0);
  EXPECT_EQ(g, 10.0);
  EXPECT_EQ(u, 12000.0);
}
