// The signature block of the legal books' terms and the UFIR value in force at a date.
#include "core/assinatura.h"

#include <gtest/gtest.h>

#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"

namespace {

void Pessoa(const QString& codigo, const QString& nome, const QString& completo,
            const QString& qualifica, const QString& tipoDoc, const QString& doc,
            const QString& rg = {}, const QString& uf = {}, const QString& crc = {}) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "GESR", "", "", "", true, false, true));
  t.Append();
  const std::pair<const char*, QString> campos[] = {{"CODIGO", codigo},
                                                    {"NOME", nome},
                                                    {"NOMECOMP", completo},
                                                    {"QUALIFICA", qualifica},
                                                    {"TIPO_DOC", tipoDoc},
                                                    {"NUM_DOC", doc},
                                                    {"RG", rg},
                                                    {"RG_ESTEMIS", uf},
                                                    {"CRC", crc}};
  for (const auto& [c, v] : campos) t.FieldByName(c)->SetAsString(v);
  t.Post();
}

void Socio(const QString& empresa, const QString& codigo) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGSO", empresa, "", "", false, false, true));
  t.Append();
  t.FieldByName("CODIGO")->SetAsString(codigo);
  t.Post();
}

void Contador(const QString& empresa, const QString& codigo) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
  ASSERT_TRUE(t.Locate("CODIGO", empresa, {}));
  t.Edit();
  t.FieldByName("CONTADOR")->SetAsString(codigo);
  t.Post();
}

class AssinaturaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    d.Empresa("0001", "EMPRESA UM", "2024");
    d.Empresa("0002", "EMPRESA DOIS", "2024");
    Pessoa("0010", "ANA", "ANA MARIA DA SILVA", "SOCIA", "1", "12345678901", "998877", "SP");
    Pessoa("0011", "BRUNO", "", "SOCIO", "0", "11222333000181");
    Pessoa("0012", "CARLA", "CARLA SOUZA", "DIRETORA", "1", "98765432100");
    Pessoa("0020", "DANIEL", "DANIEL CONTADOR LIMA", "CONTADOR", "1", "11111111111", "", "",
           "SP-123456");
    for (const char* s : {"0010", "0011", "0099", "0012"}) Socio("0001", s);
    Contador("0001", "0020");
  }
  TDadosTemp d;
};

TEST_F(AssinaturaTest, PartnersTwoByTwoAndTheAccountant) {
  QStringList socios, contador;
  AssinaturasTermos("0001", socios, contador, false);
  const QString regua = QString(50, '-');
  auto c = [](const QString& t) { return Centraliza(t, 50, ' '); };
  const QString seis(6, ' ');
  const QStringList esperado = {
      " ",
      " " + regua + seis + regua,
      " " + c("ANA") + seis + c("BRUNO"),
      " " + c("CPF: 123.456.789-01 RG: 998877 SP") + seis + c("CNPJ: 11.222.333/0001-81"),
      " " + c("SOCIA") + seis + c("SOCIO"),
      " ",
      " ",
      " ",
      " " + regua,
      " " + c("CARLA"),
      " " + c("CPF: 987.654.321-00"),
      " " + c("DIRETORA")};
  EXPECT_EQ(socios, esperado);
  EXPECT_EQ(contador, QStringList({regua, "DANIEL", "CONTADOR CRC:SP-123456"}));
}

TEST_F(AssinaturaTest, FullNamesWidenTheColumnsOfThoseWhoHaveThem) {
  QStringList socios, contador;
  AssinaturasTermos("0001", socios, contador, true);
  EXPECT_EQ(socios.at(1), " " + QString(68, '-') + QString(6, ' ') + QString(50, '-'));
  EXPECT_EQ(socios.at(2), " " + Centraliza("ANA MARIA DA SILVA", 68, ' ') + QString(6, ' ') +
                              Centraliza("BRUNO", 50, ' '));
  EXPECT_EQ(contador,
            QStringList({QString(68, '-'), "DANIEL CONTADOR LIMA", "CONTADOR CRC:SP-123456"}));
}

TEST_F(AssinaturaTest, AnotherCompanyNeverKeepsThePreviousLines) {
  QStringList socios, contador;
  AssinaturasTermos("0001", socios, contador, false);
  ASSERT_FALSE(socios.isEmpty());
  // A company without partners or accountant, and one that does not exist.
  for (const char* empresa : {"0002", "0404"}) {
    SCOPED_TRACE(empresa);
    AssinaturasTermos(empresa, socios, contador, false);
    EXPECT_TRUE(socios.isEmpty());
    EXPECT_TRUE(contador.isEmpty());
  }
}

// A partner registered without a number signs without a "CPF: ..-" line.
TEST_F(AssinaturaTest, PartnerWithoutNumberShowsNoEmptyPicture) {
  Pessoa("0013", "EDU", "", "SOCIO", "1", "", "5544", "RJ");
  Pessoa("0014", "FABIO", "", "SOCIO", "1", "");
  Socio("0002", "0013");
  Socio("0002", "0014");
  QStringList socios, contador;
  AssinaturasTermos("0002", socios, contador, false);
  ASSERT_EQ(socios.size(), 8);
  EXPECT_EQ(socios.at(3),
            " " + Centraliza("RG: 5544 RJ", 50, ' ') + QString(6, ' ') + QString(50, ' '));
}

class UfirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
  }
  void Configura(const QString& codigo, double padrao) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCG", "", "", "", false, false, true));
    t.Append();
    t.FieldByName("CODUFIR")->SetAsString(codigo);
    t.FieldByName("VALPADUFIR")->SetAsFloat(padrao);
    t.Post();
  }
  void Valor(const QString& codigo, const QDate& data, double valor) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGMV", "", "", "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("DATA")->SetAsDate(data);
    t.FieldByName("VALOR")->SetAsFloat(valor);
    t.Post();
  }
  TDadosTemp d;
};

TEST_F(UfirTest, ValueInForceAtTheDate) {
  EXPECT_DOUBLE_EQ(ValorUFIR(QDate(2000, 3, 15)), kUfirPadrao);  // nothing configured
  Configura("001", 0.9);
  Valor("001", QDate(2000, 1, 1), 1.0641);
  Valor("001", QDate(2000, 7, 1), 1.0961);
  Valor("002", QDate(1999, 1, 1), 5.0);  // another index
  EXPECT_DOUBLE_EQ(ValorPadraoUFIR(), 0.9);  // the setting, whatever the index table holds
  const struct {
    QDate data;
    double valor;
  } casos[] = {{QDate(2000, 3, 15), 1.0641},
               {QDate(2000, 1, 1), 1.0641},
               {QDate(2000, 7, 1), 1.0961},
               {QDate(2003, 1, 1), 1.0961},
               {QDate(1999, 12, 31), 0.9}};
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(ValorUFIR(c.data), c.valor) << c.data.toString().toStdString();
}

TEST_F(UfirTest, ZeroDefaultFallsBackToTheFixedValue) {
  Configura("001", 0);
  Valor("001", QDate(2000, 1, 1), 0);
  EXPECT_DOUBLE_EQ(ValorUFIR(QDate(1999, 12, 31)), kUfirPadrao);
  EXPECT_DOUBLE_EQ(ValorUFIR(QDate(2000, 2, 1)), kUfirPadrao);
  EXPECT_DOUBLE_EQ(ValorPadraoUFIR(), kUfirPadrao);
}

}  // namespace
