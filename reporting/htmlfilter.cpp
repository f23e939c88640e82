// Document written:
//   <!DOCTYPE html> <html lang="pt-BR"> <head> meta charset utf-8, <title> the report's title,
//   a style sheet </head> <body>
//   per page: <table class="pagina" id="pagina<n>"> one <tr> per text line, one <td> per
//   column (class "n" when the text is right-aligned); a line without text is one empty cell
//   spanning the row </table>
//   </body> </html>
#include "reporting/htmlfilter.h"

#include "platform/report/pageset.h"
#include "reporting/xlsfiltercells.h"

namespace {

QByteArray Html(const QString& text) {
  return text.toHtmlEscaped().toUtf8();
}

}  // namespace

TExportFilterClass TRptHTMLDocumentFilter::FilterClass() {
  return FilterClassOf<TRptHTMLDocumentFilter>(kFilterName, kExtension,
                                               QStringLiteral("HTML export filter"));
}

TRptHTMLDocumentFilter::TRptHTMLDocumentFilter(const QString& fileName) : TRptGridFilter(fileName) {}

void TRptHTMLDocumentFilter::Start(const TPageSet& pageSet) {
  page_ = 0;
  MedeGrade(pageSet);
  if (!OpenOutput(file_, fileName_)) return;
  WriteOutput(file_,
              "<!DOCTYPE html>\r\n<html lang=\"pt-BR\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
              "<title>" +
                  Html(pageSet.Title) +
                  "</title>\r\n<style>\r\n"
                  "table.pagina { border-collapse: collapse; font-family: monospace; "
                  "margin-bottom: 2em; page-break-after: always; }\r\n"
                  "table.pagina td { padding: 0 0.5em; white-space: pre; }\r\n"
                  "table.pagina td.n { text-align: right; }\r\n"
                  "</style>\r\n</head>\r\n<body>\r\n");
}

void TRptHTMLDocumentFilter::EndPage(const TPage& page) {
  if (Aborted()) return;
  ++page_;
  const TRptCellGrid grid(page, metrics_);
  QByteArray out = "<table class=\"pagina\" id=\"pagina" + QByteArray::number(page_) + "\">\r\n";
  for (int l = 1; l <= grid.LineCount(); ++l) {
    QByteArray row;
    bool any = false;
    for (int c = 1; c <= grid.ColumnCount(); ++c) {
      const QString text = grid.Cell(l, c);
      any = any || !text.isEmpty();
      row += grid.RightAligned(l, c) ? "<td class=\"n\">" : "<td>";
      row += Html(text) + "</td>";
    }
    if (!any)
      row = "<td colspan=\"" + QByteArray::number(std::max(1, grid.ColumnCount())) + "\"></td>";
    out += "<tr>" + row + "</tr>\r\n";
  }
  out += "</table>\r\n";
  WriteOutput(file_, out);
}

void TRptHTMLDocumentFilter::Finish() {
  if (!file_.isOpen()) return;
  WriteOutput(file_, QByteArray("</body>\r\n</html>\r\n"));
  CommitOutput(file_);
}
