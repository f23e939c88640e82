// TListDataSet: a plain in-memory dataset over a list of rows of QVariant values.
//
// Define FieldDefs (or let persistent fields stand for them), Open, then use the ordinary
// dataset calls. Rows survive Close/Open; ClearRows empties the list. Meant for tests, small
// scratch lists and read-only result sets (SetReadOnly after loading).
#pragma once

#include "platform/db/rowcursor.h"

#include <QVector>
#include <vector>

class TListDataSet : public TRowIdDataSet {
 public:
  TListDataSet();
  ~TListDataSet() override;

  void ClearRows();  // the dataset must be closed
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalPost() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  QVariant GetFieldData(const TField& field) override;
  void SetFieldData(TField& field, const QVariant& value) override;
  qint64 RowIdAt(int index) const override { return rows_[static_cast<size_t>(index)].id; }

 private:
  struct Row {
    qint64 id = 0;  // identity kept for the row's life; the bookmark
    QVector<QVariant> values;
  };
  struct Buffer;
  static Buffer* AsBuffer(TRecordBuffer buffer);

  int ValueIndex(const TField& field) const;

  std::vector<Row> rows_;
  qint64 lastId_ = 0;
  bool open_ = false;
};
