#include "dbfengine/indexbaseexpr.h"

namespace dbfengine {

TXdIndexParserExpression::TXdIndexParserExpression(TExprFieldSource* source,
                                                   const std::string& text, bool condition)
    : source_(source), parser_(source) {
  if (condition) {
    parser_.ParseFilterExpression(text);
  } else {
    parser_.KeyMode = true;  // field values padded to their stored width
    parser_.ParseKeyExpression(text);
  }
}

std::vector<QString> TXdIndexParserExpression::FieldReferences() const {
  std::vector<QString> names;
  for (const QString& n : QString::fromStdString(parser_.GetFieldNames()).split(u';'))
    if (!n.isEmpty()) names.push_back(n);
  return names;
}

std::string TXdIndexParserExpression::KeyFromValues(const QString& fieldNames,
                                                    const QVariantList& values) {
  // Each value takes the type of the field it stands for, so dates and numbers format as
  // the record's own would.
  const QStringList names = fieldNames.split(u';');
  std::vector<TExprValue> converted;
  for (int i = 0; i < values.size(); ++i) {
    TExprFieldInfo info;
    const std::string name = i < names.size() ? names[i].trimmed().toUpper().toStdString() : "";
    if (!source_ || !source_->FindField(name, info)) info.dataType = ftUnknown;
    converted.push_back(VariantToExprValue(values[i], info.dataType));
  }
  std::string key;
  parser_.EvaluateKeyWithValues(fieldNames.toStdString(), converted, key);
  return key;
}

}  // namespace dbfengine
