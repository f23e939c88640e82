// Plain-text export on a character grid: each text lands at the column and line of its
// position, so the columns of a report line up in a fixed-width font. Lines are written in
// Windows-1252 and end in CR LF. Behaviour follows ExportSettings().Text().
#pragma once

#include "reporting/exportfilters.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace platform::os {
class TTreeSaveFile;
}  // namespace platform::os

class tzrRptTextFilter : public tzrRptDocumentFilter {
 public:
  static inline const QString kFilterName = QStringLiteral("Text file");
  static inline const QString kExtension = QStringLiteral("TXT");

  // Single-file mode writes fileName; per-page mode writes <base>0001.TXT ... beside it.
  explicit tzrRptTextFilter(const QString& fileName);
  ~tzrRptTextFilter() override;

  QString FilterName() const override { return kFilterName; }
  QString FileExtension() const override { return kExtension; }
  void Start(const TPageSet& pageSet) override;
  void EndPage(const TPage& page) override;

 protected:
  double ConvertX(double x) const override;  // character columns
  double ConvertY(double y) const override;  // lines
  bool MeasuresText() const override { return false; }
  void BeginJob() override;
  void BeginPage() override;
  void TextItem(const tzrRptTextRec& rec) override;
  void EndJob() override;

 private:
  void WriteItem(const tzrRptTextRec& rec, int line);
  QString PageFileName(int page) const;

  double charWidth_ = 1;   // 96-dpi pixels
  double lineHeight_ = 1;  // 96-dpi pixels
  QString baseName_;
  std::vector<tzrRptTextRec> items_;  // the page's texts in line-and-column order
  QStringList lines_;                 // the page being written
  std::unique_ptr<platform::os::TTreeSaveFile> file_;  // single-file mode
};
