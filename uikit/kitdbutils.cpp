#include "uikit/kitdbutils.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/apputils.h"
#include "uikit/kitlocale.h"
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
  if (nativeValue_.isValid() && lookupExact_ && !IsTextField(*lookupField_))
    return !lookupField_->IsNull() && lookupField_->Value() == nativeValue_;
  QString text = lookupField_->Text();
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

// The engine's filter on a cloned cursor has no counterpart here: the dataset's own Locate
// serves every search, and it leaves the dataset on the record found.
bool TDBLocate::LocateByFilter() {
  try {
    if (IsTextField(*lookupField_)) return TLocateObject::LocateByFilter();
    if (!lookupExact_) return LocateByScan();  // the start of the shown text
    if (!nativeValue_.isValid()) return TLocateObject::LocateByFilter();
    WaitCursor wait;
    return DataSet()->Locate(lookupField_->FieldName(), nativeValue_, {});
  } catch (const std::exception&) {
    return false;
  }
}

bool TDBLocate::LocateByKey() {
  return false;
}

bool TDBLocate::KeySearchPossible() {
  return false;  // no engine table with key search behind these datasets
}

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
