#include "uikit/kitdbutils.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/apputils.h"
#include "uikit/kitlocale.h"
#include "uikit/kitengineutils.h"
#include "uikit/kitstrutils.h"

namespace {

bool IsTextField(const TField& field) {
  const TFieldType t = field.DataType();
  return t == ftString || t == ftFixedChar || t == ftWideString;
}

}  // namespace

bool FieldMatchesValue(const TField& field, const QVariant& value, TLocateOptions options) {
  if (IsTextField(field)) {
    const QString key = value.toString();
    QString text = field.AsString();
    if (options & loPartialKey) text.truncate(key.size());
    if (options & loCaseInsensitive)
      return QString::localeAwareCompare(text.toLower(), key.toLower()) == 0;
    return QString::localeAwareCompare(text, key) == 0;
  }
  if (field.IsNull() || !value.isValid()) return false;
  try {
    return field.Value() == field.ToNative(value);
  } catch (const std::exception&) {
    return false;  // a key that is no value of this field's type matches nothing
  }
}

bool RecordMatchesKeys(const std::vector<TField*>& fields, const QVariant& keyValues,
                       TLocateOptions options) {
  if (fields.size() == 1) return FieldMatchesValue(*fields[0], keyValues, options);
  const QVariantList values = keyValues.toList();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i >= size_t(values.size())) return false;
    if (!FieldMatchesValue(*fields[i], values[int(i)], options)) return false;
  }
  return true;
}

bool ScanLocate(TDataSet& dataSet, const QString& keyFields, const QVariant& keyValues,
                TLocateOptions options) {
  dataSet.CheckBrowseMode();
  if (dataSet.Bof() && dataSet.Eof()) return false;
  std::vector<TField*> fields;
  for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    fields.push_back(dataSet.FieldByName(name.trimmed()));
  if (RecordMatchesKeys(fields, keyValues, options)) return true;

  dataSet.DisableControls();
  const TBookmark start = dataSet.GetBookmark();
  bool found = false;
  auto restore = [&] {
    if (!start.isEmpty() && dataSet.BookmarkValid(start)) dataSet.GotoBookmark(start);
  };
  try {
    dataSet.First();
    while (!dataSet.Eof()) {
      if (RecordMatchesKeys(fields, keyValues, options)) {
        found = true;
        break;
      }
      dataSet.Next();
    }
    if (!found) restore();
  } catch (...) {
    try {
      restore();
    } catch (...) {
      // The first error is the one to report.
    }
    dataSet.EnableControls();
    throw;
  }
  dataSet.EnableControls();
  return found;
}

bool DataSetIsEmptyOrClosed(const TDataSet& dataSet) {
  return !dataSet.Active() || (dataSet.Bof() && dataSet.Eof());
}

QString DataSetLayoutSection(const TDataSet& dataSet, const QObject* owner) {
  if (owner && IsKitForm(owner)) return DefaultSectionName(owner);
  return dataSet.Name();
}

QString LayoutSectionOrDefault(const TDataSet& dataSet, const QString& section,
                               const QObject* owner) {
  return section.isEmpty() ? DataSetLayoutSection(dataSet, owner) : section;
}

void SaveFieldLayout(const TDataSet& dataSet, TKitCustomIniFile* iniObject, const QString& section,
                     const QObject* owner) {
  const QString sec = LayoutSectionOrDefault(dataSet, section, owner);
  for (TField* f : dataSet.Fields())
    StorageWriteString(iniObject, sec, dataSet.Name() + f->FieldName(),
                       QStringLiteral("%1,%2,%3")
                           .arg(f->Index())
                           .arg(f->DisplayWidth())
                           .arg(f->Visible() ? 1 : 0));
}

void RestoreFieldLayout(TDataSet& dataSet, TKitCustomIniFile* iniObject, const QString& section,
                        bool restoreVisible, const QObject* owner) {
  const QString sec = LayoutSectionOrDefault(dataSet, section, owner);
  const TCharSet delims(" ,");
  struct Wanted {
    TField* field;
    int index;
  };
  std::vector<Wanted> wanted;
  for (TField* f : dataSet.Fields()) {
    Wanted w{f, f->Index()};
    const QString text = StorageReadString(iniObject, sec, dataSet.Name() + f->FieldName(), {});
    if (!text.isEmpty()) {
      bool ok = false;
      const int index = NthWord(1, text, delims).toInt(&ok);
      if (ok) w.index = index;
      const int width = NthWord(2, text, delims).toInt(&ok);
      if (ok) f->SetDisplayWidth(width);
      const int visible = NthWord(3, text, delims).toInt(&ok);
      if (ok && restoreVisible) f->SetVisible(visible != 0);
    }
    wanted.push_back(w);
  }
  const int count = dataSet.Fields().Count();
  for (int pos = 0; pos < count; ++pos)
    for (const Wanted& w : wanted)
      if (w.index == pos) {
        w.field->SetIndex(pos);
        break;
      }
}

void RaiseDatabaseError(const QString& message) {
  DatabaseError(message);
}

// ---- locate objects ----

namespace {

// The hourglass while a search runs, when there is a screen to show it on.
class WaitCursor {
 public:
  WaitCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~WaitCursor() {
    if (on_) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool on_;
};

std::unique_ptr<TLocateObject> MakeDBLocate() {
  return std::make_unique<TDBLocate>();
}
TLocateObjectFactory g_locateFactory = &MakeDBLocate;

}  // namespace

void TLocateObject::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  dataSet_ = dataSet;
  DataSetSwitched();
}

bool TLocateObject::FieldHoldsValue() const {
  return FieldHoldsValue(*lookupField_);
}

bool TLocateObject::FieldHoldsValue(const TField& field) const {
  if (nativeValue_.isValid() && lookupExact_ && !IsTextField(field))
    return !field.IsNull() && field.Value() == nativeValue_;
  QString text = field.Text();
  if (!lookupExact_) text.truncate(lookupValue_.size());
  if (caseSensitive_) return QString::localeAwareCompare(text, lookupValue_) == 0;
  return QString::localeAwareCompare(text.toLower(), lookupValue_.toLower()) == 0;
}

bool TLocateObject::LocateByScan() {
  dataSet_->First();
  while (!dataSet_->Eof()) {
    if (FieldHoldsValue()) return true;
    dataSet_->Next();
  }
  return false;
}

bool TLocateObject::FilterSearchPossible() {
  const TFieldKind kind = lookupField_->FieldKind();
  return kind == fkData || kind == fkInternalCalc;
}

bool TLocateObject::LocateByFilter() {
  WaitCursor wait;
  TLocateOptions options;
  if (!caseSensitive_) options |= loCaseInsensitive;
  if (!lookupExact_) options |= loPartialKey;
  const QVariant value = lookupValue_.isEmpty() ? QVariant() : QVariant(lookupValue_);
  return dataSet_->Locate(lookupField_->FieldName(), value, options);
}

bool TLocateObject::Locate(const QString& keyField, const QString& keyValue, bool exact,
                           bool caseSensitive) {
  if (!dataSet_) return false;
  dataSet_->CheckBrowseMode();
  lookupField_ = dataSet_->FieldByName(keyField);
  lookupValue_ = keyValue;
  nativeValue_ = QVariant();
  lookupExact_ = exact;
  caseSensitive_ = caseSensitive;
  if (!IsTextField(*lookupField_)) {
    caseSensitive_ = true;
    try {
      ValidateLookupValue();
    } catch (const EDatabaseError&) {
      return false;  // no record can hold a value the field cannot take
    }
  }
  if (dataSet_->Bof() && dataSet_->Eof()) return false;
  if (FieldHoldsValue()) return true;
  const TBookmark start = dataSet_->GetBookmark();
  dataSet_->DisableControls();
  bool found = false;
  try {
    if (KeySearchPossible())
      found = LocateByKey();
    else if (FilterSearchPossible())
      found = LocateByFilter();
    else
      found = LocateByScan();
    if (!found && !start.isEmpty() && dataSet_->BookmarkValid(start)) dataSet_->GotoBookmark(start);
  } catch (...) {
    dataSet_->EnableControls();
    throw;
  }
  dataSet_->EnableControls();
  return found;
}

void TDBLocate::ValidateLookupValue() {
  const QString v = lookupValue_;
  switch (lookupField_->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return;  // compared as the field shows them
    case ftString:
    case ftFixedChar:
    case ftWideString:
      nativeValue_ = v;
      return;
    case ftBoolean: {
      const QChar c = v.isEmpty() ? QChar() : v[0];
      nativeValue_ = c == QLatin1Char('1') || c.toUpper() == QLatin1Char('T') ||
                     c.toUpper() == QLatin1Char('Y');
      return;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
      bool ok = false;
      const qlonglong n = v.trimmed().toLongLong(&ok);
      if (!ok)
        DatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                          .arg(v, lookupField_->DisplayLabel()));
      nativeValue_ = lookupField_->ToNative(n);
      return;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
      double d = 0;
      if (!KitTextToFloat(v.trimmed(), d))
        DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(v));
      if (lookupField_->DataType() == ftBCD || lookupField_->DataType() == ftFMTBcd)
        d = QString::number(d, 'f', lookupField_->Size()).toDouble();
      nativeValue_ = lookupField_->ToNative(d);
      return;
    }
    case ftBytes:
    case ftVarBytes:
      nativeValue_ = v.toLatin1().left(lookupField_->Size());
      return;
    default:
      DatabaseError(QStringLiteral("Invalid field type"));
  }
}

namespace {

// A table of the database engine, whose cursor can be cloned; null for other datasets.
dbe::TTable* EngineTable(TDataSet* dataSet) {
  return dynamic_cast<dbe::TTable*>(dataSet);
}

// A clone needs a second handle on the file, which an exclusive table does not allow.
bool CursorCanBeCloned(const dbe::TTable& table) {
  return !table.Exclusive();
}

// Moves table to the record a clone found; false when the table does not show that record
// (its own filter or range hides it).
bool MoveToCloneRecord(dbe::TTable& table, dbe::TTable& clone) {
  const int recNo = clone.RecNo();
  if (recNo <= 0) return false;
  table.SetRecNo(recNo);
  return table.RecNo() == recNo;
}

}  // namespace

// A key search: the lookup value in the table's search key, then the exact key, or the nearest
// one that holds the value at its start.
bool TDBLocate::KeySearch(dbe::TTable& table, TField& field) {
  table.SetKey();
  try {
    if (nativeValue_.isValid() && !IsTextField(field))
      field.SetValue(nativeValue_);
    else
      field.SetAsString(lookupValue_);
  } catch (...) {
    table.Cancel();  // out of the key state, so the table can go back to where it was
    throw;
  }
  if (lookupExact_) return table.GotoKey();
  table.GotoNearest();
  return !table.Eof() && FieldHoldsValue(field);
}

// Exact searches and text fields are the dataset's own Locate. The start of a number's shown
// text has no key or Locate option: engine tables filter a clone of their cursor on it, other
// datasets are walked.
bool TDBLocate::LocateByFilter() {
  try {
    if (IsTextField(*lookupField_)) return TLocateObject::LocateByFilter();
    if (lookupExact_) {
      if (!nativeValue_.isValid()) return TLocateObject::LocateByFilter();
      WaitCursor wait;
      return DataSet()->Locate(lookupField_->FieldName(), nativeValue_, {});
    }
    dbe::TTable* table = EngineTable(DataSet());
    if (!table || !CursorCanBeCloned(*table)) return LocateByScan();
    WaitCursor wait;
    TCloneDbDataset clone;
    clone.SetReadOnly(true);
    clone.TakeCursorOf(*table, true);
    TField* field = clone.FieldByName(lookupField_->FieldName());
    clone.OnFilterRecord = [this, field](TDataSet&, bool& accept) {
      accept = FieldHoldsValue(*field);
    };
    clone.SetFiltered(true);
    clone.First();
    return !clone.Eof() && MoveToCloneRecord(*table, clone);
  } catch (const std::exception&) {
    return false;
  }
}

bool TDBLocate::LocateByKey() {
  try {
    dbe::TTable* table = EngineTable(DataSet());
    if (!table) return false;
    table->CheckBrowseMode();
    const QString name = lookupField_->FieldName();
    if (table->KeyFieldNames() == QStringList{name.toUpper()})
      return KeySearch(*table, *table->FieldByName(name));
    TCloneTable clone;
    clone.SetReadOnly(true);
    clone.TakeCursorOf(*table, true);
    clone.SetIndexFieldNames(name);
    return KeySearch(clone, *clone.FieldByName(name)) && MoveToCloneRecord(*table, clone);
  } catch (const std::exception&) {
    return false;
  }
}

// A tag keeps its keys' case, so only a case-sensitive search may use it; an expression tag
// or one over several fields gives no key of the field alone.
bool TDBLocate::KeySearchPossible() {
  dbe::TTable* table = EngineTable(DataSet());
  if (!table || !table->Active()) return false;
  const QString name = lookupField_->FieldName();
  const QStringList key = table->KeyFieldNames();
  if (!key.contains(name.toUpper()) && !IndexSwitch) return false;
  // Any other order is searched on a clone.
  if (key != QStringList{name.toUpper()} && !CursorCanBeCloned(*table)) return false;
  if (!lookupExact_ && !IsTextField(*lookupField_)) return false;
  if (!caseSensitive_) return false;
  const dbe::TDbeIndexDefs& defs = table->IndexDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const dbe::TDbeIndexDef& d = defs.Items(i);
    if ((d.Options & dbe::ixExpression) || !d.Expression.isEmpty() || !d.Filter.isEmpty()) continue;
    if (d.Fields.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Engine tables accept a record filter on any cursor; other datasets have their own Locate.
bool TDBLocate::FilterSearchPossible() {
  return true;
}

void SetLocateObjectFactory(TLocateObjectFactory factory) {
  g_locateFactory = factory ? factory : &MakeDBLocate;
}

std::unique_ptr<TLocateObject> CreateLocateObject(TDataSet* dataSet) {
  std::unique_ptr<TLocateObject> object = g_locateFactory();
  object->SetDataSet(dataSet);
  return object;
}
