#include "platform/report/exportfilter.h"

#include "platform/report/pageset.h"

void ExportPageSet(const TPageSet& pageSet, TExportFilter& filter) {
  filter.Start(pageSet);
  for (const TPage& page : pageSet.Pages()) {
    if (filter.Aborted()) break;
    filter.NewPage(page);
    for (const TPageItem& item : page.Items) {
      if (filter.Aborted()) break;
      switch (item.Kind) {
        case TPageItemKind::Text:
          filter.TextOut(item);
          break;
        case TPageItemKind::Line:
          filter.Line(item);
          break;
        case TPageItemKind::Rectangle:
        case TPageItemKind::Ellipse:
          filter.Shape(item);
          break;
        case TPageItemKind::Picture:
          filter.Picture(item);
          break;
      }
    }
    if (!filter.Aborted()) filter.EndPage(page);
  }
  filter.Finish();
}
