#include "reporting/previewprovider.h"

#include "platform/report/pageset.h"
#include "platform/report/report.h"
#include "report_fixture.h"
#include "reporting/preview.h"
#include "reporting/exportsettings.h"
#include "reporting/filterlibrary.h"
#include "reporting/previewlogic.h"
#include "reporting/printmodes.h"
#include "tests/common/pagina_a_pagina.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace {

TEST(PreviewProvider, PreviewReturnsWhenTheWindowCloses) {
  FixtureReport fixture;
  TPageSet& set = fixture.r.Prepare();
  EXPECT_FALSE(PreviewPageSet(set, &fixture.r));  // no provider yet
  const QStringList names{QStringLiteral("Matricial")};
  const QStringList fonts{FontTableEntry(0, QStringLiteral("Draft"), QString())};
  PreviewNomesImpressoras = &names;
  PreviewFontesImpressoras = &fonts;
  PreviewCondensado = true;
  RegisterPreviewInterface(std::make_unique<TRptMDIPreviewInterface>());
  TfrmZRPrintPreview* seen = nullptr;
  // Closes the window once it is up (the window runs pending events while it is made).
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TfrmZRPrintPreview*>(top);
          p && p->isVisible() && p->Estado->text() == QStringLiteral("Terminado"))
        seen = p;
    if (!seen) return;
    closer.stop();
    EXPECT_TRUE(seen->Condensado);
    EXPECT_EQ(seen->cmbPrinter->count(), 1);
    EXPECT_FALSE(seen->mnuimpressaoRapida->isEnabled());  // condensed needs the 17-cpi font
    seen->close();
  });
  closer.start(10);
  EXPECT_TRUE(PreviewPageSet(set, &fixture.r));
  EXPECT_NE(seen, nullptr);
  RegisterPreviewInterface(nullptr);
  PreviewNomesImpressoras = PreviewFontesImpressoras = nullptr;
  PreviewCondensado = false;
}

// Reports are issued from modal dialogs (the report options): the preview a caller waits for
// must take the input, not sit blocked behind that dialog.
TEST(PreviewProvider, APreviewOpenedFromAModalDialogTakesTheInput) {
  FixtureReport fixture;
  TPageSet& set = fixture.r.Prepare();
  RegisterPreviewInterface(std::make_unique<TRptMDIPreviewInterface>());
  QDialog opcoes;
  opcoes.setWindowModality(Qt::ApplicationModal);
  opcoes.show();
  bool previaAtiva = false;
  QTimer fecha;  // once the preview is up: who takes the input, then close it
  QObject::connect(&fecha, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TfrmZRPrintPreview*>(top); p && p->isVisible()) {
        fecha.stop();
        previaAtiva = QApplication::activeModalWidget() == p;
        p->close();
      }
  });
  fecha.start(10);
  EXPECT_TRUE(PreviewPageSet(set, &fixture.r));
  EXPECT_TRUE(previaAtiva);
  RegisterPreviewInterface(nullptr);
}

// Runs the fixture's report (three months, a page each) through the registered provider.
class PreviewRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.ds->AppendRecord(
        {QStringLiteral("03"), QStringLiteral("1110001"), QStringLiteral("Saldo de março"), 10.0});
    RegisterPreviewInterface(std::make_unique<TRptMDIPreviewInterface>());
  }
  void TearDown() override { RegisterPreviewInterface(nullptr); }
  static TfrmZRPrintPreview* OpenPreview() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TfrmZRPrintPreview*>(top); p && p->isVisible()) return p;
    return nullptr;
  }
  FixtureReport fixture;
};

TEST_F(PreviewRunTest, PagesShowWhileTheyAreBuilt) {
  QStringList states;
  fixture.r.OnProgress = [&](TReport&, int pages) {
    if (TfrmZRPrintPreview* p = OpenPreview())
      states << QStringLiteral("%1 %2 %3")
                    .arg(pages)
                    .arg(p->Estado->text())
                    .arg(p->mnuSalvarRel->isEnabled());
  };
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    TfrmZRPrintPreview* p = OpenPreview();
    if (!p || p->Estado->text() != QStringLiteral("Terminado")) return;
    closer.stop();
    EXPECT_TRUE(p->mnuSalvarRel->isEnabled());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Diário - 3 páginas"));
    p->close();
  });
  closer.start(10);
  EXPECT_TRUE(PreviewReport(fixture.r));
  // The layout's own handler runs first, so the window appears after the first page.
  EXPECT_EQ(states,
            (QStringList{QStringLiteral("2 Montando... 0"), QStringLiteral("3 Montando... 0")}));
  EXPECT_TRUE(fixture.r.PageSet()->Finished());
  EXPECT_FALSE(fixture.r.OnProgress == nullptr);  // the layout's handler is put back
  EXPECT_EQ(OpenPreview(), nullptr);
}

// Closing while pages are built cancels the run; the preview call still returns.
TEST_F(PreviewRunTest, ClosingDuringTheBuildCancelsIt) {
  fixture.r.OnProgress = [&](TReport&, int pages) {
    if (pages == 2) OpenPreview()->close();
  };
  EXPECT_TRUE(PreviewReport(fixture.r));
  EXPECT_TRUE(fixture.r.PageSet()->Cancelled());
  EXPECT_EQ(fixture.r.PageSet()->PageCount(), 2);
  EXPECT_EQ(OpenPreview(), nullptr);
}

TEST_F(PreviewRunTest, AnErrorOfTheRunFreesTheWindowAndPassesOn) {
  fixture.r.OnProgress = [&](TReport&, int pages) {
    if (pages == 2) throw std::runtime_error("falha do layout");
  };
  EXPECT_THROW(PreviewReport(fixture.r), std::runtime_error);
  EXPECT_EQ(OpenPreview(), nullptr);
}

// A long book in the preview: while it is built and as the user pages through it the window
// holds a few pages' items, and what it prints and exports is what the whole set gave.
TEST_F(PreviewRunTest, ALongBookIsHeldPackedAndGoesOutUnchanged) {
  TextSettingsGuard textGuard;
  const QList<TExportFilterClass> library = (ExportSettings(), ExportFilterLibrary());
  for (int mes = 4; mes <= 12; ++mes)
    for (int i = 0; i < 25; ++i)
      fixture.ds->AppendRecord({QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')),
                                QStringLiteral("11100%1").arg(i, 2, 10, QLatin1Char('0')),
                                QStringLiteral("Lançamento nº %1 do mês").arg(i), 10.5 * i});
  const auto held = pagina_a_pagina::Guardadas;
  int mostHeld = 0, pages = 0;
  fixture.r.OnProgress = [&](TReport& r, int count) {
    pages = count;
    mostHeld = std::max(mostHeld, held(*r.PageSet()));
  };
  int heldAfterPaging = -1;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    TfrmZRPrintPreview* p = OpenPreview();
    if (!p || p->Estado->text() != QStringLiteral("Terminado")) return;
    closer.stop();
    for (const int tag : {4, 2, 2, 1, 3, 3, 3, 4}) p->NavegaPagina(tag);
    EXPECT_FALSE(p->RpPreview1->PageImage().isNull());
    heldAfterPaging = held(*p->PageSet());
    p->close();
  });
  closer.start(10);
  ASSERT_TRUE(PreviewReport(fixture.r));
  ASSERT_GT(pages, 3 * TPageSet::kUnpackedPages);
  EXPECT_LE(mostHeld, TPageSet::kUnpackedPages + 1);  // the cache and the page just ended
  EXPECT_LE(heldAfterPaging, TPageSet::kUnpackedPages);

  QTemporaryDir dir;
  auto out = [&dir](const TPageSet& set, const QString& tag) {
    const QString pdf = dir.filePath(tag + QStringLiteral(".pdf"));
    const QString txt = dir.filePath(tag + QStringLiteral(".txt"));
    EXPECT_EQ(RunPreviewExport(set, TPreviewExport::Pdf, pdf), TPreviewExportResult::Written);
    EXPECT_EQ(RunPreviewExport(set, TPreviewExport::Txt, txt), TPreviewExportResult::Written);
    TfrmZRPrintdlg::CapsOf = [](int) { return TPrinterCaps{2, true}; };
    TfrmZRPrintdlg::TempFolder = dir.path();
    TfrmZRPrintdlg::PrintToFile = dir.filePath(tag + QStringLiteral(".prn"));
    const QStringList names{QStringLiteral("Matricial")};
    const QStringList fonts{
        FontTableEntry(0, QStringLiteral("Draft 12cpi"), QStringLiteral("Draft 17cpi"))};
    TPageSet& pages = const_cast<TPageSet&>(set);
    TfrmZRPrintdlg d(nullptr, &fonts, &names, true, false, pmDirect, int(set.Setup.Paper), 0, 2,
                     true, nullptr, &pages);
    EXPECT_TRUE(d.Printed());
    TfrmZRPrintdlg::CapsOf = PrinterCaps;
    TfrmZRPrintdlg::PrintToFile.clear();
    TfrmZRPrintdlg::TempFolder.clear();
    return QList<QByteArray>{pagina_a_pagina::SemData(pdf), pagina_a_pagina::Conteudo(txt),
                             pagina_a_pagina::Conteudo(dir.filePath(tag + QStringLiteral(".prn")))};
  };
  const std::unique_ptr<TPageSet> shown = fixture.r.TakePageSet();
  const QList<QByteArray> fromPreview = out(*shown, QStringLiteral("previa"));
  EXPECT_LE(held(*shown), TPageSet::kUnpackedPages);
  fixture.r.OnProgress = nullptr;
  const QList<QByteArray> fromWhole = out(fixture.r.Prepare(), QStringLiteral("inteiro"));
  EXPECT_EQ(held(*fixture.r.PageSet()), pages);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(fromWhole[i].isEmpty()) << i;
    EXPECT_TRUE(fromPreview[i] == fromWhole[i]) << "output " << i << " differs";
  }
  const QList<TExportFilterClass> now = ExportFilterLibrary();
  for (const TExportFilterClass& c : now) UnregisterExportFilter(c.Name);
  for (const TExportFilterClass& c : library) RegisterExportFilter(c);
}

}  // namespace
