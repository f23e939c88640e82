#include "platform/db/dbformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

TDbFormatSettings& DbFormatSettings() {
  static TDbFormatSettings settings;
  return settings;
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
  QStringList sections;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      sections << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  sections << cur;
  return sections;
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

QString Group(const QString& digits, QChar sep) {
  QString out;
  for (int i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

QString FormatNumber(const Section& sec, double value, QChar dec, QChar thousands) {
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
  if (sec.thousands) ip = Group(ip, thousands);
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

QString FloatToStr(double value, int precision, QChar decimalSeparator) {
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
  s.replace(QLatin1Char('.'), decimalSeparator);
  return s;
}

QString FloatToStr(double value, int precision) {
  return FloatToStr(value, precision, DbFormatSettings().DecimalSeparator);
}

QString FormatFloat(const QString& format, double value, QChar decimalSeparator,
                    QChar thousandSeparator) {
  if (format.isEmpty()) return FloatToStr(value, 15, decimalSeparator);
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
  const QString number = FormatNumber(sec, value, decimalSeparator, thousandSeparator);
  return (minus ? QStringLiteral("-") : QString()) + sec.prefix + number + sec.suffix;
}

QString FormatFloat(const QString& format, double value) {
  const auto& fs = DbFormatSettings();
  return FormatFloat(format, value, fs.DecimalSeparator, fs.ThousandSeparator);
}

bool TryStrToFloat(const QString& text, double& value) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  s.replace(DbFormatSettings().DecimalSeparator, QLatin1Char('.'));
  bool ok = false;
  value = QLocale::c().toDouble(s, &ok);
  return ok;
}

QString FormatDateTime(const QString& format, const QDateTime& value) {
  const auto& fs = DbFormatSettings();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const QDate d = value.date();
  const QTime t = value.time();
  QString out;
  bool lastWasHour = false;
  const QString f = format.isEmpty() ? QStringLiteral("c") : format;
  for (int i = 0; i < f.size();) {
    const QChar c = f[i];
    const QChar lc = c.toLower();
    int n = 1;
    while (i + n < f.size() && f[i + n].toLower() == lc) ++n;
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = f.indexOf(c, i + 1);
      out += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
      i = end < 0 ? f.size() : end + 1;
      continue;
    }
    if (f.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      i += 5;
      continue;
    }
    switch (lc.unicode()) {
      case 'c':
        out += FormatDateTime(fs.ShortDateFormat, value);
        if (t.isValid() && t != QTime(0, 0))
          out += QLatin1Char(' ') + FormatDateTime(fs.LongTimeFormat, value);
        n = 1;
        break;
      case 'd':
        if (n >= 4) {
          out += br.dayName(d.dayOfWeek(), QLocale::LongFormat);
          n = 4;
        } else if (n == 3)
          out += br.dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else
          out += QString::number(d.day()).rightJustified(n, QLatin1Char('0'));
        break;
      case 'm':
        if (lastWasHour && n <= 2) {
          out += QString::number(t.minute()).rightJustified(n, QLatin1Char('0'));
        } else if (n >= 4) {
          out += br.monthName(d.month(), QLocale::LongFormat);
          n = 4;
        } else if (n == 3) {
          out += br.monthName(d.month(), QLocale::ShortFormat);
        } else {
          out += QString::number(d.month()).rightJustified(n, QLatin1Char('0'));
        }
        break;
      case 'y':
        if (n <= 2)
          out += QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'));
        else
          out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        break;
      case 'h':
        n = qMin(n, 2);
        out += QString::number(t.hour()).rightJustified(n, QLatin1Char('0'));
        break;
      case 'n':
        n = qMin(n, 2);
        out += QString::number(t.minute()).rightJustified(n, QLatin1Char('0'));
        break;
      case 's':
        n = qMin(n, 2);
        out += QString::number(t.second()).rightJustified(n, QLatin1Char('0'));
        break;
      case 'z':
        n = n >= 3 ? 3 : 1;
        out += QString::number(t.msec()).rightJustified(n, QLatin1Char('0'));
        break;
      default:
        out += QString(n, c);
        break;
    }
    if (lc != QLatin1Char(' ') && lc != QLatin1Char(':')) lastWasHour = (lc == QLatin1Char('h'));
    i += n;
  }
  return out;
}

bool TryStrToDateTime(const QString& text, QDateTime& value) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  static const QRegularExpression timeOnly(
      QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
  auto m = re.match(text);
  if (m.hasMatch()) {
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    QTime t(0, 0);
    if (!m.captured(4).isEmpty())
      t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid()) return false;
    value = QDateTime(d, t);
    return true;
  }
  m = timeOnly.match(text);
  if (m.hasMatch()) {
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!t.isValid()) return false;
    value = QDateTime(QDate(1899, 12, 30), t);
    return true;
  }
  return false;
}
