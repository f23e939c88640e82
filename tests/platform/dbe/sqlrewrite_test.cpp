#include "platform/dbe/sqlrewrite.h"

#include <gtest/gtest.h>

#include "platform/dbe/dbeerrors.h"

namespace {

struct Case {
  const char* dialect;
  const char* sqlite;
};

TEST(SqlRewrite, DialectConstructsBecomeSQLite) {
  const Case cases[] = {
      // quoted texts, dates and parameters
      {"SELECT * FROM CGLA04 WHERE DOC = \"99989\"",
       "SELECT * FROM \"CGLA04\" WHERE DOC = '99989'"},
      {"DELETE FROM CTAD WHERE DATA < '03/15/2024'",
       "DELETE FROM \"CTAD\" WHERE DATA < '03/15/2024'"},  // no column types: no date
      {"SELECT 'it''s', \"say \"\"x\"\"\" FROM T", "SELECT 'it''s', 'say \"x\"' FROM \"T\""},
      {"WHERE A = '13/45/2024'", "WHERE A = '13/45/2024'"},
      {"WHERE CONTA = :Conta AND X BETWEEN :dtaIni AND :DtaIni",
       "WHERE CONTA = :CONTA AND X BETWEEN :DTAINI AND :DTAINI"},
      {"SELECT 'a:b', \"C:\\x\" FROM T", "SELECT 'a:b', 'C:\\x' FROM \"T\""},
      // functions
      {"SELECT EXTRACT(MONTH FROM M.DATA) MES, EXTRACT(day FROM M.DATA) DIA",
       "SELECT CAST(strftime('%m', M.DATA) AS INTEGER) MES, CAST(strftime('%d', M.DATA) AS "
       "INTEGER) DIA"},
      {"WHERE SUBSTRING(CODIGO FROM 1 FOR 1) IN ('1','2')",
       "WHERE SUBSTR(CODIGO, 1, 1) IN ('1','2')"},
      {"SELECT SUBSTRING(NOME FROM 3)", "SELECT SUBSTR(NOME, 3)"},
      {"SELECT TRIM(TRAILING FROM NOME), TRIM(LEADING '0' FROM C), TRIM(BOTH ' ' FROM X), TRIM(Y)",
       "SELECT RTRIM(NOME), LTRIM(C, '0'), TRIM(X, ' '), TRIM(Y)"},
      {"select cast(DEBITO as numeric), cast(codigo as numeric) valor",
       "select CAST(DEBITO AS REAL), CAST(codigo AS REAL) valor"},
      {"SELECT CAST(NOME || ' ' || HIST AS CHAR(200)), CAST(V AS NUMERIC(15,2))",
       "SELECT SUBSTR(CAST(NOME || ' ' || HIST AS TEXT), 1, 200), ROUND(CAST(V AS REAL), 2)"},
      {"SELECT CAST(X AS INTEGER), CAST(D AS DATE), CAST(Y AS VARCHAR(3))",
       "SELECT CAST(X AS INTEGER), date(D), SUBSTR(CAST(Y AS TEXT), 1, 3)"},
      {"SELECT TRIM(TRAILING FROM CAST(SUBSTRING(A FROM 2 FOR 3) AS CHAR(5))) FROM T",
       "SELECT RTRIM(SUBSTR(CAST(SUBSTR(A, 2, 3) AS TEXT), 1, 5)) FROM \"T\""},
      // table positions
      {"SELECT * FROM CGRC AS T1, CGCC AS T2 WHERE T1.COD_CUSTO = T2.CODIGO",
       "SELECT * FROM \"CGRC\" AS T1, \"CGCC\" AS T2 WHERE T1.COD_CUSTO = T2.CODIGO"},
      {"DELETE FROM CGLS01.DBF WHERE CODIGO = '99998'",
       "DELETE FROM \"CGLS01\" WHERE CODIGO = '99998'"},
      {"SELECT P.CODIGO FROM \"2024\\CGPC.DBF\" P, \"2024\\CGMM03.DBF\" M WHERE M.DOC <> \"99999\"",
       "SELECT P.CODIGO FROM \"2024\\CGPC.DBF\" P, \"2024\\CGMM03.DBF\" M WHERE M.DOC <> '99999'"},
      {"select * from '/tmp/x/GERAL.STR'", "select * from \"/tmp/x/GERAL.STR\""},
      {"SELECT * FROM CTAD AD INNER JOIN CTUS US ON AD.CODIGO = US.CODIGO",
       "SELECT * FROM \"CTAD\" AD INNER JOIN \"CTUS\" US ON AD.CODIGO = US.CODIGO"},
      {"INSERT INTO CGLS04 SELECT DOC, \"S\" FROM CGLA04 GROUP BY DOC",
       "INSERT INTO \"CGLS04\" SELECT DOC, 'S' FROM \"CGLA04\" GROUP BY DOC"},
      {"UPDATE CGSC SET DEBITO = 0 WHERE CONTAS IN (SELECT CODIGO FROM CGPC WHERE TIPO = 'S')",
       "UPDATE \"CGSC\" SET DEBITO = 0 WHERE CONTAS IN (SELECT CODIGO FROM \"CGPC\" WHERE TIPO = "
       "'S')"},
      {"SELECT (select count(*) from CGAS where CONTA=main.CONTA) N FROM CGAC main",
       "SELECT (select count(*) from \"CGAS\" where CONTA=main.CONTA) N FROM \"CGAC\" main"},
      {"SELECT \"T\".\"F\" FROM T", "SELECT \"T\".\"F\" FROM \"T\""},
      {"SELECT A -- note\nFROM T /* x */", "SELECT A  \nFROM \"T\"  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dbe::RewriteSql(QString::fromUtf8(c.dialect)).sql.toStdString(), c.sqlite)
        << c.dialect;
}

// CTAD (CODIGO C, DATA D, NOME C), MOV (LANC C, DATA D), CHR (DATA C).
class FakeTypes : public dbe::TSqlColumnTypes {
 public:
  bool IsDate(const QString& table, const QString& column) const override {
    const QString t = table.toUpper(), c = column.toUpper();
    if (t == "CHR") return false;
    return c == "DATA";  // CTAD, MOV, or an alias: any table with a date DATA
  }
  bool IsDateAt(const QString& table, int position) const override {
    return table.toUpper() == "CTAD" && position == 1;
  }
};

TEST(SqlRewrite, DateLiteralsOnlyBesideDateColumns) {
  const Case cases[] = {
      {"DELETE FROM CTAD WHERE DATA < '03/15/2024'",
       "DELETE FROM \"CTAD\" WHERE DATA < '2024-03-15'"},
      {"SELECT * FROM CTAD WHERE NOME = '03/15/2024'",
       "SELECT * FROM \"CTAD\" WHERE NOME = '03/15/2024'"},
      {"SELECT * FROM CTAD WHERE '3/15/2024' >= DATA AND DATA <> \"03/16/2024\"",
       "SELECT * FROM \"CTAD\" WHERE '2024-03-15' >= DATA AND DATA <> '2024-03-16'"},
      {"SELECT * FROM CTAD C WHERE C.DATA BETWEEN '1/1/2024' AND '1/31/2024'",
       "SELECT * FROM \"CTAD\" C WHERE C.DATA BETWEEN '2024-01-01' AND '2024-01-31'"},
      {"SELECT * FROM CTAD WHERE NOME NOT BETWEEN '1/1/2024' AND '1/31/2024'",
       "SELECT * FROM \"CTAD\" WHERE NOME NOT BETWEEN '1/1/2024' AND '1/31/2024'"},
      {"SELECT * FROM CTAD WHERE DATA NOT IN ('1/5/2024', '1/6/2024') AND NOME IN ('1/5/2024')",
       "SELECT * FROM \"CTAD\" WHERE DATA NOT IN ('2024-01-05', '2024-01-06') AND NOME IN "
       "('1/5/2024')"},
      {"UPDATE CTAD SET DATA = '2/29/2024', NOME = '2/29/2024'",
       "UPDATE \"CTAD\" SET DATA = '2024-02-29', NOME = '2/29/2024'"},
      {"INSERT INTO CTAD (NOME, DATA) VALUES ('1/2/2024', '1/2/2024')",
       "INSERT INTO \"CTAD\" (NOME, DATA) VALUES ('1/2/2024', '2024-01-02')"},
      {"INSERT INTO CTAD VALUES ('1/2/2024', '1/2/2024', 'x'), ('1', '3/4/2024', '3/4/2024')",
       "INSERT INTO \"CTAD\" VALUES ('1/2/2024', '2024-01-02', 'x'), ('1', '2024-03-04', "
       "'3/4/2024')"},
      {"SELECT '03/15/2024' AS X, NOME || '1/2/2024' FROM CTAD",
       "SELECT '03/15/2024' AS X, NOME || '1/2/2024' FROM \"CTAD\""},
      {"SELECT * FROM CTAD WHERE CAST(NOME AS DATE) = '3/1/2024' AND NOME = 'DATA = 3/1/2024'",
       "SELECT * FROM \"CTAD\" WHERE date(NOME) = '2024-03-01' AND NOME = 'DATA = 3/1/2024'"},
      {"SELECT NOME FROM CTAD C GROUP BY NOME HAVING MAX(C.DATA) < '1/2/2024' AND "
       "'1/2/2024' < MIN(DATA) AND MAX(NOME) < '1/2/2024'",
       "SELECT NOME FROM \"CTAD\" C GROUP BY NOME HAVING MAX(C.DATA) < '2024-01-02' AND "
       "'2024-01-02' < MIN(DATA) AND MAX(NOME) < '1/2/2024'"},
      {"SELECT * FROM CTAD WHERE DATA = '13/45/2024'",
       "SELECT * FROM \"CTAD\" WHERE DATA = '13/45/2024'"},
      {"SELECT * FROM MOV, CHR WHERE CHR.DATA = '1/2/2024' AND MOV.DATA = '1/2/2024'",
       "SELECT * FROM \"MOV\", \"CHR\" WHERE CHR.DATA = '1/2/2024' AND MOV.DATA = '2024-01-02'"},
  };
  const FakeTypes types;
  for (const Case& c : cases)
    EXPECT_EQ(dbe::RewriteSql(QString::fromUtf8(c.dialect), false, &types).sql.toStdString(),
              c.sqlite)
        << c.dialect;
}

TEST(SqlRewrite, CollectsTablesAndParametersOnce) {
  const auto rw = dbe::RewriteSql(
      "SELECT * FROM cgpc UNION SELECT * FROM CGPC.DBF, \"2024\\CGMM01.DBF\" M WHERE A = :Ini "
      "AND B = :INI AND C = :Fim");
  ASSERT_EQ(rw.tables.size(), 2u);
  EXPECT_EQ(rw.tables[0].ident, "cgpc");
  EXPECT_EQ(rw.tables[1].written, "2024\\CGMM01.DBF");
  EXPECT_EQ(rw.tables[1].ident, "2024\\CGMM01.DBF");
  EXPECT_EQ(rw.params, QStringList({"Ini", "Fim"}));
  EXPECT_EQ(dbe::SqlParamNames("x = :A and ':B' and \":C\" and :a"), QStringList({"A"}));
}

TEST(SqlRewrite, UnreadableTextIsAnEngineError) {
  for (const char* bad : {"SELECT 'abc FROM T", "SELECT \"x FROM T", "SELECT /* x FROM T",
                          "SELECT EXTRACT(WEEK FROM D) FROM T", "SELECT CAST(X AS BLOBBY) FROM T",
                          "SELECT SUBSTRING(X FROM 1 FOR 2 FROM T"}) {
    try {
      dbe::RewriteSql(bad);
      ADD_FAILURE() << bad;
    } catch (const dbe::EDbeError& e) {
      EXPECT_EQ(e.kind(), dbe::TDbeErrorKind::NotSupported);
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
}

}  // namespace
