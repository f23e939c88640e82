// Page sets built by hand for the export filter tests, with positions given in character
// columns and lines of the text filter's grid.
#pragma once

#include "platform/report/measure.h"
#include "platform/report/pageset.h"
#include "reporting/exportsettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QString>
#include <QTemporaryDir>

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

// A text item at (x, y), in the page's units.
inline TPageItem TextAt(int x, int y, const QString& text) {
  TPageItem item;
  item.X = x;
  item.Y = y;
  item.Text = text;
  return item;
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

// A filter's test: it exports to path, a file of a temporary folder; TGuard puts the filter's
// settings back at the end.
template <class TGuard>
class TExportTest : public ::testing::Test {
 protected:
  explicit TExportTest(const QString& name) : path(dir.filePath(name)) {}

  QTemporaryDir dir;
  QString path;
  TGuard guard;
};
