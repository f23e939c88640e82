// Cents: rounding of amounts read from the tables, the split that adds up to its whole, and
// the undo list of writes that belong together.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>

#include "core/desfazer.h"
#include "core/dinheiro.h"

namespace {

TEST(Dinheiro, CentsOfAmountsWithTheirBinaryError) {
  EXPECT_EQ(Centavos(0.1 + 0.2), 30);
  EXPECT_EQ(Centavos(0.29), 29);
  EXPECT_EQ(Centavos(1234567.89), 123456789);
  EXPECT_EQ(Centavos(-0.29), -29);
  EXPECT_EQ(Centavos(0.005), 1);  // half a cent rounds away from zero
  double soma = 0;
  for (int i = 0; i < 10; ++i) soma = ArredondaCentavos(soma + 0.1);
  EXPECT_EQ(soma, 1.0);
}

TEST(Dinheiro, SplitPartsAddUpToTheWholeWhenSharesMakeAHundredPercent) {
  struct Caso {
    qint64 total;
    std::vector<qint64> centesimos;
    std::vector<qint64> partes;
  } casos[] = {
      {100000, {6000, 4000}, {60000, 40000}},
      {10000, {3333, 3333, 3334}, {3333, 3333, 3334}},
      {100, {3333, 3333, 3334}, {33, 33, 34}},
      {1, {5000, 5000}, {1, 0}},          // a cent cannot be halved: the last takes the rest
      {1001, {5000, 5000}, {501, 500}},
      {1000, {2500, 2500}, {250, 250}},   // half the whole: no remainder to hand out
      {1000, {}, {}},
  };
  for (const Caso& c : casos) {
    const auto partes = RateiaCentavos(c.total, c.centesimos);
    EXPECT_EQ(partes, c.partes) << c.total;
    if (std::accumulate(c.centesimos.begin(), c.centesimos.end(), qint64(0)) == 10000) {
      EXPECT_EQ(std::accumulate(partes.begin(), partes.end(), qint64(0)), c.total);
    }
  }
}

TEST(Desfazer, UndoesInReverseOrderUnlessConfirmedAndGoesOnPastAFailure) {
  std::string feito;
  {
    TDesfazer d;
    d.Registra([&] { feito += "1"; });
    d.Registra([&] { throw std::runtime_error("disco cheio"); });
    d.Registra([&] { feito += "3"; });
    QString falha;
    EXPECT_FALSE(d.Desfaz(&falha));
    EXPECT_EQ(falha, "disco cheio");
    EXPECT_EQ(feito, "31");
  }
  feito.clear();
  {
    TDesfazer d;
    d.Registra([&] { feito += "x"; });
  }
  EXPECT_EQ(feito, "x");  // left without Confirma: undone
  feito.clear();
  {
    TDesfazer d;
    d.Registra([&] { feito += "x"; });
    d.Confirma();
  }
  EXPECT_EQ(feito, "");
}

}  // namespace
