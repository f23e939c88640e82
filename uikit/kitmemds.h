// TKitMemoryData: a dataset whose records live in memory only and are forgotten on Close.
//
// RECORDS AND CURSOR
//
//   records_   the stored records in browse order; each has an identity taken from a counter
//              that starts at INT32_MIN ("no record"), so the first record after opening or
//              emptying is INT32_MIN + 1. The identity is the record's bookmark, as
//              TRowIdDataSet keeps it.
//   cursor_    -1 before the first record, 0..count-1 on a record, count after the last.
//
//   Open           layout checked (every data field needs a type with storage), cursor_ = -1.
//   Close          records freed, identities and auto-increment numbering start again.
//   ClearAllRecords  records freed and identities restarted; auto-increment keeps counting.
//   Post (insert)  auto-increment fields numbered, record inserted before cursor_ (appended
//                  when the new record was appended or cursor_ is at the end) and made current.
//   Delete         the record at cursor_ goes; cursor_ stays on the following one, moves back when
//                  past the end and, while filtered, back over records the filter rejects.
//
// A record holds one value per field definition; blobs hold their whole content. Strings are
// kept to the definition's size; an empty string reads back as null.
#pragma once

#include "platform/db/rowcursor.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <climits>
#include <memory>
#include <vector>

class TKitMemoryData;

// One stored record: its identity and its values (data fields and blobs, by definition).
class TMemoryRecord {
 public:
  TMemoryRecord(TKitMemoryData* dataSet, qint32 id, int valueCount)
      : dataSet_(dataSet), id_(id), values_(valueCount) {}
  TKitMemoryData* DataSet() const { return dataSet_; }
  qint32 ID() const { return id_; }
  QVector<QVariant>& Values() { return values_; }
  const QVector<QVariant>& Values() const { return values_; }

 private:
  TKitMemoryData* dataSet_;  // the dataset that owns the record
  qint32 id_;
  QVector<QVariant> values_;
};

class TKitMemoryData : public TRowIdDataSet {
 public:
  static constexpr qint32 kNoRecord = INT_MIN;

  TKitMemoryData();
  ~TKitMemoryData() override;

  // Records reserved in advance.
  int Capacity() const { return capacity_; }
  void SetCapacity(int capacity);

  // Empties an open dataset (a record in edit or insert is posted first).
  void ClearAllRecords();

  // Orders the records by the ";"-separated fields (identity breaks ties) and goes to the
  // first record. Empty names restore nothing: the present order stays.
  void SortOnFields(const QString& fieldNames, bool caseInsensitive = false,
                    bool descending = false);

  bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) override;
  void SetRecNo(int recNo) override;
  bool IsSequenced() override { return !Filtered(); }
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) override;
  std::unique_ptr<QIODevice> CreateBlobStream(TField* field, TBlobStreamMode mode) override;

  // Whether a field type has a place in a record.
  static bool TypeHasStorage(TFieldType type);
  static bool IsBlobType(TFieldType type);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  int RowCount() const override { return RecordListCount(); }
  qint64 RowIdAt(int index) const override { return records_[size_t(index)]->ID(); }
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalPost() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  int GetRecordCount() override { return RecordListCount(); }  // filtered or not
  int GetRecNo() override;
  QVariant GetFieldData(const TField& field) override;
  void SetFieldData(TField& field, const QVariant& value) override;
  bool RecordVisible(TRecordBuffer buffer) override;

  // The buffer the current state works on.
  virtual TRecordBuffer ActiveRecordBuffer() { return GetActiveRecordBuffer(); }
  // Copies a buffer's values into the stored record at index.
  virtual void StoreRecordBuffer(TRecordBuffer buffer, int index);
  // Numbers the auto-increment fields of a buffer.
  virtual void FillAutoIncrement(TRecordBuffer buffer);
  // Order of two stored records by the key fields, then by identity.
  virtual int CompareStoredRecords(const TMemoryRecord& a, const TMemoryRecord& b) const;

  int RecordListCount() const { return int(records_.size()); }
  const TMemoryRecord& Records(int index) const { return *records_[size_t(index)]; }

 private:
  struct Buffer;
  static Buffer* AsBuffer(TRecordBuffer buffer);
  int DefIndex(const TField& field) const;
  TMemoryRecord& NewRecord(int index);
  bool StoredRecordVisible(int index);
  void FreeAllRecords();

  std::vector<std::unique_ptr<TMemoryRecord>> records_;
  qint32 lastId_ = kNoRecord;
  int nextAutoInc_ = 1;
  int capacity_ = 0;
  bool open_ = false;
  QVector<TFieldType> defTypes_;  // per field definition
  QVector<int> defSizes_;
  QVector<int> keyFields_;  // definition indexes of the ordering fields
  bool keysCaseInsensitive_ = false;
  bool keysDescending_ = false;
};
