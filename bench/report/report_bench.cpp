// report_bench text|pdf|xls|rtf|html|csv N OUT
// Runs an N-page journal-like report (a month group that starts each month on a new page,
// detail lines, a page header with the page number) into a page set, exports it to OUT
// through the program's export filter of that format and prints the file size and pages per
// second as its last lines.
#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "reporting/csvfilter.h"
#include "reporting/htmlfilter.h"
#include "reporting/pdffilter.h"
#include "reporting/rtffilter.h"
#include "reporting/textfilter.h"
#include "reporting/xlsfilter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int Usage() {
  std::fprintf(stderr, "uso: report_bench text|pdf|xls|rtf|html|csv N SAIDA\n");
  return 2;
}

// The export filter of a command, with the filter name the report runs for.
std::unique_ptr<TExportFilter> MakeFilter(const QByteArray& command, const QString& fileName,
                                          QString& filterName) {
  std::unique_ptr<TExportFilter> filter;
  if (command == "text") filter = std::make_unique<tzrRptTextFilter>(fileName);
  if (command == "pdf") filter = std::make_unique<TZRRptPDFFilter>(fileName);
  if (command == "xls") filter = std::make_unique<TRptXLSFilter>(fileName);
  if (command == "rtf") filter = std::make_unique<TRptRTFExportFilter>(fileName);
  if (command == "html") filter = std::make_unique<TRptHTMLDocumentFilter>(fileName);
  if (command == "csv") filter = std::make_unique<TRptCommaSeparatedFilter>(fileName);
  if (filter) filterName = filter->FilterName();
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const int pages = std::atoi(argv[2]);
  if (pages <= 0) return Usage();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[3]);
  QString filterName;
  std::unique_ptr<TExportFilter> filter = MakeFilter(QByteArray(argv[1]), out, filterName);
  if (!filter) return Usage();

  TReport r;
  r.Title = QStringLiteral("Diário Geral");
  const int lh = r.LineHeight(r.Font);
  const int cw = r.TextWidth(r.Font, QStringLiteral("W"));
  TRBand* ph = r.AddBand(TRBandType::PageHeader, QStringLiteral("PageHeader"));
  ph->Height = 3 * lh;
  auto* title = ph->Add<TRLabel>(QStringLiteral("lblTitulo"));
  title->Caption = QStringLiteral("D I A R I O    G E R A L");
  title->Width = 60 * cw;
  auto* folha = ph->Add<TRSysData>(QStringLiteral("lblPagina"));
  folha->Text = QStringLiteral("FOLHA: ");
  folha->Left = 100 * cw;
  folha->Width = 15 * cw;
  folha->Alignment = TTextAlign::Right;
  r.AddGroup(QStringLiteral("rpGRUPO_QUE_SEPADA_MES"), QStringLiteral("MES"))->ForceNewPage = true;

  TListDataSet ds;
  ds.SetName(QStringLiteral("qryLD"));
  ds.FieldDefs().Add(QStringLiteral("MES"), ftString, 2);
  ds.FieldDefs().Add(QStringLiteral("LANC"), ftString, 5);
  ds.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 19);
  ds.FieldDefs().Add(QStringLiteral("CONTRAP"), ftString, 19);
  ds.FieldDefs().Add(QStringLiteral("HIST"), ftString, 60);
  ds.FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
  ds.Open();
  const int body = r.BodyBottom() - r.Page.TopMargin - ph->Height;
  const int perPage = body / lh;
  const int perMonth = 3 * perPage;  // each month fills three pages exactly
  for (int i = 0; i < pages * perPage; ++i)
    ds.AppendRecord({QStringLiteral("%1").arg(i / perMonth % 12 + 1, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(i % 100000, 5, 10, QLatin1Char('0')),
                     QStringLiteral("1120300%1").arg(i % 97),
                     QStringLiteral("2110100%1").arg(i % 89),
                     QStringLiteral("PAGAMENTO REF. NOTA FISCAL %1").arg(i), 100.0 + i * 0.37});
  r.DataSet = &ds;
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("bdDetalhe"));
  detail->Height = lh;
  const struct {
    const char* field;
    int column, width;
    TTextAlign align;
    const char* mask;
  } columns[] = {{"LANC", 0, 6, TTextAlign::Left, ""},
                 {"CONTA", 7, 20, TTextAlign::Left, ""},
                 {"CONTRAP", 28, 20, TTextAlign::Left, ""},
                 {"HIST", 49, 50, TTextAlign::Left, ""},
                 {"VALOR", 100, 15, TTextAlign::Right, "#,##0.00"}};
  for (const auto& c : columns) {
    auto* item = detail->Add<TRDBText>(QString::fromLatin1(c.field));
    item->DataSet = &ds;
    item->DataField = QString::fromLatin1(c.field);
    item->Left = c.column * cw;
    item->Width = c.width * cw;
    item->Height = lh;
    item->Alignment = c.align;
    item->Mask = QString::fromLatin1(c.mask);
  }

  QElapsedTimer timer;
  timer.start();
  const TPageSet& set = r.Prepare(TReportOutput::Export, filterName);
  ExportPageSet(set, *filter);
  const bool aborted = filter->Aborted();
  filter.reset();  // closes the file
  if (aborted) {
    std::fprintf(stderr, "não foi possível criar %s\n", argv[3]);
    return 1;
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("%d páginas, %d linhas de detalhe\n", set.PageCount(), ds.RowCount());
  std::printf("%lld bytes\n", static_cast<long long>(QFileInfo(out).size()));
  std::printf("%.1f pages/s\n", seconds > 0 ? set.PageCount() / seconds : 0.0);
  return set.PageCount() == pages ? 0 : 1;
}
