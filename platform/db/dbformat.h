// Number and date texts of fields: the classic FormatFloat/FormatDateTime patterns with the
// program's separators (decimal ",", thousands ".", dates dd/mm/yyyy).
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

struct TDbFormatSettings {
  QChar DecimalSeparator = QLatin1Char(',');
  QChar ThousandSeparator = QLatin1Char('.');
  QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");  // FormatDateTime pattern
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
};

// Process-wide settings used by fields; set once at start-up.
TDbFormatSettings& DbFormatSettings();

// Pattern: sections "positive;negative;zero" of 0 # . , "literal" 'literal' and other
// characters kept as they stand. An empty pattern gives FloatToStr.
QString FormatFloat(const QString& format, double value);
// The same with the separators given (controls with regional settings of their own).
QString FormatFloat(const QString& format, double value, QChar decimalSeparator,
                    QChar thousandSeparator);
// Shortest text that reads back to value, up to 15 significant digits, with the decimal
// separator of the settings.
QString FloatToStr(double value, int precision = 15);
QString FloatToStr(double value, int precision, QChar decimalSeparator);
// Accepts the settings' decimal separator or ".". False when the text is no number.
bool TryStrToFloat(const QString& text, double& value);
// Pattern letters d, m, y, h, n (minutes; m right after h means minutes), s, z, am/pm,
// "c" (date and time), "/" and ":" kept; quoted literals.
QString FormatDateTime(const QString& format, const QDateTime& value);
// Parses day/month/year[ hh:nn[:ss]] texts (separators / . - and two- or four-digit years).
bool TryStrToDateTime(const QString& text, QDateTime& value);
