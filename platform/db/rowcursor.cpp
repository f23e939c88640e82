#include "platform/db/rowcursor.h"

#include <cstring>

#include "platform/db/dberrors.h"

TGetResult StepRowCursor(int& cursor, int count, TGetMode mode) {
  switch (mode) {
    case gmNext:
      if (cursor >= count - 1) {
        cursor = count;
        return grEOF;
      }
      ++cursor;
      break;
    case gmPrior:
      if (cursor > count) cursor = count;
      if (cursor <= 0) {
        cursor = -1;
        return grBOF;
      }
      --cursor;
      break;
    case gmCurrent:
      if (cursor < 0 || cursor >= count) return grError;
      break;
  }
  return grOK;
}

TBookmark RowIdBookmark(qint64 id) {
  return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

qint64 BookmarkRowId(const TBookmark& bookmark) {
  qint64 id = 0;
  if (bookmark.size() == sizeof id) std::memcpy(&id, bookmark.constData(), sizeof id);
  return id;
}

int TRowIdDataSet::IndexOfId(qint64 id) const {
  // Walks and peeks ask for the row at or beside the cursor: look there first, so that a
  // sequential scan stays linear.
  const int count = RowCount();
  for (int i = cursor_ - 1; i <= cursor_ + 1; ++i)
    if (i >= 0 && i < count && RowIdAt(i) == id) return i;
  for (int i = 0; i < count; ++i)
    if (RowIdAt(i) == id) return i;
  return -1;
}

int TRowIdDataSet::PostedRow() {
  const TRowIdBuffer* b = AsRowIdBuffer(ActiveBuffer());
  if (State() == dsInsert) {
    InternalAddRecord(ActiveBuffer(), b->flag == bfEOF);
    return -1;
  }
  const int index = IndexOfId(b->id);
  if (index < 0) DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  cursor_ = index;
  return index;
}

TBookmark TRowIdDataSet::GetBookmarkData(TRecordBuffer buffer) {
  return RowIdBookmark(AsRowIdBuffer(buffer)->id);
}

void TRowIdDataSet::SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) {
  AsRowIdBuffer(buffer)->id = BookmarkRowId(data);
}

TBookmarkFlag TRowIdDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return AsRowIdBuffer(buffer)->flag;
}

void TRowIdDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  AsRowIdBuffer(buffer)->flag = flag;
}

void TRowIdDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  const int index = IndexOfId(BookmarkRowId(bookmark));
  if (index < 0) DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  cursor_ = index;
}

int TRowIdDataSet::GetRecordCount() {
  return FilterActive() ? CountByScan() : RowCount();
}

int TRowIdDataSet::GetRecNo() {
  if (State() == dsInsert || !HasActiveRecord()) return -1;
  if (FilterActive()) return RecNoByScan();
  const int index = IndexOfId(AsRowIdBuffer(ActiveBuffer())->id);
  return index < 0 ? -1 : index + 1;
}

void TRowIdDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete AsRowIdBuffer(buffer);
  buffer = nullptr;
}
