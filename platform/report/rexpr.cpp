#include "platform/report/rexpr.h"

#include "platform/db/dbformat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool IsText(const QVariant& v) {
  return v.typeId() == QMetaType::QString;
}
bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}
double Num(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  if (IsText(v)) {
    double d = 0;
    return TryStrToFloat(v.toString().trimmed(), d) ? d : 0;
  }
  return v.toDouble();
}
bool Truth(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (IsText(v)) return !v.toString().isEmpty();
  return Num(v) != 0;
}
// A number used as a position or a count: outside the int range (or not a number) a cast
// would be undefined, and no text is that long anyway.
int Whole(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}
QString Txt(const QVariant& v) {
  return FormatReportValue(v, QString());
}

int Compare(const QVariant& a, const QVariant& b) {
  if ((IsNumber(a) || !a.isValid()) && (IsNumber(b) || !b.isValid())) {
    const double x = Num(a), y = Num(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
    return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
  return QString::compare(Txt(a), Txt(b));
}

[[noreturn]] void Fail(const QString& message) {
  throw ERptExprError(message);
}

}  // namespace

struct TRExpression::Node {
  enum Op { Const, Name, Call, Neg, Not, And, Or, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge };
  Op op = Const;
  QVariant value;  // Const
  QString name;    // Name, Call (upper case for calls)
  std::vector<std::unique_ptr<Node>> args;
  int depth = 1;  // levels of the tree below and including this node
  // Aggregate state of SUM/COUNT/MAX/MIN/AVERAGE.
  double sum = 0;
  int count = 0;
  QVariant extreme;
  bool IsAggregateCall() const {
    return op == Call && (name == u"SUM" || name == u"COUNT" || name == u"MAX" || name == u"MIN" ||
                          name == u"AVERAGE");
  }
};

namespace {

using Node = TRExpression::Node;
using NodePtr = std::unique_ptr<Node>;

// Parsing, evaluating and freeing a tree all recurse through its levels: a text of nested
// brackets or a long chain of operators is refused before it can exhaust the stack.
constexpr int kMaxDepth = 200;

class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) {}

  NodePtr Run() {
    NodePtr n = Or();
    Skip();
    if (p_ < s_.size()) Error();
    return n;
  }
  bool aggregate = false;

 private:
  [[noreturn]] void Error() {
    Fail(QStringLiteral("Expressão inválida na posição %1: %2").arg(p_ + 1).arg(s_));
  }
  void Skip() {
    while (p_ < s_.size() && s_[p_].isSpace()) ++p_;
  }
  bool Word(const char* w) {
    Skip();
    const QString word = QString::fromLatin1(w);
    if (s_.mid(p_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    const qsizetype end = p_ + word.size();
    if (end < s_.size() && (s_[end].isLetterOrNumber() || s_[end] == u'_')) return false;
    p_ = end;
    return true;
  }
  bool Sym(const char* sym) {
    Skip();
    const QString t = QString::fromLatin1(sym);
    if (!s_.mid(p_).startsWith(t)) return false;
    p_ += t.size();
    return true;
  }
  NodePtr Make(Node::Op op, NodePtr a, NodePtr b = nullptr) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->args.push_back(std::move(a));
    if (b) n->args.push_back(std::move(b));
    Deepen(*n);
    return n;
  }
  void Deepen(Node& n) {
    for (const NodePtr& a : n.args) n.depth = std::max(n.depth, a->depth + 1);
    if (n.depth > kMaxDepth) Error();
  }
  // Counts the nesting of the recursive rules while one is active.
  struct Nest {
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.nesting_ > kMaxDepth) p_.Error();
    }
    ~Nest() { --p_.nesting_; }
    Parser& p_;
  };
  NodePtr Or() {
    Nest nest(*this);
    NodePtr n = And();
    while (Word("OR")) n = Make(Node::Or, std::move(n), And());
    return n;
  }
  NodePtr And() {
    NodePtr n = NotExpr();
    while (Word("AND")) n = Make(Node::And, std::move(n), NotExpr());
    return n;
  }
  NodePtr NotExpr() {
    Nest nest(*this);
    if (Word("NOT")) return Make(Node::Not, NotExpr());
    return Comparison();
  }
  NodePtr Comparison() {
    NodePtr n = Sum();
    static const std::pair<const char*, Node::Op> ops[] = {{"<>", Node::Ne}, {"<=", Node::Le},
                                                           {">=", Node::Ge}, {"=", Node::Eq},
                                                           {"<", Node::Lt},  {">", Node::Gt}};
    for (const auto& [sym, op] : ops)
      if (Sym(sym)) return Make(op, std::move(n), Sum());
    return n;
  }
  NodePtr Sum() {
    NodePtr n = Term();
    for (;;) {
      if (Sym("+"))
        n = Make(Node::Add, std::move(n), Term());
      else if (Sym("-"))
        n = Make(Node::Sub, std::move(n), Term());
      else
        return n;
    }
  }
  NodePtr Term() {
    NodePtr n = Unary();
    for (;;) {
      if (Sym("*"))
        n = Make(Node::Mul, std::move(n), Unary());
      else if (Sym("/"))
        n = Make(Node::Div, std::move(n), Unary());
      else
        return n;
    }
  }
  NodePtr Unary() {
    Nest nest(*this);
    if (Sym("-")) return Make(Node::Neg, Unary());
    return Primary();
  }
  NodePtr Primary() {
    Skip();
    if (p_ >= s_.size()) Error();
    auto n = std::make_unique<Node>();
    const QChar c = s_[p_];
    if (c == u'(') {
      ++p_;
      NodePtr inner = Or();
      if (!Sym(")")) Error();
      return inner;
    }
    if (c == u'\'' || c == u'"') {
      const qsizetype end = s_.indexOf(c, p_ + 1);
      if (end < 0) Error();
      n->value = s_.mid(p_ + 1, end - p_ - 1);
      p_ = end + 1;
      return n;
    }
    if (c.isDigit() || c == u'.') {
      const qsizetype start = p_;
      while (p_ < s_.size() && (s_[p_].isDigit() || s_[p_] == u'.')) ++p_;
      bool ok = false;
      const QString digits = s_.mid(start, p_ - start);
      if (digits.contains(u'.'))
        n->value = digits.toDouble(&ok);
      else
        n->value = digits.toLongLong(&ok);
      if (!ok) Error();
      return n;
    }
    if (c.isLetter() || c == u'_') {
      const qsizetype start = p_;
      while (p_ < s_.size() && (s_[p_].isLetterOrNumber() || s_[p_] == u'_' || s_[p_] == u'.'))
        ++p_;
      const QString name = s_.mid(start, p_ - start);
      if (Sym("(")) {
        n->op = Node::Call;
        n->name = name.toUpper();
        if (!Sym(")")) {
          do n->args.push_back(Or());
          while (Sym(","));
          if (!Sym(")")) Error();
        }
        Deepen(*n);
        if (n->IsAggregateCall()) {
          if (n->name != u"COUNT" && n->args.size() != 1) Error();
          aggregate = true;
        }
        return n;
      }
      if (name.compare(u"TRUE", Qt::CaseInsensitive) == 0) {
        n->value = true;
      } else if (name.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
        n->value = false;
      } else {
        n->op = Node::Name;
        n->name = name;
      }
      return n;
    }
    Error();
  }

  const QString& s_;
  qsizetype p_ = 0;
  int nesting_ = 0;
};

QVariant Eval(const Node& n, const TRExpression::TNameResolver& resolver);

QVariant Arg(const Node& n, size_t i, const TRExpression::TNameResolver& r) {
  if (i >= n.args.size()) Fail(QStringLiteral("Argumentos insuficientes para %1.").arg(n.name));
  return Eval(*n.args[i], r);
}

QVariant CallFunction(const Node& n, const TRExpression::TNameResolver& r) {
  const QString& f = n.name;
  if (f == u"SUM") return n.sum;
  if (f == u"COUNT") return n.count;
  if (f == u"AVERAGE") return n.count ? n.sum / n.count : 0.0;
  if (f == u"MAX" || f == u"MIN") return n.extreme.isValid() ? n.extreme : QVariant(0);
  if (f == u"COPY") {
    const QString s = Txt(Arg(n, 0, r));
    const qsizetype start = Whole(Num(Arg(n, 1, r)));
    const qsizetype len = Whole(Num(Arg(n, 2, r)));
    if (len <= 0 || start > s.size()) return QString();
    const qsizetype from = std::max<qsizetype>(start, 1) - 1;
    return s.mid(from, len);
  }
  if (f == u"UPPER") return Txt(Arg(n, 0, r)).toUpper();
  if (f == u"LOWER") return Txt(Arg(n, 0, r)).toLower();
  if (f == u"TRIM") return Txt(Arg(n, 0, r)).trimmed();
  if (f == u"LEN") return static_cast<int>(Txt(Arg(n, 0, r)).size());
  if (f == u"INT") return std::trunc(Num(Arg(n, 0, r)));
  if (f == u"STR") {
    const double v = Num(Arg(n, 0, r));
    const int decimals = n.args.size() > 1 ? Whole(Num(Arg(n, 1, r))) : 0;
    return QString::number(v, 'f', std::clamp(decimals, 0, 15));
  }
  if (f == u"FORMATNUMERIC") return FormatFloat(Txt(Arg(n, 0, r)), Num(Arg(n, 1, r)));
  if (f == u"IF") return Truth(Arg(n, 0, r)) ? Arg(n, 1, r) : Arg(n, 2, r);
  if (f == u"DATE") return QDate::currentDate();
  if (f == u"TIME") return QTime::currentTime();
  Fail(QStringLiteral("Função desconhecida: %1.").arg(f));
}

QVariant Eval(const Node& n, const TRExpression::TNameResolver& r) {
  switch (n.op) {
    case Node::Const:
      return n.value;
    case Node::Name: {
      bool found = false;
      QVariant v = r ? r(n.name, found) : QVariant();
      if (!found) Fail(QStringLiteral("Campo desconhecido: %1.").arg(n.name));
      return v;
    }
    case Node::Call:
      return CallFunction(n, r);
    case Node::Neg:
      return -Num(Eval(*n.args[0], r));
    case Node::Not:
      return !Truth(Eval(*n.args[0], r));
    case Node::And:
      return Truth(Eval(*n.args[0], r)) && Truth(Eval(*n.args[1], r));
    case Node::Or:
      return Truth(Eval(*n.args[0], r)) || Truth(Eval(*n.args[1], r));
    case Node::Add: {
      const QVariant a = Eval(*n.args[0], r), b = Eval(*n.args[1], r);
      if (IsText(a) || IsText(b)) return Txt(a) + Txt(b);
      return Num(a) + Num(b);
    }
    case Node::Sub:
      return Num(Eval(*n.args[0], r)) - Num(Eval(*n.args[1], r));
    case Node::Mul:
      return Num(Eval(*n.args[0], r)) * Num(Eval(*n.args[1], r));
    case Node::Div: {
      const double d = Num(Eval(*n.args[1], r));
      return d == 0 ? 0.0 : Num(Eval(*n.args[0], r)) / d;  // a report line must not fail on /0
    }
    default: {
      const int c = Compare(Eval(*n.args[0], r), Eval(*n.args[1], r));
      switch (n.op) {
        case Node::Eq:
          return c == 0;
        case Node::Ne:
          return c != 0;
        case Node::Lt:
          return c < 0;
        case Node::Gt:
          return c > 0;
        case Node::Le:
          return c <= 0;
        default:
          return c >= 0;
      }
    }
  }
}

void AccumulateNode(Node& n, const TRExpression::TNameResolver& r) {
  if (n.IsAggregateCall()) {
    ++n.count;
    if (n.name == u"COUNT") return;
    const QVariant v = Eval(*n.args[0], r);
    n.sum += Num(v);
    if (!n.extreme.isValid() || (n.name == u"MAX" && Compare(v, n.extreme) > 0) ||
        (n.name == u"MIN" && Compare(v, n.extreme) < 0))
      n.extreme = v;
    return;
  }
  for (auto& a : n.args) AccumulateNode(*a, r);
}

void ResetNode(Node& n) {
  n.sum = 0;
  n.count = 0;
  n.extreme = QVariant();
  for (auto& a : n.args) ResetNode(*a);
}

}  // namespace

TRExpression::TRExpression() = default;
TRExpression::~TRExpression() = default;

void TRExpression::Parse(const QString& text) {
  text_ = text;
  root_.reset();
  aggregate_ = false;
  if (text.trimmed().isEmpty()) return;
  Parser parser(text_);
  root_ = parser.Run();
  aggregate_ = parser.aggregate;
}

QVariant TRExpression::Evaluate(const TNameResolver& resolver) const {
  return root_ ? Eval(*root_, resolver) : QVariant();
}

void TRExpression::Accumulate(const TNameResolver& resolver) {
  if (root_ && aggregate_) AccumulateNode(*root_, resolver);
}

void TRExpression::Reset() {
  if (root_) ResetNode(*root_);
}

QString FormatReportValue(const QVariant& value, const QString& mask) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case QMetaType::QDate:
      return FormatDateTime(mask.isEmpty() ? DbFormatSettings().ShortDateFormat : mask,
                            value.toDate().startOfDay());
    case QMetaType::QDateTime:
      return FormatDateTime(mask.isEmpty() ? QStringLiteral("c") : mask, value.toDateTime());
    case QMetaType::QTime:
      return FormatDateTime(mask.isEmpty() ? DbFormatSettings().LongTimeFormat : mask,
                            QDateTime(QDate(1899, 12, 30), value.toTime()));
    default:
      break;
  }
  if (IsNumber(value))
    return mask.isEmpty() ? FloatToStr(value.toDouble()) : FormatFloat(mask, value.toDouble());
  return value.toString();
}
