// The report test company made ready for the statements: group kinds 1 to 5, the equity and
// accumulated profit and loss accounts, an accountant (GESR "C01") and a partner (CGSO "S01"),
// and helpers to post an entry of any month and to close a month as the closing wizard does.
#pragma once

#include "core/contas.h"
#include "journal/encerramento.h"
#include "tests/livros/relatorio_teste.h"

namespace demt {
inline const QString kLucros = QStringLiteral("2201000000");
inline const QString kPrejuizos = QStringLiteral("2202000000");
}  // namespace dem

class TDemonstracoesTeste : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    Conta("2200000000", "PATRIMONIO LIQUIDO", "S");
    Conta(demt::kLucros, "LUCROS ACUMULADOS", "A");
    Conta(demt::kPrejuizos, "PREJUIZOS ACUMULADOS", "A");
    ASSERT_NO_FATAL_FAILURE(livro::DefineTiposDosGrupos(livro::kAno, true));
    TZrTable gesr, cgso;
    ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
    auto pessoa = [&](const char* codigo, const char* nome) {
      gesr.Append();
      gesr.FieldByName("CODIGO")->SetAsString(codigo);
      gesr.FieldByName("NOME")->SetAsString(nome);
      gesr.Post();
    };
    pessoa("C01", "CONTADOR DE TESTE");
    pessoa("S01", "SOCIO DE TESTE");
    ASSERT_TRUE(AbreArquivo(cgso, "CGSO", livro::kEmpresa, "", "", false, false, true));
    cgso.Append();
    cgso.FieldByName("CODIGO")->SetAsString("S01");
    cgso.Post();
    GravaCampoEmpresa("CONTADOR", "C01");
  }

  // Closes the month (the annual closing in December when anual).
  static void Encerra(int mes, bool anual) { EncerraMes(mes, anual, demt::kLucros, demt::kPrejuizos); }
  // The sales and rent of a month, in cents (not round, so that cents are summed).
  static qint64 Venda(int mes) { return 100000 + mes * 1234 + 1; }
  static qint64 Aluguel(int mes) { return 40000 + mes * 777; }
  void PostaMes(int mes) {
    Posta(mes, "00001", livro::kCaixa, livro::kVendas, Venda(mes));
    Posta(mes, "00002", livro::kAluguel, livro::kBanco, Aluguel(mes));
  }
};
