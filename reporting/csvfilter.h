// Comma-separated export: one record per text line of every page, one field per text column
// (TRptCellGrid). Fields holding a comma, a quote, a line break or edge blanks are quoted, the
// quotes doubled. Windows-1252, CR LF, as the text export.
#pragma once

#include "reporting/gridfilter.h"

class TRptCommaSeparatedFilter : public TRptGridFilter {
 public:
  static inline const QString kFilterName = QStringLiteral("Comma separated");
  static inline const QString kExtension = QStringLiteral("CSV");
  static TExportFilterClass FilterClass();

  explicit TRptCommaSeparatedFilter(const QString& fileName);

  QString FilterName() const override { return kFilterName; }
  QString Description() const override { return QStringLiteral("Comma separated export filter"); }
  QString FileExtension() const override { return kExtension; }
  void Start(const TPageSet& pageSet) override;
  void EndPage(const TPage& page) override;
  void Finish() override;

  static QString Field(const QString& text);
};
