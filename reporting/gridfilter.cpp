#include "reporting/gridfilter.h"

#include "platform/report/pageset.h"

void TRptGridFilter::MedeGrade(const TPageSet& pageSet) {
  metrics_ = TTextGridMetrics::ForFont(pageSet.DefaultFont, pageSet.Setup.LeftMargin,
                                       pageSet.Setup.TopMargin);
}
