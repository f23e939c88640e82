// Typed field classes: conversion to the native value and default texts.
#include "platform/db/dberrors.h"
#include "platform/db/dbformat.h"
#include "platform/db/field.h"

#include <QFile>
#include <cmath>
#include <limits>

namespace {

bool IsEmptyText(const QVariant& v) {
  return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

bool IsNullValue(const QVariant& v) {
  return !v.isValid() || v.isNull();
}

[[noreturn]] void InvalidValue(const char* text, const QVariant& v) {
  DatabaseError(QString::fromLatin1(text).arg(v.toString()));
}

}  // namespace

// --- strings ---------------------------------------------------------------------------

TStringField::TStringField(TFieldType dataType) : TField(dataType) {
  SetSize(20);
}

QVariant TStringField::ToNative(const QVariant& value) const {
  if (IsNullValue(value)) return QVariant();
  QString s;
  switch (value.typeId()) {
    case QMetaType::QString:
      s = value.toString();
      break;
    case QMetaType::Double:
      s = FloatToStr(value.toDouble());
      break;
    case QMetaType::QDate:
      s = FormatDateTime(DbFormatSettings().ShortDateFormat,
                         QDateTime(value.toDate(), QTime(0, 0)));
      break;
    case QMetaType::QDateTime:
      s = FormatDateTime(QStringLiteral("c"), value.toDateTime());
      break;
    case QMetaType::Bool:
      s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      break;
    default:
      s = value.toString();
      break;
  }
  // The storage holds Size characters; longer texts are cut as the column would cut them.
  if (Size() > 0 && s.size() > Size()) s.truncate(Size());
  return s;
}

QString TStringField::AsString() const {
  QString text;
  bool present = false;
  if (ReadText(text, present)) return present ? text : QString();
  return TField::AsString();
}

void TStringField::SetAsString(const QString& value) {
  const QStringView text =
      Size() > 0 && value.size() > Size() ? QStringView(value).left(Size()) : QStringView(value);
  if (!WriteText(text)) TField::SetAsString(value);
}

// A text that is not null, cut to Size as ToNative cuts it; a null one is the field's null.
bool TStringField::WriteValueDirect(const QVariant& value) {
  if (value.typeId() != QMetaType::QString || value.isNull()) return false;
  const QString& s = *static_cast<const QString*>(value.constData());
  return WriteText(Size() > 0 && s.size() > Size() ? QStringView(s).left(Size()) : QStringView(s));
}

// --- numbers ---------------------------------------------------------------------------

TNumericField::TNumericField(TFieldType dataType) : TField(dataType) {
  SetAlignment(taRightJustify);
}

QString TNumericField::GetText(bool displayText) const {
  if (IsNull()) return QString();
  const QString fmt = displayText ? DisplayFormat() : EditFormat();
  return fmt.isEmpty() ? AsString() : FormatFloat(fmt, AsFloat());
}

TIntegerField::TIntegerField(TFieldType dataType) : TNumericField(dataType) {}

QVariant TIntegerField::ToNative(const QVariant& value) const {
  if (IsNullValue(value) || IsEmptyText(value)) return QVariant();
  qint64 n = 0;
  switch (value.typeId()) {
    case QMetaType::QString: {
      bool ok = false;
      n = value.toString().trimmed().toLongLong(&ok);
      if (!ok) InvalidValue(dbmsg::SInvalidIntegerValue, value);
      break;
    }
    case QMetaType::Double: {
      const double d = value.toDouble();
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        InvalidValue(dbmsg::SInvalidIntegerValue, value);
      n = std::llround(d);
      break;
    }
    case QMetaType::Bool:
      n = value.toBool() ? 1 : 0;
      break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      n = value.toLongLong();
      break;
    default:
      AccessError("Integer");
  }
  qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
  if (DataType() == ftSmallint) lo = -32768, hi = 32767;
  if (DataType() == ftWord) lo = 0, hi = 65535;
  if (minValue_ != 0 || maxValue_ != 0) lo = minValue_, hi = maxValue_;
  if (n < lo || n > hi)
    DatabaseError(QString::fromLatin1(dbmsg::SFieldRangeError).arg(n).arg(DisplayName()));
  return static_cast<int>(n);
}

TLargeintField::TLargeintField() : TNumericField(ftLargeint) {}

QVariant TLargeintField::ToNative(const QVariant& value) const {
  if (IsNullValue(value) || IsEmptyText(value)) return QVariant();
  switch (value.typeId()) {
    case QMetaType::QString: {
      bool ok = false;
      const qlonglong n = value.toString().trimmed().toLongLong(&ok);
      if (!ok) InvalidValue(dbmsg::SInvalidIntegerValue, value);
      return n;
    }
    case QMetaType::Double: {
      const double d = value.toDouble();
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        InvalidValue(dbmsg::SInvalidIntegerValue, value);
      return static_cast<qlonglong>(std::llround(d));
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toLongLong();
    default:
      AccessError("LargeInt");
  }
}

TFloatField::TFloatField(TFieldType dataType) : TNumericField(dataType) {}

void TFloatField::SetCurrency(bool currency) {
  currency_ = currency;
  PropertyChanged(false);
}

QVariant TFloatField::ToNative(const QVariant& value) const {
  if (IsNullValue(value) || IsEmptyText(value)) return QVariant();
  switch (value.typeId()) {
    case QMetaType::QString: {
      double d = 0;
      if (!TryStrToFloat(value.toString(), d)) InvalidValue(dbmsg::SInvalidFloatValue, value);
      return d;
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
      return value.toDouble();
    default:
      AccessError("Float");
  }
}

double TFloatField::AsFloat() const {
  double d = 0;
  bool present = false;
  if (ReadDouble(d, present)) return present ? d : 0.0;
  return TField::AsFloat();
}

void TFloatField::SetAsFloat(double value) {
  if (!WriteDouble(value)) TField::SetAsFloat(value);
}

bool TFloatField::WriteValueDirect(const QVariant& value) {
  return value.typeId() == QMetaType::Double && WriteDouble(value.toDouble());
}

QString TFloatField::ValueToString(const QVariant& native) const {
  return FloatToStr(native.toDouble(), precision_);
}

QString TFloatField::GetText(bool displayText) const {
  if (IsNull()) return QString();
  QString fmt = displayText ? DisplayFormat() : EditFormat();
  if (fmt.isEmpty() && currency_)
    fmt = displayText ? QStringLiteral("#,##0.00") : QStringLiteral("0.00");
  return fmt.isEmpty() ? AsString() : FormatFloat(fmt, AsFloat());
}

TCurrencyField::TCurrencyField() : TFloatField(ftCurrency) {
  SetCurrency(true);
}

// --- booleans --------------------------------------------------------------------------

TBooleanField::TBooleanField() : TField(ftBoolean), displayValues_(QStringLiteral("True;False")) {}

QVariant TBooleanField::ToNative(const QVariant& value) const {
  if (IsNullValue(value) || IsEmptyText(value)) return QVariant();
  if (value.typeId() == QMetaType::QString) {
    const QString s = value.toString().trimmed();
    const QString t = displayValues_.section(QLatin1Char(';'), 0, 0);
    const QString f = displayValues_.section(QLatin1Char(';'), 1, 1);
    if (!t.isEmpty() && t.startsWith(s, Qt::CaseInsensitive)) return true;
    if (!f.isEmpty() && f.startsWith(s, Qt::CaseInsensitive)) return false;
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    InvalidValue(dbmsg::SInvalidBoolValue, value);
  }
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
      return value.toBool();
    default:
      AccessError("Boolean");
  }
}

QString TBooleanField::ValueToString(const QVariant& native) const {
  return displayValues_.section(QLatin1Char(';'), native.toBool() ? 0 : 1, native.toBool() ? 0 : 1);
}

// --- dates -----------------------------------------------------------------------------

TDateTimeField::TDateTimeField(TFieldType dataType) : TField(dataType) {}

QVariant TDateTimeField::ToNative(const QVariant& value) const {
  if (IsNullValue(value) || IsEmptyText(value)) return QVariant();
  QDateTime dt;
  switch (value.typeId()) {
    case QMetaType::QString:
      if (!TryStrToDateTime(value.toString(), dt))
        InvalidValue(DataType() == ftDate   ? dbmsg::SInvalidDateValue
                     : DataType() == ftTime ? dbmsg::SInvalidTimeValue
                                            : dbmsg::SInvalidDateTimeValue,
                     value);
      break;
    case QMetaType::QDate:
      // A date field takes the date as it is: a local midnight would cost a time-zone look-up
      // (a stat of /etc/localtime) per value.
      if (DataType() == ftDate) return value.toDate().isValid() ? QVariant(value.toDate()) : QVariant();
      dt = QDateTime(value.toDate(), QTime(0, 0));
      break;
    case QMetaType::QTime:
      dt = QDateTime(QDate(1899, 12, 30), value.toTime());
      break;
    case QMetaType::QDateTime:
      dt = value.toDateTime();
      break;
    default:
      AccessError("DateTime");
  }
  if (!dt.isValid()) return QVariant();
  if (DataType() == ftDate) return dt.date();
  if (DataType() == ftTime) return dt.time();
  return dt;
}

QString TDateTimeField::ValueToString(const QVariant& native) const {
  const auto& fs = DbFormatSettings();
  if (DataType() == ftDate)
    return FormatDateTime(fs.ShortDateFormat, QDateTime(native.toDate(), QTime(0, 0)));
  if (DataType() == ftTime)
    return FormatDateTime(fs.LongTimeFormat, QDateTime(QDate(1899, 12, 30), native.toTime()));
  return FormatDateTime(QStringLiteral("c"), native.toDateTime());
}

QString TDateTimeField::GetText(bool displayText) const {
  if (IsNull()) return QString();
  if (!displayText || DisplayFormat().isEmpty()) return AsString();
  return FormatDateTime(DisplayFormat(), AsDateTime());
}

// --- bytes and blobs -------------------------------------------------------------------

TBytesField::TBytesField(TFieldType dataType) : TField(dataType) {}

QVariant TBytesField::ToNative(const QVariant& value) const {
  if (IsNullValue(value)) return QVariant();
  QByteArray b =
      value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
  if (Size() > 0 && b.size() > Size()) b.truncate(Size());
  return b;
}

QString TBytesField::ValueToString(const QVariant& native) const {
  return QString::fromLatin1(native.toByteArray().toHex());
}

TBlobField::TBlobField(TFieldType dataType) : TField(dataType) {}

QVariant TBlobField::ToNative(const QVariant& value) const {
  if (IsNullValue(value)) return QVariant();
  return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
}

QString TBlobField::ValueToString(const QVariant& native) const {
  return QString::fromUtf8(native.toByteArray());
}

QString TBlobField::GetText(bool) const {
  return IsNull() ? QStringLiteral("(blob)") : QStringLiteral("(BLOB)");
}

void TBlobField::LoadFromFile(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    DatabaseError(QStringLiteral("Cannot open file %1").arg(fileName));
  SetValue(ToNative(f.readAll()));
}

void TBlobField::SaveToFile(const QString& fileName) const {
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(AsBytes()) < 0)
    DatabaseError(QStringLiteral("Cannot create file %1").arg(fileName));
}

TMemoField::TMemoField(TFieldType dataType) : TBlobField(dataType) {}

QVariant TMemoField::ToNative(const QVariant& value) const {
  if (IsNullValue(value)) return QVariant();
  return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                 : value.toString();
}

QString TMemoField::ValueToString(const QVariant& native) const {
  return native.toString();
}

QString TMemoField::GetText(bool displayText) const {
  if (!displayText) return AsString();
  return IsNull() ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
}

// --- factory ---------------------------------------------------------------------------

std::unique_ptr<TField> CreateFieldOfType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
      return std::make_unique<TStringField>(type);
    case ftWideString:
      return std::make_unique<TWideStringField>();
    case ftSmallint:
      return std::make_unique<TSmallintField>();
    case ftInteger:
      return std::make_unique<TIntegerField>();
    case ftWord:
      return std::make_unique<TWordField>();
    case ftAutoInc:
      return std::make_unique<TAutoIncField>();
    case ftLargeint:
      return std::make_unique<TLargeintField>();
    case ftFloat:
      return std::make_unique<TFloatField>();
    case ftCurrency:
      return std::make_unique<TCurrencyField>();
    case ftBCD:
    case ftFMTBcd:
      return std::make_unique<TBCDField>();
    case ftBoolean:
      return std::make_unique<TBooleanField>();
    case ftDate:
      return std::make_unique<TDateField>();
    case ftTime:
      return std::make_unique<TTimeField>();
    case ftDateTime:
    case ftTimeStamp:
      return std::make_unique<TDateTimeField>(type == ftTimeStamp ? ftDateTime : type);
    case ftBytes:
      return std::make_unique<TBytesField>();
    case ftVarBytes:
      return std::make_unique<TVarBytesField>();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return std::make_unique<TMemoField>(type);
    case ftGraphic:
      return std::make_unique<TGraphicField>();
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
      return std::make_unique<TBlobField>(type);
    default:
      return std::make_unique<TField>(type);
  }
}
