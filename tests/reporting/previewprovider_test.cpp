#include "reporting/previewprovider.h"

#include "platform/report/pageset.h"
#include "platform/report/report.h"
#include "report_fixture.h"
#include "reporting/preview.h"
#include "reporting/printmodes.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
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

}  // namespace
