// Spreadsheet export: one BIFF worksheet whose rows are the report's text lines and whose
// columns are the text columns found on each page (TRptCellGrid). Texts that read as numbers
// become NUMBER cells, the others LABEL cells. Rows continue from page to page. The record
// layout is drawn at the top of xlsfilter.cpp.
#pragma once

#include "reporting/gridfilter.h"

class TRptXLSFilter : public TRptGridFilter {
 public:
  static inline const QString kFilterName = QStringLiteral("Excel spreadsheet");
  static inline const QString kExtension = QStringLiteral("XLS");
  static TExportFilterClass FilterClass();

  explicit TRptXLSFilter(const QString& fileName);

  QString FilterName() const override { return kFilterName; }
  QString Description() const override { return QStringLiteral("Excel file format"); }
  QString FileExtension() const override { return kExtension; }
  void Start(const TPageSet& pageSet) override;
  bool NeedsWholePageSet() const override { return true; }  // the sheet is sized first
  void EndPage(const TPage& page) override;
  void Finish() override;

  // Rows written so far: the next page's first row.
  int Row() const { return row_; }

 private:
  void WriteRecord(quint16 type, const QByteArray& data);
  void WriteCell(int row, int column, const QString& text);

  int row_ = 0;
};
