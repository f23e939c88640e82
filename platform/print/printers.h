// The printers of the system and what the print dialog asks of them: names, driver (make and
// model), resident device fonts and whether the device suits the direct (raw text) mode.
#pragma once

#include <QString>
#include <QStringList>

// Queue names in the system's order.
QStringList PrinterNames();
int DefaultPrinterIndex();  // -1 when there is no printer

// The driver (make and model) of the printer at index, or empty.
QString DriverImpressora(int printerIndex);

// One font as the device enumerates it.
struct TPrinterFont {
  QString Name;
  bool DeviceFont = false;  // resident in the printer, not downloaded
};
// The device fonts of the list, without repeats, in their order; none for laser drivers
// (LaserJet, Lexmark) whose resident fonts do not serve the quick mode.
QStringList DeviceFontNames(const QString& driverName, const QList<TPrinterFont>& enumerated);
// A queue that hands the printer plain bytes (CUPS "Local Raw Printer" or a text-only driver):
// what a dot-matrix printer is given here.
bool IsTextQueue(const QString& driverName);
// The fonts a device resides, as its driver tells: a raw or text-only queue has the draft
// pitches of an ESC/P printer (10, 12 and 17 cpi, the ones direct printing selects); CUPS
// tells of no resident fonts for other drivers.
QList<TPrinterFont> DeviceFontsOf(const QString& driverName);
// Fills fonts with the device fonts of the printer at index.
void ListaFontesImpressora(int printerIndex, QStringList& fonts);

// What the direct mode needs of a device: few colours and TrueType printed as bitmaps, as
// dot-matrix drivers do.
struct TPrinterCaps {
  int Colors = 2;
  bool TrueTypeAsBitmap = true;
};
TPrinterCaps PrinterCaps(int printerIndex);
bool SuitsDirectMode(const TPrinterCaps& caps);
