// Form placement and storage components: TFormPlacement saves and restores its form's window
// placement (and notifies linked controls); TFormStorage also saves listed component
// properties and named values. Both live as children of their form and follow its events:
// restore when it is shown, save when it may close (or, failing that, when the program ends
// or the component is destroyed).
#pragma once

#include "uikit/kitprops.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TFormPlacement;
class TFormStorage;
class TKitCustomIniFile;

// Limits of the form's window; 0 leaves a limit as the form has it.
class TWinMinMaxInfo : public QObject {
  Q_OBJECT
  Q_PROPERTY(int MaxPosLeft READ MaxPosLeft WRITE SetMaxPosLeft)
  Q_PROPERTY(int MaxPosTop READ MaxPosTop WRITE SetMaxPosTop)
  Q_PROPERTY(int MaxSizeHeight READ MaxSizeHeight WRITE SetMaxSizeHeight)
  Q_PROPERTY(int MaxSizeWidth READ MaxSizeWidth WRITE SetMaxSizeWidth)
  Q_PROPERTY(int MaxTrackHeight READ MaxTrackHeight WRITE SetMaxTrackHeight)
  Q_PROPERTY(int MaxTrackWidth READ MaxTrackWidth WRITE SetMaxTrackWidth)
  Q_PROPERTY(int MinTrackHeight READ MinTrackHeight WRITE SetMinTrackHeight)
  Q_PROPERTY(int MinTrackWidth READ MinTrackWidth WRITE SetMinTrackWidth)
 public:
  explicit TWinMinMaxInfo(TFormPlacement* owner);
  int MaxPosLeft() const { return v_[0]; }
  int MaxPosTop() const { return v_[1]; }
  int MaxSizeHeight() const { return v_[2]; }
  int MaxSizeWidth() const { return v_[3]; }
  int MaxTrackHeight() const { return v_[4]; }
  int MaxTrackWidth() const { return v_[5]; }
  int MinTrackHeight() const { return v_[6]; }
  int MinTrackWidth() const { return v_[7]; }
  void SetMaxPosLeft(int v) { Set(0, v); }
  void SetMaxPosTop(int v) { Set(1, v); }
  void SetMaxSizeHeight(int v) { Set(2, v); }
  void SetMaxSizeWidth(int v) { Set(3, v); }
  void SetMaxTrackHeight(int v) { Set(4, v); }
  void SetMaxTrackWidth(int v) { Set(5, v); }
  void SetMinTrackHeight(int v) { Set(6, v); }
  void SetMinTrackWidth(int v) { Set(7, v); }
  bool DefaultMinMaxInfo() const;
  void Assign(const TWinMinMaxInfo& other);

 private:
  void Set(int index, int value);
  TFormPlacement* owner_;
  int v_[8] = {};
};

// A control's link to a placement: told when it saves and when it restores.
class TIniLink {
 public:
  TIniLink() = default;
  virtual ~TIniLink();
  TIniLink(const TIniLink&) = delete;
  TIniLink& operator=(const TIniLink&) = delete;

  TFormPlacement* Storage() const { return storage_; }
  void SetStorage(TFormPlacement* storage);
  // The placement's open storage object (nullptr outside a save or restore).
  TKitCustomIniFile* LinkStorageObject() const;
  // The placement's IniSection followed by "\", or empty when that is empty.
  QString RootSection() const;

  std::function<void(TIniLink&)> OnSave;
  std::function<void(TIniLink&)> OnLoad;
  virtual void SaveToStorage();
  virtual void LoadFromStorage();

 private:
  friend class TFormPlacement;
  TFormPlacement* storage_ = nullptr;  // borrowed; the placement unlinks on destruction
};

class TFormPlacement : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(QString IniFileName READ IniFileName WRITE SetIniFileName)
  Q_PROPERTY(QString IniSection READ IniSection WRITE SetIniSection)
  Q_PROPERTY(TWinMinMaxInfo* MinMaxInfo READ MinMaxInfo CONSTANT)
  Q_PROPERTY(TPlacementOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool PreventResize READ PreventResize WRITE SetPreventResize)
  Q_PROPERTY(TPlacementRegRoot RegistryRoot READ RegistryRoot WRITE SetRegistryRoot)
  Q_PROPERTY(bool UseRegistry READ UseRegistry WRITE SetUseRegistry)
  Q_PROPERTY(int Version READ Version WRITE SetVersion)
 public:
  enum TPlacementOption { fpState = 1, fpPosition = 2, fpActiveControl = 4 };
  Q_DECLARE_FLAGS(TPlacementOptions, TPlacementOption)
  Q_FLAG(TPlacementOptions)
  enum TPlacementRegRoot {
    prCurrentUser,
    prLocalMachine,
    prCurrentConfig,
    prClassesRoot,
    prUsers,
    prDynData
  };
  Q_ENUM(TPlacementRegRoot)

  // owner: the form (or another object) this component belongs to; it becomes the parent.
  explicit TFormPlacement(QObject* owner);
  ~TFormPlacement() override;

  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  QString IniFileName() const { return iniFileName_; }
  void SetIniFileName(const QString& name) { iniFileName_ = name; }
  QString IniSection() const { return iniSection_; }
  void SetIniSection(const QString& section) { iniSection_ = section; }
  TWinMinMaxInfo* MinMaxInfo() const { return minMaxInfo_; }
  void SetMinMaxInfo(const TWinMinMaxInfo& info) { minMaxInfo_->Assign(info); }
  TPlacementOptions Options() const { return options_; }
  void SetOptions(TPlacementOptions options) { options_ = options; }
  bool PreventResize() const { return preventResize_; }
  void SetPreventResize(bool prevent);
  TPlacementRegRoot RegistryRoot() const { return registryRoot_; }
  void SetRegistryRoot(TPlacementRegRoot root) { registryRoot_ = root; }
  bool UseRegistry() const { return useRegistry_; }
  void SetUseRegistry(bool use) { useRegistry_ = use; }
  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }

  std::function<void(TFormPlacement&)> OnSavePlacement;
  std::function<void(TFormPlacement&)> OnRestorePlacement;

  void SaveFormState();
  void RestoreFormState();
  bool Restored() const { return restored_; }
  bool Saved() const { return saved_; }
  // IniSection, or the owner's default section name.
  QString SectionName() const;
  // The storage object while a save or restore runs, else nullptr.
  TKitCustomIniFile* StorageObject() const { return storage_.get(); }
  QWidget* Form() const;

  QString ReadSectionString(const QString& key, const QString& defaultValue);
  void WriteSectionString(const QString& key, const QString& value);
  int ReadSectionInteger(const QString& key, int defaultValue);
  void WriteSectionInteger(const QString& key, int value);

  // Applies PreventResize and the non-zero limits of MinMaxInfo to the form's window.
  void UpdatePlacementLimits();

 protected:
  virtual void WritePlacement();
  virtual void ReadPlacement();
  virtual QString ReadStorageString(const QString& section, const QString& key,
                                    const QString& defaultValue);
  virtual void WriteStorageString(const QString& section, const QString& key, const QString& value);
  // Runs once, when the form is first shown: the form has all its components by then.
  virtual void Loaded() {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  void MarkRestored() { restored_ = true; }
  // The save of a form that goes away without having been allowed to close.
  void SaveOnDestroy();

 private:
  friend class TIniLink;
  friend class TWinMinMaxInfo;
  class StorageScope;
  void OpenStorage(bool forWrite);
  void CloseStorage();
  void ReportError(const std::exception& e) const;

  QPointer<QWidget> form_;  // the owner when it is a form
  bool active_ = true;
  QString iniFileName_;
  QString iniSection_;
  TWinMinMaxInfo* minMaxInfo_;  // child object
  TPlacementOptions options_;
  bool preventResize_ = false;
  TPlacementRegRoot registryRoot_ = prCurrentUser;
  bool useRegistry_ = false;
  int version_ = 0;
  std::unique_ptr<TKitCustomIniFile> storage_;
  bool storageForWrite_ = false;
  std::vector<TIniLink*> links_;  // borrowed; each link unlinks itself when destroyed
  bool restored_ = false;
  bool saved_ = false;
  bool destroying_ = false;
  bool loaded_ = false;
  bool limitsApplied_ = false;
  QSize designMin_, designMax_;
  mutable QString sectionCache_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFormPlacement::TPlacementOptions)

// A named value kept between runs.
class TStoredValue {
 public:
  QString Name() const { return name_; }
  // Raises std::runtime_error "String list does not allow duplicates" for a taken name.
  void SetName(const QString& name);
  QVariant Value;
  // When set, the stored text is scrambled with it.
  QString KeyString;
  std::function<void(TStoredValue& sender, QVariant& value)> OnSave;
  std::function<void(TStoredValue& sender, QVariant& value)> OnRestore;

  void SaveValue();
  void RestoreValue();

 private:
  friend class TStoredValues;
  explicit TStoredValue(class TStoredValues* owner) : owner_(owner) {}
  QString ValueText() const;
  class TStoredValues* owner_;
  QString name_;
};

class TStoredValues {
 public:
  explicit TStoredValues(TFormStorage* storage) : storage_(storage) {}
  TFormStorage* Storage() const { return storage_; }
  // A new value; a duplicate name raises std::runtime_error.
  TStoredValue& Add(const QString& name);
  int Count() const { return int(items_.size()); }
  TStoredValue& Items(int index) const { return *items_[size_t(index)]; }
  int IndexOf(const QString& name) const;  // case-insensitive; -1 when absent
  TStoredValue* Find(const QString& name) const;
  void Delete(int index);
  void Clear() { items_.clear(); }
  virtual ~TStoredValues() = default;
  virtual void SaveAllValues();
  virtual void RestoreAllValues();

 private:
  TFormStorage* storage_;  // the owner
  std::vector<std::unique_ptr<TStoredValue>> items_;
};

class TFormStorage : public TFormPlacement {
  Q_OBJECT
  Q_PROPERTY(QStringList StoredProps READ StoredProps WRITE SetStoredProps)
 public:
  explicit TFormStorage(QObject* owner);
  ~TFormStorage() override;

  // Entries "Component.Property".
  QStringList StoredProps() const;
  void SetStoredProps(const QStringList& props);
  TStoredValues& StoredValues() { return storedValues_; }

  virtual void SaveStoredProps();
  virtual void RestoreStoredProps();

 protected:
  void WritePlacement() override;
  void ReadPlacement() override;
  void Loaded() override;

 private:
  friend class TStoredValue;
  void Watch(QObject* component);
  void ComponentDestroyed(QObject* component);
  TStoredList storedProps_;
  TStoredValues storedValues_{this};
};
