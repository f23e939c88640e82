// What every file export shares: a file that cannot be created aborts the export.
#include "platform/report/exportfilter.h"
#include "reporting/csvfilter.h"
#include "reporting/htmlfilter.h"
#include "reporting/rtffilter.h"
#include "reporting/xlsfilter.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

TEST(ExportFiltersTest, AnUncreatableFileAborts) {
  for (const TExportFilterClass& c :
       {TRptCommaSeparatedFilter::FilterClass(), TRptHTMLDocumentFilter::FilterClass(),
        TRptXLSFilter::FilterClass(), TRptRTFExportFilter::FilterClass()}) {
    for (const bool comTexto : {false, true}) {
      SCOPED_TRACE(c.Name.toStdString() + (comTexto ? " with a text" : " empty page"));
      QTemporaryDir dir;
      TPageSet set = MakeGridSet(1);
      if (comTexto) AddText(set.Page(0), 1, 1, QStringLiteral("um"));
      const std::unique_ptr<TExportFilter> filter =
          c.Create(dir.filePath(QStringLiteral("nao/existe.") + c.Extension.toLower()));
      ExportPageSet(set, *filter);
      EXPECT_TRUE(filter->Aborted());
    }
  }
}

}  // namespace
