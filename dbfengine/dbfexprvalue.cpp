#include "dbfengine/dbfexprvalue.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"

namespace dbfengine {

namespace {

const QDate kDayZero(1899, 12, 30);

const char* TypeName(TExprValueType t) {
  switch (t) {
    case TExprValueType::Unassigned:
      return "Empty";
    case TExprValueType::Null:
      return "Null";
    case TExprValueType::String:
      return "String";
    case TExprValueType::Integer:
      return "Integer";
    case TExprValueType::LargeInt:
      return "Int64";
    case TExprValueType::Float:
      return "Double";
    case TExprValueType::Boolean:
      return "Boolean";
    case TExprValueType::Date:
    case TExprValueType::Time:
    case TExprValueType::DateTime:
      return "Date";
  }
  return "Unknown";
}

[[noreturn]] void ConvertError(TExprValueType from, const char* to) {
  throw EXdDbfError(std::string("Could not convert variant of type (") + TypeName(from) +
                    ") into type (" + to + ")");
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
  return s.substr(a, b - a);
}

// Integers beyond what a double holds exactly still convert without undefined behaviour.
int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// A value of type t whose member m holds x.
template <typename M, typename X>
TExprValue Holding(TExprValueType t, M TExprValue::*m, X x) {
  TExprValue v;
  v.type = t;
  v.*m = std::move(x);
  return v;
}

}  // namespace

TExprValue TExprValue::MakeNull() {
  TExprValue v;
  v.type = TExprValueType::Null;
  return v;
}

TExprValue TExprValue::MakeString(std::string s) {
  return Holding(TExprValueType::String, &TExprValue::text, std::move(s));
}

TExprValue TExprValue::MakeInteger(int64_t x) {
  return Holding(TExprValueType::Integer, &TExprValue::i, x);
}

TExprValue TExprValue::MakeLargeInt(int64_t x) {
  return Holding(TExprValueType::LargeInt, &TExprValue::i, x);
}

TExprValue TExprValue::MakeFloat(double x) {
  return Holding(TExprValueType::Float, &TExprValue::f, x);
}

TExprValue TExprValue::MakeBoolean(bool x) {
  return Holding(TExprValueType::Boolean, &TExprValue::b, x);
}

TExprValue TExprValue::MakeDate(const QDate& d) {
  if (!d.isValid()) return MakeNull();
  return MakeTemporal(TExprValueType::Date, DateToDays(d));
}

TExprValue TExprValue::MakeDateTime(const QDateTime& dt) {
  if (!dt.isValid()) return MakeNull();
  const double days = DateToDays(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
  return MakeTemporal(TExprValueType::DateTime, days);
}

TExprValue TExprValue::MakeTemporal(TExprValueType type, double days) {
  return Holding(type, &TExprValue::f, days);
}

double TExprValue::AsFloat() const {
  switch (type) {
    case TExprValueType::Integer:
    case TExprValueType::LargeInt:
      return static_cast<double>(i);
    case TExprValueType::Float:
    case TExprValueType::Date:
    case TExprValueType::Time:
    case TExprValueType::DateTime:
      return f;
    case TExprValueType::Boolean:
      return b ? -1 : 0;
    case TExprValueType::String: {
      double d = 0;
      if (!TextToFloat(text, d)) ConvertError(type, "Double");
      return d;
    }
    default:
      ConvertError(type, "Double");
  }
}

int64_t TExprValue::AsInteger() const {
  if (type == TExprValueType::Integer || type == TExprValueType::LargeInt) return i;
  return TruncToInt64(AsFloat());
}

bool TExprValue::AsBoolean() const {
  switch (type) {
    case TExprValueType::Boolean:
      return b;
    case TExprValueType::Integer:
    case TExprValueType::LargeInt:
      return i != 0;
    case TExprValueType::Float:
      return f != 0;
    case TExprValueType::String: {
      const QString t = QString::fromLatin1(Trimmed(text)).toUpper();
      if (t == QLatin1String("TRUE")) return true;
      if (t == QLatin1String("FALSE")) return false;
      double d = 0;
      if (TextToFloat(text, d)) return d != 0;
      ConvertError(type, "Boolean");
    }
    default:
      ConvertError(type, "Boolean");
  }
}

double TExprValue::AsDays() const {
  if (type == TExprValueType::String) {
    double d = 0;
    if (!TextToDays(text, d)) ConvertError(type, "Date");
    return d;
  }
  return AsFloat();
}

std::string TExprValue::AsText() const {
  switch (type) {
    case TExprValueType::String:
      return text;
    case TExprValueType::Integer:
    case TExprValueType::LargeInt:
      return std::to_string(i);
    case TExprValueType::Float: {
      // The point whatever the process's locale: a comma would change keys and texts.
      char buf[64];
      const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 15);
      return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    }
    case TExprValueType::Boolean:
      return b ? "True" : "False";
    case TExprValueType::Date:
      return DaysToDateTime(f).date().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    case TExprValueType::Time:
      return DaysToDateTime(f).time().toString(QStringLiteral("HH:mm:ss")).toStdString();
    case TExprValueType::DateTime:
      return DaysToDateTime(f).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString();
    case TExprValueType::Null:
    case TExprValueType::Unassigned:
      return std::string();
  }
  return std::string();
}

QDateTime TExprValue::AsDateTime() const {
  return DaysToDateTime(AsDays());
}

double DateToDays(const QDate& d) {
  return static_cast<double>(kDayZero.daysTo(d));
}

QDate DaysToDate(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return QDate();
  const double whole = std::floor(days);
  const bool nextDay = std::llround((days - whole) * 86400000.0) >= 86400000;
  return kDayZero.addDays(static_cast<qint64>(whole) + (nextDay ? 1 : 0));
}

QDateTime DaysToDateTime(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return QDateTime();
  const double whole = std::floor(days);
  const QDate date = kDayZero.addDays(static_cast<qint64>(whole));
  const int ms = static_cast<int>(std::llround((days - whole) * 86400000.0));
  return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

bool TextToDays(const std::string& text, double& days) {
  const QString t = QString::fromLatin1(Trimmed(text));
  static const char* const kFormats[] = {"d/M/yyyy H:m:s", "d/M/yyyy H:m", "d/M/yyyy"};
  for (const char* f : kFormats) {
    const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
    if (dt.isValid()) {
      days = DateToDays(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
      return true;
    }
  }
  return false;
}

bool TextToFloat(const std::string& text, double& value) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  const char* p = s.data();
  const char* end = p + s.size();
  if (*p == '+') ++p;
  // from_chars alone would also take "inf" and "nan".
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')) return false;
  const auto res = std::from_chars(p, end, value, std::chars_format::general);
  return res.ec == std::errc() && res.ptr == end && std::isfinite(value);
}

std::string FloatToStrWidth(double value, int width, int decimals) {
  width = std::clamp(width, 0, 255);
  decimals = std::clamp(decimals, 0, 30);
  // std::to_chars writes "." whatever the process's locale (a Brazilian desktop's would give
  // a comma to printf), so keys and STR() texts are the same on every station.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
  if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
  return text;
}

bool CompareValues(const TExprValue& a, const TExprValue& b, int& cmp) {
  if (a.IsEmpty() || b.IsEmpty()) {
    if (a.IsEmpty() && b.IsEmpty()) {
      cmp = 0;
      return true;
    }
    return false;
  }
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (a.IsText() && b.IsText()) {
    cmp = sign(a.text.compare(b.text), 0);
    return true;
  }
  if (a.type == TExprValueType::Boolean || b.type == TExprValueType::Boolean) {
    cmp = sign(a.AsBoolean(), b.AsBoolean());
    return true;
  }
  if (a.IsTemporal() || b.IsTemporal()) {
    cmp = sign(a.AsDays(), b.AsDays());
    return true;
  }
  if ((a.type == TExprValueType::Integer || a.type == TExprValueType::LargeInt) &&
      (b.type == TExprValueType::Integer || b.type == TExprValueType::LargeInt)) {
    cmp = sign(a.i, b.i);
    return true;
  }
  cmp = sign(a.AsFloat(), b.AsFloat());
  return true;
}

TExprValue VariantToExprValue(const QVariant& value, TFieldType type) {
  if (value.isNull() || !value.isValid()) return TExprValue::MakeNull();
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return TExprValue::MakeInteger(value.toLongLong());
    case ftLargeint:
      return TExprValue::MakeLargeInt(value.toLongLong());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return TExprValue::MakeFloat(value.toDouble());
    case ftBoolean:
      return TExprValue::MakeBoolean(value.toBool());
    case ftDate:
      return TExprValue::MakeDate(value.toDate());
    case ftTime: {
      const QTime t = value.toTime();
      if (!t.isValid()) return TExprValue::MakeNull();
      return TExprValue::MakeTemporal(TExprValueType::Time, t.msecsSinceStartOfDay() / 86400000.0);
    }
    case ftDateTime:
    case ftTimeStamp:
      return TExprValue::MakeDateTime(value.toDateTime());
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
      return TExprValue::MakeString(value.toByteArray().toStdString());
    default:
      return TExprValue::MakeString(QStringToAnsi(value.toString()));
  }
}

QVariant ExprValueToVariant(const TExprValue& value) {
  switch (value.type) {
    case TExprValueType::String:
      return AnsiToQString(value.text);
    case TExprValueType::Integer:
    case TExprValueType::LargeInt:
      return QVariant::fromValue<qlonglong>(value.i);
    case TExprValueType::Float:
      return value.f;
    case TExprValueType::Boolean:
      return value.b;
    case TExprValueType::Date:
      return DaysToDateTime(value.f).date();
    case TExprValueType::Time:
      return DaysToDateTime(value.f).time();
    case TExprValueType::DateTime:
      return DaysToDateTime(value.f);
    default:
      return QVariant();
  }
}

}  // namespace dbfengine
