#include "reporting/csvfilter.h"

#include "exportpeers.h"
#include "platform/report/exportfilter.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

TEST(CsvFilterTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {{"Caixa", "Caixa"},
               {"1.500,00", "\"1.500,00\""},
               {"diz \"oi\"", "\"diz \"\"oi\"\"\""},
               {" lado", "\" lado\""},
               {"", ""},
               {"a\nb", "\"a\nb\""}};
  for (const auto& c : cases)
    EXPECT_EQ(TRptCommaSeparatedFilter::Field(QString::fromUtf8(c.text)),
              QString::fromUtf8(c.field));
}

TEST(CsvFilterTest, PythonCsvReadsTheFixtureReportRows) {
  if (!HasPeer(kPython)) GTEST_SKIP() << "python3 missing";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("relatorio.csv"));
  FixtureReport fixture;
  TRptCommaSeparatedFilter filter(path);
  ExportPageSet(FixturePages(fixture, TRptCommaSeparatedFilter::kFilterName), filter);
  const QByteArray bytes = ReadAll(path);
  EXPECT_TRUE(bytes.contains("\r\n"));
  EXPECT_TRUE(bytes.contains("M\xEAs 01"));  // Windows-1252
  QProcess p;
  p.start(kPython, {QStringLiteral("-c"),
                    QStringLiteral("import sys, csv, json\n"
                                   "print(json.dumps(list(csv.reader(open(sys.argv[1], "
                                   "encoding='cp1252', newline='')))))\n"),
                    path});
  p.waitForFinished(60000);
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QList<QStringList> rows;
  for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue& c : r.toArray())
      if (!c.toString().isEmpty()) cells << c.toString();
    if (!cells.isEmpty()) rows << cells;  // empty lines of the pages left aside
  }
  const QList<QStringList> expected = {{"D I A R I O    G E R A L", "FOLHA: 1"},
                                       {"Mês 01"},
                                       {"1110001", "Saldo de abertura", "1.500,00"},
                                       {"1120003", "Pagamento de água e luz", "(230,45)"},
                                       {"3110001", "Receita de serviços § 2º", "12.345,67"},
                                       {"Total do mês", "13.615,22"},
                                       {"D I A R I O    G E R A L", "FOLHA: 2"},
                                       {"Mês 02"},
                                       {"1110001", "Transferência à filial", "800,00"},
                                       {"4110002", "Manutenção da impressora", "99,90"},
                                       {"4110003", "Depreciação de máquinas", "1.234.567,80"},
                                       {"Total do mês", "1.235.467,70"},
                                       {"Fim do relatório"}};
  EXPECT_EQ(rows, expected);
}

// Texts a spreadsheet would take for formulas (a history "=HYPERLINK(...)", "=1+1", "+x",
// "-x", "@x") are written so that it takes them as text; numbers, signed ones too, stay
// numbers. Read back by LibreOffice, which evaluates what it takes for a formula.
TEST(CsvFilterTest, FormulaLikeTextsStayTextInASpreadsheet) {
  const struct {
    const char* texto;
    const char* campo;
  } casos[] = {
      {"=1+1", "'=1+1"},
      {"=HYPERLINK(\"http://x\";\"NF 10\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"NF 10\"\")\""},
      {"+SOMA(A1)", "'+SOMA(A1)"},
      {"-A1", "'-A1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-100", "-100"},
      {"+5", "+5"},
      {"-1.234,56", "\"-1.234,56\""},
      {"NF 10", "NF 10"}};
  for (const auto& c : casos)
    EXPECT_EQ(TRptCommaSeparatedFilter::Field(QString::fromUtf8(c.texto)),
              QString::fromUtf8(c.campo))
        << c.texto;
  const QString soffice = QStringLiteral("/usr/bin/soffice");
  if (!HasPeer(soffice) || !HasPeer(kPython)) GTEST_SKIP() << "LibreOffice or python3 missing";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("diario.csv"));
  TPageSet set = MakeGridSet(1);
  const QStringList historicos = {
      QStringLiteral("=HYPERLINK(\"http://exemplo.invalid\";\"NF 10\")"), QStringLiteral("=1+1"),
      QStringLiteral("@SUM(A1)"), QStringLiteral("-A1")};
  for (int i = 0; i < historicos.size(); ++i) {
    AddText(set.Page(0), 1, i + 3, historicos[i]);
    AddText(set.Page(0), 60, i + 3, QStringLiteral("-100"));
  }
  {
    TRptCommaSeparatedFilter filter(path);
    ExportPageSet(set, filter);
    ASSERT_FALSE(filter.Aborted());
  }
  bool ok = false;
  const QString saida = dir.filePath(QStringLiteral("lo"));
  RunPeer(soffice,
          {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
           QStringLiteral("--outdir"), saida, path},
          &ok);
  ASSERT_TRUE(ok);
  QProcess p;
  p.start(kPython, {QStringLiteral("-c"),
                    QStringLiteral("import sys, csv, json\n"
                                   "print(json.dumps([[c for c in r if c] for r in "
                                   "csv.reader(open(sys.argv[1], newline=''))]))\n"),
                    saida + QStringLiteral("/diario.csv")});
  p.waitForFinished(60000);
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QList<QStringList> linhas;
  for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList celulas;
    for (const QJsonValue& c : r.toArray()) celulas << c.toString();
    if (!celulas.isEmpty()) linhas << celulas;
  }
  ASSERT_EQ(linhas.size(), historicos.size());
  for (int i = 0; i < historicos.size(); ++i) {
    // the text as typed (behind the apostrophe that kept it text), never its result
    EXPECT_EQ(linhas[i].value(0), QLatin1Char('\'') + historicos[i]);
    EXPECT_EQ(linhas[i].value(1), QStringLiteral("-100"));  // a number, as a number
  }
}

}  // namespace
