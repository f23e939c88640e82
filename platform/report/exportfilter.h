// The interface every export filter implements. ExportPageSet drives a filter over a page
// set: Start, then per page NewPage, one call per item in drawing order, EndPage; Finish.
// Positions and sizes arrive in 0.1 mm; each filter converts them to its own unit.
#pragma once

#include <QString>

class QByteArray;
class QFileDevice;
namespace platform::os {
class TTreeSaveFile;
}  // namespace platform::os
class TPageSet;
class TReport;
struct TPage;
struct TPageItem;

class TExportFilter {
 public:
  virtual ~TExportFilter() = default;

  virtual QString FilterName() const = 0;
  virtual QString Description() const { return FilterName(); }
  virtual QString FileExtension() const { return QString(); }

  // The page set gives the title, page count, paper (Setup.Width/Height) and default font.
  virtual void Start(const TPageSet& pageSet) = 0;
  virtual void NewPage(const TPage& page) = 0;
  // A line of text: X/Y/Width/Height, Font, Color, Background, Align and Text of the item.
  virtual void TextOut(const TPageItem& item) = 0;
  virtual void Line(const TPageItem& item) { (void)item; }
  virtual void Shape(const TPageItem& item) { (void)item; }  // Rectangle and Ellipse
  virtual void Picture(const TPageItem& item) { (void)item; }
  virtual void EndPage(const TPage& page) = 0;
  virtual void Finish() = 0;

  // Whether Start reads the pages themselves (a filter that sizes its output by every page):
  // such a filter gets the whole page set after the run instead of each page as it ends.
  virtual bool NeedsWholePageSet() const { return false; }

  // The run feeding the filter page by page failed or was cancelled: Finish then keeps the
  // file that was there before.
  void AbortRun() { Abort(); }

  // A filter that cannot write its output aborts; the driver then sends no more pages but
  // still calls Finish.
  bool Aborted() const { return aborted_; }
  // Why the output was not written, in Portuguese for the user; empty while it goes well.
  const QString& FailureText() const { return failure_; }
  // The system's own words for the failure (for the error log, never shown).
  const QString& FailureDetail() const { return detail_; }

 protected:
  void Abort() { aborted_ = true; }
  void Abort(const QString& why, const QString& detail = QString());

  // A filter writes its output through a TTreeSaveFile, so that a failure leaves the file that
  // was there before. OpenOutput opens it (aborting with the reason when it cannot);
  // CommitOutput puts it in place of the target unless the filter aborted or any write or the
  // close failed, and answers whether it did.
  bool OpenOutput(platform::os::TTreeSaveFile& file, const QString& fileName);
  bool CommitOutput(platform::os::TTreeSaveFile& file);
  // Writes bytes whole or aborts: a save file takes a short write (the disk filling part-way)
  // for a success and would put the cut file in place.
  bool WriteOutput(platform::os::TTreeSaveFile& file, const QByteArray& bytes);
  // Aborts with the reason of an output not written whole.
  void AbortIncomplete(const QFileDevice& file);

 private:
  bool aborted_ = false;
  QString failure_;
  QString detail_;
};

void ExportPageSet(const TPageSet& pageSet, TExportFilter& filter);
// One page: NewPage, its items in drawing order, EndPage.
void ExportPage(const TPage& page, TExportFilter& filter);
// Runs the report for an export into the filter, each page written as it ends and let go, so
// that a book's memory does not grow with its pages; the output is the same as Prepare then
// ExportPageSet. Exceptions of the run pass on, and a failed or cancelled run leaves the file
// that was there before. Returns the run's page set (its pages' items already let go).
TPageSet& ExportReport(TReport& report, TExportFilter& filter);
