// The base of the exports that read each page as a grid of text lines and text columns
// (TRptCellGrid) and write one file: they work at the end of each page, not item by item.
#pragma once

#include "platform/report/exportfilter.h"
#include "platform/report/textgrid.h"
#include "reporting/filterlibrary.h"

#include "platform/os/savefile.h"

class TRptGridFilter : public TExportFilter {
 public:
  explicit TRptGridFilter(const QString& fileName) : fileName_(fileName) {}

  void NewPage(const TPage& page) override { (void)page; }
  void TextOut(const TPageItem& item) override { (void)item; }

 protected:
  // The grid of the page set's default font and margins, for every page of the run.
  void MedeGrade(const TPageSet& pageSet);

  QString fileName_;
  platform::os::TTreeSaveFile file_;
  TTextGridMetrics metrics_;
};
