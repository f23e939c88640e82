// BIFF2 worksheet writer. All integers little-endian; every record is a 2-byte type, a 2-byte
// data length and the data.
//
//   record      type  length      data
//   BOF         0809  6           version 0000, sheet type 0010 (worksheet), 0000
//   DIMENSIONS  0200  10          first row, last row, first column, last column, reserved:
//                                 written before any page, so all five words are 0
//   CODEPAGE    0042  2           04E4: the labels are Windows-1252
//   NUMBER      0003  15          row, column, attributes 00 00 00, IEEE 754 double
//   LABEL       0004  8 + n       row, column, attributes 00 00 00, length n (1 byte, at most
//                                 255), n text bytes
//   EOF         000A  0
//
// Rows and columns count from 0; a cell record is written only for a non-empty cell.
#include "reporting/xlsfilter.h"

#include "platform/report/pageset.h"
#include "reporting/funcexport.h"
#include "reporting/xlsfiltercells.h"

#include <QLocale>
#include <QtEndian>
#include <cstring>

namespace {

// BIFF2 rows and columns are 16-bit; a report of more rows is refused, columns beyond the
// sheet are left out.
constexpr int kMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;

QByteArray Le16(quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  return QByteArray(b, 2);
}

}  // namespace

TExportFilterClass TRptXLSFilter::FilterClass() {
  return FilterClassOf<TRptXLSFilter>(kFilterName, kExtension, QStringLiteral("Excel file format"));
}

TRptXLSFilter::TRptXLSFilter(const QString& fileName) : TRptGridFilter(fileName) {}

void TRptXLSFilter::WriteRecord(quint16 type, const QByteArray& data) {
  WriteOutput(file_, Le16(type) + Le16(quint16(data.size())) + data);
}

void TRptXLSFilter::Start(const TPageSet& pageSet) {
  row_ = 0;
  MedeGrade(pageSet);
  // One BIFF2 sheet holds 65,536 rows and the format has no second sheet: a longer report
  // is refused before anything is written, never cut short.
  qint64 rows = 0;
  for (int p = 0; p < pageSet.PageCount(); ++p)
    rows += TRptCellGrid(pageSet.Page(p), metrics_).LineCount();
  if (rows > kMaxRows) {
    Abort(QStringLiteral("A planilha do Excel (XLS) comporta no máximo 65.536 linhas e este "
                         "relatório tem %1. Nada foi gravado: exporte um período menor ou use "
                         "outro formato (PDF, CSV ou TXT).")
              .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(rows)));
    return;
  }
  if (!OpenOutput(file_, fileName_)) return;
  WriteRecord(0x0809, QByteArray("\x00\x00\x10\x00\x00\x00", 6));
  WriteRecord(0x0200, QByteArray(10, '\0'));
  WriteRecord(0x0042, Le16(1252));
}

void TRptXLSFilter::WriteCell(int row, int column, const QString& text) {
  if (row >= kMaxRows || column >= kXlsMaxColumns) return;
  const QByteArray head = Le16(quint16(row)) + Le16(quint16(column)) + QByteArray(3, '\0');
  double value = 0;
  if (CellNumber(text, value)) {
    char b[8];
    qToLittleEndian(value, b);
    WriteRecord(0x0003, head + QByteArray(b, 8));
    return;
  }
  const QByteArray bytes = ToAnsi(text).left(255);
  WriteRecord(0x0004, head + char(quint8(bytes.size())) + bytes);
}

void TRptXLSFilter::EndPage(const TPage& page) {
  if (Aborted()) return;
  // Rows run on from page to page, empty lines included, so one report is one long sheet.
  const TRptCellGrid grid(page, metrics_);
  for (int l = 0; l < grid.LineCount(); ++l) {
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      const QString text = grid.Cell(l + 1, c + 1);
      if (!text.isEmpty()) WriteCell(row_, c, text);
    }
    ++row_;
  }
}

void TRptXLSFilter::Finish() {
  if (!file_.isOpen()) return;
  WriteRecord(0x000A, QByteArray());
  CommitOutput(file_);
}
