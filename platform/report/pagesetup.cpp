#include "platform/report/pagesetup.h"

#include <cmath>

namespace {

struct PaperRow {
  TPaperSize paper;
  int width;  // 0.1 mm, portrait
  int height;
  const char* name;
};

// Sizes of the common printer paper table, rounded to 0.1 mm.
constexpr PaperRow kPapers[] = {
    {TPaperSize::Default, 2100, 2970, "Padrão"},
    {TPaperSize::Letter, 2159, 2794, "Carta"},
    {TPaperSize::LetterSmall, 2159, 2794, "Carta pequeno"},
    {TPaperSize::Tabloid, 2794, 4318, "Tablóide"},
    {TPaperSize::Ledger, 4318, 2794, "Ledger"},
    {TPaperSize::Legal, 2159, 3556, "Ofício"},
    {TPaperSize::Statement, 1397, 2159, "Statement"},
    {TPaperSize::Executive, 1842, 2667, "Executivo"},
    {TPaperSize::A3, 2970, 4200, "A3"},
    {TPaperSize::A4, 2100, 2970, "A4"},
    {TPaperSize::A4Small, 2100, 2970, "A4 pequeno"},
    {TPaperSize::A5, 1480, 2100, "A5"},
    {TPaperSize::B4, 2500, 3540, "B4"},
    {TPaperSize::B5, 1820, 2570, "B5"},
    {TPaperSize::Folio, 2159, 3302, "Fólio"},
    {TPaperSize::Quarto, 2150, 2750, "Quarto"},
    {TPaperSize::Size10x14, 2540, 3556, "10x14"},
    {TPaperSize::Size11x17, 2794, 4318, "11x17"},
    {TPaperSize::Note, 2159, 2794, "Nota"},
    {TPaperSize::Envelope9, 984, 2254, "Envelope 9"},
    {TPaperSize::Envelope10, 1048, 2413, "Envelope 10"},
    {TPaperSize::Envelope11, 1143, 2635, "Envelope 11"},
    {TPaperSize::Envelope12, 1207, 2794, "Envelope 12"},
    {TPaperSize::Envelope14, 1270, 2921, "Envelope 14"},
    {TPaperSize::Custom, 2100, 2970, "Personalizado"},
};

const PaperRow& Row(TPaperSize paper) {
  for (const PaperRow& row : kPapers)
    if (row.paper == paper) return row;
  return kPapers[0];
}

}  // namespace

void PaperDimensions(TPaperSize paper, int& width, int& height) {
  const PaperRow& row = Row(paper);
  width = row.width;
  height = row.height;
}

QString PaperName(TPaperSize paper) {
  return QString::fromUtf8(Row(paper).name);
}

int TPageSetup::Width() const {
  int w = CustomWidth, h = CustomHeight;
  if (Paper != TPaperSize::Custom) PaperDimensions(Paper, w, h);
  return Orientation == TPageOrientation::Portrait ? w : h;
}

int TPageSetup::Height() const {
  int w = CustomWidth, h = CustomHeight;
  if (Paper != TPaperSize::Custom) PaperDimensions(Paper, w, h);
  return Orientation == TPageOrientation::Portrait ? h : w;
}

int PixelsToUnits(double pixels) {
  return static_cast<int>(std::lround(pixels * 254.0 / 96.0));
}

double UnitsToPixels(int units) {
  return units * 96.0 / 254.0;
}
