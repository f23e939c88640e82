// TRptPreview: the control that shows one page of a page set at a zoom, inside scroll bars.
// The page shown is always one of the page set's pages (0 while it has none).
#pragma once

#include "reporting/previewlogic.h"

#include <QScrollArea>

class QLabel;
class TPageSet;

class TRptPreview : public QScrollArea {
  Q_OBJECT

 public:
  explicit TRptPreview(QWidget* parent = nullptr);

  // pageSet is borrowed and must outlive the control or be replaced first; nullptr: none.
  void SetPageSet(TPageSet* pageSet);
  TPageSet* PageSet() const { return pageSet_; }
  // Pages were added to (or replaced in) the page set: the count is read again.
  void PagesChanged();

  int PageNumber() const { return position_.PageNumber(); }
  void SetPageNumber(int page);
  void Navigate(int tag);  // 1 first, 2 prior, 3 next, 4 last

  int Zoom() const { return position_.Zoom(); }
  void SetZoom(int percent);
  void ZoomToFit();    // the whole sheet in the window
  void ZoomToWidth();  // the sheet's width in the window

  // Screen dots per inch at 100 %.
  double ScreenDpi() const;
  // The image shown: the sheet at the current page and zoom (null without a page).
  QImage PageImage() const;

 private:
  QSize SheetSize() const;
  void Redraw();

  TPageSet* pageSet_ = nullptr;  // borrowed
  TPreviewPosition position_;
  QLabel* image_ = nullptr;
};
