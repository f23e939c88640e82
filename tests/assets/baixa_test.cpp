#include "assets/baixa.h"

#include <gtest/gtest.h>

#include "tests/assets/ativo_teste.h"

using ativo::TBemTeste;
using std::make_tuple;

class BaixaTest : public TAtivoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  const QString n1 = QStringLiteral("0010000001");
  void Deprecia(std::initializer_list<int> meses) {
    for (int m : meses) CalculaDepreciacao(trabalho, 1.0, QDate(2025, m, 1).addMonths(1).addDays(-1));
  }
  void Calcula(const QString& numero, const QDate& data, const QString& seq, int modo = mbxGrava,
               std::vector<TLinhaBaixa>* previa = nullptr) {
    VaiBaixa(numero, data, seq);
    CalculaBaixa(trabalho, baixas, ativo::kCaixa, previa, modo, 1.0);
  }
  double CampoBaixa(const QString& numero, const QDate& data, const QString& seq, const char* c) {
    VaiBaixa(numero, data, seq);
    return baixas.FieldByName(c)->AsFloat();
  }
};

// Half the units of an asset with 300 depreciated, sold for nothing: E = 6000/12000 x 300.
TEST_F(BaixaTest, MetadeDasUnidadesLevaMetadeDaDepreciacao) {
  Bem(Novo(n1));
  Deprecia({1, 2, 3});
  Baixa(n1, QDate(2025, 4, 15), "001", "2", 6000, 0, false, 1.0);
  Calcula(n1, QDate(2025, 4, 15), "001");
  auto l = Linhas(n1);
  ASSERT_EQ(l.size(), 4u);
  const auto& b = l[3];
  EXPECT_EQ(b.flag, "0");
  EXPECT_EQ(b.corIndDim, 60000000);
  EXPECT_EQ(b.corIndSld, 60000000);
  EXPECT_EQ(b.depIndDim, 1500000);
  EXPECT_EQ(b.depIndSld, 1500000);
  EXPECT_EQ(b.bensSld, 100000);  // units only: the goods stay
  EXPECT_EQ(b.bensDim, 0);
  EXPECT_EQ(b.depIndSoma, 0);
  EXPECT_EQ(LinhasBaixa(n1), (std::map<QString, std::tuple<QString, QString, qint64>>{
                                 {"4", make_tuple(ativo::kPrejuizo, ativo::kConta, 600000)},
                                 {"5", make_tuple(ativo::kDepAcum, ativo::kPrejuizo, 15000)}}));
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXQTINDDEP), 150.0);
  EXPECT_EQ(meses99988, QStringList({"04"}));

  // April depreciates what is left: 6000 x 10 % / 12 = 50.
  Deprecia({4});
  l = Linhas(n1);
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[4].depIndSoma, 500000);
  EXPECT_EQ(l[4].depIndSld, 2000000);
  EXPECT_EQ(l[4].corIndSld, 60000000);

  // Removing the write-off brings April back to the whole asset.
  VaiBaixa(n1, QDate(2025, 4, 15), "001");
  ExcluiBaixa(trabalho, baixas, 1.0);
  l = Linhas(n1);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3].depIndSoma, 1000000);
  EXPECT_EQ(l[3].depIndSld, 4000000);
  EXPECT_EQ(l[3].corIndSld, 120000000);
  EXPECT_TRUE(LinhasBaixa(n1).empty());
}

// Total write-off in the middle of the year with depreciation up to its date, sold above
// book value: E0 = 2 months (March, April), E = all 400, the gain account on 4, 5 and 6.
TEST_F(BaixaTest, TotalNoMeioDoAnoComDepreciacaoEVendaComLucro) {
  Bem(Novo(n1));
  Deprecia({1, 2});
  Baixa(n1, QDate(2025, 4, 15), "001", "0", 0, 20000, true, 1.0);
  Calcula(n1, QDate(2025, 4, 15), "001");
  const auto l = Linhas(n1);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2].depIndSoma, 2000000);
  EXPECT_EQ(l[2].depVrSoma, 20000);
  EXPECT_EQ(l[2].corIndDim, 120000000);
  EXPECT_EQ(l[2].depIndDim, 4000000);
  EXPECT_EQ(l[2].corIndSld, 0);
  EXPECT_EQ(l[2].depIndSld, 0);
  EXPECT_EQ(l[2].bensDim, 100000);
  EXPECT_EQ(l[2].bensSld, 0);
  EXPECT_EQ(LinhasBaixa(n1), (std::map<QString, std::tuple<QString, QString, qint64>>{
                                 {"2", make_tuple(ativo::kDespesa, ativo::kDepAcum, 20000)},
                                 {"4", make_tuple(ativo::kLucro, ativo::kConta, 1200000)},
                                 {"5", make_tuple(ativo::kDepAcum, ativo::kLucro, 40000)},
                                 {"6", make_tuple(ativo::kCaixa, ativo::kLucro, 2000000)}}));
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXVRINF), 10.0);
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXQTINDICE), 12000.0);
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXQTINDDEP), 400.0);

  // Nothing is left to depreciate, and a later write-off of an asset without units writes
  // off no depreciation instead of dividing by zero.
  Deprecia({5});
  EXPECT_EQ(Linhas(n1).size(), 3u);
  Baixa(n1, QDate(2025, 6, 10), "002", "2", 100, 0, false, 1.0);
  Calcula(n1, QDate(2025, 6, 10), "002");
  const auto l2 = Linhas(n1);
  ASSERT_EQ(l2.size(), 4u);
  EXPECT_EQ(l2[3].depIndDim, 0);
  EXPECT_EQ(l2[3].corIndSld, 0);
  EXPECT_EQ(l2[3].depIndSld, 0);
}

// At an index whose cents do not convert back exactly, a total write-off still takes every
// depreciated unit: nothing is left over on the asset.
TEST_F(BaixaTest, TotalComIndiceQuebradoNaoDeixaSobra) {
  TBemTeste b = Novo(n1);
  b.vrAquis = b.vrBalanco = 12345.67;
  b.taxa = 7;
  Bem(b);
  for (int m : {1, 2, 3})
    CalculaDepreciacao(trabalho, 0.8287, QDate(2025, m, 1).addMonths(1).addDays(-1));
  const qint64 depreciado = Linhas(n1).back().depIndSld;
  ASSERT_GT(depreciado, 0);
  Baixa(n1, QDate(2025, 4, 15), "001", "0", 0, 0, false, 0.8287);
  VaiBaixa(n1, QDate(2025, 4, 15), "001");
  CalculaBaixa(trabalho, baixas, ativo::kCaixa, nullptr, mbxGrava, 0.8287);
  const auto l = Linhas(n1);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3].depIndDim, depreciado);
  EXPECT_EQ(l[3].depIndSld, 0);
  EXPECT_EQ(l[3].corIndSld, 0);
}

TEST_F(BaixaTest, SemUnidadesNaoHaParteDepreciada) {
  TBemTeste b = Novo(n1);
  b.vrAquis = b.vrBalanco = 0;  // U = 0
  b.vrDep = 50;
  Bem(b);
  Baixa(n1, QDate(2025, 4, 15), "001", "2", 5, 0, false, 1.0);
  ASSERT_NO_THROW(Calcula(n1, QDate(2025, 4, 15), "001"));
  const auto l = Linhas(n1);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].depIndDim, 0);
  EXPECT_EQ(l[0].depIndSld, 500000);  // the accumulated depreciation stays
}

// Fully depreciated and sold whole for nothing: 4 and 5 carry the same amount with the loss
// account; no depreciation of the period, no sale.
TEST_F(BaixaTest, BemTotalmenteDepreciadoVendidoPorZero) {
  TBemTeste b = Novo(n1);
  b.vrDep = 12000;
  Bem(b);
  Baixa(n1, QDate(2025, 4, 15), "001", "0", 0, 0, false, 1.0);
  Calcula(n1, QDate(2025, 4, 15), "001");
  EXPECT_EQ(LinhasBaixa(n1), (std::map<QString, std::tuple<QString, QString, qint64>>{
                                 {"4", make_tuple(ativo::kPrejuizo, ativo::kConta, 1200000)},
                                 {"5", make_tuple(ativo::kDepAcum, ativo::kPrejuizo, 1200000)}}));
}

// A sale equal to the book value is no gain.
TEST_F(BaixaTest, VendaIgualAoValorContabilUsaPrejuizo) {
  Bem(Novo(n1));
  Baixa(n1, QDate(2025, 4, 15), "001", "0", 0, 12000, false, 1.0);
  Calcula(n1, QDate(2025, 4, 15), "001");
  const auto linhas = LinhasBaixa(n1);
  ASSERT_EQ(linhas.count("6"), 1u);
  EXPECT_EQ(std::get<1>(linhas.at("6")), ativo::kPrejuizo);
  // The sale set to 0 and recalculated drops line 6.
  VaiBaixa(n1, QDate(2025, 4, 15), "001");
  baixas.Edit();
  baixas.FieldByName(CGAB::VALORVENDA)->SetAsFloat(0);
  baixas.Post();
  Calcula(n1, QDate(2025, 4, 15), "001");
  EXPECT_EQ(LinhasBaixa(n1).count("6"), 0u);
}

// Index units: 400 of 1206.7093 units with 120.6709 depreciated at 0.8287:
// 400/1206.7093 x 120.6709 x 0.8287 = 33.1478 -> 33.15, / 0.8287 -> 40.0024 units.
TEST_F(BaixaTest, ParcialEmIndicesPassaPeloDinheiro) {
  TBemTeste b = Novo(n1);
  b.vrAquis = b.vrBalanco = 1000;
  b.vrDep = 100;
  b.vrInd = 0.8287;
  Bem(b);
  Baixa(n1, QDate(2025, 4, 15), "001", "2", 400, 0, false, 0.8287);
  Calcula(n1, QDate(2025, 4, 15), "001");
  const auto l = Linhas(n1);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].depIndDim, 400024);
  EXPECT_EQ(l[0].corIndSld, 8067093);
  EXPECT_EQ(l[0].corVrSld, 66852);
  EXPECT_EQ(l[0].depIndSld, 806685);
  EXPECT_EQ(l[0].depVrSld, 6685);
  const auto linhas = LinhasBaixa(n1);
  EXPECT_EQ(std::get<2>(linhas.at("4")), 33148);
  EXPECT_EQ(std::get<2>(linhas.at("5")), 3315);
}

TEST_F(BaixaTest, PreviaNaoMudaNenhumaTabela) {
  Bem(Novo(n1));
  Deprecia({1, 2});
  Baixa(n1, QDate(2025, 4, 15), "001", "0", 0, 20000, true, 1.0);
  const auto antes = Linhas(n1);
  std::vector<TLinhaBaixa> previa;
  Calcula(n1, QDate(2025, 4, 15), "001", mbxPrevia, &previa);
  EXPECT_EQ(Linhas(n1), antes);
  EXPECT_TRUE(LinhasBaixa(n1).empty());
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXVRINF), 0.0);
  ASSERT_EQ(previa.size(), 4u);
  EXPECT_EQ(previa[0].SEQLANC, "2");
  EXPECT_EQ(previa[0].VALOR, 200.0);
  EXPECT_EQ(previa[3].SEQLANC, "6");
  EXPECT_EQ(previa[3].CONTADEB, ativo::kCaixa);
  EXPECT_TRUE(meses99988.isEmpty());
}

// Two write-offs and a depreciation on one date: write-offs by sequence, then the
// depreciation, each opening from the one before; recalculating gives the same rows.
TEST_F(BaixaTest, LinhasDeUmaMesmaDataTemOrdemEstavel) {
  Bem(Novo(n1));
  Deprecia({2, 3});
  Baixa(n1, QDate(2025, 3, 31), "002", "2", 1000, 0, false, 1.0);
  Baixa(n1, QDate(2025, 3, 31), "001", "2", 1000, 0, false, 1.0);
  Calcula(n1, QDate(2025, 3, 31), "002");
  Calcula(n1, QDate(2025, 3, 31), "001");
  const auto l = Linhas(n1);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1].seq, "001");
  EXPECT_EQ(l[2].seq, "002");
  EXPECT_EQ(l[3].flag, "1");
  EXPECT_EQ(l[1].corIndSld, 110000000);
  EXPECT_EQ(l[2].corIndSld, 100000000);
  // The depreciation of March opens from the second write-off: 10000 units at 10 % a year.
  EXPECT_EQ(l[3].corIndSld, 100000000);
  EXPECT_EQ(l[3].depIndSoma, 833300);  // 83.3333 through money at 1.0: 83.33
  VaiBem(n1);
  RecalculaCadeiaBem(trabalho, bens, QDate(), QString(), QString());
  EXPECT_EQ(Linhas(n1), l);
}

// A failure half way leaves the tables as they were.
TEST_F(BaixaTest, FalhaNoMeioDesfazTudo) {
  Bem(Novo(n1));
  Deprecia({1});
  Baixa(n1, QDate(2025, 4, 15), "001", "0", 0, 0, false, 1.0);
  const auto antes = Linhas(n1);
  trabalho.LucroPrej = nullptr;  // the lines cannot be written
  EXPECT_ANY_THROW(Calcula(n1, QDate(2025, 4, 15), "001"));
  EXPECT_EQ(Linhas(n1), antes);
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXVRINF), 0.0);
  EXPECT_EQ(CampoBaixa(n1, QDate(2025, 4, 15), "001", CGAB::BXQTINDICE), 0.0);
}

TEST_F(BaixaTest, PosicaoDoBemVemDaUltimaLinha) {
  Bem(Novo(n1));
  Deprecia({1, 2});
  VaiBem(n1);
  const TPosicaoBem p = PosicaoBem(bens, saldos);
  EXPECT_EQ(p.Bens, 10.0);
  EXPECT_EQ(p.Unidades, 12000.0);
  EXPECT_EQ(p.UnidadesDepreciacao, 200.0);
  EXPECT_EQ(p.ValorDepreciacao, 200.0);
  EXPECT_EQ(p.Inicio, QDate(2024, 12, 31));
}
