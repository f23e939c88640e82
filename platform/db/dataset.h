// TDataSet: the record-cursor base every table, query and in-memory dataset derives from.
//
// STATES
//
//               Open                          Edit                Post / Cancel
//   dsInactive -------> dsBrowse <-------------------------------> dsEdit
//        ^   <-------     |  ^   Insert / Append      Post / Cancel
//        |     Close      |  +--------------------------------------> dsInsert
//        |                |  (derived SetKey / Post of the key)     dsSetKey
//        |                +--- temporary, inside one call: dsCalcFields, dsFilter
//
//   dsInactive   closed: no cursor, no record buffers, default fields destroyed; field
//                access raises SDataSetClosed.
//   dsOpening    only while Open runs InternalOpen and binds the fields.
//   dsBrowse     open; the active buffer holds the current record, or nothing when the
//                dataset is empty (Bof() && Eof()). Fields are read-only (SNotEditing).
//   dsEdit       the active buffer is being changed in place; OldValue() answers the values
//                read at Edit; Post writes (InternalPost), Cancel re-reads the record.
//   dsInsert     the active buffer holds a new record from InternalInitRecord (bookmark flag
//                bfInserted for Insert, bfEOF for Append); the record shown before is kept
//                aside and comes back on Cancel; Post stores it (InternalPost).
//   dsSetKey     entered (SetState) by derived tables for keyed searches; field reads and
//                writes go to the key buffer their GetActiveRecordBuffer override gives for
//                this state; Post/Cancel/CheckBrowseMode return to dsBrowse.
//   dsCalcFields OnCalcFields runs for one record; data fields read that record, only
//                calculated fields may be written.
//   dsFilter     OnFilterRecord runs for one record under test; fields read that record.
//   Leaving edit/insert any other way: navigation, Refresh, Locate, GotoBookmark and
//   CheckBrowseMode post a modified record and cancel an unmodified one; Close discards.
//
// THE DERIVED-DATASET PROTOCOL
//
// A derived dataset owns the storage and a cursor over it; the base owns the state machine,
// the field objects, the active record buffer, events and notifications. The derived class
// implements (pure virtuals):
//   InternalOpen/InternalClose/IsCursorOpen    open the storage; the cursor starts before the
//                                               first record (BOF crack).
//   InternalInitFieldDefs                       fill FieldDefs() from the storage.
//   AllocRecordBuffer/FreeRecordBuffer          a buffer of the layout it chooses (record image,
//                                               record number, bookmark flag...). Calculated and
//                                               lookup values live in the base, not in buffers.
//   InternalInitRecord                          make a buffer a blank new record.
//   GetRecord(buffer, mode, doCheck)            fetch the current/next/prior record of the
//                                               cursor into buffer, moving the cursor, and
//                                               answer grOK, grBOF, grEOF (nothing there; the
//                                               cursor rests on the crack) or grError. One step,
//                                               no filtering: the base skips invisible records.
//   InternalFirst/InternalLast                  put the cursor on the BOF/EOF crack.
//   GetBookmarkData/SetBookmarkData,
//   GetBookmarkFlag/SetBookmarkFlag             the bookmark and its flag inside a buffer.
//   InternalGotoBookmark                        put the cursor on a bookmarked record.
//   InternalPost                                store the active buffer: in dsEdit in place; in
//                                               dsInsert as a new record (at the end when its
//                                               bookmark flag is bfEOF, else before the record
//                                               the cursor is on), normally via
//                                               InternalAddRecord. Must leave the cursor on the
//                                               stored record (or where it should rest).
//   InternalAddRecord(buffer, append)           store a new record.
//   InternalDelete                              delete the cursor's record and leave the cursor
//                                               on the record that followed it.
//   GetFieldData/SetFieldData                   read/write one data field of
//                                               GetActiveRecordBuffer() as a QVariant.
// Optional overrides: InternalSetToRecord (default: goto the buffer's bookmark),
// InternalEdit, InternalInsert, InternalCancel, InternalRefresh, GetRecordCount, GetRecNo,
// SetRecNo, GetCanModify, BookmarkValid, CompareBookmarks, Locate, Lookup, RecordVisible and
// FilterActive (own filters: deleted flag, filter expression), SetFiltered, SetFilterText,
// CreateBlobStream, GetActiveRecordBuffer (own states/scratch buffers), GetDataSource
// (master link), InternalHandleException, and the Do* event methods.
//
// The base keeps the derived cursor in step with the active record: after any fetch that
// failed, and after Locate/Lookup scans, it marks the cursor as moved and calls
// InternalSetToRecord(ActiveBuffer()) before the next relative fetch, edit, post or delete.
// A derived class that repositions its cursor itself (FindKey, GotoKey, SetRange, RecNo)
// calls, in order: CheckBrowseMode(); DoBeforeScroll(); <move its cursor>; Resync({});
// DoAfterScroll(). Resync fetches gmCurrent (then next, then prior) into the active buffer and
// tells the links. After changing the storage under the cursor without moving it, call
// CursorPosChanged() or Resync.
//
// Reading other records without moving (grids, counts): PeekRecord, CountByScan,
// RecNoByScan. Searches (Locate, Lookup) default to a scan; derived datasets with indexes
// override them.
//
// A derived destructor must call Close(): the base destructor cannot reach the overrides.
#pragma once

#include "platform/db/dbtypes.h"
#include "platform/db/fielddefs.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDataSource;
class TField;

// The dataset's field list; owns the field objects.
// Whether a and b are one name in any case, as fields and tags are found: the spelling asked
// is nearly always the one written, the cheap comparison, tried first.
inline bool SameNameAnyCase(QStringView a, QStringView b) {
  return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}
inline bool SameNameAnyCase(QStringView a, QLatin1StringView b) {
  return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

class TFields {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TField* operator[](int index) const;
  TField* Fields(int index) const { return (*this)[index]; }
  TField* FindField(const QString& name) const;    // case-insensitive; nullptr when absent
  TField* FieldByName(const QString& name) const;  // raises SFieldNotFound
  // The same for a name written in the code (UTF-8, as QString takes it), looked up without
  // making a QString of it: posts ask a dozen fields by name each.
  TField* FindField(const char* name) const;
  TField* FieldByName(const char* name) const;
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* field) const;
  std::vector<TField*>::const_iterator begin() const { return view_.begin(); }
  std::vector<TField*>::const_iterator end() const { return view_.end(); }

 private:
  friend class TDataSet;
  friend class TField;
  std::vector<std::unique_ptr<TField>> items_;
  std::vector<TField*> view_;  // same order as items_
  void Rebuild();
  // Where a name in the code was found last (FindField(const char*)), by its address.
  struct THint {
    const char* name = nullptr;
    size_t index = 0;
  };
  static constexpr size_t kHints = 16;
  mutable THint hints_[kHints];
};

class TDataSet {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
  using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;
  using TDataSetErrorEvent = std::function<void(TDataSet&, std::exception&, TDataAction&)>;

  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // --- identity -------------------------------------------------------------------------
  QString Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // --- open / close / state -------------------------------------------------------------
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }
  bool Modified() const { return modified_; }
  // Read-only datasets refuse Edit/Insert/Append/Delete (SDataSetReadOnly).
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool CanModify() const { return GetCanModify(); }

  // --- fields ---------------------------------------------------------------------------
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(const QString& name) const { return fields_.FindField(name); }
  TField* FieldByName(const QString& name) const { return fields_.FieldByName(name); }
  TField* FindField(const char* name) const { return fields_.FindField(name); }
  TField* FieldByName(const char* name) const { return fields_.FieldByName(name); }
  QStringList GetFieldNames() const;
  // Fields created before Open are persistent. When no persistent data field exists, Open
  // creates a default field per definition (before the persistent calculated/lookup ones)
  // and Close destroys them again.
  TField* AddField(std::unique_ptr<TField> field);
  TField* CreateField(TFieldType type, const QString& name, int size = 0, TFieldKind kind = fkData);
  bool DefaultFields() const { return defaultFields_; }
  // ";"-separated field names: one value, or a QVariantList for several.
  QVariant FieldValues(const QString& fieldNames) const;
  void SetFieldValues(const QString& fieldNames, const QVariant& values);

  // --- navigation -----------------------------------------------------------------------
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);  // answers the signed number of records moved
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  int RecordCount();  // -1 when the derived dataset cannot tell
  int RecNo();        // 1-based; -1 when unknown
  // Default: First, then MoveBy(recNo - 1). Derived datasets override it to jump.
  virtual void SetRecNo(int recNo);
  virtual bool IsSequenced() { return true; }
  void Refresh();
  // Lets reader look at the record `distance` records away from the current one (in the
  // order Next/Prior walk; 0 is the current record) without moving, without scroll events
  // and without notifying controls: inside reader, fields and RecNo answer for that record
  // and cannot be written. Answers false (reader not called) when there is no such record.
  // Grids use it to paint the rows around the current one. Not available while inserting.
  bool PeekRecord(int distance, const std::function<void(TDataSet&)>& reader);

  // --- bookmarks ------------------------------------------------------------------------
  TBookmark GetBookmark();                       // empty when there is no current record
  void GotoBookmark(const TBookmark& bookmark);  // SRecordNotFound when it is gone
  void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
  TBookmark Bookmark() { return GetBookmark(); }
  void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
  virtual bool BookmarkValid(const TBookmark& bookmark);
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b);

  // --- searching ------------------------------------------------------------------------
  // The default implementations scan from the first visible record.
  virtual bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options);
  virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                          const QString& resultFields);
  // The next visible record from the first / after the current one / before it / from the
  // last; Found() tells whether the last of them moved. Not found: the cursor stays.
  bool FindFirst() { return FindRecord(true, true); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  bool FindLast() { return FindRecord(true, false); }
  bool Found() const { return found_; }

  // --- filters --------------------------------------------------------------------------
  QString Filter() const { return filterText_; }
  void SetFilter(const QString& text) { SetFilterText(text); }
  bool Filtered() const { return filtered_; }
  // (SetFiltered is virtual, below.)

  // --- editing --------------------------------------------------------------------------
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Append/Insert, assign the values in field order (an invalid QVariant leaves the field
  // as InternalInitRecord/OnNewRecord made it), Post.
  void AppendRecord(const QVariantList& values);
  void InsertRecord(const QVariantList& values);
  void CheckBrowseMode();
  void UpdateRecord();  // asks data-aware controls to write their edits (deUpdateRecord)
  void ClearFields();   // clears every data field of the record being edited

  // --- controls -------------------------------------------------------------------------
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  // Data sources attached to this dataset (borrowed; each detaches itself when destroyed).
  const std::vector<TDataSource*>& DataSources() const { return dataSources_; }
  // The master data source of a detail dataset; nullptr in the base.
  virtual TDataSource* GetDataSource() const { return nullptr; }

  // --- events ---------------------------------------------------------------------------
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TFilterRecordEvent OnFilterRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;
  // Recompute calculated fields after every data-field change in edit/insert.
  bool AutoCalcFields = true;

  // Blob access to a field of the active record. The default gives a buffer over the field's
  // value; write modes store the content into the field when the device is closed.
  virtual std::unique_ptr<QIODevice> CreateBlobStream(TField* field, TBlobStreamMode mode);

  // Filter switch and text; derived datasets with an expression engine compile here.
  virtual void SetFiltered(bool filtered);
  virtual void SetFilterText(const QString& text);

 protected:
  // --- the derived-dataset protocol (see the top of this file) --------------------------
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual TRecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
  virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
  virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual TBookmark GetBookmarkData(TRecordBuffer buffer) = 0;
  virtual void SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
  virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
  virtual void InternalSetToRecord(TRecordBuffer buffer);
  virtual void InternalPost() = 0;
  virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalCancel() {}
  virtual void InternalRefresh() {}
  // Called inside a catch block where the base must not let an exception escape (the
  // destructor path). The default swallows it.
  virtual void InternalHandleException() {}
  virtual int GetRecordCount() { return -1; }
  virtual int GetRecNo() { return -1; }
  virtual bool GetCanModify() const { return !readOnly_; }
  // Field access against GetActiveRecordBuffer(); null is an invalid QVariant. Memo and blob
  // fields carry their whole content (QString for ftMemo/ftFmtMemo, QByteArray otherwise).
  virtual QVariant GetFieldData(const TField& field) = 0;
  virtual void SetFieldData(TField& field, const QVariant& value) = 0;
  // A dataset that keeps the record as InternalEdit left it answers true, and reads a data
  // field's old value from that copy as GetFieldData read it then: Edit copies no values.
  virtual bool KeepsEditRecord() const { return false; }
  // A float field's value without a QVariant (read and write as GetFieldData and SetFieldData
  // do for a double): false when the dataset has no such path for the field. present is false
  // for a null value.
  virtual bool GetFieldDouble(const TField& /*field*/, double& /*value*/, bool& /*present*/) {
    return false;
  }
  virtual bool SetFieldDouble(TField& /*field*/, double /*value*/) { return false; }
  // The same for a text field (what GetFieldData gives as a QString and SetFieldData takes).
  virtual bool GetFieldText(const TField& /*field*/, QString& /*value*/, bool& /*present*/) {
    return false;
  }
  virtual bool SetFieldText(TField& /*field*/, QStringView /*value*/) { return false; }
  virtual QVariant GetEditRecordFieldData(const TField& /*field*/) { return QVariant(); }
  // The buffer field access works on: the record being calculated (dsCalcFields) or filtered
  // (dsFilter), else the active buffer (nullptr in browse on an empty dataset).
  virtual TRecordBuffer GetActiveRecordBuffer();
  // Whether fetched records must pass RecordVisible: by default Filtered with OnFilterRecord.
  virtual bool FilterActive() const;
  // Whether the record in buffer is visible; default runs OnFilterRecord in dsFilter.
  virtual bool RecordVisible(TRecordBuffer buffer);
  // The find operations; a dataset that cannot search answers false.
  virtual bool FindRecord(bool /*restart*/, bool /*goForward*/) { return found_ = false; }
  void SetFound(bool found) { found_ = found; }

  // --- helpers for derived datasets ------------------------------------------------------
  TRecordBuffer ActiveBuffer() const;  // the active record's buffer
  bool HasActiveRecord() const { return hasRecord_; }
  // Refetch the cursor's record into the active buffer and notify (deDataSetChange).
  // rmExact raises SRecordNotFound when the cursor's record is gone.
  void Resync(TResyncMode mode);
  void CursorPosChanged() { cursorInSync_ = false; }
  void UpdateCursorPos();
  void CheckActive() const;
  void CheckInactive() const;
  void CheckEditing() const;
  void SetState(TDataSetState state);
  TDataSetState SetTempState(TDataSetState state);  // answers the state to restore
  void RestoreState(TDataSetState state);
  void SetModified(bool modified) { modified_ = modified; }
  // Most datasets show in no control: every field written and state changed tells no one.
  void DataEvent(TDataEvent event, qintptr info = 0) {
    if (disableCount_ != 0 || !dataSources_.empty()) TellDataEvent(event, info);
  }
  // Creates default fields for FieldDefs and binds all fields; Open calls these when
  // InternalOpen did not.
  void CreateFields();
  void BindFields(bool binding);
  void DestroyDefaultFields();
  bool FieldsBound() const { return fieldsBound_; }
  // Record count and number found by walking the visible records (filters and calculated
  // fields included) without moving the current record; for datasets that cannot tell
  // otherwise. -1 when there is no current record or a walk is already running.
  int CountByScan();
  int RecNoByScan();
  int BookmarkSize = 0;  // informative: bytes of a bookmark of the derived dataset

  virtual void DoBeforeOpen() { Fire(BeforeOpen); }
  virtual void DoAfterOpen() { Fire(AfterOpen); }
  virtual void DoBeforeClose() { Fire(BeforeClose); }
  virtual void DoAfterClose() { Fire(AfterClose); }
  virtual void DoBeforeInsert() { Fire(BeforeInsert); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoBeforeEdit() { Fire(BeforeEdit); }
  virtual void DoAfterEdit() { Fire(AfterEdit); }
  virtual void DoBeforePost() { Fire(BeforePost); }
  virtual void DoAfterPost() { Fire(AfterPost); }
  virtual void DoBeforeCancel() { Fire(BeforeCancel); }
  virtual void DoAfterCancel() { Fire(AfterCancel); }
  virtual void DoBeforeDelete() { Fire(BeforeDelete); }
  virtual void DoAfterDelete() { Fire(AfterDelete); }
  virtual void DoBeforeScroll() { Fire(BeforeScroll); }
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  virtual void DoBeforeRefresh() { Fire(BeforeRefresh); }
  virtual void DoAfterRefresh() { Fire(AfterRefresh); }
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }
  virtual void DoOnCalcFields() { Fire(OnCalcFields); }

 private:
  friend class TField;
  friend class TFields;
  friend class TDataSource;

  // A record buffer of the derived dataset and the calculated/lookup values beside it.
  struct Slot {
    TRecordBuffer data = nullptr;
    std::vector<QVariant> calc;
  };

  // Field reads see slot (in dsFilter) for the scope's life; controls hear nothing.
  struct ReadScope {
    ReadScope(TDataSet& dataSet, Slot& slot);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    TDataSet& ds;
    Slot* savedAccess;
    TRecordBuffer savedBuffer;
    TDataSetState savedState;
  };

  void Fire(const TDataSetNotifyEvent& event) {
    if (event) event(*this);
  }
  void OpenCursor();
  void CloseCursor();
  TGetResult Fetch(Slot& slot, TGetMode mode);  // with visibility and calculated fields
  TGetResult FetchVisible(Slot& slot, TGetMode mode);
  void CalculateFields(Slot& slot);
  void Activate(Slot& slot);  // swaps a fetched slot in as the active record
  void ClearActive();
  void MoveToEnd(bool last);                       // First and Last
  // Fetches from the first record into fetch_ until stop (may be empty) answers true; answers
  // the records fetched. The cursor the user sees does not move.
  int ScanFromFirst(const std::function<bool()>& stop);
  void PostNewRecord(const QVariantList& values);  // AppendRecord and InsertRecord, once started
  Slot* CurrentSlot();  // the slot whose calculated values field reads see
  void BeginInsert(bool append);
  void CheckOperation(const std::function<void()>& operation, const TDataSetErrorEvent& onError);
  bool RecordMatches(const std::vector<TField*>& keys, const QVariant& keyValues,
                     TLocateOptions options);
  void CheckCanModify() const;
  void CheckRequiredFields();
  void SnapshotOldValues();
  bool ScanFor(const std::vector<TField*>& keys, const QVariant& keyValues, TLocateOptions options);
  std::vector<TField*> FieldList(const QString& names) const;
  // Field plumbing used by TField.
  QVariant ReadField(const TField& field);
  // ReadField and WriteField of a double where the dataset has the path (false: take those).
  bool ReadFieldDouble(const TField& field, double& value, bool& present);
  bool WriteFieldDouble(TField& field, double value);
  bool ReadFieldText(const TField& field, QString& value, bool& present);
  bool WriteFieldText(TField& field, QStringView value);
  // ReadField's checks, then get(); false: take ReadField. An empty dataset's value is null.
  template <class Get>
  bool ReadDirect(const TField& field, bool& present, Get get);
  // WriteField's checks before a write of a data field without OnValidate; false: take
  // WriteField.
  bool DirectWriteAllowed(const TField& field);
  void WriteField(TField& field, const QVariant& native);
  QVariant ReadOldValue(const TField& field);
  void FieldChanged(TField& field);
  void AttachField(std::unique_ptr<TField> field);
  std::unique_ptr<TField> DetachField(TField* field);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  // DataEvent for a dataset that some control shows, or while controls are disabled.
  void TellDataEvent(TDataEvent event, qintptr info);

  QString name_;
  int tag_ = 0;
  TDataSetState state_ = dsInactive;
  TFieldDefs fieldDefs_{this};
  TFields fields_;
  std::vector<TDataSource*> dataSources_;  // borrowed
  Slot active_;                            // the current record (or the record being inserted)
  Slot fetch_;                             // target of fetches before they become active
  Slot saved_;                             // the record shown before Insert/Append, back on Cancel
  Slot scan_;                              // record under test by Locate/Lookup scans
  Slot* access_ = nullptr;                 // record under calculation or filter test
  TRecordBuffer filterBuffer_ = nullptr;   // record under test in dsFilter
  int scanDepth_ = 0;
  bool counting_ = false;  // CountByScan/RecNoByScan walk with fetch_                // Lookup
                           // re-entered from a calculation of the record it scans
  std::vector<QVariant> oldValues_;  // per field index, taken at Edit
  bool oldFromRecord_ = false;       // data fields' old values read from the kept record
  QString filterText_;
  bool filtered_ = false;
  bool found_ = false;  // the last find operation moved to a record
  bool readOnly_ = false;
  bool modified_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool hasRecord_ = false;  // active_ holds a record (browse/edit) or a new one (insert)
  bool savedHasRecord_ = false;
  bool savedBof_ = false;
  bool savedEof_ = false;
  bool cursorInSync_ = false;  // the derived cursor rests on the active record
  bool defaultFields_ = false;
  bool fieldsBound_ = false;
  bool calculating_ = false;
  int disableCount_ = 0;
  TDataSetState disableState_ = dsInactive;
  bool disableLayoutChange_ = false;
  int calcFieldCount_ = 0;
};

// Keeps a dataset's controls disabled for a scope, enabling them again on every way out.
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
  ~TControlsDisabled() { ds_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& ds_;
};
