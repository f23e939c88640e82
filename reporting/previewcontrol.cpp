#include "reporting/previewcontrol.h"

#include "platform/report/pageset.h"
#include "platform/report/renderer.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

TRptPreview::TRptPreview(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("RpPreview1"));
  setAlignment(Qt::AlignCenter);
  setBackgroundRole(QPalette::Dark);
  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("imgPagina"));
  setWidget(image_);
  setWidgetResizable(false);
}

void TRptPreview::SetPageSet(TPageSet* pageSet) {
  pageSet_ = pageSet;
  position_ = TPreviewPosition();
  position_.SetZoom(Zoom());
  PagesChanged();
  position_.First();
  Redraw();
}

void TRptPreview::PagesChanged() {
  const int page = position_.PageNumber();
  position_.SetPageCount(pageSet_ ? pageSet_->PageCount() : 0);
  if (page != position_.PageNumber() || page <= 1) Redraw();
}

void TRptPreview::SetPageNumber(int page) {
  position_.GoTo(page);
  Redraw();
}

void TRptPreview::Navigate(int tag) {
  position_.Navigate(tag);
  Redraw();
}

void TRptPreview::SetZoom(int percent) {
  position_.SetZoom(percent);
  Redraw();
}

double TRptPreview::ScreenDpi() const {
  const int dpi = logicalDpiX();
  return dpi > 0 ? dpi : 96.0;
}

QSize TRptPreview::SheetSize() const {
  if (!pageSet_) return QSize();
  return QSize(pageSet_->Setup.Width(), pageSet_->Setup.Height());
}

void TRptPreview::ZoomToFit() {
  SetZoom(TPreviewPosition::FitZoom(SheetSize(), viewport()->size(), ScreenDpi()));
}

void TRptPreview::ZoomToWidth() {
  // The vertical scroll bar takes part of the width once the page is taller than the window.
  QSize room = viewport()->size();
  if (!verticalScrollBar()->isVisible()) room.rwidth() -= verticalScrollBar()->sizeHint().width();
  SetZoom(TPreviewPosition::WidthZoom(SheetSize(), room, ScreenDpi()));
}

QImage TRptPreview::PageImage() const {
  if (!pageSet_ || PageNumber() < 1 || PageNumber() > pageSet_->PageCount()) return QImage();
  return RenderPageImage(*pageSet_, PageNumber() - 1, ScreenDpi() * Zoom() / 100.0);
}

void TRptPreview::Redraw() {
  const QImage page = PageImage();
  if (page.isNull()) {
    image_->clear();
    image_->resize(0, 0);
    return;
  }
  image_->setPixmap(QPixmap::fromImage(page));
  image_->resize(page.size());
}
