#include "uikit/kitmemds.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/kitdbutils.h"

#include <QDateTime>
#include <QIODevice>
#include <algorithm>

// What a record buffer of this dataset holds.
struct TKitMemoryData::Buffer : TRowIdBuffer {
  Buffer() {
    id = kNoRecord;
    flag = bfInserted;
  }
  QVector<QVariant> values;
};

namespace {

bool IsIdBookmark(const TBookmark& bookmark) {
  return bookmark.size() == sizeof(qint64);
}

bool IsStringType(TFieldType type) {
  return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

const char* const kUnknownType = "Field '%1' is of an unknown type";

}  // namespace

TKitMemoryData::Buffer* TKitMemoryData::AsBuffer(TRecordBuffer buffer) {
  return static_cast<Buffer*>(AsRowIdBuffer(buffer));
}

bool TKitMemoryData::TypeHasStorage(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftSmallint:
    case ftWord:
    case ftBoolean:
    case ftInteger:
    case ftDate:
    case ftTime:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
    case ftLargeint:
    case ftBCD:
    case ftBytes:
    case ftVarBytes:
    case ftWideString:
    case ftVariant:
    case ftGuid:
    case ftADT:
      return true;
    default:
      return IsBlobType(type);
  }
}

bool TKitMemoryData::IsBlobType(TFieldType type) {
  switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
      return true;
    default:
      return false;
  }
}

TKitMemoryData::TKitMemoryData() {
  BookmarkSize = sizeof(qint64);
}

TKitMemoryData::~TKitMemoryData() {
  Close();
}

void TKitMemoryData::SetCapacity(int capacity) {
  capacity_ = std::max(capacity, 0);
  records_.reserve(size_t(capacity_));
}

// ---- open and close ----

void TKitMemoryData::InternalOpen() {
  bool persistentData = false;
  for (TField* f : Fields())
    if (f->FieldKind() == fkData) persistentData = true;
  if (persistentData) {
    // Persistent fields define the record: the definitions follow them.
    FieldDefs().Clear();
    for (TField* f : Fields()) {
      if (f->FieldKind() != fkData) continue;
      if (!TypeHasStorage(f->DataType()))
        DatabaseError(QString::fromLatin1(kUnknownType).arg(f->DisplayName()));
      FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
  }
  defTypes_.clear();
  defSizes_.clear();
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    const TFieldDef* def = FieldDefs()[i];
    if (!TypeHasStorage(def->DataType()))
      DatabaseError(QString::fromLatin1(kUnknownType).arg(def->Name()));
    defTypes_ << def->DataType();
    defSizes_ << def->Size();
  }
  keyFields_.clear();
  cursor_ = -1;
  open_ = true;
}

void TKitMemoryData::FreeAllRecords() {
  while (!records_.empty()) records_.pop_back();  // from the last, as records detach
  lastId_ = kNoRecord;
  cursor_ = -1;
}

void TKitMemoryData::InternalClose() {
  FreeAllRecords();
  nextAutoInc_ = 1;
  open_ = false;
}

void TKitMemoryData::InternalInitFieldDefs() {
  // Definitions were made by the form or, for persistent fields, by InternalOpen.
}

void TKitMemoryData::ClearAllRecords() {
  if (!Active()) return;
  CheckBrowseMode();
  FreeAllRecords();
  Resync({});  // empties the active record and tells the controls
}

// ---- buffers ----

TRecordBuffer TKitMemoryData::AllocRecordBuffer() {
  return ToRecordBuffer(new Buffer);
}

void TKitMemoryData::InternalInitRecord(TRecordBuffer buffer) {
  Buffer* b = AsBuffer(buffer);
  b->id = kNoRecord;
  b->flag = bfInserted;
  b->values = QVector<QVariant>(defTypes_.size());
}

// ---- fetching ----

TGetResult TKitMemoryData::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  // gmCurrent off the list gives grError, not an exception: the model fetches the current
  // record expecting it may be gone.
  if (const TGetResult r = StepRowCursor(cursor_, RecordListCount(), mode); r != grOK) return r;
  Buffer* b = AsBuffer(buffer);
  const TMemoryRecord& rec = *records_[size_t(cursor_)];
  b->id = rec.ID();
  b->flag = bfCurrent;
  b->values = rec.Values();
  return grOK;
}

bool TKitMemoryData::RecordVisible(TRecordBuffer buffer) {
  try {
    return TDataSet::RecordVisible(buffer);
  } catch (const EAbort&) {
    return true;
  } catch (const std::exception& e) {
    // A failing filter handler must not stop browsing: the record stays visible.
    qWarning("%s: OnFilterRecord: %s", qPrintable(Name()), e.what());
    return true;
  }
}

bool TKitMemoryData::StoredRecordVisible(int index) {
  if (!FilterActive()) return true;
  if (index < 0 || index >= RecordListCount()) return false;
  Buffer scratch;
  scratch.id = records_[size_t(index)]->ID();
  scratch.flag = bfCurrent;
  scratch.values = records_[size_t(index)]->Values();
  return RecordVisible(ToRecordBuffer(&scratch));
}

// ---- bookmarks and record numbers ----

void TKitMemoryData::InternalGotoBookmark(const TBookmark& bookmark) {
  // A bookmark of a deleted record raises (in the base); one of a record the filter hides
  // leaves the cursor where it was.
  const int was = cursor_;
  TRowIdDataSet::InternalGotoBookmark(bookmark);
  if (!StoredRecordVisible(cursor_)) cursor_ = was;
}

bool TKitMemoryData::BookmarkValid(const TBookmark& bookmark) {
  if (!Active() || !IsIdBookmark(bookmark)) return false;
  const qint64 id = BookmarkRowId(bookmark);
  if (id <= kNoRecord || id > lastId_) return false;
  return IndexOfId(id) >= 0;
}

int TKitMemoryData::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  const bool hasA = IsIdBookmark(a), hasB = IsIdBookmark(b);
  if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
  const qint64 ia = BookmarkRowId(a), ib = BookmarkRowId(b);
  return ia == ib ? 0 : (ia < ib ? -1 : 1);
}

int TKitMemoryData::GetRecNo() {
  if (State() != dsInsert && HasActiveRecord()) {
    const int index = IndexOfId(AsBuffer(ActiveBuffer())->id);
    if (index >= 0) return index + 1;
  }
  if (cursor_ == -1 && RecordListCount() > 0) return 1;
  return cursor_ + 1;
}

void TKitMemoryData::SetRecNo(int recNo) {
  if (!Active() || recNo < 1 || recNo > RecordListCount()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  cursor_ = recNo - 1;
  Resync({});
  DoAfterScroll();
}

// ---- editing ----

TMemoryRecord& TKitMemoryData::NewRecord(int index) {
  auto rec = std::make_unique<TMemoryRecord>(this, ++lastId_, defTypes_.size());
  TMemoryRecord& ref = *rec;
  records_.insert(records_.begin() + index, std::move(rec));
  return ref;
}

void TKitMemoryData::StoreRecordBuffer(TRecordBuffer buffer, int index) {
  QVector<QVariant>& values = records_[size_t(index)]->Values();
  values = AsBuffer(buffer)->values;
  values.resize(defTypes_.size());
}

void TKitMemoryData::FillAutoIncrement(TRecordBuffer buffer) {
  Buffer* b = AsBuffer(buffer);
  b->values.resize(defTypes_.size());
  bool any = false;
  for (int i = 0; i < defTypes_.size(); ++i)
    if (defTypes_[i] == ftAutoInc) {
      b->values[i] = nextAutoInc_;
      any = true;
    }
  if (any) ++nextAutoInc_;
}

void TKitMemoryData::InternalPost() {
  if (const int index = PostedRow(); index >= 0) StoreRecordBuffer(ActiveBuffer(), index);
}

void TKitMemoryData::InternalAddRecord(TRecordBuffer buffer, bool append) {
  FillAutoIncrement(buffer);
  const int count = RecordListCount();
  const int at = append || cursor_ >= count ? count : std::max(cursor_, 0);
  TMemoryRecord& rec = NewRecord(at);
  StoreRecordBuffer(buffer, at);
  AsBuffer(buffer)->id = rec.ID();
  cursor_ = at;
}

void TKitMemoryData::InternalDelete() {
  if (cursor_ < 0 || cursor_ >= RecordListCount())
    DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  records_.erase(records_.begin() + cursor_);
  if (cursor_ >= RecordListCount()) --cursor_;
  if (Filtered())
    while (cursor_ >= 0 && !StoredRecordVisible(cursor_)) --cursor_;
  if (records_.empty()) lastId_ = kNoRecord;
}

// ---- field values ----

int TKitMemoryData::DefIndex(const TField& field) const {
  const int i = field.FieldNo() - 1;
  return i >= 0 && i < defTypes_.size() ? i : -1;
}

QVariant TKitMemoryData::GetFieldData(const TField& field) {
  Buffer* b = AsBuffer(GetActiveRecordBuffer());
  const int i = DefIndex(field);
  if (!b || i < 0 || i >= b->values.size()) return QVariant();
  const QVariant& v = b->values[i];
  if (IsStringType(defTypes_[i]) && v.toString().isEmpty()) return QVariant();
  return v;
}

void TKitMemoryData::SetFieldData(TField& field, const QVariant& value) {
  Buffer* b = AsBuffer(GetActiveRecordBuffer());
  const int i = DefIndex(field);
  if (!b || i < 0) return;
  if (b->values.size() != defTypes_.size()) b->values.resize(defTypes_.size());
  const TFieldType type = defTypes_[i];
  const int size = defSizes_[i];
  QVariant stored = value;
  if (stored.isValid()) {
    // A record keeps what its fixed place holds.
    if (IsStringType(type)) {
      QString s = stored.toString();
      if (size > 0 && s.size() > size) s.truncate(size);
      stored = s.isEmpty() ? QVariant() : QVariant(s);
    } else if (type == ftBytes || type == ftVarBytes) {
      QByteArray bytes = stored.toByteArray();
      if (size > 0 && bytes.size() > size) bytes.truncate(size);
      if (type == ftBytes && size > 0 && bytes.size() < size)
        bytes.append(size - bytes.size(), '\0');
      stored = bytes;
    }
  }
  b->values[i] = stored;
}

std::unique_ptr<QIODevice> TKitMemoryData::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  if (mode != bmRead && field) {
    if (field->ReadOnly())
      DatabaseError(QString::fromLatin1(dbmsg::SFieldReadOnly).arg(field->DisplayName()));
    if (State() != dsEdit && State() != dsInsert)
      DatabaseError(QString::fromLatin1(dbmsg::SNotEditing));
  }
  return TDataSet::CreateBlobStream(field, mode);
}

// ---- searching and ordering ----

bool TKitMemoryData::Locate(const QString& keyFields, const QVariant& keyValues,
                            TLocateOptions options) {
  DoBeforeScroll();
  const bool found = ScanLocate(*this, keyFields, keyValues, options);
  if (found) {
    DataEvent(deDataSetChange);
    DoAfterScroll();
  }
  return found;
}

namespace {

int CompareValues(TFieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
      const QString sa = a.toString(), sb = b.toString();
      return caseInsensitive ? QString::localeAwareCompare(sa.toLower(), sb.toLower())
                             : QString::localeAwareCompare(sa, sb);
    }
    case ftGuid:
      return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: {
      const qint64 x = a.toLongLong(), y = b.toLongLong();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    case ftWord: {
      const quint64 x = a.toULongLong(), y = b.toULongLong();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    case ftDate: {
      const QDate x = a.toDate(), y = b.toDate();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    case ftTime: {
      const QTime x = a.toTime(), y = b.toTime();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    case ftBoolean:
      return int(a.toBool()) - int(b.toBool());
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
      const double x = a.toDouble(), y = b.toDouble();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    case ftDateTime: {
      const QDateTime x = a.toDateTime(), y = b.toDateTime();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    default:
      return 0;
  }
}

}  // namespace

int TKitMemoryData::CompareStoredRecords(const TMemoryRecord& a, const TMemoryRecord& b) const {
  for (int i : keyFields_) {
    const QVariant& va = a.Values()[i];
    const QVariant& vb = b.Values()[i];
    const bool nullA = !va.isValid(), nullB = !vb.isValid();
    int r = 0;
    if (nullA || nullB)
      r = nullA == nullB ? 0 : (nullA ? -1 : 1);
    else
      r = CompareValues(defTypes_[i], va, vb, keysCaseInsensitive_);
    if (r != 0) return keysDescending_ ? -r : r;
  }
  const int r = a.ID() == b.ID() ? 0 : (a.ID() < b.ID() ? -1 : 1);
  return keysDescending_ ? -r : r;
}

void TKitMemoryData::SortOnFields(const QString& fieldNames, bool caseInsensitive,
                                  bool descending) {
  CheckActive();
  CheckBrowseMode();
  QVector<int> keys;
  for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const int i = FieldDefs().IndexOf(name.trimmed());
    if (i < 0) DatabaseError(QString::fromLatin1(dbmsg::SFieldNotFound).arg(name.trimmed()));
    keys << i;
  }
  if (keys.isEmpty()) return;
  keyFields_ = keys;
  keysCaseInsensitive_ = caseInsensitive;
  keysDescending_ = descending;
  std::stable_sort(records_.begin(), records_.end(), [this](const auto& x, const auto& y) {
    return CompareStoredRecords(*x, *y) < 0;
  });
  First();
}
