#include "platform/db/listdataset.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/rowcursor.h"

// What a record buffer of this dataset holds.
struct TListDataSet::Buffer : TRowIdBuffer {
  QVector<QVariant> values;
};

TListDataSet::Buffer* TListDataSet::AsBuffer(TRecordBuffer buffer) {
  return static_cast<Buffer*>(AsRowIdBuffer(buffer));
}

TListDataSet::TListDataSet() {
  BookmarkSize = sizeof(qint64);
}

TListDataSet::~TListDataSet() {
  Close();
}

void TListDataSet::ClearRows() {
  CheckInactive();
  rows_.clear();
}

void TListDataSet::InternalOpen() {
  // Rows kept from an earlier open must match the present definitions.
  for (const Row& row : rows_)
    if (row.values.size() != FieldDefs().Count()) {
      rows_.clear();
      break;
    }
  cursor_ = -1;
  open_ = true;
}

void TListDataSet::InternalClose() {
  open_ = false;
}

void TListDataSet::InternalInitFieldDefs() {
  // Without definitions, the persistent data fields define the columns.
  if (FieldDefs().Count() > 0) return;
  for (TField* f : Fields())
    if (f->FieldKind() == fkData)
      FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
}

TRecordBuffer TListDataSet::AllocRecordBuffer() {
  return ToRecordBuffer(new Buffer);
}

void TListDataSet::InternalInitRecord(TRecordBuffer buffer) {
  auto* b = AsBuffer(buffer);
  b->id = 0;
  b->flag = bfInserted;
  b->values = QVector<QVariant>(FieldDefs().Count());
}

TGetResult TListDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  if (const TGetResult r = StepRowCursor(cursor_, RowCount(), mode); r != grOK) return r;
  auto* b = AsBuffer(buffer);
  const Row& row = rows_[static_cast<size_t>(cursor_)];
  b->id = row.id;
  b->flag = bfCurrent;
  b->values = row.values;
  return grOK;
}

void TListDataSet::InternalPost() {
  const int index = PostedRow();
  if (index >= 0) rows_[static_cast<size_t>(index)].values = AsBuffer(ActiveBuffer())->values;
}

void TListDataSet::InternalAddRecord(TRecordBuffer buffer, bool append) {
  auto* b = AsBuffer(buffer);
  Row row;
  row.id = ++lastId_;
  row.values = b->values;
  row.values.resize(FieldDefs().Count());
  int at = append ? RowCount() : std::clamp(cursor_, 0, RowCount());
  rows_.insert(rows_.begin() + at, std::move(row));
  b->id = lastId_;
  cursor_ = at;
}

void TListDataSet::InternalDelete() {
  if (cursor_ < 0 || cursor_ >= RowCount())
    DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  rows_.erase(rows_.begin() + cursor_);
}

bool TListDataSet::BookmarkValid(const TBookmark& bookmark) {
  return !bookmark.isEmpty() && IndexOfId(BookmarkRowId(bookmark)) >= 0;
}

int TListDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  if (a.isEmpty() || b.isEmpty()) return TDataSet::CompareBookmarks(a, b);
  const int ia = IndexOfId(BookmarkRowId(a)), ib = IndexOfId(BookmarkRowId(b));
  return ia == ib ? 0 : (ia < ib ? -1 : 1);
}

int TListDataSet::ValueIndex(const TField& field) const {
  return field.FieldNo() - 1;
}

QVariant TListDataSet::GetFieldData(const TField& field) {
  auto* b = AsBuffer(GetActiveRecordBuffer());
  const int i = ValueIndex(field);
  if (!b || i < 0 || i >= b->values.size()) return QVariant();
  return b->values[i];
}

void TListDataSet::SetFieldData(TField& field, const QVariant& value) {
  auto* b = AsBuffer(GetActiveRecordBuffer());
  const int i = ValueIndex(field);
  if (!b || i < 0) return;
  if (i >= b->values.size()) b->values.resize(FieldDefs().Count());
  b->values[i] = value;
}
