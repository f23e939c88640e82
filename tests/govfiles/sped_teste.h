// What the SPED ECD tests take on the test books of the journal tests: the context of a
// generation of the company's book, an account's opening balance and the city row.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "journal/saldos.h"
#include "govfiles/sped_ecd.h"
#include "journal/tabelas.h"
#include "tests/journal/encerramento_teste.h"

// The "DIARIO GERAL" book 0001 of months inicial to final.
inline sped::TContextoSped ContextoSpedTeste(int inicial, int final) {
  sped::TContextoSped c;
  c.Empresa = livro::kEmpresa;
  c.Ano = livro::kAno;
  c.MesInicial = inicial;
  c.MesFinal = final;
  c.NumeroLivro = "0001";
  c.NaturezaLivro = "DIARIO GERAL";
  return c;
}

// The opening balance of an account (signed on its natural side) and of its superiors.
inline void AberturaSpedTeste(const QString& conta, qint64 centavos) {
  TZrTable s;
  ASSERT_TRUE(AbreSaldos(s, livro::kEmpresa, livro::kAno));
  TDigitosGrau dg;
  const int digitos[] = {1, 1, 2, 2, 4};
  for (int g = 1; g <= 5; ++g) dg[g] = digitos[g - 1];
  for (const QString& c : ContaESuperiores(conta, true, false, dg))
    SomaSaldoLinha(s, "DEBITO", c, "00", "1", centavos);
}

// The city 3550308 (SAO PAULO, SP) in GECD.
inline void MunicipioSpedTeste() {
  TZrTable gecd;
  ASSERT_TRUE(AbreArquivo(gecd, "GECD", "", "", "", true, false, true));
  gecd.Append();
  gecd.FieldByName("CODIGO")->SetAsString("3550308");
  gecd.FieldByName("NOME")->SetAsString("SAO PAULO");
  gecd.FieldByName("UF")->SetAsString("SP");
  gecd.Post();
}

// The account loses its referential account.
inline void TiraContaReferencial(const QString& conta) {
  TZrTable pc;
  ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
  ASSERT_TRUE(pc.LocalizaChave({conta}));
  pc.Edit();
  pc.FieldByName("CONTA_SPED")->SetAsString("");
  pc.Post();
}

// Every analytic account of the chart gets the referential account "R" and its first four
// digits; extra runs on each one before it is posted.
inline void DefineContasReferenciais(const std::function<void(TZrTable&)>& extra = {}) {
  TZrTable pc;
  ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
  for (pc.First(); !pc.Eof(); pc.Next()) {
    if (pc.FieldByName("TIPO")->AsString() != "A") continue;
    pc.Edit();
    pc.FieldByName("CONTA_SPED")->SetAsString("R" + pc.FieldByName("CODIGO")->AsString().left(4));
    if (extra) extra(pc);
    pc.Post();
  }
}

// The book's signatories: the accountant 0007 the company names, with his CRC, and the
// partner 0008 who signs as its administrator.
inline void SignatariosSpedTeste() {
  TZrTable sr;
  ASSERT_TRUE(AbreArquivo(sr, "GESR", "", "", "", true, false, true));
  const std::vector<std::vector<std::pair<QString, QString>>> pessoas = {
      {{"CODIGO", "0007"}, {"NOME", "JOSE CONTADOR"}, {"TIPO_DOC", "1"},
       {"NUM_DOC", "11144477735"}, {"CRC", "SP123456"}},
      {{"CODIGO", "0008"}, {"NOME", "ANA SOCIA"}, {"TIPO_DOC", "1"}, {"NUM_DOC", "52998224725"}}};
  for (const auto& pessoa : pessoas) {
    sr.Append();
    for (const auto& [campo, valor] : pessoa) sr.FieldByName(campo)->SetAsString(valor);
    sr.Post();
  }
  TZrTable so;
  ASSERT_TRUE(AbreArquivo(so, "CGSO", livro::kEmpresa, "", "", false, false, true));
  so.Append();
  so.FieldByName("CODIGO")->SetAsString("0008");
  so.FieldByName("QUALSPED")->SetAsString("205");
  so.FieldByName("IDQUALSPED")->SetAsString("ADMINISTRADOR");
  so.Post();
  TZrTable ge;
  ASSERT_TRUE(AbreArquivo(ge, "GECE", "", "", "", true, false, true));
  ASSERT_TRUE(ge.LocalizaChave({livro::kEmpresa}));
  ge.Edit();
  ge.FieldByName("CONTADOR")->SetAsString("0007");
  ge.Post();
}
