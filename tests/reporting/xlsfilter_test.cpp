#include "reporting/xlsfilter.h"

#include "reporting/xlsfiltercells.h"

#include "exportpeers.h"
#include "platform/report/exportfilter.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Every cell xlrd reads: [row, column, type (1 text, 2 number), value].
QJsonArray XlrdCells(const QString& path, bool* ok) {
  const QString script = QStringLiteral(
      "import sys, json, xlrd\n"
      "sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "print(json.dumps([[r, c, sh.cell_type(r, c), sh.cell_value(r, c)]\n"
      "  for r in range(sh.nrows) for c in range(sh.ncols) if sh.cell_type(r, c)]))\n");
  return PythonJson(script, path, ok);
}

class XlsFilterTest : public ::testing::Test {
 protected:
  // Sheets whose grid starts at the sheet's corner: grid line n is row n of the page.
  static TPageSet GridSet(int pages) {
    TPageSet set = MakeGridSet(pages);
    set.Setup.LeftMargin = set.Setup.TopMargin = 0;
    return set;
  }
  QByteArray Export(const TPageSet& set) {
    TRptXLSFilter filter(path);
    ExportPageSet(set, filter);
    return ReadAll(path);
  }
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("relatorio.xls"));
};

TEST_F(XlsFilterTest, RecordsNumbersLabelsAndEmptyCells) {
  TPageSet set = GridSet(1);
  AddText(set.Page(0), 1, 2, QStringLiteral("1.234,56"));
  AddText(set.Page(0), 20, 2, QStringLiteral("Caixa"));
  AddText(set.Page(0), 20, 1, QStringLiteral("   "));  // blank: no record
  const QByteArray xls = Export(set);
  ASSERT_TRUE(
      xls.startsWith(QByteArray("\x09\x08\x06\x00\x00\x00\x10\x00\x00\x00\x00\x02\x0A\x00", 14) +
                     QByteArray(10, '\0')));
  EXPECT_TRUE(xls.endsWith(QByteArray("\x0A\x00\x00\x00", 4)));
  // Line 3 of the first page is row 2: NUMBER 1234.56 in column 0, LABEL in column 1.
  const qsizetype n = xls.indexOf(QByteArray("\x03\x00\x0F\x00\x02\x00\x00\x00", 8));
  ASSERT_GE(n, 0);
  EXPECT_EQ(qFromLittleEndian<double>(xls.constData() + n + 11), 1234.56);
  EXPECT_TRUE(
      xls.contains(QByteArray("\x04\x00\x0D\x00\x02\x00\x01\x00\x00\x00\x00\x05"
                              "Caixa",
                              17)));
  EXPECT_EQ(xls.count(QByteArray("\x04\x00", 2)), 1);
}

TEST_F(XlsFilterTest, WhatReadsAsANumber) {
  const struct {
    const char* text;
    bool number;
    double value;
  } cases[] = {{"1.234,56", true, 1234.56}, {"-12,5", true, -12.5}, {"1110001", true, 1110001},
               {"(230,45)", false, 0},      {"R$ 10,00", false, 0}, {"Caixa", false, 0},
               {"12/01/2024", false, 0},    {"inf", false, 0},      {"-", false, 0},
               {"1,2,3", false, 0},         {" 7 ", true, 7}};
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(CellNumber(QString::fromUtf8(c.text), v), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(XlsFilterTest, LongTextsAreCutTo255AndRowsRunOnAcrossPages) {
  TPageSet set = GridSet(2);
  AddText(set.Page(0), 1, 0, QString(300, u'x'));
  AddText(set.Page(0), 1, 3, QStringLiteral("fim 1"));
  AddText(set.Page(1), 1, 0, QStringLiteral("início 2"));
  const QByteArray xls = Export(set);
  EXPECT_TRUE(xls.contains(QByteArray("\x04\x00\x07\x01\x00\x00\x00\x00\x00\x00\x00\xFF", 12) +
                           QByteArray(255, 'x') + QByteArray("\x04\x00", 2)));
  // Page 1 has four lines (rows 0 to 3), so page 2 starts at row 4.
  EXPECT_TRUE(xls.contains(QByteArray("\x04\x00\x10\x00\x04\x00\x00\x00", 8)));
}

TEST_F(XlsFilterTest, XlrdReadsTheFixtureReport) {
  if (!HasPeer(kPeerPython)) GTEST_SKIP() << "python3 missing";
  FixtureReport fixture;
  Export(FixturePages(fixture, TRptXLSFilter::kFilterName));
  bool ok = false;
  const QJsonArray cells = XlrdCells(path, &ok);
  ASSERT_TRUE(ok);
  QMap<QString, QJsonArray> byText;  // text or number -> [row, column, type]
  for (const QJsonValue& v : cells) {
    const QJsonArray c = v.toArray();
    const QString key =
        c[2].toInt() == 2 ? QString::number(c[3].toDouble(), 'f', 2) : c[3].toString();
    byText[key] = c;
  }
  auto at = [&](const QString& key) {
    EXPECT_TRUE(byText.contains(key)) << key.toStdString();
    return byText.value(key);
  };
  // Texts keep their accents; amounts are numbers; the amounts' column is one column.
  EXPECT_EQ(at(QStringLiteral("Pagamento de água e luz"))[2].toInt(), 1);
  EXPECT_FALSE(byText.contains(QStringLiteral("-230.45")));  // in parentheses: a text
  EXPECT_EQ(at(QStringLiteral("(230,45)"))[2].toInt(), 1);
  const QJsonArray amount = at(QStringLiteral("1500.00"));
  EXPECT_EQ(amount[2].toInt(), 2);
  const QJsonArray total = at(QStringLiteral("1235467.70"));
  EXPECT_EQ(total[1].toInt(), amount[1].toInt());
  EXPECT_EQ(at(QStringLiteral("Saldo de abertura"))[0].toInt(), amount[0].toInt());
  // Rows run on: page 2's lines come after page 1's.
  EXPECT_GT(at(QStringLiteral("Transferência à filial"))[0].toInt(),
            at(QStringLiteral("Receita de serviços § 2º"))[0].toInt());
  EXPECT_GT(at(QStringLiteral("Fim do relatório"))[0].toInt(), total[0].toInt());
}

// Pages of linhas text lines each, from the sheet's corner: a row of the sheet per line.
TPageSet LinhasEmPaginas(int paginas, int linhas) {
  TPageSet set = MakeGridSet(paginas);
  set.Setup.LeftMargin = set.Setup.TopMargin = 0;
  set.Setup.CustomHeight = int((linhas + 1) * LineUnits()) + 1;
  for (int p = 0; p < paginas; ++p)
    for (int l = 0; l < linhas; ++l)
      AddText(set.Page(p), 0, l, QStringLiteral("p%1 l%2").arg(p + 1).arg(l + 1));
  return set;
}

// The sheet's 65,536 rows: a report of that many lines is written whole and LibreOffice reads
// its last line; one line more is refused before anything is written, naming the limit, and
// the file that was there stays (the sheet used to end at row 65,536 and call it a success).
TEST_F(XlsFilterTest, AllTheSheetsRowsAreWrittenAndALongerReportIsRefusedBeforeWriting) {
  TPageSet cheio = LinhasEmPaginas(16, 4096);
  TRptXLSFilter filtro(path);
  ExportPageSet(cheio, filtro);
  ASSERT_FALSE(filtro.Aborted()) << filtro.FailureText().toStdString();
  // our own reading of the records: the last LABEL is on row 65,535 (rows count from 0)
  const QByteArray b = ReadAll(path);
  int ultimaLinha = -1;
  for (qsizetype i = 0; i + 4 <= b.size();) {
    const quint16 tipo = qFromLittleEndian<quint16>(b.constData() + i);
    const quint16 tamanho = qFromLittleEndian<quint16>(b.constData() + i + 2);
    if (tipo == 0x0004) ultimaLinha = qFromLittleEndian<quint16>(b.constData() + i + 4);
    i += 4 + tamanho;
  }
  EXPECT_EQ(ultimaLinha, 65535);
  const QString soffice = QStringLiteral("/usr/bin/soffice");
  if (HasPeer(soffice)) {
    bool ok = false;
    const QString saida = dir.filePath(QStringLiteral("lo"));
    RunPeer(
        soffice,
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
         QStringLiteral("--outdir"), saida, path},
        &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> linhas = ReadAll(saida + QStringLiteral("/relatorio.csv")).split('\n');
    QList<QByteArray> cheias;
    for (const QByteArray& l : linhas)
      if (!l.trimmed().isEmpty()) cheias << l.trimmed();
    ASSERT_EQ(cheias.size(), 65536);
    EXPECT_EQ(cheias.first(), "p1 l1");
    EXPECT_EQ(cheias.last(), "p16 l4096");
  }

  const QByteArray antes = ReadAll(path);
  TPageSet longo = LinhasEmPaginas(16, 4096);
  AddText(longo.Page(15), 0, 4096, QStringLiteral("uma linha a mais"));
  TRptXLSFilter recusado(path);
  ExportPageSet(longo, recusado);
  EXPECT_TRUE(recusado.Aborted());
  EXPECT_TRUE(recusado.FailureText().contains(QStringLiteral("65.536")))
      << recusado.FailureText().toStdString();
  EXPECT_TRUE(recusado.FailureText().contains(QStringLiteral("65.537")))
      << recusado.FailureText().toStdString();
  EXPECT_EQ(ReadAll(path), antes);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("relatorio*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("relatorio.xls")});
}

}  // namespace
