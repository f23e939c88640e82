#include "uikit/kitlocale.h"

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
  QString s = QString::number(value, 'g', precision);
  // The platform writes plain digits while the exponent stays below the precision.
  if (s.contains(QLatin1Char('e'))) {
    const int exp = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (exp >= -5 && exp < precision) {
      s = QString::number(value, 'f', std::max(0, precision - 1 - exp));
      if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
      }
    } else {
      s = s.toUpper();
    }
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  s.replace(QLatin1Char('.'), KitFormatSettings().DecimalSeparator);
  return s;
}

namespace {

// |value| rounded half away from zero to `decimals` places, from its 15 significant digits as
// the platform's decimal conversion sees them (so 2.675 rounds to 2.68).
void RoundedDigits(double value, int decimals, QString& intPart, QString& fracPart) {
  value = std::fabs(value);
  intPart = QStringLiteral("0");
  fracPart = QString(decimals, QLatin1Char('0'));
  if (value == 0 || !std::isfinite(value)) return;
  const QString e = QString::number(value, 'e', 14);  // d.dddddddddddddde+XX
  const int epos = e.indexOf(QLatin1Char('e'));
  QString digits = e.left(epos);
  digits.remove(QLatin1Char('.'));
  const int exp10 = e.mid(epos + 1).toInt();
  // digits represent 0.d1d2... * 10^(exp10+1)
  int pointPos = exp10 + 1;  // digits before the decimal point
  if (pointPos < 0) {
    digits = QString(-pointPos, QLatin1Char('0')) + digits;
    pointPos = 0;
  }
  const int keep = pointPos + decimals;  // digits kept
  QString kept;
  if (keep < 0) {
    kept = QString();
  } else {
    kept = digits.left(keep);
    while (kept.size() < keep) kept += QLatin1Char('0');
    if (keep < digits.size() && digits[keep] >= QLatin1Char('5')) {
      int i = kept.size() - 1;
      while (i >= 0) {
        if (kept[i] == QLatin1Char('9')) {
          kept[i] = QLatin1Char('0');
          --i;
        } else {
          kept[i] = QChar(kept[i].unicode() + 1);
          break;
        }
      }
      if (i < 0) {
        kept.prepend(QLatin1Char('1'));
        ++pointPos;
      }
    }
  }
  while (kept.size() < pointPos + decimals) kept.prepend(QLatin1Char('0'));
  intPart = kept.left(pointPos);
  fracPart = kept.mid(pointPos);
  while (intPart.size() > 1 && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
}

QStringList SplitSections(const QString& format) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      out << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  out << cur;
  return out;
}

struct Section {
  QString prefix, suffix;
  int intZeros = 0, decZeros = 0, decMax = 0, expDigits = -1;
  bool hasPoint = false, thousands = false, anyPlaceholder = false, expSign = false;
};

Section ParseSection(const QString& s) {
  Section sec;
  bool afterLast = false;  // a literal seen after a placeholder goes to the suffix
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      int j = s.indexOf(c, i + 1);
      if (j < 0) j = s.size();
      (sec.anyPlaceholder ? sec.suffix : sec.prefix) += s.mid(i + 1, j - i - 1);
      if (sec.anyPlaceholder) afterLast = true;
      i = j;
    } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && sec.expDigits < 0 &&
               !afterLast) {
      sec.anyPlaceholder = true;
      if (sec.hasPoint) {
        ++sec.decMax;
        if (c == QLatin1Char('0')) sec.decZeros = sec.decMax;
      } else if (c == QLatin1Char('0')) {
        ++sec.intZeros;
      }
    } else if (c == QLatin1Char('.') && !sec.hasPoint && !afterLast) {
      sec.hasPoint = true;
      sec.anyPlaceholder = true;
    } else if (c == QLatin1Char(',') && !afterLast) {
      sec.thousands = true;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size() &&
               (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-')) &&
               sec.anyPlaceholder) {
      sec.expSign = s[i + 1] == QLatin1Char('+');
      sec.expDigits = 0;
      i += 2;
      while (i < s.size() && s[i] == QLatin1Char('0')) {
        ++sec.expDigits;
        ++i;
      }
      --i;
    } else {
      if (sec.anyPlaceholder) {
        sec.suffix += c;
        afterLast = true;
      } else {
        sec.prefix += c;
      }
    }
  }
  return sec;
}

QString Group(const QString& digits) {
  QString out;
  const QChar sep = KitFormatSettings().ThousandSeparator;
  for (int i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

QString FormatNumber(const Section& sec, double value) {
  const QChar dec = KitFormatSettings().DecimalSeparator;
  if (sec.expDigits >= 0) {
    int exp10 = 0;
    double m = std::fabs(value);
    const int intDigits = std::max(1, sec.intZeros);
    if (m != 0) {
      exp10 = static_cast<int>(std::floor(std::log10(m))) - (intDigits - 1);
      m /= std::pow(10.0, exp10);
    }
    QString ip, fp;
    RoundedDigits(m, sec.decMax, ip, fp);
    if (ip.size() > intDigits) {  // rounding carried into a new digit
      m /= 10;
      ++exp10;
      RoundedDigits(m, sec.decMax, ip, fp);
    }
    while (fp.size() > sec.decZeros && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    QString out = ip;
    if (!fp.isEmpty()) out += dec + fp;
    out += QLatin1Char('E');
    if (exp10 < 0)
      out += QLatin1Char('-');
    else if (sec.expSign)
      out += QLatin1Char('+');
    out += QString::number(std::abs(exp10)).rightJustified(sec.expDigits, QLatin1Char('0'));
    return out;
  }
  QString ip, fp;
  RoundedDigits(value, sec.decMax, ip, fp);
  while (fp.size() > sec.decZeros && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
  if (ip == QLatin1String("0") && sec.intZeros == 0) ip.clear();
  while (ip.size() < sec.intZeros) ip.prepend(QLatin1Char('0'));
  if (sec.thousands) ip = Group(ip);
  QString out = ip;
  if (!fp.isEmpty()) out += dec + fp;
  return out;
}

bool RoundsToZero(const Section& sec, double value) {
  if (sec.expDigits >= 0) return value == 0;
  QString ip, fp;
  RoundedDigits(value, sec.decMax, ip, fp);
  return ip == QLatin1String("0") && fp.count(QLatin1Char('0')) == fp.size();
}

}  // namespace

QString KitFormatFloat(const QString& format, double value) {
  if (format.isEmpty()) return KitFloatToText(value);
  const QStringList sections = SplitSections(format);
  Section sec = ParseSection(sections[0]);
  bool minus = false;
  if (sections.size() >= 3 && RoundsToZero(sec, value)) {
    sec = ParseSection(sections[2]);
    if (sections[2].isEmpty()) return QString();
  } else if (value < 0 && !RoundsToZero(sec, value)) {
    if (sections.size() >= 2 && !sections[1].isEmpty())
      sec = ParseSection(sections[1]);
    else
      minus = true;
  }
  if (!sec.anyPlaceholder) return sec.prefix + sec.suffix;
  const QString number = FormatNumber(sec, value);
  return (minus ? QStringLiteral("-") : QString()) + sec.prefix + number + sec.suffix;
}
