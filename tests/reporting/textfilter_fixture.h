// Page sets built by hand for the export filter tests, with positions given in character
// columns and lines of the text filter's grid.
#pragma once

#include "platform/report/measure.h"
#include "platform/report/pageset.h"
#include "reporting/exportsettings.h"

#include <QFile>
#include <QFont>
#include <QString>

inline QFont GridFont() {
  return QFont(QStringLiteral("Courier New"), 10);
}

// 0.1 mm per grid column and line under the current text settings.
inline double ColumnUnits() {
  return RptTextWidth(GridFont(), QStringLiteral("W")) / ExportSettings().Text().XScaleFactor;
}
inline double LineUnits() {
  return RptLineHeight(GridFont());
}

inline TPageSet MakeGridSet(int pages) {
  TPageSet set;
  set.Title = QStringLiteral("Teste");
  set.DefaultFont = GridFont();
  set.Setup.Paper = TPaperSize::Custom;
  set.Setup.CustomWidth = int(80 * ColumnUnits()) + 1;  // 80 columns
  set.Setup.CustomHeight = int(20 * LineUnits()) + 1;   // 20 lines
  for (int i = 0; i < pages; ++i) set.AddPage().Number = i + 1;
  return set;
}

// A text whose anchor (left edge, right edge or centre) lies at 1-based column, line given
// in lines (fractions allowed).
inline void AddText(TPage& page, double column, double line, const QString& text,
                    TTextAlign align = TTextAlign::Left) {
  TPageItem item;
  item.Kind = TPageItemKind::Text;
  item.Font = GridFont();
  item.Text = text;
  item.Align = align;
  item.X = int(std::lround(column * ColumnUnits()));
  item.Y = int(std::lround(line * LineUnits()));
  item.Height = int(LineUnits());
  page.Items.push_back(item);
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Restores the shared text settings and notifications after a test.
struct TextSettingsGuard {
  tzrRptTextSettings saved = ExportSettings().Text();
  ~TextSettingsGuard() {
    ExportSettings().SetText(saved);
    ExportSettings().OnBeginJob = ExportSettings().OnBeginPage = ExportSettings().OnEndJob =
        ExportSettings().OnEndPage = nullptr;
  }
};
