#include "platform/report/measure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <cmath>
#include <vector>

namespace {

QImage& MeasureDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    return image;
  }();
  return device;
}

// The metrics of the fonts measured last: a book measures every line in one or two fonts, and
// making the metrics anew looks the font up in the font database each time.
const QFontMetricsF& Metrics(const QFont& font) {
  struct Entry {
    QFont font;
    QFontMetricsF metrics;
  };
  constexpr size_t kFonts = 4;
  thread_local std::vector<Entry> cache;
  for (Entry& e : cache)
    if (e.font == font && e.font.resolveMask() == font.resolveMask()) return e.metrics;
  if (cache.size() >= kFonts) cache.erase(cache.begin());
  cache.push_back({font, QFontMetricsF(font, &MeasureDevice())});
  return cache.back().metrics;
}

}  // namespace

int RptTextWidth(const QFont& font, const QString& text) {
  if (text.isEmpty()) return 0;
  return static_cast<int>(std::ceil(Metrics(font).horizontalAdvance(text)));
}

int RptLineHeight(const QFont& font) {
  return static_cast<int>(std::ceil(Metrics(font).height()));
}
