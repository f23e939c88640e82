// Paper, orientation and margins of a report page. Every length of the engine is an integer in
// the native unit of 0.1 mm; layouts designed in screen pixels convert with PixelsToUnits.
#pragma once

#include <QString>

// The paper sizes in the engine's order (the order the print dialogs list them in).
enum class TPaperSize {
  Default,  // A4
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  Size10x14,
  Size11x17,
  Note,
  Envelope9,
  Envelope10,
  Envelope11,
  Envelope12,
  Envelope14,
  Custom
};

enum class TPageOrientation { Portrait, Landscape };

// Portrait width and height of a paper size in 0.1 mm; Custom answers A4.
void PaperDimensions(TPaperSize paper, int& width, int& height);
QString PaperName(TPaperSize paper);

struct TPageSetup {
  TPaperSize Paper = TPaperSize::A4;
  TPageOrientation Orientation = TPageOrientation::Portrait;
  int CustomWidth = 2100;  // portrait width and height used by TPaperSize::Custom
  int CustomHeight = 2970;
  int LeftMargin = 100;
  int TopMargin = 100;
  int RightMargin = 100;
  int BottomMargin = 100;

  // Sheet width and height as the page lies (landscape swaps them).
  int Width() const;
  int Height() const;
  bool operator==(const TPageSetup&) const = default;
};

// Layout positions given in pixels of a 96-dpi screen, rounded to the engine's unit.
int PixelsToUnits(double pixels);
double UnitsToPixels(int units);
inline constexpr double kUnitsPerInch = 254.0;
