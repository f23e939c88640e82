// The expression language of table filters and of NTX key and FOR expressions: an SQL-style
// filter syntax with the xBase forms (.AND., .T., !) and xBase functions (SUBSTR, STUFF,
// STRTRAN, DTOS, STR, STRZERO, IIF, ...).
//
// TXdDBFFilterExpr keeps the parsed tree and binds field names through a TExprFieldSource;
// TXdDBFExprParser tokenises, parses, evaluates and turns values into fixed-width key texts.
//
// Grammar, lowest precedence first:
//   or_expr   := and_expr { OR and_expr }
//   and_expr  := not_expr { AND not_expr }
//   not_expr  := [NOT] compare
//   compare   := sum [ (= | <> | < | <= | > | >= | LIKE) sum | IS [NOT] NULL | IN "(" list ")" ]
//   sum       := term { (+ | -) term }              extended syntax only
//   term      := factor { (* | /) factor }          extended syntax only
//   factor    := function "(" args ")" | NULL | TRUE | FALSE | word | [name] | constant
//              | "(" or_expr ")"
// Parse errors raise EXdDbfError with the fixed texts of the language.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dbfengine/dbfexprvalue.h"
#include "platform/db/dbtypes.h"

class TDataSet;
class TField;

namespace dbfengine {

// What the expression reads: fields of the current record, by name. The table component
// implements it; tests use a fake. Must outlive the parser that borrows it.
struct TExprFieldInfo {
  int index = -1;  // handed back to FieldValue
  TFieldType dataType = ftUnknown;
  int width = 0;  // stored length in characters
  int decimals = 0;
};

class TExprFieldSource {
 public:
  virtual ~TExprFieldSource() = default;
  // upperName: the name as written, upper-cased. False when there is no such field.
  virtual bool FindField(const std::string& upperName, TExprFieldInfo& info) const = 0;
  // The value of the current record; Null when the field is null. asStored: texts as stored
  // (no trimming), for index keys.
  virtual TExprValue FieldValue(int index, bool asStored) = 0;
  // Default-value expressions store their result; the default refuses.
  virtual void SetFieldValue(int index, const TExprValue& value);
};

// The fields of a dataset as an expression sees them: by name, with the dataset's values of
// the record it points at (during filtering, the record under test). Width is the field's
// size; a table refines widths and decimals with its field definitions.
class TExprDataSetSource : public TExprFieldSource {
 public:
  explicit TExprDataSetSource(::TDataSet& dataSet) : dataSet_(dataSet) {}  // borrowed
  bool FindField(const std::string& upperName, TExprFieldInfo& info) const override;
  TExprValue FieldValue(int index, bool asStored) override;
  void SetFieldValue(int index, const TExprValue& value) override;

 protected:
  // Width and decimals of a field found by name; the default takes the field's size.
  virtual void FieldSize(const ::TField& field, int& width, int& decimals) const;
  ::TField* FieldAt(int index) const;

 private:
  ::TDataSet& dataSet_;
};

// Parser options.
enum : unsigned { poExtSyntax = 1, poAggregate = 2, poDefaultExpr = 4 };
// Filter options.
enum : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };

enum class TExprNodeKind : uint8_t { enField = 0, enConst = 1, enOperator = 2, enFunc = 3 };
enum class TExprOperator : uint8_t {
  toNOTHING,
  toISBLANK,
  toNOTBLANK,
  toEQ,
  toNE,
  toGT,
  toLT,
  toGE,
  toLE,
  toNOT,
  toAND,
  toOR,
  toADD,
  toSUB,
  toMUL,
  toDIV,
  toLIKE,
  toIN,
  toASSIGN,
};
enum class TExprScope : uint8_t { esRecord = 0, esAggregate = 1, esConst = 2 };

struct TDBFExprNode {
  TExprNodeKind kind = TExprNodeKind::enConst;
  bool partial = false;  // = compares only the shorter length
  TExprOperator op = TExprOperator::toNOTHING;
  TExprValue value;  // constant
  std::string name;  // field or function name, upper-cased
  int func = -1;     // function number of enFunc
  TDBFExprNode* left = nullptr;
  TDBFExprNode* right = nullptr;
  TFieldType dataType = ftUnknown;
  int keyLength = 0;
  int keyWidth = 0;
  int keyDecimals = 0;
  std::vector<TDBFExprNode*> args;  // IN list, function arguments
  TExprScope scope = TExprScope::esRecord;
  TExprFieldInfo field;  // enField
  int height = 1;        // longest path to a leaf; bounds the evaluator's recursion
};

class TXdDBFFilterExpr {
 public:
  // source is borrowed (may be null: every field reference then fails).
  explicit TXdDBFFilterExpr(TExprFieldSource* source) : source_(source) {}
  virtual ~TXdDBFFilterExpr();
  TXdDBFFilterExpr(const TXdDBFFilterExpr&) = delete;
  TXdDBFFilterExpr& operator=(const TXdDBFFilterExpr&) = delete;

  TDBFExprNode* Root() const { return root_; }
  unsigned FilterOptions() const { return filterOptions_; }

 protected:
  void ClearTree();
  // Nodes deeper than this are refused, so hostile texts cannot exhaust the stack.
  static constexpr int kMaxHeight = 400;
  TDBFExprNode* NewNode(TExprNodeKind kind, std::initializer_list<TDBFExprNode*> children = {});
  TDBFExprNode* NewFieldNode(const std::string& name);
  TDBFExprNode* NewCompareNode(TExprOperator op, TDBFExprNode* left, TDBFExprNode* right);
  TDBFExprNode* NewArithNode(TExprOperator op, TDBFExprNode* left, TDBFExprNode* right);
  TDBFExprNode* NewLogicNode(TExprOperator op, TDBFExprNode* left, TDBFExprNode* right);
  void CombineScope(TDBFExprNode* node, const TDBFExprNode* a, const TDBFExprNode* b);

  TExprFieldSource* source_;  // borrowed
  unsigned filterOptions_ = 0;
  unsigned parserOptions_ = poExtSyntax;
  TDBFExprNode* root_ = nullptr;

 private:
  std::vector<std::unique_ptr<TDBFExprNode>> nodes_;  // every node of the tree
};

class TXdDBFExprParser : public TXdDBFFilterExpr {
 public:
  // A non-empty text is parsed at once as a filter.
  TXdDBFExprParser(TExprFieldSource* source, const std::string& fieldName = std::string(),
                   unsigned parserOptions = poExtSyntax, unsigned filterOptions = 0,
                   const std::string& text = std::string());

  // Text in the table's code page. Filter: the result must be Boolean; the expression is
  // evaluated once and the value kept. Key: any type.
  void ParseFilterExpression(const std::string& text, unsigned filterOptions = 0,
                             const std::string& fieldName = std::string(),
                             unsigned parserOptions = poExtSyntax);
  void ParseKeyExpression(const std::string& text, unsigned filterOptions = 0,
                          const std::string& fieldName = std::string(),
                          unsigned parserOptions = poExtSyntax);
  void ParseFilterExpression(const QString& text, unsigned filterOptions = 0);
  void ParseFilterExpression(const char* text, unsigned filterOptions = 0) {
    ParseFilterExpression(std::string(text), filterOptions);
  }

  TExprValue Evaluate();
  // Key text of the current record (fixed width for fields, numbers and dates).
  std::string EvaluateKey();
  // Key from supplied values: fieldNames separated by ";", values by position.
  void EvaluateKeyWithValues(const std::string& fieldNames, const std::vector<TExprValue>& values,
                             std::string& key, char padChar = ' ');

  void CountLeadingFields(const std::string& fieldNames, int& leading, int& total) const;
  std::string GetFieldNames() const;  // "NAME;CODE;"

  int KeyWidth() const { return root_ ? root_->keyWidth : 0; }
  int KeyDecimals() const { return root_ ? root_->keyDecimals : 0; }
  int KeyLength() const { return root_ ? root_->keyLength : 0; }
  uint32_t HashValue() const { return hash_; }
  TExprValueType KeyValueType() const { return keyValueType_; }
  const TExprValue& LastResult() const { return lastResult_; }
  const std::string& LastKey() const { return lastKey_; }

  char PadChar = ' ';
  bool KeyMode = false;  // index parsers: field values padded to their stored width
  bool NoPad = false;    // null or short texts stay as they are

 private:
  enum TokenKind : uint8_t;
  struct Token;
  class Lexer;

  void Parse(const std::string& text, unsigned filterOptions, const std::string& fieldName,
             unsigned parserOptions, bool filter);
  // Operands from the level below joined left to right by the logical operator word.
  TDBFExprNode* ParseLogicChain(Lexer& lx, const char* word, TExprOperator op,
                                TDBFExprNode* (TXdDBFExprParser::*operand)(Lexer&));
  TDBFExprNode* ParseOr(Lexer& lx);
  TDBFExprNode* ParseAnd(Lexer& lx);
  TDBFExprNode* ParseNot(Lexer& lx);
  TDBFExprNode* ParseCompare(Lexer& lx);
  TDBFExprNode* ParseSum(Lexer& lx);
  TDBFExprNode* ParseTerm(Lexer& lx);
  struct ArithOperator {
    TokenKind kind;
    TExprOperator op;
  };
  TDBFExprNode* ParseArithmetic(Lexer& lx, ArithOperator first, ArithOperator second,
                                TDBFExprNode* (TXdDBFExprParser::*operand)(Lexer&));
  TDBFExprNode* ParseFactor(Lexer& lx);
  TDBFExprNode* ParseFunction(Lexer& lx, int func, const std::string& name);
  std::vector<TDBFExprNode*> ParseList(Lexer& lx, bool allowEmpty);

  TExprValue Execute(TDBFExprNode* node);
  TExprValue ExecuteField(TDBFExprNode* node);
  TExprValue ExecuteOperator(TDBFExprNode* node);
  TExprValue ExecuteFunction(TDBFExprNode* node);
  bool PartialEqual(const TDBFExprNode* node, const TExprValue& a, const TExprValue& b) const;
  std::string KeyText(const TExprValue& v);
  std::string Pad(int n) const;
  void Walk(const TDBFExprNode* node, std::vector<const TDBFExprNode*>& fields) const;

  TExprValue lastResult_;
  std::string lastKey_;
  uint32_t hash_ = 0;
  TExprValueType keyValueType_ = TExprValueType::Unassigned;
  // values mode (EvaluateKeyWithValues)
  bool valuesMode_ = false;
  std::vector<std::string> valueNames_;
  const std::vector<TExprValue>* values_ = nullptr;
  int depth_ = 0;  // recursion guard
};

}  // namespace dbfengine
