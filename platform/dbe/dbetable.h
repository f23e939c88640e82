// TTable: a dBASE table (level 7, or level IV) with its production index (.MDX), opened by
// folder (DatabaseName) and file name (TableName), for several stations at once.
//
//   - the tags of the .MDX come with the table when the file's production-index flag is set;
//     IndexName / IndexFieldNames choose the order the table moves in
//   - a record in edit holds its record lock until Post or Cancel: a second station that edits
//     the same record gets EDbeError(RecordLocked), and the edit starts from the record as it
//     is on disk, so no station overwrites another's change unseen
//   - every write (record and keys) is done under the index file's lock, with the index
//     marked as being updated until the keys are flushed: a crash in between leaves the
//     index recognisably damaged
//   - opening exclusively while another station has the table open gives
//     EDbeError(TableBusy) (code 10243)
//   - posts, deletes and recalls are in the files when they return; when they reach the disk
//     is the rule of syncscope.h (at once outside a scope, once per file at a scope's end)
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbfengine/dbftable.h"
#include "dbfengine/indexbase.h"
#include "platform/dbe/heldrecords.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncscope.h"

namespace dbfengine {
class TExprDataSetSource;
}

namespace dbe {

class TXdMDXIndex;
class TMdxFile;
class THoldJournal;

// Index options as a set of bits.
enum TIndexOption : unsigned {
  ixPrimary = 0x01,
  ixUnique = 0x02,
  ixDescending = 0x04,
  ixExpression = 0x08,
};

// One tag as the file holds it. A plain field index has Fields and no Expression; any other
// key has its Expression (ixExpression).
struct TDbeIndexDef {
  QString Name;
  QString Fields;      // one field name, for a plain field index
  QString Expression;  // the key expression, for an expression index
  QString Filter;      // the FOR condition, empty for none
  unsigned Options = 0;
  // The key as the file stores it: the expression, or the field.
  QString KeyText() const { return Expression.isEmpty() ? Fields : Expression; }
};

class TDbeIndexDefs {
 public:
  int Count() const { return int(items_.size()); }
  const TDbeIndexDef& Items(int i) const { return items_.at(size_t(i)); }
  // fieldsOrExpression: a field name, or an expression (anything with "+" or "(") which is
  // then stored as Expression.
  TDbeIndexDef& Add(const QString& name, const QString& fieldsOrExpression, unsigned options = 0,
                    const QString& filter = QString());
  // Case-insensitive; -1 when absent.
  int IndexOf(const QString& name) const;
  void Clear() { items_.clear(); }
  void Remove(int i) { items_.erase(items_.begin() + i); }

 private:
  std::vector<TDbeIndexDef> items_;
};

class TTable : public dbfengine::TXdDbfTable,
               public dbfengine::TXdIndexTable,
               public TRecordKeys,
               public TScopeTable,
               private TLoggedTable {
 public:
  TTable();
  ~TTable() override;

  // ---- where the table lies (change while closed) ----
  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& folder);
  QString TableName() const { return tableName_; }
  // With or without ".DBF"; the file is the name with ".DBF" when it has no extension.
  void SetTableName(const QString& name);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive);
  // 7 (dBASE level 7, the default) or 4 (dBASE IV); used by CreateTable.
  int TableLevel() const { return tableLevel_; }
  void SetTableLevel(int level);
  // Full path of the data file and of its index file.
  QString TableFileName() const override;
  QString IndexFileName() const;

  // ---- definitions ----
  // The index definitions: the file's tags while open (and after it was open); the ones to
  // create for CreateTable. Field definitions are FieldDefs() / DBFFieldDefs().
  TDbeIndexDefs& IndexDefs() { return indexDefs_; }
  // Reads the field and index definitions from the file without leaving it open.
  void UpdateDefs();
  // Tags (by name) on which no two live records may share a key: a post that would give one
  // a key a live record holds raises EDbeError(KeyViolation), checked under the index lock so
  // that two stations cannot both pass. The tags themselves stay plain on disk: a deleted
  // record keeps its key there, and a unique tag would forbid reusing that key for good.
  void SetLiveUniqueTags(const QStringList& tags) { liveUniqueTags_ = tags; }

  // ---- maintenance ----
  // Creates the table from DBFFieldDefs() at TableLevel, with an .MDX holding IndexDefs()
  // (none when there are no index definitions). An existing file is replaced.
  void CreateTable();
  // Adds a tag and builds it from the records; opens the table for the time when closed.
  void AddIndex(const QString& name, const QString& fieldsOrExpression, unsigned options = 0,
                const QString& filter = QString());
  void DeleteIndex(const QString& name);
  // Removes every record (and every key). Needs the table closed or open exclusively.
  void EmptyTable();
  // Renames the data file and its .MDX (and memo file) to newName and syncs the folder; the
  // table must be closed.
  void RenameTable(const QString& newName);
  // Rebuilds every tag from the records. Needs the table closed or open exclusively.
  void RegenerateIndexes();
  // The key record recNo gives ix in a build, read from the record itself, shown or not (a
  // deleted record keeps its key in the tag); false when the FOR condition leaves it out.
  bool BuildKeyOf(TXdMDXIndex& ix, uint32_t recNo, std::string& key) override;
  // Writes what is pending (keys) and has the system put the table's files (data, index,
  // memo) on the disk now; raises EDbeError(WriteFailed) when it cannot.
  void FlushBuffers();

  // ---- order ----
  QString IndexName() const;
  void SetIndexName(const QString& name);
  // Field names separated by ";": picks the tag whose key fields are those (in order).
  QString IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const QString& names);
  // Key field names of the active tag, in key order (empty in natural order).
  QStringList KeyFieldNames() const;

  // Runs read while the index file's lock is held, so that what it reads of the file is a
  // state another station committed whole (writers change records and keys under that lock);
  // raises EDbeError(TableBusy) when the lock stays taken. Without an index, read just runs.
  void ReadCommitted(const std::function<void()>& read);

  // ---- keyed search on the active tag ----
  void SetKey();
  void EditKey();
  int KeyFieldCount() const { return keyFieldCount_; }
  void SetKeyFieldCount(int count) { keyFieldCount_ = count; }
  bool GotoKey();
  // SetKey, each named field's SetAsString of its text, SetKeyFieldCount(the number of texts)
  // and GotoKey, in one: the texts of the active tag's key fields (in key order) go straight
  // into the key buffer, without the dataset's way through each field, for searches made by
  // the thousand.
  struct TKeyText {
    const QString& field;
    QStringView text;
  };
  bool GotoKeyTexts(std::initializer_list<TKeyText> texts);
  void GotoNearest();
  bool FindKey(const QVariantList& values);
  void FindNearest(const QVariantList& values);
  // Whether a live (not deleted) record holds the whole key of values on tag, searched under
  // the index lock as FindKey is, but without making tag the order: the order, the cursor and
  // a range stay, and no held record is written out (the batch's own rows are read as held).
  bool HasLiveKey(const QString& tag, const QVariantList& values);
  // Whether any of keys (whole keys of tag) has a live record, all looked up under one index
  // lock, in their order; the first found answers.
  bool HasLiveKeyOfAny(const QString& tag, std::span<const QVariantList* const> keys);
  // While on, a search that lands on a record takes its record lock before reading it when
  // the lock is free at once, so that the Edit of that record that follows neither waits nor
  // reads it again. A lock no Edit took is let go at the next search and when turned off.
  void SetSearchForEdit(bool on);
  bool SearchForEdit() const { return searchForEdit_; }
  // Changes numeric fields of the current record, which a search for edit found and read
  // under the record's lock, and writes it in place: what Edit, SetAsFloat and Post do for a
  // change that moves no key, without the dataset's states. change gets each field's value as
  // read (0 for none) and sets those to write; a value it leaves is not written again. False,
  // with nothing done, where the dataset's own way is needed (no such lock, a batch's hold, a
  // deleted record, events, controls or calculated fields on the table, a field that is not a
  // plain number, a key that would move): the caller then edits the record as usual.
  bool SetNumbersInPlace(std::span<::TField* const> fields,
                         const std::function<void(std::span<double>)>& change);

  // ---- ranges on the active tag (inclusive; fewer values cover leading key fields) ----
  void SetRangeStart();
  void SetRangeEnd();
  void ApplyRange();
  void SetRange(const QVariantList& startValues, const QVariantList& endValues);
  void CancelRange();

  // Holds a record's lock on a shared table (nothing to hold on an exclusive one) until
  // UnlockRecord or the record's next write, which releases it; raises EDbeError(RecordLocked)
  // when another station holds it. For writers that must hold many records before any write.
  void LockRecord(uint32_t recNo);
  void UnlockRecord(uint32_t recNo);

  void SetRecNo(int recNo) override;
  // Through an active tag the cursor is the tag's: the found record is reached through it.
  bool Locate(const QString& keyFields, const QVariant& keyValues,
              TLocateOptions options) override;
  // Record numbers follow the order only in natural order without a range: through a tag
  // RecNo is the physical number, and counting walks the whole tag.
  bool IsSequenced() override { return !NavIndex() && !rangeActive_; }
  // Refused with EDbeError(RecordLocked) while another station has the record in edit.
  void DeleteRecallRecord(bool doDelete) override;

  // ---- TXdIndexTable ----
  bool IndexTableActive() const override { return Active(); }
  bool IndexTableBrowsable() const override { return Active() && State() != dsOpening; }
  int IndexTableRecNo() override { return RecNo(); }
  void IndexTableSetRecNo(int recNo) override;
  void IndexTableFirst() override;
  int IndexTableRecordCount() override;
  // Through an active tag without a range: the tag's key count, so that comparing it with the
  // natural-order count tells a damaged index.
  int GetRecordCount() override;
  dbfengine::TXdDBFIndexDefs* IndexTableDefs() override { return defs_.get(); }

  // ---- the batch hold (syncscope.h) ----
  // Lets go of the hold: writes the index pages changed under it and releases its locks
  // (raises EDbeError when a write fails, with the locks released all the same).
  void ReleaseHold() override;
  // The data file's path, which tables holding one file share.
  const QString& HoldKey() override;

  // ---- what the sync scope it joined asks at its end (TScopeTable, syncscope.h) ----
  bool LogsWrites() override;
  std::vector<std::pair<int, QString>> WrittenFiles() override;
  bool FileIdentity(int fd, const QString& name, uint64_t& device, uint64_t& inode) override;
  void ScopeEnded() override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalEdit() override;
  void InternalCancel() override;
  void InternalPost() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  void DoAfterPost() override;
  void DoAfterCancel() override;
  void DoAfterDelete() override;

  bool OpenIndexes() override;
  void CloseIndexes() override;
  void FlushIndexes() override;
  void RememberKeys() override;
  bool KeepsEditRecord() const override { return editImage_.size() == size_t(RecordLength()); }
  QVariant GetEditRecordFieldData(const ::TField& field) override;
  void AddKeys(TRecordBuffer buffer, uint32_t recNo) override;
  void UpdateKeys(TRecordBuffer buffer, uint32_t recNo) override;
  bool HoldsRecordLock(uint32_t recNo) const override {
    return editLockRec_ != 0 && editLockRec_ == recNo;
  }
  // An edit whose record keeps every key and FOR result of the open tags.
  bool KeysUnchanged(const uint8_t* image);
  // Whether image keeps every key and FOR result the record RememberKeys kept had.
  bool KeysAsRemembered(const uint8_t* image);
  // The write of an edited record n that keeps its keys, outside a hold: the record alone,
  // under its lock, which goes with the write.
  void PostKeepingKeys(uint32_t n, TRecordBuffer written);
  bool RecordInRange(TRecordBuffer buffer) override;
  bool HasActiveRange() const override { return rangeActive_; }
  TRecordBuffer GetActiveRecordBuffer() override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;

 private:
  enum class TKeyBuffer { search, rangeStart, rangeEnd, probe };
  void ApplyPaths();
  void OpenFiles(const QString& file);
  // Raises ERefusedName when a link stands at (or on the way to) a file of the table (Link), or
  // anything but a plain file at its name (NotAFile).
  void RefusePlantedFiles(const QString& file) const;
  void CheckClosed(const char* what) const;
  TXdMDXIndex* NavIndex() const;
  TXdMDXIndex* AnyOpenIndex() const;
  TXdMDXIndex& AddIndexObject(const QString& name);
  void ReadIndexDefsFromFile();
  // Creates a fresh .MDX with the tags of defs and builds them; the table is open.
  void BuildIndexFile(const TDbeIndexDefs& defs);
  // Runs work on the table opened exclusively without its indexes (defs read first); the
  // table comes back as it was. The production flag follows indexDefs_ afterwards.
  void Maintain(const std::function<void()>& work);
  bool ReadRecordInto(uint32_t recNo, TRecordBuffer buffer);
  void PositionIndexOn(uint32_t recNo);
  // The same from the image the record had when last read, without reading it: false when the
  // image is not recNo's or the tag no longer holds its key for recNo (then read it).
  bool PositionIndexOnImage(uint32_t recNo, TRecordBuffer image);
  std::string EvaluateKeyOf(TXdMDXIndex& ix, const uint8_t* image);
  // The same into key, whose room a search reuses.
  void EvaluateKeyInto(TXdMDXIndex& ix, const uint8_t* image, std::string& key);
  // Whether images a and b give ix the same key by their bytes alone: a simple key the
  // expression engine has agreed with, on a tag without a FOR condition, whose fields hold
  // the same bytes in both (false: not known so, evaluate).
  bool SameKeyBytes(TXdMDXIndex& ix, const uint8_t* a, const uint8_t* b);
  // A key made of character fields and DTOS of date fields alone ("CONTAS+MES+TIPO",
  // "CONTA+DTOS(DATA)+LANC") is the bytes of those fields in the record: read straight from
  // it once the expression engine has agreed on a few records, which spares every post the
  // evaluation of each tag's expression.
  // A date or number tag on one field ("DATA", "VALOR") is likewise that field's value,
  // read from the record without the evaluator, encoded as the evaluator's value would be.
  struct TSimpleKey {
    const TXdMDXIndex* index = nullptr;
    std::string expression;  // the tag's, so that an index made anew at the same address misses
    bool simple = false;
    char keyType = 'C';                                 // 'D' and 'N': one field's value
    const dbfengine::TXdDBFFieldDef* field = nullptr;  // of a 'D' or 'N' key
    TFieldType fieldType = ftUnknown;                   // its dataset field's
    int agreed = 0;                          // records on which both ways gave the same key
    std::vector<std::pair<int, int>> parts;  // offset and width of each field in the record
    std::string layout;  // what the agreement holds for (SimpleKeyLayout)
  };
  TSimpleKey& SimpleKeyOf(TXdMDXIndex& ix);
  // SimpleKeyOf for a 'D' or 'N' tag; k stays not simple unless its expression is one field.
  TSimpleKey& SimpleValueKey(TSimpleKey k, char keyType, int keyLength);
  std::string SimpleValueKeyOf(TXdMDXIndex& ix, const TSimpleKey& k, const uint8_t* image);
  // The expression, key length, fields and code page a simple key's agreement was earned on.
  std::string SimpleKeyLayout(const TSimpleKey& k, int keyLength) const;
  // Before anything is written: raises EDbeError(KeyViolation) when image would give a unique
  // tag a key another record holds there (a live-unique tag: a live record). recNo 0 is a new record; an edited one (recNo) is
  // checked only on the tags whose key or FOR result it changes.
  void CheckUniqueKeys(const uint8_t* image, uint32_t recNo);
  bool PassesFor(TXdMDXIndex& ix, const uint8_t* image);
  // Where the index's current key lies against the active range: -1 before, 0 in, 1 after.
  int RangeSide(TXdMDXIndex& ix);
  // Key of a key buffer for its first count key fields (count <= 0: all).
  void KeyOfBuffer(TXdMDXIndex& ix, TRecordBuffer buffer, int count, std::string& key,
                   bool& partial);
  // Leaves the key state and runs search(ix, key, partial) with the active tag held for
  // reading and the key of the search buffer; raises InvalidHandle without an active index.
  template <class Search>
  void SearchKeyBuffer(Search&& search);
  std::string searchKey_;            // the last search's key, its room kept
  TMdxTag::TCursorMark searchMark_;  // where the tag stood before the last search
  std::string searchBeforeKey_;      // the same, when the mark could not be taken
  void EnterKeyState(TKeyBuffer which, bool clear);
  TRecordBuffer KeyBufferOf(TKeyBuffer which);
  // Moves the record cursor to recNo, the tag's cursor standing on its key already; false
  // when recNo is not a record the cursor may show as the file has it now (deleted by another
  // station, filtered out, out of range), the cursor then left where it was.
  bool MoveToRecord(uint32_t recNo);
  std::vector<char> moveImage_;   // the record MoveToRecord reads, its room kept
  std::string writeKey_;          // the key AddKeys and UpdateKeys write, its room kept
  std::vector<char> probeImage_;  // the records LiveHolder reads, its room kept
  // The image of the record just read or written (not while held), which the dataset's read
  // of its current record that follows at once takes instead of the file; used once.
  void KeepForResync(uint32_t recNo, TRecordBuffer buffer);
  uint32_t justReadRec_ = 0;
  std::string justRead_;
  int MoveToVisibleKey(TXdMDXIndex& ix, int rec, const std::string* key, bool partial);
  void ReleaseEditLock();
  // Takes the record lock of a shared table (false: none needed); raises RecordLocked.
  bool AcquireRecordLock(uint32_t recNo);
  // fn writes a record and its keys under the index lock; when the keys cannot be written and
  // the index was put back as it was (a full disk), takeBack puts the record back too.
  template <class Fn>
  void UnderIndexLock(Fn&& fn, const std::function<void()>& takeBack = {});

  // ---- batch hold ----
  // At the start of an operation that locks: inside a batch, takes the hold when free (or
  // lets it go for a pause once it was kept 250 ms, SetHoldSliceMs); lets go of another
  // table's hold on the same file.
  void BatchHold();
  TMdxFile* IndexFile() const;
  bool held_ = false;
  QString holdKey_;
  std::chrono::steady_clock::time_point heldSince_{};
  int heldSteps_ = 0;  // operations since the hold was taken (SetHoldSliceSteps)
  THeldRecords heldRecords_;  // plain images read or written held
  // Records posted under the hold, written together (adjacent ones with one call) when it
  // ends or before anything reads the data file itself.
  std::map<uint32_t, std::string> heldDirty_;
  void FlushHeldRecords();
  // Reads the rows of recNo's block into heldRecords_; false when recNo could not be read.
  bool ReadHeldBlock(uint32_t recNo);
  // A record written under the hold: kept as buffer holds it when it still is that record.
  void KeepWritten(uint32_t recNo, TRecordBuffer buffer);
  // The hold's rollback journal (holdjournal.h): started by the hold's first write, removed once
  // its index pages are written.
  std::shared_ptr<THoldJournal> journal_;  // one for the tables sharing a hold
  // Before a write under the hold to [offset, offset + length) of the data file; deferred: it
  // is written at the hold's end (its old bytes reach the disk then, with the others).
  void HoldWrites(int64_t offset, int64_t length, bool deferred = false);
  void HoldWritesRecord(uint32_t recNo, bool deferred = false);
  // Before every write of the index file: under a hold, its old bytes on disk first.
  void BeforeHeldIndexWrite(int64_t at, int64_t length);
  // A journal left by a station killed in its hold, put back (or removed when its hold had
  // committed) under the index lock: before the files are opened, and before a write that
  // takes no index lock.
  void RecoverBeforeOpen();
  void RecoverInterrupted();
  // From the index's lock: answers whether the files were put back.
  bool RollBackFromJournal();
  // Tables of one file on this thread share one hold: the first took the locks, the others
  // borrow them (borrowed_). The one that worked last has the hold's state in memory (changed
  // index pages, records); the others are passive until their next operation takes it over.
  bool borrowed_ = false;
  bool passive_ = false;
  // Joins the hold another table of this thread has on the file (false: none to join).
  bool ShareHold();
  // Takes the hold's state from the table that worked last.
  void TakeOverHold();
  // Commits this table's hold and lets go of its locks.
  void ReleaseOwnHold();
  // Lets go of a shared hold another table committed.
  void LeaveSharedHold();
  // The other tables of this thread holding the file (sharing one hold).
  std::vector<TTable*> OtherHolders();
  // Record locks taken here rather than by the base (edits, LockRecord), while held.
  std::vector<uint32_t> directLocks_;
  void ForgetDirectLock(uint32_t recNo);

  // ---- durability (syncscope.h) ----
  enum TWrittenFile : unsigned { wfData = 1, wfIndex = 2, wfMemo = 4 };
  // After a write to files: synced at once outside a scope, else left to the scope's end.
  void Written(unsigned files);
  // Before a write: inside a scope, the table joins it and is named among the operations
  // under way (opmark.h).
  void BeforeWrite();
  // Syncs the written files; raises EDbeError(WriteFailed). SyncWrittenFiles answers the
  // failures instead (empty when none).
  void SyncWritten();
  std::string SyncWrittenFiles();
  // Nothing written is left to sync.
  void ForgetWritten();
  struct TFileIdentity {
    int fd;
    QString name;
    uint64_t device, inode;
  };
  std::vector<TFileIdentity> fileIds_;

  // ---- redo log (redolog.h) ----
  // The open files watched by the folder's log (null: not open, or the log cannot be written).
  std::unique_ptr<TRedoFile> redoData_, redoIndex_, redoMemo_;
  bool unlogged_ = false;  // written without the log since the last sync (a hold)
  bool logged_ = false;    // written through the log since the last sync
  bool withoutLog_ = false;  // the hold writes what it kept, or the close its end mark
  // What the log watching its files asks and tells (TLoggedTable).
  bool WritesWithoutLog() const override { return held_ || withoutLog_; }
  void WroteWithoutLog() override { unlogged_ = true; }
  void WroteToLog() override { logged_ = true; }
  // Opened with no other station able to write it (exclusive, or not shared).
  bool OpenedAlone();
  // The log's watch of one of the table's open streams.
  std::unique_ptr<TRedoFile> AttachRedo(dbfengine::TProxyStream& stream);
  // The table's files (absolute), open or not.
  QStringList OwnFiles();
  // Before the table's files are written without the log (opened alone, a batch hold) or after
  // they were (rebuilt): the log's records for them are put out of replay's reach.
  void ShieldFromLog();
  // CreateTable's work, where the table's paths point.
  void MakeTable();
  // After MakeTable: the files made, and their folder, put on the disk; answers them.
  QStringList SyncMade();

  QString databaseName_;
  QString tableName_;
  QString heldFolder_;  // its folder's shared hold, while open (folderhold.h)
  bool exclusive_ = false;
  int tableLevel_ = 7;
  QString indexFieldNames_;
  QString pendingIndexName_;
  TDbeIndexDefs indexDefs_;

  std::unique_ptr<dbfengine::TIndexes> indexes_;
  std::unique_ptr<dbfengine::TXdDBFIndexDefs> defs_;
  std::unique_ptr<dbfengine::TExprDataSetSource> source_;
  bool skipIndexes_ = false;  // maintenance: the indexes are read, not bound

  enum class TNavState : uint8_t { bof, on, eof };
  TNavState nav_ = TNavState::bof;
  const uint8_t* evalImage_ = nullptr;
  std::vector<char> buildImage_;  // the record BuildKeyOf reads
  std::vector<char> editImage_;   // the edited record as the edit found it (RememberKeys)
  uint32_t editImageRec_ = 0;
  bool editImageOnDisk_ = false;  // editImage_ was read from the file under the edit's lock
  TRecordBuffer evalBuf_ = nullptr;
  std::vector<TSimpleKey> simpleKeys_;  // of the open tags; cleared with them
  // KeyFieldNames of the active tag, asked at every keyed search, and of the tag HasLiveKey
  // asks last: kept for the expression they were read from (cleared with the tags).
  // With the active tag's names, the fields GotoKeyTexts writes straight into the key buffer
  // (null: the field takes the dataset's way), found at its first search on the tag.
  struct TKeyFields {
    std::string expression[2];
    QStringList fields[2];
    bool directReady = false;
    std::vector<::TField*> direct;
    // HasLiveKeyOfAny's keys made last, for the tag and expression they were made on. A kept
    // list shares the caller's data while neither changes it: the same data, the same values.
    struct TProbe {
      QVariantList values;
      std::string key;
    };
    const void* probeTag = nullptr;
    std::string probeExpression;
    int probeLength = 0;
    std::vector<TProbe> probes;
    void clear() {
      fields[0].clear();
      fields[1].clear();
      directReady = false;
      direct.clear();
      probeTag = nullptr;
      probes.clear();
    }
  };
  mutable TKeyFields keyFields_;
  // slot: 0 for the active tag, 1 for a probe of another.
  const QStringList& KeyFieldNamesOf(const TXdMDXIndex& ix, int slot) const;
  // The direct fields of the active tag ix (keyFields_.direct), found once.
  void FindDirectKeyFields(const TXdMDXIndex& ix);
  // The field named when a key's text may be written straight into a buffer, else null.
  ::TField* DirectKeyField(const QString& name);
  // direct's text written into buffer as the field's SetAsString in the key state would.
  void WriteKeyText(::TField& direct, TRecordBuffer buffer, QStringView text);
  // FindKey's values into the key buffer of the key state, the first count of the active tag's.
  void AssignKeyValues(const QVariantList& values, int& count);
  // The keys and FOR results of the record as the edit found it (editImage_), worked out at
  // their first use: an edit that leaves its key fields' bytes alone needs none of them.
  std::vector<std::string> oldKeys_;
  std::vector<bool> oldFor_;
  bool oldKeysReady_ = false;
  void OldKeysNeeded();
  QStringList liveUniqueTags_;
  // Whether a record other than recNo holding key on ix is live (not deleted).
  bool LiveHolder(TXdMDXIndex& ix, const std::string& key, uint32_t recNo);

  // key buffers (record images) and the state they serve
  TRecordBuffer keyBuffers_[4] = {nullptr, nullptr, nullptr, nullptr};
  TKeyBuffer keyState_ = TKeyBuffer::search;
  int keyFieldCount_ = 0;
  int rangeCounts_[2] = {0, 0};
  bool rangeActive_ = false;
  std::string rangeLo_, rangeHi_;

  uint32_t editLockRec_ = 0;  // record held locked by the edit in progress
  // The search-for-edit lock: the record, and its image read under that lock.
  bool searchForEdit_ = false;
  uint32_t searchLockRec_ = 0;
  std::string searchLockImage_;
  bool TakeSearchLock(uint32_t recNo);
  void ReleaseSearchLock();
  bool keysKept_ = false;     // the post in progress changes no key

  unsigned written_ = 0;   // TWrittenFile bits not yet synced
  bool inScope_ = false;   // joined to the open sync scope
  bool deleting_ = false;  // within Delete: its sync waits for the state to be browse
};

}  // namespace dbe

namespace dbe {

// Moves the records of a dataset into a table.
//   batAppend        every source record is appended
//   batUpdate        records whose key (the destination's active tag) is found are replaced;
//                    the others are skipped
//   batAppendUpdate  found keys are replaced, the others appended
//   batCopy          the destination is created anew from the source's fields (the mapped
//                    ones) and every record appended; the source must be a DBF table
// Mappings: "DEST=SOURCE" or "NAME" (same on both sides); empty maps every destination field
// that the source has by name.
enum class TBatchMode { batAppend, batUpdate, batAppendUpdate, batCopy };

class TBatchMove {
 public:
  TDataSet* Source = nullptr;     // borrowed, open
  TTable* Destination = nullptr;  // borrowed; open (closed for batCopy)
  TBatchMode Mode = TBatchMode::batAppend;
  QStringList Mappings;

  void Execute();
  int MovedCount() const { return moved_; }

 private:
  int moved_ = 0;
};

// How long a batch keeps a shared table's hold before letting it go for a pause (250 ms);
// answers the previous value. Tests that follow one hold from start to end lengthen it.
int SetHoldSliceMs(int ms);
// With steps > 0 the slice is counted in operations instead of time, the same on any machine:
// the crash tests kill a batch at a counted change and want the same commits before it. 0 goes
// back to time; answers the previous value.
int SetHoldSliceSteps(int steps);

// Search-for-edit on a table for a scope (see TTable::SetSearchForEdit).
class TSearchForEdit {
 public:
  explicit TSearchForEdit(TTable& table) : table_(table), was_(table.SearchForEdit()) {
    table_.SetSearchForEdit(true);
  }
  ~TSearchForEdit() { table_.SetSearchForEdit(was_); }
  TSearchForEdit(const TSearchForEdit&) = delete;
  TSearchForEdit& operator=(const TSearchForEdit&) = delete;

 private:
  TTable& table_;
  bool was_;
};

}  // namespace dbe
