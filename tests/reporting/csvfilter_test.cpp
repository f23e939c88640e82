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

TEST(CsvFilterTest, AnUncreatableFileAborts) {
  QTemporaryDir dir;
  TPageSet set = MakeGridSet(1);
  TRptCommaSeparatedFilter filter(dir.filePath(QStringLiteral("nao/existe.csv")));
  ExportPageSet(set, filter);
  EXPECT_TRUE(filter.Aborted());
}

}  // namespace
