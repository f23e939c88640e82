#include "platform/dbe/sqlrewrite.h"

#include "platform/dbe/dbeerrors.h"

#include <QDate>
#include <QRegularExpression>

namespace dbe {

namespace {

enum class TKind { Space, Word, Number, SString, DString, Param, Punct };

struct TToken {
  TKind kind;
  QString text;  // strings: the value without quotes; params: the name without ':'
};

[[noreturn]] void SyntaxError(const QString& what, const QString& text) {
  throw EDbeError(TDbeErrorKind::NotSupported,
                  (what + QStringLiteral(" in: ") + text).toStdString());
}

bool IsWordStart(QChar c) {
  return c.isLetter() || c == '_';
}
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == '_' || c == '$';
}

std::vector<TToken> Tokenize(const QString& s) {
  std::vector<TToken> out;
  const int n = int(s.size());
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      int j = i;
      while (j < n && s[j].isSpace()) ++j;
      out.push_back({TKind::Space, s.mid(i, j - i)});
      i = j;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      out.push_back({TKind::Space, QStringLiteral(" ")});
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
      if (end < 0) SyntaxError(QStringLiteral("unterminated comment"), s);
      i = end + 2;
      out.push_back({TKind::Space, QStringLiteral(" ")});
    } else if (c == '\'' || c == '"') {
      QString value;
      int j = i + 1;
      for (;;) {
        if (j >= n) SyntaxError(QStringLiteral("unterminated quoted text"), s);
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {  // doubled quote
            value += c;
            j += 2;
            continue;
          }
          break;
        }
        value += s[j++];
      }
      out.push_back({c == '\'' ? TKind::SString : TKind::DString, value});
      i = j + 1;
    } else if (c == ':' && i + 1 < n && IsWordStart(s[i + 1])) {
      int j = i + 1;
      while (j < n && IsWordChar(s[j])) ++j;
      out.push_back({TKind::Param, s.mid(i + 1, j - i - 1)});
      i = j;
    } else if (IsWordStart(c)) {
      int j = i;
      while (j < n && IsWordChar(s[j])) ++j;
      out.push_back({TKind::Word, s.mid(i, j - i)});
      i = j;
    } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
      int j = i;
      while (j < n && (s[j].isDigit() || s[j] == '.')) ++j;
      if (j < n && (s[j] == 'e' || s[j] == 'E') && j + 1 < n &&
          (s[j + 1].isDigit() ||
           ((s[j + 1] == '+' || s[j + 1] == '-') && j + 2 < n && s[j + 2].isDigit()))) {
        j += 2;
        while (j < n && s[j].isDigit()) ++j;
      }
      out.push_back({TKind::Number, s.mid(i, j - i)});
      i = j;
    } else {
      // two-character operators stay together so that nothing splits them
      static const char* const kPairs[] = {"||", "<>", "<=", ">=", "!=", "=="};
      QString op(c);
      for (const char* p : kPairs)
        if (i + 1 < n && c == QChar(p[0]) && s[i + 1] == QChar(p[1])) op = QString::fromLatin1(p);
      out.push_back({TKind::Punct, op});
      i += int(op.size());
    }
  }
  return out;
}

QString QuoteLiteral(const QString& value) {
  QString v = value;
  v.replace('\'', QStringLiteral("''"));
  return '\'' + v + '\'';
}

QString QuoteIdent(const QString& value) {
  QString v = value;
  v.replace('"', QStringLiteral("\"\""));
  return '"' + v + '"';
}

// The dialect's date literal is month/day/year; SQLite holds dates as ISO texts. Null when
// value is no such literal.
QDate DialectDate(const QString& value) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
  const auto m = re.match(value);
  if (!m.hasMatch()) return QDate();
  return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

bool Is(const TToken& t, const char* word) {
  return t.kind == TKind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool IsPunct(const TToken& t, const char* p) {
  return t.kind == TKind::Punct && t.text == QLatin1String(p);
}
bool IsComparison(const TToken& t) {
  if (t.kind != TKind::Punct) return false;
  for (const char* op : {"=", "==", "<>", "!=", "<", ">", "<=", ">="})
    if (t.text == QLatin1String(op)) return true;
  return false;
}

class TRewriter {
 public:
  TRewriter(const QString& text, bool withRecNo, const TSqlColumnTypes* types)
      : text_(text), tokens_(Tokenize(text)), recNoPending_(withRecNo), types_(types) {}

  TSqlRewrite Run() {
    result_.sql = Emit(0, int(tokens_.size()), true);
    return std::move(result_);
  }

 private:
  struct TState {
    bool inFrom = false;       // inside a FROM list: commas introduce tables
    bool expectTable = false;  // the next name is a table
  };

  int Next(int i, int end) const {  // next non-space token at or after i
    while (i < end && tokens_[size_t(i)].kind == TKind::Space) ++i;
    return i;
  }
  int Prev(int i, int begin) const {  // previous non-space token before i, -1 if none
    --i;
    while (i >= begin && tokens_[size_t(i)].kind == TKind::Space) --i;
    return i >= begin ? i : -1;
  }
  int Match(int open, int end) const {  // the ')' closing the '(' at open
    int depth = 0;
    for (int i = open; i < end; ++i) {
      if (IsPunct(tokens_[size_t(i)], "(")) ++depth;
      if (IsPunct(tokens_[size_t(i)], ")") && --depth == 0) return i;
    }
    SyntaxError(QStringLiteral("missing ')'"), text_);
  }
  // First token at paren depth 0 of [b, e) that is the word; -1 when none (last: the last one).
  int FindWord(int b, int e, const char* word, bool last = false) const {
    int depth = 0, found = -1;
    for (int i = b; i < e; ++i) {
      const TToken& t = tokens_[size_t(i)];
      if (IsPunct(t, "(")) ++depth;
      if (IsPunct(t, ")")) --depth;
      if (depth == 0 && Is(t, word)) {
        found = i;
        if (!last) break;
      }
    }
    return found;
  }

  void AddParam(const QString& name) {
    for (const QString& p : result_.params)
      if (p.compare(name, Qt::CaseInsensitive) == 0) return;
    result_.params << name;
  }

  QString TableRef(const QString& written) {
    ++result_.tableRefs;
    QString ident = written;
    if (!written.contains('/') && !written.contains('\\') &&
        written.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
      ident.chop(4);
    bool known = false;
    for (const TSqlTableRef& r : result_.tables)
      known = known || r.ident.compare(ident, Qt::CaseInsensitive) == 0;
    if (!known) result_.tables.push_back({written, ident});
    if (intoPending_) intoTable_ = ident;
    intoPending_ = false;
    return QuoteIdent(ident);
  }

  QString Special(const TToken& fn, int open, int close) {
    const int b = open + 1, e = close;
    if (Is(fn, "EXTRACT")) {
      const int u = Next(b, e);
      const int from = FindWord(b, e, "FROM");
      if (u >= e || from < 0) SyntaxError(QStringLiteral("EXTRACT without FROM"), text_);
      static const char* const kUnits[][2] = {{"YEAR", "%Y"}, {"MONTH", "%m"},  {"DAY", "%d"},
                                              {"HOUR", "%H"}, {"MINUTE", "%M"}, {"SECOND", "%S"}};
      for (const auto& unit : kUnits)
        if (Is(tokens_[size_t(u)], unit[0]))
          return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
              .arg(QLatin1String(unit[1]), Part(from + 1, e));
      SyntaxError(QStringLiteral("EXTRACT of ") + tokens_[size_t(u)].text, text_);
    }
    if (Is(fn, "SUBSTRING")) {
      const int from = FindWord(b, e, "FROM");
      if (from < 0) return QStringLiteral("SUBSTR(") + Part(b, e) + ')';
      const int forAt = FindWord(from, e, "FOR");
      QString s = QStringLiteral("SUBSTR(") + Part(b, from) + QStringLiteral(", ") +
                  Part(from + 1, forAt < 0 ? e : forAt);
      if (forAt >= 0) s += QStringLiteral(", ") + Part(forAt + 1, e);
      return s + ')';
    }
    if (Is(fn, "TRIM")) {
      const int from = FindWord(b, e, "FROM");
      if (from < 0) return QStringLiteral("TRIM(") + Part(b, e) + ')';
      int spec = Next(b, from);
      QString name = QStringLiteral("TRIM");
      if (spec < from && Is(tokens_[size_t(spec)], "LEADING")) name = QStringLiteral("LTRIM");
      if (spec < from && Is(tokens_[size_t(spec)], "TRAILING")) name = QStringLiteral("RTRIM");
      if (spec < from &&
          (Is(tokens_[size_t(spec)], "LEADING") || Is(tokens_[size_t(spec)], "TRAILING") ||
           Is(tokens_[size_t(spec)], "BOTH")))
        ++spec;
      const QString chars = Part(spec, from).trimmed();
      return name + '(' + Part(from + 1, e) + (chars.isEmpty() ? QString() : ", " + chars) + ')';
    }
    // CAST
    const int as = FindWord(b, e, "AS", true);
    if (as < 0) SyntaxError(QStringLiteral("CAST without AS"), text_);
    const QString value = Part(b, as);
    const int t = Next(as + 1, e);
    if (t >= e) SyntaxError(QStringLiteral("CAST without a type"), text_);
    const QString type = tokens_[size_t(t)].text.toUpper();
    QStringList sizes;  // the numbers of "(n)" or "(p,s)"
    for (int i = t + 1; i < e; ++i)
      if (tokens_[size_t(i)].kind == TKind::Number) sizes << tokens_[size_t(i)].text;
    if (type == "CHAR" || type == "VARCHAR" || type == "CHARACTER") {
      if (sizes.isEmpty()) return QStringLiteral("CAST(%1 AS TEXT)").arg(value);
      return QStringLiteral("SUBSTR(CAST(%1 AS TEXT), 1, %2)").arg(value, sizes[0]);
    }
    if (type == "NUMERIC" || type == "DECIMAL" || type == "FLOAT" || type == "DOUBLE" ||
        type == "MONEY" || type == "REAL" || type == "BCD") {
      if (sizes.size() >= 2)
        return QStringLiteral("ROUND(CAST(%1 AS REAL), %2)").arg(value, sizes[1]);
      return QStringLiteral("CAST(%1 AS REAL)").arg(value);
    }
    if (type == "INTEGER" || type == "SMALLINT" || type == "INT" || type == "BOOLEAN")
      return QStringLiteral("CAST(%1 AS INTEGER)").arg(value);
    if (type == "DATE") return QStringLiteral("date(%1)").arg(value);
    if (type == "TIMESTAMP") return QStringLiteral("datetime(%1)").arg(value);
    if (type == "TIME") return QStringLiteral("time(%1)").arg(value);
    SyntaxError(QStringLiteral("CAST to ") + type, text_);
  }

  // The text of [b, e) without the blanks at its ends.
  QString Part(int b, int e) { return Emit(b, e).trimmed(); }

  QString Emit(int b, int e, bool top = false) {
    QString out;
    std::vector<TState> stack(1);
    for (int i = b; i < e; ++i) {
      const TToken& t = tokens_[size_t(i)];
      TState& st = stack.back();
      switch (t.kind) {
        case TKind::Space:
          out += t.text;
          break;
        case TKind::Number:
          out += t.text;
          break;
        case TKind::Param:
          AddParam(t.text);
          out += ':' + t.text.toUpper();
          break;
        case TKind::SString:
        case TKind::DString: {
          if (st.expectTable) {
            st.expectTable = false;
            out += TableRef(t.text);
          } else if (t.kind == TKind::SString) {
            out += Literal(i);
          } else {
            // a quoted name qualifies or is qualified ("T"."F"); otherwise it is text
            const int p = Prev(i, b), n = Next(i + 1, e);
            const bool name = (p >= 0 && IsPunct(tokens_[size_t(p)], ".")) ||
                              (n < e && IsPunct(tokens_[size_t(n)], "."));
            out += name ? QuoteIdent(t.text) : Literal(i);
          }
          break;
        }
        case TKind::Word: {
          const int n = Next(i + 1, e);
          const bool call = n < e && IsPunct(tokens_[size_t(n)], "(");
          if (call && (Is(t, "EXTRACT") || Is(t, "SUBSTRING") || Is(t, "TRIM") || Is(t, "CAST"))) {
            const int close = Match(n, e);
            out += Special(t, n, close);
            i = close;
            break;
          }
          if (st.expectTable && !Is(t, "SELECT")) {
            st.expectTable = false;
            // NAME.EXT is one file name, not schema.table
            QString name = t.text;
            if (i + 2 < e && IsPunct(tokens_[size_t(i + 1)], ".") &&
                tokens_[size_t(i + 2)].kind == TKind::Word) {
              name += '.' + tokens_[size_t(i + 2)].text;
              i += 2;
            }
            out += TableRef(name);
            break;
          }
          if (top && recNoPending_ && stack.size() == 1 && Is(t, "FROM")) {
            recNoPending_ = false;
            out += QStringLiteral(", rowid AS ORB_RECNO ");
          }
          if (Is(t, "FROM") || Is(t, "JOIN")) {
            st.inFrom = true;
            st.expectTable = true;
          } else if (Is(t, "INTO") || Is(t, "UPDATE")) {
            intoPending_ = Is(t, "INTO");
            st.inFrom = false;
            st.expectTable = true;
          } else if (Is(t, "WHERE") || Is(t, "GROUP") || Is(t, "ORDER") || Is(t, "HAVING") ||
                     Is(t, "UNION") || Is(t, "ON") || Is(t, "SET") || Is(t, "VALUES") ||
                     Is(t, "SELECT") || Is(t, "LIMIT") || Is(t, "EXCEPT") || Is(t, "INTERSECT") ||
                     Is(t, "USING")) {
            st.inFrom = false;
            st.expectTable = false;
          }
          out += t.text;
          break;
        }
        case TKind::Punct:
          if (t.text == "(") {
            st.expectTable = false;
            stack.emplace_back();
          } else if (t.text == ")") {
            if (stack.size() > 1) stack.pop_back();
          } else if (t.text == "," && st.inFrom) {
            st.expectTable = true;
          }
          out += t.text;
          break;
      }
    }
    return out;
  }

  // ---- date literals: what the literal at i is compared with or stored into ----

  int Last() const { return int(tokens_.size()); }
  const TToken& At(int i) const { return tokens_[size_t(i)]; }
  int MatchBack(int close) const {  // the '(' opening the ')' at close, -1 if none
    int depth = 0;
    for (int i = close; i >= 0; --i) {
      if (IsPunct(At(i), ")")) ++depth;
      if (IsPunct(At(i), "(") && --depth == 0) return i;
    }
    return -1;
  }
  int SkipNot(int i) const {  // "x NOT IN", "x NOT BETWEEN": the operand is before the NOT
    const int p = Prev(i, 0);
    return p >= 0 && Is(At(p), "NOT") ? p : i;
  }
  // A call whose value is a date: CAST(... AS DATE | TIMESTAMP), or MIN / MAX of a date
  // column; open and close are its brackets.
  bool CallIsDate(int open, int close) const {
    const int fn = Prev(open, 0);
    if (fn < 0) return false;
    if (Is(At(fn), "MIN") || Is(At(fn), "MAX")) {
      const int a = Next(open + 1, close), dot = Next(a + 1, close);
      if (dot < close && IsPunct(At(dot), ".")) {
        const int col = Next(dot + 1, close);
        return col < close && Next(col + 1, close) == close && ColumnIsDate(a, col);
      }
      return a < close && dot == close && ColumnIsDate(-1, a);
    }
    if (!Is(At(fn), "CAST")) return false;
    const int as = FindWord(open + 1, close, "AS", true);
    const int type = as < 0 ? close : Next(as + 1, close);
    return type < close && (Is(At(type), "DATE") || Is(At(type), "TIMESTAMP"));
  }
  bool ColumnIsDate(int qualifier, int column) const {
    const auto name = [&](int i) {
      return i >= 0 && (At(i).kind == TKind::Word || At(i).kind == TKind::DString) ? At(i).text
                                                                                   : QString();
    };
    const QString col = name(column);
    return !col.isEmpty() && types_->IsDate(name(qualifier), col);
  }
  // The operand that ends just before token op.
  bool DateBefore(int op) const {
    const int e = Prev(op, 0);
    if (e < 0) return false;
    if (IsPunct(At(e), ")")) {
      const int open = MatchBack(e);
      return open >= 0 && CallIsDate(open, e);
    }
    const int dot = Prev(e, 0);
    const bool qualified = dot >= 0 && IsPunct(At(dot), ".");
    return ColumnIsDate(qualified ? Prev(dot, 0) : -1, e);
  }
  // The operand that starts just after token op.
  bool DateAfter(int op) const {
    const int b = Next(op + 1, Last());
    if (b >= Last()) return false;
    const int n = Next(b + 1, Last());
    if (At(b).kind == TKind::Word && n < Last() && IsPunct(At(n), "("))
      return CallIsDate(n, Match(n, Last()));
    if (n < Last() && IsPunct(At(n), ".")) return ColumnIsDate(b, Next(n + 1, Last()));
    return ColumnIsDate(-1, b);
  }
  // The '(' around token i at depth 0, with the commas before i in it; -1 when none.
  int Enclosing(int i, int& position) const {
    int depth = 0;
    position = 0;
    for (int j = i - 1; j >= 0; --j) {
      if (IsPunct(At(j), ")")) ++depth;
      if (IsPunct(At(j), "(") && depth-- == 0) return j;
      if (depth == 0 && IsPunct(At(j), ",")) ++position;
    }
    return -1;
  }
  // INSERT ... [(columns)] VALUES (...)[, (...)]: the column at position of the row at open.
  bool InsertedIsDate(int open, int position) const {
    int q = Prev(open, 0);
    while (q >= 0 && IsPunct(At(q), ",")) {  // a row after the first
      const int close = Prev(q, 0);
      if (close < 0 || !IsPunct(At(close), ")") || MatchBack(close) < 0) return false;
      q = Prev(MatchBack(close), 0);
    }
    if (q < 0 || !Is(At(q), "VALUES") || intoTable_.isEmpty()) return false;
    const int list = Prev(q, 0);
    if (list < 0 || !IsPunct(At(list), ")")) return types_->IsDateAt(intoTable_, position);
    int k = 0;
    for (int j = Next(MatchBack(list) + 1, list); j < list; j = Next(j + 1, list)) {
      if (IsPunct(At(j), ",")) {
        ++k;
      } else if (k == position) {
        return (At(j).kind == TKind::Word || At(j).kind == TKind::DString) &&
               types_->IsDate(intoTable_, At(j).text);
      }
    }
    return false;
  }
  bool StoredAsDate(int i) const {
    const int p = Prev(i, 0), n = Next(i + 1, Last());
    if (p >= 0 && IsComparison(At(p)) && DateBefore(p)) return true;
    if (n < Last() && IsComparison(At(n)) && DateAfter(n)) return true;
    if (p >= 0 && Is(At(p), "BETWEEN")) return DateBefore(SkipNot(p));
    if (p >= 0 && Is(At(p), "AND")) {  // the upper end of BETWEEN
      const int low = Prev(p, 0), between = low >= 0 ? Prev(low, 0) : -1;
      if (between >= 0 && Is(At(between), "BETWEEN")) return DateBefore(SkipNot(between));
    }
    int position = 0;
    const int open = Enclosing(i, position);
    if (open < 0) return false;
    const int q = Prev(open, 0);
    if (q >= 0 && Is(At(q), "IN")) return DateBefore(SkipNot(q));
    return InsertedIsDate(open, position);
  }
  QString Literal(int i) const {
    const QString& value = At(i).text;
    if (!types_) return QuoteLiteral(value);
    const QDate d = DialectDate(value);
    return QuoteLiteral(d.isValid() && StoredAsDate(i) ? d.toString(Qt::ISODate) : value);
  }

  QString text_;
  std::vector<TToken> tokens_;
  bool recNoPending_;
  const TSqlColumnTypes* types_;
  QString intoTable_;  // the identifier of the table after INTO
  bool intoPending_ = false;
  TSqlRewrite result_;
};

}  // namespace

TSqlRewrite RewriteSql(const QString& text, bool withRecNo, const TSqlColumnTypes* types) {
  return TRewriter(text, withRecNo, types).Run();
}

QStringList SqlParamNames(const QString& text) {
  QStringList names;
  for (const TToken& t : Tokenize(text)) {
    if (t.kind != TKind::Param) continue;
    bool known = false;
    for (const QString& p : names) known = known || p.compare(t.text, Qt::CaseInsensitive) == 0;
    if (!known) names << t.text;
  }
  return names;
}

}  // namespace dbe
