#include "reporting/previewprovider.h"

#include "platform/report/pageset.h"
#include "platform/report/report.h"
#include "reporting/preview.h"

#include <QEventLoop>
#include <QPointer>

bool PreviewCondensado = false;
const QStringList* PreviewNomesImpressoras = nullptr;
const QStringList* PreviewFontesImpressoras = nullptr;

namespace {

std::unique_ptr<TRptPreviewInterface>& Provider() {
  static std::unique_ptr<TRptPreviewInterface> provider;
  return provider;
}

}  // namespace

namespace {

TfrmZRPrintPreview* MakePreview(TPageSet& pageSet, TReport* report, bool modal) {
  auto* window = new TfrmZRPrintPreview(nullptr, &pageSet, report);
  // A report issued from a modal dialog (the report options) would leave its preview
  // blocked behind that dialog: the waiting caller's preview is modal itself.
  if (modal) window->setWindowModality(Qt::ApplicationModal);
  window->Condensado = PreviewCondensado;
  if (PreviewNomesImpressoras) window->NomesImpressoras = *PreviewNomesImpressoras;
  if (PreviewFontesImpressoras) window->FontesImpressoras = *PreviewFontesImpressoras;
  window->CarregaImpressoras();
  window->showMaximized();
  window->RpPreview1PageAvailable(pageSet.PageCount());
  return window;
}

}  // namespace

QWidget* TRptMDIPreviewInterface::Show(TPageSet& pageSet, TReport* report) {
  TfrmZRPrintPreview* window = MakePreview(pageSet, report, false);
  QObject::connect(window, &TfrmZRPrintPreview::PreviewEnded, window, &QObject::deleteLater);
  return window;
}

QWidget* TRptMDIPreviewInterface::ShowModal(TPageSet& pageSet, TReport* report) {
  // Freed by the waiting caller once its loop has ended: the window runs pending events
  // while it fills itself, and a close among them must not free it under its own handler.
  return MakePreview(pageSet, report, true);
}

std::unique_ptr<TRptPreviewInterface> RegisterPreviewInterface(
    std::unique_ptr<TRptPreviewInterface> provider) {
  std::swap(Provider(), provider);
  return provider;
}

namespace {

// Waits until window has ended its preview, then frees it.
void WaitAndFree(QWidget* window) {
  QPointer<QWidget> alive(window);
  if (alive && alive->isVisible()) {
    QEventLoop loop;
    if (auto* preview = qobject_cast<TfrmZRPrintPreview*>(window))
      QObject::connect(preview, &TfrmZRPrintPreview::PreviewEnded, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
  }
  delete alive.data();
}

}  // namespace

bool PreviewPageSet(TPageSet& pageSet, TReport* report) {
  if (!Provider()) return false;
  QWidget* window = Provider()->ShowModal(pageSet, report);
  if (!window) return false;
  WaitAndFree(window);
  return true;
}

bool PreviewReport(TReport& report) {
  if (!Provider()) return false;
  QPointer<QWidget> window;
  const TReport::TProgressEvent layoutProgress = report.OnProgress;
  auto pageAvailable = [&window](TReport& r) {
    if (!window) {
      window = Provider()->ShowModal(*r.PageSet(), &r);
    } else if (auto* preview = qobject_cast<TfrmZRPrintPreview*>(window.data())) {
      preview->RpPreview1PageAvailable(r.PageSet()->PageCount());
    }
  };
  report.OnProgress = [&](TReport& r, int pages) {
    if (layoutProgress) layoutProgress(r, pages);
    // The window keeps the whole book: a finished page is held packed, unpacked when shown.
    r.PageSet()->Pack(pages - 1);
    pageAvailable(r);
  };
  try {
    report.Prepare(TReportOutput::Screen);
  } catch (...) {
    report.OnProgress = layoutProgress;
    delete window.data();
    throw;
  }
  report.OnProgress = layoutProgress;
  pageAvailable(report);  // the finished state (or the window of a report without pages)
  if (!window) return false;
  WaitAndFree(window);
  return true;
}
