// The chart tables the build ships: the referential chart once per code as dbfread reads it,
// and a new company's chart started from the general standard chart.
#include <QFile>
#include <QHash>
#include <QProcess>

#include "registers/planopadrao.h"
#include "registers/configuracao.h"
#include "registers/referencial.h"
#include "tests/registers/plano_fixture.h"

namespace {

// The rows of a shipped table as Python's dbfread reads them: the fields joined by "|".
QStringList DbfRead(const QString& dbf, const QString& campos) {
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys, dbfread\n"
           "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='replace')\n"
           "for r in t: print('|'.join(str(r[c] or '').strip() for c in sys.argv[2].split(',')))",
           dbf, campos});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(PlanoTeste, ShippedReferentialChartHoldsEachCodeOnceValidLatest) {
  if (!InstalaTabelasEntregues()) GTEST_SKIP() << "shipped tables not built";
  if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
  const QStringList linhas =
      DbfRead(d.geral + "/CTSD.DBF", "CODIGO,DESCRICAO,TIPO,DATAINIVAL,DATAFIMVAL");
  if (linhas.isEmpty()) GTEST_SKIP() << "python3-dbfread missing";
  ASSERT_EQ(linhas.size(), 804);  // 807 published rows, three codes twice
  QHash<QString, QString> porCodigo;
  for (const QString& l : linhas) {
    const QString codigo = l.section('|', 0, 0);
    EXPECT_FALSE(porCodigo.contains(codigo)) << codigo.toStdString();
    porCodigo.insert(codigo, l);
  }
  EXPECT_EQ(porCodigo.value("2.03"), QString::fromUtf8("2.03|NÃO-CIRCULANTE|S|2008-01-01|"));
  EXPECT_EQ(porCodigo.value("2.07.04.01.00"), "2.07.04.01.00|Reservas de Capital|S|2010-01-01|");
  EXPECT_EQ(porCodigo.value("1.01.01.01.00"), "1.01.01.01.00|Caixa|A|2007-12-28|");

  // The program opens it as it is and takes only analytic codes.
  TZrTable ctsd;
  ASSERT_TRUE(AbreReferencial(ctsd));
  EXPECT_EQ(ctsd.RecordCount(), 804);
  EXPECT_EQ(DescricaoReferencial(ctsd, "1.01.01.01.00"), "Caixa");
  EXPECT_EQ(VerificaContaReferencial(ctsd, "1.01.01.01.00"), "");
  EXPECT_NE(VerificaContaReferencial(ctsd, "1.01"), "");
}

TEST_F(PlanoTeste, NewCompanyStartsFromTheShippedStandardChart) {
  if (!InstalaTabelasEntregues()) GTEST_SKIP() << "shipped tables not built";
  TZrTable cggp, cgpg;
  ASSERT_TRUE(AbreArquivo(cggp, "CGGP", "", "", "", false, false, true));
  ASSERT_TRUE(AbreArquivo(cgpg, "CGPG", "", "", "", false, false, true));
  ASSERT_TRUE(cggp.LocalizaChave({"001"}));
  const TContextoPlano padrao = ContextoDoPlanoPadrao(cggp);
  EXPECT_EQ(padrao.Digitos, c.Digitos);
  EXPECT_EQ(padrao.NumGraus, 5);
  EXPECT_EQ(padrao.Mascara, c.Mascara);

  // Every account is well formed: its level is right, only the last level is analytic and
  // its superior is in the chart and synthetic.
  QHash<QString, QString> tipos;
  std::vector<std::pair<QString, QString>> contas;
  for (cgpg.First(); !cgpg.Eof(); cgpg.Next()) {
    const QString conta = cgpg.FieldByName("CONTA")->AsString();
    tipos.insert(conta, cgpg.FieldByName("TIPO")->AsString());
    contas.push_back({conta, cgpg.FieldByName("GRAU")->AsString()});
  }
  ASSERT_GT(contas.size(), 200u);
  for (const auto& [conta, grau] : contas) {
    const int g = c.Grau(conta);
    EXPECT_EQ(grau.toInt(), g) << conta.toStdString();
    EXPECT_EQ(tipos.value(conta), g == 5 ? "A" : "S") << conta.toStdString();
    if (g > 1) {
      EXPECT_EQ(tipos.value(ContaSuperior(conta, true, false, c.Digitos)), "S")
          << conta.toStdString();
    }
  }
  // The five groups of the corporate law and the accounts the closing posts to.
  for (const char* k :
       {"1000000000", "2000000000", "3000000000", "4000000000", "5000000000", "2310100001",
        "2340100001", "2340100002", "5110100001", "3210100001", "4310100001"})
    EXPECT_TRUE(tipos.contains(k)) << k;

  // The user's new chart: the obligatory accounts, then an optional one typed by hand.
  // through the company configuration's import, as the window runs it
  const TImportacaoPlano importacao = ImportaPlanoPadrao("001", "0001", "2024");
  ASSERT_TRUE(importacao.ok) << importacao.erro.toStdString();
  const int obrigatorias = importacao.contas;
  plano.Refresh();
  EXPECT_GT(obrigatorias, 150);
  EXPECT_LT(obrigatorias, int(contas.size()));
  ASSERT_TRUE(plano.LocalizaChave({"1110100001"}));
  EXPECT_EQ(plano.FieldByName("NOME")->AsString(), "CAIXA GERAL");
  EXPECT_FALSE(plano.LocalizaChave({"1220200001"}));
  const TVerificaCodigo r =
      VerificaCodigoNovo(NormalizaCodigoDigitado("1220200001", c), c, plano, &cgpg);
  EXPECT_EQ(r.resultado, TVerificaCodigo::Aceito);
  EXPECT_EQ(ImportaContasSuperiores("1220200001", c, cgpg, plano), "IMOVEIS PARA RENDA");
  // And it is associated to the referential chart.
  EXPECT_EQ(AssociaReferencial(plano, {"1110100001"}, "1.01.01.01.00"), 1);
}

}  // namespace
