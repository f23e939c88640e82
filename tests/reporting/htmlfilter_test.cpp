#include "reporting/htmlfilter.h"

#include "exportpeers.h"
#include "platform/report/exportfilter.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The tables of the file as Python's HTML parser reads them: [table][row][cell].
QJsonArray ParsedTables(const QString& path, bool* ok) {
  const QString script = QStringLiteral(
      "import sys, json\n"
      "from html.parser import HTMLParser\n"
      "class P(HTMLParser):\n"
      "  def __init__(s):\n"
      "    super().__init__(); s.tables = []; s.cell = None\n"
      "  def handle_starttag(s, tag, attrs):\n"
      "    if tag == 'table': s.tables.append([])\n"
      "    elif tag == 'tr': s.tables[-1].append([])\n"
      "    elif tag == 'td': s.cell = ''\n"
      "  def handle_endtag(s, tag):\n"
      "    if tag == 'td': s.tables[-1][-1].append(s.cell); s.cell = None\n"
      "  def handle_data(s, data):\n"
      "    if s.cell is not None: s.cell += data\n"
      "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
      "print(json.dumps(p.tables))\n");
  return PythonJson(script, path, ok);
}

QStringList Row(const QJsonArray& table, int row) {
  QStringList cells;
  for (const QJsonValue& v : table.at(row).toArray()) cells << v.toString();
  return cells;
}

TEST(HtmlFilterTest, FixtureReportIsOneTablePerPageWithTheLinesAsRows) {
  if (!HasPeer(kPeerPython)) GTEST_SKIP() << "python3 missing";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("relatorio.htm"));
  FixtureReport fixture;
  fixture.r.Title = QStringLiteral("Diário <geral> & razão");
  TRptHTMLDocumentFilter filter(path);
  ExportPageSet(FixturePages(fixture, TRptHTMLDocumentFilter::kFilterName), filter);
  const QByteArray html = ReadAll(path);
  EXPECT_TRUE(html.contains("<title>Diário &lt;geral&gt; &amp; razão</title>"));
  EXPECT_TRUE(html.contains("<td class=\"n\">(230,45)</td>"));
  bool ok = false;
  const QJsonArray tables = ParsedTables(path, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(tables.size(), 2);
  const QJsonArray first = tables[0].toArray();
  ASSERT_GE(first.size(), 6);
  EXPECT_EQ(Row(first, 0).join(u'|').simplified(), "D I A R I O G E R A L|||FOLHA: 1|");
  EXPECT_TRUE(Row(first, 2).contains(QStringLiteral("Mês 01")));
  EXPECT_EQ(Row(first, 3).filter(QRegularExpression(QStringLiteral("."))),
            (QStringList{"1110001", "Saldo de abertura", "1.500,00"}));
  EXPECT_EQ(Row(first, 4).filter(QRegularExpression(QStringLiteral("."))),
            (QStringList{"1120003", "Pagamento de água e luz", "(230,45)"}));
  EXPECT_EQ(Row(first, 1), QStringList{QString()});  // a line without text
  const QJsonArray second = tables[1].toArray();
  EXPECT_TRUE(Row(second, second.size() - 1).contains(QStringLiteral("Fim do relatório")));
}

}  // namespace
