// Date utilities of the date edits: parsing typed dates by a format, the format and mask that
// follow the regional date order, and the two-digit-year rule.
#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

// The empty date of the date edits: a null QDate.
inline const QDate NoDate{};

// The platform's conversion error: "'%s' is not a valid date" and the like.
class EKitConvertError : public std::runtime_error {
 public:
  explicit EKitConvertError(const QString& message)
      : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

enum TDateOrder { doMDY, doDMY, doYMD };

constexpr int CenturyWindow = 60;

// Today, or the date a test pinned with KitSetTodayForTesting (a null date unpins it).
QDate KitToday();
void KitSetTodayForTesting(const QDate& date);
int ThisYear();

bool YearIsLeap(int year);
int DaysInMonthOf(int year, int month);
bool DateIsValid(int year, int month, int day);
bool DateTimeIsValid(const QDate& date);
QDate DateOrDefault(const QDate& def, const QDate& date);

TDateOrder DateOrderOf(const QString& format);
// Whether the regional short date format had four-digit years when the kit started.
bool LocaleFourDigitYear();
QString DefaultDateFormat(bool fourDigits);             // "DD/MM/YYYY" and the like
QString DefaultDateMask(QChar blank, bool fourDigits);  // "!99/99/9999;1; " and the like
int WidenYear(int year);
int MonthByName(const QString& text);

bool TextToDateFmtOk(const QString& format, const QString& text, QDate& date);
QDate TextToDateFmt(const QString& format, const QString& text);  // throws EKitConvertError
QDate TextToDateFmtDef(const QString& format, const QString& text, const QDate& def);

// A date written by a format of D, M and Y runs ("MMMM" the long month name, "MMM" the short one);
// "/" prints as the regional date separator.
QString FormatDateFmt(const QString& format, const QDate& date);
