// One line of an imported text file read by its layout: hostile position codes and lines end
// in a refusal, never in a field cut from outside the line, and values are read exactly or
// refused when an entry could not hold them.
#include <gtest/gtest.h>

#include "govfiles/importa_linha.h"
#include "tests/govfiles/valores_importacao.h"

namespace {

TLayoutImportacao LayoutFixoLinha(const QString& debito, const QString& valor) {
  TLayoutImportacao l;
  l.TIPO = "1";
  l.Campos[clContaDebito] = debito;
  l.Campos[clValor] = valor;
  return l;
}

TEST(ImportaLinha, CodigosDePosicaoHostisNoLayoutFixo) {
  const QString linha = QStringLiteral("1101010001  000000012345");
  const struct {
    const char* debito;
    const char* valor;
    bool ok;
    const char* deb;
    int tamanhoValor;
  } casos[] = {
      {"001010 E", "013012 DN", true, "1101010001", 12},
      {"000010 E", "013012 DN", false, "", 0},  // start 0: before the line
      {"-05010 E", "013012 DN", false, "", 0},  // negative start
      {"001-10 E", "013012 DN", false, "", 0},  // negative length, once the rest of the line
      {"abc010 E", "013012 DN", false, "", 0},  // start not a number
      {"001", "013012 DN", false, "", 0},       // length missing
      {"001010 E", "013-99 DN", false, "", 0},  // negative value length
      {"999999 E", "013012 DN", true, "", 12},  // past the end: an empty field
      {"001010 E", "013900 DN", true, "1101010001", 900},  // zero-filled to its length
  };
  for (const auto& c : casos) {
    TCamposLinhaImportacao f;
    const bool ok = CortaLinhaImportacao(LayoutFixoLinha(c.debito, c.valor), linha, 10, f);
    EXPECT_EQ(ok, c.ok) << c.debito << " " << c.valor;
    if (!ok) continue;
    EXPECT_EQ(f.deb, QString::fromLatin1(c.deb)) << c.debito;
    EXPECT_EQ(f.valor.size(), c.tamanhoValor) << c.valor;
    qint64 v = 0;
    EXPECT_TRUE(LeValorImportacao(f.valor, false, v)) << c.valor;
    EXPECT_EQ(v, 12345) << c.valor;
  }
}

TEST(ImportaLinha, ValoresQueUmLancamentoNaoGuardaSaoRecusados) {
  ConfereValoresImportacao({
      {"999999999999,99", true, true, 99999999999999},  // the largest VALOR holds
      {"1000000000000,00", true, false, 0},
      {"99999999999999", false, true, 99999999999999},
      {"100000000000000", false, false, 0},
      {"99999999999999999", false, false, 0},  // 17 digits once read, then failed to write
      {"0000000000000000000001", false, true, 1},
      {"000000000000000,50", true, true, 50},
      {"0", false, true, 0},
      {"0000", false, true, 0},
      {"12,3,4", true, false, 0},  // the decimal separator twice
      {"1.2.3", true, false, 0},
      {"1.234,56", true, true, 123456},
      {"1,234.56", true, true, 123456},
      {"1.234.567,8", true, true, 123456780},
  });
}

TEST(ImportaLinha, DatasEDelimitadosHostis) {
  TLayoutImportacao l;
  l.TIPO = "2";
  l.Campos[clData] = "004002- 2";
  const struct {
    const char* texto;
    bool ok;
  } datas[] = {{"17-03-2025", true}, {"170325", true}, {"31-02-2025", false},
               {"1-1-1-1", false},   {"--", false},    {"99999999999", false},
               {"", false},          {"01-01--1", false}, {"01-01-+1", false},
               {"-1-01-2025", false}, {"01- 1-2025", true}};
  for (const auto& d : datas) {
    QDate data;
    EXPECT_EQ(LeDataImportacao(TextoDataImportacao(l, QString::fromLatin1(d.texto)), data), d.ok)
        << d.texto;
  }
  QDate data;
  EXPECT_FALSE(LeDataImportacao("01/01/-1", data));  // read as 1999 once
  EXPECT_TRUE(LeDataImportacao("1/2/49", data));
  EXPECT_EQ(data, QDate(2049, 2, 1));
  EXPECT_EQ(CampoDelimitado(";;;", ";", 999), "");
  EXPECT_EQ(CampoDelimitado("a;b", ";", -4), "a");
  EXPECT_EQ(CampoDelimitado("a;b", "", 2), "");
}

}  // namespace
