// Evaluation of parsed expressions, the functions of the language and index key texts.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbfexprfuncs.h"
#include "dbfengine/dbfutil.h"

namespace dbfengine {

namespace {

// Widths and counts taken from expressions are bounded so that SPACE(1E9) cannot exhaust
// memory; no key or field text comes near this.
constexpr int kMaxTextWidth = 65535;

struct FunctionName {
  const char* name;
  int func;
};
constexpr FunctionName kFunctions[] = {
    {"UPPER", kFnUPPER},
    {"LOWER", kFnLOWER},
    {"ANSIUPPER", kFnANSIUPPER},
    {"ANSILOWER", kFnANSILOWER},
    {"DTOS", kFnDTOS},
    {"DTTOS", kFnDTTOS},
    {"STR", kFnSTR},
    {"VAL", kFnVAL},
    {"STRZERO", kFnSTRZERO},
    {"SPACE", kFnSPACE},
    {"LEFT", kFnLEFT},
    {"RIGHT", kFnRIGHT},
    {"IF", kFnIIF},
    {"IIF", kFnIIF},
    {"SUBSTR", kFnSUBSTR},
    {"SUBSTRING", kFnSUBSTR},
    {"STUFF", kFnSTUFF},
    {"STRTRAN", kFnSTRTRAN},
    {"ALLTRIM", kFnALLTRIM},
    {"TRIMLEFT", kFnLTRIM},
    {"LTRIM", kFnLTRIM},
    {"TRIM", kFnRTRIM},
    {"TRIMRIGHT", kFnRTRIM},
    {"RTRIM", kFnRTRIM},
    {"YEAR", kFnYEAR},
    {"MONTH", kFnMONTH},
    {"DAY", kFnDAY},
    {"HOUR", kFnHOUR},
    {"MINUTE", kFnMINUTE},
    {"SECOND", kFnSECOND},
    {"GETDATE", kFnGETDATE},
    {"DATE", kFnDATE},
    {"TIME", kFnTIME},
    {"SUM", kFnSUM},
    {"MIN", kFnMIN},
    {"MAX", kFnMAX},
    {"AVG", kFnAVG},
    {"COUNT", kFnCOUNT},
};

// Case tables of the ANSI code page, one byte to one byte.
struct CaseTables {
  std::array<char, 256> upper{}, lower{};
  CaseTables() {
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      upper[c] = lower[c] = byte;
      const QString q = AnsiToQString(std::string_view(&byte, 1));
      for (int pass = 0; pass < 2; ++pass) {
        const QString mapped = pass == 0 ? q.toUpper() : q.toLower();
        if (mapped.size() != 1) continue;
        const std::string back = QStringToAnsi(mapped);
        if (back.size() == 1 && QChar(mapped[0]) != QChar(u'?'))
          (pass == 0 ? upper : lower)[c] = back[0];
      }
    }
  }
};
const CaseTables& Cases() {
  static const CaseTables tables;
  return tables;
}

std::string AnsiUpper(std::string s) {
  for (char& c : s) c = Cases().upper[static_cast<unsigned char>(c)];
  return s;
}
std::string AnsiLower(std::string s) {
  for (char& c : s) c = Cases().lower[static_cast<unsigned char>(c)];
  return s;
}
std::string AsciiCase(std::string s, bool upper) {
  for (char& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

std::string TrimLeft(const std::string& s) {
  size_t a = 0;
  while (a < s.size() && IsBlankOrControl(s[a])) ++a;
  return s.substr(a);
}
std::string TrimRight(const std::string& s) {
  size_t b = s.size();
  while (b > 0 && IsBlankOrControl(s[b - 1])) --b;
  return s.substr(0, b);
}

int ClampWidth(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, 0, kMaxTextWidth));
}

TExprValueType TemporalTypeOf(TFieldType t) {
  return t == ftDate   ? TExprValueType::Date
         : t == ftTime ? TExprValueType::Time
                       : TExprValueType::DateTime;
}

// A supplied value in the kind of the field it stands for.
TExprValue ConvertToField(const TExprValue& v, TFieldType t) {
  if (v.IsEmpty()) return TExprValue::MakeNull();
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return TExprValue::MakeInteger(v.AsInteger());
    case ftLargeint: {
      if (v.type == TExprValueType::Integer || v.type == TExprValueType::LargeInt)
        return TExprValue::MakeLargeInt(v.i);
      const std::string s = v.AsText();
      int64_t x = 0;
      const char* b = s.data();
      const char* e = b + s.size();
      while (b < e && *b == ' ') ++b;
      const auto r = std::from_chars(b, e, x);
      if (r.ec != std::errc() || r.ptr == b) return TExprValue::MakeNull();
      return TExprValue::MakeLargeInt(x);
    }
    case ftBoolean:
      return TExprValue::MakeBoolean(v.AsBoolean());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return TExprValue::MakeFloat(v.AsFloat());
    case ftDate:
      return TExprValue::MakeTemporal(TExprValueType::Date, std::floor(v.AsDays()));
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return TExprValue::MakeTemporal(TemporalTypeOf(t), v.AsDays());
    default:
      return TExprValue::MakeString(v.AsText());
  }
}

[[noreturn]] void ArgCountError(const char* name) {
  throw EXdDbfError(std::string("TXdDBFExprParser.Execute: Incorrect number of arguments in ") +
                    name + " call.");
}

}  // namespace

int FindExprFunction(const std::string& upperName) {
  for (const FunctionName& f : kFunctions)
    if (upperName == f.name) return f.func;
  return -1;
}

bool IsAggregateFunction(int func) {
  return func >= kFnSUM && func <= kFnCOUNT;
}

TFieldType FunctionResultType(int func, TFieldType firstArg) {
  switch (func) {
    case kFnSUM:
    case kFnAVG:
    // VAL yields a number: typed as one, it can take part in arithmetic and comparisons.
    case kFnVAL:
      return ftFloat;
    case kFnMIN:
    case kFnMAX:
      return firstArg;
    case kFnCOUNT:
    case kFnYEAR:
    case kFnMONTH:
    case kFnDAY:
    case kFnHOUR:
    case kFnMINUTE:
    case kFnSECOND:
      return ftInteger;
    case kFnGETDATE:
      return ftDateTime;
    case kFnDATE:
      return ftDate;
    case kFnTIME:
      return ftTime;
    default:
      return ftString;
  }
}

// ---- evaluation -----------------------------------------------------------------------------

std::string TXdDBFExprParser::Pad(int n) const {
  return std::string(static_cast<size_t>(ClampWidth(n)), PadChar);
}

TExprValue TXdDBFExprParser::Evaluate() {
  if (!root_) return TExprValue();
  lastResult_ = Execute(root_);
  return lastResult_;
}

TExprValue TXdDBFExprParser::Execute(TDBFExprNode* node) {
  switch (node->kind) {
    case TExprNodeKind::enField:
      return ExecuteField(node);
    case TExprNodeKind::enConst:
      return node->value;
    case TExprNodeKind::enOperator:
      return ExecuteOperator(node);
    case TExprNodeKind::enFunc:
      return ExecuteFunction(node);
  }
  return TExprValue::MakeNull();
}

TExprValue TXdDBFExprParser::ExecuteField(TDBFExprNode* node) {
  TExprValue v;
  if (valuesMode_) {
    const auto it = std::find(valueNames_.begin(), valueNames_.end(), node->name);
    const size_t pos = static_cast<size_t>(it - valueNames_.begin());
    v = it != valueNames_.end() && pos < values_->size()
            ? ConvertToField((*values_)[pos], node->dataType)
            : TExprValue::MakeNull();
  } else {
    v = source_->FieldValue(node->field.index, KeyMode);
  }
  if (!KeyMode) return v;
  const int width = node->field.width;
  node->keyLength = node->keyWidth = width;
  node->keyDecimals = node->field.decimals;
  if (v.IsEmpty()) {
    if (IsTextFieldType(node->dataType))
      return TExprValue::MakeString(NoPad ? std::string() : Pad(width));
    if (IsNumericFieldType(node->dataType))
      return node->dataType == ftLargeint ? TExprValue::MakeLargeInt(0) : TExprValue::MakeFloat(0);
    if (node->dataType == ftBoolean) return TExprValue::MakeBoolean(false);
    return v;
  }
  if (v.IsText() && !NoPad && static_cast<int>(v.text.size()) < width)
    v.text.append(static_cast<size_t>(width) - v.text.size(), PadChar);
  return v;
}

bool TXdDBFExprParser::PartialEqual(const TDBFExprNode* node, const TExprValue& a,
                                    const TExprValue& b) const {
  int cmp = 0;
  if (!a.IsText() || !b.IsText()) return CompareValues(a, b, cmp) && cmp == 0;
  const bool ci = filterOptions_ & foCaseInsensitive;
  std::string x = ci ? AnsiUpper(a.text) : a.text;
  std::string y = ci ? AnsiUpper(b.text) : b.text;
  const bool star = (!x.empty() && x.back() == '*') || (!y.empty() && y.back() == '*');
  if (!x.empty() && !y.empty() && (star || node->partial)) {
    auto bare = [](const std::string& s) {
      size_t n = s.size();
      while (n > 0 && s[n - 1] == '*') --n;
      return n;
    };
    const size_t n = std::min(bare(x), bare(y));
    return x.compare(0, n, y, 0, n) == 0;
  }
  return x == y;
}

TExprValue TXdDBFExprParser::ExecuteOperator(TDBFExprNode* node) {
  using Op = TExprOperator;
  const Op op = node->op;
  switch (op) {
    case Op::toISBLANK:
    case Op::toNOTBLANK: {
      const bool empty = Execute(node->left).IsEmpty();
      return TExprValue::MakeBoolean(op == Op::toISBLANK ? empty : !empty);
    }
    // Null counts as false in logic, as a blank logical field does.
    case Op::toNOT: {
      const TExprValue v = Execute(node->left);
      return TExprValue::MakeBoolean(v.IsEmpty() ? true : !v.AsBoolean());
    }
    case Op::toAND:
    case Op::toOR: {
      const TExprValue l = Execute(node->left);
      const bool lb = !l.IsEmpty() && l.AsBoolean();
      if (op == Op::toAND && !lb) return TExprValue::MakeBoolean(false);
      if (op == Op::toOR && lb) return TExprValue::MakeBoolean(true);
      const TExprValue r = Execute(node->right);
      return TExprValue::MakeBoolean(!r.IsEmpty() && r.AsBoolean());
    }
    case Op::toEQ:
    case Op::toNE:
    case Op::toLT:
    case Op::toLE:
    case Op::toGT:
    case Op::toGE: {
      TExprValue a = Execute(node->left);
      TExprValue b = Execute(node->right);
      const bool ci = filterOptions_ & foCaseInsensitive;
      const bool noPartial = filterOptions_ & foNoPartialCompare;
      if (ci && !noPartial) {
        if (a.IsText()) a.text = AnsiUpper(a.text);
        if (b.IsText()) b.text = AnsiUpper(b.text);
      }
      int cmp = 0;
      if (op == Op::toEQ) {
        if (!noPartial) return TExprValue::MakeBoolean(PartialEqual(node, a, b));
        return TExprValue::MakeBoolean(CompareValues(a, b, cmp) && cmp == 0);
      }
      const bool ordered = CompareValues(a, b, cmp);
      if (op == Op::toNE) return TExprValue::MakeBoolean(!ordered || cmp != 0);
      if (!ordered) return TExprValue::MakeBoolean(false);
      const bool r = op == Op::toLT   ? cmp < 0
                     : op == Op::toLE ? cmp <= 0
                     : op == Op::toGT ? cmp > 0
                                      : cmp >= 0;
      return TExprValue::MakeBoolean(r);
    }
    case Op::toLIKE: {
      const TExprValue a = Execute(node->left);
      const TExprValue b = Execute(node->right);
      if (a.IsEmpty() || b.IsEmpty()) return TExprValue::MakeBoolean(false);
      const bool ci = filterOptions_ & foCaseInsensitive;
      const std::string value = ci ? AnsiUpper(a.AsText()) : a.AsText();
      const std::string pattern = ci ? AnsiUpper(b.AsText()) : b.AsText();
      return TExprValue::MakeBoolean(WildcardMatch(pattern, value));
    }
    case Op::toIN: {
      const TExprValue a = Execute(node->left);
      const bool noPartial = filterOptions_ & foNoPartialCompare;
      for (TDBFExprNode* item : node->args) {
        const TExprValue b = Execute(item);
        int cmp = 0;
        if (noPartial ? CompareValues(a, b, cmp) && cmp == 0 : PartialEqual(node, a, b))
          return TExprValue::MakeBoolean(true);
      }
      return TExprValue::MakeBoolean(false);
    }
    case Op::toADD:
    case Op::toSUB:
    case Op::toMUL:
    case Op::toDIV: {
      TExprValue a = Execute(node->left);
      TExprValue b = Execute(node->right);
      const TDBFExprNode* l = node->left;
      const TDBFExprNode* r = node->right;
      if (KeyMode && op == Op::toADD) {
        if (a.IsEmpty() && b.IsText()) a = TExprValue::MakeString(NoPad ? "" : Pad(l->keyLength));
        if (b.IsEmpty() && a.IsText()) b = TExprValue::MakeString(NoPad ? "" : Pad(r->keyLength));
      }
      // Key sizes, as the index keys of such expressions are laid out.
      if (op == Op::toADD && (a.IsText() || b.IsText())) {
        node->keyLength = node->keyWidth = ClampWidth(int64_t{l->keyLength} + r->keyLength);
      } else if (op == Op::toADD) {
        node->keyWidth = ClampWidth(int64_t{std::max(l->keyWidth, r->keyWidth)} + 1);
        node->keyDecimals = std::max(l->keyDecimals, r->keyDecimals);
        node->keyLength = node->keyWidth;
      } else {
        int w, d;
        if (op == Op::toMUL) {
          w = ClampWidth(int64_t{l->keyWidth} + r->keyWidth);
          d = ClampWidth(int64_t{l->keyDecimals} + r->keyDecimals);
        } else {
          w = std::max(l->keyWidth, r->keyWidth);
          d = std::max(l->keyDecimals, r->keyDecimals);
        }
        w = std::min(w, 14);
        if (w < d + 1) d = std::max(0, w - 3);
        node->keyWidth = node->keyLength = w;
        node->keyDecimals = d;
      }
      if (a.IsEmpty() || b.IsEmpty()) return TExprValue::MakeNull();
      if (op == Op::toADD && a.IsText() && b.IsText())
        return TExprValue::MakeString(a.text + b.text);
      const bool temporal = a.IsTemporal() || b.IsTemporal();
      const double x = temporal ? a.AsDays() : a.AsFloat();
      const double y = temporal ? b.AsDays() : b.AsFloat();
      double res = 0;
      switch (op) {
        case Op::toADD:
          res = x + y;
          break;
        case Op::toSUB:
          res = x - y;
          break;
        case Op::toMUL:
          res = x * y;
          break;
        default:
          // No value, as in SQL: one record with a zero divisor must not stop a whole
          // filtered browse (a Null compares false, so the record is left out).
          if (y == 0) return TExprValue::MakeNull();
          res = x / y;
          break;
      }
      const TFieldType t = node->dataType;
      if (t == ftDate || t == ftTime || t == ftDateTime)
        return TExprValue::MakeTemporal(TemporalTypeOf(t), res);
      return TExprValue::MakeFloat(res);
    }
    case Op::toASSIGN: {
      const TExprValue v = Execute(node->right);
      source_->SetFieldValue(node->left->field.index, v);
      return v;
    }
    default:
      return TExprValue::MakeNull();
  }
}

TExprValue TXdDBFExprParser::ExecuteFunction(TDBFExprNode* node) {
  const std::vector<TDBFExprNode*>& args = node->args;
  const size_t argc = args.size();
  auto need = [&](size_t n) {
    if (argc < n) ArgCountError(node->name.c_str());
  };
  auto text = [&](size_t i) { return Execute(args[i]).AsText(); };
  auto number = [&](size_t i) -> int64_t {
    const TExprValue v = Execute(args[i]);
    return v.IsEmpty() ? 0 : v.AsInteger();
  };
  auto str = [&](std::string s) {
    node->keyLength = node->keyWidth = static_cast<int>(std::min<size_t>(s.size(), kMaxTextWidth));
    return TExprValue::MakeString(std::move(s));
  };
  auto sized = [&](std::string s, int width) {
    node->keyLength = node->keyWidth = width;
    return TExprValue::MakeString(std::move(s));
  };
  switch (node->func) {
    case kFnUPPER:
    case kFnLOWER:
    case kFnANSIUPPER:
    case kFnANSILOWER: {
      need(1);
      const TExprValue v = Execute(args[0]);
      const int width = args[0]->keyLength;
      if (v.IsEmpty()) return sized(Pad(width), width);
      std::string s = v.AsText();
      switch (node->func) {
        case kFnUPPER:
          s = AsciiCase(std::move(s), true);
          break;
        case kFnLOWER:
          s = AsciiCase(std::move(s), false);
          break;
        case kFnANSIUPPER:
          s = AnsiUpper(std::move(s));
          break;
        default:
          s = AnsiLower(std::move(s));
          break;
      }
      return sized(std::move(s), width);
    }
    case kFnDTOS:
    case kFnDTTOS: {
      need(1);
      const TExprValue v = Execute(args[0]);
      const int width = node->func == kFnDTOS ? 8 : 14;
      if (!v.IsTemporal()) return sized(Pad(width), width);
      if (node->func == kFnDTOS) {  // once per record in index builds: no local time
        const QDate d = DaysToDate(v.f);
        return sized(d.isValid() ? FormatDTOS(d) : Pad(width), width);
      }
      const QDateTime dt = DaysToDateTime(v.f);
      if (!dt.isValid()) return sized(Pad(width), width);
      return sized(FormatDTTOS(dt), width);
    }
    case kFnSTR: {
      need(1);
      const TExprValue v = Execute(args[0]);
      const int width = argc > 1 ? ClampWidth(number(1)) : args[0]->keyWidth;
      const int dec = argc > 2 ? ClampWidth(number(2)) : args[0]->keyDecimals;
      node->keyDecimals = dec;
      if (v.IsEmpty()) return sized(NoPad ? std::string() : Pad(width), width);
      return sized(FloatToStrWidth(v.AsFloat(), width, dec), width);
    }
    case kFnVAL: {
      need(1);
      const std::string s = text(0);
      node->keyWidth = node->keyLength = std::min(args[0]->keyWidth, 10);
      return TExprValue::MakeFloat(static_cast<double>(TextToNumber(s)));
    }
    case kFnSTRZERO: {
      need(1);
      const int64_t v = number(0);
      const int width = argc > 1 ? ClampWidth(number(1)) : 10;
      return sized(ZeroPad(v, width), width);
    }
    case kFnSPACE: {
      need(1);
      const int n = ClampWidth(number(0));
      return sized(Pad(n), n);
    }
    case kFnLEFT:
    case kFnRIGHT: {
      need(2);
      const std::string s = text(0);
      const int n = ClampWidth(number(1));
      const size_t len = std::min<size_t>(static_cast<size_t>(n), s.size());
      return sized(node->func == kFnLEFT ? s.substr(0, len) : s.substr(s.size() - len), n);
    }
    case kFnIIF: {
      need(3);
      const TExprValue c = Execute(args[0]);
      TDBFExprNode* chosen = !c.IsEmpty() && c.AsBoolean() ? args[1] : args[2];
      const TExprValue v = Execute(chosen);
      node->keyLength = chosen->keyLength;
      node->keyWidth = chosen->keyWidth;
      node->keyDecimals = chosen->keyDecimals;
      return v;
    }
    case kFnSUBSTR: {
      if (argc < 2 || argc > 3) ArgCountError("SUBSTR");
      const std::string s = text(0);
      const int64_t from = number(1);
      const int64_t count = argc > 2 ? number(2) : 0;
      std::string r = SubStr(s, static_cast<int>(std::clamp<int64_t>(from, -1, INT32_MAX)),
                             static_cast<int>(std::clamp<int64_t>(count, -1, INT32_MAX)));
      const int width = count > 0 ? ClampWidth(count) : static_cast<int>(r.size());
      return sized(std::move(r), width);
    }
    case kFnSTUFF: {
      if (argc < 3 || argc > 4) ArgCountError("STUFF");
      const std::string s = text(0);
      const int start = static_cast<int>(std::clamp<int64_t>(number(1), -1, INT32_MAX));
      const int del = static_cast<int>(std::clamp<int64_t>(number(2), -1, INT32_MAX));
      const std::string ins = argc > 3 ? text(3) : std::string();
      return str(Stuff(s, start, del, ins));
    }
    case kFnSTRTRAN: {
      if (argc < 2 || argc > 5) ArgCountError("STRTRAN");
      const std::string s = text(0);
      const std::string search = text(1);
      const std::string repl = argc > 2 ? text(2) : std::string();
      const int start =
          argc > 3 ? static_cast<int>(std::clamp<int64_t>(number(3), -1, INT32_MAX)) : 1;
      const int count =
          argc > 4 ? static_cast<int>(std::clamp<int64_t>(number(4), -1, INT32_MAX)) : 0;
      // Each replacement can multiply the text; nested calls must not exhaust memory.
      const size_t most =
          search.empty() ? s.size() : s.size() + (s.size() / search.size()) * repl.size();
      if (most > size_t{16} * kMaxTextWidth) throw EXdDbfError("Expression result too long");
      return str(StrTran(s, search, repl, start, count));
    }
    case kFnALLTRIM:
      need(1);
      return str(TrimRight(TrimLeft(text(0))));
    case kFnLTRIM:
      need(1);
      return str(TrimLeft(text(0)));
    case kFnRTRIM:
      need(1);
      return str(TrimRight(text(0)));
    case kFnYEAR:
    case kFnMONTH:
    case kFnDAY:
    case kFnHOUR:
    case kFnMINUTE:
    case kFnSECOND: {
      need(1);
      const TExprValue v = Execute(args[0]);
      node->keyLength = node->keyWidth = node->func == kFnYEAR ? 4 : 2;
      if (v.IsEmpty()) return TExprValue::MakeNull();
      const QDateTime dt = v.AsDateTime();
      if (!dt.isValid()) return TExprValue::MakeNull();
      int part = 0;
      switch (node->func) {
        case kFnYEAR:
          part = dt.date().year();
          break;
        case kFnMONTH:
          part = dt.date().month();
          break;
        case kFnDAY:
          part = dt.date().day();
          break;
        case kFnHOUR:
          part = dt.time().hour();
          break;
        case kFnMINUTE:
          part = dt.time().minute();
          break;
        default:
          part = dt.time().second();
          break;
      }
      return TExprValue::MakeInteger(part);
    }
    case kFnGETDATE: {
      // Without a text there is no date to read.
      if (argc == 0) return TExprValue::MakeNull();
      double days = 0;
      if (!TextToDays(text(0), days)) return TExprValue::MakeNull();
      return TExprValue::MakeTemporal(TExprValueType::DateTime, days);
    }
    case kFnDATE:
    case kFnTIME: {
      need(1);
      const TExprValue v = Execute(args[0]);
      if (v.IsEmpty()) return TExprValue::MakeNull();
      const double days = v.AsDays();
      if (node->func == kFnDATE)
        return TExprValue::MakeTemporal(TExprValueType::Date, std::floor(days));
      return TExprValue::MakeTemporal(TExprValueType::Time, days - std::floor(days));
    }
    default:
      return TExprValue();  // aggregates are not computed here
  }
}

// ---- keys -----------------------------------------------------------------------------------

std::string TXdDBFExprParser::KeyText(const TExprValue& v) {
  const int w = ClampWidth(root_ ? root_->keyWidth : 0);
  const int d = root_ ? std::max(0, root_->keyDecimals) : 0;
  switch (v.type) {
    case TExprValueType::LargeInt: {
      const uint64_t mag = v.i < 0 ? 0 - static_cast<uint64_t>(v.i) : static_cast<uint64_t>(v.i);
      std::string s = std::to_string(mag);
      if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '0');
      s.insert(0, static_cast<size_t>(w) - s.size(), '0');
      if (v.i < 0) NegateKeyDigits(s);
      return s;
    }
    case TExprValueType::Integer:
    case TExprValueType::Float: {
      const double x = v.AsFloat();
      std::string s = FloatToStrWidth(std::fabs(x), w, d);
      if (static_cast<int>(s.size()) > w) {
        s.assign(static_cast<size_t>(w), '0');
        if (d > 0 && w - d - 1 >= 0) s[static_cast<size_t>(w - d - 1)] = '.';
        return s;
      }
      ReplaceBlanks(s, '0');
      if (x < 0) NegateKeyDigits(s);
      return s;
    }
    case TExprValueType::Boolean:
      return v.b ? "T" : "F";
    case TExprValueType::Date:
    case TExprValueType::Time:
    case TExprValueType::DateTime: {
      const TFieldType t = root_ ? root_->dataType : ftDate;
      if (t == ftTime) return FormatTimeKey(DaysToDateTime(v.f));
      if (t == ftDateTime) return FormatDTTOS(DaysToDateTime(v.f));
      return FormatDTOS(DaysToDate(v.f));
    }
    case TExprValueType::Null:
    case TExprValueType::Unassigned:
      return Pad(root_ ? root_->keyLength : 0);
    default:
      return v.AsText();
  }
}

std::string TXdDBFExprParser::EvaluateKey() {
  const TExprValue v = Evaluate();
  lastKey_ = KeyText(v);
  uint32_t h = 0;
  if (v.IsNumber() || v.IsTemporal()) {
    const double whole =
        std::trunc(v.type == TExprValueType::Integer || v.type == TExprValueType::LargeInt
                       ? static_cast<double>(v.i)
                       : v.f);
    constexpr double kLimit = 4294967295.0;
    if (v.type == TExprValueType::Integer || v.type == TExprValueType::LargeInt) {
      h = v.i > static_cast<int64_t>(kLimit)    ? 0x7FFFFFFFu
          : v.i < -static_cast<int64_t>(kLimit) ? 0x80000000u
                                                : static_cast<uint32_t>(v.i);
    } else {
      h = whole > kLimit    ? 0x7FFFFFFFu
          : whole < -kLimit ? 0x80000000u
                            : static_cast<uint32_t>(static_cast<int64_t>(whole));
    }
  } else if (v.type == TExprValueType::Boolean) {
    h = v.b ? 0xFFFFFFFFu : 0;
  } else if (v.IsText()) {
    // Shorter texts pack as if filled with zero bytes, so hashes keep the text order.
    for (size_t i = 0; i < 4; ++i)
      h = (h << 8) | (i < v.text.size() ? static_cast<unsigned char>(v.text[i]) : 0u);
  }
  hash_ = h;
  if (!v.IsEmpty()) keyValueType_ = v.type;
  return lastKey_;
}

void TXdDBFExprParser::EvaluateKeyWithValues(const std::string& fieldNames,
                                             const std::vector<TExprValue>& values,
                                             std::string& key, char padChar) {
  valueNames_.clear();
  std::string item;
  for (size_t i = 0; i <= fieldNames.size(); ++i) {
    if (i == fieldNames.size() || fieldNames[i] == ';') {
      size_t a = 0, b = item.size();
      while (a < b && item[a] == ' ') ++a;
      while (b > a && item[b - 1] == ' ') --b;
      valueNames_.push_back(AsciiCase(item.substr(a, b - a), true));
      item.clear();
    } else {
      item += fieldNames[i];
    }
  }
  const char oldPad = PadChar;
  if (padChar != ' ') PadChar = padChar;
  valuesMode_ = true;
  values_ = &values;
  struct Reset {
    TXdDBFExprParser& p;
    char pad;
    ~Reset() {
      p.valuesMode_ = false;
      p.values_ = nullptr;
      p.PadChar = pad;
    }
  } reset{*this, oldPad};
  key = EvaluateKey();
}

void TXdDBFExprParser::Walk(const TDBFExprNode* node,
                            std::vector<const TDBFExprNode*>& fields) const {
  if (!node) return;
  if (node->kind == TExprNodeKind::enField) fields.push_back(node);
  Walk(node->left, fields);
  Walk(node->right, fields);
  for (const TDBFExprNode* a : node->args) Walk(a, fields);
}

void TXdDBFExprParser::CountLeadingFields(const std::string& fieldNames, int& leading,
                                          int& total) const {
  std::vector<const TDBFExprNode*> fields;
  Walk(root_, fields);
  total = static_cast<int>(fields.size());
  // Whole names of the list: "NAME" does not count as contained in "SURNAME".
  std::vector<std::string> names;
  std::string item;
  for (size_t i = 0; i <= fieldNames.size(); ++i) {
    if (i == fieldNames.size() || fieldNames[i] == ';' || fieldNames[i] == ',') {
      if (!item.empty()) names.push_back(AsciiCase(item, true));
      item.clear();
    } else if (fieldNames[i] != ' ') {
      item += fieldNames[i];
    }
  }
  leading = 0;
  for (const TDBFExprNode* f : fields) {
    if (std::find(names.begin(), names.end(), f->name) == names.end()) break;
    ++leading;
  }
}

std::string TXdDBFExprParser::GetFieldNames() const {
  std::vector<const TDBFExprNode*> fields;
  Walk(root_, fields);
  std::string out;
  for (const TDBFExprNode* f : fields) out += f->name + ";";
  return out;
}

}  // namespace dbfengine
