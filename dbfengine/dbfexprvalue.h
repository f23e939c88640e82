// Values of the expression language: a small variant over the kinds a DBF field or an
// expression can yield. Texts are byte strings in the table's code page; dates and times are
// day numbers counted from 30/12/1899 with the time as the fraction of a day, so date
// arithmetic is plain arithmetic on the number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/dbtypes.h"

class QDate;
class QDateTime;
class QVariant;

namespace dbfengine {

enum class TExprValueType : uint8_t {
  Unassigned,  // nothing evaluated (no expression, or an aggregate function)
  Null,
  String,
  Integer,   // small integer, integer, word, auto-increment
  LargeInt,  // 64-bit integer fields
  Float,     // float, currency, BCD and every arithmetic result
  Boolean,
  Date,
  Time,
  DateTime,
};

struct TExprValue {
  TExprValueType type = TExprValueType::Unassigned;
  std::string text;  // String
  int64_t i = 0;     // Integer, LargeInt
  double f = 0;      // Float; Date, Time, DateTime as day numbers
  bool b = false;    // Boolean

  static TExprValue MakeNull();
  static TExprValue MakeString(std::string s);
  static TExprValue MakeInteger(int64_t v);
  static TExprValue MakeLargeInt(int64_t v);
  static TExprValue MakeFloat(double v);
  static TExprValue MakeBoolean(bool v);
  static TExprValue MakeDate(const QDate& d);  // Null for an invalid date
  static TExprValue MakeDateTime(const QDateTime& dt);
  static TExprValue MakeTemporal(TExprValueType type, double days);

  bool IsEmpty() const {
    return type == TExprValueType::Null || type == TExprValueType::Unassigned;
  }
  bool IsText() const { return type == TExprValueType::String; }
  bool IsNumber() const {
    return type == TExprValueType::Integer || type == TExprValueType::LargeInt ||
           type == TExprValueType::Float;
  }
  bool IsTemporal() const {
    return type == TExprValueType::Date || type == TExprValueType::Time ||
           type == TExprValueType::DateTime;
  }

  // Conversions as the variants of the platform do them; a text that is no number, date or
  // Boolean raises EXdDbfError "Could not convert variant of type (String) into type (...)".
  double AsFloat() const;
  int64_t AsInteger() const;  // numbers truncated toward zero
  bool AsBoolean() const;
  double AsDays() const;  // temporal value of the day number; texts read as dd/mm/yyyy
  std::string AsText() const;
  QDateTime AsDateTime() const;
};

// Day number of a date and back (30/12/1899 is day 0).
double DateToDays(const QDate& d);
QDateTime DaysToDateTime(double days);
// The day of such a value, without the local-time conversion that costs a time-zone lookup.
QDate DaysToDate(double days);

// Reads "dd/mm/yyyy" with an optional " hh:mm[:ss]"; false when the text is no date.
bool TextToDays(const std::string& text, double& days);
// Strict decimal number ("12", "-3.5", "1e3", blanks around allowed); false otherwise.
bool TextToFloat(const std::string& text, double& value);

// Standard real-to-text with width and decimals: right-aligned, never cut, rounded half away
// from zero.
std::string FloatToStrWidth(double value, int width, int decimals);

// Ordering of two values by the variant rules: texts byte-wise, numbers and temporal values
// numerically, a text against a number or date converted to the other side's kind. Null is
// equal only to Null. Returns false when the two cannot be ordered (a Null against a value);
// cmp receives -1, 0 or 1 otherwise.
bool CompareValues(const TExprValue& a, const TExprValue& b, int& cmp);

// The dataset's field values and back; texts cross as ANSI bytes.
TExprValue VariantToExprValue(const QVariant& value, TFieldType type);
QVariant ExprValueToVariant(const TExprValue& value);

}  // namespace dbfengine
