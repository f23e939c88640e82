// A book exported page by page (ExportReport) must be the file the whole page set made: the
// report is run and exported both ways and the two PDFs compared byte for byte, the creation
// date (the one thing the clock changes) left out; qpdf, when installed, checks the second.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "reporting/pdffilter.h"

namespace pagina_a_pagina {

inline QByteArray SemData(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray bytes = f.readAll();
  static const QRegularExpression data(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
  return QString::fromLatin1(bytes).replace(data, QStringLiteral("/CreationDate ()")).toLatin1();
}

// Runs r both ways in pasta (and page by page again, a second run of the same layout) and
// answers the pages of the run; fails the test where the files differ.
inline int ComparaPdf(TReport& r, const QString& pasta) {
  const QString inteiro = QDir(pasta).filePath(QStringLiteral("inteiro.pdf"));
  const QString paginas = QDir(pasta).filePath(QStringLiteral("paginas.pdf"));
  const QString deNovo = QDir(pasta).filePath(QStringLiteral("de_novo.pdf"));
  {
    TZRRptPDFFilter filtro(inteiro);
    ExportPageSet(r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName), filtro);
    EXPECT_FALSE(filtro.Aborted());
  }
  int contadas = 0;
  for (const QString& arquivo : {paginas, deNovo}) {
    TZRRptPDFFilter filtro(arquivo);
    const TPageSet& set = ExportReport(r, filtro);
    EXPECT_FALSE(filtro.Aborted());
    contadas = set.PageCount();
    for (const TPage& p : set.Pages()) EXPECT_TRUE(p.Items.empty()) << "page " << p.Number;
  }
  const QByteArray esperado = SemData(inteiro);
  EXPECT_FALSE(esperado.isEmpty());
  EXPECT_TRUE(SemData(paginas) == esperado) << "page by page differs";
  EXPECT_TRUE(SemData(deNovo) == esperado) << "second page-by-page run differs";
  const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
  if (!qpdf.isEmpty()) {
    QProcess p;
    p.start(qpdf, {QStringLiteral("--check"), paginas});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
  }
  return contadas;
}

}  // namespace pagina_a_pagina
