// A book exported page by page (ExportReport) must be the file the whole page set made: the
// report is run and exported both ways and the two PDFs compared byte for byte, the creation
// date (the one thing the clock changes) left out; qpdf, when installed, checks the second.
// Printed directly from the print dialog it must send the bytes its whole page set sent.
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
#include "platform/print/printers.h"
#include "reporting/directprint.h"
#include "reporting/pdffilter.h"
#include "reporting/printdlg.h"
#include "reporting/printmodes.h"
#include "reporting/textfilter.h"

#include <algorithm>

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

// Pages of set that still hold their items.
inline int Guardadas(const TPageSet& set) {
  int guardadas = 0;
  for (const TPage& p : set.Pages()) guardadas += p.Items.empty() ? 0 : 1;
  return guardadas;
}

inline QByteArray Conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prints r in the print dialog's direct mode, as a user does with the preview turned off, and
// compares the printer's bytes with those of the whole page set the dialog made before; no
// finished page may keep its items while the run goes on. Answers the pages of the run.
inline int ComparaImpressaoDireta(TReport& r, const QString& pasta) {
  struct Sondas {
    ~Sondas() {
      TfrmZRPrintdlg::CapsOf = PrinterCaps;
      TfrmZRPrintdlg::PrintToFile.clear();
      TfrmZRPrintdlg::TempFolder.clear();
    }
  } sondas;
  TfrmZRPrintdlg::CapsOf = [](int) { return TPrinterCaps{2, true}; };
  TfrmZRPrintdlg::TempFolder = pasta;
  const TPageSetup folha = r.Page;
  r.Page.BottomMargin = 200;  // the direct mode's margin, as the dialog sets it for the run
  TDirectPrintJob job;
  job.OutputFile = QDir(pasta).filePath(QStringLiteral("inteiro.prn"));
  job.TempFolder = pasta;
  EXPECT_EQ(PrintDirect(r.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName), job),
            TDirectPrintResult::Printed);
  r.Page = folha;

  int paginas = 0, maisGuardadas = 0;
  const TReport::TProgressEvent antes = r.OnProgress;
  r.OnProgress = [&](TReport& rr, int n) {
    if (antes) antes(rr, n);
    paginas = n;
    maisGuardadas = std::max(maisGuardadas, Guardadas(*rr.PageSet()));
  };
  TfrmZRPrintdlg::PrintToFile = QDir(pasta).filePath(QStringLiteral("paginas.prn"));
  const QStringList nomes{QStringLiteral("Matricial")};
  const QStringList fontes{
      FontTableEntry(0, QStringLiteral("Draft 12cpi"), QStringLiteral("Draft 17cpi"))};
  {
    TfrmZRPrintdlg d(nullptr, &fontes, &nomes, true, false, 2, int(r.Page.Paper), 0, 1, true,
                     &r, nullptr);
    EXPECT_TRUE(d.Printed());
  }
  r.OnProgress = antes;
  EXPECT_EQ(maisGuardadas, 0);
  const QByteArray esperado = Conteudo(job.OutputFile);
  EXPECT_FALSE(esperado.isEmpty());
  EXPECT_TRUE(Conteudo(TfrmZRPrintdlg::PrintToFile) == esperado) << "direct print differs";
  return paginas;
}

}  // namespace pagina_a_pagina
