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

// One section of a number pattern, split into what surrounds the digits and the digit rules.
struct NumberSection {
  QString prefix, suffix;
  int minInt = 0;  // '0' placeholders before the decimal point
  int minDec = 0;  // '0' placeholders after it
  int maxDec = 0;  // '0' and '#' placeholders after it
  bool grouping = false;
  bool hasDigits = false;
};

NumberSection ParseSection(const QString& s) {
  NumberSection sec;
  bool inDigits = false, afterPoint = false, done = false;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = s.indexOf(c, i + 1);
      const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
      (sec.hasDigits ? sec.suffix : sec.prefix) += lit;
      if (sec.hasDigits) done = true;
      i = end < 0 ? s.size() : end;
      continue;
    }
    const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#') ||
                             c == QLatin1Char('.') || c == QLatin1Char(',');
    if (placeholder && !done) {
      inDigits = true;
      sec.hasDigits = true;
      if (c == QLatin1Char('.')) {
        afterPoint = true;
      } else if (c == QLatin1Char(',')) {
        if (!afterPoint) sec.grouping = true;
      } else if (afterPoint) {
        ++sec.maxDec;
        if (c == QLatin1Char('0')) sec.minDec = sec.maxDec;
      } else if (c == QLatin1Char('0') || sec.minInt > 0) {
        ++sec.minInt;
      }
      continue;
    }
    if (inDigits) done = true;
    (sec.hasDigits ? sec.suffix : sec.prefix) += c;
  }
  return sec;
}

QString Group(const QString& digits, QChar sep) {
  QString out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

QString ApplySection(const NumberSection& sec, double absValue) {
  if (!sec.hasDigits) return sec.prefix + sec.suffix;
  const auto& fs = DbFormatSettings();
  QString fixed = QString::number(absValue, 'f', sec.maxDec);
  QString intPart = fixed.section(QLatin1Char('.'), 0, 0);
  QString decPart = sec.maxDec > 0 ? fixed.section(QLatin1Char('.'), 1, 1) : QString();
  while (decPart.size() > sec.minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
  if (intPart == QLatin1String("0") && sec.minInt == 0) intPart.clear();
  while (intPart.size() < sec.minInt) intPart.prepend(QLatin1Char('0'));
  if (sec.grouping) intPart = Group(intPart, fs.ThousandSeparator);
  QString out = sec.prefix + intPart;
  if (!decPart.isEmpty()) out += fs.DecimalSeparator + decPart;
  return out + sec.suffix;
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

}  // namespace

QString FloatToStr(double value, int precision) {
  if (std::isnan(value) || std::isinf(value)) return QString::number(value);
  QString s = QString::number(value, 'g', precision);
  if (s.contains(QLatin1Char('e'))) {
    // Keep plain notation for the magnitudes money and quantities have.
    if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-4) {
      s = QString::number(value, 'f', precision);
      if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
      }
    } else {
      s = s.toUpper();
    }
  }
  s.replace(QLatin1Char('.'), DbFormatSettings().DecimalSeparator);
  return s;
}

QString FormatFloat(const QString& format, double value) {
  if (format.isEmpty()) return FloatToStr(value);
  const QStringList sections = SplitSections(format);
  const NumberSection pos = ParseSection(sections[0]);
  // The zero and negative tests look at the value as the positive section would show it,
  // so -0.001 with "0.00" is zero, not "-0,00".
  const double shown =
      std::round(std::fabs(value) * std::pow(10.0, pos.maxDec)) / std::pow(10.0, pos.maxDec);
  if (shown == 0.0 && sections.size() >= 3 && !sections[2].isEmpty())
    return ApplySection(ParseSection(sections[2]), 0.0);
  if (value < 0 && shown != 0.0) {
    if (sections.size() >= 2 && !sections[1].isEmpty())
      return ApplySection(ParseSection(sections[1]), std::fabs(value));
    return QLatin1Char('-') + ApplySection(pos, std::fabs(value));
  }
  return ApplySection(pos, std::fabs(value));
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
