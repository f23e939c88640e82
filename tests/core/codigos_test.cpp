// Codes of a fixed width: what a field's text becomes once typed.
#include "core/codigos.h"

#include <gtest/gtest.h>

#include "tests/common/qstring_printer.h"

namespace {

TEST(CodigoDigitado, EachKindFillsToItsWidth) {
  const struct {
    TTipoCodigo tipo;
    const char *digitado, *codigo;
  } casos[] = {
      {TTipoCodigo::CentroCusto, "5", "0005"},
      {TTipoCodigo::CentroCusto, "12__", "0012"},
      {TTipoCodigo::CentroCusto, "  7 ", "0007"},
      {TTipoCodigo::Historico, "12", "00012"},
      {TTipoCodigo::Historico, "00012", "00012"},
      {TTipoCodigo::Empresa, "1", "0001"},
      {TTipoCodigo::Acesso, "12", "012"},
      {TTipoCodigo::Auxiliar, "3", "00003"},
      {TTipoCodigo::LancamentoPadrao, "10", "00010"},
      {TTipoCodigo::ContaLalur, "7", "00007"},
      {TTipoCodigo::ContaLalur, "20001", "20001"},
      {TTipoCodigo::ContaLalur, "0", "00000"},
      // The asset number's mask literals are not digits of the number.
      {TTipoCodigo::NumeroBem, "1__.__._____", "0000000001"},
      {TTipoCodigo::NumeroBem, "001.02.00003", "0010200003"},
      // Nothing typed is no code, not a code of zeros.
      {TTipoCodigo::Historico, "", ""},
      {TTipoCodigo::NumeroBem, "___.__._____", ""},
      // Longer than the width: kept, so it finds no code instead of a cut one.
      {TTipoCodigo::CentroCusto, "12345", "12345"},
      // A letter is not dropped: "1A" must not become code 1.
      {TTipoCodigo::Historico, "1A", "0001A"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    EXPECT_EQ(CodigoDigitado(c.tipo, QString::fromLatin1(c.digitado)), QString::fromLatin1(c.codigo));
  }
}

TEST(FaixaCodigos, FromTheFirstCodeToTheLastOfTheWidth) {
  EXPECT_EQ(FaixaCodigos(TTipoCodigo::CentroCusto).primeiro, "0001");
  EXPECT_EQ(FaixaCodigos(TTipoCodigo::CentroCusto).ultimo, "9999");
  EXPECT_EQ(FaixaCodigos(TTipoCodigo::Historico).primeiro, "00001");
  EXPECT_EQ(FaixaCodigos(TTipoCodigo::NumeroBem).ultimo, "9999999999");
  EXPECT_EQ(FaixaCodigos(TTipoCodigo::ContaLalur).primeiro, "00001");
  EXPECT_EQ(FaixaCodigos(TTipoCodigo::ContaLalur).ultimo, "99999");
}

// The access names the account; an auxiliary left empty beside it is the all-zeros one, and
// without an access there is no reduced code, whatever the auxiliary says.
TEST(CodigoReduzidoDigitado, TheAccessIsTheCode) {
  const struct {
    const char *acesso, *auxiliar, *acessoFica, *auxiliarFica;
  } casos[] = {
      {"20", "10", "020", "00010"},
      {"3", "", "003", "00000"},
      {"020", "00010", "020", "00010"},
      {"0", "", "000", "00000"},
      {"", "10", "", ""},
      {"  ", "", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.acesso) + "/" + c.auxiliar);
    const TCodigoReduzido r = CodigoReduzidoDigitado(c.acesso, c.auxiliar);
    EXPECT_EQ(r.acesso, QString::fromLatin1(c.acessoFica));
    EXPECT_EQ(r.auxiliar, QString::fromLatin1(c.auxiliarFica));
    EXPECT_EQ(r.Vazio(), !*c.acessoFica);
  }
}

// An empty end is the first or the last code of the kind; no end typed is no range.
TEST(FaixaDigitada, AnEmptyEndIsTheKindsFirstOrLastCode) {
  const struct {
    const char *de, *ate;
    std::optional<std::pair<const char*, const char*>> faixa;
  } casos[] = {
      {"2", "10", std::pair{"00002", "00010"}},
      {"", "1", std::pair{"00001", "00001"}},
      {"2", "", std::pair{"00002", "99999"}},
      {"", "", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.de) + " .. " + c.ate);
    const auto f = FaixaDigitada(TTipoCodigo::Historico, c.de, c.ate);
    ASSERT_EQ(f.has_value(), c.faixa.has_value());
    if (f) {
      EXPECT_EQ(f->primeiro, QString::fromLatin1(c.faixa->first));
      EXPECT_EQ(f->ultimo, QString::fromLatin1(c.faixa->second));
    }
  }
}

// A code read from a file is digits or nothing: padding "-1" or "1A" would make some other code.
TEST(CodigoLido, DigitsUpToTheWidthOrNothing) {
  const struct {
    TTipoCodigo tipo;
    const char* lido;
    std::optional<const char*> codigo;
  } casos[] = {
      {TTipoCodigo::Historico, "12", "00012"},
      {TTipoCodigo::Historico, "00012", "00012"},
      {TTipoCodigo::Auxiliar, " 45", std::nullopt},
      {TTipoCodigo::Historico, "", ""},
      {TTipoCodigo::Empresa, "7", "0007"},
      {TTipoCodigo::Acesso, "12", "012"},
      {TTipoCodigo::Auxiliar, "45", "00045"},
      {TTipoCodigo::Historico, "123456", std::nullopt},
      {TTipoCodigo::Historico, "-1", std::nullopt},
      {TTipoCodigo::Historico, "1A", std::nullopt},
      {TTipoCodigo::Empresa, "1.2", std::nullopt},
      {TTipoCodigo::Empresa, "1 2", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lido);
    const std::optional<QString> r = CodigoLido(c.tipo, QString::fromLatin1(c.lido));
    ASSERT_EQ(r.has_value(), c.codigo.has_value());
    if (r) {
      EXPECT_EQ(*r, QString::fromLatin1(*c.codigo));
    }
  }
}

TEST(CodigoCompleto, ExactlyTheWidthOfDigits) {
  EXPECT_TRUE(CodigoCompleto(TTipoCodigo::Empresa, "0001"));
  EXPECT_FALSE(CodigoCompleto(TTipoCodigo::Empresa, "001"));
  EXPECT_FALSE(CodigoCompleto(TTipoCodigo::Empresa, "00012"));
  EXPECT_FALSE(CodigoCompleto(TTipoCodigo::Empresa, "00-1"));
  EXPECT_TRUE(CodigoCompleto(TTipoCodigo::Acesso, "000"));
}

}  // namespace
