// Font metrics of the PDF export: the width table and descriptor values of a TrueType font
// reference, measured on this machine's fonts in thousandths of the font size.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

struct tzrRptFontAttrib;

struct TZRRptFontInfo {
  int FontObject = 0;
  int DescriptorObject = 0;
  std::array<int, 224> Widths{};  // characters 32 to 255 of Windows-1252
  int Flags = 0;
  int BoxLeft = -250, BoxTop = 800, BoxRight = 1000, BoxBottom = -200;
  int Ascent = 800;
  int Descent = -200;
  int CapHeight = 700;
  int AvgWidth = 576;
  int MaxWidth = 576;
  int StemV = 0;
  int ItalicAngle = 0;
  // Strike-out and underline in thousandths of the font size; the position is from the
  // baseline, negative below it.
  int StrikeOutThickness = 50, StrikeOutPosition = 250;
  int UnderlineThickness = 100, UnderlinePosition = -100;
};

// "Courier New" bold italic -> "CourierNew,BoldItalic".
QString PdfFontName(const tzrRptFontAttrib& font);

// The measured metrics of font (object numbers left 0). Measurements are kept per PDF font
// name for the life of the program.
TZRRptFontInfo MeasurePdfFont(const tzrRptFontAttrib& font);
