// TXdDBFNTX: the DBF table with Clipper NTX indexes. It owns the open indexes (Indexes) and
// the index file definitions (DBFIndexDefs), opens them with the table, keeps every index in
// step when records are appended or posted, and gives key ranges to the index whose key
// covers the range's fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbfengine/dbftable.h"
#include "dbfengine/indexbase.h"
#include "dbfengine/ntxindex.h"

class QDataStream;

namespace dbfengine {

class TExprDataSetSource;

class TXdDBFNTX : public TXdDbfTable,
                  public TXdIndexTable,
                  public TXdNTXTableAccess,
                  private TXdWindowKeyOrder {
 public:
  TXdDBFNTX();
  ~TXdDBFNTX() override;

  TIndexes& Indexes() { return *indexes_; }
  TXdDBFIndexDefs& DBFIndexDefs() { return *defs_; }
  // Adds an NTX index over the named file (not opened).
  TXdNTXIndex& AddIndex(const QString& fileName);
  QString IndexName() const { return indexes_->IndexName(); }
  void SetIndexName(const QString& name) { indexes_->SetIndexName(name); }

  // The definition collections saved with the component and read back into it (the table
  // closed): "IndexData" (Indexes) and "DBFIndexDefs", each written when it differs from the
  // ancestor's or, without an ancestor, when it is not empty. A damaged stream raises and
  // leaves the collection it was reading empty.
  void WriteDefinitions(QDataStream& out, const TXdDBFNTX* ancestor = nullptr) const;
  void ReadDefinitions(QDataStream& in);

  // Reading the component's stored settings: between BeginLoading and Loaded the index name,
  // CreateNow and the active flag are remembered, and Loaded applies them in that order (the
  // index name, then the table created, then opened).
  void BeginLoading() { loading_ = true; }
  void Loaded();
  // True creates the table (CreateTable) at once, or at the end of loading; reads False.
  bool CreateNow() const { return false; }
  void SetCreateNow(bool create);
  // Open or close, remembered while loading.
  void SetActiveOnLoad(bool active);

  void SetRangeByValues(const QString& fields, const QVariantList& values) override;
  void SetRangeByVariant(const QString& fields, const QVariant& values) override;
  void DropRange() override;
  // With an active index the found record is also the index's current entry.
  bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) override;

  // ---- TXdIndexTable ----
  bool IndexTableActive() const override { return Active(); }
  bool IndexTableLoading() const override { return loading_; }
  bool IndexTableBrowsable() const override { return Active() && State() != dsOpening; }
  int IndexTableRecNo() override { return RecNo(); }
  void IndexTableSetRecNo(int recNo) override { SetRecNo(recNo); }
  void IndexTableFirst() override { First(); }
  int IndexTableRecordCount() override { return RecordCount(); }
  void IndexTableTranslate(const uint8_t* src, uint8_t* dst, unsigned len) override;
  TXdDBFIndexDefs* IndexTableDefs() override { return defs_.get(); }

  // ---- TXdNTXTableAccess ----
  TProxyStream& NtxRecordStream() override { return Proxy(); }
  int NtxHeaderLength() override { return HeaderLength(); }
  int NtxRecordSize() override { return RecordLength(); }
  int NtxBufferSize() override { return BufferSize(); }
  uint16_t NtxAccessMode() override { return uint16_t(AccessMode().AccessMode()); }
  LockProtocolType NtxLockProtocol() override { return LockProtocol(); }
  int NtxWaitBusyRes() override { return WaitBusyRes(); }
  TProxyStreamType NtxStorageType() override { return StorageType(); }
  bool NtxOEM() override { return OEM(); }
  void NtxTranslate(const uint8_t* src, uint8_t* dst, unsigned len, bool toOem) override;
  void NtxSetEvalRecord(const uint8_t* image) override { evalImage_ = image; }
  bool NtxRecordAccepted(uint32_t recNo) override;
  std::unique_ptr<TXdIndexExpression> NtxCompile(const std::string& text, bool condition) override;
  int NtxKeyDecimals(const std::string& text) override;
  int NtxKeyWidth(const std::string& text) override;
  TXdDBFCrypt* NtxCrypt() override { return &Crypt; }
  std::string NtxPartialKey(const std::string& keyExpr, const QString& fields,
                            const QVariantList& values) override;
  std::unique_ptr<TNtxKeyPlan> NtxKeyPlan(const std::string& keyExpr) override;

 protected:
  bool OpenIndexes() override;
  void CloseIndexes() override;
  void FlushIndexes() override;
  // CreateTable: every bag of DBFIndexDefs gets its file with one empty order.
  void CreateIndexes() override;
  void RememberKeys() override;
  void LockIndexesForWrite(TRecordBuffer buffer, bool append) override;
  void ReleaseWriteLocks() override;
  void AddKeys(TRecordBuffer buffer, uint32_t recNo) override;
  void UpdateKeys(TRecordBuffer buffer, uint32_t recNo) override;
  bool RecordInRange(TRecordBuffer buffer) override;
  bool HasActiveRange() const override;
  TRecordBuffer GetActiveRecordBuffer() override;
  bool LocateByIndex(const QString& keyFields, const QVariant& keyValues, TLocateOptions options,
                     uint32_t& recNo) override;

 private:
  TXdNTXIndex* RangeIndexFor(const QString& fields);
  // The first open index with the most leading key fields in the list; count receives them.
  TXdNTXIndex* BestIndexFor(const QString& fields, int& count, bool withForIndexes);
  // The active index when it is open: the table then moves in its order.
  TIndex* NavIndex() const;
  bool ReadRecordInto(uint32_t recNo, TRecordBuffer buffer);
  // The key of a record image on the index.
  std::string KeyOfImage(TIndex& ix, const uint8_t* image);

  // ---- TXdWindowKeyOrder: the window filled through the active index ----
  bool WindowInKeyOrder() override { return NavIndex() != nullptr; }
  int WindowFillFirst(uint8_t* block, int count, int32_t* recNos) override;
  int WindowFillLast(uint8_t* block, int count, int32_t* recNos) override;
  int WindowFillNext(uint32_t rec, const uint8_t* image, uint8_t* block, int count,
                     int32_t* recNos) override;
  int WindowFillPrior(uint32_t rec, const uint8_t* image, uint8_t* block, int count,
                      int32_t* recNos) override;
  uint32_t WindowPositionOn(uint32_t rec, const uint8_t* image) override;
  int FillAround(uint32_t rec, const uint8_t* image, bool forward, uint8_t* block, int count,
                 int32_t* recNos);
  // Runs fn inside the writer protocol on every open index that wants says is to be changed,
  // with field values from buffer in both.
  void WithEachIndex(TRecordBuffer buffer, const std::function<bool(TXdNTXIndex&)>& wants,
                     const std::function<void(TXdNTXIndex&)>& fn);

  bool loading_ = false;
  bool createOnLoad_ = false;
  bool activeOnLoad_ = false;
  std::unique_ptr<TIndexes> indexes_;
  std::unique_ptr<TXdDBFIndexDefs> defs_;
  std::unique_ptr<TExprDataSetSource> source_;
  const uint8_t* evalImage_ = nullptr;
  TRecordBuffer evalBuf_ = nullptr;
  std::vector<std::string> oldKeys_;
  std::string oldImage_;  // the record as its edit began, put back when its keys cannot follow
  std::vector<TXdNTXIndex*> writeLocked_;  // index locks a write took ahead of it
};

}  // namespace dbfengine
