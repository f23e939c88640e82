// The statements of the books, trial balances and statements, run against the small data tree
// of sqlfixture.h.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/field.h"
#include "platform/dbe/query.h"
#include "sqlfixture.h"

namespace dbe::sqltest {
namespace {

using P = TPasta;

// Journal book: one select per month, a month without movement reading the placeholder row.
QString DiarioMes(int m) {
  return QString(
             "SELECT LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR, DC, 1*%1 MES FROM CGMM%2 "
             "WHERE (DC = '1') and (DATA BETWEEN :DATAINI and :DATAFIN)")
      .arg(m)
      .arg(m, 2, 10, QChar('0'));
}

// General ledger: one select per month of up to two years, each table named by its path
// relative to the company folder.
QString RazaoMes(int y, int m, const QString& filtro) {
  const QString mm = QString("%1").arg(m, 2, 10, QChar('0'));
  return "SELECT P.CODIGO, P.NOME,  M.DATA, P.ACESSO, P.AUXILIAR,EXTRACT(MONTH FROM M.DATA) MES, "
         "EXTRACT(DAY FROM M.DATA) DIA, M.LANC, M.CONTRAP, M.DOC, M.VALOR, M.DC, M.HIST FROM \"" +
         QString::number(y) + "\\CGPC.DBF\" P, \"" + QString::number(y) + "\\CGMM" + mm +
         ".DBF\" M WHERE P.CODIGO BETWEEN :sContaIni AND :sContaFim AND P.TIPO = 'A' AND "
         "P.CODIGO = M.CONTA AND " +
         filtro;
}

const QString kAnteriores = "M.DOC <> \"99998\" AND M.DOC <> \"99999\"";
const QString kMensal = "M.DOC <> \"99999\"";
const QStringList kRazaoCols = {"CODIGO", "NOME",    "DATA", "MES",   "DIA",
                                "LANC",   "CONTRAP", "DOC",  "VALOR", "DC"};

// DLPA: the amount of one history over one side of the accumulated-results accounts.
QStringList TotalDlpa(const QString& lado, const QString& lp, const QString& historico,
                      const QString& documentos) {
  const bool debito = lado == "DEB";
  return {"SELECT",
          debito ? "    SUM(VALOR) TOT_DEB" : "    SUM(VALOR) TOT_CRE",
          "FROM",
          "    CGLA01 LA, CGDX DX,",
          "\"{DADOS}/CGHL\" HL,",
          "    \"{EMPRESA}/CGHP\" HP",
          "WHERE",
          debito ? "    LA.DEB = DX.CONTA" : "    LA.CRED = DX.CONTA",
          "    AND DX.LP = \"" + lp + "\"",
          "AND",
          "    HL.CODIGO = '" + historico + "'",
          "AND",
          "    HP.HISTDLPA = HL.CODIGO",
          "AND",
          "    LA.CODHIST = HP.CODIGO",
          "AND",
          documentos};
}

// Entry listing: the entries of one document, with their DLPA history or without.
QStringList LancamentosDoDocumento(bool dlpa) {
  QStringList l = {"SELECT",
                   "        LA.DOC, LA.LANC, LA.DEB, LA.DEB_ACE, LA.DEB_AUX, LA.CRED, LA.CRE_ACE, "
                   "LA.CRE_AUX, LA.DATA, LA.VALOR, LA.CODHIST, LA.HIST",
                   "        ,HL.CODIGO, HL.DESCRICAO",
                   "FROM",
                   "CGLA01 LA",
                   ",\"{EMPRESA}/CGHP.DBF\" HP",
                   ",\"{DADOS}/CGHL.DBF\" HL",
                   "WHERE",
                   "        LA.DOC = :CODIGO",
                   "AND",
                   "        HP.CODIGO = LA.CODHIST",
                   "AND",
                   "        HP.HISTDLPA = HL.CODIGO",
                   "ORDER BY",
                   "DOC, LANC"};
  if (!dlpa)
    for (int i : {2, 5, 6, 9, 10, 11, 12}) l[i].clear();
  return l;
}

// Balance sheet and income statement: the accounts of two sets of groups, tagged.
QStringList GruposDoPlano(const QString& g1, const QString& lista1, const QString& g2,
                          const QString& lista2) {
  return {"select codigo, acesso, auxiliar, nome, tipo, '" + g1 + "' as grupo ",
          "  from cgpc",
          "WHERE SUBSTRING(CODIGO FROM 1 FOR 1) IN " + lista1,
          "union",
          "select codigo, acesso, auxiliar, nome, tipo, '" + g2 + "' as grupo",
          "  from cgpc",
          "WHERE SUBSTRING(CODIGO FROM 1 FOR 1) IN " + lista2,
          "  order by grupo"};
}

const TSelectCase kReportsSelects[] = {
    // January from the 15th, February whole, March without movement.
    {"LivroDiario",
     P::Ano2008,
     {DiarioMes(1), "UNION", DiarioMes(2), "UNION",
      "SELECT LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR, DC, 1*3 MES FROM CGMM00",
      "ORDER BY MES,", "LANC,DATA"},
     {{"DATAINI", QDate(2008, 1, 15)}, {"DATAFIN", QDate(2008, 3, 20)}},
     {"LANC", "DATA", "CONTA", "CONTRAP", "DOC", "VALOR", "DC", "MES"},
     {"00005|2008-01-20|11101001||00003|150.00|1|1", "00006|2008-01-20||31101001|00003|150.00|1|1",
      "00007|2008-01-31|31101001|21101002|99998|1650.00|1|1",
      "00008|2008-01-31|21101002|41101001|99998|300.00|1|1",
      "00009|2008-01-31|21101002|41101002|99998|200.00|1|1",
      "00001|2008-02-03|41101001|21101001|00004|400.00|1|2",
      "00002|2008-02-03|21101001|11101002|00004|250.00|1|2",
      "00003|2008-02-15|11101002|31101001|00005|800.00|1|2",
      "00004|2008-02-20|41101002|11101001|00006|350.00|1|2",
      "00005|2008-02-28|41101002|11101001|99989|60.00|1|2",
      "00006|2008-02-28|41101001|11101001|99989|40.00|1|2", "|||||||3"}},
    // December 2007 to February 2008: each month joined with the chart of its own year.
    {"LivroRazaoDoisAnos",
     P::Empresa,
     {RazaoMes(2007, 12, kAnteriores), " UNION ", RazaoMes(2008, 1, kAnteriores), " UNION ",
      RazaoMes(2008, 2, kAnteriores), "ORDER BY", " P.CODIGO, M.DATA, M.LANC "},
     {{"sContaIni", "11101001"}, {"sContaFim", "11101001"}},
     kRazaoCols,
     {"11101001|CAIXA|2007-12-10|12|10|00001|31101001|00010|700.00|1",
      "11101001|CAIXA|2007-12-25|12|25|00002|41101001|00011|100.00|2",
      "11101001|CAIXA GERAL|2008-01-05|1|5|00001|31101001|00001|1000.00|1",
      "11101001|CAIXA GERAL|2008-01-10|1|10|00003|41101001|00002|300.00|2",
      "11101001|CAIXA GERAL|2008-01-20|1|20|00005||00003|150.00|1",
      "11101001|CAIXA GERAL|2008-02-20|2|20|00004|41101002|00006|350.00|2",
      "11101001|CAIXA GERAL|2008-02-28|2|28|00005|41101002|99989|60.00|2",
      "11101001|CAIXA GERAL|2008-02-28|2|28|00006|41101001|99989|40.00|2"}},
    // The closing filter: monthly closings in, or left out.
    {"LivroRazaoComEncerramentoMensal",
     P::Empresa,
     {RazaoMes(2008, 1, kMensal), "ORDER BY", " MES, P.CODIGO, DIA, M.LANC "},
     {{"sContaIni", "21101002"}, {"sContaFim", "21101002"}},
     kRazaoCols,
     {"21101002|LUCROS ACUMULADOS|2008-01-31|1|31|00007|31101001|99998|1650.00|2",
      "21101002|LUCROS ACUMULADOS|2008-01-31|1|31|00008|41101001|99998|300.00|1",
      "21101002|LUCROS ACUMULADOS|2008-01-31|1|31|00009|41101002|99998|200.00|1"}},
    {"LivroRazaoSemEncerramentos",
     P::Empresa,
     {RazaoMes(2008, 1, kAnteriores), "ORDER BY", " MES, P.CODIGO, DIA, M.LANC "},
     {{"sContaIni", "21101002"}, {"sContaFim", "21101002"}},
     kRazaoCols,
     {}},
    // Cash book: the month's movement of the cash accounts.
    {"LivroCaixa",
     P::Empresa,
     {"SELECT CX.CONTA CONTACX, MM.LANC, MM.DATA, MM.CONTA CONTAMM, MM.DOC, MM.HIST, MM.VALOR, "
      "MM.DC FROM \"2008\\CGCX.DBF\" CX INNER JOIN \"2008\\CGMM01.DBF\" MM ON CX.CONTA = MM.CONTA ",
      "ORDER BY MM.DATA, MM.LANC"},
     {},
     {"CONTACX", "LANC", "DATA", "CONTAMM", "DOC", "VALOR", "DC"},
     {"11101001|00001|2008-01-05|11101001|00001|1000.00|1",
      "11101001|00003|2008-01-10|11101001|00002|300.00|2",
      "11101001|00005|2008-01-20|11101001|00003|150.00|1"}},
    // Initial trial balance.
    {"BalanceteInicial",
     P::Ano2008,
     {"SELECT ", "  T1.*, T2.DEBITO AS SALDO", "FROM ", "CGPC T1, CGSC T2", "WHERE",
      "  T1.CODIGO = T2.CONTAS", "AND", "    T2.MES = '00'", "AND",
      "  (T2.DEBITO > 0 OR T2.DEBITO < 0)", "AND", "  T1.CODIGO BETWEEN :ContaIni AND :ContaFim",
      "ORDER BY", "  T1.CODIGO"},
     {{"ContaIni", "10000000"}, {"ContaFim", "19999999"}},
     {"CODIGO", "NOME", "TIPO", "SALDO"},
     {"10000000|ATIVO|S|8000.00", "11000000|ATIVO CIRCULANTE|S|8000.00",
      "11100000|DISPONIVEL|S|8000.00", "11101000|CAIXA E BANCOS|S|8000.00",
      "11101001|CAIXA GERAL|A|5000.00", "11101002|BANCO DO BRASIL|A|3000.00"}},
    // Trial balance in another currency: the analytic rows copied for conversion.
    {"ConversaoMoedaInicial",
     P::Ano2008,
     {"SELECT SC.CONTAS, SC.MES, SC.TIPO, SC.DEBITO, SC.CREDITO", "FROM CGSC SC, CGPC PC",
      "WHERE SC.CONTAS = PC.CODIGO", "AND SC.MES = '00'",
      "AND PC.CODIGO BETWEEN '10000000' AND '49999999'", "AND PC.TIPO = 'A'", "ORDER BY SC.CONTAS"},
     {},
     {"CONTAS", "MES", "TIPO", "DEBITO", "CREDITO"},
     {"11101001|00|1|5000.00|", "11101002|00|1|3000.00|", "21101001|00|1|2000.50|",
      "21101002|00|1|6000.00|", "31101001|00|1|-100.00|", "41101001|00|1|0.00|"}},
    {"ConversaoMoedaMensal",
     P::Ano2008,
     {"SELECT SC.CONTAS, SC.MES, SC.TIPO, SC.DEBITO, SC.CREDITO", "FROM CGSC SC, CGPC PC",
      "WHERE SC.CONTAS = PC.CODIGO", "AND PC.CODIGO BETWEEN '11101001' AND '11101002'",
      "AND PC.TIPO = 'A'", "ORDER BY SC.CONTAS"},
     {},
     {"CONTAS", "MES", "TIPO", "DEBITO", "CREDITO"},
     {"11101001|00|1|5000.00|", "11101001|01|1|1150.00|300.00", "11101001|02|1||450.00",
      "11101002|00|1|3000.00|", "11101002|01|1|500.00|200.00", "11101002|02|1|800.00|250.00"},
     false},
    // DLPA: a group's histories, and the amounts of one history.
    {"DlpaHistoricosDoGrupo",
     P::Ano2008,
     {"SELECT ", "        CODIGO, DESCRICAO, CODGRUPO", "FROM ", "\"{DADOS}/CGHL\" HL", "WHERE ",
      "        CODGRUPO = :CODIGO"},
     {{"CODIGO", "001"}},
     {"CODIGO", "DESCRICAO", "CODGRUPO"},
     {"001|LUCRO DO EXERCICIO|001", "002|RESULTADO DO MES|001"},
     false},
    {"DlpaDebitos",
     P::Ano2008,
     TotalDlpa("DEB", "L", "002", " LA.DOC <> '99999'"),
     {},
     {"TOT_DEB"},
     {"500.00"}},
    {"DlpaCreditos",
     P::Ano2008,
     TotalDlpa("CRED", "L", "002", " LA.DOC <> '99999'"),
     {},
     {"TOT_CRE"},
     {"1650.00"}},
    {"DlpaSemContasDePrejuizo",
     P::Ano2008,
     TotalDlpa("DEB", "P", "002", " LA.DOC <> '99999'"),
     {},
     {"TOT_DEB"},
     {""}},
    {"DlpaConsolidado",
     P::Ano2008,
     TotalDlpa("CRED", "L", "002", " LA.DOC = '99999'"),
     {},
     {"TOT_CRE"},
     {""}},
    // DLPA configuration listing.
    {"DlpaConfiguracaoHistoricos",
     P::Dados,
     {"SELECT ", "        CODIGO, DESCRICAO, CODGRUPO", "FROM ", "        CGHL ", "WHERE ",
      "        CODGRUPO = :CODIGO"},
     {{"CODIGO", "002"}},
     {"CODIGO", "DESCRICAO"},
     {"003|DIVIDENDOS"}},
    {"DlpaConfiguracaoPadroes",
     P::Dados,
     {"SELECT * FROM CGHP WHERE HISTDLPA = :CODIGO"},
     {{"CODIGO", "002"}},
     {"CODIGO", "NOME"},
     {"00004|ENCERRAMENTO DO MES"}},
    {"DlpaConfiguracaoEmpresas",
     P::Root,
     {"SELECT ", "        CODIGO, NOME, CODIGO || ' - ' || NOME AS CODNOME ", "FROM ",
      "        GECE ", "WHERE", "        TIPO_HIST = '1'", "ORDER BY", "        CODIGO"},
     {},
     {"CODIGO", "CODNOME"},
     {"0001|0001 - ALFA COMERCIO LTDA"}},
    // Entry listing: document totals and each document's entries.
    {"ListagemDocumentos",
     P::Ano2008,
     {"SELECT", "        CODIGO, SOMAVALINF, SOMAVALCAL, SOMAVALDEB, SOMAVALCRE, PARTIDA", "FROM",
      "", "CGLS01", "WHERE", "        CODIGO BETWEEN :D1 AND :D2", "ORDER BY", "        CODIGO"},
     {{"D1", "00001"}, {"D2", "00003"}},
     {"CODIGO", "SOMAVALINF", "SOMAVALCAL", "SOMAVALDEB", "SOMAVALCRE", "PARTIDA"},
     {"00001|1500.00|1500.00|1500.00|1500.00|S", "00002|500.00|500.00|500.00|500.00|S",
      "00003|300.00|300.00|150.00|150.00|D"}},
    {"ListagemLancamentosComDlpa",
     P::Ano2008,
     LancamentosDoDocumento(true),
     {{"CODIGO", "00002"}},
     {"DOC", "LANC", "DEB", "CRED", "VALOR", "CODHIST", "HIST", "CODIGO", "DESCRICAO"},
     {"00002|00003|41101001|11101001|300.00|00002|ALUGUEL JAN|001|LUCRO DO EXERCICIO",
      "00002|00004|41101002|11101002|200.00|00003|SALARIOS JAN|002|RESULTADO DO MES"}},
    {"ListagemLancamentosSemDlpa",
     P::Ano2008,
     LancamentosDoDocumento(false),
     {{"CODIGO", "00003"}},
     {"DOC", "LANC", "DEB", "CRED", "VALOR", "CODHIST", "HIST"},
     {"00003|00005|11101001||150.00|00001|NF 13 DUPLA",
      "00003|00006||31101001|150.00|00001|NF 13 DUPLA"}},
    // Income statement and balance sheet: the accounts of their groups.
    {"DemonstracaoResultadoGrupos",
     P::Ano2008,
     GruposDoPlano("3", "('3')", "4", "('4')"),
     {},
     {"CODIGO", "GRUPO"},
     {"30000000|3", "31000000|3", "31100000|3", "31101000|3", "31101001|3", "40000000|4",
      "41000000|4", "41100000|4", "41101000|4", "41101001|4", "41101002|4"},
     false},
    {"BalancoPatrimonialGrupos",
     P::Ano2008,
     GruposDoPlano("1", "('1')", "2", "('2','5')"),
     {},
     {"CODIGO", "GRUPO"},
     {"10000000|1", "11000000|1", "11100000|1", "11101000|1", "11101001|1", "11101002|1",
      "20000000|2", "21000000|2", "21100000|2", "21101000|2", "21101001|2", "21101002|2"},
     false},
    {"DemonstracaoSubcontasSinteticas",
     P::Ano2008,
     {"select codigo, acesso, auxiliar, nome, tipo, cast(codigo as numeric) valor, cast(codigo as "
      "numeric) total  from cgpc where codigo like '411%' and tipo = 'S'"},
     {},
     {"CODIGO", "NOME"},
     {"41100000|ADMINISTRATIVAS", "41101000|DESPESAS GERAIS"},
     false},
    {"RegistroDoOrgao",
     P::Root,
     {"select NUMREGORG from GECE", "where CODIGO = :sEmp"},
     {{"sEmp", "0001"}},
     {"NUMREGORG"},
     {"3520012345"}},
};

class SqlReportsSelect : public ::testing::TestWithParam<TSelectCase> {};

TEST_P(SqlReportsSelect, AnswersItsRows) {
  CheckSelect(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlReportsSelect, ::testing::ValuesIn(kReportsSelects),
                         [](const auto& info) { return std::string(info.param.name); });

// Monthly trial balance, accumulated movement from January to February: the opening rows
// keep their month, the period is summed into rows of the initial month. The balance
// routine reads the columns by the names DEBITO and CREDITO, money with cents.
TEST(SqlReports, BalanceteAcumulado) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  TQuery q;
  q.SetDatabaseName(fx.Ano(2008));
  q.SetSQL({QString("select CONTAS,MES,TIPO,cast(DEBITO as numeric),cast(CREDITO as numeric) "
                    "from CGSC where mes BETWEEN") +
            "'00'" + " and " + "'00'" + " union all " + "select CONTAS," + "'01'" +
            " MES,TIPO,sum(debito) DEBITO,sum(credito) CREDITO from CGSC where mes BETWEEN " +
            "'01'" + " and " + "'02'" + " group by contas,tipo order by CONTAS,MES,TIPO"});
  q.Open();
  QStringList rows;
  int count = 0;
  const QStringList contas = {"10000000", "11101001", "20000000", "21101002", "41101001"};
  for (q.First(); !q.Eof(); q.Next()) {
    ++count;
    const QString conta = q.FieldByName("CONTAS")->AsString().trimmed();
    if (!contas.contains(conta)) continue;
    QStringList cells{conta, q.FieldByName("MES")->AsString(), q.FieldByName("TIPO")->AsString()};
    for (const char* f : {"DEBITO", "CREDITO"}) {
      const TField* field = q.FieldByName(f);
      cells << (field->IsNull() ? QString() : QString::number(field->AsFloat(), 'f', 2));
    }
    rows << cells.join('|');
  }
  // 18 opening rows, 22 accounts with ordinary movement, 16 with the monthly closing.
  EXPECT_EQ(count, 56);
  EXPECT_EQ(Show(rows), Show({"10000000|00|1|8000.00|", "10000000|01|1|2450.00|1200.00",
                              "11101001|00|1|5000.00|", "11101001|01|1|1150.00|750.00",
                              "20000000|00|1|8000.50|", "20000000|01|1|250.00|400.00",
                              "20000000|01|2|500.00|1650.00", "21101002|00|1|6000.00|",
                              "21101002|01|2|500.00|1650.00", "41101001|00|1|0.00|",
                              "41101001|01|1|740.00|", "41101001|01|2||300.00"}));
}

// Income statement, model 2: the account's code cast to a number gives the two money fields
// the layout fills in.
TEST(SqlReports, DemonstracaoContaComValor) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  TQuery q;
  q.SetDatabaseName(fx.Ano(2008));
  q.SetSQL(
      {"select codigo, acesso, auxiliar, nome, tipo, cast(codigo as numeric) valor, "
       "cast(codigo as numeric) total  from cgpc where codigo = '41101001'"});
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("NOME")->AsString().trimmed(), "ALUGUEL");
  EXPECT_DOUBLE_EQ(q.FieldByName("valor")->AsFloat(), 41101001.0);
  EXPECT_DOUBLE_EQ(q.FieldByName("total")->AsFloat(), 41101001.0);
  q.Next();
  EXPECT_TRUE(q.Eof());
}

}  // namespace
}  // namespace dbe::sqltest
