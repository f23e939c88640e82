#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/dbformat.h"

#include <cmath>

TField::TField(TFieldType dataType) : dataType_(dataType) {}

TField::~TField() = default;

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) {
    TDataSet* old = dataSet_;
    old->DetachField(this).release();  // ownership goes back to the caller
  }
  if (dataSet) dataSet->AttachField(std::unique_ptr<TField>(this));
}

void TField::SetFieldName(const QString& name) {
  if (dataSet_) dataSet_->CheckInactive();
  fieldName_ = name;
}

void TField::SetFieldKind(TFieldKind kind) {
  if (dataSet_) dataSet_->CheckInactive();
  fieldKind_ = kind;
}

int TField::Index() const {
  return dataSet_ ? dataSet_->fields_.IndexOf(this) : -1;
}

void TField::SetIndex(int index) {
  if (!dataSet_) return;
  auto& items = dataSet_->fields_.items_;
  const int from = Index();
  index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  if (from == index) return;
  auto moved = std::move(items[static_cast<size_t>(from)]);
  items.erase(items.begin() + from);
  items.insert(items.begin() + index, std::move(moved));
  dataSet_->fields_.Rebuild();
  PropertyChanged(true);
}

void TField::SetDisplayLabel(const QString& label) {
  displayLabel_ = label == fieldName_ ? QString() : label;
  PropertyChanged(true);
}

void TField::SetDisplayFormat(const QString& format) {
  displayFormat_ = format;
  PropertyChanged(false);
}

void TField::SetSize(int size) {
  if (dataSet_) dataSet_->CheckInactive();
  size_ = size;
}

void TField::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  PropertyChanged(true);
}

int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  switch (dataType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
      return size_ > 0 ? size_ : 20;
    case ftSmallint:
      return 6;
    case ftWord:
      return 5;
    case ftInteger:
    case ftAutoInc:
      return 11;
    case ftLargeint:
      return 15;
    case ftDate:
      return 10;
    case ftTime:
      return 8;
    case ftDateTime:
      return 19;
    case ftBoolean:
      return 5;
    default:
      return 10;
  }
}

void TField::SetDisplayWidth(int width) {
  displayWidth_ = width;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  PropertyChanged(false);
}

bool TField::CanModify() const {
  return !readOnly_ && fieldKind_ == fkData && dataSet_ && dataSet_->CanModify();
}

void TField::PropertyChanged(bool layout) {
  if (dataSet_ && dataSet_->Active())
    dataSet_->DataEvent(layout ? deLayoutChange : dePropertyChange);
}

// --- values ----------------------------------------------------------------------------

QVariant TField::Value() const {
  if (validating_) return pendingValue_;
  if (!dataSet_) DatabaseError(QString::fromLatin1(dbmsg::SDataSetClosed));
  return dataSet_->ReadField(*this);
}

void TField::SetValue(const QVariant& value) {
  if (!dataSet_) DatabaseError(QString::fromLatin1(dbmsg::SDataSetClosed));
  if (WriteValueDirect(value)) return;
  dataSet_->WriteField(*this, ToNative(value));
}

bool TField::WriteValueDirect(const QVariant&) {
  return false;
}

bool TField::ReadDouble(double& value, bool& present) const {
  if (validating_ || !dataSet_) return false;
  return dataSet_->ReadFieldDouble(*this, value, present);
}

bool TField::WriteDouble(double value) {
  return dataSet_ && dataSet_->WriteFieldDouble(*this, value);
}

bool TField::ReadText(QString& value, bool& present) const {
  if (validating_ || !dataSet_) return false;
  return dataSet_->ReadFieldText(*this, value, present);
}

bool TField::WriteText(QStringView value) {
  return dataSet_ && dataSet_->WriteFieldText(*this, value);
}

bool TField::IsNull() const {
  double d;
  bool present;
  if (ReadDouble(d, present)) return !present;
  const QVariant v = Value();
  return !v.isValid() || v.isNull();
}

QVariant TField::OldValue() const {
  if (!dataSet_) DatabaseError(QString::fromLatin1(dbmsg::SDataSetClosed));
  return dataSet_->ReadOldValue(*this);
}

void TField::AccessError(const char* typeName) const {
  DatabaseError(
      QString::fromLatin1(dbmsg::SFieldAccessError).arg(DisplayName(), QLatin1String(typeName)));
}

QVariant TField::ToNative(const QVariant& value) const {
  return value;
}

QString TField::ValueToString(const QVariant& native) const {
  switch (native.typeId()) {
    case QMetaType::Double:
      return FloatToStr(native.toDouble());
    case QMetaType::QDate:
      return FormatDateTime(DbFormatSettings().ShortDateFormat,
                            QDateTime(native.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
      return FormatDateTime(QStringLiteral("c"), native.toDateTime());
    case QMetaType::Bool:
      return native.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return native.toString();
  }
}

QString TField::AsString() const {
  const QVariant v = Value();
  return v.isNull() ? QString() : ValueToString(v);
}

void TField::SetAsString(const QString& value) {
  SetValue(value);
}

qint64 TField::AsLargeInt() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return v.toLongLong();
    case QMetaType::Double:
      return std::llround(v.toDouble());
    case QMetaType::Bool:
      return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
      bool ok = false;
      const qint64 n = v.toString().trimmed().toLongLong(&ok);
      if (!ok) DatabaseError(QString::fromLatin1(dbmsg::SInvalidIntegerValue).arg(v.toString()));
      return n;
    }
    default:
      AccessError("Integer");
  }
}

int TField::AsInteger() const {
  const qint64 n = AsLargeInt();
  if (n < INT32_MIN || n > INT32_MAX)
    DatabaseError(QString::fromLatin1(dbmsg::SFieldRangeError).arg(n).arg(DisplayName()));
  return static_cast<int>(n);
}

void TField::SetAsInteger(int value) {
  SetValue(value);
}
void TField::SetAsLargeInt(qint64 value) {
  SetValue(static_cast<qlonglong>(value));
}

double TField::AsFloat() const {
  const QVariant v = Value();
  if (v.isNull()) return 0.0;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return v.toDouble();
    case QMetaType::Bool:
      return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
      double d = 0;
      if (!TryStrToFloat(v.toString(), d))
        DatabaseError(QString::fromLatin1(dbmsg::SInvalidFloatValue).arg(v.toString()));
      return d;
    }
    default:
      AccessError("Float");
  }
}

void TField::SetAsFloat(double value) {
  SetValue(value);
}

QDate TField::AsDate() const {
  const QVariant v = Value();
  // a date field's own value: no round trip through local time
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  return AsDateTime().date();
}

QDateTime TField::AsDateTime() const {
  const QVariant v = Value();
  if (v.isNull()) return QDateTime();
  switch (v.typeId()) {
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QString: {
      QDateTime dt;
      if (!TryStrToDateTime(v.toString(), dt))
        DatabaseError(QString::fromLatin1(dbmsg::SInvalidDateTimeValue).arg(v.toString()));
      return dt;
    }
    default:
      AccessError("DateTime");
  }
}

void TField::SetAsDateTime(const QDateTime& value) {
  SetValue(value.isValid() ? QVariant(value) : QVariant());
}

void TField::SetAsDate(const QDate& value) {
  SetValue(value.isValid() ? QVariant(value) : QVariant());
}

bool TField::AsBoolean() const {
  const QVariant v = Value();
  if (v.isNull()) return false;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
      return v.toBool();
    case QMetaType::QString: {
      const QString s = v.toString().trimmed().toUpper();
      return s.startsWith(QLatin1Char('T')) || s.startsWith(QLatin1Char('Y')) ||
             s.startsWith(QLatin1Char('S'));
    }
    default:
      AccessError("Boolean");
  }
}

void TField::SetAsBoolean(bool value) {
  SetValue(value);
}

QByteArray TField::AsBytes() const {
  const QVariant v = Value();
  if (v.isNull()) return QByteArray();
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& value) {
  SetValue(value);
}

// --- text ------------------------------------------------------------------------------

QString TField::GetText(bool) const {
  return AsString();
}

QString TField::Text() const {
  QString text;
  if (OnGetText)
    OnGetText(const_cast<TField&>(*this), text, false);
  else
    text = GetText(false);
  return text;
}

QString TField::DisplayText() const {
  QString text;
  if (OnGetText)
    OnGetText(const_cast<TField&>(*this), text, true);
  else
    text = GetText(true);
  return text;
}

void TField::SetText(const QString& text) {
  if (OnSetText)
    OnSetText(*this, text);
  else
    SetAsString(text);
}

void TField::FocusControl() {
  if (dataSet_ && dataSet_->Active())
    dataSet_->DataEvent(deFocusControl, reinterpret_cast<qintptr>(this));
}

void TField::Validate() {
  if (OnValidate) OnValidate(*this);
}

void TField::Change() {
  if (OnChange) OnChange(*this);
}
