#include "reporting/exportfilters.h"

#include "platform/report/pageset.h"
#include "platform/report/pagesetup.h"
#include "reporting/exportsettings.h"
#include "reporting/funcexport.h"

#include <cmath>

tzrRptFontAttrib tzrRptFontAttrib::FromFont(const QFont& font, const QColor& color) {
  tzrRptFontAttrib a;
  a.Name = font.family();
  a.Pitch = font.fixedPitch() ? 1 : 0;
  a.Size = std::abs(font.pointSize());
  a.Color = color;
  a.Bold = font.bold();
  a.Italic = font.italic();
  a.Underline = font.underline();
  a.StrikeOut = font.strikeOut();
  return a;
}

// --- tzrRptExportFilter ---------------------------------------------------------------------

QString tzrRptExportFilter::Description() const {
  return QStringLiteral("Printable Text export (ASCII) filter");
}

void tzrRptExportFilter::Start(const TPageSet&) {
  pageNumber_ = 0;
  lastEndedPage_ = 0;
}

void tzrRptExportFilter::NewPage(const TPage&) {
  if (Aborted()) return;
  ++pageNumber_;
  BeginPage();
}

void tzrRptExportFilter::BeginPage() {
  if (auto& handler = ExportSettings().OnBeginPage) handler(*this);
}

void tzrRptExportFilter::EndPage(const TPage&) {
  if (auto& handler = ExportSettings().OnEndPage) handler(*this);
  lastEndedPage_ = pageNumber_;
}

bool tzrRptExportFilter::InRange() const {
  if (pageNumber_ == 0 || pageNumber_ == lastEndedPage_ || Aborted()) return false;
  if (FirstPage == 0 && LastPage == 0) return true;
  return FirstPage <= pageNumber_ && pageNumber_ <= LastPage;
}

// --- tzrRptDocumentFilter -------------------------------------------------------------------

tzrRptDocumentFilter::tzrRptDocumentFilter(const QString& fileName) : outputName_(fileName) {}

double tzrRptDocumentFilter::ConvertX(double x) const {
  return x * 96.0 / kUnitsPerInch;
}
double tzrRptDocumentFilter::ConvertY(double y) const {
  return y * 96.0 / kUnitsPerInch;
}

QRectF tzrRptDocumentFilter::ConvertRect(const QRectF& r) const {
  return QRectF(ConvertX(r.x()), ConvertY(r.y()), ConvertX(r.width()), ConvertY(r.height()));
}

QString tzrRptDocumentFilter::FormatNumber(double value) const {
  return QString::number(std::llround(value));
}

void tzrRptDocumentFilter::Start(const TPageSet& pageSet) {
  tzrRptExportFilter::Start(pageSet);
  PendingPageText.clear();
  ContentBegun = false;
  ItemCount = 0;
  Title = pageSet.Title;
  ReportPageCount = pageSet.PageCount();
  ReportFont = pageSet.DefaultFont;
  DefaultFont = tzrRptFontAttrib::FromFont(pageSet.DefaultFont, Qt::black);
  const TPageSetup& setup = pageSet.Setup;
  PageHeight = ConvertY(setup.Height());
  PageWidth = ConvertX(setup.Width());
  MarginLeft = ConvertX(setup.LeftMargin);
  MarginTop = ConvertY(setup.TopMargin);
  MarginRight = ConvertX(setup.RightMargin);
  MarginBottom = ConvertY(setup.BottomMargin);
  if (auto& handler = ExportSettings().OnBeginJob) handler(*this);
  BeginJob();
}

void tzrRptDocumentFilter::BeginPageContent() {
  ContentBegun = true;
  PendingPageText.clear();
}

void tzrRptDocumentFilter::TextOut(const TPageItem& item) {
  if (!InRange()) return;
  // The anchor the alignment hangs on: the left edge, the right edge or the centre.
  double x = item.X;
  if (item.Align == TTextAlign::Right) x += item.Width;
  if (item.Align == TTextAlign::Center) x += item.Width / 2.0;
  tzrRptTextRec rec;
  rec.X = ConvertX(x);
  rec.Y = ConvertY(item.Y);
  rec.ReceivedY = rec.Y;
  if (MeasuresText()) {
    const QSizeF size = TamanhoTexto(item.Font, item.Text);
    rec.TextWidth = size.width();
    rec.TextHeight = size.height();
  }
  rec.Font = tzrRptFontAttrib::FromFont(item.Font, item.Color);
  rec.Background = item.Background;
  rec.Alignment = static_cast<quint8>(item.Align);
  rec.Text = EscapeText(item.Text);
  TextItem(rec);
  ++ItemCount;
}

void tzrRptDocumentFilter::Picture(const TPageItem& item) {
  if (!InRange()) return;
  if (!ContentBegun) BeginPageContent();
  const QString text =
      RenderPicture(item, ConvertRect(QRectF(item.X, item.Y, item.Width, item.Height)));
  if (!text.isEmpty()) PendingPageText += text + QStringLiteral("\r\n");
}

void tzrRptDocumentFilter::Shape(const TPageItem& item) {
  if (!InRange()) return;
  if (!ContentBegun) BeginPageContent();
  const QString text =
      RenderShape(item, ConvertRect(QRectF(item.X, item.Y, item.Width, item.Height)));
  if (!text.isEmpty()) PendingPageText += text + QStringLiteral("\r\n");
}

void tzrRptDocumentFilter::EndPage(const TPage& page) {
  ContentBegun = false;
  tzrRptExportFilter::EndPage(page);
}

void tzrRptDocumentFilter::Finish() {
  if (!Aborted()) EndJob();
  if (auto& handler = ExportSettings().OnEndJob) handler(*this);
  PendingPageText.clear();
}
