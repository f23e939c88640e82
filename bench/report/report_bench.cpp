// report_bench text N OUT.txt
// Runs an N-page journal-like report (a month group that starts each month on a new page,
// detail lines, a page header with the page number) into a page set, exports it to OUT.txt
// through the program's text export filter and prints pages per second as its last line.
#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "reporting/textfilter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

int Usage() {
  std::fprintf(stderr, "uso: report_bench text N SAIDA.txt\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || QByteArray(argv[1]) != "text") return Usage();
  const int pages = std::atoi(argv[2]);
  if (pages <= 0) return Usage();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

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
  const TPageSet& set = r.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName);
  tzrRptTextFilter filter(QString::fromLocal8Bit(argv[3]));
  ExportPageSet(set, filter);
  if (filter.Aborted()) {
    std::fprintf(stderr, "não foi possível criar %s\n", argv[3]);
    return 1;
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("%d páginas, %d linhas de detalhe\n", set.PageCount(), ds.RowCount());
  std::printf("%.1f pages/s\n", seconds > 0 ? set.PageCount() / seconds : 0.0);
  return set.PageCount() == pages ? 0 : 1;
}
