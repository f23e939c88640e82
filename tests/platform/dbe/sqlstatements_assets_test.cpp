// The statements of the fixed-asset register and of the LALUR book, run against the small data
// tree of sqlfixture.h.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/dbe/query.h"
#include "sqlfixture.h"

namespace dbe::sqltest {
namespace {

using P = TPasta;

const QString kBensCampos =
    "select CONTA,NUMEROBEM,DATAAQUIS,BEMORIGEM,NATUBEM,DESCRICAO,NUMARQV,TIPOBEM,QTINICIAL,"
    "FORNECEDOR,TPDOCAQUIS,NOTAFISCAL,SERIEDOC,VRAQUIS,DATABAL,VRBALANCO,VRIND,QTIND,TAXADEP,"
    "CTADEP,CTADEPDESP,VRDEP,QTINDDEP,DATAINIDEP from CGAC";

// Listing by situation: assets held in the period, or acquired in it.
const QString kCadastro =
    " AND (((main.DATAAQUIS<:DATAINI) or ((select count(*) from CGAS where (CONTA=main.CONTA) AND "
    "(NUMEROBEM=main.NUMEROBEM) and (DATAAQUIS=main.DATAAQUIS) and (FLAG='1') AND "
    "(DATA>=:DATAINI) AND (DATA<=:DATAFIM))<>0)) AND ((select count(*) from CGAS where "
    "(CONTA=main.CONTA) AND (NUMEROBEM=main.NUMEROBEM) AND (DATAAQUIS=main.DATAAQUIS) AND "
    "(BENSSLD=0) AND (DATA<=:DATAFIM))=0))";
const QString kAquisicao =
    " AND ((DATAAQUIS>=:DATAINI) and ((select count(*) from CGAS where (CONTA=main.CONTA) AND "
    "(NUMEROBEM=main.NUMEROBEM) and (DATAAQUIS=main.DATAAQUIS) and (FLAG='1') AND "
    "(DATA>=:DATAINI) AND (DATA<=:DATAFIM))=0))";

const QStringList kBensCols = {"CONTA", "NUMEROBEM", "DATAAQUIS", "DESCRICAO", "VRAQUIS"};

QStringList RazaoAuxiliar(bool intervalo) {
  QStringList l = {"SELECT DISTINCT CONTA FROM CGAS WHERE",
                   "((DEPINDSOMA<>0) OR (DEPINDDIM<>0) OR (DEPINDSLD<>0)) AND",
                   "(DATA<=:DATAATUAL) AND (DATA>:DATAULTIMO)"};
  if (intervalo)
    l << "AND (CONTA>=:CONTAINI AND NUMEROBEM>=:NUMEROBEMINI)"
      << "AND (CONTA<=:CONTAFIN AND NUMEROBEM<=:NUMEROBEMFIN)";
  l << "ORDER BY CONTA";
  return l;
}

QStringList ParteA(bool agrupado) {
  const QString onde =
      " WHERE (TIPOLIVRO = :livro) AND(DATAENC = :enc) AND (CONTALALUR BETWEEN :ctaini AND "
      ":ctafim) AND (DATA BETWEEN :dataini AND :datafim)";
  if (agrupado)
    return {"SELECT CONTALALUR,SUM(SALDO)SALDOTOTAL,MAX(DATA) DATA FROM LALM" + onde +
            " GROUP BY CONTALALUR"};
  return {"SELECT * FROM LALM" + onde + " order by DATA"};
}

std::vector<TParamSpec> ParteAParams(const char* ini, const char* fim) {
  return {{"livro", "A"},  {"enc", QDate(2008, 1, 31)},    {"ctaini", ini},
          {"ctafim", fim}, {"dataini", QDate(2008, 1, 1)}, {"datafim", QDate(2008, 1, 31)}};
}

const TSelectCase kSelects[] = {
    // An asset with balance rows may not be deleted.
    {"BemComMovimento",
     P::Ano2008,
     {"SELECT CONTA FROM CGAS where CONTA=:CONTA and NUMEROBEM=:NUMEROBEM and "
      "DATAAQUIS=:DATAAQUIS"},
     {{"CONTA", "12101001"}, {"NUMEROBEM", "0010000001"}, {"DATAAQUIS", QDate(2007, 3, 10)}},
     {"CONTA"},
     {"12101001", "12101001"}},
    {"BemSemMovimento",
     P::Ano2008,
     {"SELECT CONTA FROM CGAS where CONTA=:CONTA and NUMEROBEM=:NUMEROBEM and "
      "DATAAQUIS=:DATAAQUIS"},
     {{"CONTA", "12101003"}, {"NUMEROBEM", "0030000001"}, {"DATAAQUIS", QDate(2008, 2, 10)}},
     {"CONTA"},
     {}},
    // Asset listing by type, by account.
    {"BensListagem",
     P::Ano2008,
     {kBensCampos, "where TIPOBEM=:TIPOBEM", "order by  CONTA,NUMEROBEM,DATAAQUIS"},
     {{"TIPOBEM", "0"}},
     kBensCols,
     {"12101001|0010000001|2007-03-10|TORNO|12000.00",
      "12101001|0010000002|2008-01-15|FRESA|8000.00",
      "12101002|0020000001|2006-05-20|VEICULO|30000.00"}},
    // ... over ranges of assets and acquisition dates, by number.
    {"BensListagemIntervalos",
     P::Ano2008,
     {kBensCampos, "where TIPOBEM=:TIPOBEM", " AND (CONTA>=:CONTAINI and NUMEROBEM>=:NUMEROBEMINI)",
      " AND (CONTA<=:CONTAFIN and NUMEROBEM<=:NUMEROBEMFIN)", " AND (DATAAQUIS>=:dataini)",
      " AND (DATAAQUIS<=:datafim)", "order by  NUMEROBEM,CONTA,DATAAQUIS"},
     {{"TIPOBEM", "0"},
      {"CONTAINI", "12101001"},
      {"NUMEROBEMINI", "0010000002"},
      {"CONTAFIN", "12101002"},
      {"NUMEROBEMFIN", "0020000001"},
      {"dataini", QDate(2006, 1, 1)},
      {"datafim", QDate(2008, 1, 31)}},
     kBensCols,
     {"12101001|0010000002|2008-01-15|FRESA|8000.00",
      "12101002|0020000001|2006-05-20|VEICULO|30000.00"}},
    // The register at a balance date: the vehicle written off in February is left out.
    {"BensCadastro",
     P::Ano2008,
     {kBensCampos + " main", "where TIPOBEM=:TIPOBEM", kCadastro,
      "order by  CONTA,NUMEROBEM,DATAAQUIS"},
     {{"TIPOBEM", "0"}, {"DATAINI", QDate(2008, 2, 1)}, {"DATAFIM", QDate(2008, 2, 29)}},
     kBensCols,
     {"12101001|0010000001|2007-03-10|TORNO|12000.00",
      "12101001|0010000002|2008-01-15|FRESA|8000.00"}},
    {"BensAquisicao",
     P::Ano2008,
     {kBensCampos + " main", "where TIPOBEM=:TIPOBEM", kAquisicao,
      "order by  CONTA,NUMEROBEM,DATAAQUIS"},
     {{"TIPOBEM", "0"}, {"DATAINI", QDate(2008, 1, 1)}, {"DATAFIM", QDate(2008, 1, 31)}},
     kBensCols,
     {"12101001|0010000002|2008-01-15|FRESA|8000.00"}},
    // Auxiliary ledger in index units: the accounts with depreciation in the period.
    {"RazaoAuxiliarContas",
     P::Ano2008,
     RazaoAuxiliar(false),
     {{"DATAATUAL", QDate(2008, 2, 29)}, {"DATAULTIMO", QDate(2008, 1, 31)}},
     {"CONTA"},
     {"12101001", "12101002"}},
    {"RazaoAuxiliarIntervalo",
     P::Ano2008,
     RazaoAuxiliar(true),
     {{"DATAATUAL", QDate(2008, 2, 29)},
      {"DATAULTIMO", QDate(2008, 1, 31)},
      {"CONTAINI", "12101001"},
      {"NUMEROBEMINI", "0010000002"},
      {"CONTAFIN", "12101001"},
      {"NUMEROBEMFIN", "0010000002"}},
     {"CONTA"},
     {"12101001"}},
    // LALUR: later part B postings, the adjustments of a period, the part B accounts.
    {"LalurPosterioresParteB",
     P::Ano2008,
     {"select count(CODIGO) TOTAL from LALB where (DATA>:DATA)"},
     {{"DATA", QDate(2008, 1, 31)}},
     {"TOTAL"},
     {"2"}},
    {"LalurSemPosteriores",
     P::Ano2008,
     {"select count(CODIGO) TOTAL from LALB where (DATA>:DATA)"},
     {{"DATA", QDate(2008, 12, 31)}},
     {"TOTAL"},
     {"0"}},
    {"LalurAdicoes",
     P::Ano2008,
     {"SELECT * FROM LALA WHERE (CTALALUR BETWEEN :ctaini AND :ctafim) AND (DATA BETWEEN "
      ":dataini AND :datafim) order by DATA"},
     {{"ctaini", "20000"},
      {"ctafim", "29999"},
      {"dataini", QDate(2008, 1, 1)},
      {"datafim", QDate(2008, 2, 29)}},
     {"CODIGO", "CTALALUR", "DATA", "VALOR", "HISTORICO"},
     {"00001|20101|2008-01-15|500.00|MULTA TRANSITO"}},
    {"LalurExclusoes",
     P::Ano2008,
     {"SELECT * FROM LALA WHERE (CTALALUR BETWEEN :ctaini AND :ctafim) AND (DATA BETWEEN "
      ":dataini AND :datafim) order by DATA"},
     {{"ctaini", "30000"},
      {"ctafim", "39999"},
      {"dataini", QDate(2008, 1, 1)},
      {"datafim", QDate(2008, 2, 29)}},
     {"CODIGO", "CTALALUR", "VALOR"},
     {"00002|30101|1200.00"}},
    {"LalurContasParteB",
     P::Ano2008,
     {"select CODIGO,TIPOCONTA from LALI order by CODIGO"},
     {},
     {"CODIGO", "TIPOCONTA"},
     {"00001|D", "00002|C", "00003|D", "00004|D", "00005|C"}},
    // Only a positive percentage uses the balance; an empty one does not.
    {"LalurContasComUsoDeSaldo",
     P::Ano2008,
     {"select * from LALI where (not(PERUSOSLD<=0)) and (CTALALUR like '2%')"},
     {},
     {"CODIGO", "PERUSOSLD"},
     {"00001|30.00"}},
    {"LalurExclusoesComUsoDeSaldo",
     P::Ano2008,
     {"select * from LALI where (not(PERUSOSLD<=0)) and (CTALALUR like '3%')"},
     {},
     {"CODIGO"},
     {}},
    {"LalurPrejuizos",
     P::Ano2008,
     {"select CODIGO,TIPOCONTA,DATA from LALI where (CTALALUR like'4%' ) order by DATA"},
     {},
     {"CODIGO", "TIPOCONTA", "DATA"},
     {"00003|D|2007-12-31", "00004|D|2008-01-31"}},
    // The printed book: part A lines and their sums per line.
    {"LalurLivroParteA",
     P::Ano2008,
     ParteA(false),
     ParteAParams("20000", "39999"),
     {"CONTALALUR", "DATA", "SEQUENCIA", "SALDO"},
     {"20101|2008-01-15|00|500.00", "20101|2008-01-20|01|200.00", "30101|2008-01-25|00|400.00"}},
    {"LalurLivroAdicoes",
     P::Ano2008,
     ParteA(true),
     ParteAParams("20000", "29999"),
     {"CONTALALUR", "SALDOTOTAL", "DATA"},
     {"20101|700.00|2008-01-20"}},
    {"LalurLivroExclusoes",
     P::Ano2008,
     ParteA(true),
     ParteAParams("30000", "39999"),
     {"CONTALALUR", "SALDOTOTAL", "DATA"},
     {"30101|400.00|2008-01-25"}},
    // A chart line in use may not be deleted.
    {"LalurPlanoSubcontas",
     P::Ano2008,
     {"select count(CODIGO) TOTAL from LAPL where CODIGO like :CODIGO"},
     {{"CODIGO", "201%"}},
     {"TOTAL"},
     {"2"}},
    {"LalurPlanoUsoParteA",
     P::Ano2008,
     {"select count(CODIGO) TOTAL from LALA where CTALALUR = :CODIGO"},
     {{"CODIGO", "20101"}},
     {"TOTAL"},
     {"2"}},
    {"LalurPlanoUsoParteB",
     P::Ano2008,
     {"select count(CODIGO) TOTAL from LALI where CTALALUR = :CODIGO"},
     {{"CODIGO", "30000"}},
     {"TOTAL"},
     {"0"}},
};

class SqlAssetsSelect : public ::testing::TestWithParam<TSelectCase> {};

TEST_P(SqlAssetsSelect, AnswersItsRows) {
  CheckSelect(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlAssetsSelect, ::testing::ValuesIn(kSelects),
                         [](const auto& info) { return std::string(info.param.name); });

const TExecCase kExecs[] = {
    // Recalculating the write-offs drops their balance rows; depreciation rows stay.
    {"BaixasApagaSaldos",
     P::Ano2008,
     {"DELETE FROM CGAS WHERE FLAG<>\"1\""},
     {},
     1,
     "CGAS",
     "CGASB",
     {"CONTA", "NUMEROBEM", "DATA"},
     {"12101001|0010000001|2008-01-31", "12101001|0010000001|2008-02-29",
      "12101001|0010000002|2008-02-29", "12101002|0020000001|2008-01-31"}},
    // Issuing or cancelling a LALUR: the book from the closing on, the automatic part B
    // postings and accounts of the period, and everything of part B after the closing.
    {"LalurApagaLivro",
     P::Ano2008,
     {"delete from LALM where DATAENC>=:DATA"},
     {{"DATA", QDate(2008, 2, 1)}},
     1,
     "LALM",
     "LALMB",
     {"TIPOLIVRO", "CONTALALUR", "DATA"},
     {"A|11000|2008-01-31", "A|20101|2008-01-15", "A|20101|2008-01-20", "A|30101|2008-01-25",
      "B|00001|2008-01-15"}},
    {"LalurApagaPostagensAutomaticas",
     P::Ano2008,
     {"delete from LALB where (DATA>=:DATA) and (AUTOMATICO='S')"},
     {{"DATA", QDate(2008, 2, 1)}},
     1,
     "LALB",
     "LALBA",
     {"CODIGO", "DATA"},
     {"00001|2008-01-15", "00003|2008-01-31", "00004|2008-03-31"}},
    {"LalurApagaPostagensAutomaticasAspas",
     P::Ano2008,
     {"delete from LALB where (DATA>=:DATA) and (AUTOMATICO=\"S\")"},
     {{"DATA", QDate(2008, 1, 31)}},
     2,
     "LALB",
     "LALBA",
     {"CODIGO", "DATA"},
     {"00001|2008-01-15", "00004|2008-03-31"}},
    {"LalurApagaPostagensPosteriores",
     P::Ano2008,
     {"delete from LALB where (DATA>:DATA)"},
     {{"DATA", QDate(2008, 1, 31)}},
     2,
     "LALB",
     "LALBA",
     {"CODIGO", "DATA"},
     {"00001|2008-01-15", "00003|2008-01-31"}},
    {"LalurApagaContasAutomaticas",
     P::Ano2008,
     {"delete from LALI where (DATA>=:DATA) and (AUTOMATICO='S')"},
     {{"DATA", QDate(2008, 1, 31)}},
     2,
     "LALI",
     "LALIA",
     {"CODIGO"},
     {"00001", "00002", "00003"}},
    {"LalurApagaContasPosteriores",
     P::Ano2008,
     {"delete from LALI where (DATA>:DATA)"},
     {{"DATA", QDate(2008, 1, 31)}},
     1,
     "LALI",
     "LALIB",
     {"NOME"},
     {"DEPRECIACAO ACELERADA", "PREJUIZO 2007", "PREJUIZO JAN", "PROVISAO"}},
};

class SqlAssetsExec : public ::testing::TestWithParam<TExecCase> {};

TEST_P(SqlAssetsExec, ChangesTheTableAndItsIndex) {
  CheckExec(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlAssetsExec, ::testing::ValuesIn(kExecs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbe::sqltest
