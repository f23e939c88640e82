#include "uikit/kitdbutils.h"

#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/apputils.h"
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
