// Published properties of components turned into text values and back: the properties are
// the meta-object properties of QObjects, stored under "<component>_<property>" keys.
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// A list of items with their own properties (columns of a grid...), stored item by item.
class TKitCollection : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual int Count() const = 0;
  virtual QObject* Item(int index) const = 0;
  virtual QObject* Add() = 0;
  virtual void Clear() = 0;
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
};

// The data properties of one object, from its meta-object at construction.
class TPropInfoList {
 public:
  explicit TPropInfoList(const QObject* object);
  int Count() const { return int(props_.size()); }
  const QMetaProperty& Items(int index) const { return props_[size_t(index)]; }
  // Case-insensitive; nullptr when absent.
  const QMetaProperty* Find(const QString& name) const;

 private:
  std::vector<QMetaProperty> props_;
};

// An entry of a stored-property list: the entry text and the component it names.
struct TStoredItem {
  QString text;
  QObject* object = nullptr;  // borrowed; cleared when the component is destroyed
};
using TStoredList = std::vector<TStoredItem>;

class TPropsStorage {
 public:
  using ReadStringFn = std::function<QString(const QString& section, const QString& key,
                                             const QString& defaultValue)>;
  using WriteStringFn =
      std::function<void(const QString& section, const QString& key, const QString& value)>;
  using EraseSectionFn = std::function<void(const QString& section)>;

  virtual ~TPropsStorage() = default;

  QObject* AObject = nullptr;  // the object whose properties are handled (borrowed)
  QString Prefix;
  QString Section;
  QObject* Owner = nullptr;  // the form while a list is processed (borrowed)
  ReadStringFn OnReadString;
  WriteStringFn OnWriteString;
  EraseSectionFn OnEraseSection;

  // Stores or loads the properties named in list ("Component.Property") of the owner's
  // components.
  void StoreObjectProperties(QObject* owner, TStoredList& list);
  void LoadObjectProperties(QObject* owner, TStoredList& list);
  // Every data property of AObject.
  void StoreProperties();
  void LoadProperties();
  // One property of AObject under the key StoredKeyName(keyName).
  void StoreProperty(const QMetaProperty& prop, const QString& keyName);
  void LoadProperty(const QMetaProperty& prop, const QString& keyName);

  virtual QString ReadValue(const QString& key, const QString& defaultValue);
  virtual void WriteValue(const QString& key, const QString& value);
  virtual void ClearSection(const QString& section);
  virtual QString StoredKeyName(const QString& propName) const { return Prefix + propName; }
  virtual TPropsStorage* NewStorage() const { return new TPropsStorage; }

  // The property's value as text ("" for class-valued ones) and back.
  QString PropertyToText(const QMetaProperty& prop) const;
  void TextToProperty(const QMetaProperty& prop, const QString& text);

 private:
  TPropsStorage* Child(QObject* object, const QString& prefix, const QString& section) const;
  void StoreStringList(const QMetaProperty& prop, const QString& key);
  void LoadStringList(const QMetaProperty& prop, const QString& key);
  void StoreCollection(TKitCollection* collection, const QString& key);
  void LoadCollection(TKitCollection* collection, const QString& key);
  QString ComponentReferenceText(const QObject* component) const;
  QObject* FindComponentReference(const QString& text) const;
};

// Stored-list entries.
QString JoinStoredItem(const QString& component, const QString& property);
bool SplitStoredItem(const QString& entry, QString& component, QString& property);
QString RenameStoredItem(const QString& entry, const QString& newComponentName);
// fromForm: resolve each entry's component by name among the owner's components, deleting
// entries that do not parse or name none; else rewrite entries with their component's
// current name, deleting those without one.
void BindStoredList(QObject* owner, TStoredList& list, bool fromForm);
// A component of owner by name (owner's descendants), or nullptr.
QObject* FindOwnedComponent(const QObject* owner, const QString& name);
// The first open form, then the first data module (object of the application), so named.
QObject* FindFormOrModule(const QString& name);
