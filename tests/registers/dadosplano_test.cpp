// The chart data kept in the project: CSV reading, the referential chart delivered into CTSD
// with one row per code, and a new company's chart started from the standard chart.
#include "registers/dadosplano.h"

#include <QFile>

#include "registers/planopadrao.h"
#include "registers/referencial.h"
#include "tests/registers/plano_fixture.h"

namespace {

QByteArray Arquivo(const QString& relativo) {
  QFile f(QStringLiteral(ORB_SOURCE_DIR "/") + relativo);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relativo.toStdString();
  return f.readAll();
}

TEST(LeCsv, QuotesCommasAndLineEnds) {
  QStringList cab;
  const auto l = LeCsv("a,b,c\r\n1,\"x, \"\"y\"\"\",\n\"multi\nline\",2,3\n", &cab);
  EXPECT_EQ(cab, QStringList({"a", "b", "c"}));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], QStringList({"1", "x, \"y\"", ""}));
  EXPECT_EQ(l[1], QStringList({"multi\nline", "2", "3"}));
}

TEST(LinhasReferencial, TheRowValidLatestStays) {
  const std::vector<QStringList> l = {{"2.03", "ANTIGA", "S", "28/12/2007", "31/12/2008"},
                                      {"2.03", "NOVA", "S", "01/01/2009", ""},
                                      {"3", "X", "S", "01/01/2009", "01/01/2011"},
                                      {"3", "Y", "S", "01/01/2008", "31/12/2008"}};
  const auto r = LinhasReferencial(l);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][1], "NOVA");
  EXPECT_EQ(r[1][1], "X");
}

TEST_F(PlanoTeste, ShippedReferentialChartFillsCtsdOncePerCode) {
  TZrTable ctsd;
  ASSERT_TRUE(AbreReferencial(ctsd));
  QStringList cab;
  const auto todas = LeCsv(Arquivo("data/referencial/plano_referencial.csv"), &cab);
  EXPECT_EQ(todas.size(), 807u);
  EXPECT_EQ(CarregaReferencial(QStringLiteral(ORB_SOURCE_DIR "/data/referencial/"
                                                             "plano_referencial.csv"),
                               ctsd),
            804);
  EXPECT_EQ(ctsd.RecordCount(), 804);
  ASSERT_TRUE(ctsd.LocalizaChave({"1.01.01.01.00"}));
  EXPECT_EQ(ctsd.FieldByName("DESCRICAO")->AsString(), "Caixa");
  EXPECT_EQ(ctsd.FieldByName("TIPO")->AsString(), "A");
  EXPECT_EQ(ctsd.FieldByName("DATAINIVAL")->AsDateTime().date(), QDate(2007, 12, 28));
  EXPECT_EQ(VerificaContaReferencial(ctsd, "1.01.01.01.00"), "");
  EXPECT_NE(VerificaContaReferencial(ctsd, "1"), "");
}

TEST_F(PlanoTeste, NewCompanyStartsFromTheShippedStandardChart) {
  TZrTable cggp, cgpg;
  ASSERT_TRUE(AbreArquivo(cggp, "CGGP", "", "", "", false, false, true));
  ASSERT_TRUE(AbreArquivo(cgpg, "CGPG", "", "", "", false, false, true));
  QStringList cab;
  auto planos = LeCsv(Arquivo("data/planos/planos_padrao.csv"), &cab);
  EXPECT_EQ(CarregaCsv(cggp, cab, planos), 1);
  auto contas = LeCsv(Arquivo("data/planos/contas_padrao.csv"), &cab);
  EXPECT_EQ(CarregaCsv(cgpg, cab, contas), int(contas.size()));
  ASSERT_TRUE(cggp.LocalizaChave({"001"}));
  const TContextoPlano padrao = ContextoDoPlanoPadrao(cggp);
  EXPECT_EQ(padrao.Digitos, c.Digitos);
  // Every account of the standard chart is well formed: its superior is in the chart and
  // synthetic, its level is right, only the last level is analytic.
  QHash<QString, QString> tipos;
  for (const QStringList& l : contas) tipos.insert(l[1], l[3]);
  for (const QStringList& l : contas) {
    const int grau = c.Grau(l[1]);
    EXPECT_EQ(l[5].toInt(), grau) << l[1].toStdString();
    EXPECT_EQ(l[3], grau == 5 ? "A" : "S") << l[1].toStdString();
    if (grau > 1) {
      EXPECT_EQ(tipos.value(ContaSuperior(l[1], true, false, c.Digitos)), "S")
          << l[1].toStdString();
    }
  }
  // The five groups of the corporate law with the accounts the closing needs.
  for (const char* k :
       {"1000000000", "2000000000", "3000000000", "4000000000", "5000000000", "2310100001",
        "2340100001", "2340100002", "5110100001", "3210100001", "4310100001"})
    EXPECT_TRUE(tipos.contains(k)) << k;

  const int obrigatorias = CopiaContasObrigatorias(cgpg, "001", c, plano);
  EXPECT_GT(obrigatorias, 150);
  EXPECT_LT(obrigatorias, int(contas.size()));
  ASSERT_TRUE(plano.LocalizaChave({"1110100001"}));
  EXPECT_EQ(plano.FieldByName("NOME")->AsString(), "CAIXA GERAL");
  // An optional account is typed by the user and takes its name from the standard chart.
  EXPECT_FALSE(plano.LocalizaChave({"1220200001"}));
  const TVerificaCodigo r =
      VerificaCodigoNovo(NormalizaCodigoDigitado("1220200001", c), c, plano, &cgpg);
  EXPECT_EQ(r.resultado, TVerificaCodigo::Aceito);
  EXPECT_EQ(ImportaContasSuperiores("1220200001", c, cgpg, plano), "IMOVEIS PARA RENDA");
}

}  // namespace
