// What the print preview window decides, kept apart from the window: the page and zoom it
// shows, its captions and labels, the six export formats and their dispatch through the
// filter library, and the e-mail attachment.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class TPageSet;
struct TExportFilterClass;

// --- page and zoom ---------------------------------------------------------------------------

// The page shown (1-based, 0 while the page set has no page) and the zoom in per cent.
// Every move is kept within the page set's pages.
class TPreviewPosition {
 public:
  static constexpr int kMinZoom = 10;  // the track bar's range
  static constexpr int kMaxZoom = 150;

  int PageNumber() const { return page_; }
  int PageCount() const { return count_; }
  int Zoom() const { return zoom_; }

  // New page count (pages arrive or another file was opened); the page stays when it still
  // exists, else moves to the last one (or to 1 when pages appear).
  void SetPageCount(int count);
  void GoTo(int page);
  void First() { GoTo(1); }
  void Prior() { GoTo(page_ - 1); }
  void Next() { GoTo(page_ + 1); }
  void Last() { GoTo(count_); }
  // The navigation items by tag: 1 first, 2 prior, 3 next, 4 last.
  void Navigate(int tag);

  void SetZoom(int percent);  // any positive value; fits can pass the track bar's range
  // Zoom that fits the whole sheet (or its width) of sheetSize (0.1 mm) in a viewport of
  // viewport pixels at screenDpi; at least 1.
  static int FitZoom(QSize sheetSize, QSize viewport, double screenDpi);
  static int WidthZoom(QSize sheetSize, QSize viewport, double screenDpi);

 private:
  int page_ = 0;
  int count_ = 0;
  int zoom_ = 100;
};

// --- captions and labels ---------------------------------------------------------------------

// "<title> - 1 página" / "<title> - n páginas"; "Visualizando relatório" without a title.
QString PreviewCaption(const QString& title, int pageCount);
// "Visualizando relatório gravado - <file> - n página(s)".
QString SavedReportCaption(const QString& fileName, int pageCount);
// The paper label of an engine paper code: 1 to 23 by name, else "Custom".
QString PaperLabel(int paperCode);
// The progress panel after per cent: changes only at multiples of 5.
QString ProgressText(int percent, const QString& current);

// Quick printing: offered when the printer's font-table entry has the device font the
// report needs (17 cpi when condensed, else 12 cpi).
bool QuickPrintOffered(const QString& fontEntry, bool condensed);

// --- exports -----------------------------------------------------------------------------

enum class TPreviewExport { Txt, Html, Csv, Xls, Doc, Pdf };

struct TPreviewExportFormat {
  TPreviewExport Kind;
  QString DialogFilter;          // "Description (*.ext)|*.ext|..."
  QString DefaultName;           // "relatorio.txt"
  QString Extension;             // ".txt"
  QStringList FilterExtensions;  // registered filter extensions that serve the format
};

const TPreviewExportFormat& PreviewExportFormat(TPreviewExport kind);
// A "Description|pattern|..." filter as the file dialog's name filters.
QStringList DialogNameFilters(const QString& dialogFilter);
// The chosen name with the format's extension appended when it has none; a name with any
// extension is used as typed.
QString ExportFileName(const QString& chosen, const QString& extension);
// The registered filter that writes the format, or nullptr when none is registered.
const TExportFilterClass* FindPreviewFilter(TPreviewExport kind);
// Settings the preview sets before an export (they stay set for later exports): no page
// breaks in text files; JPEG pictures of quality 80 in PDF files.
void ApplyPreviewExportSettings(TPreviewExport kind);

enum class TPreviewExportResult { Written, NotCreated, NoFilter };
// Sets the format's settings and exports pageSet into fileName through its registered
// filter. The filter writes beside the target and puts the file in place only when every
// write and the close succeeded: Written then; NotCreated when it did not (a file of that
// name stays as it was), with why set to the reason for the user and detail to the system's
// own words. Errors of the filter pass on.
// Where the system's own words of a failed export go (the station's error log, set by the
// main window); unset, they go nowhere. The user is shown only the Portuguese reason.
std::function<void(const QString& detail)>& ExportFailureLog();
// firstLine gets the first line of the box that tells a failure: the PDF filter's "Erro ao
// criar arquivo!" when its file could not be created, else "Relatório não foi criado
// corretamente."; why follows it.
TPreviewExportResult RunPreviewExport(const TPageSet& pageSet, TPreviewExport kind,
                                      const QString& fileName, QString* why = nullptr,
                                      QString* detail = nullptr, QString* firstLine = nullptr);

// --- e-mail attachment -----------------------------------------------------------------------

// The report as plain text, one line per grid line of each page in Windows-1252 with CR LF,
// a form feed between pages.
QByteArray AsciiReportText(const TPageSet& pageSet);
// Writes the report's text into a file of a name no other file in folder has ("REL_" and a
// unique part, ".TXT"), never into the data directory. Returns its path, or empty when it
// could not be written. An empty folder stands for the user's temporary folder.
QString WriteEmailAttachment(const TPageSet& pageSet, const QString& folder = QString());
