// RTF export: the report's page size and margins, a font table of the machine's fonts, a fixed
// colour table, and per printed line of a page one paragraph whose texts sit on tab stops at
// their positions, with the distance to the previous line as space before the paragraph. The
// control words are listed at the top of rtffilter.cpp.
#pragma once

#include "platform/report/exportfilter.h"
#include "reporting/filterlibrary.h"

#include <QColor>
#include "platform/os/savefile.h"
#include <QStringList>
#include <vector>

// One text of a page, positions in 0.1 mm.
struct TRptRTFItem {
  QColor Color;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  int Size = 0;   // half points
  int Font = -1;  // position in the font list; -1: not installed
  double X = 0, Y = 0;
  int Alignment = 0;  // 0 left, 1 right, 2 centre
  QString Text;       // escaped
};

// The texts of one slot (one point of page height), in X order.
struct TRptRTFLineItem {
  std::vector<TRptRTFItem> Items;
};

class TRptRTFExportFilter : public TExportFilter {
 public:
  static inline const QString kFilterName = QStringLiteral("RTF File");
  static inline const QString kExtension = QStringLiteral("RTF");
  static TExportFilterClass FilterClass();

  explicit TRptRTFExportFilter(const QString& fileName);

  QString FilterName() const override { return kFilterName; }
  QString Description() const override { return QStringLiteral("RTF Export filter"); }
  QString FileExtension() const override { return kExtension; }
  void Start(const TPageSet& pageSet) override;
  void NewPage(const TPage& page) override;
  void TextOut(const TPageItem& item) override;
  void EndPage(const TPage& page) override;
  void Finish() override;

  // The installed font families in the order of the font table.
  const QStringList& Fonts() const { return fonts_; }
  // Backslash before "\", "{" and "}"; characters beyond ASCII as \'hh of Windows-1252.
  static QString EscapeText(const QString& text);

 private:
  void WriteLine(const QString& line);

  QString fileName_;
  platform::os::TTreeSaveFile file_;
  QStringList fonts_;
  std::vector<int> families_;              // family number of each font
  double pageLength_ = 0, pageWidth_ = 0;  // twips
  double marginLeft_ = 720, marginRight_ = 720, marginTop_ = 720, marginBottom_ = 720;
  bool landscape_ = false;
  int lineCount_ = 0;
  std::vector<TRptRTFLineItem> slots_;
  bool pageBreakPending_ = false;
};
