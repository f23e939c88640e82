// Draws pages through QPainter: the preview, images of pages and the printer.
#pragma once

#include <QImage>
#include <memory>

class QPainter;
class QPrinter;
class TPageSet;
struct TPage;

// Draws page onto painter's device, dpi device pixels per inch, the sheet's top left at the
// device's origin. Fonts keep their point sizes (the device's resolution scales them).
void RenderPage(QPainter& painter, const TPage& page, double dpi);

// The sheet of page index (0-based) as a white image at dpi.
QImage RenderPageImage(const TPageSet& pageSet, int index, double dpi);

struct TPrintOptions {
  int Copies = 1;
  int FromPage = 0;  // 1-based range; 0 and 0: every page
  int ToPage = 0;
  bool Collate = true;  // copies one after the other (else each page repeated)
};

// Prints through printer (paper and orientation taken from the page set). False when the
// printer could not start or the range holds no page.
bool PrintPageSet(const TPageSet& pageSet, QPrinter& printer, const TPrintOptions& options);

// Prints pages as a run hands them over, so that the run need not keep them: pages outside
// the range are skipped and each page's copies follow one another (collated copies need the
// whole page set: PrintPageSet). The job starts at the first page printed.
class TPagePrinter {
 public:
  TPagePrinter(QPrinter& printer, const TPrintOptions& options);
  ~TPagePrinter();  // a job not ended is dropped
  TPagePrinter(const TPagePrinter&) = delete;
  TPagePrinter& operator=(const TPagePrinter&) = delete;

  // False when the printer would not start: no page more can be printed.
  bool Print(const TPageSet& pageSet, const TPage& page);
  // Ends the job; false when no page was printed or the printer failed.
  bool End();
  // Drops the job (the run failed): nothing is printed.
  void Abort();

 private:
  bool InRange(int number) const;

  QPrinter& printer_;
  TPrintOptions options_;
  std::unique_ptr<QPainter> painter_;
  int sheets_ = 0;
  bool failed_ = false;
};
