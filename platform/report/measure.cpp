#include "platform/report/measure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <cmath>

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

}  // namespace

int RptTextWidth(const QFont& font, const QString& text) {
  if (text.isEmpty()) return 0;
  return static_cast<int>(std::ceil(QFontMetricsF(font, &MeasureDevice()).horizontalAdvance(text)));
}

int RptLineHeight(const QFont& font) {
  return static_cast<int>(std::ceil(QFontMetricsF(font, &MeasureDevice()).height()));
}
