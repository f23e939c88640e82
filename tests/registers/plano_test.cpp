#include "registers/plano.h"

#include <gtest/gtest.h>

#include "tests/registers/plano_fixture.h"

namespace {

TEST_F(PlanoTeste, TypedCodesAreNormalisedToTheirLevel) {
  struct Caso {
    const char* digitado;  // mask separators removed, blanks kept
    bool zerosDir;
    const char* codigo;
    int grau;
  };
  const Caso casos[] = {
      {"1110100000", true, "1110100000", 4},
      {"1111 00000", true, "1111000000", 4},  // inner blank of level 4 becomes 0
      {"1110100001", true, "1110100001", 5},
      {"1100000000", true, "1100000000", 2},
      {"1110100000", false, "11101", 4},  // lower levels dropped
      {"1111", false, "11101", 4},        // short segment zero-filled on the left
      {"1.1.1.01.00001", true, "1110100001", 5},
      {"1.1.1.01.___", true, "1110100000", 4},
  };
  for (const Caso& k : casos) {
    c.ZerosDireita = k.zerosDir;
    const TCodigoDigitado d = NormalizaCodigoDigitado(k.digitado, c);
    EXPECT_EQ(d.codigo, k.codigo) << k.digitado;
    EXPECT_EQ(d.grau, k.grau) << k.digitado;
  }
}

// A range typed in the fields picks, in both kinds of chart and typed short or in full, the
// codes a text comparison of the chart's codes picks; an empty end is open.
TEST_F(PlanoTeste, RangesTypedPickTheCodesTheTextComparisonPicks) {
  struct Caso {
    bool zerosDir;
    const char *ini, *fim;  // as the masked fields show them
    QStringList codigos;    // of the chart's, in code order
  };
  const QStringList comZeros = {"1000000000", "1100000000", "1110100001",
                                "2000000000", "2100000000", "3000000000"};
  const QStringList semZeros = {"1", "11", "111", "11101", "1110100001", "2", "21", "3", "31"};
  const Caso casos[] = {
      {true, "2._._.__._____", "2.9.9.99.99999", {"2000000000", "2100000000"}},
      {true, "2", "2999999999", {"2000000000", "2100000000"}},
      {true, "1", "1", {"1000000000"}},
      {true, "", "1.1", {"1000000000", "1100000000"}},
      {true, "2", "", {"2000000000", "2100000000", "3000000000"}},
      {false, "2._._.__._____", "2.9.9.99.99999", {"2", "21"}},
      {false, "2", "2999999999", {"2", "21"}},
      {false, "1", "1.9.9.99.99999", {"1", "11", "111", "11101", "1110100001"}},
      {false,
       "1._._.__._____",
       "3._._.__._____",
       {"1", "11", "111", "11101", "1110100001", "2", "21", "3"}},
      {false, "1.1.1.1_.", "1.1.1.01.99999", {"11101", "1110100001"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.ini) + " .. " + k.fim + (k.zerosDir ? " zeros" : " sem zeros"));
    c.ZerosDireita = k.zerosDir;
    const TIntervaloCodigos r = TIntervaloCodigos::Digitado(k.ini, k.fim, c);
    QStringList pegos;
    for (const QString& codigo : k.zerosDir ? comZeros : semZeros)
      if (r.Contem(codigo)) pegos << codigo;
    EXPECT_EQ(pegos, k.codigos);
  }
  // Only the order check reads the ends as numbers: "3" .. "11" is not inverted, and picks
  // nothing as text.
  c.ZerosDireita = false;
  const TIntervaloCodigos r = TIntervaloCodigos::Digitado("3", "1.1", c);
  EXPECT_FALSE(r.InvertidoComoNumeros());
  EXPECT_FALSE(r.Contem("3") || r.Contem("11") || r.Contem("21"));
}

TEST_F(PlanoTeste, TypeIsProposedByLevel) {
  EXPECT_EQ(TipoProposto(5, 5), TTipoProposto::Analitica);
  EXPECT_EQ(TipoProposto(4, 5), TTipoProposto::Escolha);
  EXPECT_EQ(TipoProposto(2, 5), TTipoProposto::Sintetica);
  EXPECT_EQ(TipoProposto(5, 7), TTipoProposto::Escolha);  // deeper than 4
  EXPECT_EQ(TipoProposto(3, 7), TTipoProposto::Sintetica);
}

TEST_F(PlanoTeste, NewCodesAreCheckedAgainstTheChart) {
  PlanoPequeno();
  Conta("1120000000", "CLIENTES", "A");
  c.PlanoGeral.clear();
  struct Caso {
    const char* codigo;
    TVerificaCodigo::Resultado resultado;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"1110100003", TVerificaCodigo::Aceito, ""},
      {"1300000000", TVerificaCodigo::Aceito, ""},
      {"0000000000", TVerificaCodigo::Recusado, "Conta Inválida!"},
      {"1010100001", TVerificaCodigo::Recusado, "Conta Inválida!"},
      {"1110100001", TVerificaCodigo::Recusado, "Esta conta já existe.\rDescrição: CAIXA GERAL"},
      {"1120100000", TVerificaCodigo::Recusado,
       "A conta superior à conta digitada é do tipo \"Analítica\" e por isso, não pode ter "
       "sub-contas."},
      {"1110300001", TVerificaCodigo::Recusado, "Conta superior não cadastrada !"},
  };
  for (const Caso& k : casos) {
    const TCodigoDigitado d = NormalizaCodigoDigitado(k.codigo, c);
    const TVerificaCodigo r = VerificaCodigoNovo(d, c, plano, nullptr);
    EXPECT_EQ(r.resultado, k.resultado) << k.codigo;
    EXPECT_EQ(r.mensagem, k.mensagem) << k.codigo;
  }
}

TEST_F(PlanoTeste, MissingSuperiorsAreImportedFromTheStandardChart) {
  Conta("1000000000", "ATIVO", "S");
  TZrTable cgpg;
  ASSERT_TRUE(AbreArquivo(cgpg, "CGPG", "", "", "", false, false, true));
  const QStringList contas = {"2000000000", "2100000000", "2110000000", "2110100000", "2110100001"};
  const QStringList tipos = {"S", "S", "S", "S", "A"};
  for (int i = 0; i < contas.size(); ++i)
    cgpg.AppendRecord({"001", contas[i], "PADRAO " + contas[i], tipos[i], "O", ""});
  cgpg.AppendRecord({"002", "3000000000", "OUTRO PLANO", "S", "O", ""});

  TVerificaCodigo r = VerificaCodigoNovo(NormalizaCodigoDigitado("2110100001", c), c, plano, &cgpg);
  EXPECT_EQ(r.resultado, TVerificaCodigo::SuperiorAusente);
  EXPECT_EQ(r.mensagem,
            "Não existe Conta Superior à Conta digitada.\rDeseja importar do cadastro geral ?");
  r = VerificaCodigoNovo(NormalizaCodigoDigitado("3100000000", c), c, plano, &cgpg);
  EXPECT_EQ(r.mensagem,
            "Não existe Conta Superior à Conta digitada.\rA conta também não existe "
            "no plano de contas geral.");

  EXPECT_EQ(ImportaContasSuperiores("2110100001", c, cgpg, plano), "PADRAO 2110100001");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(plano.LocalizaChave({contas[i]})) << contas[i].toStdString();
    EXPECT_EQ(plano.FieldByName("NOME")->AsString(), "PADRAO " + contas[i]);
    EXPECT_EQ(plano.FieldByName("TIPO")->AsString(), "S");
  }
  EXPECT_FALSE(plano.LocalizaChave({"2110100001"}));  // the typed account is the user's
  r = VerificaCodigoNovo(NormalizaCodigoDigitado("2110100001", c), c, plano, &cgpg);
  EXPECT_EQ(r.resultado, TVerificaCodigo::Aceito);
}

TEST_F(PlanoTeste, ReducedCodesAreUniqueOverEveryAnalyticAccount) {
  PlanoPequeno();
  Conta("1110200001", "BANCO A", "A", "007", "00001");
  EXPECT_EQ(NormalizaAcesso(" 7"), "007");
  EXPECT_EQ(NormalizaAcesso(""), "");
  EXPECT_EQ(NormalizaAuxiliar(""), "00000");
  struct Caso {
    const char* codigo;
    const char* acesso;
    const char* aux;
    const char* motivo;
  };
  const char* existe = "Este Código reduzido já existe, tente outro !";
  const char* conflito = "Conflito na utilização do código reduzido !";
  const Caso casos[] = {
      {"1110200002", "001", "00000", existe},    // same pair
      {"1110200002", "001", "00003", conflito},  // 001 stands alone
      {"1110200002", "007", "00000", conflito},  // 007 is used with auxiliaries
      {"1110200002", "007", "00001", existe},
      {"1110200002", "007", "00002", ""},
      {"1110100001", "001", "00000", ""},      // its own code
      {"1110200002", "", "", ""},              // no reduced code
      {"1110100000", "002", "00000", existe},  // a level-4 account too
  };
  for (const Caso& k : casos)
    EXPECT_EQ(VerificaCodigoReduzido(plano, k.codigo, k.acesso, k.aux), k.motivo)
        << k.codigo << " " << k.acesso << "." << k.aux;
  EXPECT_TRUE(CodigoReduzidoEmUso(plano, "", "007", "00001"));
  EXPECT_FALSE(CodigoReduzidoEmUso(plano, "1110200001", "007", "00001"));
}

TEST_F(PlanoTeste, AccountsInUseCannotBeDeleted) {
  PlanoComBancos(6);
  Linha("CGSC", {}, {"CONTAS", "MES", "TIPO", "CREDITO"}, {"1110100002", "05", "2", "10"});
  Linha("CGRC", {}, {"COD_CUSTO", "CONTA", "PERC"}, {"0001", "1110200001", "50"});
  Linha("CGCX", {}, {"CONTA"}, {"1110200002"});
  Linha("CGDX", {}, {"CONTA", "LP"}, {"1110200003", "L"});
  Linha("CGLA", "07", {"LANC", "DEB", "CRED", "VALOR"}, {"00001", "1110200005", "2000000000", "1"});
  Linha("CGLA", "11", {"LANC", "DEB", "CRED", "VALOR"}, {"00001", "1110200006", "1110200005", "1"});
  struct Caso {
    const char* codigo;
    const char* motivo;
  };
  const Caso casos[] = {
      {"1110100002", "Existe saldo nesta conta e ela não pode ser deletada."},
      {"1110100000",
       "A conta 1.1.1.01.00000 - CAIXA não poderá ser excluída pois existem "
       "subcontas pertencentes a ela. Para excluí-la, apague antes todas as suas "
       "contas inferiores."},
      {"1000000000",
       "A conta 1.0.0.00.00000 - ATIVO não poderá ser excluída pois existem "
       "subcontas pertencentes a ela. Para excluí-la, apague antes todas as suas "
       "contas inferiores."},
      {"1110200001",
       "Existem centros de custo associados a esta conta e ela não pode ser "
       "excluída."},
      {"1110200002", "Esta conta pertence ao Livro Caixa e não pode ser excluída."},
      {"1110200003", "Esta conta pertence à D.L.P.A. e não pode ser excluída."},
      {"1110200005", "Existem lançamentos nesta conta no mês 07 e ela não pode ser excluída."},
      {"1110200006", "Existem lançamentos nesta conta no mês 11 e ela não pode ser excluída."},
      {"1110200004", ""},
      {"2000000000", "Existem lançamentos nesta conta no mês 07 e ela não pode ser excluída."},
      {"1110100001", ""},
  };
  for (const Caso& k : casos) {
    ASSERT_TRUE(plano.LocalizaChave({k.codigo}));
    const QString nome = plano.FieldByName("NOME")->AsString();
    EXPECT_EQ(MotivoNaoExcluirConta(k.codigo, nome, c, plano), k.motivo) << k.codigo;
    EXPECT_EQ(plano.FieldByName("CODIGO")->AsString(), k.codigo);  // position kept
  }
  // No table was created by looking.
  EXPECT_FALSE(QFile::exists(c.PastaAno() + "CGLA01.DBF"));
}

}  // namespace
