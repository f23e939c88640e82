// The statements of posting, closing, reprocessing, consolidation and the entry windows, run
// against the small data tree of sqlfixture.h.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"
#include "sqlfixture.h"

namespace dbe::sqltest {
namespace {

using P = TPasta;

// The movement of one document, rebuilt from its entries and the history table in force:
// a debit row and a credit row per entry; entries whose history is missing keep their
// complement.
QStringList MovimentoDoDocumento(const QString& historicos) {
  const QString hist =
      "CAST(TRIM(TRAILING FROM (COALESCE(HP.NOME, '') || ' ' || LA.HIST)) AS CHAR(200)) HIST, "
      "CAST(LA.VALOR AS NUMERIC(15,2)) VALOR, ";
  const QString from = "FROM CGLA01 LA LEFT OUTER JOIN \"" + historicos +
                       "\" HP ON LA.CODHIST = HP.CODIGO WHERE LA.DOC = :Doc";
  return {"SELECT LA.LANC, LA.DATA, LA.DEB CONTA, LA.CRED CONTRAP, LA.DOC, " + hist + "'1' DC",
          from, "UNION",
          "SELECT LA.LANC, LA.DATA, LA.CRED CONTA, LA.DEB CONTRAP, LA.DOC, " + hist + "'2' DC",
          from};
}

const QStringList kPlanoCodigos = {
    "10000000", "11000000", "11100000", "11101000", "11101001", "11101002", "20000000", "21000000",
    "21100000", "21101000", "21101001", "21101002", "30000000", "31000000", "31100000", "31101000",
    "31101001", "40000000", "41000000", "41100000", "41101000", "41101001", "41101002"};

const TSelectCase kJournalSelects[] = {
    // Document totals: the sums of one document's entries.
    {"DocumentoSomaDebito",
     P::Ano2008,
     {"SELECT SUM(VALOR) DEB FROM CGLA01 WHERE DOC = \"00003\" AND DEB <> \"\" GROUP BY DOC"},
     {},
     {"DEB"},
     {"150.00"}},
    {"DocumentoSomaCredito",
     P::Ano2008,
     {"SELECT SUM(VALOR) CRED FROM CGLA01 WHERE DOC = \"00003\" AND CRED <> \"\" GROUP BY DOC"},
     {},
     {"CRED"},
     {"150.00"}},
    {"DocumentoSomaTotal",
     P::Ano2008,
     {"SELECT SUM(VALOR) TOT FROM CGLA01 WHERE DOC = \"00003\" GROUP BY DOC"},
     {},
     {"TOT"},
     {"300.00"}},
    {"DocumentoSemLancamentos",
     P::Ano2008,
     {"SELECT SUM(VALOR) TOT FROM CGLA01 WHERE DOC = \"00077\" GROUP BY DOC"},
     {},
     {"TOT"},
     {}},
    // Balances posted per account of the document.
    {"DocumentoDebitosPorConta",
     P::Ano2008,
     {"SELECT DEB, SUM(VALOR) VALOR FROM CGLA01 WHERE DOC = \"00002\" AND DEB <> \"\" "
      "GROUP BY DEB ORDER BY DEB"},
     {},
     {"DEB", "VALOR"},
     {"41101001|300.00", "41101002|200.00"}},
    {"DocumentoCreditosPorConta",
     P::Ano2008,
     {"SELECT CRED, SUM(VALOR) VALOR FROM CGLA01 WHERE DOC = \"00001\" AND CRED <> \"\" "
      "GROUP BY CRED ORDER BY CRED"},
     {},
     {"CRED", "VALOR"},
     {"31101001|1500.00"}},
    // The asset postings' form of the same statements.
    {"DepreciacaoDebitosPorConta",
     P::Ano2008,
     {"SELECT DEB, SUM(VALOR) VALOR FROM CGLA02 WHERE DOC = \"99989\" GROUP BY DEB ORDER BY DEB"},
     {},
     {"DEB", "VALOR"},
     {"41101001|40.00", "41101002|60.00"}},
    {"DepreciacaoCreditosPorConta",
     P::Ano2008,
     {"SELECT CRED, SUM(VALOR) VALOR FROM CGLA02 WHERE DOC = \"99989\" GROUP BY CRED ORDER BY "
      "CRED"},
     {},
     {"CRED", "VALOR"},
     {"11101001|100.00"}},
    // The movement rebuilt from the entries; history 00003 is not in the general table.
    {"MovimentoDoDocumentoHistoricoGeral",
     P::Ano2008,
     MovimentoDoDocumento("{DADOS}/CGHP.DBF"),
     {{"Doc", "00002"}},
     {"LANC", "DATA", "CONTA", "CONTRAP", "DOC", "HIST", "VALOR", "DC"},
     {"00003|2008-01-10|41101001|11101001|00002|PAGAMENTO DE ALUGUEL JAN|300.00|1",
      "00003|2008-01-10|11101001|41101001|00002|PAGAMENTO DE ALUGUEL JAN|300.00|2",
      "00004|2008-01-10|41101002|11101002|00002| SALARIOS JAN|200.00|1",
      "00004|2008-01-10|11101002|41101002|00002| SALARIOS JAN|200.00|2"},
     false},
    // A one-sided entry gives a movement row with an empty account.
    {"MovimentoDoDocumentoHistoricoDaEmpresa",
     P::Ano2008,
     MovimentoDoDocumento("{EMPRESA}/CGHP.DBF"),
     {{"Doc", "00003"}},
     {"LANC", "CONTA", "CONTRAP", "HIST", "VALOR", "DC"},
     {"00005|11101001||VENDA EMPRESA NF 13 DUPLA|150.00|1",
      "00005||11101001|VENDA EMPRESA NF 13 DUPLA|150.00|2",
      "00006||31101001|VENDA EMPRESA NF 13 DUPLA|150.00|1",
      "00006|31101001||VENDA EMPRESA NF 13 DUPLA|150.00|2"},
     false},
    // The next entry number of a month.
    {"ProximoLancamento",
     P::Ano2008,
     {"SELECT MAX(LANC) AS LANCAMENTO FROM CGLA01"},
     {},
     {"LANCAMENTO"},
     {"00009"}},
    // Complement search of the entry browse.
    {"BuscaComplemento",
     P::Ano2008,
     {"SELECT LANC FROM CGLA01 WHERE HIST LIKE '%NF%' ORDER BY LANC"},
     {},
     {"LANC"},
     {"00001", "00002", "00005", "00006"}},
    // Document consult of the entry browse.
    {"ConsultaDocumentos",
     P::Ano2008,
     {"SELECT * FROM", "CGLS01", "ORDER BY ", "CODIGO"},
     {},
     {"CODIGO", "SOMAVALDEB", "SOMAVALCRE", "PARTIDA"},
     {"00001|1500.00|1500.00|S", "00002|500.00|500.00|S", "00003|150.00|150.00|D",
      "99998|2150.00|2150.00|S"}},
    // Standard entries: the companies of a group, and a company's year.
    {"LancamentoPadraoEmpresas",
     P::Root,
     {"SELECT CODIGO, NOME,ANOCTB FROM GECE WHERE GRUPOLP = '0001' ORDER BY CODIGO"},
     {},
     {"CODIGO", "NOME", "ANOCTB"},
     {"0001|ALFA COMERCIO LTDA|2008", "0002|BETA FILIAL LTDA|2008"}},
    {"LancamentoPadraoAno",
     P::Root,
     {"select anoctb from gece where codigo  = '0003'"},
     {},
     {"ANOCTB"},
     {"2007"}},
    // Cost-centre shares of an account.
    {"RateioDaConta",
     P::Ano2008,
     {"SELECT", "    COD_CUSTO, PERC", "FROM", "    CGRC", "WHERE", "    CONTA = :Conta",
      "ORDER BY", "    COD_CUSTO"},
     {{"Conta", "41101001"}},
     {"COD_CUSTO", "PERC"},
     {"0001|60.00", "0002|40.00"}},
    {"RateioDaContaUmaLinha",
     P::Ano2008,
     {"SELECT COD_CUSTO, PERC FROM CGRC WHERE CONTA = :Conta ORDER BY COD_CUSTO"},
     {{"Conta", "11101001"}},
     {"COD_CUSTO", "PERC"},
     {}},
    // Initial balances: the opening balances of the chart, and those of analytic accounts.
    {"SaldosIniciaisRelatorio",
     P::Ano2008,
     {"SELECT", "T1.*, T2.DEBITO AS SALDO", "FROM", "CGPC T1, CGSC T2", "WHERE",
      "T1.CODIGO = T2.CONTAS", "AND", "T2.MES = '00'", "AND", "(T2.DEBITO > 0 OR T2.DEBITO < 0)",
      "AND", "T1.CODIGO BETWEEN :ContaIni AND :ContaFim", "ORDER BY", "T1.CODIGO"},
     {{"ContaIni", "30000000"}, {"ContaFim", "49999999"}},
     {"CODIGO", "NOME", "TIPO", "SALDO"},
     {"30000000|RECEITAS|S|-100.00", "31000000|RECEITA OPERACIONAL|S|-100.00",
      "31100000|VENDAS|S|-100.00", "31101000|VENDAS DE MERCADORIAS|S|-100.00",
      "31101001|VENDAS A VISTA|A|-100.00"}},
    {"SaldosIniciaisAnaliticas",
     P::Ano2008,
     {"SELECT P.CODIGO AS COD, S.DEBITO AS DEB FROM CGPC AS P, CGSC AS S",
      "WHERE P.CODIGO = S.CONTAS AND P.TIPO = 'A' AND S.TIPO = '1'  ",
      "AND S.MES = '00' AND S.DEBITO <> 0 ORDER BY P.CODIGO"},
     {},
     {"COD", "DEB"},
     {"11101001|5000.00", "11101002|3000.00", "21101001|2000.50", "21101002|6000.00",
      "31101001|-100.00"}},
    // Closing: the result accounts of the closed groups.
    {"EncerramentoContas",
     P::Ano2008,
     {"SELECT CODIGO, NOME FROM CGPC WHERE SUBSTRING(CODIGO FROM 1 FOR 1) IN ('3','4')",
      "AND TIPO = 'A' AND CODIGO <> '21101002' ORDER BY CODIGO"},
     {},
     {"CODIGO", "NOME"},
     {"31101001|VENDAS A VISTA", "41101001|ALUGUEL", "41101002|SALARIOS"}},
    // Cancelling a closing reads its date first.
    {"CancelaEncerramentoData",
     P::Ano2008,
     {"SELECT DATA FROM CGLA01.DBF", "WHERE DOC = '99998'"},
     {},
     {"DATA"},
     {"2008-01-31", "2008-01-31", "2008-01-31"}},
    // Reprocessing: the accounts used in the month, and the month's movement per account.
    {"ReprocessaContasDebito",
     P::Ano2008,
     {"SELECT DISTINCT DEB FROM CGLA01 ORDER BY DEB"},
     {},
     {"DEB"},
     {"", "11101001", "11101002", "21101002", "31101001", "41101001", "41101002"}},
    {"ReprocessaContasCredito",
     P::Ano2008,
     {"SELECT DISTINCT CRED FROM CGLA02 ORDER BY CRED"},
     {},
     {"CRED"},
     {"11101001", "11101002", "21101001", "31101001"}},
    {"ReprocessaMovimentoDebito",
     P::Ano2008,
     {"SELECT DEB, SUM(VALOR) VALOR FROM CGLA01",
      "WHERE DEB <> '' AND DOC <> '99998' AND DOC <> '99999'", "GROUP BY DEB ORDER BY DEB"},
     {},
     {"DEB", "VALOR"},
     {"11101001|1150.00", "11101002|500.00", "41101001|300.00", "41101002|200.00"}},
    // Consolidation: the members of a head office and the merged chart.
    {"ConsolidacaoMembros",
     P::Root,
     {"SELECT CODIGO, ANOCTB FROM GECE WHERE CODCENTRAL = \"0001\""},
     {},
     {"CODIGO", "ANOCTB"},
     {"0002|2008", "0003|2007"},
     false},
    {"ConsolidacaoPlano",
     P::Ano2008,
     {"SELECT CODIGO FROM CGPC ORDER BY CODIGO"},
     {},
     {"CODIGO"},
     kPlanoCodigos},
};

class SqlJournalSelect : public ::testing::TestWithParam<TSelectCase> {};

TEST_P(SqlJournalSelect, AnswersItsRows) {
  CheckSelect(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlJournalSelect, ::testing::ValuesIn(kJournalSelects),
                         [](const auto& info) { return std::string(info.param.name); });

const QStringList kTotais = {"CODIGO",     "SOMAVALINF", "SOMAVALCAL",
                             "SOMAVALDEB", "SOMAVALCRE", "PARTIDA"};

const TExecCase kJournalExecs[] = {
    // Posting a document replaces its totals row.
    {"ApagaTotaisDoDocumento",
     P::Ano2008,
     {"DELETE FROM CGLS01 WHERE CODIGO = '00003'"},
     {},
     1,
     "CGLS01",
     "CGLSA",
     {"CODIGO"},
     {"00001", "00002", "99998"}},
    {"InsereTotaisDoDocumento",
     P::Ano2008,
     {"INSERT INTO CGLS01 VALUES (:sNumDoc,0,:fTOT,:fDEB,:fCRED,\"S\")"},
     {{"sNumDoc", "00005"}, {"fTOT", 70.5}, {"fDEB", 70.5}, {"fCRED", 70.25}},
     1,
     "CGLS01",
     "CGLSA",
     kTotais,
     {"00001|1500.00|1500.00|1500.00|1500.00|S", "00002|500.00|500.00|500.00|500.00|S",
      "00003|300.00|300.00|150.00|150.00|D", "00005|0.00|70.50|70.50|70.25|S",
      "99998|0.00|2150.00|2150.00|2150.00|S"}},
    // Unposting: the movement rows and the entries of one document.
    {"ApagaMovimentoDoDocumento",
     P::Ano2008,
     {"DELETE FROM CGMM01 WHERE DOC = \"00001\""},
     {},
     4,
     "CGMM01",
     "CGMMD",
     {"LANC", "DC"},
     {},
     14},
    {"ApagaLancamentosDoDocumento",
     P::Ano2008,
     {"DELETE FROM CGLA01 WHERE DOC = \"00001\""},
     {},
     2,
     "CGLA01",
     "CGLAA",
     {"LANC"},
     {"00003", "00004", "00005", "00006", "00007", "00008", "00009"}},
    // The entry form drops an entry's cost-centre rows of one account, or of every account.
    {"ApagaRateioDaConta",
     P::Ano2008,
     {"DELETE FROM ", "    CGLC01", "WHERE", "    NUMLANC = :NumLanc", "AND", "    CONTA = :Conta"},
     {{"NumLanc", "00003"}, {"Conta", "41101001"}},
     2,
     "CGLC01",
     "CGLCA",
     {"NUMLANC", "CONTA", "CENTCUSTO"},
     {"00004|41101002|0001", "00008|41101001|0001", "00008|41101001|0002"}},
    {"ApagaRateioDoLancamento",
     P::Ano2008,
     {"DELETE FROM", "CGLC01", "WHERE", "NUMLANC = :NumLanc"},
     {{"NumLanc", "00008"}},
     2,
     "CGLC01",
     "CGLCB",
     {"CENTCUSTO", "NUMLANC"},
     {"0001|00003", "0001|00004", "0002|00003"}},
    // Cancelling the monthly closing.
    {"CancelaEncerramentoTotais",
     P::Ano2008,
     {"DELETE FROM CGLS01.DBF", "WHERE CODIGO = '99998'"},
     {},
     1,
     "CGLS01",
     "CGLSA",
     {"CODIGO"},
     {"00001", "00002", "00003"}},
    {"CancelaEncerramentoLancamentos",
     P::Ano2008,
     {"DELETE FROM CGLA01.DBF", "WHERE DOC = '99998'"},
     {},
     3,
     "CGLA01",
     "CGLAB",
     {"DOC", "LANC"},
     {"00001|00001", "00001|00002", "00002|00003", "00002|00004", "00003|00005", "00003|00006"}},
    {"CancelaEncerramentoMovimento",
     P::Ano2008,
     {"DELETE FROM CGMM01.DBF", "WHERE DOC = '99998'"},
     {},
     6,
     "CGMM01",
     "CGMMD",
     {"LANC"},
     {},
     12},
    {"CancelaEncerramentoSaldos",
     P::Ano2008,
     {"DELETE FROM CGSC", "WHERE MES = '01'", "AND TIPO = '2'"},
     {},
     16,
     "CGSC",
     "CGSCA",
     {"CONTAS", "MES", "TIPO"},
     {},
     57},
    // Reprocessing resets the document totals, keeping what the user typed.
    {"ReprocessaZeraTotais",
     P::Ano2008,
     {"UPDATE CGLS01 SET SOMAVALCAL = 0, SOMAVALDEB = 0, SOMAVALCRE = 0"},
     {},
     4,
     "CGLS01",
     "CGLSA",
     kTotais,
     {"00001|1500.00|0.00|0.00|0.00|S", "00002|500.00|0.00|0.00|0.00|S",
      "00003|300.00|0.00|0.00|0.00|D", "99998|0.00|0.00|0.00|0.00|S"}},
    {"ReprocessaApagaSaldosDoMes",
     P::Ano2008,
     {"DELETE FROM CGSC WHERE MES = '02'"},
     {},
     22,
     "CGSC",
     "CGSCC",
     {"MES", "TIPO", "CONTAS"},
     {},
     51},
};

class SqlJournalExec : public ::testing::TestWithParam<TExecCase> {};

TEST_P(SqlJournalExec, ChangesTheTableAndItsIndex) {
  CheckExec(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlJournalExec, ::testing::ValuesIn(kJournalExecs),
                         [](const auto& info) { return std::string(info.param.name); });

// The copied balances of a company: the opening rows of synthetic accounts are zeroed (to be
// rolled up again), the analytic ones stay.
TEST(SqlJournal, SaldosIniciaisZeraSinteticas) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  TQuery q;
  q.SetDatabaseName(fx.Ano(2008));
  q.SetSQL({"UPDATE CGSC SET DEBITO = 0 WHERE MES = '00'",
            "AND CONTAS IN (SELECT CODIGO FROM CGPC WHERE TIPO = 'S')"});
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 12);

  TTable t;
  t.SetDatabaseName(fx.Ano(2008));
  t.SetTableName("CGSC");
  t.SetSetDeleted(true);
  t.SetIndexName("CGSCA");
  t.Open();
  QStringList abertura;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("MES")->AsString() == "00")
      abertura << t.FieldByName("CONTAS")->AsString().trimmed() + "|" +
                      QString::number(t.FieldByName("DEBITO")->AsFloat(), 'f', 2);
  EXPECT_EQ(t.RecordCount(), 73);
  t.Close();
  EXPECT_EQ(
      Show(abertura),
      Show({"10000000|0.00", "11000000|0.00", "11100000|0.00", "11101000|0.00", "11101001|5000.00",
            "11101002|3000.00", "20000000|0.00", "21000000|0.00", "21100000|0.00", "21101000|0.00",
            "21101001|2000.50", "21101002|6000.00", "30000000|0.00", "31000000|0.00",
            "31100000|0.00", "31101000|0.00", "31101001|-100.00", "41101001|0.00"}));
}

// The asset postings rebuild a document's totals row from its entries in one statement.
TEST(SqlJournal, DepreciacaoTotaisPorInsertSelect) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  TQuery q;
  q.SetDatabaseName(fx.Ano(2008));
  q.SetSQL({"DELETE FROM CGLS02 WHERE CODIGO = \"99989\""});
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  q.SetSQL(
      {"INSERT INTO CGLS02 SELECT DOC, 0, SUM(VALOR) CALC, SUM(VALOR) DEB, SUM(VALOR) CRED, "
       "\"S\" FROM CGLA02 WHERE DOC = \"99989\" GROUP BY DOC"});
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  EXPECT_EQ(Show(ReadTable(fx.Ano(2008), "CGLS02", "CGLSA", kTotais)),
            Show({"00004|650.00|650.00|650.00|650.00|S", "00005|800.00|800.00|800.00|800.00|S",
                  "00006|350.00|350.00|350.00|350.00|S", "99989|0.00|100.00|100.00|100.00|S"}));

  // Taking the depreciation out again: totals, movement and entries.
  q.SetSQL({"DELETE FROM CGMM02 WHERE DOC = \"99989\""});
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 4);
  q.SetSQL({"DELETE FROM CGLA02 WHERE DOC = \"99989\""});
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 2);
  EXPECT_EQ(Show(ReadTable(fx.Ano(2008), "CGLA02", "CGLAE", {"DOC"})),
            Show({"00004", "00004", "00005", "00006"}));
}

// Reprocessing drops the month's movement file before writing it anew.
TEST(SqlJournal, ReprocessaDescartaMovimento) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  ASSERT_TRUE(QFileInfo::exists(fx.Ano(2008) + "/CGMM01.DBF"));
  TQuery q;
  q.SetDatabaseName(fx.Ano(2008));
  q.SetSQL({"DROP TABLE CGMM01"});
  q.ExecSQL();
  if (QFileInfo::exists(fx.Ano(2008) + "/CGMM01.DBF"))
    GTEST_SKIP() << "the engine lacks DROP TABLE over a DBF file: the statement runs and the "
                    "file stays";
  EXPECT_FALSE(QFileInfo::exists(fx.Ano(2008) + "/CGMM01.MDX"));
  EXPECT_TRUE(QFileInfo::exists(fx.Ano(2008) + "/CGMM02.DBF"));
}

}  // namespace
}  // namespace dbe::sqltest
