#include "reporting/previewlogic.h"

#include "platform/os/shell.h"
#include "platform/os/treepath.h"
#include "platform/report/exportfilter.h"
#include "platform/report/pageset.h"
#include "platform/report/textgrid.h"
#include "reporting/exportsettings.h"
#include "reporting/filterlibrary.h"
#include "reporting/funcexport.h"
#include "reporting/pdffilter.h"
#include "reporting/printmodes.h"
#include "reporting/textfilter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

// --- page and zoom ---------------------------------------------------------------------------

void TPreviewPosition::SetPageCount(int count) {
  count_ = std::max(0, count);
  GoTo(page_ == 0 ? 1 : page_);
}

void TPreviewPosition::GoTo(int page) {
  page_ = count_ == 0 ? 0 : std::clamp(page, 1, count_);
}

void TPreviewPosition::Navigate(int tag) {
  switch (tag) {
    case 1:
      First();
      break;
    case 2:
      Prior();
      break;
    case 3:
      Next();
      break;
    case 4:
      Last();
      break;
    default:
      break;
  }
}

void TPreviewPosition::SetZoom(int percent) {
  zoom_ = std::max(1, percent);
}

namespace {

// Pixels of length (0.1 mm) at 100 % on a screen of dpi.
double SheetPixels(int length, double dpi) {
  return length * dpi / 254.0;
}

int ZoomFor(double available, double needed) {
  if (needed <= 0 || available <= 0) return 100;
  return std::max(1, int(std::floor(available * 100.0 / needed)));
}

}  // namespace

int TPreviewPosition::FitZoom(QSize sheet, QSize viewport, double dpi) {
  return std::min(WidthZoom(sheet, viewport, dpi),
                  ZoomFor(viewport.height(), SheetPixels(sheet.height(), dpi)));
}

int TPreviewPosition::WidthZoom(QSize sheet, QSize viewport, double dpi) {
  return ZoomFor(viewport.width(), SheetPixels(sheet.width(), dpi));
}

// --- captions and labels ---------------------------------------------------------------------

QString PreviewCaption(const QString& title, int pageCount) {
  const QString head = title.isEmpty() ? QStringLiteral("Visualizando relatório") : title;
  if (pageCount == 1) return head + QStringLiteral(" - 1 página");
  return head + QStringLiteral(" - %1 páginas").arg(pageCount);
}

QString SavedReportCaption(const QString& fileName, int pageCount) {
  return QStringLiteral("Visualizando relatório gravado - %1 - %2 %3")
      .arg(fileName)
      .arg(pageCount)
      .arg(pageCount == 1 ? QStringLiteral("página") : QStringLiteral("páginas"));
}

QString PaperLabel(int paperCode) {
  const int item = PaperItemOfCode(paperCode);
  return item < 0 ? QStringLiteral("Custom") : PaperNames().at(item);
}

QString ProgressText(int percent, const QString& current) {
  return percent % 5 == 0 ? QStringLiteral("%1%").arg(percent) : current;
}

bool QuickPrintOffered(const QString& fontEntry, bool condensed) {
  return QuickModeAvailable(fontEntry, condensed);
}

// --- exports -----------------------------------------------------------------------------

const TPreviewExportFormat& PreviewExportFormat(TPreviewExport kind) {
  static const TPreviewExportFormat formats[] = {
      {TPreviewExport::Txt,
       QStringLiteral("Arquivo texto (*.txt)|*.txt"),
       QStringLiteral("relatorio.txt"),
       QStringLiteral(".txt"),
       {QStringLiteral("TXT")}},
      {TPreviewExport::Html,
       QStringLiteral("Arquivos htm (*.htm)|*.htm|Arquivos html (*.html)|*.html"),
       QStringLiteral("relatorio.htm"),
       QStringLiteral(".htm"),
       {QStringLiteral("HTM"), QStringLiteral("HTML")}},
      {TPreviewExport::Csv,
       QStringLiteral("Caracter separado por virgula (*.csv)|*.csv"),
       QStringLiteral("relatorio.csv"),
       QStringLiteral(".csv"),
       {QStringLiteral("CSV")}},
      {TPreviewExport::Xls,
       QStringLiteral("Arquivo texto (*.xls)|*.xls"),
       QStringLiteral("relatorio.xls"),
       QStringLiteral(".xls"),
       {QStringLiteral("XLS")}},
      {TPreviewExport::Doc,
       QStringLiteral("Arquivo texto (*.doc)|*.doc"),
       QStringLiteral("relatorio.doc"),
       QStringLiteral(".doc"),
       {QStringLiteral("RTF"), QStringLiteral("DOC")}},
      {TPreviewExport::Pdf,
       QStringLiteral("Arquivo Acrobat Reader (*.pdf)|*.pdf"),
       QStringLiteral("relatorio.pdf"),
       QStringLiteral(".pdf"),
       {QStringLiteral("PDF")}},
  };
  return formats[static_cast<int>(kind)];
}

QStringList DialogNameFilters(const QString& dialogFilter) {
  const QStringList parts = dialogFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // The description usually shows its pattern already; Qt matches what stands in brackets.
    const QString& description = parts.at(i);
    const QString pattern = parts.at(i + 1);
    filters << (description.contains(QLatin1Char('(')) ? description
                                                       : description + " (" + pattern + ")");
  }
  return filters;
}

QString ExportFileName(const QString& chosen, const QString& extension) {
  if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
  // "name." has an empty suffix but its dot: do not double it.
  return chosen.endsWith(QLatin1Char('.')) ? chosen + extension.mid(1) : chosen + extension;
}

const TExportFilterClass* FindPreviewFilter(TPreviewExport kind) {
  ExportSettings();  // the settings object registers the program's own filters
  const QList<TExportFilterClass>& library = ExportFilterLibrary();
  if (kind == TPreviewExport::Txt) {
    for (const TExportFilterClass& c : library)
      if (c.Name == tzrRptTextFilter::kFilterName) return &c;
  }
  const QStringList& wanted = PreviewExportFormat(kind).FilterExtensions;
  for (const QString& extension : wanted)
    for (const TExportFilterClass& c : library) {
      QString own = c.Extension;
      if (own.startsWith(QLatin1Char('.'))) own.remove(0, 1);
      if (own.compare(extension, Qt::CaseInsensitive) == 0 && c.Create) return &c;
    }
  return nullptr;
}

void ApplyPreviewExportSettings(TPreviewExport kind) {
  tzrRptExportSettings& settings = ExportSettings();
  if (kind == TPreviewExport::Txt) settings.Text().PageBreaks = false;
  if (kind == TPreviewExport::Pdf) {
    settings.PDF().ExportImages = true;
    settings.PDF().SetExportImageFormat(TZRImageFormat::ifJPG);
    settings.PDF().SetJPEGQuality(80);
  }
}

std::function<void(const QString& detail)>& ExportFailureLog() {
  static std::function<void(const QString& detail)> log;
  return log;
}

TPreviewExportResult RunPreviewExport(const TPageSet& pageSet, TPreviewExport kind,
                                      const QString& fileName, QString* why, QString* detail,
                                      QString* firstLine) {
  const TExportFilterClass* filterClass = FindPreviewFilter(kind);
  if (!filterClass) return TPreviewExportResult::NoFilter;
  ApplyPreviewExportSettings(kind);
  std::unique_ptr<TExportFilter> filter = filterClass->Create(fileName);
  if (!filter) return TPreviewExportResult::NoFilter;
  ExportPageSet(pageSet, *filter);
  const bool aborted = filter->Aborted();
  if (why) *why = filter->FailureText();
  if (detail) *detail = filter->FailureDetail();
  if (firstLine) {
    const auto* pdf = dynamic_cast<const TZRRptPDFFilter*>(filter.get());
    *firstLine = pdf && pdf->CreationFailed()
                     ? TZRRptPDFFilter::kErroCriacao
                     : QStringLiteral("Relatório não foi criado corretamente.");
  }
  filter.reset();  // a filter may close its file only when it is freed
  return !aborted && platform::os::ExistsInTree(fileName) ? TPreviewExportResult::Written
                                                          : TPreviewExportResult::NotCreated;
}

// --- e-mail attachment -----------------------------------------------------------------------

QByteArray AsciiReportText(const TPageSet& pageSet) {
  const TTextGridMetrics metrics = TTextGridMetrics::ForFont(
      pageSet.DefaultFont, pageSet.Setup.LeftMargin, pageSet.Setup.TopMargin);
  QByteArray out;
  for (int i = 0; i < pageSet.PageCount(); ++i) {
    if (i > 0) out += "\f";
    for (const QString& line : PageTextGrid(pageSet.Page(i), metrics)) {
      out += ToAnsi(line);
      out += "\r\n";
    }
  }
  return out;
}

QString WriteEmailAttachment(const TPageSet& pageSet, const QString& folder) {
  const QString dir = folder.isEmpty() ? platform::os::TempFolder() : folder;
  QTemporaryFile file(QDir(dir).filePath(QStringLiteral("REL_XXXXXX.TXT")));
  file.setAutoRemove(false);
  if (!file.open()) return QString();
  const QByteArray text = AsciiReportText(pageSet);
  const bool ok = file.write(text) == text.size() && file.flush();
  const QString path = file.fileName();
  file.close();
  if (!ok) {
    QFile::remove(path);
    return QString();
  }
  return path;
}
