#include "registers/configplano.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "tests/common/catalogue_source.h"
#include "tests/core/larguras.h"

namespace {

TEST(MascaraDosGraus, StoredFormWithAndWithoutDots) {
  const TDigitosGrau d = Larguras({1, 1, 2, 3, 4});
  EXPECT_EQ(MascaraPreview(d, 5, true), "0.0.00.000.0000");
  EXPECT_EQ(MascaraDosGraus(d, 5, true), "9\\.9\\.99\\.999\\.9999;0;_");
  EXPECT_EQ(MascaraDosGraus(d, 5, false), "99999999999;0;_");
  EXPECT_EQ(DigitosMascara(MascaraDosGraus(d, 5, true)), 11);
  // From 10 levels on there are no dots between levels.
  const TDigitosGrau dez = Larguras({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(MascaraDosGraus(dez, 10, true), "9999999999;0;_");
  // The longest mask with dots fits the 40 characters of CTAMASCARA.
  const TDigitosGrau nove = Larguras({1, 1, 4, 4, 2, 2, 2, 2, 1});
  EXPECT_EQ(MascaraDosGraus(nove, 9, true).size(), 39);  // 19 digits, 8 "\.", ";0;_"
  // A level without width has no run.
  EXPECT_EQ(MascaraPreview(Larguras({1, 1, 2}), 4, true), "0.0.00.");
}

TEST(VerificaEstruturaPlano, DigitsAndMissingWidths) {
  EXPECT_EQ(VerificaEstruturaPlano(Larguras({1, 1, 2, 3, 4}), 5, true), "");
  TDigitosGrau vinte = Larguras({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6});
  EXPECT_EQ(VerificaEstruturaPlano(vinte, 15, false),
            "A mascara do Plano de Contas não pode exceder à 19 digitos.\rAtualmente ela está com "
            "20 digitos.");
  const QString incompleta =
      "Mascara inválida. Complete os digitos para completar a quantidade de graus escolhida.";
  EXPECT_EQ(VerificaEstruturaPlano(Larguras({1, 1, 2, 3}), 5, true), incompleta);
  // A gap before the last level is refused too, with or without dots.
  EXPECT_EQ(VerificaEstruturaPlano(Larguras({1, 1, 0, 3, 4}), 5, false), incompleta);
}

TEST(VerificaGruposPlano, UniqueAndRequiredKinds) {
  auto grupos = [](std::initializer_list<const char*> tipos) {
    TGruposConta g;
    int i = 1;
    for (const char* t : tipos) g[i++] = t;
    return g;
  };
  EXPECT_EQ(VerificaGruposPlano(grupos({"1", "2", "3", "4", "5", "0", "0", "0", "0"})), "");
  EXPECT_EQ(VerificaGruposPlano(grupos({"1", "2", "3", "3", "4", "4", "5", "0", ""})), "");
  EXPECT_EQ(VerificaGruposPlano(grupos({"1", "1", "2", "3", "4", "5", "0", "0", "0"})),
            "\"Ativo\" não pode se repetir em mais de um grupo. Proceda a correção.");
  EXPECT_EQ(VerificaGruposPlano(grupos({"1", "2", "2", "5", "5", "3", "4", "0", "0"})),
            "\"Passivo\" não pode se repetir em mais de um grupo. Proceda a correção.");
  EXPECT_EQ(VerificaGruposPlano(grupos({"1", "2", "3", "4", "0", "0", "0", "0", "0"})),
            "\"Resultado\" não foi informado. Escolha um grupo para o mesmo.");
  EXPECT_EQ(VerificaGruposPlano(grupos({"1", "2", "5", "0", "0", "0", "0", "0", "0"})),
            "\"Receitas\" não foi informado. Escolha um grupo para o mesmo.");

  TGruposConta g = grupos({"", "2", "", "", "", "", "1", "", ""});
  CompletaGruposPlano(g);
  const char* esperado[9] = {"1", "2", "3", "4", "5", "0", "1", "0", "0"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(g[i], esperado[i - 1]);
}

TEST(OpcoesPlano, StoredLettersAndKindNames) {
  EXPECT_TRUE(LeZerosDireita(""));
  EXPECT_TRUE(LeZerosDireita("S"));
  EXPECT_FALSE(LeZerosDireita("N"));
  EXPECT_FALSE(LeZeroEGrau(""));
  EXPECT_TRUE(LeZeroEGrau("S"));
  EXPECT_TRUE(LePontoNoGrau(""));
  EXPECT_FALSE(LePontoNoGrau("N"));
  EXPECT_TRUE(LeRateioAutomatico(""));
  EXPECT_TRUE(LeRateioAutomatico("S"));
  EXPECT_FALSE(LeRateioAutomatico("N"));
  EXPECT_FALSE(LeRateioAutomatico("M"));
  EXPECT_FALSE(LeRateioAutomatico("m"));
  EXPECT_EQ(NomeTipoGrupo("1"), "ATIVO");
  EXPECT_EQ(NomeTipoGrupo("4"), "CUSTOS/DESPESAS");
  EXPECT_EQ(NomeTipoGrupo(""), "<VAZIO>");
  EXPECT_EQ(NomeTipoGrupo("7"), "<VAZIO>");
  EXPECT_EQ(TiposGrupoConta().size(), 6);
}

TEST(RegistroPlano, WrittenAndReadBack) {
  QTemporaryDir tmp;
  dbe::TTable t;
  CriaDoCatalogo(t, "contabil.txt", "CGCF", tmp.path());

  // An empty record reads with the defaults of its options.
  t.Append();
  TConfigPlano vazio = LeConfigPlano(t);
  EXPECT_FALSE(vazio.Configurado());
  EXPECT_TRUE(vazio.ZerosDireita);
  EXPECT_FALSE(vazio.ZeroEGrau);
  EXPECT_TRUE(vazio.PontoNoGrau);
  EXPECT_TRUE(vazio.RateioAutomatico);
  EXPECT_EQ(vazio.Digitos.NumGraus(), 0);
  EXPECT_EQ(vazio.Grupos[9], "0");

  TConfigPlano c;
  c.Codigo = "0001";
  c.NumGraus = 5;
  c.Digitos = Larguras({1, 1, 2, 3, 4});
  c.Digitos[7] = 2;  // beyond the levels in use: not stored
  c.ZerosDireita = false;
  c.ZeroEGrau = true;
  c.PontoNoGrau = true;
  const char* grupos[9] = {"1", "2", "3", "4", "5", "0", "0", "0", "0"};
  for (int i = 1; i <= 9; ++i) c.Grupos[i] = grupos[i - 1];
  c.CtCapital = "2.4.01.001.0001";
  c.HistEncerramento = "00012";
  c.RateioAutomatico = false;
  GravaConfigPlano(c, t);
  t.Post();

  EXPECT_EQ(t.FieldByName("NUM_GRAUS")->AsString().trimmed(), "05");
  EXPECT_EQ(t.FieldByName("CTAMASCARA")->AsString().trimmed(), "9\\.9\\.99\\.999\\.9999;0;_");
  EXPECT_EQ(t.FieldByName("DIG_G3")->AsString().trimmed(), "2");
  EXPECT_EQ(t.FieldByName("DIG_G5")->AsString().trimmed(), "4");
  for (int i = 6; i <= 15; ++i)
    EXPECT_TRUE(t.FieldByName("DIG_G" + QString::number(i))->AsString().trimmed().isEmpty()) << i;
  EXPECT_EQ(t.FieldByName("ZEROSDIR")->AsString().trimmed(), "N");
  EXPECT_EQ(t.FieldByName("PTONOGRAU")->AsString().trimmed(), "S");
  EXPECT_EQ(t.FieldByName("CT_CAPITAL")->AsString().trimmed(), "24010010001");
  EXPECT_EQ(t.FieldByName("RACC")->AsString().trimmed(), "N");

  const TConfigPlano lido = LeConfigPlano(t);
  EXPECT_TRUE(lido.Configurado());
  EXPECT_EQ(lido.NumGraus, 5);
  EXPECT_EQ(lido.Digitos, Larguras({1, 1, 2, 3, 4}));
  EXPECT_FALSE(lido.ZerosDireita);
  EXPECT_TRUE(lido.ZeroEGrau);
  EXPECT_EQ(lido.Grupos[5], "5");
  EXPECT_EQ(lido.HistEncerramento, "00012");
  EXPECT_FALSE(lido.RateioAutomatico);

  // Ten levels keep no dot option.
  t.Edit();
  c.NumGraus = 10;
  c.Digitos = Larguras({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  GravaConfigPlano(c, t);
  t.Post();
  EXPECT_EQ(t.FieldByName("PTONOGRAU")->AsString().trimmed(), "N");
  EXPECT_FALSE(t.FieldByName("CTAMASCARA")->AsString().trimmed().contains("\\."));
  t.Close();
}

}  // namespace
