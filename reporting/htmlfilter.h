// HTML export: one page of HTML (UTF-8) holding each report page as a table whose rows are the
// page's text lines and whose columns are its text columns (TRptCellGrid).
#pragma once

#include "reporting/gridfilter.h"

class TRptHTMLDocumentFilter : public TRptGridFilter {
 public:
  static inline const QString kFilterName = QStringLiteral("HTML document");
  static inline const QString kExtension = QStringLiteral("HTM");
  static TExportFilterClass FilterClass();

  explicit TRptHTMLDocumentFilter(const QString& fileName);

  QString FilterName() const override { return kFilterName; }
  QString Description() const override { return QStringLiteral("HTML export filter"); }
  QString FileExtension() const override { return kExtension; }
  void Start(const TPageSet& pageSet) override;
  void EndPage(const TPage& page) override;
  void Finish() override;

 private:
  int page_ = 0;
};
