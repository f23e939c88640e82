// For datasets that keep their rows in memory (TListDataSet, TQuery, TKitMemoryData): the
// cursor runs from -1 (before the first row) to count (after the last); a bookmark may
// carry the row's lasting 64-bit identity.
#pragma once

#include "platform/db/dataset.h"
#include "platform/db/dbtypes.h"

// Moves cursor as GetRecord's mode asks over rows 0..count-1. grOK leaves it on the row to
// fetch; grBOF and grEOF park it before the first or after the last row; grError (gmCurrent
// off the rows) leaves it where it was.
TGetResult StepRowCursor(int& cursor, int count, TGetMode mode);

TBookmark RowIdBookmark(qint64 id);
qint64 BookmarkRowId(const TBookmark& bookmark);  // 0 for a bookmark of another size

// A dataset over rows in memory whose bookmark is each row's lasting 64-bit identity
// (TListDataSet, TQuery, TKitMemoryData). The derived class keeps the rows and says how many there are and
// which identity each has; this class keeps the cursor and answers bookmarks, flags and
// record numbers from them. Every record buffer of the derived class starts with a
// TRowIdBuffer: allocate it as ToRecordBuffer(new Buffer) and reach it again with
// static_cast from AsRowIdBuffer.
class TRowIdDataSet : public TDataSet {
 protected:
  struct TRowIdBuffer {
    virtual ~TRowIdBuffer() = default;  // FreeRecordBuffer deletes the derived buffer through it
    qint64 id = 0;  // 0 for a new row
    TBookmarkFlag flag = bfCurrent;
  };
  static TRecordBuffer ToRecordBuffer(TRowIdBuffer* b) {
    return reinterpret_cast<TRecordBuffer>(b);
  }
  static TRowIdBuffer* AsRowIdBuffer(TRecordBuffer b) { return reinterpret_cast<TRowIdBuffer*>(b); }

  virtual int RowCount() const = 0;
  virtual qint64 RowIdAt(int index) const = 0;
  // The index of the row with the identity, -1 when it is gone.
  int IndexOfId(qint64 id) const;
  // The common start of InternalPost: an inserted record is added (InternalAddRecord) and -1
  // answered; for an edited one the cursor goes to its row and the row's index is answered,
  // SRecordNotFound raised when the row is gone.
  int PostedRow();

  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = RowCount(); }
  TBookmark GetBookmarkData(TRecordBuffer buffer) override;
  void SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  int GetRecordCount() override;
  int GetRecNo() override;

  int cursor_ = -1;  // -1: before the first row; RowCount(): after the last
};
