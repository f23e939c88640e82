// Record layout: fields separated by ",", records ended by CR LF (RFC 4180); a field is
// enclosed in double quotes when it holds ",", a double quote, CR, LF or leading or trailing
// blanks, its double quotes doubled. A text field beginning with "=", "+", "-" or "@" gets an
// apostrophe in front, so that no spreadsheet reads it as a formula. A line of a page without
// text is an empty record.
#include "reporting/csvfilter.h"

#include "platform/report/pageset.h"
#include "reporting/funcexport.h"
#include "reporting/xlsfiltercells.h"

TExportFilterClass TRptCommaSeparatedFilter::FilterClass() {
  return FilterClassOf<TRptCommaSeparatedFilter>(kFilterName, kExtension,
                                                 QStringLiteral("Comma separated export filter"));
}

TRptCommaSeparatedFilter::TRptCommaSeparatedFilter(const QString& fileName) : TRptGridFilter(fileName) {}

QString TRptCommaSeparatedFilter::Field(const QString& text) {
  // A spreadsheet takes a field beginning with one of these as a formula (a history such as
  // =HYPERLINK(...) would become live): an apostrophe makes it text. Numbers stay numbers.
  double number = 0;
  if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()) && !CellNumber(text, number))
    return Field(QLatin1Char('\'') + text);
  const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                     text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                     text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
  if (!quote) return text;
  QString s = text;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

void TRptCommaSeparatedFilter::Start(const TPageSet& pageSet) {
  MedeGrade(pageSet);
  OpenOutput(file_, fileName_);
}

void TRptCommaSeparatedFilter::EndPage(const TPage& page) {
  if (Aborted()) return;
  const TRptCellGrid grid(page, metrics_);
  QByteArray out;
  for (int l = 1; l <= grid.LineCount(); ++l) {
    // Trailing empty fields are left off, so a line without text is an empty record.
    int last = grid.ColumnCount();
    while (last > 0 && grid.Cell(l, last).isEmpty()) --last;
    QString record;
    for (int c = 1; c <= last; ++c) {
      if (c > 1) record += QLatin1Char(',');
      record += Field(grid.Cell(l, c));
    }
    out += ToAnsi(record) + "\r\n";
  }
  WriteOutput(file_, out);
}

void TRptCommaSeparatedFilter::Finish() {
  CommitOutput(file_);
}
