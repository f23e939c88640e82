#include "uikit/kitprops.h"

#include "uikit/apputils.h"
#include "uikit/kitstrutils.h"
#include "uikit/kitutils.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QMetaEnum>
#include <QWidget>
#include <map>
#include <memory>

namespace {

enum class Kind {
  Skip,
  Integer,
  Int64,
  Char,
  Enum,
  Bool,
  Float,
  String,
  Set,
  Variant,
  Color,
  DateTime,
  StringList,
  Class
};

Kind KindOf(const QMetaProperty& prop) {
  if (prop.isFlagType()) return Kind::Set;
  if (prop.isEnumType()) return Kind::Enum;
  const QMetaType type = prop.metaType();
  switch (type.id()) {
    case QMetaType::Bool:
      return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return Kind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return Kind::Int64;
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return Kind::Char;
    case QMetaType::Float:
    case QMetaType::Double:
      return Kind::Float;
    case QMetaType::QString:
    case QMetaType::QByteArray:
      return Kind::String;
    case QMetaType::QStringList:
      return Kind::StringList;
    case QMetaType::QVariant:
      return Kind::Variant;
    case QMetaType::QColor:
      return Kind::Color;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
      return Kind::DateTime;
    default:
      break;
  }
  if (type.flags() & QMetaType::PointerToQObject) return Kind::Class;
  return Kind::Skip;
}

// Dates travel as the day count since 1899-12-30 with the time as its fraction.
const QDateTime kDateBase(QDate(1899, 12, 30), QTime(0, 0));

double DateTimeToDays(const QVariant& v) {
  QDateTime dt;
  if (v.userType() == QMetaType::QDate)
    dt = QDateTime(v.toDate(), QTime(0, 0));
  else if (v.userType() == QMetaType::QTime)
    dt = QDateTime(kDateBase.date(), v.toTime());
  else
    dt = v.toDateTime();
  if (!dt.isValid()) return 0.0;
  return double(kDateBase.msecsTo(QDateTime(dt.date(), dt.time()))) / 86400000.0;
}

QVariant DaysToDateTime(double days, int typeId) {
  const QDateTime dt = kDateBase.addMSecs(qint64(days * 86400000.0 + (days < 0 ? -0.5 : 0.5)));
  if (typeId == QMetaType::QDate) return dt.date();
  if (typeId == QMetaType::QTime) return dt.time();
  return dt;
}

QString FloatText(double v, bool single) {
  return QString::number(v, 'g', single ? 7 : 15);
}

QObject* ObjectValue(const QMetaProperty& prop, const QObject* object) {
  const QVariant v = prop.read(object);
  return v.isValid() ? *static_cast<QObject* const*>(v.constData()) : nullptr;
}

bool WriteObjectValue(const QMetaProperty& prop, QObject* object, QObject* value) {
  const QMetaObject* wanted = prop.metaType().metaObject();
  if (value && wanted && !value->metaObject()->inherits(wanted)) return false;
  return prop.write(object, QVariant(prop.metaType(), &value));
}

}  // namespace

// ---- TPropInfoList ----

TPropInfoList::TPropInfoList(const QObject* object) {
  if (!object) return;
  const QMetaObject* mo = object->metaObject();
  for (int i = 0; i < mo->propertyCount(); ++i) {
    const QMetaProperty p = mo->property(i);
    if (!p.isReadable()) continue;
    // Sub-objects and collections are handled through their pointer even when read-only.
    if (!p.isWritable() && !(p.metaType().flags() & QMetaType::PointerToQObject)) continue;
    props_.push_back(p);
  }
}

const QMetaProperty* TPropInfoList::Find(const QString& name) const {
  for (const auto& p : props_)
    if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

// ---- TPropsStorage ----

QString TPropsStorage::ReadValue(const QString& key, const QString& defaultValue) {
  return OnReadString ? OnReadString(Section, key, defaultValue) : QString();
}

void TPropsStorage::WriteValue(const QString& key, const QString& value) {
  if (OnWriteString) OnWriteString(Section, key, value);
}

void TPropsStorage::ClearSection(const QString& section) {
  if (OnEraseSection) OnEraseSection(section);
}

TPropsStorage* TPropsStorage::Child(QObject* object, const QString& prefix,
                                    const QString& section) const {
  TPropsStorage* child = NewStorage();
  child->AObject = object;
  child->Prefix = prefix;
  child->Section = section;
  child->Owner = Owner;
  child->OnReadString = OnReadString;
  child->OnWriteString = OnWriteString;
  child->OnEraseSection = OnEraseSection;
  return child;
}

QString TPropsStorage::PropertyToText(const QMetaProperty& prop) const {
  const QVariant v = prop.read(AObject);
  switch (KindOf(prop)) {
    case Kind::Integer:
    case Kind::Int64:
      return QString::number(v.toLongLong());
    case Kind::Char:
      return v.userType() == QMetaType::QChar ? QString(v.toChar())
                                              : QString(QChar(v.toInt() & 0xFF));
    case Kind::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Enum:
      return QString::fromLatin1(prop.enumerator().valueToKey(v.toInt()));
    case Kind::Float:
      return FloatText(v.toDouble(), prop.metaType().id() == QMetaType::Float);
    case Kind::String:
      return v.toString();
    case Kind::Set: {
      const QMetaEnum e = prop.enumerator();
      const int value = v.toInt();
      QStringList names;
      for (int i = 0; i < e.keyCount(); ++i) {
        const int k = e.value(i);
        if (k != 0 && (k & (k - 1)) == 0 && (value & k)) names << QString::fromLatin1(e.key(i));
      }
      return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Kind::Variant:
      return v.value<QVariant>().toString();
    case Kind::Color:
      return QString::number(QColorToTColor(v.value<QColor>()));
    case Kind::DateTime:
      return FloatText(DateTimeToDays(v), false);
    case Kind::StringList:
    case Kind::Class:
    case Kind::Skip:
      break;
  }
  return QString();
}

void TPropsStorage::TextToProperty(const QMetaProperty& prop, const QString& text) {
  QObject* o = AObject;
  switch (KindOf(prop)) {
    case Kind::Integer:
    case Kind::Int64: {
      bool ok = false;
      const qlonglong n = text.toLongLong(&ok);
      prop.write(o, ok ? n : 0);
      break;
    }
    case Kind::Char:
      if (!text.isEmpty()) {
        if (prop.metaType().id() == QMetaType::QChar)
          prop.write(o, QVariant(text[0]));
        else
          prop.write(o, int(text[0].unicode() & 0xFF));
      }
      break;
    case Kind::Bool:
      if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        prop.write(o, true);
      else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        prop.write(o, false);
      break;
    case Kind::Enum: {
      const QMetaEnum e = prop.enumerator();
      for (int i = 0; i < e.keyCount(); ++i)
        if (text.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) {
          prop.write(o, e.value(i));
          break;
        }
      break;
    }
    case Kind::Float: {
      bool ok = false;
      const double d = text.toDouble(&ok);
      if (ok) prop.write(o, d);
      break;
    }
    case Kind::String:
      prop.write(o, text);
      break;
    case Kind::Set: {
      const QMetaEnum e = prop.enumerator();
      const TCharSet delims(" ,[]");
      int value = 0;
      for (int n = 1; n <= CountWords(text, delims); ++n) {
        bool ok = false;
        const int k = e.keyToValue(NthWord(n, text, delims).toLatin1().constData(), &ok);
        if (ok && k != 0 && (k & (k - 1)) == 0) value |= k;  // single members only
      }
      prop.write(o, value);
      break;
    }
    case Kind::Variant:
      prop.write(o, QVariant::fromValue(QVariant(text)));
      break;
    case Kind::Color: {
      bool ok = false;
      const uint c = text.toUInt(&ok);
      if (ok) prop.write(o, TColorToQColor(c));
      break;
    }
    case Kind::DateTime: {
      bool ok = false;
      const double d = text.toDouble(&ok);
      if (ok) prop.write(o, DaysToDateTime(d, prop.metaType().id()));
      break;
    }
    case Kind::StringList:
    case Kind::Class:
    case Kind::Skip:
      break;
  }
}

void TPropsStorage::StoreStringList(const QMetaProperty& prop, const QString& key) {
  const QStringList items = prop.read(AObject).toStringList();
  const QString sub = QStringLiteral("%1.%2").arg(Section, key);
  ClearSection(sub);
  if (items.isEmpty()) return;
  std::unique_ptr<TPropsStorage> s(Child(AObject, QString(), sub));
  s->WriteValue(QStringLiteral("Count"), QString::number(items.size()));
  for (int i = 0; i < items.size(); ++i) s->WriteValue(QStringLiteral("Item%1").arg(i), items[i]);
}

void TPropsStorage::LoadStringList(const QMetaProperty& prop, const QString& key) {
  const QString sub = QStringLiteral("%1.%2").arg(Section, key);
  std::unique_ptr<TPropsStorage> s(Child(AObject, QString(), sub));
  const int count = s->ReadValue(QStringLiteral("Count"), QStringLiteral("0")).toInt();
  if (count <= 0) return;
  QStringList items;
  for (int i = 0; i < count; ++i) items << s->ReadValue(QStringLiteral("Item%1").arg(i), QString());
  prop.write(AObject, items);
}

void TPropsStorage::StoreCollection(TKitCollection* collection, const QString& key) {
  const QString sub = QStringLiteral("%1.%2").arg(Section, key);
  ClearSection(sub);
  WriteValue(QStringLiteral("%1.%2").arg(key, QStringLiteral("Count")),
             QString::number(collection->Count()));
  for (int i = 0; i < collection->Count(); ++i) {
    std::unique_ptr<TPropsStorage> s(
        Child(collection->Item(i), QStringLiteral("Item%1_").arg(i), sub));
    s->StoreProperties();
  }
}

void TPropsStorage::LoadCollection(TKitCollection* collection, const QString& key) {
  const QString sub = QStringLiteral("%1.%2").arg(Section, key);
  collection->BeginUpdate();
  struct End {
    TKitCollection* c;
    ~End() { c->EndUpdate(); }
  } end{collection};
  bool ok = false;
  int count = ReadValue(QStringLiteral("%1.%2").arg(key, QStringLiteral("Count")),
                        QString::number(collection->Count()))
                  .toInt(&ok);
  if (!ok || count < 0) count = collection->Count();
  if (count != collection->Count()) {
    collection->Clear();
    for (int i = 0; i < count; ++i) collection->Add();
  }
  for (int i = 0; i < collection->Count(); ++i) {
    std::unique_ptr<TPropsStorage> s(
        Child(collection->Item(i), QStringLiteral("Item%1_").arg(i), sub));
    s->LoadProperties();
  }
}

QString TPropsStorage::ComponentReferenceText(const QObject* component) const {
  if (!component) return QStringLiteral("(null)");
  const QWidget* form = KitFormOf(component);
  const QObject* owner = form ? static_cast<const QObject*>(form) : component->parent();
  if (owner == component) owner = nullptr;
  if (!owner || owner == Owner) return component->objectName();
  QString ownerName = owner->objectName();
  if (ownerName.isEmpty()) {
    ownerName = KitClassName(owner);
    if (ownerName.startsWith(QLatin1Char('T'))) ownerName.remove(0, 1);
  }
  return ownerName + QLatin1Char('.') + component->objectName();
}

QObject* TPropsStorage::FindComponentReference(const QString& text) const {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot > 0) {
    QObject* owner = FindFormOrModule(text.left(dot));
    return owner ? FindOwnedComponent(owner, text.mid(dot + 1)) : nullptr;
  }
  return FindOwnedComponent(Owner, text);
}

void TPropsStorage::StoreProperty(const QMetaProperty& prop, const QString& keyName) {
  const QString key = StoredKeyName(keyName);
  const Kind kind = KindOf(prop);
  if (kind == Kind::Skip) return;
  if (kind == Kind::StringList) return StoreStringList(prop, key);
  if (kind == Kind::Class) {
    QObject* value = ObjectValue(prop, AObject);
    if (auto* collection = qobject_cast<TKitCollection*>(value))
      return StoreCollection(collection, key);
    if (value && value->parent() == AObject) {  // a sub-object: its own properties
      std::unique_ptr<TPropsStorage> s(Child(value, Prefix + keyName, Section));
      return s->StoreProperties();
    }
    return WriteValue(key, ComponentReferenceText(value));
  }
  const QString text = PropertyToText(prop).trimmed();
  if (!text.isEmpty() || kind == Kind::String || kind == Kind::Char) WriteValue(key, text);
}

void TPropsStorage::LoadProperty(const QMetaProperty& prop, const QString& keyName) {
  const QString key = StoredKeyName(keyName);
  const Kind kind = KindOf(prop);
  try {
    if (kind == Kind::Skip) return;
    if (kind == Kind::StringList) return LoadStringList(prop, key);
    if (kind == Kind::Class) {
      QObject* value = ObjectValue(prop, AObject);
      if (auto* collection = qobject_cast<TKitCollection*>(value))
        return LoadCollection(collection, key);
      if (value && value->parent() == AObject) {
        std::unique_ptr<TPropsStorage> s(Child(value, Prefix + keyName, Section));
        return s->LoadProperties();
      }
      if (!prop.isWritable()) return;
      const QString text = ReadValue(key, QString()).trimmed();
      if (text.isEmpty()) return;  // nothing stored: keep the reference
      if (text == QLatin1String("(null)")) {
        WriteObjectValue(prop, AObject, nullptr);
      } else if (QObject* found = FindComponentReference(text)) {
        WriteObjectValue(prop, AObject, found);
      }
      return;
    }
    const QString def = PropertyToText(prop);
    QString text;
    if (!def.isEmpty() || kind == Kind::String || kind == Kind::Char) text = ReadValue(key, def);
    TextToProperty(prop, text.trimmed());
  } catch (...) {
    // One bad value must not stop the others.
  }
}

void TPropsStorage::StoreProperties() {
  const TPropInfoList props(AObject);
  for (int i = 0; i < props.Count(); ++i)
    StoreProperty(props.Items(i), QString::fromLatin1(props.Items(i).name()));
}

void TPropsStorage::LoadProperties() {
  const TPropInfoList props(AObject);
  for (int i = 0; i < props.Count(); ++i)
    LoadProperty(props.Items(i), QString::fromLatin1(props.Items(i).name()));
}

namespace {
using PropLists = std::map<QObject*, std::unique_ptr<TPropInfoList>>;

template <typename Fn>
void ForEachStoredProperty(TPropsStorage& storage, QObject* owner, TStoredList& list, Fn fn) {
  BindStoredList(owner, list, false);
  storage.Owner = owner;
  PropLists lists;
  for (const auto& entry : list)
    if (!lists.count(entry.object))
      lists[entry.object] = std::make_unique<TPropInfoList>(entry.object);
  for (const auto& entry : list) {
    QString component, property;
    if (!SplitStoredItem(entry.text, component, property)) continue;
    const QMetaProperty* prop = lists[entry.object]->Find(property);
    if (!prop) continue;
    storage.AObject = entry.object;
    storage.Prefix = component + QLatin1Char('_');
    fn(*prop, property);
  }
}
}  // namespace

void TPropsStorage::StoreObjectProperties(QObject* owner, TStoredList& list) {
  ForEachStoredProperty(*this, owner, list, [this](const QMetaProperty& prop, const QString& name) {
    StoreProperty(prop, name);
  });
}

void TPropsStorage::LoadObjectProperties(QObject* owner, TStoredList& list) {
  ForEachStoredProperty(*this, owner, list, [this](const QMetaProperty& prop, const QString& name) {
    LoadProperty(prop, name);
  });
}

// ---- Stored lists ----

QString JoinStoredItem(const QString& component, const QString& property) {
  if (component.isEmpty() || property.isEmpty()) return QString();
  return component + QLatin1Char('.') + property;
}

bool SplitStoredItem(const QString& entry, QString& component, QString& property) {
  const qsizetype dot = entry.indexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  component = entry.left(dot).trimmed();
  property = entry.mid(dot + 1).trimmed();
  return !component.isEmpty() && !property.isEmpty();
}

QString RenameStoredItem(const QString& entry, const QString& newComponentName) {
  QString component, property;
  if (!SplitStoredItem(entry, component, property)) return entry;
  return JoinStoredItem(newComponentName, property);
}

QObject* FindOwnedComponent(const QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  const QList<QObject*> all = owner->findChildren<QObject*>();
  for (QObject* o : all)
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
  return nullptr;
}

void BindStoredList(QObject* owner, TStoredList& list, bool fromForm) {
  for (auto i = list.size(); i-- > 0;) {
    TStoredItem& entry = list[i];
    QString component, property;
    const bool parsed = SplitStoredItem(entry.text, component, property);
    if (fromForm) {
      QObject* found = parsed ? FindOwnedComponent(owner, component) : nullptr;
      if (found)
        entry.object = found;
      else
        list.erase(list.begin() + qsizetype(i));
    } else if (entry.object && parsed) {
      entry.text = JoinStoredItem(entry.object->objectName(), property);
    } else {
      list.erase(list.begin() + qsizetype(i));
    }
  }
}

QObject* FindFormOrModule(const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (IsKitForm(w) && w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
  if (QCoreApplication* app = QCoreApplication::instance())
    for (QObject* o : app->children())
      if (!o->isWidgetType() && o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
  return nullptr;
}
