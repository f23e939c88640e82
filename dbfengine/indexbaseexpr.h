// The index's key and FOR expressions served by the expression parser.
#pragma once

#include "dbfengine/dbfexpr.h"
#include "dbfengine/indexbase.h"

namespace dbfengine {

class TXdIndexParserExpression : public TXdIndexExpression {
 public:
  // source: the table's fields, borrowed; must outlive the expression. text in the table's
  // code page; condition: a FOR expression, which must give a Boolean. Parse errors raise the
  // parser's messages.
  TXdIndexParserExpression(TExprFieldSource* source, const std::string& text, bool condition);

  std::string EvaluateKey() override { return parser_.EvaluateKey(); }
  uint32_t KeyHashCode() const override { return parser_.HashValue(); }
  bool EvaluateCondition() override { return parser_.Evaluate().AsBoolean(); }
  std::vector<QString> FieldReferences() const override;
  std::string KeyFromValues(const QString& fieldNames, const QVariantList& values) override;
  int KeyLength() const override { return parser_.KeyLength(); }

 private:
  TExprFieldSource* source_;
  TXdDBFExprParser parser_;
};

}  // namespace dbfengine
