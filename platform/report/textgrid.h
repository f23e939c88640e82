// A page as lines and columns of characters, for the grid-based exports (plain text,
// spreadsheet). Each text item lands on the line nearest its top and the column nearest its
// anchor (left edge, right edge or centre by its alignment); later items overwrite earlier
// ones where they overlap. Lines and shapes are left out.
#pragma once

#include <QFont>
#include <QStringList>

struct TPage;

struct TTextGridMetrics {
  double ColumnWidth = 0;  // 0.1 mm per column
  double LineHeight = 0;   // 0.1 mm per line
  int OriginX = 0;         // sheet position of column 0, line 0 (usually the margins)
  int OriginY = 0;
  // Columns of the font's "W" width and lines of its height.
  static TTextGridMetrics ForFont(const QFont& font, int originX = 0, int originY = 0);
};

// The page's lines, trailing blanks removed; lines without text are empty strings.
QStringList PageTextGrid(const TPage& page, const TTextGridMetrics& metrics);
