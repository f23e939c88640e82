// TReport: a banded report. Build it in code (bands, items, groups, sub-details, events),
// then Prepare() runs it into a TPageSet. Every Prepare is a new run: BeforePrint fires
// again, so layouts start their counters and totals afresh.
#pragma once

#include "platform/report/pageset.h"
#include "platform/report/pagesetup.h"
#include "platform/report/rbands.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;

enum class TReportOutput { Screen, Printer, Export };

class TReport {
 public:
  using TReportEvent = std::function<void(TReport&)>;
  using TNeedDataEvent = std::function<void(TReport&, bool& moreData)>;
  using TProgressEvent = std::function<void(TReport&, int pageCount)>;

  TReport();
  ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  // --- layout ---------------------------------------------------------------------------
  QString Title;
  TPageSetup Page;
  QFont Font;                   // default font of items added afterwards
  TDataSet* DataSet = nullptr;  // the detail band's records (borrowed)

  TRBand* AddBand(TRBandType type, const QString& name);
  TRChildBand* AddChild(TRBand* parent, const QString& name);  // chained under parent
  // Groups break in the order they are added, outermost first. master: nullptr for the
  // report's records, else the sub-detail whose records the group breaks.
  TRGroup* AddGroup(const QString& name, const QString& expression, TRSubDetail* master = nullptr);
  // A sub-detail under the report's records (master nullptr) or under an outer sub-detail.
  TRSubDetail* AddSubDetail(const QString& name, TDataSet* dataSet, TRSubDetail* master = nullptr);
  TRBand* FindBand(const QString& name) const;
  TRPrintable* FindItem(const QString& name) const;

  // --- events ---------------------------------------------------------------------------
  TReportEvent BeforePrint;   // start of every run
  TReportEvent AfterPrint;    // end of every run (also after a cancel)
  TReportEvent OnStartPage;   // a page begins, before its page header
  TReportEvent OnEndPage;     // a page ends, after its page footer
  TNeedDataEvent OnNeedData;  // without DataSet: asked for each detail record
  TProgressEvent OnProgress;  // after each finished page
  // A finished page, after OnEndPage and before OnProgress: a run that sets it writes each
  // page as it ends, and the page's items are let go when it returns (the page set keeps
  // the page's number and count only), so the run holds one page whatever the book's size.
  std::function<void(const TPageSet&, const TPage&)> OnPageDone;
  // The pages of the last screen run were printed or exported as they stand (the preview
  // does so without a new run): a layout records there what left the program.
  std::function<void(TReport&, TReportOutput)> AfterOutput;

  // --- run ------------------------------------------------------------------------------
  // Runs the report. The page set stays owned by the report until the next run; TakePageSet
  // hands it over. Exceptions of handlers end the run and pass on (the page set is
  // left unfinished).
  TPageSet& Prepare(TReportOutput output = TReportOutput::Screen,
                    const QString& filterName = QString());
  std::unique_ptr<TPageSet> TakePageSet();
  TPageSet* PageSet() const { return pageSet_.get(); }
  void Cancel() { cancelRequested_ = true; }  // from an event or a progress handler

  // --- state readable from events -------------------------------------------------------
  bool Running() const { return running_; }
  TReportOutput Output() const { return output_; }
  QString FilterName() const { return filterName_; }  // the export filter of the run
  int PageNumber() const;                             // the page being filled, 1-based
  int CurrentY() const { return y_; }                 // next band's top, 0.1 mm on the sheet
  int PageLength() const { return Page.Height(); }
  int PageWidth() const { return Page.Width(); }
  int BodyBottom() const;  // lowest point a body band may reach on this page
  int DetailNo() const { return detailNo_; }
  bool FirstPage() const { return PageNumber() == 1; }
  // Ends the page now and starts another (page footer, page header, column header and the
  // group headers that reprint). Ignored outside the body of a run.
  void NewPage();
  // Text measured with the engine's device (254 dpi: 1 pixel = 0.1 mm).
  int TextWidth(const QFont& font, const QString& text) const;
  int LineHeight(const QFont& font) const;
  // Value of a field name as expressions see it ("FIELD" or "dataset.FIELD").
  QVariant FieldValue(const QString& name, bool& found) const;

 private:
  friend class TRBand;
  void RegisterItem(TRPrintable* item);
  void RunLevel(TRSubDetail* level);
  std::vector<TRGroup*> GroupsOf(TRSubDetail* level) const;
  std::vector<TRSubDetail*> SubDetailsOf(TRSubDetail* level) const;
  void PrintChain(TRBand* band);
  void PrintOne(TRBand* band);
  bool IsBodyBand(const TRBand* band) const;
  static TRBandType RootType(const TRBand* band);
  void StartPage();
  void EndPage();
  void BreakPage();
  void OpenGroups(const std::vector<TRGroup*>& groups, size_t from);
  void CloseGroups(const std::vector<TRGroup*>& groups, size_t from);
  size_t FirstBreak(const std::vector<TRGroup*>& groups) const;
  void Accumulate(TRSubDetail* level);
  void CheckCancel();

  std::vector<std::unique_ptr<TRBand>> bands_;  // in creation order
  std::vector<TRExpr*> exprItems_;              // items with aggregates, borrowed from bands
  std::unique_ptr<TPageSet> pageSet_;
  TPage* page_ = nullptr;  // the page being filled
  TReportOutput output_ = TReportOutput::Screen;
  QString filterName_;
  int y_ = 0;
  int bodyTop_ = 0;  // y where the page's body started (after headers and reprints)
  int detailNo_ = 0;
  bool running_ = false;
  bool inBody_ = false;        // records are being printed: NewPage is allowed
  bool breakingPage_ = false;  // page footer/header sequence running
  bool cancelRequested_ = false;
  bool pageOpen_ = false;                 // StartPage ran, EndPage not yet
  bool pageHasRecords_ = false;           // a body band other than a group header is on the page
  std::vector<TRGroup*> openGroups_;      // headers printed, footers not yet, outermost first
  std::vector<TRSubDetail*> levelStack_;  // levels being printed, outermost first (null: report)
};
