#include "platform/print/printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPrinterInfo InfoAt(int index) {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (index < 0 || index >= names.size()) return QPrinterInfo();
  return QPrinterInfo::printerInfo(names.at(index));
}

}  // namespace

QStringList PrinterNames() {
  return QPrinterInfo::availablePrinterNames();
}

int DefaultPrinterIndex() {
  return int(PrinterNames().indexOf(QPrinterInfo::defaultPrinterName()));
}

QString DriverImpressora(int printerIndex) {
  const QPrinterInfo info = InfoAt(printerIndex);
  return info.isNull() ? QString() : info.makeAndModel();
}

QStringList DeviceFontNames(const QString& driverName, const QList<TPrinterFont>& enumerated) {
  QStringList names;
  const QString driver = driverName.toUpper();
  if (driver.contains(QLatin1String("LASERJET")) || driver.contains(QLatin1String("LEXMARK")))
    return names;
  for (const TPrinterFont& font : enumerated)
    if (font.DeviceFont && !names.contains(font.Name)) names << font.Name;
  return names;
}

bool IsTextQueue(const QString& driverName) {
  const QString driver = driverName.toUpper();
  return driver.contains(QLatin1String("RAW")) || driver.contains(QLatin1String("TEXT-ONLY")) ||
         driver.contains(QLatin1String("TEXT ONLY"));
}

QList<TPrinterFont> DeviceFontsOf(const QString& driverName) {
  if (!IsTextQueue(driverName)) return {};
  return {{QStringLiteral("Draft 10cpi"), true},
          {QStringLiteral("Draft 12cpi"), true},
          {QStringLiteral("Draft 17cpi"), true}};
}

void ListaFontesImpressora(int printerIndex, QStringList& fonts) {
  fonts.clear();
  const QString driver = DriverImpressora(printerIndex);
  fonts = DeviceFontNames(driver, DeviceFontsOf(driver));
}

TPrinterCaps PrinterCaps(int printerIndex) {
  TPrinterCaps caps;
  const QPrinterInfo info = InfoAt(printerIndex);
  if (info.isNull()) return caps;
  const bool colour = info.supportedColorModes().contains(QPrinter::Color);
  caps.Colors = colour ? (1 << 24) : 2;
  // A monochrome queue is what a dot-matrix printer looks like here; colour devices
  // rasterise text with their own fonts.
  caps.TrueTypeAsBitmap = !colour;
  return caps;
}

bool SuitsDirectMode(const TPrinterCaps& caps) {
  return caps.Colors <= 16 && caps.TrueTypeAsBitmap;
}
