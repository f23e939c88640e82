// How reports reach the preview: the provider that gives each preview its window, the
// values every new window copies, and the calls that preview a page set or a running report
// and return once the window has closed.
#pragma once

#include <QStringList>
#include <memory>

class QWidget;
class TPageSet;
class TReport;

// Copied into each new window: the report prints condensed; the installed printers' names
// and their font-table entries, in printer-index order (borrowed; nullptr: none).
extern bool PreviewCondensado;
extern const QStringList* PreviewNomesImpressoras;
extern const QStringList* PreviewFontesImpressoras;

// The engine's preview provider: gives each preview its window.
class TRptPreviewInterface {
 public:
  virtual ~TRptPreviewInterface() = default;
  virtual QWidget* Show(TPageSet& pageSet, TReport* report) = 0;
  virtual QWidget* ShowModal(TPageSet& pageSet, TReport* report) = 0;
};

class TRptMDIPreviewInterface : public TRptPreviewInterface {
 public:
  // Both make a TfrmZRPrintPreview, fill it from the globals and show it without waiting.
  // Show frees the window when it closes; the window of ShowModal is freed by its caller
  // (PreviewPageSet) once the preview has ended.
  QWidget* Show(TPageSet& pageSet, TReport* report) override;
  QWidget* ShowModal(TPageSet& pageSet, TReport* report) override;
};

// The registered provider (owned); nullptr unregisters. Returns the one it replaced.
std::unique_ptr<TRptPreviewInterface> RegisterPreviewInterface(
    std::unique_ptr<TRptPreviewInterface> provider);
// Shows pageSet (made by report, or nullptr) through the registered provider and returns
// when the window has ended the preview. False when no provider is registered.
bool PreviewPageSet(TPageSet& pageSet, TReport* report);
// Runs report with its preview open: the window shows each page as it is built and can be
// closed meanwhile, which cancels the run. Returns when the window has ended the preview;
// errors of the run pass on after the window is freed. False without a provider.
bool PreviewReport(TReport& report);
