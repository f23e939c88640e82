// TDataSet: opening, closing, fields, state and notifications.
// Navigation and editing are in dataset_nav.cpp and dataset_edit.cpp.
#include "platform/db/dataset.h"

#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

#include <QBuffer>
#include <algorithm>
#include <cassert>
#include <cstring>

// --- TFields ---------------------------------------------------------------------------

TField* TFields::operator[](int index) const {
  if (index < 0 || index >= Count()) DatabaseError(QString::fromLatin1(dbmsg::SFieldIndexError));
  return view_[static_cast<size_t>(index)];
}

namespace {

// Exact equality inline: field names are short and often of one length ("LANC", "DATA",
// "CRED"), where the library's comparison is called for each.
bool SameName(const QString& a, const QString& b) {
  return a.size() == b.size() &&
         std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// b is ASCII where they agree: a byte past it is part of a UTF-8 name, never equal here.
bool SameName(const QString& a, QLatin1StringView b) {
  if (a.size() != b.size()) return false;
  const QChar* p = a.constData();
  for (qsizetype i = 0; i < b.size(); ++i)
    if (uchar(b[i].toLatin1()) >= 0x80 || p[i].unicode() != uchar(b[i].toLatin1())) return false;
  return true;
}

}  // namespace

TField* TFields::FindField(const QString& name) const {
  // Names are nearly always asked as written: the exact comparison is the cheap one.
  for (TField* f : view_)
    if (SameName(f->fieldName_, name)) return f;
  // Folding case keeps the length of a name: only names of its length can match.
  for (TField* f : view_)
    if (f->fieldName_.size() == name.size() &&
        f->fieldName_.compare(name, Qt::CaseInsensitive) == 0)
      return f;
  return nullptr;
}

TField* TFields::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError(QString::fromLatin1(dbmsg::SFieldNotFound).arg(name));
  return f;
}

TField* TFields::FindField(const char* name) const {
  const QLatin1StringView n(name);
  // A name in the code is asked again and again from one address: where it was found last is
  // tried first, and taken only when the field there still has that name.
  THint& hint = hints_[(reinterpret_cast<quintptr>(name) >> 3) % kHints];
  if (hint.name == name && hint.index < view_.size() &&
      SameName(view_[hint.index]->fieldName_, n))
    return view_[hint.index];
  for (const char c : n)
    if (uchar(c) >= 0x80) return FindField(QString::fromUtf8(name));
  for (size_t i = 0; i < view_.size(); ++i)
    if (SameName(view_[i]->fieldName_, n)) {
      hint = {name, i};
      return view_[i];
    }
  for (TField* f : view_)
    if (f->fieldName_.size() == n.size() && f->fieldName_.compare(n, Qt::CaseInsensitive) == 0)
      return f;
  return nullptr;
}

TField* TFields::FieldByName(const char* name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError(QString::fromLatin1(dbmsg::SFieldNotFound).arg(QString::fromUtf8(name)));
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* f : view_)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(view_.begin(), view_.end(), field);
  return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

void TFields::Rebuild() {
  view_.clear();
  for (auto& f : items_) view_.push_back(f.get());
}

// --- construction ----------------------------------------------------------------------

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // The derived destructor closes; here the overrides are gone already.
  assert(state_ == dsInactive && "a derived dataset must call Close() in its destructor");
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->SetDataSet(nullptr);
}

void TDataSet::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
}

// --- open / close ----------------------------------------------------------------------

void TDataSet::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    DoBeforeOpen();
    state_ = dsOpening;
    try {
      OpenCursor();
    } catch (...) {
      try {
        CloseCursor();
      } catch (...) {
        InternalHandleException();
      }
      state_ = dsInactive;
      throw;
    }
    state_ = dsInactive;
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    DoAfterClose();
  }
}

void TDataSet::OpenCursor() {
  fieldsBound_ = false;
  InternalOpen();
  if (!fieldsBound_) {
    InternalInitFieldDefs();
    CreateFields();
    BindFields(true);
  }
  for (Slot* s : {&active_, &fetch_, &saved_, &scan_}) {
    s->data = AllocRecordBuffer();
    s->calc.assign(static_cast<size_t>(calcFieldCount_), QVariant());
  }
  modified_ = false;
  InternalFirst();
  if (Fetch(fetch_, gmNext) == grOK) {
    Activate(fetch_);
    bof_ = true;
    eof_ = false;
  } else {
    ClearActive();
    bof_ = eof_ = true;
  }
}

void TDataSet::CloseCursor() {
  for (Slot* s : {&active_, &fetch_, &saved_, &scan_}) {
    if (s->data) FreeRecordBuffer(s->data);
    s->data = nullptr;
    s->calc.clear();
  }
  hasRecord_ = false;
  cursorInSync_ = false;
  bof_ = eof_ = true;
  modified_ = false;
  oldValues_.clear();
  if (IsCursorOpen()) InternalClose();
  BindFields(false);
  DestroyDefaultFields();
}

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) DatabaseError(QString::fromLatin1(dbmsg::SDataSetClosed));
}

void TDataSet::CheckInactive() const {
  if (state_ != dsInactive && state_ != dsOpening)
    DatabaseError(QString::fromLatin1(dbmsg::SDataSetOpen));
}

void TDataSet::CheckEditing() const {
  if (state_ != dsEdit && state_ != dsInsert)
    DatabaseError(QString::fromLatin1(dbmsg::SNotEditing));
}

void TDataSet::CheckCanModify() const {
  if (!GetCanModify()) DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

// --- fields ----------------------------------------------------------------------------

TField* TDataSet::AddField(std::unique_ptr<TField> field) {
  TField* f = field.get();
  AttachField(std::move(field));
  return f;
}

TField* TDataSet::CreateField(TFieldType type, const QString& name, int size, TFieldKind kind) {
  auto field = CreateFieldOfType(type);
  field->fieldName_ = name;
  if (size > 0) field->size_ = size;
  field->fieldKind_ = kind;
  return AddField(std::move(field));
}

void TDataSet::AttachField(std::unique_ptr<TField> field) {
  CheckInactive();
  if (!field->fieldName_.isEmpty() && fields_.FindField(field->fieldName_))
    DatabaseError(QString::fromLatin1(dbmsg::SDuplicateFieldName).arg(field->fieldName_));
  field->dataSet_ = this;
  fields_.items_.push_back(std::move(field));
  fields_.Rebuild();
}

std::unique_ptr<TField> TDataSet::DetachField(TField* field) {
  CheckInactive();
  auto& items = fields_.items_;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->get() != field) continue;
    std::unique_ptr<TField> owned = std::move(*it);
    items.erase(it);
    fields_.Rebuild();
    owned->dataSet_ = nullptr;
    return owned;
  }
  return nullptr;
}

void TDataSet::CreateFields() {
  const bool persistentData = std::any_of(fields_.items_.begin(), fields_.items_.end(),
                                          [](const auto& f) { return f->fieldKind_ == fkData; });
  defaultFields_ = !persistentData;
  if (persistentData) return;
  std::vector<std::unique_ptr<TField>> created;
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef* def = fieldDefs_[i];
    auto f = CreateFieldOfType(def->DataType());
    f->fieldName_ = def->Name();
    if (def->Size() > 0) f->size_ = def->Size();
    f->required_ = def->Required();
    f->defaultField_ = true;
    f->dataSet_ = this;
    created.push_back(std::move(f));
  }
  // Default data fields come first; persistent calculated/lookup fields follow them.
  auto& items = fields_.items_;
  items.insert(items.begin(), std::make_move_iterator(created.begin()),
               std::make_move_iterator(created.end()));
  fields_.Rebuild();
}

void TDataSet::DestroyDefaultFields() {
  auto& items = fields_.items_;
  items.erase(
      std::remove_if(items.begin(), items.end(), [](const auto& f) { return f->defaultField_; }),
      items.end());
  fields_.Rebuild();
  defaultFields_ = false;
}

void TDataSet::BindFields(bool binding) {
  calcFieldCount_ = 0;
  for (TField* f : fields_) {
    f->fieldNo_ = 0;
    f->calcIndex_ = -1;
    if (!binding) continue;
    if (f->fieldKind_ == fkData) {
      const TFieldDef* def = fieldDefs_.Find(f->fieldName_);
      if (!def) DatabaseError(QString::fromLatin1(dbmsg::SFieldNotFound).arg(f->fieldName_));
      f->fieldNo_ = def->FieldNo();
      continue;
    }
    if (f->fieldKind_ == fkLookup &&
        (!f->lookupDataSet_ || f->keyFields_.isEmpty() || f->lookupKeyFields_.isEmpty() ||
         f->lookupResultField_.isEmpty()))
      DatabaseError(QString::fromLatin1(dbmsg::SLookupInfoError).arg(f->DisplayName()));
    f->fieldNo_ = -1;
    f->calcIndex_ = calcFieldCount_++;
  }
  fieldsBound_ = binding;
}

QStringList TDataSet::GetFieldNames() const {
  QStringList names;
  for (TField* f : fields_) names << f->FieldName();
  return names;
}

std::vector<TField*> TDataSet::FieldList(const QString& names) const {
  std::vector<TField*> list;
  for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    list.push_back(FieldByName(name.trimmed()));
  return list;
}

QVariant TDataSet::FieldValues(const QString& fieldNames) const {
  const auto list = FieldList(fieldNames);
  if (list.size() == 1) return list[0]->Value();
  QVariantList values;
  for (TField* f : list) values << f->Value();
  return values;
}

void TDataSet::SetFieldValues(const QString& fieldNames, const QVariant& values) {
  const auto list = FieldList(fieldNames);
  if (list.size() == 1) {
    list[0]->SetValue(values);
    return;
  }
  const QVariantList v = values.toList();
  for (size_t i = 0; i < list.size(); ++i)
    list[i]->SetValue(i < static_cast<size_t>(v.size()) ? v[static_cast<int>(i)] : QVariant());
}

// --- field plumbing --------------------------------------------------------------------

TRecordBuffer TDataSet::GetActiveRecordBuffer() {
  switch (state_) {
    case dsCalcFields:
      return access_ ? access_->data : nullptr;
    case dsFilter:
      return filterBuffer_;
    case dsEdit:
    case dsInsert:
      return active_.data;
    default:
      return hasRecord_ ? active_.data : nullptr;
  }
}

TRecordBuffer TDataSet::ActiveBuffer() const {
  return active_.data;
}

TDataSet::Slot* TDataSet::CurrentSlot() {
  switch (state_) {
    case dsCalcFields:
      return access_;
    case dsFilter:
      return access_ && access_->data == filterBuffer_ ? access_ : nullptr;
    case dsEdit:
    case dsInsert:
      return &active_;
    default:
      return hasRecord_ ? &active_ : nullptr;
  }
}

QVariant TDataSet::ReadField(const TField& field) {
  CheckActive();
  if (field.fieldKind_ == fkData) {
    if (!GetActiveRecordBuffer()) return QVariant();
    return GetFieldData(field);
  }
  Slot* slot = CurrentSlot();
  if (!slot || field.calcIndex_ < 0 || field.calcIndex_ >= static_cast<int>(slot->calc.size()))
    return QVariant();
  return slot->calc[static_cast<size_t>(field.calcIndex_)];
}

template <class Get>
bool TDataSet::ReadDirect(const TField& field, bool& present, Get get) {
  if (field.fieldKind_ != fkData) return false;
  CheckActive();
  if (!GetActiveRecordBuffer()) {
    present = false;
    return true;
  }
  return get();
}

bool TDataSet::ReadFieldDouble(const TField& field, double& value, bool& present) {
  return ReadDirect(field, present, [&] { return GetFieldDouble(field, value, present); });
}

bool TDataSet::DirectWriteAllowed(const TField& field) {
  // The checks of WriteField; a field with OnValidate takes that way, which runs it.
  if (field.fieldKind_ != fkData || field.OnValidate) return false;
  CheckActive();
  const bool editing = state_ == dsEdit || state_ == dsInsert;
  if (!editing && state_ != dsSetKey && state_ != dsFilter)
    DatabaseError(QString::fromLatin1(dbmsg::SNotEditing));
  if (field.readOnly_ && editing)
    DatabaseError(QString::fromLatin1(dbmsg::SFieldReadOnly).arg(field.DisplayName()));
  return true;
}

bool TDataSet::WriteFieldDouble(TField& field, double value) {
  if (!DirectWriteAllowed(field) || !SetFieldDouble(field, value)) return false;
  if (state_ == dsEdit || state_ == dsInsert) FieldChanged(field);
  return true;
}

bool TDataSet::ReadFieldText(const TField& field, QString& value, bool& present) {
  return ReadDirect(field, present, [&] { return GetFieldText(field, value, present); });
}

bool TDataSet::WriteFieldText(TField& field, QStringView value) {
  if (!DirectWriteAllowed(field) || !SetFieldText(field, value)) return false;
  if (state_ == dsEdit || state_ == dsInsert) FieldChanged(field);
  return true;
}

void TDataSet::WriteField(TField& field, const QVariant& native) {
  CheckActive();
  const bool dataField = field.fieldKind_ == fkData;
  const bool editing = state_ == dsEdit || state_ == dsInsert;
  if (dataField) {
    if (!editing && state_ != dsSetKey && state_ != dsFilter)
      DatabaseError(QString::fromLatin1(dbmsg::SNotEditing));
    if (field.readOnly_ && editing)
      DatabaseError(QString::fromLatin1(dbmsg::SFieldReadOnly).arg(field.DisplayName()));
  } else if (!editing && state_ != dsCalcFields) {
    DatabaseError(QString::fromLatin1(dbmsg::SNotEditing));
  }
  if (editing && field.OnValidate) {
    field.validating_ = true;
    field.pendingValue_ = native;
    try {
      field.Validate();
    } catch (...) {
      field.validating_ = false;
      field.pendingValue_ = QVariant();
      throw;
    }
    field.validating_ = false;
    field.pendingValue_ = QVariant();
  }
  if (dataField) {
    SetFieldData(field, native);
  } else if (Slot* slot = CurrentSlot(); slot && field.calcIndex_ >= 0) {
    slot->calc[static_cast<size_t>(field.calcIndex_)] = native;
  }
  if (editing) FieldChanged(field);
}

void TDataSet::FieldChanged(TField& field) {
  if (field.fieldKind_ == fkData) {
    modified_ = true;
    if (AutoCalcFields && !calculating_) CalculateFields(active_);
  }
  field.Change();
  DataEvent(deFieldChange, reinterpret_cast<qintptr>(&field));
}

QVariant TDataSet::ReadOldValue(const TField& field) {
  CheckActive();
  if (state_ == dsInsert) return QVariant();
  const int index = fields_.IndexOf(&field);
  if (state_ == dsEdit && index >= 0 && !field.IsBlob()) {
    if (oldFromRecord_ && field.fieldKind_ == fkData) return GetEditRecordFieldData(field);
    if (index < static_cast<int>(oldValues_.size())) return oldValues_[static_cast<size_t>(index)];
  }
  return ReadField(field);
}

void TDataSet::SnapshotOldValues() {
  // Blob contents may be large and live outside the record; OldValue reads them live. Data
  // fields of a dataset that keeps the edited record are read from it when asked (seldom).
  oldFromRecord_ = KeepsEditRecord();
  oldValues_.clear();
  auto kept = [this](const TField* f) {
    return !f->IsBlob() && !(oldFromRecord_ && f->fieldKind_ == fkData);
  };
  if (std::none_of(fields_.begin(), fields_.end(), kept)) return;
  oldValues_.assign(static_cast<size_t>(fields_.Count()), QVariant());
  for (int i = 0; i < fields_.Count(); ++i)
    if (kept(fields_[i])) oldValues_[static_cast<size_t>(i)] = ReadField(*fields_[i]);
}

void TDataSet::CalculateFields(Slot& slot) {
  if (calcFieldCount_ == 0 || calculating_) return;
  std::fill(slot.calc.begin(), slot.calc.end(), QVariant());
  Slot* savedAccess = access_;
  access_ = &slot;
  calculating_ = true;
  const TDataSetState old = SetTempState(dsCalcFields);
  auto restore = [&] {
    RestoreState(old);
    calculating_ = false;
    access_ = savedAccess;
  };
  try {
    for (TField* f : fields_) {
      if (f->fieldKind_ != fkLookup) continue;
      TDataSet* lookup = f->lookupDataSet_;
      if (!lookup || !lookup->Active()) continue;
      const QVariant keys = FieldValues(f->keyFields_);
      const bool nullKey = keys.typeId() == QMetaType::QVariantList
                               ? std::any_of(keys.toList().begin(), keys.toList().end(),
                                             [](const QVariant& v) { return v.isNull(); })
                               : keys.isNull();
      if (nullKey) continue;
      slot.calc[static_cast<size_t>(f->calcIndex_)] =
          lookup->Lookup(f->lookupKeyFields_, keys, f->lookupResultField_);
    }
    DoOnCalcFields();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// --- state and notification ------------------------------------------------------------

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState state) {
  const TDataSetState old = state_;
  state_ = state;
  ++disableCount_;  // links must not see a passing internal state
  return old;
}

void TDataSet::RestoreState(TDataSetState state) {
  --disableCount_;
  state_ = state;
}

void TDataSet::TellDataEvent(TDataEvent event, qintptr info) {
  if (disableCount_ == 0) {
    for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) {
      if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end())
        source->DataEvent(event, info);
    }
  } else if (event == deLayoutChange || (event == deUpdateState && state_ == dsInactive)) {
    disableLayoutChange_ = true;
  }
}

void TDataSet::DisableControls() {
  if (disableCount_++ == 0) {
    disableState_ = state_;
    disableLayoutChange_ = false;
  }
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  if (disableState_ != state_) DataEvent(deUpdateState);
  if (disableState_ != dsInactive && state_ != dsInactive)
    DataEvent(disableLayoutChange_ ? deLayoutChange : deDataSetChange);
}

void TDataSet::AddDataSource(TDataSource* source) {
  dataSources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source),
                     dataSources_.end());
}

// --- filters ---------------------------------------------------------------------------

bool TDataSet::FilterActive() const {
  return filtered_ && static_cast<bool>(OnFilterRecord);
}

bool TDataSet::RecordVisible(TRecordBuffer buffer) {
  if (!OnFilterRecord) return true;
  const TRecordBuffer savedBuffer = filterBuffer_;
  filterBuffer_ = buffer;
  const TDataSetState old = SetTempState(dsFilter);
  bool accept = true;
  try {
    OnFilterRecord(*this, accept);
  } catch (...) {
    RestoreState(old);
    filterBuffer_ = savedBuffer;
    throw;
  }
  RestoreState(old);
  filterBuffer_ = savedBuffer;
  return accept;
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (Active()) {
    CheckBrowseMode();
    filtered_ = filtered;
    First();
  } else {
    filtered_ = filtered;
  }
}

void TDataSet::SetFilterText(const QString& text) {
  if (text == filterText_) return;
  if (Active() && filtered_) {
    CheckBrowseMode();
    filterText_ = text;
    First();
  } else {
    filterText_ = text;
  }
}

// --- blobs -----------------------------------------------------------------------------

namespace {

// A buffer over a field's content; in write modes the content goes back into the field when
// the device is closed or destroyed.
class FieldBlobBuffer : public QBuffer {
 public:
  FieldBlobBuffer(TField* field, bool writeBack) : field_(field), writeBack_(writeBack) {}
  ~FieldBlobBuffer() override {
    try {
      close();
    } catch (...) {
      // A destructor cannot report; callers that need the error call close() themselves.
    }
  }
  void close() override {
    if (isOpen() && writeBack_) {
      writeBack_ = false;
      field_->SetValue(field_->ToNative(data()));
    }
    QBuffer::close();
  }

 private:
  TField* field_;
  bool writeBack_;
};

}  // namespace

std::unique_ptr<QIODevice> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  CheckActive();
  if (mode != bmRead) CheckEditing();
  auto buffer = std::make_unique<FieldBlobBuffer>(field, mode != bmRead);
  if (mode != bmWrite) buffer->setData(field->AsBytes());
  buffer->open(mode == bmRead    ? QIODevice::ReadOnly
               : mode == bmWrite ? QIODevice::WriteOnly
                                 : QIODevice::ReadWrite);
  return buffer;
}
