// TDataSet: Edit, Insert, Append, Post, Cancel, Delete and the browse check.
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

#include <utility>

void TDataSet::CheckOperation(const std::function<void()>& operation,
                              const TDataSetErrorEvent& onError) {
  for (;;) {
    try {
      operation();
      return;
    } catch (const EAbort&) {
      throw;
    } catch (std::exception& e) {
      TDataAction action = daFail;
      if (onError) onError(*this, e, action);
      if (action == daRetry) continue;
      if (action == daAbort) throw EAbort();
      throw;
    }
  }
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (!hasRecord_) {
    Insert();
    return;
  }
  CheckCanModify();
  CheckBrowseMode();
  DoBeforeEdit();
  UpdateCursorPos();
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  SnapshotOldValues();
  SetState(dsEdit);
  DataEvent(deRecordChange);
  DoAfterEdit();
}

void TDataSet::Insert() {
  BeginInsert(false);
}

void TDataSet::Append() {
  BeginInsert(true);
}

void TDataSet::BeginInsert(bool append) {
  CheckActive();
  CheckCanModify();
  CheckBrowseMode();
  DoBeforeInsert();
  DoBeforeScroll();
  UpdateCursorPos();
  InternalInsert();
  // The record shown until now waits in saved_ and comes back on Cancel.
  std::swap(active_, saved_);
  savedHasRecord_ = hasRecord_;
  savedBof_ = bof_;
  savedEof_ = eof_;
  InternalInitRecord(active_.data);
  SetBookmarkFlag(active_.data, append ? bfEOF : bfInserted);
  std::fill(active_.calc.begin(), active_.calc.end(), QVariant());
  hasRecord_ = true;
  bof_ = eof_ = false;
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    std::swap(active_, saved_);
    hasRecord_ = savedHasRecord_;
    bof_ = savedBof_;
    eof_ = savedEof_;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    throw;
  }
  CalculateFields(active_);
  modified_ = false;  // values set by OnNewRecord are defaults, not user changes
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
    DatabaseError(QString::fromLatin1(dbmsg::SNotEditing));
  DataEvent(deUpdateRecord);
}

void TDataSet::CheckRequiredFields() {
  for (TField* f : fields_) {
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseError(QString::fromLatin1(dbmsg::SFieldRequired).arg(f->DisplayName()));
    }
  }
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  if (state_ == dsSetKey) {
    SetState(dsBrowse);
    return;
  }
  DataEvent(deCheckBrowseMode);
  DoBeforePost();
  CheckRequiredFields();
  UpdateCursorPos();
  CheckOperation([this] { InternalPost(); }, OnPostError);
  SetState(dsBrowse);
  oldValues_.clear();
  // InternalPost leaves the cursor on the stored record; show it as stored.
  Resync({});
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (state_ == dsSetKey) {
    SetState(dsBrowse);
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  DoBeforeCancel();
  const bool wasInsert = state_ == dsInsert;
  UpdateCursorPos();
  InternalCancel();
  oldValues_.clear();
  if (wasInsert) {
    std::swap(active_, saved_);
    hasRecord_ = savedHasRecord_;
    bof_ = savedBof_;
    eof_ = savedEof_;
    cursorInSync_ = false;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
  } else {
    SetState(dsBrowse);
    // Re-read the record as stored: the active buffer holds the abandoned changes.
    if (Fetch(fetch_, gmCurrent) == grOK) {
      Activate(fetch_);
      DataEvent(deRecordChange);
    } else {
      Resync({});
    }
  }
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (!hasRecord_) DatabaseError(QString::fromLatin1(dbmsg::SDataSetEmpty));
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  DoBeforeDelete();
  DoBeforeScroll();
  UpdateCursorPos();
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  SetState(dsBrowse);
  oldValues_.clear();
  Resync({});
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  switch (state_) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::AppendRecord(const QVariantList& values) {
  Append();
  PostNewRecord(values);
}

void TDataSet::InsertRecord(const QVariantList& values) {
  Insert();
  PostNewRecord(values);
}

void TDataSet::PostNewRecord(const QVariantList& values) {
  try {
    for (int i = 0; i < values.size() && i < fields_.Count(); ++i)
      if (values[i].isValid()) fields_[i]->SetValue(values[i]);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}


void TDataSet::ClearFields() {
  CheckEditing();
  for (TField* f : fields_)
    if (f->FieldKind() == fkData && !f->ReadOnly()) f->Clear();
}
