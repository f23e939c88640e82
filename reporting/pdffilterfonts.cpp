#include "reporting/pdffilterfonts.h"

#include "reporting/exportfilters.h"
#include "reporting/funcexport.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <cmath>

namespace {

// Slab and serif faces the flag 2 (serif) names; a viewer that has not the font uses it to
// choose a substitute.
bool LooksSerif(const QString& family) {
  static const char* const kSerif[] = {"Times",    "Roman",    "Serif",   "Courier",
                                       "Georgia",  "Garamond", "Bookman", "Century",
                                       "Palatino", "C059",     "P052"};
  if (family.contains(QLatin1String("Sans"), Qt::CaseInsensitive)) return false;
  for (const char* s : kSerif)
    if (family.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
  return false;
}

TZRRptFontInfo Measure(const tzrRptFontAttrib& attrib) {
  TZRRptFontInfo info;
  QFont font(attrib.Name);
  font.setBold(attrib.Bold);
  font.setItalic(attrib.Italic);
  // 1000 pixels: every advance is already in thousandths of the font size.
  font.setPixelSize(1000);
  font.setHintingPreference(QFont::PreferNoHinting);
  static QImage device(1, 1, QImage::Format_RGB32);
  const QFontMetricsF fm(font, &device);
  for (int c = 32; c <= 255; ++c) {
    const QString ch = FromAnsi(QByteArray(1, char(c)));
    info.Widths[size_t(c - 32)] =
        ch.at(0).unicode() < 32 ? 0 : int(std::lround(fm.horizontalAdvance(ch)));
  }
  const QFontInfo fi(font);
  info.Flags =
      (fi.fixedPitch() ? 1 : 0) | (LooksSerif(fi.family()) ? 2 : 0) | 32 | (attrib.Italic ? 64 : 0);
  info.Ascent = int(std::lround(fm.ascent()));
  info.Descent = -int(std::lround(std::abs(fm.descent())));
  info.CapHeight = int(std::lround(fm.capHeight()));
  info.AvgWidth = int(std::lround(fm.averageCharWidth()));
  info.MaxWidth = int(std::lround(fm.maxWidth()));
  info.BoxLeft = -250;
  info.BoxBottom = info.Descent;
  info.BoxRight = info.MaxWidth;
  info.BoxTop = info.Ascent;
  info.ItalicAngle = attrib.Italic ? -12 : 0;
  info.UnderlineThickness = std::max(1, int(std::lround(fm.lineWidth())));
  info.UnderlinePosition = -int(std::lround(fm.underlinePos())) - 1;
  info.StrikeOutThickness = info.UnderlineThickness;
  info.StrikeOutPosition = int(std::lround(fm.strikeOutPos()));
  return info;
}

}  // namespace

QString PdfFontName(const tzrRptFontAttrib& font) {
  QString name = font.Name;
  name.remove(QLatin1Char(' '));
  if (font.Bold || font.Italic) name += QLatin1Char(',');
  if (font.Bold) name += QLatin1String("Bold");
  if (font.Italic) name += QLatin1String("Italic");
  return name;
}

TZRRptFontInfo MeasurePdfFont(const tzrRptFontAttrib& font) {
  static QHash<QString, TZRRptFontInfo> cache;
  const QString key = PdfFontName(font);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, Measure(font));
  return it.value();
}
