#include "uikit/kitlocale.h"

#include "platform/db/dbformat.h"

#include <QLocale>
#include <cmath>

TKitFormatSettings::TKitFormatSettings() {
  LongMonthNames = {
      QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
      QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
      QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
      QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
  ShortMonthNames = {QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"),
                     QStringLiteral("abr"), QStringLiteral("mai"), QStringLiteral("jun"),
                     QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                     QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
  LongDayNames = {QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
                  QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
                  QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                  QStringLiteral("sábado")};
  ShortDayNames = {QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                   QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                   QStringLiteral("sáb")};
}

TKitFormatSettings& KitFormatSettings() {
  static TKitFormatSettings settings;
  return settings;
}

bool KitTextToFloat(const QString& text, double& value) {
  const TKitFormatSettings& fs = KitFormatSettings();
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  if (fs.DecimalSeparator != QLatin1Char('.')) {
    if (s.contains(QLatin1Char('.')))
      return false;  // only the settings' separator is a decimal point
    s.replace(fs.DecimalSeparator, QLatin1Char('.'));
  }
  for (QChar c : s) {
    if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
          c == QLatin1Char('e') || c == QLatin1Char('E')))
      return false;
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(s, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString KitFloatToText(double value, int precision) {
  return FloatToStr(value, precision, KitFormatSettings().DecimalSeparator);
}

QString KitFormatFloat(const QString& format, double value) {
  const TKitFormatSettings& fs = KitFormatSettings();
  return FormatFloat(format, value, fs.DecimalSeparator, fs.ThousandSeparator);
}
