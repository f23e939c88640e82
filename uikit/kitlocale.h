// Regional settings the kit's edits format and parse with (date order and separator, month and
// day names, decimal and thousand separators, currency). Brazilian by default; the main window
// may change them at start-up, tests set them to pin a case.
#pragma once

#include <QString>
#include <QStringList>

struct TKitFormatSettings {
  QString ShortDateFormat =
      QStringLiteral("dd/mm/yyyy");  // letters d, m, y, e, g as the platform writes them
  QChar DateSeparator = QLatin1Char('/');
  QStringList LongMonthNames;   // 12 names, January first
  QStringList ShortMonthNames;  // 12 names
  QStringList LongDayNames;     // 7 names, Sunday first
  QStringList ShortDayNames;    // 7 names, Sunday first
  QChar DecimalSeparator = QLatin1Char(',');
  QChar ThousandSeparator = QLatin1Char('.');
  QString CurrencyString = QStringLiteral("R$");
  int CurrencyFormat = 2;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  int CurrencyDecimals = 2;

  TKitFormatSettings();
};

// The process-wide settings; main thread only.
TKitFormatSettings& KitFormatSettings();

// Number text in the settings' decimal separator to a double; leading and trailing blanks are
// allowed, as is an exponent. No thousand separators.
bool KitTextToFloat(const QString& text, double& value);

// A double as text with the settings' decimal separator: "general" form with the given
// significant digits (no exponent while it fits), as the platform's float-to-text does.
QString KitFloatToText(double value, int precision = 15);

// The platform's FormatFloat: sections "positive;negative;zero", placeholders 0 and #, "." for
// the decimal point, "," anywhere for thousand grouping, E+/E- exponents, quoted literals.
QString KitFormatFloat(const QString& format, double value);
