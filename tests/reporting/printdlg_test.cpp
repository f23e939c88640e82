#include "reporting/printdlg.h"

#include "platform/os/registry.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "report_fixture.h"
#include "reporting/directprint.h"
#include "reporting/printmodes.h"
#include "reporting/textfilter.h"
#include "tests/common/captura.h"
#include "tests/common/cups_probe.h"
#include "tests/common/pagina_a_pagina.h"
#include "tests/common/teclas_duplas.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <stdexcept>

using namespace platform::ui;

namespace {

// Two printers: a dot-matrix one with both device fonts, a colour laser without any.
class PrintDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::os::Registry::SetStoreFolder(dir.path());
    TfrmZRPrintdlg::CapsOf = [](int index) {
      return index == 0 ? TPrinterCaps{2, true} : TPrinterCaps{1 << 24, false};
    };
    TfrmZRPrintdlg::PrintToFile = dir.filePath(QStringLiteral("saida.prn"));
    TfrmZRPrintdlg::TempFolder = dir.path();
  }
  void TearDown() override {
    platform::os::Registry::SetStoreFolder(QString());
    TfrmZRPrintdlg::CapsOf = PrinterCaps;
    TfrmZRPrintdlg::PrintToFile.clear();
    TfrmZRPrintdlg::TempFolder.clear();
  }
  std::unique_ptr<TfrmZRPrintdlg> Open(int printer, bool condensed = false) {
    return std::make_unique<TfrmZRPrintdlg>(nullptr, &fonts, &names, false, condensed, 0, 9,
                                            printer, 1, false, &fixture.r, nullptr);
  }
  int Mode(const TfrmZRPrintdlg& d) {
    return d.RBnormal->isChecked()   ? 0
           : d.RBRapido->isChecked() ? 1
           : d.RBdireto->isChecked() ? 2
                                     : -1;
  }

  QTemporaryDir dir;
  QStringList names{QStringLiteral("Matricial"), QStringLiteral("Laser Cores")};
  QStringList fonts{FontTableEntry(0, QStringLiteral("Draft 12cpi"), QStringLiteral("Draft 17cpi")),
                    FontTableEntry(1, QString(), QString())};
  FixtureReport fixture;
  TextSettingsGuard guard;
};

// "Páginas" chosen shows the range's labels beside "&Tudo": every letter still reaches one
// thing, and Alt+T chooses "Tudo" again.
TEST_F(PrintDlgTest, ThePageRangeSharesNoLetterWithTudo) {
  auto d = Open(0);
  d->show();
  QApplication::setActiveWindow(d.get());
  QTest::mouseClick(d->rbpaginas, Qt::LeftButton);
  ASSERT_TRUE(d->SedtFinal->isEnabled());
  CapturaJanelaTeste(*d, QStringLiteral("printdlg_paginas"));
  const QStringList duplas = teclas::TeclasDuplas(d.get());
  EXPECT_TRUE(duplas.isEmpty()) << duplas.join('\n').toStdString();
  FieldNavigationHook::Install();  // a button's letter presses it at once
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(d->rbTudo->isChecked());
  FieldNavigationHook::Uninstall();
}

TEST_F(PrintDlgTest, ModesThePrinterOffers) {
  auto d = Open(0);
  EXPECT_TRUE(d->RBRapido->isEnabled());
  EXPECT_TRUE(d->RBdireto->isEnabled());
  EXPECT_EQ(Mode(*d), 0);
  // Condensed asked on a printer whose entry has only the 12-cpi font: no quick mode.
  fonts[0] = FontTableEntry(0, QStringLiteral("Draft 12cpi"), QString());
  EXPECT_FALSE(Open(0, true)->RBRapido->isEnabled());
  EXPECT_TRUE(Open(0, false)->RBRapido->isEnabled());
  auto laser = Open(1);
  EXPECT_FALSE(laser->RBRapido->isEnabled());
  EXPECT_FALSE(laser->RBdireto->isEnabled());
  // Without a report only the normal mode is offered.
  TPageSet set;
  TfrmZRPrintdlg noReport(nullptr, &fonts, &names, true, false, 0, 9, 0, 1, false, nullptr, &set);
  EXPECT_FALSE(noReport.RBdireto->isEnabled());
  EXPECT_TRUE(noReport.btnprint->isEnabled());
  EXPECT_TRUE(noReport.btnpreview->isHidden());
}

TEST_F(PrintDlgTest, RememberedModeFallsBackToNormalAndComesBack) {
  WritePrintOption(2);
  auto laser = Open(1);
  EXPECT_EQ(Mode(*laser), 0);
  EXPECT_EQ(ReadPrintOption(), 0);  // the fall-back is written
  laser.reset();

  WritePrintOption(1);
  auto d = Open(1);
  EXPECT_EQ(Mode(*d), 0);
  d->cmbprinter->setCurrentIndex(0);
  d->cmbprinterChange();
  EXPECT_EQ(Mode(*d), 1);  // the remembered quick mode is back
  EXPECT_EQ(d->PrintMode(), 1);
  d->RBdireto->setChecked(true);
  EXPECT_EQ(ReadPrintOption(), 2);
  EXPECT_FALSE(d->cbComprimido->isHidden());
  d->RBnormal->setChecked(true);
  EXPECT_TRUE(d->cbComprimido->isHidden());
}

TEST_F(PrintDlgTest, SmallHandlers) {
  auto d = Open(0);
  EXPECT_FALSE(d->sedtInicio->isEnabled());
  d->rbpaginas->setChecked(true);
  d->rbpaginasClick();
  EXPECT_TRUE(d->SedtFinal->isEnabled());
  d->sedtInicio->setValue(5);
  d->SedtFinal->setValue(3);
  d->sedtInicioExit();
  EXPECT_EQ(d->SedtFinal->value(), 5);

  d->SedtCopias->setValue(3);
  EXPECT_EQ(d->Copies(), 3);
  d->cbpaper->setCurrentIndex(4);
  d->cbpaperChange();
  EXPECT_EQ(d->PaperCode(), 5);
  d->SetPaper(kCustomPaperCode);  // not listed: the selection stays
  EXPECT_EQ(d->CurrentPaper(), 5);

  {
    ScopedResponder answers;
    answers.Expect(mrOk)
        .WithText(QStringLiteral("Margem inválida!"))
        .WithCaption(QStringLiteral("ATENÇÃO !"));
    d->deslocamento->setValue(12);
    d->deslocamentoExit();
  }
  EXPECT_EQ(d->deslocamento->value(), 0);
  d->deslocamento->setValue(-10);
  d->deslocamentoExit();  // within range: no box
  EXPECT_EQ(d->deslocamento->value(), -10);

  // Enter moves the focus on instead of printing.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(d->rbTudo, &enter);
  EXPECT_EQ(d->focusWidget(), d->SedtCopias);
  QCoreApplication::sendEvent(d->RBRapido, &enter);
  EXPECT_EQ(d->focusWidget(), d->btnprint);
  EXPECT_EQ(d->result(), 0);

  d->btnpreviewClick();
  EXPECT_EQ(d->result(), TfrmZRPrintdlg::mrVisualizar);
  d->btncancelarClick();
  EXPECT_EQ(d->result(), TfrmZRPrintdlg::mrCancelar);
}

TEST_F(PrintDlgTest, MarginShiftAppliesToTheRunAndIsPutBack) {
  int left = 0, right = 0;
  fixture.r.BeforePrint = [&](TReport& r) {
    left = r.Page.LeftMargin;
    right = r.Page.RightMargin;
  };
  auto d = Open(0);
  d->deslocamento->setValue(5);
  d->btnprintClick();
  EXPECT_EQ(d->result(), TfrmZRPrintdlg::mrImprimir);
  EXPECT_EQ(left, 150);
  EXPECT_EQ(right, 50);
  EXPECT_EQ(fixture.r.Page.LeftMargin, 100);
  EXPECT_EQ(fixture.r.Page.RightMargin, 100);
  EXPECT_TRUE(ReadAll(TfrmZRPrintdlg::PrintToFile).startsWith("%PDF"));
}

TEST_F(PrintDlgTest, PrintAtOnceInDirectModeUsesTheCondensedFlagForBoth) {
  TfrmZRPrintdlg d(nullptr, &fonts, &names, true, true, 2, 9, 0, 1, true, &fixture.r, nullptr);
  EXPECT_TRUE(d.Printed());
  EXPECT_FALSE(d.isVisible());
  const QByteArray bytes = ReadAll(TfrmZRPrintdlg::PrintToFile);
  EXPECT_TRUE(bytes.startsWith(DirectStartSequence() + DirectLinePrefix(true, true)));
  EXPECT_EQ(fixture.r.Page.BottomMargin, 100);  // 20 mm only for the run
}

// The direct mode runs the report into the printer's text a page at a time: no finished page
// keeps its items while the run goes on, and the printer gets the bytes the whole set gives.
TEST_F(PrintDlgTest, DirectModeRunsTheReportPageByPage) {
  const TPageSetup page = fixture.r.Page;
  fixture.r.Page.Paper = TPaperSize(9);
  fixture.r.Page.BottomMargin = 200;
  TDirectPrintJob job;
  job.OutputFile = dir.filePath(QStringLiteral("inteiro.prn"));
  job.TempFolder = dir.path();
  ASSERT_EQ(PrintDirect(fixture.r.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName),
                        job),
            TDirectPrintResult::Printed);
  const QByteArray whole = ReadAll(job.OutputFile);
  fixture.r.Page = page;

  int pages = 0, mostHeld = 0;
  fixture.r.OnProgress = [&pages, &mostHeld](TReport& r, int count) {
    pages = count;
    mostHeld = std::max(mostHeld, pagina_a_pagina::Guardadas(*r.PageSet()));
  };
  TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, 2, 9, 0, 1, true, &fixture.r, nullptr);
  EXPECT_TRUE(d.Printed());
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(mostHeld, 0);
  EXPECT_EQ(ReadAll(TfrmZRPrintdlg::PrintToFile), whole);
}

// One copy of a report is printed as it runs: the run keeps no finished page's items, in the
// normal mode and in the quick one.
TEST_F(PrintDlgTest, NormalAndQuickModesPrintTheReportPageByPage) {
  if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext"))) GTEST_SKIP() << "no pdftotext";
  int mostHeld = 0;
  fixture.r.OnProgress = [&mostHeld](TReport& r, int) {
    mostHeld = std::max(mostHeld, pagina_a_pagina::Guardadas(*r.PageSet()));
  };
  for (const int mode : {0, 1}) {
    mostHeld = 0;
    TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, mode, 9, 0, 1, true, &fixture.r,
                     nullptr);
    ASSERT_TRUE(d.Printed());
    EXPECT_EQ(fixture.r.PageSet()->PageCount(), 2);
    EXPECT_EQ(mostHeld, 0) << "mode " << mode;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"),
            {TfrmZRPrintdlg::PrintToFile, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << "mode " << mode;
    for (const char* line : {"Pagamento de água e luz", "1.234.567,80", "Fim do relatório"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " mode " << mode;
  }
}

// A run that fails after its first page went to the printer is told and leaves no print.
TEST_F(PrintDlgTest, AReportThatFailsWhilePrintingLeavesNoPrint) {
  fixture.r.OnProgress = [](TReport&, int page) {
    if (page == 1) throw std::runtime_error("falha na leitura");
  };
  for (const int mode : {0, 2}) {
    ScopedResponder answers;
    answers.Expect(mrOk).WithTextContaining(QStringLiteral("falha na leitura"));
    TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, mode, 9, 0, 1, true, &fixture.r,
                     nullptr);
    EXPECT_FALSE(d.Printed());
    EXPECT_FALSE(QFile::exists(TfrmZRPrintdlg::PrintToFile)) << "mode " << mode;
  }
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Collated copies: each copy is the whole report after the one before, printed as the report
// runs again, so that no run keeps its finished pages; the sheets are those the whole set made.
TEST_F(PrintDlgTest, CollatedCopiesPrintPageByPage) {
  if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext"))) GTEST_SKIP() << "no pdftotext";
  const QString whole = dir.filePath(QStringLiteral("inteiro.pdf"));
  {
    fixture.r.Page.Paper = TPaperSize(9);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(whole);
    TPrintOptions options;
    options.Copies = 3;
    ASSERT_TRUE(PrintPageSet(fixture.r.Prepare(TReportOutput::Printer), printer, options));
  }
  const QString expected = PdfText(whole);
  ASSERT_EQ(expected.count(QLatin1Char('\f')), 6);
  int mostHeld = 0, runs = 0;
  fixture.r.BeforePrint = [&runs](TReport&) { ++runs; };
  fixture.r.OnProgress = [&mostHeld](TReport& r, int) {
    mostHeld = std::max(mostHeld, pagina_a_pagina::Guardadas(*r.PageSet()));
  };
  TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, 0, 9, 0, 3, true, &fixture.r, nullptr);
  ASSERT_TRUE(d.Printed());
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(mostHeld, 0);
  EXPECT_EQ(PdfText(TfrmZRPrintdlg::PrintToFile), expected);
}

// Quick mode prints a page set's texts in the device font and leaves the set's own pages as
// they are.
TEST_F(PrintDlgTest, QuickModePrintsInTheDeviceFontAndLeavesTheReport) {
  TPageSet& set = fixture.r.Prepare();
  TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, 1, 9, 0, 2, true, nullptr, &set);
  EXPECT_TRUE(d.Printed());
  EXPECT_TRUE(ReadAll(TfrmZRPrintdlg::PrintToFile).startsWith("%PDF"));
  ASSERT_FALSE(set.Page(0).Items.empty());
  for (const TPageItem& item : set.Page(0).Items)
    EXPECT_EQ(item.Font.family(), QStringLiteral("Courier New"));
}

TEST_F(PrintDlgTest, QuickModeWithoutDeviceFontsIsRefused) {
  ScopedResponder answers;
  answers.Expect(mrOk)
      .WithText(QStringLiteral("A impressora selecionada não é compatível com o modo rápido!"))
      .WithCaption(QStringLiteral("Atenção!"));
  TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, 1, 9, 1, 1, true, &fixture.r, nullptr);
  EXPECT_FALSE(d.Printed());
  EXPECT_FALSE(QFile::exists(TfrmZRPrintdlg::PrintToFile));
}

// A print that fails is told to the user and the dialog answers "not printed".
TEST_F(PrintDlgTest, FailedPrintsAreReportedAndNotPrinted) {
  TfrmZRPrintdlg::PrintToFile = dir.filePath(QStringLiteral("falta/saida.prn"));
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithText(QStringLiteral(
        "A impressora selecionada não é compatível com o modo de impressão direta!"));
    auto d = Open(0);
    d->RBdireto->setChecked(true);
    d->btnprintClick();
    EXPECT_FALSE(d->Printed());
    EXPECT_EQ(d->result(), TfrmZRPrintdlg::mrCancelar);
  }
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithTextContaining(QStringLiteral("Não foi possível imprimir"));
    auto d = Open(0);
    d->RBnormal->setChecked(true);
    d->btnprintClick();
    EXPECT_EQ(d->result(), TfrmZRPrintdlg::mrCancelar);
  }
  {
    // A raw queue that does not exist.
    TfrmZRPrintdlg::PrintToFile.clear();
    const QStringList missing{QStringLiteral("ORB_FILA_QUE_NAO_EXISTE")};
    ScopedResponder answers;
    answers.Expect(mrOk).WithTextContaining(QStringLiteral("modo de impressão direta"));
    TfrmZRPrintdlg d(nullptr, &fonts, &missing, true, false, 2, 9, 0, 1, true, &fixture.r, nullptr);
    EXPECT_FALSE(d.Printed());
  }
}

TEST_F(PrintDlgTest, NormalPrintCarriesTheReportsLines) {
  if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext"))) GTEST_SKIP() << "no pdftotext";
  TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, 0, 9, 0, 1, true, &fixture.r, nullptr);
  ASSERT_TRUE(d.Printed());
  QProcess p;
  p.start(QStringLiteral("/usr/bin/pdftotext"), {TfrmZRPrintdlg::PrintToFile, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* line :
       {"D I A R I O", "Pagamento de água e luz", "1.234.567,80", "Fim do relatório"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
}

// Through a real CUPS scheduler (scripts/cups-test-setup.sh); skipped without one.
TEST_F(PrintDlgTest, CupsDirectPrintArrivesByteForByte) {
  if (!CupsQueueReady(kRawQueue)) GTEST_SKIP() << "no CUPS scheduler with queue ORB_RAW";
  const QStringList queue{kRawQueue};
  {
    TfrmZRPrintdlg toFile(nullptr, &fonts, &queue, true, false, 2, 9, 0, 2, true, &fixture.r,
                          nullptr);
    ASSERT_TRUE(toFile.Printed());
  }
  const QByteArray expected = ReadAll(TfrmZRPrintdlg::PrintToFile);
  ASSERT_FALSE(expected.isEmpty());
  TfrmZRPrintdlg::PrintToFile.clear();
  QFile::remove(kRawCapture);
  TfrmZRPrintdlg d(nullptr, &fonts, &queue, true, false, 2, 9, 0, 2, true, &fixture.r, nullptr);
  ASSERT_TRUE(d.Printed());
  EXPECT_EQ(WaitForCapture(kRawCapture), expected);
}

TEST_F(PrintDlgTest, CupsNormalPrintReachesTheQueueAsAPdfWithTheReportsLines) {
  if (!CupsQueueReady(kPdfQueue)) GTEST_SKIP() << "no CUPS scheduler with queue ORB_PDF";
  if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext"))) GTEST_SKIP() << "no pdftotext";
  TfrmZRPrintdlg::PrintToFile.clear();
  QFile::remove(kPdfCapture);
  const QStringList queue{kPdfQueue};
  TfrmZRPrintdlg d(nullptr, &fonts, &queue, true, false, 0, 9, 0, 1, true, &fixture.r, nullptr);
  ASSERT_TRUE(d.Printed());
  const QByteArray job = WaitForCapture(kPdfCapture);
  ASSERT_TRUE(job.startsWith("%PDF")) << job.left(40).toStdString();
  const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(job);
  f.close();
  QProcess p;
  p.start(QStringLiteral("/usr/bin/pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* line : {"D I A R I O", "Receita de serviços", "13.615,22", "Fim do relatório"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
}

}  // namespace
