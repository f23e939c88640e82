// The interface every export filter implements. ExportPageSet drives a filter over a page
// set: Start, then per page NewPage, one call per item in drawing order, EndPage; Finish.
// Positions and sizes arrive in 0.1 mm; each filter converts them to its own unit.
#pragma once

#include <QString>

class TPageSet;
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

  // A filter that cannot write its output aborts; the driver then sends no more pages but
  // still calls Finish.
  bool Aborted() const { return aborted_; }

 protected:
  void Abort() { aborted_ = true; }

 private:
  bool aborted_ = false;
};

void ExportPageSet(const TPageSet& pageSet, TExportFilter& filter);
