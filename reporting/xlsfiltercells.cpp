#include "reporting/xlsfiltercells.h"

#include "platform/db/dbformat.h"
#include "platform/report/pageset.h"

#include <algorithm>
#include <cmath>

namespace {

// A hostile page (huge coordinates) must not make the grid grow without bound.
constexpr long kCellsMaxLines = 10000;
constexpr int kCellsMaxColumns = 256;

struct Placed {
  long line;
  int x;
  const TPageItem* item;
};

}  // namespace

TRptCellGrid::TRptCellGrid(const TPage& page, const TTextGridMetrics& m) {
  if (m.ColumnWidth <= 0 || m.LineHeight <= 0) return;
  std::vector<Placed> placed;
  std::vector<int> edges;
  for (const TPageItem& item : page.Items) {
    if (item.Kind != TPageItemKind::Text || item.Text.trimmed().isEmpty()) continue;
    const long line = std::lround((item.Y - m.OriginY) / m.LineHeight);
    if (line < 0 || line >= kCellsMaxLines) continue;
    placed.push_back({line, item.X, &item});
    edges.push_back(item.X);
  }
  if (placed.empty()) return;
  std::sort(edges.begin(), edges.end());
  std::vector<int> starts;  // first edge of each column
  for (int x : edges)
    if (starts.empty() || x - starts.back() >= m.ColumnWidth / 2) starts.push_back(x);
  if (starts.size() > size_t(kCellsMaxColumns)) starts.resize(size_t(kCellsMaxColumns));
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.x < b.x; });
  long last = 0;
  for (const Placed& p : placed) last = std::max(last, p.line);
  lines_ = int(last + 1);
  columns_ = int(starts.size());
  cells_.assign(size_t(lines_) * size_t(columns_), QString());
  right_.assign(cells_.size(), 0);
  for (const Placed& p : placed) {
    const auto it = std::upper_bound(starts.begin(), starts.end(), p.x);
    const size_t column = size_t(std::max<std::ptrdiff_t>(0, it - starts.begin() - 1));
    const size_t at = size_t(p.line) * size_t(columns_) + column;
    QString& cell = cells_[at];
    const QString text = p.item->Text.trimmed();
    cell = cell.isEmpty() ? text : cell + QLatin1Char(' ') + text;
    if (p.item->Align == TTextAlign::Right) right_[at] = 1;
  }
}

QString TRptCellGrid::Cell(int line, int column) const {
  if (line < 1 || line > lines_ || column < 1 || column > columns_) return QString();
  return cells_[size_t(line - 1) * size_t(columns_) + size_t(column - 1)];
}

bool TRptCellGrid::RightAligned(int line, int column) const {
  if (line < 1 || line > lines_ || column < 1 || column > columns_) return false;
  return right_[size_t(line - 1) * size_t(columns_) + size_t(column - 1)] != 0;
}

bool CellNumber(const QString& text, double& value) {
  const TDbFormatSettings& fs = DbFormatSettings();
  QString s = text.trimmed();
  s.remove(fs.ThousandSeparator);
  if (s.isEmpty()) return false;
  // Only what a plain number is made of: no currency, parentheses, letters, "inf" or "nan".
  bool digit = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c.isDigit() && c.unicode() < 128) {
      digit = true;
      continue;
    }
    if (c == fs.DecimalSeparator || c == QLatin1Char('.') || c == QLatin1Char('+') ||
        c == QLatin1Char('-') || c == QLatin1Char('e') || c == QLatin1Char('E'))
      continue;
    return false;
  }
  return digit && TryStrToFloat(s, value) && std::isfinite(value);
}
