// Tokeniser, parser and type rules of the expression language. Evaluation and key texts are
// in dbfexpreval.cpp.
#include "dbfengine/dbfexpr.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexprfuncs.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace dbfengine {

namespace {

[[noreturn]] void Fail(const std::string& message) {
  throw EXdDbfError(message);
}
[[noreturn]] void TypeMismatch() {
  Fail("Type mismatch in expression");
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0x81 && c <= 0xFE);
}
bool IsWordChar(unsigned char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '[' || c == ']';
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

enum class Cat { Text, Number, Temporal, Boolean, Blob, Unknown };

Cat CategoryOf(TFieldType t) {
  if (IsTextFieldType(t)) return Cat::Text;
  if (IsNumericFieldType(t)) return Cat::Number;
  if (IsTemporalFieldType(t)) return Cat::Temporal;
  if (t == ftBoolean) return Cat::Boolean;
  return t == ftUnknown ? Cat::Unknown : Cat::Blob;
}

bool IsConst(const TDBFExprNode* n) {
  return n->scope == TExprScope::esConst;
}

// A constant leaf takes the type of what it is compared with; its value follows so that the
// evaluator compares like with like.
void RetypeConst(TDBFExprNode* c, const TDBFExprNode* other) {
  c->dataType = other->dataType;
  c->keyLength = other->keyLength;
  c->keyWidth = other->keyWidth;
  c->keyDecimals = other->keyDecimals;
  if (c->kind != TExprNodeKind::enConst || c->value.IsEmpty()) return;
  TExprValue& v = c->value;
  switch (CategoryOf(other->dataType)) {
    case Cat::Text:
      // Number constants keep the text they were written with.
      v = TExprValue::MakeString(v.type == TExprValueType::Float ? c->name : v.AsText());
      break;
    case Cat::Number:
      v = TExprValue::MakeFloat(v.AsFloat());
      break;
    case Cat::Boolean:
      v = TExprValue::MakeBoolean(v.AsBoolean());
      break;
    case Cat::Temporal: {
      const TExprValueType t = other->dataType == ftDate   ? TExprValueType::Date
                               : other->dataType == ftTime ? TExprValueType::Time
                                                           : TExprValueType::DateTime;
      v = TExprValue::MakeTemporal(t, v.AsDays());
      break;
    }
    default:
      break;
  }
}

}  // namespace

void TExprFieldSource::SetFieldValue(int, const TExprValue&) {
  Fail("TXdDBFExprParser.Execute: Field cannot be modified");
}

// ---- dataset fields -------------------------------------------------------------------------

bool TExprDataSetSource::FindField(const std::string& upperName, TExprFieldInfo& info) const {
  TField* f = dataSet_.FindField(AnsiToQString(upperName));
  if (!f) return false;
  // A data field is bound by its number, which moving fields in the list (SetIndex) leaves
  // alone; the list position would then name another field. Other fields keep their position,
  // encoded below -1.
  info.index = f->FieldNo() > 0 ? f->FieldNo() - 1 : -2 - f->Index();
  info.dataType = f->DataType();
  FieldSize(*f, info.width, info.decimals);
  return true;
}

void TExprDataSetSource::FieldSize(const TField& field, int& width, int& decimals) const {
  width = field.Size();
  decimals = 0;
}

TField* TExprDataSetSource::FieldAt(int index) const {
  const TFields& fields = dataSet_.Fields();
  if (index >= 0) {
    // Fields stay in number order unless moved: the direct look first.
    if (index < fields.Count() && fields[index]->FieldNo() == index + 1) return fields[index];
    if (TField* f = fields.FieldByNumber(index + 1)) return f;
  } else if (index <= -2 && -2 - index < fields.Count()) {
    return fields[-2 - index];
  }
  Fail("Field index out of range");
}

TExprValue TExprDataSetSource::FieldValue(int index, bool) {
  TField* f = FieldAt(index);
  return VariantToExprValue(f->Value(), f->DataType());
}

void TExprDataSetSource::SetFieldValue(int index, const TExprValue& value) {
  FieldAt(index)->SetValue(ExprValueToVariant(value));
}

// ---- tree -----------------------------------------------------------------------------------

TXdDBFFilterExpr::~TXdDBFFilterExpr() = default;

void TXdDBFFilterExpr::ClearTree() {
  root_ = nullptr;
  nodes_.clear();
}

TDBFExprNode* TXdDBFFilterExpr::NewNode(TExprNodeKind kind,
                                        std::initializer_list<TDBFExprNode*> children) {
  auto node = std::make_unique<TDBFExprNode>();
  node->kind = kind;
  for (const TDBFExprNode* c : children)
    if (c) node->height = std::max(node->height, c->height + 1);
  if (node->height > kMaxHeight) Fail("Expression is too complex");
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

TDBFExprNode* TXdDBFFilterExpr::NewFieldNode(const std::string& name) {
  const std::string upper = Upper(name);
  TExprFieldInfo info;
  if (!source_ || !source_->FindField(upper, info)) Fail("Field '" + name + "' not found");
  TDBFExprNode* n = NewNode(TExprNodeKind::enField);
  n->name = upper;
  n->field = info;
  n->dataType = info.dataType;
  n->keyLength = n->keyWidth = info.width;
  n->keyDecimals = info.decimals;
  n->scope = TExprScope::esRecord;
  return n;
}

void TXdDBFFilterExpr::CombineScope(TDBFExprNode* node, const TDBFExprNode* a,
                                    const TDBFExprNode* b) {
  const TExprScope sa = a->scope;
  const TExprScope sb = b ? b->scope : TExprScope::esConst;
  if ((sa == TExprScope::esAggregate && sb == TExprScope::esRecord) ||
      (sb == TExprScope::esAggregate && sa == TExprScope::esRecord))
    Fail("Operation cannot mix aggregate value with record-varying value");
  if (sa == TExprScope::esConst && sb == TExprScope::esConst)
    node->scope = TExprScope::esConst;
  else if (sa == TExprScope::esAggregate || sb == TExprScope::esAggregate)
    node->scope = TExprScope::esAggregate;
  else
    node->scope = TExprScope::esRecord;
}

TDBFExprNode* TXdDBFFilterExpr::NewCompareNode(TExprOperator op, TDBFExprNode* left,
                                               TDBFExprNode* right) {
  const bool leftBlob = CategoryOf(left->dataType) == Cat::Blob;
  const bool rightBlob = right && CategoryOf(right->dataType) == Cat::Blob;
  if (op == TExprOperator::toLIKE && leftBlob && !rightBlob) {
    if (IsConst(right)) {
      right->dataType = ftString;
      if (right->kind == TExprNodeKind::enConst && right->value.type == TExprValueType::Float)
        right->value = TExprValue::MakeString(right->name);
    }
  } else if (leftBlob || rightBlob) {
    TypeMismatch();
  }
  if (right && !(op == TExprOperator::toLIKE && leftBlob)) {
    const Cat lc = CategoryOf(left->dataType), rc = CategoryOf(right->dataType);
    if (IsConst(left) && !IsConst(right)) {
      if (lc == Cat::Temporal && rc == Cat::Text)
        right->dataType = left->dataType;
      else
        RetypeConst(left, right);
    } else if (IsConst(right) && !IsConst(left)) {
      if (rc == Cat::Temporal && lc == Cat::Text)
        left->dataType = right->dataType;
      else
        RetypeConst(right, left);
    }
  }
  return NewLogicNode(op, left, right);
}

TDBFExprNode* TXdDBFFilterExpr::NewArithNode(TExprOperator op, TDBFExprNode* left,
                                             TDBFExprNode* right) {
  Cat lc = CategoryOf(left->dataType), rc = CategoryOf(right->dataType);
  // NULL and the other untyped constants take the other side's type.
  if (lc == Cat::Unknown && IsConst(left)) lc = rc;
  if (rc == Cat::Unknown && IsConst(right)) rc = lc;
  const bool addSub = op == TExprOperator::toADD || op == TExprOperator::toSUB;
  TFieldType result = ftUnknown;
  if (lc == Cat::Number && rc == Cat::Number) {
    result = ftFloat;
  } else if (lc == Cat::Text && rc == Cat::Text && op == TExprOperator::toADD) {
    result = ftString;
  } else if (addSub && lc == Cat::Temporal && rc == Cat::Number) {
    result = op == TExprOperator::toADD ? ftDateTime : left->dataType;
  } else if (op == TExprOperator::toADD && lc == Cat::Number && rc == Cat::Temporal) {
    result = ftDateTime;
  } else if (op == TExprOperator::toSUB && lc == Cat::Temporal && rc == Cat::Temporal) {
    result = ftFloat;
  } else if (op == TExprOperator::toSUB && lc == Cat::Text && rc == Cat::Temporal) {
    if (left->kind == TExprNodeKind::enConst) RetypeConst(left, right);
    left->dataType = right->dataType;
    result = ftFloat;
  } else if (op == TExprOperator::toSUB && lc == Cat::Temporal && rc == Cat::Text) {
    if (right->kind == TExprNodeKind::enConst) RetypeConst(right, left);
    right->dataType = left->dataType;
    result = ftFloat;
  } else if (addSub && lc == Cat::Text && rc == Cat::Number && IsConst(left)) {
    TDBFExprNode as;
    as.dataType = ftDateTime;
    RetypeConst(left, &as);
    result = ftDateTime;
  } else if (addSub && lc == Cat::Number && rc == Cat::Text && IsConst(right)) {
    TDBFExprNode as;
    as.dataType = ftDateTime;
    RetypeConst(right, &as);
    result = ftDateTime;
  } else {
    TypeMismatch();
  }
  TDBFExprNode* n = NewNode(TExprNodeKind::enOperator, {left, right});
  n->op = op;
  n->left = left;
  n->right = right;
  n->dataType = result;
  CombineScope(n, left, right);
  return n;
}

TDBFExprNode* TXdDBFFilterExpr::NewLogicNode(TExprOperator op, TDBFExprNode* left,
                                             TDBFExprNode* right) {
  TDBFExprNode* n = NewNode(TExprNodeKind::enOperator, {left, right});
  n->op = op;
  n->left = left;
  n->right = right;
  n->dataType = ftBoolean;
  n->keyLength = n->keyWidth = 1;
  CombineScope(n, left, right);
  return n;
}

// ---- tokens ---------------------------------------------------------------------------------

enum TXdDBFExprParser::TokenKind : uint8_t {
  etEnd,
  etSymbol,   // word: field reference, keyword or function name
  etName,     // [field name]
  etLiteral,  // quoted text
  etNumber,
  etLParen,
  etRParen,
  etComma,
  etADD,
  etSUB,
  etMUL,
  etDIV,
  etEQ,
  etNE,
  etGE,
  etLE,
  etGT,
  etLT,
  etLIKE,
  etIN,
  etISNULL,
  etISNOTNULL,
};

struct TXdDBFExprParser::Token {
  TokenKind kind = etEnd;
  std::string text;
  size_t end = 0;  // position just after the token
};

class TXdDBFExprParser::Lexer {
 public:
  explicit Lexer(const std::string& text) : s_(text) { Next(); }

  const Token& Cur() const { return cur_; }
  TokenKind Kind() const { return cur_.kind; }
  bool IsWord(const char* w) const { return cur_.kind == etSymbol && Upper(cur_.text) == w; }
  // The token in quotes, as messages quote it.
  std::string Quoted() const {
    return cur_.kind == etEnd ? std::string("nothing") : "'" + cur_.text + "'";
  }
  // Next non-blank character after the current token.
  char PeekChar() const {
    size_t p = cur_.end;
    while (p < s_.size() && static_cast<unsigned char>(s_[p]) <= 32) ++p;
    return p < s_.size() ? s_[p] : '\0';
  }

  void Next() {
    prev_ = cur_.kind;
    cur_ = Scan();
  }

 private:
  unsigned char At(size_t p) const { return p < s_.size() ? static_cast<unsigned char>(s_[p]) : 0; }

  void SkipBlanks() {
    for (;;) {
      while (pos_ < s_.size() && At(pos_) <= 32) ++pos_;
      if (At(pos_) == '/' && At(pos_ + 1) == '*') {
        const size_t close = s_.find("*/", pos_ + 2);
        if (close == std::string::npos)
          Fail("Invalid filter expression character: '" + std::string(1, s_[pos_]) + "'");
        pos_ = close + 2;
        continue;
      }
      return;
    }
  }

  std::string ReadLetters(size_t& p) const {
    const size_t start = p;
    while (p < s_.size() && ((At(p) >= 'A' && At(p) <= 'Z') || (At(p) >= 'a' && At(p) <= 'z'))) ++p;
    return Upper(s_.substr(start, p - start));
  }

  // IS must be followed by NULL or NOT NULL.
  TokenKind ScanIs() {
    size_t p = pos_;
    while (p < s_.size() && At(p) <= 32) ++p;
    std::string w = ReadLetters(p);
    bool negated = false;
    if (w == "NOT") {
      negated = true;
      while (p < s_.size() && At(p) <= 32) ++p;
      w = ReadLetters(p);
    }
    if (w != "NULL") Fail("Invalid use of keyword");
    pos_ = p;
    return negated ? etISNOTNULL : etISNULL;
  }

  Token Scan() {
    SkipBlanks();
    Token t;
    const size_t start = pos_;
    const unsigned char c = At(pos_);
    auto done = [&](TokenKind k) {
      t.kind = k;
      if (t.text.empty()) t.text = s_.substr(start, pos_ - start);
      t.end = pos_;
      return t;
    };
    if (pos_ >= s_.size()) return done(etEnd);
    const bool afterOperand = prev_ == etSymbol || prev_ == etName || prev_ == etLiteral ||
                              prev_ == etNumber || prev_ == etRParen;
    if (IsLetter(c)) {
      while (pos_ < s_.size() && IsWordChar(At(pos_))) ++pos_;
      const std::string w = Upper(s_.substr(start, pos_ - start));
      if (w == "LIKE") return done(etLIKE);
      if (w == "IN") return done(etIN);
      if (w == "IS") {
        const TokenKind k = ScanIs();
        t.text = k == etISNULL ? "IS NULL" : "IS NOT NULL";
        return done(k);
      }
      return done(etSymbol);
    }
    if (c == '.' && IsWordChar(At(pos_ + 1))) {
      ++pos_;
      while (pos_ < s_.size() && IsWordChar(At(pos_))) ++pos_;
      const std::string w = Upper(s_.substr(start, pos_ - start));
      static const char* const kDotted[][2] = {{".T.", "TRUE"}, {".F.", "FALSE"}, {".AND.", "AND"},
                                               {".OR.", "OR"},  {".XOR.", "XOR"}, {".NOT.", "NOT"}};
      for (const auto& d : kDotted)
        if (w == d[0]) t.text = d[1];
      return done(etSymbol);
    }
    if (c == '!') {
      ++pos_;
      t.text = "NOT";
      return done(etSymbol);
    }
    if (c == '[') {
      const size_t close = s_.find(']', pos_ + 1);
      if (close == std::string::npos) Fail("Unterminated field name");
      t.text = s_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      return done(etName);
    }
    if (c == '\'' || c == '"') {
      ++pos_;
      for (;;) {
        if (pos_ >= s_.size()) Fail("Unterminated string constant");
        if (At(pos_) == c) {
          if (At(pos_ + 1) != c) break;
          ++pos_;  // a doubled quote stands for one
        }
        if (t.text.size() < 256) t.text += s_[pos_];
        ++pos_;
      }
      ++pos_;
      t.kind = etLiteral;
      t.end = pos_;
      return t;
    }
    // A digit always starts a number; after an operand the parser then reports the text
    // as incorrectly terminated rather than silently reading it as a minus sign.
    if (IsDigit(c) || (c == '-' && !afterOperand)) {
      ++pos_;
      while (pos_ < s_.size() && (IsDigit(At(pos_)) || At(pos_) == '+' || At(pos_) == '-' ||
                                  At(pos_) == '.' || At(pos_) == 'E' || At(pos_) == 'e'))
        ++pos_;
      return done(etNumber);
    }
    // Each two-character operator stands before its first character alone.
    static const std::pair<std::string_view, TokenKind> kOperators[] = {
        {"<=", etLE}, {"<>", etNE},    {"<", etLT},     {">=", etGE},   {">", etGT},
        {"-", etSUB}, {"(", etLParen}, {")", etRParen}, {",", etComma}, {"+", etADD},
        {"*", etMUL}, {"/", etDIV},    {"=", etEQ}};
    for (const auto& [text, kind] : kOperators) {
      if (s_.compare(pos_, text.size(), text) != 0) continue;
      pos_ += text.size();
      return done(kind);
    }
    Fail("Invalid filter expression character: '" + std::string(1, static_cast<char>(c)) + "'");
  }

  const std::string& s_;
  size_t pos_ = 0;
  Token cur_;
  TokenKind prev_ = etEnd;
};

// ---- parser ---------------------------------------------------------------------------------

TXdDBFExprParser::TXdDBFExprParser(TExprFieldSource* source, const std::string& fieldName,
                                   unsigned parserOptions, unsigned filterOptions,
                                   const std::string& text)
    : TXdDBFFilterExpr(source) {
  parserOptions_ = parserOptions;
  filterOptions_ = filterOptions;
  if (!text.empty()) ParseFilterExpression(text, filterOptions, fieldName, parserOptions);
}

void TXdDBFExprParser::ParseFilterExpression(const QString& text, unsigned filterOptions) {
  ParseFilterExpression(QStringToAnsi(text), filterOptions);
}

void TXdDBFExprParser::ParseFilterExpression(const std::string& text, unsigned filterOptions,
                                             const std::string& fieldName, unsigned parserOptions) {
  Parse(text, filterOptions, fieldName, parserOptions, true);
}

void TXdDBFExprParser::ParseKeyExpression(const std::string& text, unsigned filterOptions,
                                          const std::string& fieldName, unsigned parserOptions) {
  Parse(text, filterOptions, fieldName, parserOptions, false);
}

void TXdDBFExprParser::Parse(const std::string& text, unsigned filterOptions,
                             const std::string& fieldName, unsigned parserOptions, bool filter) {
  ClearTree();
  lastResult_ = TExprValue();
  filterOptions_ = filterOptions;
  parserOptions_ = parserOptions;
  depth_ = 0;
  try {
    Lexer lx(text);
    TDBFExprNode* root = ParseOr(lx);
    if (lx.Kind() != etEnd) Fail("Filter expression incorrectly terminated");
    if (filter) {
      if (parserOptions & poAggregate) {
        if (root->scope != TExprScope::esAggregate)
          Fail("Expression is not an aggregate expression");
      } else if (root->scope == TExprScope::esAggregate) {
        Fail("Aggregate expressions not allowed in filters");
      }
      if (parserOptions & poDefaultExpr) {
        TDBFExprNode* target = NewFieldNode(fieldName);
        const Cat a = CategoryOf(target->dataType), b = CategoryOf(root->dataType);
        if (b != Cat::Unknown && (a != b || a == Cat::Blob)) TypeMismatch();
        TDBFExprNode* assign = NewNode(TExprNodeKind::enOperator, {target, root});
        assign->op = TExprOperator::toASSIGN;
        assign->left = target;
        assign->right = root;
        assign->dataType = target->dataType;
        assign->scope = TExprScope::esRecord;
        root = assign;
      }
      if (!(parserOptions & (poAggregate | poDefaultExpr)) && root->dataType != ftBoolean)
        Fail("Incorrectly formed filter expression");
    }
    root_ = root;
    if (filter) lastResult_ = Evaluate();
  } catch (...) {
    ClearTree();
    throw;
  }
}

TDBFExprNode* TXdDBFExprParser::ParseLogicChain(
    Lexer& lx, const char* word, TExprOperator op,
    TDBFExprNode* (TXdDBFExprParser::*operand)(Lexer&)) {
  TDBFExprNode* left = (this->*operand)(lx);
  while (lx.IsWord(word)) {
    lx.Next();
    left = NewLogicNode(op, left, (this->*operand)(lx));
  }
  return left;
}

TDBFExprNode* TXdDBFExprParser::ParseOr(Lexer& lx) {
  return ParseLogicChain(lx, "OR", TExprOperator::toOR, &TXdDBFExprParser::ParseAnd);
}

TDBFExprNode* TXdDBFExprParser::ParseAnd(Lexer& lx) {
  return ParseLogicChain(lx, "AND", TExprOperator::toAND, &TXdDBFExprParser::ParseNot);
}

TDBFExprNode* TXdDBFExprParser::ParseNot(Lexer& lx) {
  if (!lx.IsWord("NOT")) return ParseCompare(lx);
  lx.Next();
  return NewLogicNode(TExprOperator::toNOT, ParseCompare(lx), nullptr);
}

TDBFExprNode* TXdDBFExprParser::ParseCompare(Lexer& lx) {
  TDBFExprNode* left = ParseSum(lx);
  // The binary comparisons: one operand more on the right.
  static const std::pair<TokenKind, TExprOperator> kBinary[] = {
      {etEQ, TExprOperator::toEQ},    {etNE, TExprOperator::toNE}, {etLT, TExprOperator::toLT},
      {etLE, TExprOperator::toLE},    {etGT, TExprOperator::toGT}, {etGE, TExprOperator::toGE},
      {etLIKE, TExprOperator::toLIKE}};
  for (const auto& [kind, op] : kBinary) {
    if (lx.Kind() != kind) continue;
    lx.Next();
    return NewCompareNode(op, left, ParseSum(lx));
  }
  switch (lx.Kind()) {
    case etISNULL:
    case etISNOTNULL: {
      const TExprOperator isOp =
          lx.Kind() == etISNULL ? TExprOperator::toISBLANK : TExprOperator::toNOTBLANK;
      lx.Next();
      return NewLogicNode(isOp, left, nullptr);
    }
    case etIN: {
      lx.Next();
      if (lx.Kind() != etLParen) Fail("'(' expected but " + lx.Quoted() + " found");
      lx.Next();
      std::vector<TDBFExprNode*> items = ParseList(lx, true);
      if (items.empty()) Fail("IN predicate list may not be empty");
      TDBFExprNode* n = NewCompareNode(TExprOperator::toIN, left, nullptr);
      for (TDBFExprNode* item : items) {
        if (CategoryOf(item->dataType) == Cat::Blob) TypeMismatch();
        if (IsConst(item) && !IsConst(left)) RetypeConst(item, left);
        n->height = std::max(n->height, item->height + 1);
        CombineScope(n, n, item);
      }
      n->args = std::move(items);
      return n;
    }
    default:
      return left;
  }
}

TDBFExprNode* TXdDBFExprParser::ParseSum(Lexer& lx) {
  return ParseArithmetic(lx, {etADD, TExprOperator::toADD}, {etSUB, TExprOperator::toSUB},
                         &TXdDBFExprParser::ParseTerm);
}

TDBFExprNode* TXdDBFExprParser::ParseTerm(Lexer& lx) {
  return ParseArithmetic(lx, {etMUL, TExprOperator::toMUL}, {etDIV, TExprOperator::toDIV},
                         &TXdDBFExprParser::ParseFactor);
}

// One level of left-associative arithmetic: operands of the next level joined by either of
// the level's two operators.
TDBFExprNode* TXdDBFExprParser::ParseArithmetic(
    Lexer& lx, ArithOperator first, ArithOperator second,
    TDBFExprNode* (TXdDBFExprParser::*operand)(Lexer&)) {
  TDBFExprNode* left = (this->*operand)(lx);
  while (lx.Kind() == first.kind || lx.Kind() == second.kind) {
    if (!(parserOptions_ & poExtSyntax)) Fail("Arithmetic in filter expressions not supported");
    const TExprOperator op = lx.Kind() == first.kind ? first.op : second.op;
    lx.Next();
    left = NewArithNode(op, left, (this->*operand)(lx));
  }
  return left;
}

TDBFExprNode* TXdDBFExprParser::ParseFactor(Lexer& lx) {
  // Nesting through parentheses and calls recurses before any node exists.
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& depth) : d(depth) {
      if (++d > kMaxHeight) Fail("Expression is too complex");
    }
    ~DepthGuard() { --d; }
  } guard(depth_);

  const Token t = lx.Cur();
  switch (t.kind) {
    case etSymbol: {
      const std::string w = Upper(t.text);
      const int func = FindExprFunction(w);
      if (func >= 0 && (parserOptions_ & poExtSyntax) && lx.PeekChar() == '(') {
        lx.Next();
        return ParseFunction(lx, func, w);
      }
      lx.Next();
      if (w == "NULL" || w == "TRUE" || w == "FALSE") {
        TDBFExprNode* n = NewNode(TExprNodeKind::enConst);
        n->value = w == "NULL" ? TExprValue::MakeNull() : TExprValue::MakeBoolean(w == "TRUE");
        n->name = w;
        n->scope = TExprScope::esConst;
        n->keyLength = n->keyWidth = 1;
        return n;
      }
      return NewFieldNode(t.text);
    }
    case etName:
      lx.Next();
      return NewFieldNode(t.text);
    case etLiteral: {
      lx.Next();
      TDBFExprNode* n = NewNode(TExprNodeKind::enConst);
      n->value = TExprValue::MakeString(t.text);
      n->dataType = ftString;
      n->scope = TExprScope::esConst;
      n->keyLength = n->keyWidth = static_cast<int>(t.text.size());
      return n;
    }
    case etNumber: {
      lx.Next();
      double v = 0;
      if (!TextToFloat(t.text, v)) Fail("'" + t.text + "' is not a valid floating point value");
      TDBFExprNode* n = NewNode(TExprNodeKind::enConst);
      n->value = TExprValue::MakeFloat(v);
      n->name = t.text;
      n->dataType = ftFloat;
      n->scope = TExprScope::esConst;
      const size_t dot = t.text.find('.');
      n->keyLength = n->keyWidth = static_cast<int>(t.text.size());
      n->keyDecimals = dot == std::string::npos ? 0 : static_cast<int>(t.text.size() - dot - 1);
      return n;
    }
    case etLParen: {
      lx.Next();
      TDBFExprNode* n = ParseOr(lx);
      if (lx.Kind() != etRParen) Fail("')' expected but " + lx.Quoted() + " found");
      lx.Next();
      return n;
    }
    default:
      break;
  }
  Fail("Expression expected but " + lx.Quoted() + " found");
}

std::vector<TDBFExprNode*> TXdDBFExprParser::ParseList(Lexer& lx, bool allowEmpty) {
  std::vector<TDBFExprNode*> items;
  if (allowEmpty && lx.Kind() == etRParen) {
    lx.Next();
    return items;
  }
  for (;;) {
    items.push_back(ParseOr(lx));
    if (lx.Kind() == etComma) {
      lx.Next();
      continue;
    }
    if (lx.Kind() == etRParen) {
      lx.Next();
      return items;
    }
    Fail("')' or ',' expected but " + lx.Quoted() + " found");
  }
}

TDBFExprNode* TXdDBFExprParser::ParseFunction(Lexer& lx, int func, const std::string& name) {
  // Current token: "(".
  lx.Next();
  TDBFExprNode* n = nullptr;
  std::vector<TDBFExprNode*> args;
  if (func == kFnCOUNT && lx.Kind() == etMUL) {
    lx.Next();
    if (lx.Kind() != etRParen) Fail("')' expected but " + lx.Quoted() + " found");
    lx.Next();
  } else {
    args = ParseList(lx, true);
    if (args.empty() && func != kFnGETDATE) TypeMismatch();
  }
  n = NewNode(TExprNodeKind::enFunc);
  n->name = name;
  n->func = func;
  n->scope = func == kFnGETDATE ? TExprScope::esConst : TExprScope::esRecord;
  bool allConst = !args.empty();
  for (TDBFExprNode* a : args) {
    n->height = std::max(n->height, a->height + 1);
    if (a->scope == TExprScope::esAggregate && !IsAggregateFunction(func))
      n->scope = TExprScope::esAggregate;
    allConst = allConst && IsConst(a);
  }
  if (n->height > kMaxHeight) Fail("Expression is too complex");
  if (IsAggregateFunction(func))
    n->scope = TExprScope::esAggregate;
  else if (allConst)
    n->scope = TExprScope::esConst;
  n->dataType = FunctionResultType(func, args.empty() ? ftUnknown : args[0]->dataType);
  n->args = std::move(args);
  return n;
}

}  // namespace dbfengine
