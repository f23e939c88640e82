// Dataset routines shared by the kit's data-aware components: the scanning locate, the
// empty-or-closed test, the field-layout store, the database-error raiser and the single-field
// locate objects.
#pragma once

#include "platform/db/dbtypes.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QObject;
class TDataSet;
namespace dbe {
class TTable;
}
class TField;
class TKitCustomIniFile;

// Finds a record by walking the dataset from the first record; True when a matching record is
// current afterwards. Nothing found: the dataset stays where it was.
bool ScanLocate(TDataSet& dataSet, const QString& keyFields, const QVariant& keyValues,
                TLocateOptions options);
bool RecordMatchesKeys(const std::vector<TField*>& fields, const QVariant& keyValues,
                       TLocateOptions options);
bool FieldMatchesValue(const TField& field, const QVariant& value, TLocateOptions options);

bool DataSetIsEmptyOrClosed(const TDataSet& dataSet);

// The section of a dataset's layout: the default section of its owner form, else its Name.
QString DataSetLayoutSection(const TDataSet& dataSet, const QObject* owner = nullptr);
QString LayoutSectionOrDefault(const TDataSet& dataSet, const QString& section,
                               const QObject* owner = nullptr);
// Writes "<index>,<display width>,<visible>" under the dataset's name followed by each field's
// name; restoring keeps present values for missing or malformed entries.
void SaveFieldLayout(const TDataSet& dataSet, TKitCustomIniFile* iniObject, const QString& section,
                     const QObject* owner = nullptr);
void RestoreFieldLayout(TDataSet& dataSet, TKitCustomIniFile* iniObject, const QString& section,
                        bool restoreVisible, const QObject* owner = nullptr);

[[noreturn]] void RaiseDatabaseError(const QString& message);

// A single-field search: the current record when it already holds the value, else a key search
// when the dataset offers one, else the dataset's own locate (filter), else a plain scan. When
// nothing is found the dataset goes back to the record where the search began.
class TLocateObject {
 public:
  TLocateObject() = default;
  virtual ~TLocateObject() = default;
  TLocateObject(const TLocateObject&) = delete;
  TLocateObject& operator=(const TLocateObject&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);  // borrowed; must outlive the searches
  bool IndexSwitch = true;             // a key search may use another index than the current
  // Exact: the whole text must match, else its start; non-text fields always search exactly as
  // typed and case-sensitively. Errors of the browse check or an unknown field reach the caller.
  bool Locate(const QString& keyField, const QString& keyValue, bool exact, bool caseSensitive);

 protected:
  virtual void ValidateLookupValue() {}
  virtual void DataSetSwitched() {}
  virtual bool LocateByFilter();
  virtual bool LocateByKey() { return false; }
  virtual bool LocateByScan();
  virtual bool KeySearchPossible() { return false; }
  virtual bool FilterSearchPossible();
  // Whether the lookup field (or field, the same field of a clone) of the current record holds
  // the lookup value.
  bool FieldHoldsValue() const;
  bool FieldHoldsValue(const TField& field) const;

  TField* lookupField_ = nullptr;
  QString lookupValue_;
  QVariant nativeValue_;  // the value in the field's own type, when ValidateLookupValue made it
  bool lookupExact_ = false, caseSensitive_ = false;

 private:
  TDataSet* dataSet_ = nullptr;
};

// The kit's locate object. On a table of the database engine a case-sensitive search (or any
// search of a number) of a field with a tag of its own is a key search, on the table itself
// when that tag is its order, else on a clone of its cursor; an inexact search of a number
// filters a clone. The table then moves to the record found. Other datasets use their own
// Locate. The lookup value is first checked against the field's type.
class TDBLocate : public TLocateObject {
 protected:
  void ValidateLookupValue() override;
  bool LocateByFilter() override;
  bool LocateByKey() override;
  bool KeySearchPossible() override;
  bool FilterSearchPossible() override;

 private:
  bool KeySearch(dbe::TTable& table, TField& field);
};

// The locate-object factory; TDBLocate unless replaced.
using TLocateObjectFactory = std::unique_ptr<TLocateObject> (*)();
void SetLocateObjectFactory(TLocateObjectFactory factory);
std::unique_ptr<TLocateObject> CreateLocateObject(TDataSet* dataSet);
