#include "platform/report/renderer.h"

#include "platform/report/pageset.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace {

QRectF DeviceRect(const TPageItem& item, double k) {
  return QRectF(item.X * k, item.Y * k, item.Width * k, item.Height * k);
}

QPen MakePen(const TPageItem& item, double k) {
  QPen pen(item.Color);
  pen.setWidthF(std::max(1.0, item.PenWidth * k));
  return pen;
}

}  // namespace

void RenderPage(QPainter& painter, const TPage& page, double dpi) {
  const double k = dpi / 254.0;  // device pixels per 0.1 mm
  painter.save();
  for (const TPageItem& item : page.Items) {
    const QRectF r = DeviceRect(item, k);
    switch (item.Kind) {
      case TPageItemKind::Text: {
        if (item.Background.isValid()) painter.fillRect(r, item.Background);
        QFont font = item.Font;
        // Point sizes are relative to the device's own resolution.
        const double deviceDpi = painter.device()->logicalDpiY();
        if (deviceDpi > 0) font.setPointSizeF(item.Font.pointSizeF() * dpi / deviceDpi);
        painter.setFont(font);
        painter.setPen(item.Color);
        int flags = Qt::AlignTop | Qt::TextDontClip;
        flags |= item.Align == TTextAlign::Right    ? Qt::AlignRight
                 : item.Align == TTextAlign::Center ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        painter.drawText(r, flags, item.Text);
        break;
      }
      case TPageItemKind::Line:
        painter.setPen(MakePen(item, k));
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
      case TPageItemKind::Rectangle:
      case TPageItemKind::Ellipse:
        painter.setPen(item.PenWidth > 0 || !item.Brush.isValid() ? MakePen(item, k)
                                                                  : QPen(Qt::NoPen));
        painter.setBrush(item.Brush.isValid() ? QBrush(item.Brush) : QBrush(Qt::NoBrush));
        if (item.Kind == TPageItemKind::Rectangle)
          painter.drawRect(r);
        else
          painter.drawEllipse(r);
        break;
      case TPageItemKind::Picture:
        painter.drawImage(r, item.Picture);
        break;
    }
  }
  painter.restore();
}

QImage RenderPageImage(const TPageSet& pageSet, int index, double dpi) {
  const double k = dpi / 254.0;
  QImage image(std::max(1, qRound(pageSet.Setup.Width() * k)),
               std::max(1, qRound(pageSet.Setup.Height() * k)), QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  RenderPage(painter, pageSet.Page(index), dpi);
  return image;
}

namespace {

// Sets the printer to the page set's sheet and title and starts painting on it.
bool BeginJob(QPainter& painter, QPrinter& printer, const TPageSet& pageSet) {
  const QPageSize size(QSizeF(pageSet.Setup.Width() / 10.0, pageSet.Setup.Height() / 10.0),
                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
  printer.setFullPage(true);
  printer.setDocName(pageSet.Title);
  return painter.begin(&printer);
}

}  // namespace

bool PrintPageSet(const TPageSet& pageSet, QPrinter& printer, const TPrintOptions& options) {
  int first = 1, last = pageSet.PageCount();
  if (options.FromPage > 0 || options.ToPage > 0) {
    first = std::max(1, options.FromPage);
    last = std::min(last, options.ToPage > 0 ? options.ToPage : last);
  }
  if (first > last) return false;
  QPainter painter;
  if (!BeginJob(painter, printer, pageSet)) return false;
  const double dpi = printer.resolution();
  const int copies = std::max(1, options.Copies);
  bool firstSheet = true;
  auto sheet = [&](int index) {
    if (!firstSheet) printer.newPage();
    firstSheet = false;
    RenderPage(painter, pageSet.Page(index), dpi);
  };
  if (options.Collate) {
    for (int c = 0; c < copies; ++c)
      for (int p = first; p <= last; ++p) sheet(p - 1);
  } else {
    for (int p = first; p <= last; ++p)
      for (int c = 0; c < copies; ++c) sheet(p - 1);
  }
  return painter.end();
}

TPagePrinter::TPagePrinter(QPrinter& printer, const TPrintOptions& options)
    : printer_(printer), options_(options), painter_(std::make_unique<QPainter>()) {}

TPagePrinter::~TPagePrinter() {
  if (painter_->isActive()) Abort();
}

bool TPagePrinter::InRange(int number) const {
  if (options_.FromPage <= 0 && options_.ToPage <= 0) return true;
  return number >= std::max(1, options_.FromPage) &&
         (options_.ToPage <= 0 || number <= options_.ToPage);
}

bool TPagePrinter::Print(const TPageSet& pageSet, const TPage& page) {
  if (failed_) return false;
  if (!InRange(page.Number)) return true;
  if (!painter_->isActive()) {
    if (sheets_ > 0 || !BeginJob(*painter_, printer_, pageSet)) {
      failed_ = true;
      return false;
    }
  }
  for (int c = 0; c < std::max(1, options_.Copies); ++c) {
    if (sheets_ > 0) printer_.newPage();
    RenderPage(*painter_, page, printer_.resolution());
    ++sheets_;
  }
  return true;
}

bool TPagePrinter::End() {
  if (!painter_->isActive()) return false;
  return painter_->end() && !failed_ && sheets_ > 0;
}

void TPagePrinter::Abort() {
  failed_ = true;
  printer_.abort();
  if (painter_->isActive()) painter_->end();
}
