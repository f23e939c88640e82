// Postings into a month under a closing: which months are under one, and the refusal the
// posting paths show.
#include <gtest/gtest.h>

#include "journal/mesencerrado.h"
#include "tests/journal/encerramento_teste.h"

using namespace livro;

namespace {

class MesEncerradoTeste : public TEncerramentoTeste {};

TEST_F(MesEncerradoTeste, MonthlyClosingCoversItsMonthAndEveryEarlierOneAnnualTheYear) {
  Posta(1, "00001", kCaixa, kVendas, 10000);
  Posta(2, "00001", kCaixa, kVendas, 20000);
  for (int m = 1; m <= 12; ++m) EXPECT_FALSE(MesSobEncerramento(kEmpresa, kAno, m)) << m;
  EXPECT_EQ(RecusaPostagemMesEncerrado(kEmpresa, kAno, 2), "");
  ASSERT_NO_FATAL_FAILURE(Encerra(1, false));
  ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MesSobEncerramento(kEmpresa, kAno, m), m <= 2) << m;
  EXPECT_EQ(RecusaPostagemMesEncerrado(kEmpresa, kAno, 3), "");
  const QString recusa = RecusaPostagemMesEncerrado(kEmpresa, kAno, 2);
  EXPECT_TRUE(recusa.startsWith("O mês de Fevereiro já foi encerrado")) << recusa.toStdString();
  EXPECT_TRUE(recusa.contains("\"Cancelar Encerramento\"")) << recusa.toStdString();
  EXPECT_TRUE(recusa.contains("refaça o encerramento")) << recusa.toStdString();
  // The annual closing's rows (month 12, kind 3) put the whole year under it.
  LinhaDeEncerramento("12", "3");
  for (int m = 1; m <= 12; ++m) EXPECT_TRUE(MesSobEncerramento(kEmpresa, kAno, m)) << m;
}

}  // namespace
