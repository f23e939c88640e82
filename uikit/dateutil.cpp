#include "uikit/dateutil.h"

#include "uikit/kitlocale.h"

namespace {

QDate& PinnedToday() {
  static QDate pinned;
  return pinned;
}

// A part of the date read by its letter run in the format.
enum : int { kPartMissing = -1, kPartBlank = -2 };

// The text under the first run of `n` letters `letter` of `upper` (the upper-cased format).
// Gives kPartBlank when the run lies within the text but holds only blanks (a half-typed masked
// date), kPartMissing when nothing could be collected otherwise, 0 when the format has no such
// run (the caller keeps its default).
int ExtractDatePart(const QString& upper, const QString& text, QChar letter, int n, QString& got,
                    bool& found) {
  got.clear();
  found = false;
  if (text.size() > upper.size()) return 0;
  const int start = upper.indexOf(QString(n, letter));
  if (start < 0) return 0;
  found = true;
  bool withinText = false;
  for (int i = start; i < upper.size() && upper[i] == letter && i < text.size(); ++i) {
    withinText = true;
    if (text[i] != QLatin1Char(' ')) got += text[i];
  }
  if (got.isEmpty()) return withinText ? kPartBlank : kPartMissing;
  return 1;
}

int ReadNumericPart(const QString& upper, const QString& text, QChar letter, int def) {
  QString got;
  bool found = false;
  const int r = ExtractDatePart(upper, text, letter, 1, got, found);
  if (!found) return def;
  if (r < 0) return r;
  bool ok = false;
  const int v = got.toInt(&ok);
  return ok && v >= 0 ? v : kPartMissing;
}

bool ScanDateText(const QString& text, const QString& format, QDate& date) {
  const TKitFormatSettings& fs = KitFormatSettings();
  int pos = 0;
  if (fs.ShortDateFormat.startsWith(QLatin1Char('g'))) {
    while (pos < text.size() && !text[pos].isDigit()) ++pos;
  }
  auto skipBlanks = [&] {
    while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
  };
  auto readDigits = [&](int& value) {
    skipBlanks();
    const int begin = pos;
    value = 0;
    while (pos < text.size() && text[pos].isDigit() && value < 1000) {
      value = value * 10 + text[pos].digitValue();
      ++pos;
    }
    return pos > begin;
  };
  auto readSeparator = [&] {
    skipBlanks();
    if (pos < text.size() && text[pos] == fs.DateSeparator) {
      ++pos;
      skipBlanks();
      return true;
    }
    return false;
  };
  int n1 = 0, n2 = 0, n3 = 0;
  if (!readDigits(n1) || !readSeparator() || !readDigits(n2)) return false;
  int count = 2;
  const int save = pos;
  if (readSeparator()) {
    if (readDigits(n3))
      count = 3;
    else
      pos = save;
  }
  readSeparator();
  skipBlanks();
  if (pos != text.size()) return false;
  int y = 0, m = 0, d = 0;
  const TDateOrder order = DateOrderOf(format);
  if (count == 3) {
    switch (order) {
      case doMDY:
        m = n1;
        d = n2;
        y = n3;
        break;
      case doDMY:
        d = n1;
        m = n2;
        y = n3;
        break;
      case doYMD:
        y = n1;
        m = n2;
        d = n3;
        break;
    }
    y = WidenYear(y);
  } else {
    y = ThisYear();
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  if (!DateIsValid(y, m, d)) return false;
  date = QDate(y, m, d);
  return true;
}

}  // namespace

QDate KitToday() {
  return PinnedToday().isValid() ? PinnedToday() : QDate::currentDate();
}
void KitSetTodayForTesting(const QDate& date) {
  PinnedToday() = date;
}
int ThisYear() {
  return KitToday().year();
}

bool YearIsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonthOf(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && YearIsLeap(year) ? 29 : days[month - 1];
}

bool DateIsValid(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonthOf(year, month);
}

bool DateTimeIsValid(const QDate& date) {
  return date.isValid() && DateIsValid(date.year(), date.month(), date.day());
}

QDate DateOrDefault(const QDate& def, const QDate& date) {
  return date.isNull() ? def : date;
}

TDateOrder DateOrderOf(const QString& format) {
  for (QChar c : format) {
    switch (c.toUpper().unicode()) {
      case 'D':
        return doDMY;
      case 'E':
      case 'Y':
        return doYMD;
      case 'M':
        return doMDY;
      default:
        break;
    }
  }
  return doDMY;
}

bool LocaleFourDigitYear() {
  static const bool four =
      KitFormatSettings().ShortDateFormat.toUpper().contains(QLatin1String("YYYY"));
  return four;
}

QString DefaultDateFormat(bool fourDigits) {
  switch (DateOrderOf(KitFormatSettings().ShortDateFormat)) {
    case doMDY:
      return fourDigits ? QStringLiteral("MM/DD/YYYY") : QStringLiteral("MM/DD/YY");
    case doYMD:
      return fourDigits ? QStringLiteral("YYYY/MM/DD") : QStringLiteral("YY/MM/DD");
    case doDMY:
      break;
  }
  return fourDigits ? QStringLiteral("DD/MM/YYYY") : QStringLiteral("DD/MM/YY");
}

QString DefaultDateMask(QChar blank, bool fourDigits) {
  QString mask;
  if (fourDigits)
    mask = DateOrderOf(KitFormatSettings().ShortDateFormat) == doYMD
               ? QStringLiteral("!9999/99/99;1;")
               : QStringLiteral("!99/99/9999;1;");
  else
    mask = QStringLiteral("!99/99/99;1;");
  return mask + blank;
}

int WidenYear(int year) {
  if (year >= 100) return year;
  const int pivot = ThisYear() - CenturyWindow;
  int y = year + (pivot / 100) * 100;
  if (y < pivot) y += 100;
  return y;
}

int MonthByName(const QString& text) {
  const QStringList& names = KitFormatSettings().LongMonthNames;
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].left(text.size()).compare(text, Qt::CaseInsensitive) == 0) return i + 1;
  }
  return kPartMissing;
}

bool TextToDateFmtOk(const QString& format, const QString& text, QDate& date) {
  if (text.isEmpty()) {
    date = NoDate;
    return true;
  }
  const QString upper = format.toUpper();
  int month = 0;
  {
    QString got;
    bool found = false;
    const int r = ExtractDatePart(upper, text, QLatin1Char('M'), 3, got, found);
    if (found) month = r < 0 ? r : MonthByName(got);
  }
  if (month == 0) month = ReadNumericPart(upper, text, QLatin1Char('M'), 0);
  const int day = ReadNumericPart(upper, text, QLatin1Char('D'), 1);
  int year = ReadNumericPart(upper, text, QLatin1Char('Y'), ThisYear());
  if (year >= 0) year = WidenYear(year);
  if (DateIsValid(year, month, day)) {
    date = QDate(year, month, day);
    return true;
  }
  // A part that the mask shows blank (day and month typed, year not) means no date; the free
  // scan would otherwise complete it with this year.
  if (month == kPartBlank || day == kPartBlank || year == kPartBlank) return false;
  return ScanDateText(text, format, date);
}

QDate TextToDateFmt(const QString& format, const QString& text) {
  QDate d;
  if (!TextToDateFmtOk(format, text, d))
    throw EKitConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return d;
}

QDate TextToDateFmtDef(const QString& format, const QString& text, const QDate& def) {
  QDate d;
  return TextToDateFmtOk(format, text, d) ? d : def;
}

QString FormatDateFmt(const QString& format, const QDate& date) {
  if (!date.isValid()) return QString();
  const TKitFormatSettings& fs = KitFormatSettings();
  QString out;
  for (int i = 0; i < format.size();) {
    const QChar c = format[i].toUpper();
    int n = 1;
    while (i + n < format.size() && format[i + n].toUpper() == c) ++n;
    if (c == QLatin1Char('D')) {
      out += n >= 2 ? QString::number(date.day()).rightJustified(2, QLatin1Char('0'))
                    : QString::number(date.day());
    } else if (c == QLatin1Char('M')) {
      if (n >= 4)
        out += fs.LongMonthNames.value(date.month() - 1);
      else if (n == 3)
        out += fs.ShortMonthNames.value(date.month() - 1);
      else
        out += n == 2 ? QString::number(date.month()).rightJustified(2, QLatin1Char('0'))
                      : QString::number(date.month());
    } else if (c == QLatin1Char('Y')) {
      out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'))
                    : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
    } else if (c == QLatin1Char('/')) {
      out += QString(n, fs.DateSeparator);
    } else {
      out += format.mid(i, n);
    }
    i += n;
  }
  return out;
}
