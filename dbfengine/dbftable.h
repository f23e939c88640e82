// TXdDbfTable: a dataset over one DBF file of any dialect (dBase III, IV, VII, Clipper, FoxPro,
// Visual FoxPro). It reads in file order through a read-ahead window, hides deleted records on
// request, filters with OnFilterRecord, hands out record numbers as bookmarks, converts field
// values by the rules of each dialect, appends, posts, deletes and recalls under the lock
// protocol chosen, and creates tables from field definitions.
//
// Record buffer (what the dataset base moves around):
//   0          record image, RecordLength bytes (deletion flag first)
//   +0         uint32 record number (0 for a new record)
//   +4         status: 0 read from the file, 2 new blank record
//   +5         bookmark flag (TBookmarkFlag)
// A bookmark is the 4-byte record number.
//
// The memo file (TXdDbfMemo), filter expressions (TXdDBFExprParser) and encryption (Crypt)
// are wired in dbftablelob.cpp; searches and the master link in dbflocate.cpp. Indexes plug in
// through the protected hooks.
//
// Memo edits wait beside the record buffer until Post: they are saved into the memo file under
// its lock just before the record is written, so a save that fails fails the post and leaves
// both files as they were. Cancel drops them.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include <map>
#include <utility>
#include <vector>

#include "dbfengine/accessmode.h"
#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbfcursor.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfformat.h"
#include "dbfengine/dbflocks.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/proxystream.h"
#include "platform/db/dataset.h"

namespace dbfengine {

class TXdDbfMemo;
class TXdDBFExprParser;
class TExprFieldSource;
class TXdDataLink;
class TXdNestedDBF;

class TXdDbfTable : public TDataSet {
  friend class TXdDataLink;
  friend class TXdNestedDBF;  // shares the memo file and notifications of its master

 public:
  TXdDbfTable();
  ~TXdDbfTable() override;

  // --- settings (change only while closed, except where noted) ------------------------
  QString DBFFileName() const { return fileName_; }
  void SetDBFFileName(const QString& name);
  TProxyStreamType StorageType() const { return storageType_; }
  void SetStorageType(TProxyStreamType type);
  TAccessMode& AccessMode() { return accessMode_; }
  // Borrowed; must outlive the table while StorageType is pstOuterStream.
  void SetOuterStream(TXdStream* stream) { outerStream_ = stream; }
  int BufferSize() const { return bufferSize_; }
  // Bytes read at a time. Left unset, it grows at the open to hold a record longer than it.
  void SetBufferSize(int size);
  int WaitBusyRes() const { return locks_.WaitBusyRes; }
  void SetWaitBusyRes(int attempts) { locks_.WaitBusyRes = attempts; }
  // Dialect for creation; replaced by the file's dialect at open.
  xBaseVersion DbfVersion() const { return version_; }
  void SetDbfVersion(xBaseVersion version);
  xBaseVersion MemoFormat() const { return memoFormat_; }
  int LobBlockSize() const { return lobBlockSize_; }
  void SetLobBlockSize(int size) { lobBlockSize_ = size / 128 * 128; }
  LockProtocolType LockProtocol() const { return locks_.LockProtocol; }
  void SetLockProtocol(LockProtocolType protocol);  // refused while active
  LockProtocolType LobLockProtocol() const { return locks_.LobLockProtocol; }
  void SetLobLockProtocol(LockProtocolType protocol);
  TTableFlag& FoxTableFlag() { return tableFlag_; }
  TXdDBFFieldDefs& DBFFieldDefs() { return *dbfFieldDefs_; }
  void SetDBFFieldDefs(const TXdDBFFieldDefs& defs) { dbfFieldDefs_->Assign(defs); }

  bool OEM() const { return oem_; }
  void SetOEM(bool oem) {
    oem_ = oem;
    UpdateContext();
  }
  bool SetDeleted() const { return setDeleted_; }
  void SetSetDeleted(bool hide);  // may change while open: refreshes
  bool FastPostRecord() const { return fastPostRecord_; }
  void SetFastPostRecord(bool fast) { fastPostRecord_ = fast; }
  bool TrimCType() const { return trimCType_; }
  void SetTrimCType(bool trim) {
    trimCType_ = trim;
    UpdateContext();
  }
  bool TrimInLocate() const { return trimInLocate_; }
  void SetTrimInLocate(bool trim) { trimInLocate_ = trim; }
  TLocateOptions LookupOptions() const { return lookupOptions_; }
  void SetLookupOptions(TLocateOptions options) { lookupOptions_ = options; }

  TLockEvent OnOuterStreamLock;
  TUnlockEvent OnOuterStreamUnlock;

  // Records and memo contents are enciphered while Crypt is active; it is rebuilt from its
  // Password and CryptMethod at every open.
  TXdDBFCrypt Crypt;
  TOnCrypt& OnEncrypt() { return Crypt.OnEncrypt; }
  TOnCrypt& OnDecrypt() { return Crypt.OnDecrypt; }
  TCryptNotifyEvent& OnCryptActivate() { return Crypt.OnActivateCrypt; }
  TCryptNotifyEvent& OnCryptDeActivate() { return Crypt.OnDeactivateCrypt; }

  // --- master link (dbflocate.cpp) ----------------------------------------------------
  // Borrowed; the table follows the current record of the source's dataset through a range on
  // MasterFields, or moves with it when MasterFields is empty.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  QString MasterFields() const { return masterFieldNames_; }
  void SetMasterFields(const QString& names);
  TDataSource* GetDataSource() const override { return DataSource(); }

  // --- searches (dbflocate.cpp) -------------------------------------------------------
  bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) override;
  QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                  const QString& resultFields) override;

  // --- operations ---------------------------------------------------------------------
  // Writes a new table from DBFFieldDefs for DbfVersion. The definitions are checked before
  // the file is touched; a failure leaves an existing file as it was.
  void CreateTable();
  // Sets ("*") or clears the deletion flag of the current record and writes it.
  virtual void DeleteRecallRecord(bool doDelete);
  void Recall() { DeleteRecallRecord(false); }
  // Deletion flag of the current record (false without one).
  bool IsDeleted();

  // Key ranges: an indexed table implements them; here they do nothing.
  virtual void SetRangeByValues(const QString& fields, const QVariantList& values);
  virtual void SetRangeByVariant(const QString& fields, const QVariant& values);
  virtual void DropRange() {}
  virtual bool FoxLockByRecNo() const { return true; }

  // The native value of a field of the record field access works on (see dbfrecord.h for the
  // layout of dest); false for null. For bulk readers that need no QVariant.
  bool GetFieldBuffer(const TXdDBFFieldDef& def, void* dest);
  // The record image field access works on (RecordLength bytes), or null without a record.
  const uint8_t* RecordImage() { return reinterpret_cast<const uint8_t*>(GetActiveRecordBuffer()); }
  // The conversion settings of this table, for ReadFieldData on RecordImage().
  const TDbfRecordContext& RecordContext() const { return ctx_; }
  // The definition a field object was bound to at open.
  static TXdDBFFieldDef* FieldDefOf(const TField& field);

  void SetRecNo(int recNo) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) override;
  void SetFilterText(const QString& text) override;
  void SetFiltered(bool filtered) override;

  // The memo file: rewrites every content into a fresh file, dropping the space of replaced
  // and deleted contents. Browse mode; the table should be open exclusively.
  void PackLob();
  TXdDbfMemo& Memo() { return *memo_; }

  // --- nested tables (dbftablelob.cpp) --------------------------------------------------
  // Fills stream with the image held by field (a nested-table field of this table), or makes
  // nested an empty table from the field's child definitions when the field holds none.
  void LoadNestedTable(TXdDbfTable& nested, TField& field, TXdMemoryStream& stream);
  // Stores image as the field's content. In place (same size, pointer kept) when possible and
  // asked for; otherwise the record is put into edit and the content saved at its Post.
  void SaveToLob(TField& field, const QByteArray& image, bool inPlace);
  // Nested tables reopened when this table moves (borrowed; each removes itself).
  void AttachNested(TXdDbfTable* nested);
  void DetachNested(TXdDbfTable* nested);

  // Records the header of the open file counts beyond those the file holds: a DOS-era file
  // that was cut. While not 0 the table shows the complete records and is read-only.
  uint32_t MissingRecords() const { return missingRecords_; }

  // --- state, for tests and descendants -----------------------------------------------
  const TDbfHeader& Header() const { return header_; }
  // While the table is held whole (TXdDBFLocks::HoldTable) an append leaves the header's
  // record count to this, called before the hold ends: one header write per hold.
  void WritePendingHeader();
  int RecordLength() const { return recordLength_; }
  int HeaderLength() const { return header_.headerLength; }
  const TXdDbfWindow& Window() const { return window_; }
  const TXdDBFLocks& Locks() const { return locks_; }
  TProxyStream& Proxy() { return proxy_; }

 protected:
  TXdDBFLocks& MutableLocks() { return locks_; }
  // Record n is in the file (records are only appended while the table is shared).
  bool RecordInFile(uint32_t n) { return n >= 1 && window_.HasRecord(n); }
  // The read-ahead window follows this order while it answers so (borrowed; null: file order).
  void SetWindowKeyOrder(TXdWindowKeyOrder* keyOrder) { window_.SetKeyOrder(keyOrder); }
  // The window is read again at the next move (its order changed).
  void InvalidateWindow() { window_.Invalidate(); }
  // --- dataset protocol ---------------------------------------------------------------
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return proxy_.IsOpen(); }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalFirst() override;
  void InternalLast() override;
  TBookmark GetBookmarkData(TRecordBuffer buffer) override;
  void SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalPost() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  void InternalEdit() override;
  void InternalInsert() override;
  void InternalCancel() override;
  void InternalRefresh() override;
  int GetRecordCount() override;
  int GetRecNo() override;
  bool GetCanModify() const override;
  QVariant GetFieldData(const TField& field) override;
  void SetFieldData(TField& field, const QVariant& value) override;
  bool GetFieldDouble(const TField& field, double& value, bool& present) override;
  bool SetFieldDouble(TField& field, double value) override;
  bool GetFieldText(const TField& field, QString& value, bool& present) override;
  bool SetFieldText(TField& field, QStringView value) override;
  TRecordBuffer GetActiveRecordBuffer() override;
  bool FilterActive() const override;
  bool RecordVisible(TRecordBuffer buffer) override;
  bool FindRecord(bool restart, bool goForward) override;

  // --- hooks for indexes ----------------------------------------------------------------
  // Opens every index at open; false makes the open fail with an exception.
  virtual bool OpenIndexes() { return true; }
  virtual void CloseIndexes() {}
  virtual void FlushIndexes() {}
  virtual void CreateIndexes() {}
  // Edit start: remember the keys of the record as it is.
  virtual void RememberKeys() {}
  // Before an append or a post writes anything: the index files whose keys it changes (every
  // one for an append) are locked, so that a refused lock fails it with nothing written.
  // AddKeys and UpdateKeys release them; a write that fails before then calls
  // ReleaseWriteLocks.
  virtual void LockIndexesForWrite(TRecordBuffer /*buffer*/, bool /*append*/) {}
  virtual void ReleaseWriteLocks() {}
  // A record was appended (buffer holds it) / rewritten.
  virtual void AddKeys(TRecordBuffer /*buffer*/, uint32_t /*recNo*/) {}
  virtual void UpdateKeys(TRecordBuffer /*buffer*/, uint32_t /*recNo*/) {}
  // The record's lock is held already (taken when its edit began): the post writes under it
  // without asking the file again, and releases it as ever.
  virtual bool HoldsRecordLock(uint32_t /*recNo*/) const { return false; }
  // Whether the record is inside the active index's range.
  virtual bool RecordInRange(TRecordBuffer /*buffer*/) { return true; }
  virtual bool HasActiveRange() const { return false; }

  // --- hooks for the memo file ----------------------------------------------------------
  // Gives the memo file the table's settings; with create, makes it with its header.
  virtual void PrepareLobHandler(uint8_t version, bool create);
  virtual void OpenLobHandler();
  virtual void CloseLobHandler();
  // The content of a memo field (ref: the reference as stored); null when there is none.
  virtual QVariant ReadLob(const TXdDBFFieldDef& def, const QByteArray& ref);
  // Stores content into the memo file and puts its reference into the record.
  virtual void WriteLob(const TXdDBFFieldDef& def, uint8_t* record, const QVariant& value);

  // --- hooks for filter expressions and encryption -------------------------------------
  // Filter text compiled when the filter is switched on; evaluated per record.
  virtual void CompileFilter();
  virtual bool FilterExpressionAccepts(TRecordBuffer buffer);
  virtual void EncryptRecord(uint32_t recNo, uint8_t* image);
  virtual void DecryptRecord(uint32_t recNo, uint8_t* image);

  // --- hooks for searches -------------------------------------------------------------
  // An index that covers every key field finds the record (recNo 0: not found) and answers
  // true; false lets the search scan the file.
  virtual bool LocateByIndex(const QString& /*keyFields*/, const QVariant& /*keyValues*/,
                             TLocateOptions /*options*/, uint32_t& /*recNo*/) {
    return false;
  }
  // First visible record whose key fields equal the values; 0 when none.
  uint32_t LocateRecord(const QString& keyFields, const QVariant& keyValues,
                        TLocateOptions options);
  // The master's current record changed (link active) or moved by distance (no fields).
  void MasterChanged();
  void MasterScrolled(int distance);

  // --- helpers ------------------------------------------------------------------------
  void UpdateContext();
  static uint32_t BufferRecNo(TRecordBuffer buffer, int recordLength);
  void WriteRecordImage(uint32_t recNo, const uint8_t* image, const char* operation);
  // WriteRecordImage over a record the file holds: when the write fails part way the record's
  // old bytes are written back, so that no torn record (half new, or flagged deleted by the
  // first byte alone) stays behind a reported failure. onDisk: those bytes when the caller read
  // them under the record's lock it still holds (they are not read again).
  void OverwriteRecord(uint32_t recNo, const uint8_t* image, const char* operation,
                       const uint8_t* onDisk = nullptr);
  // The post of an edited record from buffer, under its record lock (taken here unless the
  // table holds it): the file, the window and the keys. onDisk as for OverwriteRecord.
  void PostEditedRecord(TRecordBuffer buffer, const uint8_t* onDisk = nullptr);
  // Takes back what a post wrote when its indexes could not follow: the records appended after
  // the first count go (the header counts count again, the file ends after them), and an
  // edited record gets its old image back (recNo 0: none).
  void TakeBackPost(uint32_t count, uint32_t recNo, const uint8_t* oldImage);
  // The record the last post or append wrote (0: it failed before writing one).
  uint32_t LastWritten() const { return lastWritten_; }
  void ForgetLastWritten() { lastWritten_ = 0; }
  // Leaves the window on a visible record: from the current one forward, else backward;
  // empty (BOF and EOF) when none is visible.
  void RestOnVisibleRecord();
  bool WindowRecordVisible();
  bool creatingTable_ = false;  // opened by CreateTable: indexes are not opened
  void DoAfterOpen() override;
  void DoAfterScroll() override;
  void DoAfterCancel() override;
  void ReloadNested();
  // This table, master of a nested one, is being destroyed.
  virtual void MasterDestroyed() {}

 private:
  void ReleaseOpenState();
  void ReopenReadOnly();
  // Raises the dataset's read-only error unless records may be written.
  void CheckWritable() const;
  // The access mode the files of the open table use: AccessMode, read-only for a cut file.
  TAccessMode OpenAccessMode() const;
  // A memo field without its memo file would read empty: the open fails instead.
  void CheckLobFileOpen();
  TDbfStructure ReadStructure();
  void WriteAt(int64_t pos, const void* data, int64_t size, const char* operation);
  // The counters' old bytes (offset, 4 bytes) go to kept before each is advanced, for a
  // failed append to put them back.
  void AssignAutoIncrements(uint8_t* image, std::vector<std::pair<int64_t, uint32_t>>& kept);
  void WriteEndMark();
  void WriteDescriptors(TXdDBFFieldDefs& defs, int& headerLength, int& recordLength, bool& hasMemo,
                        bool write);
  void LoadFieldDefs(TXdDBFFieldDefs& defs, const std::vector<TDbfFieldLayout>& layouts,
                     int& nullBit);
  std::unique_ptr<TXdDBFExprParser> ParseFilter(const QString& text);
  // Saves the pending memo edits of the record (image) into the memo file; the pointers land
  // in image only when every save succeeded. The edits stay pending until the caller has
  // written the record, so that a post that fails can be retried whole. The chains the record pointed at stay in use
  // until the post stands (SettleLobChains); a save that fails gives back what it took.
  void SavePendingLobs(uint8_t* image);
  // The dBase IV chains of the last post: the record written points at the added ones, the
  // file's record before it at the kept ones. Settled (the kept ones freed) at the table's next
  // post or at its close; a post that did not reach the file, or was taken back, frees the
  // added ones instead (DropAddedLobChains).
  void SettleLobChains();
  // At open: carries through a memo pack a kill stopped after its swap (see PackLob).
  void FinishMemoPack();
  void DropAddedLobChains();
  QByteArray LobBytes(const TXdDBFFieldDef& def, const QVariant& value) const;
  QVariant LobValue(const TXdDBFFieldDef& def, const QByteArray& bytes) const;
  bool RecordMatchesKeys(const uint8_t* image, const std::vector<TField*>& keys,
                         const QVariant& keyValues, TLocateOptions options);
  void SetMasterRange();

  // settings
  QString fileName_;
  TProxyStreamType storageType_ = TProxyStreamType::pstFile;
  TAccessMode accessMode_;
  TXdStream* outerStream_ = nullptr;  // borrowed
  int bufferSize_ = 4096;
  bool bufferSizeSet_ = false;
  xBaseVersion version_ = xBaseVersion::xBaseIII;
  xBaseVersion memoFormat_ = xBaseVersion::xUnknown;
  int lobBlockSize_ = 512;
  TTableFlag tableFlag_;
  std::unique_ptr<TXdDBFFieldDefs> dbfFieldDefs_;
  bool oem_ = false;
  bool setDeleted_ = false;
  bool fastPostRecord_ = false;
  bool trimCType_ = false;
  bool trimInLocate_ = false;
  TLocateOptions lookupOptions_;

  // open state
  TProxyStream proxy_;
  TDbfHeader header_;
  uint32_t lastWritten_ = 0;
  bool headerPending_ = false;  // the header's count changed under a hold, not yet written
  int recordLength_ = 0;
  uint32_t missingRecords_ = 0;
  TXdDbfWindow window_;
  uint8_t* scratch_ = nullptr;            // BufferSize bytes, for locate and lookup
  TRecordBuffer blankBuffer_ = nullptr;   // record under a record-number test
  TRecordBuffer filterBuffer_ = nullptr;  // window record under a visibility test
  TRecordBuffer evalBuffer_ = nullptr;    // set while a record is evaluated off the cursor
  TXdDBFLocks locks_;
  TDbfRecordContext ctx_;  // what the field conversions need, kept in step with the settings

  // memo file, filter and master link
  std::unique_ptr<TXdDbfMemo> ownMemo_;
  TXdDbfMemo* memo_ = nullptr;  // ownMemo_, or the master's for a nested table
  std::map<const TXdDBFFieldDef*, QVariant> pendingLobs_;  // memo edits of the active record
  std::vector<int64_t> lobChainsKept_, lobChainsAdded_;    // of the last post (SettleLobChains)
  std::unique_ptr<TExprFieldSource> filterSource_;
  std::unique_ptr<TXdDBFExprParser> filterParser_;
  std::unique_ptr<TXdDataLink> masterLink_;
  QString masterFieldNames_;
  std::vector<TField*> masterFields_;  // borrowed from the master dataset
  bool masterLinkActive_ = false;
  std::vector<TXdDbfTable*> nested_;  // borrowed
};

}  // namespace dbfengine
