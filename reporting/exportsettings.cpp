#include "reporting/exportsettings.h"

#include "platform/ui/message_service.h"
#include "reporting/csvfilter.h"
#include "reporting/filterlibrary.h"
#include "reporting/htmlfilter.h"
#include "reporting/pdffilter.h"
#include "reporting/rtffilter.h"
#include "reporting/textfilter.h"
#include "reporting/xlsfilter.h"

#include <algorithm>

void TZRRptDocumentFilterSettings::SetJPEGQuality(int quality) {
  jpegQuality_ = std::clamp(quality, 1, 100);
}

void TZRRptPDFSettings::SetExportImageFormat(TZRImageFormat format) {
  if (format != TZRImageFormat::ifJPG && format != TZRImageFormat::ifBMP) {
    platform::ui::MessageDlg(QStringLiteral("Formato de imagem não suportado!"),
                             platform::ui::mtError, platform::ui::mbOK);
    return;
  }
  imageFormat_ = format;
}

namespace {

TExportFilterClass TextFilterClass() {
  TExportFilterClass c;
  c.Name = tzrRptTextFilter::kFilterName;
  c.Extension = tzrRptTextFilter::kExtension;
  c.Description = tzrRptTextFilter(QString()).Description();
  c.Create = [](const QString& fileName) -> std::unique_ptr<TExportFilter> {
    return std::make_unique<tzrRptTextFilter>(fileName);
  };
  return c;
}

// The document exports the preview offers besides the text filter; they are no kind of
// VisibleFilters and stay registered while the settings live.
QList<TExportFilterClass> DocumentFilterClasses() {
  return {TZRRptPDFFilter::FilterClass(), TRptXLSFilter::FilterClass(),
          TRptRTFExportFilter::FilterClass(), TRptHTMLDocumentFilter::FilterClass(),
          TRptCommaSeparatedFilter::FilterClass()};
}

}  // namespace

tzrRptExportSettings::tzrRptExportSettings() {
  SetVisibleFilters(FilterBit(tzrRptFilterKind::fkText));
  for (const TExportFilterClass& c : DocumentFilterClasses()) RegisterExportFilter(c);
}

tzrRptExportSettings::~tzrRptExportSettings() {
  SetVisibleFilters(0);
  for (const TExportFilterClass& c : DocumentFilterClasses()) UnregisterExportFilter(c.Name);
}

void tzrRptExportSettings::SetVisibleFilters(tzrRptVisibleFilters filters) {
  const tzrRptVisibleFilters text = FilterBit(tzrRptFilterKind::fkText);
  if ((filters & text) && !(visible_ & text)) RegisterExportFilter(TextFilterClass());
  if (!(filters & text) && (visible_ & text)) UnregisterExportFilter(tzrRptTextFilter::kFilterName);
  visible_ = filters & text;
}

tzrRptExportSettings& ExportSettings() {
  static tzrRptExportSettings settings;
  return settings;
}
