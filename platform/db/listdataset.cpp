#include "platform/db/listdataset.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/rowcursor.h"

// What a record buffer of this dataset holds.
struct TListDataSet::Buffer {
  qint64 id = 0;  // 0 for a new record
  TBookmarkFlag flag = bfCurrent;
  QVector<QVariant> values;
};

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
  return reinterpret_cast<TRecordBuffer>(new Buffer);
}

void TListDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete reinterpret_cast<Buffer*>(buffer);
  buffer = nullptr;
}

void TListDataSet::InternalInitRecord(TRecordBuffer buffer) {
  auto* b = reinterpret_cast<Buffer*>(buffer);
  b->id = 0;
  b->flag = bfInserted;
  b->values = QVector<QVariant>(FieldDefs().Count());
}

TGetResult TListDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  if (const TGetResult r = StepRowCursor(cursor_, RowCount(), mode); r != grOK) return r;
  auto* b = reinterpret_cast<Buffer*>(buffer);
  const Row& row = rows_[static_cast<size_t>(cursor_)];
  b->id = row.id;
  b->flag = bfCurrent;
  b->values = row.values;
  return grOK;
}

TBookmark TListDataSet::GetBookmarkData(TRecordBuffer buffer) {
  return RowIdBookmark(reinterpret_cast<Buffer*>(buffer)->id);
}

void TListDataSet::SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) {
  reinterpret_cast<Buffer*>(buffer)->id = BookmarkRowId(data);
}

TBookmarkFlag TListDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return reinterpret_cast<Buffer*>(buffer)->flag;
}

void TListDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  reinterpret_cast<Buffer*>(buffer)->flag = flag;
}

int TListDataSet::IndexOfId(qint64 id) const {
  // Walks and peeks ask for the row at or beside the cursor: look there first, so that a
  // sequential scan stays linear.
  for (int i = cursor_ - 1; i <= cursor_ + 1; ++i)
    if (i >= 0 && i < RowCount() && rows_[static_cast<size_t>(i)].id == id) return i;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

void TListDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  const int index = IndexOfId(BookmarkRowId(bookmark));
  if (index < 0) DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  cursor_ = index;
}

void TListDataSet::InternalPost() {
  auto* b = reinterpret_cast<Buffer*>(ActiveBuffer());
  if (State() == dsInsert) {
    InternalAddRecord(ActiveBuffer(), b->flag == bfEOF);
    return;
  }
  const int index = IndexOfId(b->id);
  if (index < 0) DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  rows_[static_cast<size_t>(index)].values = b->values;
  cursor_ = index;
}

void TListDataSet::InternalAddRecord(TRecordBuffer buffer, bool append) {
  auto* b = reinterpret_cast<Buffer*>(buffer);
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

int TListDataSet::GetRecordCount() {
  return FilterActive() ? CountByScan() : RowCount();
}

int TListDataSet::GetRecNo() {
  if (State() == dsInsert || !HasActiveRecord()) return -1;
  if (FilterActive()) return RecNoByScan();
  const int index = IndexOfId(reinterpret_cast<Buffer*>(ActiveBuffer())->id);
  return index < 0 ? -1 : index + 1;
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
  auto* b = reinterpret_cast<Buffer*>(GetActiveRecordBuffer());
  const int i = ValueIndex(field);
  if (!b || i < 0 || i >= b->values.size()) return QVariant();
  return b->values[i];
}

void TListDataSet::SetFieldData(TField& field, const QVariant& value) {
  auto* b = reinterpret_cast<Buffer*>(GetActiveRecordBuffer());
  const int i = ValueIndex(field);
  if (!b || i < 0) return;
  if (i >= b->values.size()) b->values.resize(FieldDefs().Count());
  b->values[i] = value;
}
