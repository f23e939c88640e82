#include "uikit/placemnt.h"

#include "uikit/apputils.h"
#include "uikit/kitstrutils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QWidget>
#include <stdexcept>

// ---- TWinMinMaxInfo ----

TWinMinMaxInfo::TWinMinMaxInfo(TFormPlacement* owner) : QObject(owner), owner_(owner) {}

bool TWinMinMaxInfo::DefaultMinMaxInfo() const {
  for (int v : v_)
    if (v != 0) return false;
  return true;
}

void TWinMinMaxInfo::Assign(const TWinMinMaxInfo& other) {
  for (int i = 0; i < 8; ++i) v_[i] = other.v_[i];
  if (owner_) owner_->UpdatePlacementLimits();
}

void TWinMinMaxInfo::Set(int index, int value) {
  if (v_[index] == value) return;
  v_[index] = value;
  if (owner_) owner_->UpdatePlacementLimits();
}

// ---- TIniLink ----

TIniLink::~TIniLink() {
  OnSave = nullptr;
  OnLoad = nullptr;
  SetStorage(nullptr);
}

void TIniLink::SetStorage(TFormPlacement* storage) {
  if (storage_ == storage) return;
  if (storage_) std::erase(storage_->links_, this);
  storage_ = storage;
  if (storage_) storage_->links_.push_back(this);
}

TKitCustomIniFile* TIniLink::LinkStorageObject() const {
  return storage_ ? storage_->StorageObject() : nullptr;
}

QString TIniLink::RootSection() const {
  if (!storage_ || storage_->IniSection().isEmpty()) return QString();
  return storage_->IniSection() + QLatin1Char('\\');
}

void TIniLink::SaveToStorage() {
  if (OnSave) OnSave(*this);
}

void TIniLink::LoadFromStorage() {
  if (OnLoad) OnLoad(*this);
}

// ---- TFormPlacement ----

// Keeps the storage object open for one save, restore or single access.
class TFormPlacement::StorageScope {
 public:
  StorageScope(TFormPlacement& p, bool forWrite) : p_(p), owns_(!p.storage_) {
    if (owns_) p_.OpenStorage(forWrite);
  }
  ~StorageScope() {
    if (owns_) p_.storage_.reset();
  }
  // Writes what was stored; errors reach the caller (the destructor only discards).
  void Finish() {
    if (owns_ && p_.storage_) {
      if (p_.storageForWrite_) p_.storage_->UpdateFile();
      p_.storage_.reset();
    }
  }

 private:
  TFormPlacement& p_;
  bool owns_;
};

TFormPlacement::TFormPlacement(QObject* owner)
    : QObject(owner), minMaxInfo_(new TWinMinMaxInfo(this)) {
  setObjectName(QStringLiteral("FormPlacement"));
  if (IsKitForm(owner)) {
    form_ = static_cast<QWidget*>(owner);
    options_ = TPlacementOptions(fpState | fpPosition);
    form_->installEventFilter(this);
  }
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &TFormPlacement::SaveOnDestroy);
}

TFormPlacement::~TFormPlacement() {
  // The form goes away without having been allowed to close: save now. Its class may
  // already be gone, so the section name is the one last used.
  SaveOnDestroy();
  for (TIniLink* link : links_) link->storage_ = nullptr;
}

QWidget* TFormPlacement::Form() const {
  return form_.data();
}

void TFormPlacement::SaveOnDestroy() {
  if (!active_ || saved_) return;
  destroying_ = true;
  try {
    SaveFormState();
  } catch (const std::exception& e) {
    ReportError(e);
  }
  destroying_ = false;
}

void TFormPlacement::ReportError(const std::exception& e) const {
  // Saving and restoring on form events must not stop the form.
  qWarning("%s: %s", qPrintable(SectionName()), e.what());
}

QString TFormPlacement::SectionName() const {
  if (!iniSection_.isEmpty()) return iniSection_;
  // Taken once per restore: while the form is destroyed its class no longer answers.
  if (sectionCache_.isEmpty()) sectionCache_ = DefaultSectionName(parent());
  return sectionCache_;
}

void TFormPlacement::OpenStorage(bool forWrite) {
  storageForWrite_ = forWrite;
  if (useRegistry_) {
    const QString key = iniFileName_.isEmpty() ? DefaultRegistryKey() : iniFileName_;
    storage_ = std::make_unique<TKitRegIniFile>(
        key,
        registryRoot_ == prCurrentUser ? TKitRegIniFile::CurrentUser : TKitRegIniFile::LocalMachine,
        !forWrite);
  } else {
    storage_ =
        std::make_unique<TKitIniFile>(iniFileName_.isEmpty() ? DefaultIniFileName() : iniFileName_);
  }
}

void TFormPlacement::CloseStorage() {
  storage_.reset();
}

QString TFormPlacement::ReadStorageString(const QString& section, const QString& key,
                                          const QString& defaultValue) {
  return StorageReadString(storage_.get(), section, key, defaultValue);
}

void TFormPlacement::WriteStorageString(const QString& section, const QString& key,
                                        const QString& value) {
  StorageWriteString(storage_.get(), section, key, value);
}

QString TFormPlacement::ReadSectionString(const QString& key, const QString& defaultValue) {
  StorageScope scope(*this, false);
  return StorageReadString(storage_.get(), SectionName(), key, defaultValue);
}

void TFormPlacement::WriteSectionString(const QString& key, const QString& value) {
  StorageScope scope(*this, true);
  StorageWriteString(storage_.get(), SectionName(), key, value);
  scope.Finish();
}

int TFormPlacement::ReadSectionInteger(const QString& key, int defaultValue) {
  StorageScope scope(*this, false);
  return StorageReadInteger(storage_.get(), SectionName(), key, defaultValue);
}

void TFormPlacement::WriteSectionInteger(const QString& key, int value) {
  StorageScope scope(*this, true);
  StorageWriteInteger(storage_.get(), SectionName(), key, value);
  scope.Finish();
}

void TFormPlacement::SaveFormState() {
  if (active_ && !restored_) return;  // nothing was restored: the form holds no layout of ours
  StorageScope scope(*this, true);
  StorageWriteInteger(storage_.get(), SectionName(), QStringLiteral("FormVersion"), version_);
  WritePlacement();
  if (OnSavePlacement) OnSavePlacement(*this);
  saved_ = true;
  scope.Finish();
}

void TFormPlacement::RestoreFormState() {
  saved_ = false;
  sectionCache_.clear();
  {
    StorageScope scope(*this, false);
    const QString section = SectionName();
    if (StorageReadInteger(storage_.get(), section, QStringLiteral("FormVersion"), 0) >= version_) {
      ReadPlacement();
      restored_ = true;
      if (OnRestorePlacement) OnRestorePlacement(*this);
      if ((options_ & fpActiveControl) && form_) {
        const QString name =
            StorageReadString(storage_.get(), section, QStringLiteral("ActiveControl"), QString());
        auto* control = name.isEmpty() ? nullptr : form_->findChild<QWidget*>(name);
        if (control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
          control->setFocus();
      }
    }
    restored_ = true;
  }
  UpdatePlacementLimits();
}

void TFormPlacement::WritePlacement() {
  const QString section = SectionName();
  if (form_) {
    if (options_ & (fpState | fpPosition)) {
      WriteFormLayout(form_, storage_.get(), section);
      StorageWriteInteger(storage_.get(), section, QStringLiteral("Visible"), destroying_ ? 1 : 0);
    }
    QWidget* focus = form_->focusWidget();
    if ((options_ & fpActiveControl) && focus && form_->isAncestorOf(focus))
      StorageWriteString(storage_.get(), section, QStringLiteral("ActiveControl"),
                         focus->objectName());
  }
  for (TIniLink* link : std::vector<TIniLink*>(links_)) link->SaveToStorage();
}

void TFormPlacement::ReadPlacement() {
  if (form_)
    ReadFormLayout(form_, storage_.get(), SectionName(), options_.testFlag(fpPosition),
                   options_.testFlag(fpState));
  for (TIniLink* link : std::vector<TIniLink*>(links_)) link->LoadFromStorage();
}

void TFormPlacement::SetPreventResize(bool prevent) {
  if (preventResize_ == prevent) return;
  preventResize_ = prevent;
  UpdatePlacementLimits();
}

void TFormPlacement::UpdatePlacementLimits() {
  if (!form_) return;
  QWidget* win = form_;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget())) win = sub;
  const bool hook = preventResize_ || !minMaxInfo_->DefaultMinMaxInfo();
  if (!hook && !limitsApplied_) return;
  if (!limitsApplied_) {
    designMin_ = win->minimumSize();
    designMax_ = win->maximumSize();
    limitsApplied_ = true;
  }
  if (preventResize_) {
    win->setFixedSize(win->size());
  } else {
    const TWinMinMaxInfo& m = *minMaxInfo_;
    win->setMinimumSize(m.MinTrackWidth() ? m.MinTrackWidth() : designMin_.width(),
                        m.MinTrackHeight() ? m.MinTrackHeight() : designMin_.height());
    win->setMaximumSize(m.MaxTrackWidth() ? m.MaxTrackWidth() : designMax_.width(),
                        m.MaxTrackHeight() ? m.MaxTrackHeight() : designMax_.height());
  }
  // No maximise button while the size is fixed; dialogs never had one.
  if (win->isWindow() && !qobject_cast<QDialog*>(win))
    win->setWindowFlag(Qt::WindowMaximizeButtonHint, !preventResize_);
}

bool TFormPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != form_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Show:
      if (event->spontaneous()) break;
      if (!loaded_) {
        loaded_ = true;
        Loaded();
      }
      if (active_) {
        try {
          RestoreFormState();
        } catch (const std::exception& e) {
          ReportError(e);
        }
      }
      break;
    case QEvent::Close: {
      // The form decides first; the layout is saved only when it really closes.
      static_cast<QObject*>(form_.data())->event(event);
      if (event->isAccepted() && active_) {
        try {
          SaveFormState();
        } catch (const std::exception& e) {
          ReportError(e);
        }
      }
      return true;
    }
    case QEvent::Hide:
      // A dialog ended by accept or reject, and a form being destroyed, hide without a
      // close event: the layout is saved here unless the close already did.
      if (!event->spontaneous() && active_ && !saved_) {
        try {
          SaveFormState();
        } catch (const std::exception& e) {
          ReportError(e);
        }
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// ---- TStoredValue(s) ----

void TStoredValue::SetName(const QString& name) {
  if (name_.compare(name, Qt::CaseInsensitive) != 0 && owner_ && owner_->IndexOf(name) >= 0)
    throw std::runtime_error("String list does not allow duplicates");
  name_ = name;
}

QString TStoredValue::ValueText() const {
  if (Value.userType() == QMetaType::Bool)
    return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return Value.toString();
}

void TStoredValue::SaveValue() {
  TFormStorage* storage = owner_ ? owner_->Storage() : nullptr;
  if (!storage) return;
  QVariant value = Value;
  if (OnSave) OnSave(*this, value);
  QString text;
  if (value.userType() == QMetaType::Bool)
    text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  else
    text = value.toString();
  if (!KeyString.isEmpty()) text = HexScramble(KeyString, text);
  storage->WriteStorageString(storage->SectionName(), name_, text);
}

void TStoredValue::RestoreValue() {
  TFormStorage* storage = owner_ ? owner_->Storage() : nullptr;
  if (!storage) return;
  QString def = ValueText();
  if (!KeyString.isEmpty()) def = HexScramble(KeyString, def);
  QString text = storage->ReadStorageString(storage->SectionName(), name_, def);
  if (!KeyString.isEmpty()) text = HexUnscramble(KeyString, text);
  QVariant value(text);
  if (OnRestore) OnRestore(*this, value);
  Value = value;
}

TStoredValue& TStoredValues::Add(const QString& name) {
  if (IndexOf(name) >= 0) throw std::runtime_error("String list does not allow duplicates");
  items_.push_back(std::unique_ptr<TStoredValue>(new TStoredValue(this)));
  items_.back()->name_ = name;
  return *items_.back();
}

int TStoredValues::IndexOf(const QString& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->name_.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

TStoredValue* TStoredValues::Find(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : items_[size_t(i)].get();
}

void TStoredValues::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TStoredValues::SaveAllValues() {
  for (auto& item : items_) item->SaveValue();
}

void TStoredValues::RestoreAllValues() {
  for (auto& item : items_) item->RestoreValue();
}

// ---- TFormStorage ----

TFormStorage::TFormStorage(QObject* owner) : TFormPlacement(owner) {
  setObjectName(QStringLiteral("FormStorage"));
}

TFormStorage::~TFormStorage() {
  // Save while this class still writes the stored properties.
  SaveOnDestroy();
}

QStringList TFormStorage::StoredProps() const {
  QStringList list;
  for (const auto& entry : storedProps_) {
    QString component, property;
    if (entry.object && SplitStoredItem(entry.text, component, property))
      list << JoinStoredItem(entry.object->objectName(), property);
    else
      list << entry.text;
  }
  return list;
}

void TFormStorage::SetStoredProps(const QStringList& props) {
  storedProps_.clear();
  for (const QString& text : props) {
    TStoredItem entry{text, nullptr};
    QString component, property;
    // Components created later are bound when the form is first shown.
    if (SplitStoredItem(text, component, property))
      entry.object = FindOwnedComponent(parent(), component);
    if (entry.object) Watch(entry.object);
    storedProps_.push_back(entry);
  }
}

void TFormStorage::Watch(QObject* component) {
  connect(component, &QObject::destroyed, this, &TFormStorage::ComponentDestroyed,
          Qt::UniqueConnection);
}

void TFormStorage::ComponentDestroyed(QObject* component) {
  std::erase_if(storedProps_, [component](const TStoredItem& e) { return e.object == component; });
}

void TFormStorage::Loaded() {
  // Entries whose component is still unknown are resolved now; the others keep theirs.
  TStoredList unresolved;
  for (const auto& entry : storedProps_)
    if (!entry.object) unresolved.push_back(entry);
  std::erase_if(storedProps_, [](const TStoredItem& e) { return !e.object; });
  BindStoredList(parent(), unresolved, true);
  for (const auto& entry : unresolved) {
    Watch(entry.object);
    storedProps_.push_back(entry);
  }
}

void TFormStorage::WritePlacement() {
  TFormPlacement::WritePlacement();
  SaveStoredProps();
  storedValues_.SaveAllValues();
}

void TFormStorage::ReadPlacement() {
  TFormPlacement::ReadPlacement();
  MarkRestored();
  RestoreStoredProps();
  storedValues_.RestoreAllValues();
}

void TFormStorage::SaveStoredProps() {
  TPropsStorage props;
  props.Section = SectionName();
  props.OnWriteString = [this](const QString& s, const QString& k, const QString& v) {
    WriteStorageString(s, k, v);
  };
  props.OnEraseSection = [this](const QString& s) { StorageEraseSection(StorageObject(), s); };
  props.StoreObjectProperties(parent(), storedProps_);
}

void TFormStorage::RestoreStoredProps() {
  TPropsStorage props;
  props.Section = SectionName();
  props.OnReadString = [this](const QString& s, const QString& k, const QString& d) {
    return ReadStorageString(s, k, d);
  };
  try {
    props.LoadObjectProperties(parent(), storedProps_);
  } catch (...) {
    // A layout that cannot be read leaves the form as designed.
  }
}
