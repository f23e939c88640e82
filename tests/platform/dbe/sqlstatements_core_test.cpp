// The statements of the application core and the chart and register windows, run against the
// small data tree of sqlfixture.h with the rows they must answer.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"
#include "sqlfixture.h"

namespace dbe::sqltest {
namespace {

using P = TPasta;

// Audit viewer: lines 10 and 14 change with the filter; the dates are stored ten days early.
QStringList Auditoria(const QString& filtro, const QString& ordem) {
  return {"SELECT ",     "    US.NOME USUARIO, AD.NOME MODULO, AD.ESTACAO, AD.DATA, AD.HORA",
          "FROM",        "    CTAD AD",
          "INNER JOIN ", "    CTUS US",
          "ON",          "    AD.CODIGO = US.CODIGO",
          "WHERE",       "    " + filtro,
          "AND",         "    AD.DATA BETWEEN :DtaIni AND :dtaFim",
          "ORDER BY",    "    " + ordem};
}

const QStringList kAuditoriaCols = {"USUARIO", "MODULO", "ESTACAO", "DATA", "HORA"};

const TSelectCase kCoreSelects[] = {
    // The structure catalogue is read whole from its own file.
    {"Catalogo",
     P::Root,
     {"select * from GERAL.STR"},
     {},
     {"file_name", "field_name", "field_type", "field_len", "field_dec", "field_des"},
     {"GECE|CODIGO|C|4|0|", "GECE|NOME|C|50|0|", "GECE|GECEA|I|0|0|CODIGO"}},
    // A new user takes the permissions of its profile.
    {"PermissoesDoPerfil",
     P::Root,
     {"SELECT NOME, AUTORIZADO FROM CTPA WHERE CODIGO = '001'"},
     {},
     {"NOME", "AUTORIZADO"},
     {"mnuArquivo|S", "mnuEmpresas|S", "mnuRelatorios|S"},
     false},
    // The menu items the logged-in user may see.
    {"PermissoesDoLogin",
     P::Root,
     {"SELECT UA.NOME FROM CTUA UA INNER JOIN CTUS US ON UA.CODIGO = US.CODIGO",
      "WHERE US.USUARIO = :Usuario"},
     {{"Usuario", "MARIA"}},
     {"NOME"},
     {"mnuArquivo", "mnuLancamentos"},
     false},
    // Opening the viewer lists every event of a known user.
    {"AuditoriaTodos",
     P::Root,
     Auditoria("US.NOME LIKE '%'", "US.NOME ASC, AD.DATA DESC, AD.HORA DESC"),
     {{"DtaIni", QDate(1990, 1, 1)}, {"dtaFim", QDate(2099, 12, 31)}},
     kAuditoriaCols,
     {"JOAO DA SILVA|Livro Diário - 0001|A1B2|2008-02-20|09:30:00",
      "JOAO DA SILVA|Empresas|A1B2|2008-01-05|08:00:00",
      "JOSE PEREIRA|Balancete||2008-03-01|11:00:00",
      "MARIA SOUZA|Lançamentos|C3D4|2008-02-20|10:15:00"}},
    // A name prefix, compared upper-cased, within the (shifted) dates.
    {"AuditoriaPorUsuario",
     P::Root,
     Auditoria("UPPER(US.NOME) LIKE 'JO%'", "US.NOME ASC, AD.DATA DESC, AD.HORA DESC"),
     {{"dtaIni", QDate(2008, 2, 1)}, {"dtaFim", QDate(2008, 12, 31)}},
     kAuditoriaCols,
     {"JOAO DA SILVA|Livro Diário - 0001|A1B2|2008-02-20|09:30:00",
      "JOSE PEREIRA|Balancete||2008-03-01|11:00:00"}},
    // Switching the filter to the module: every row, in module order.
    {"AuditoriaPorModulo",
     P::Root,
     Auditoria("AD.NOME LiKE \"%\"", "AD.NOME ASC, AD.DATA DESC, AD.HORA DESC"),
     {{"DtaIni", QDate(1990, 1, 1)}, {"dtaFim", QDate(2099, 12, 31)}},
     kAuditoriaCols,
     {"JOSE PEREIRA|Balancete||2008-03-01|11:00:00",
      "JOAO DA SILVA|Empresas|A1B2|2008-01-05|08:00:00",
      "MARIA SOUZA|Lançamentos|C3D4|2008-02-20|10:15:00",
      "JOAO DA SILVA|Livro Diário - 0001|A1B2|2008-02-20|09:30:00"}},
    // A typed account must exist in the company's standard chart.
    {"PlanoGeralConta",
     P::Dados,
     {"SELECT * FROM CGPG", "WHERE CONTA = :sConta  AND CODIGO = :sPlanoGeral", "ORDER BY CONTA"},
     {{"sConta", "11"}, {"sPlanoGeral", "001"}},
     {"CODIGO", "CONTA", "NOME", "TIPO"},
     {"001|11|CIRCULANTE|S"}},
    // Access code 010 alone is taken by an account with an auxiliary code.
    {"CodigoReduzidoConflito",
     P::Ano2008,
     {"SELECT CODIGO, ACESSO, AUXILIAR FROM CGPC", "WHERE ACESSO = '010'",
      "AND CODIGO <> '11101001'", "AND AUXILIAR <> '00000'"},
     {},
     {"CODIGO", "ACESSO", "AUXILIAR"},
     {"11101002|010|00001"}},
    {"CodigoReduzidoSemConflito",
     P::Ano2008,
     {"SELECT CODIGO, ACESSO, AUXILIAR FROM CGPC", "WHERE ACESSO = '010'",
      "AND CODIGO <> '11101002'", "AND AUXILIAR <> '00000'"},
     {},
     {"CODIGO"},
     {}},
    // Chart listing over a range of codes.
    {"PlanoListagem",
     P::Ano2008,
     {"SELECT * FROM CGPC", "WHERE", "    CODIGO >= :CodIni AND CODIGO <= :CodFim", "ORDER BY",
      "    CODIGO"},
     {{"CodIni", "21000000"}, {"CodFim", "21101001"}},
     {"CODIGO", "NOME", "TIPO"},
     {"21000000|PASSIVO CIRCULANTE|S", "21100000|OBRIGACOES|S", "21101000|OBRIGACOES DIVERSAS|S",
      "21101001|FORNECEDOR ALFA|A"}},
    // Only the accounts that are shared among cost centres, once each.
    {"PlanoComCentroDeCusto",
     P::Ano2008,
     {"SELECT DISTINCT RC.CONTA AS CODIGO, PC.NOME, PC.ACESSO, PC.AUXILIAR, PC.TIPO, "
      "PC.CONTA_SPED FROM CGRC RC, CGPC PC",
      "WHERE RC.CONTA = PC.CODIGO AND ", "RC.CONTA BETWEEN \"10000000\" AND \"49999999\"",
      "ORDER BY RC.CONTA"},
     {},
     {"CODIGO", "NOME", "ACESSO", "AUXILIAR", "TIPO", "CONTA_SPED"},
     {"41101001|ALUGUEL|050|00000|A|", "41101002|SALARIOS|051|00000|A|"}},
    {"PlanoCentrosDaConta",
     P::Ano2008,
     {"SELECT ", "    T1.COD_CUSTO, T1.PERC, T2.NOME", "FROM", "    CGRC AS T1, CGCC AS T2",
      "WHERE", "    T1.COD_CUSTO = T2.CODIGO", "AND", "    CONTA = :CODIGO", "ORDER BY",
      "    T1.COD_CUSTO"},
     {{"CODIGO", "41101001"}},
     {"COD_CUSTO", "PERC", "NOME"},
     {"0001|60.00|ADMINISTRACAO", "0002|40.00|COMERCIAL"}},
    // The printed chart of one group without a branch, in code and in name order.
    {"PlanoRelatorioPorCodigo",
     P::Ano2008,
     {"SELECT", "        CODIGO, ACESSO, AUXILIAR, NOME, TIPO", "FROM", "        CGPC", "WHERE",
      "        CODIGO LIKE :sFrente", "AND", "        CODIGO NOT LIKE :sTraz", "ORDER BY",
      "        CODIGO"},
     {{"sFrente", "%000000"}, {"sTraz", "1%"}},
     {"CODIGO", "NOME"},
     {"20000000|PASSIVO", "21000000|PASSIVO CIRCULANTE", "30000000|RECEITAS",
      "31000000|RECEITA OPERACIONAL", "40000000|DESPESAS", "41000000|DESPESAS OPERACIONAIS"}},
    {"PlanoRelatorioPorNome",
     P::Ano2008,
     {"SELECT", "        CODIGO, ACESSO, AUXILIAR, NOME, TIPO", "FROM", "        CGPC", "WHERE",
      "        CODIGO LIKE :sFrente", "AND", "        CODIGO NOT LIKE :sTraz", "ORDER BY",
      "        NOME"},
     {{"sFrente", "%000000"}, {"sTraz", "1%"}},
     {"CODIGO", "NOME"},
     {"40000000|DESPESAS", "41000000|DESPESAS OPERACIONAIS", "20000000|PASSIVO",
      "21000000|PASSIVO CIRCULANTE", "31000000|RECEITA OPERACIONAL", "30000000|RECEITAS"}},
    // The standard chart's tree.
    {"PlanoGeralArvore",
     P::Dados,
     {"SELECT * FROM CGPG WHERE CODIGO = '001' ORDER BY CODIGO, CONTA"},
     {},
     {"CODIGO", "CONTA"},
     {"001|1", "001|11", "001|111", "001|2"}},
    // The accounts a company takes from its standard chart.
    {"PlanoGeralNecessarias",
     P::Dados,
     {"SELECT * FROM CGPG WHERE CODIGO = :Plano AND NECESSARIO = 'O' ORDER BY CONTA"},
     {{"Plano", "001"}},
     {"CONTA"},
     {"1", "11", "2"}},
    // Copying a chart: the origin range, typed into the text or given as parameters.
    {"CopiaPlanoIntervaloTexto",
     P::Ano2008,
     {"SELECT ", "     *", "FROM", "     CGPC", "WHERE",
      "CODIGO BETWEEN \"31000000\" AND \"31101001\"", "ORDER BY", "     CODIGO"},
     {},
     {"CODIGO"},
     {"31000000", "31100000", "31101000", "31101001"}},
    {"CopiaPlanoIntervaloParametros",
     P::Ano2008,
     {"SELECT ", "     *", "FROM", "     CGPC", "WHERE",
      "     CODIGO BETWEEN :ContaIni AND :ContaFim ", "ORDER BY", "     CODIGO"},
     {{"ContaIni", "31000000"}, {"ContaFim", "31101001"}},
     {"CODIGO"},
     {"31000000", "31100000", "31101000", "31101001"}},
    {"CopiaPlanoMovimentoExistente",
     P::Ano2008,
     {"SELECT COUNT(*) FROM CGLA01"},
     {},
     {"#0"},
     {"9"}},
    {"CopiaPlanoSaldosIniciais",
     P::Ano2008,
     {"SELECT * FROM CGSC WHERE MES = \"00\" AND CONTAS BETWEEN \"11101001\" AND \"11101002\""},
     {},
     {"CONTAS", "MES", "TIPO", "DEBITO", "CREDITO"},
     {"11101001|00|1|5000.00|", "11101002|00|1|3000.00|"},
     false},
    // Standard histories offered for import into a company.
    {"HistoricosLista",
     P::Dados,
     {"SELECT CODIGO||' - '||NOME AS COD_NOM FROM CGHP order by COD_NOM"},
     {},
     {"COD_NOM"},
     {"00001 - VENDA CONFORME", "00002 - PAGAMENTO DE", "00004 - ENCERRAMENTO DO MES"}},
    {"HistoricosIntervalo",
     P::Dados,
     {"SELECT * FROM CGHP WHERE CODIGO >= :COD_IN AND CODIGO<= :COD_FN"},
     {{"COD_IN", "00002"}, {"COD_FN", "00004"}},
     {"CODIGO", "NOME"},
     {"00002|PAGAMENTO DE", "00004|ENCERRAMENTO DO MES"},
     false},
    // A cost centre in use may not be deleted.
    {"CentroDeCustoEmUso",
     P::Ano2008,
     {"SELECT CENTCUSTO FROM CGLC01", "WHERE CENTCUSTO = '0002'"},
     {},
     {"CENTCUSTO"},
     {"0002", "0002"}},
    {"CentroDeCustoLivre",
     P::Ano2008,
     {"SELECT CENTCUSTO FROM CGLC01", "WHERE CENTCUSTO = '0003'"},
     {},
     {"CENTCUSTO"},
     {}},
    // Cost-centre listing and its accounts.
    {"CentrosListagem",
     P::Ano2008,
     {"SELECT * FROM CGCC", "WHERE", "CODIGO >= :CodIni AND CODIGO <= :CodFim", "ORDER BY",
      "NOME  "},
     {{"CodIni", "0001"}, {"CodFim", "0003"}},
     {"CODIGO", "NOME"},
     {"0001|ADMINISTRACAO", "0002|COMERCIAL", "0003|PRODUCAO"}},
    {"CentrosContas",
     P::Ano2008,
     {"SELECT", "T1.CONTA, T1.PERC, T2.NOME", "FROM", "CGRC AS T1, CGPC AS T2", "WHERE",
      "T1.CONTA = T2.CODIGO", "AND", "cod_custo = :CODIGO"},
     {{"CODIGO", "0001"}},
     {"CONTA", "PERC", "NOME"},
     {"41101001|60.00|ALUGUEL", "41101002|100.00|SALARIOS"},
     false},
};

class SqlCoreSelect : public ::testing::TestWithParam<TSelectCase> {};

TEST_P(SqlCoreSelect, AnswersItsRows) {
  CheckSelect(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlCoreSelect, ::testing::ValuesIn(kCoreSelects),
                         [](const auto& info) { return std::string(info.param.name); });

const TExecCase kCoreExecs[] = {
    // Permissions written again for a user or a profile.
    {"ApagaPermissoesUsuario",
     P::Root,
     {"DELETE FROM CTUA WHERE CODIGO = '001'"},
     {},
     2,
     "CTUA",
     "CTUAA",
     {"CODIGO", "NOME"},
     {"002|mnuArquivo", "002|mnuLancamentos", "003|mnuArquivo"}},
    {"ApagaPermissoesPerfil",
     P::Root,
     {"DELETE FROM CTPA WHERE CODIGO = \"001\""},
     {},
     3,
     "CTPA",
     "CTPAA",
     {"CODIGO", "NOME"},
     {"002|mnuArquivo"}},
    // Old audit rows: the date literal is month/day/year.
    {"ExcluiAuditoriaAntiga",
     P::Root,
     {"DELETE FROM CTAD WHERE DATA < '03/01/2008'"},
     {},
     3,
     "CTAD",
     "CTADB",
     {"DATA", "NOME"},
     {"2008-03-01|Balancete", "2008-03-01|Login", "2008-03-02|Usuário excluído"}},
    // Copying a chart over a range deletes the range in the destination first.
    {"CopiaPlanoExcluiIntervalo",
     P::Ano2008,
     {"DELETE FROM CGPC WHERE CODIGO BETWEEN \"41101000\" AND \"41101999\""},
     {},
     3,
     "CGPC",
     "CGPCA",
     {"CODIGO"},
     {},
     20},
};

class SqlCoreExec : public ::testing::TestWithParam<TExecCase> {};

TEST_P(SqlCoreExec, ChangesTheTableAndItsIndex) {
  CheckExec(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlCoreExec, ::testing::ValuesIn(kCoreExecs),
                         [](const auto& info) { return std::string(info.param.name); });

// A deletion seen by an independent reader: the same statement on a dBASE IV copy of the
// permissions table, read back by python3-dbfread (which does not read level 7).
TEST(SqlCorePeer, DeletionIsSeenByDbfread) {
  const QString python = "/usr/bin/python3";
  if (!QFileInfo::exists(python)) GTEST_SKIP() << "no /usr/bin/python3";
  QProcess probe;
  probe.start(python, {"-c", "import dbfread"});
  probe.waitForFinished();
  if (probe.exitCode() != 0) GTEST_SKIP() << "no python3-dbfread";

  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  const QString folder = fx.Root() + "/IV";
  CreateTable(folder, "CTUA", CtuaFields(), {{"CTUAA", "CODIGO+NOME"}},
              {{"001", "mnuArquivo", "S"}, {"002", "mnuArquivo", "S"}, {"001", "mnuEmpresas", "S"}},
              4);
  TQuery q;
  q.SetDatabaseName(folder);
  q.SetSQL({"DELETE FROM CTUA WHERE CODIGO = :Codigo"});
  q.ParamByName("Codigo").SetAsString("001");
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 2);

  QProcess py;
  py.start(python, {"-c",
                    "import dbfread,sys\n"
                    "t=dbfread.DBF(sys.argv[1])\n"
                    "print(';'.join(r['CODIGO']+'/'+r['NOME'] for r in t))\n"
                    "print(len(t.deleted))",
                    folder + "/CTUA.DBF"});
  ASSERT_TRUE(py.waitForFinished());
  const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
  ASSERT_GE(out.size(), 2) << py.readAllStandardError().toStdString();
  EXPECT_EQ(out[0], "002/mnuArquivo");
  EXPECT_EQ(out[1], "2");
}

}  // namespace
}  // namespace dbe::sqltest

namespace dbe::sqltest {
namespace {

// A quote in the audit search text breaks the statement: the parameters after it are no longer
// seen, and the statement is refused; an error for the window's handler, never a crash or a
// wrong answer.
TEST(SqlCoreErrors, QuoteInSearchTextIsAnError) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  TQuery q;
  q.SetDatabaseName(fx.Root());
  q.SetSQL(Auditoria("UPPER(US.NOME) LIKE 'D'AVILA%'", "US.NOME ASC, AD.DATA DESC, AD.HORA DESC"));
  EXPECT_THROW(q.ParamByName("dtaIni"), std::exception);
  try {
    q.Open();
    FAIL() << "the broken statement was accepted";
  } catch (const EDbeError& e) {
    EXPECT_NE(std::string(e.what()).find("AVILA"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(q.Active());
}

// A statement naming a table the folder lacks.
TEST(SqlCoreErrors, MissingTableIsAnEngineError) {
  TSqlFixture fx;
  ASSERT_TRUE(fx.IsValid());
  TQuery q;
  q.SetDatabaseName(fx.Ano(2008));
  q.SetSQL({"SELECT COUNT(*) FROM CGLA07"});
  EXPECT_THROW(q.Open(), EDbeError);
}

}  // namespace
}  // namespace dbe::sqltest
