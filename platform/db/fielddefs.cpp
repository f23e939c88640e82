#include "platform/db/fielddefs.h"

#include "platform/db/dberrors.h"

#include <algorithm>

TFieldDef::TFieldDef(TFieldDefs* owner, const QString& name, TFieldType type, int size,
                     bool required, int fieldNo)
    : owner_(owner),
      name_(name),
      dataType_(type),
      size_(size),
      required_(required),
      fieldNo_(fieldNo) {}

int TFieldDef::Index() const {
  for (int i = 0; i < owner_->Count(); ++i)
    if (owner_->Items(i) == this) return i;
  return -1;
}

TFieldDef* TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
  if (!name.isEmpty() && IndexOf(name) >= 0)
    DatabaseError(QString::fromLatin1(dbmsg::SDuplicateFieldName).arg(name));
  items_.push_back(std::make_unique<TFieldDef>(this, name, type, size, required, Count() + 1));
  return items_.back().get();
}

TFieldDef* TFieldDefs::AddFieldDef() {
  items_.push_back(std::make_unique<TFieldDef>(this, QString(), ftUnknown, 0, false, Count() + 1));
  return items_.back().get();
}

void TFieldDefs::Clear() {
  items_.clear();
  updated_ = false;
}

TFieldDef* TFieldDefs::Items(int index) const {
  if (index < 0 || index >= Count()) DatabaseError(QString::fromLatin1(dbmsg::SFieldIndexError));
  return items_[static_cast<size_t>(index)].get();
}

int TFieldDefs::IndexOf(const QString& name) const {
  // Case folding keeps a name's length: only names as long as the one sought are compared.
  for (int i = 0; i < Count(); ++i) {
    const QString& n = items_[static_cast<size_t>(i)]->Name();
    if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TFieldDef* TFieldDefs::Find(const QString& name) const {
  const int i = IndexOf(name);
  if (i < 0) DatabaseError(QString::fromLatin1(dbmsg::SFieldNotFound).arg(name));
  return items_[static_cast<size_t>(i)].get();
}

QStringList TFieldDefs::GetItemNames() const {
  QStringList names;
  for (const auto& def : items_) names << def->Name();
  return names;
}
