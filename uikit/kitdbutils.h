// Dataset routines shared by the kit's data-aware components: the scanning locate, the
// empty-or-closed test, the field-layout store and the database-error raiser.
#pragma once

#include "platform/db/dbtypes.h"

#include <QString>
#include <QVariant>
#include <vector>

class QObject;
class TDataSet;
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
