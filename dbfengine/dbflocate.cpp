// TXdDbfTable: Locate, Lookup and the master link.
#include "dbfengine/dbflocate.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexprvalue.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/dbfrecordcodec.h"
#include "dbfengine/dbftable.h"
#include "dbfengine/memmgr.h"
#include "platform/db/field.h"

namespace dbfengine {

namespace {

QStringList SplitNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

bool IsNullValue(const QVariant& v) {
  return !v.isValid() || v.isNull();
}

double TemporalValue(const QVariant& v) {
  if (IsNullValue(v)) return 0;
  switch (v.typeId()) {
    case QMetaType::QDate:
      return DateToDays(v.toDate());
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return DateToDays(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QTime:
      return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::QString: {
      double days = 0;
      return TextToDays(QStringToAnsi(v.toString()), days) ? days : 0;
    }
    default:
      return v.toDouble();
  }
}

qint64 LargeValue(const QVariant& v) {
  if (IsNullValue(v)) return 0;
  bool ok = false;
  const qint64 n =
      v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
  return ok ? n : 0;  // a text that is no number counts as null
}

// A number field holds its value at its decimals: a value matches when it would be stored as
// the same text (0.1 + 0.2 finds 0.30, as an index over the field finds it). Values the field
// cannot hold compare as they are.
bool SameStoredNumber(const TField& field, double stored, double value) {
  const TXdDBFFieldDef* def = TXdDbfTable::FieldDefOf(field);
  if (def && (def->field_type == 'N' || def->field_type == 'F')) {
    char a[256], b[256];
    const int width = std::min(def->Width(), int(sizeof a));
    if (dbfcodec::formatFixed(stored, a, width, def->dec) &&
        dbfcodec::formatFixed(value, b, width, def->dec))
      return std::memcmp(a, b, size_t(width)) == 0;
  }
  return stored == value;
}

}  // namespace

// --- comparisons ------------------------------------------------------------------------

// One key field of the record under evaluation against its value.
static bool KeyFieldEquals(const TField& field, const QVariant& value, bool trim,
                           TLocateOptions options) {
  const QVariant fv = field.Value();
  switch (field.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo: {
      QString a = fv.toString(), b = IsNullValue(value) ? QString() : value.toString();
      if (trim) {
        a = a.trimmed();
        b = b.trimmed();
      }
      if (options.testFlag(loPartialKey)) {
        if (options.testFlag(loCaseInsensitive)) {
          a = a.toUpper();
          b = b.toUpper();
        }
        return a.startsWith(b);
      }
      if (options.testFlag(loCaseInsensitive)) return a.compare(b, Qt::CaseInsensitive) == 0;
      return a == b;
    }
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftWord:
      return fv.toLongLong() == (IsNullValue(value) ? 0 : value.toLongLong());
    case ftBoolean:
      return fv.toBool() == (IsNullValue(value) ? false : value.toBool());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return SameStoredNumber(field, fv.toDouble(), IsNullValue(value) ? 0.0 : value.toDouble());
    case ftDate:
    case ftTime:
    case ftDateTime:
      return TemporalValue(fv) == TemporalValue(value);
    case ftLargeint:
      return LargeValue(fv) == LargeValue(value);
    default:
      return false;
  }
}

bool TXdDbfTable::RecordMatchesKeys(const uint8_t*, const std::vector<TField*>& keys,
                                    const QVariant& keyValues, TLocateOptions options) {
  const bool isList = keyValues.typeId() == QMetaType::QVariantList;
  const QVariantList list = isList ? keyValues.toList() : QVariantList();
  for (size_t i = 0; i < keys.size(); ++i) {
    QVariant v;
    if (isList)
      v = int(i) < list.size() ? list[int(i)] : QVariant();
    else if (keys.size() == 1)
      v = keyValues;
    if (!KeyFieldEquals(*keys[i], v, trimInLocate_, options)) return false;
  }
  return true;
}

// --- locate and lookup ------------------------------------------------------------------

uint32_t TXdDbfTable::LocateRecord(const QString& keyFields, const QVariant& keyValues,
                                   TLocateOptions options) {
  CheckActive();
  std::vector<TField*> keys;
  for (const QString& name : SplitNames(keyFields)) keys.push_back(FieldByName(name));
  if (keys.empty()) return 0;
  uint32_t found = 0;
  if (LocateByIndex(keyFields, keyValues, options, found)) return found;

  if (IsNullValue(keyValues)) return 0;
  if (keyValues.typeId() == QMetaType::QVariantList)
    for (const QVariant& v : keyValues.toList())
      if (IsNullValue(v)) return 0;
  const int perRead = recordLength_ > 0 ? bufferSize_ / recordLength_ : 0;
  if (perRead == 0) throw EXdDbfError("TXdDbfTable.LocateRecord: Record size too large");

  // The scratch block keeps the read-ahead window undisturbed; each record becomes the record
  // under evaluation in the blank buffer.
  const uint32_t count = window_.FileRecordCount();
  TRecordBuffer saved = evalBuffer_;
  evalBuffer_ = blankBuffer_;
  try {
    for (uint32_t first = 1; first <= count && !found;) {
      const uint32_t n = std::min<uint32_t>(uint32_t(perRead), count - first + 1);
      const int64_t pos = RecordPosition(header_.headerLength, recordLength_, first);
      const int64_t bytes = int64_t(n) * recordLength_;
      if (proxy_.Seek(pos, 0) != pos) throw EXdDbfError(kRecordReadError);
      const int64_t got = proxy_.Read(scratch_, bytes);
      if (got < 0) throw EXdDbfError(kRecordReadError);  // not found would be a lie
      if (got != bytes) break;
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t recNo = first + k;
        std::memcpy(blankBuffer_, scratch_ + int64_t(k) * recordLength_, recordLength_);
        DecryptRecord(recNo, reinterpret_cast<uint8_t*>(blankBuffer_));
        std::memcpy(blankBuffer_ + recordLength_, &recNo, 4);
        if (FilterActive() && !RecordVisible(blankBuffer_)) continue;
        if (RecordMatchesKeys(reinterpret_cast<const uint8_t*>(blankBuffer_), keys, keyValues,
                              options)) {
          found = recNo;
          break;
        }
      }
      first += n;
    }
  } catch (...) {
    evalBuffer_ = saved;
    throw;
  }
  evalBuffer_ = saved;
  return found;
}

bool TXdDbfTable::Locate(const QString& keyFields, const QVariant& keyValues,
                         TLocateOptions options) {
  CheckBrowseMode();
  const uint32_t n = LocateRecord(keyFields, keyValues, options);
  if (n == 0) return false;
  CursorPosChanged();
  DoBeforeScroll();
  window_.GotoRecord(n);
  Resync({});
  DoAfterScroll();
  return true;
}

QVariant TXdDbfTable::Lookup(const QString& keyFields, const QVariant& keyValues,
                             const QString& resultFields) {
  CheckBrowseMode();
  std::vector<TField*> results;
  for (const QString& name : SplitNames(resultFields)) {
    TField* f = FieldByName(name);
    // Calculated results need the framework's calculation of the found record.
    if (f->FieldKind() != fkData) return TDataSet::Lookup(keyFields, keyValues, resultFields);
    results.push_back(f);
  }
  const uint32_t n = LocateRecord(keyFields, keyValues, lookupOptions_);
  if (n == 0) return QVariant();
  const int64_t pos = RecordPosition(header_.headerLength, recordLength_, n);
  if (proxy_.Seek(pos, 0) != pos) throw EXdDbfError(kRecordReadError);
  const int64_t got = proxy_.Read(scratch_, recordLength_);
  if (got < 0) throw EXdDbfError(kRecordReadError);
  if (got != recordLength_) return QVariant();
  std::memcpy(blankBuffer_, scratch_, recordLength_);
  DecryptRecord(n, reinterpret_cast<uint8_t*>(blankBuffer_));
  std::memcpy(blankBuffer_ + recordLength_, &n, 4);
  TRecordBuffer saved = evalBuffer_;
  evalBuffer_ = blankBuffer_;
  QVariantList values;
  try {
    for (TField* f : results) values << f->Value();
  } catch (...) {
    evalBuffer_ = saved;
    throw;
  }
  evalBuffer_ = saved;
  return results.size() == 1 ? values[0] : QVariant(values);
}

// --- master link ------------------------------------------------------------------------

TDataSource* TXdDbfTable::DataSource() const {
  return masterLink_->DataSource();
}

void TXdDbfTable::SetDataSource(TDataSource* source) {
  if (source && source->DataSet() == this)
    throw EXdDbfError("TXdDbfTable.SetDataSource: Circular data link is not allowed");
  masterLink_->SetDataSource(source);
  masterFields_.clear();
  if (!source || masterFieldNames_.isEmpty()) return;
  if (Active()) DropRange();
  masterLinkActive_ = true;
  SetMasterRange();
}

void TXdDbfTable::SetMasterFields(const QString& names) {
  if (names.isEmpty()) {
    masterFields_.clear();
    masterFieldNames_.clear();
    if (Active()) DropRange();
    masterLinkActive_ = false;
    return;
  }
  if (names == masterFieldNames_) return;
  masterFieldNames_ = names;
  if (Active()) DropRange();
  masterLinkActive_ = true;
  masterFields_.clear();
  SetMasterRange();
}

// A range on the master fields' current values. Character values keep their blanks: a master
// table is read with its trimming off.
void TXdDbfTable::SetMasterRange() {
  TDataSet* master = masterLink_->DataSet();
  if (!Active() || !master || !master->Active() || masterFieldNames_.isEmpty()) return;
  if (masterFields_.empty())
    for (const QString& name : SplitNames(masterFieldNames_))
      masterFields_.push_back(master->FieldByName(name));
  auto* dbfMaster = dynamic_cast<TXdDbfTable*>(master);
  const bool trim = dbfMaster && dbfMaster->TrimCType();
  if (trim) dbfMaster->SetTrimCType(false);
  QVariantList values;
  try {
    for (TField* f : masterFields_) values << f->Value();
  } catch (...) {
    if (trim) dbfMaster->SetTrimCType(true);
    throw;
  }
  if (trim) dbfMaster->SetTrimCType(true);
  SetRangeByVariant(masterFieldNames_, QVariant(values));
}

void TXdDbfTable::MasterChanged() {
  TDataSet* master = masterLink_->DataSet();
  if (!Active() || !master || !master->Active()) return;
  if (masterLinkActive_) {
    SetMasterRange();
  } else if (master->Bof()) {
    First();
  } else if (master->Eof()) {
    Last();
  }
}

void TXdDbfTable::MasterScrolled(int distance) {
  if (!Active()) return;
  if (masterLinkActive_)
    SetMasterRange();
  else
    MoveBy(distance);
}

void TXdDbfTable::DoAfterOpen() {
  if (DataSource() && !masterFieldNames_.isEmpty()) {
    masterLinkActive_ = true;
    masterFields_.clear();
    SetMasterRange();
  }
  ReloadNested();
  TDataSet::DoAfterOpen();
}

void TXdDataLink::ActiveChanged() {
  if (Active()) table_.MasterChanged();
}

void TXdDataLink::DataSetChanged() {
  table_.MasterChanged();
}

void TXdDataLink::DataSetScrolled(int distance) {
  table_.MasterScrolled(distance);
}

}  // namespace dbfengine
