// A page's texts as a table of cells, for the exports that write rows and columns
// (spreadsheet, comma-separated, HTML). Lines follow the engine's text grid: each text lands
// on the line nearest its top. Columns start at the left edges of the page's text boxes;
// edges less than half a character column apart share a column, so a column of amounts
// aligned on their right edge stays one column. Texts meeting in one cell are joined by a
// blank in left-to-right order.
#pragma once

#include "platform/report/textgrid.h"

#include <QString>
#include <vector>

struct TPage;

class TRptCellGrid {
 public:
  TRptCellGrid() = default;
  TRptCellGrid(const TPage& page, const TTextGridMetrics& metrics);

  int LineCount() const { return lines_; }
  int ColumnCount() const { return columns_; }
  // 1-based line and column; empty outside the grid.
  QString Cell(int line, int column) const;
  // Right-aligned texts make a cell right-aligned.
  bool RightAligned(int line, int column) const;

 private:
  int lines_ = 0;
  int columns_ = 0;
  std::vector<QString> cells_;  // line-major
  std::vector<char> right_;
};

// The text of a cell read as a number: thousands separators of the program's format
// removed, its decimal separator or "." accepted, an optional sign and exponent. Currency
// symbols, parentheses and anything else make it text.
bool CellNumber(const QString& text, double& value);
