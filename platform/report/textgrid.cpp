#include "platform/report/textgrid.h"

#include "platform/report/measure.h"
#include "platform/report/pageset.h"

#include <algorithm>
#include <cmath>

TTextGridMetrics TTextGridMetrics::ForFont(const QFont& font, int originX, int originY) {
  TTextGridMetrics m;
  m.ColumnWidth = std::max(1, RptTextWidth(font, QStringLiteral("W")));
  m.LineHeight = std::max(1, RptLineHeight(font));
  m.OriginX = originX;
  m.OriginY = originY;
  return m;
}

QStringList PageTextGrid(const TPage& page, const TTextGridMetrics& m) {
  QStringList lines;
  if (m.ColumnWidth <= 0 || m.LineHeight <= 0) return lines;
  // Keeps a hostile page (huge coordinates) from allocating without bound.
  constexpr long kMaxLines = 10000, kMaxColumns = 2000;
  for (const TPageItem& item : page.Items) {
    if (item.Kind != TPageItemKind::Text || item.Text.isEmpty()) continue;
    const long line = std::lround((item.Y - m.OriginY) / m.LineHeight);
    if (line < 0 || line >= kMaxLines) continue;
    const long length = item.Text.size();
    long column = 0;
    switch (item.Align) {
      case TTextAlign::Left:
        column = std::lround((item.X - m.OriginX) / m.ColumnWidth);
        break;
      case TTextAlign::Right:
        column = std::lround((item.X + item.Width - m.OriginX) / m.ColumnWidth) - length;
        break;
      case TTextAlign::Center:
        column = std::lround((item.X + item.Width / 2.0 - m.OriginX) / m.ColumnWidth) - length / 2;
        break;
    }
    QString text = item.Text;
    if (column < 0) {
      text = text.mid(-column);
      column = 0;
    }
    if (column >= kMaxColumns) continue;
    text.truncate(kMaxColumns - column);
    while (lines.size() <= line) lines << QString();
    QString& row = lines[line];
    if (row.size() < column + text.size()) row = row.leftJustified(column + text.size(), u' ');
    row.replace(column, text.size(), text);
  }
  for (QString& row : lines) {
    qsizetype end = row.size();
    while (end > 0 && row[end - 1] == u' ') --end;
    row.truncate(end);
  }
  return lines;
}
