#include "data/catalogo.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace catalogo {

namespace {

[[noreturn]] void Fail(const QString& where, const QString& message) {
  throw SourceError((where + ": " + message).toStdString());
}

bool IsName(const QString& s) {
  static const QRegularExpression re("^[A-Z][A-Z0-9_]*$");
  return re.match(s).hasMatch();
}

// Functions an index key may call; each gives a character key.
const QSet<QString>& KeyFunctions() {
  static const QSet<QString> f = {"DTOS", "UPPER", "SUBSTR", "LEFT",  "RIGHT",
                                  "STR",  "TRIM",  "RTRIM",  "LTRIM", "STRZERO"};
  return f;
}

// Checks that an expression names only fields of its table and that the operands of its
// top-level "+" chain have one type (dBASE refuses "C"+"N" keys when it builds the tag).
void CheckExpression(const Table& t, const Tag& tag, const QString& where) {
  const QString& e = tag.expression;
  QSet<QChar> topTypes;
  int depth = 0;
  QChar operandType;
  auto endOperand = [&] {
    if (!operandType.isNull()) topTypes.insert(operandType);
    operandType = QChar();
  };
  for (int i = 0; i < e.size();) {
    const QChar c = e[i];
    if (c.isLetter() || c == '_') {
      int j = i;
      while (j < e.size() && (e[j].isLetterOrNumber() || e[j] == '_')) ++j;
      const QString word = e.mid(i, j - i).toUpper();
      if (j < e.size() && e[j] == '(') {
        if (!KeyFunctions().contains(word))
          Fail(where, "tag " + tag.name + ": unknown function " + word);
        if (depth == 0) operandType = 'C';
      } else {
        const Field* f = nullptr;
        for (const Field& x : t.fields)
          if (x.name == word) f = &x;
        if (!f) Fail(where, "tag " + tag.name + ": " + word + " is no field of " + t.code);
        if (depth == 0) operandType = f->type;
      }
      i = j;
    } else if (c.isDigit()) {
      while (i < e.size() && e[i].isDigit()) ++i;
    } else if (c == '\'' || c == '"') {
      const int close = e.indexOf(c, i + 1);
      if (close < 0) Fail(where, "tag " + tag.name + ": unterminated text");
      if (depth == 0) operandType = 'C';
      i = close + 1;
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      if (--depth < 0) Fail(where, "tag " + tag.name + ": unbalanced parentheses");
      ++i;
    } else if (c == '+') {
      if (depth == 0) endOperand();
      ++i;
    } else if (c == ',' && depth > 0) {
      ++i;
    } else {
      Fail(where, "tag " + tag.name + QString(": unexpected '") + c + "' in the key");
    }
  }
  if (depth != 0) Fail(where, "tag " + tag.name + ": unbalanced parentheses");
  endOperand();
  if (topTypes.size() > 1)
    Fail(where, "tag " + tag.name + ": the key joins fields of different types");
}

// Splits off "| remark" and returns the words before it.
QStringList Words(const QString& line, QString* rest = nullptr) {
  QString body = line;
  if (rest) {
    const int bar = line.indexOf('|');
    if (bar >= 0) {
      *rest = line.mid(bar + 1).trimmed();
      body = line.left(bar);
    }
  }
  static const QRegularExpression space("\\s+");
  return body.split(space, Qt::SkipEmptyParts);
}

void ParseField(Table& t, const QString& line, const QString& where) {
  QString remark;
  QStringList w = Words(line, &remark);
  if (w.size() < 4) Fail(where, "field: expected NAME TYPE WIDTH[.DEC] [caption]");
  Field f;
  f.name = w[1];
  if (!IsName(f.name) || f.name.size() > kMaxName)
    Fail(where, "field name \"" + f.name + "\" must be 1 to 10 upper-case letters, digits or _");
  if (w[2].size() != 1 || !QString("CND").contains(w[2]))
    Fail(where, "field " + f.name + ": unknown type \"" + w[2] + "\" (C, N or D)");
  f.type = w[2][0];
  static const QRegularExpression size("^(\\d+)(?:\\.(\\d+))?$");
  const auto m = size.match(w[3]);
  if (!m.hasMatch()) Fail(where, "field " + f.name + ": bad width \"" + w[3] + "\"");
  f.len = m.captured(1).toInt();
  f.dec = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
  if (f.type == 'C' && (f.len < 1 || f.len > 254 || f.dec != 0))
    Fail(where, "field " + f.name + ": character width must be 1 to 254, no decimals");
  if (f.type == 'N' && (f.len < 1 || f.len > 20 || f.dec > 15 || (f.dec > 0 && f.dec + 2 > f.len)))
    Fail(where, "field " + f.name + ": numeric width 1 to 20, decimals leaving room for a digit");
  if (f.type == 'D' && (f.len != 8 || f.dec != 0))
    Fail(where, "field " + f.name + ": a date has width 8");
  f.caption = w.mid(4).join(' ');
  f.remark = remark;
  if (f.caption.size() > kMaxCaption)
    Fail(where, "field " + f.name + ": caption longer than 20 characters");
  if (f.remark.size() > kMaxFieldRemark)
    Fail(where, "field " + f.name + ": remark longer than 70 characters");
  for (const Field& x : t.fields)
    if (x.name == f.name) Fail(where, "field " + f.name + " appears twice in " + t.code);
  if (!t.tags.empty()) Fail(where, "field " + f.name + ": fields come before the tags");
  t.fields.push_back(f);
}

void ParseTag(Table& t, const QString& line, const QString& where) {
  QStringList w = Words(line);
  if (w.size() < 3) Fail(where, "tag: expected NAME EXPRESSION [unique] [descending]");
  Tag tag;
  tag.name = w[1];
  tag.expression = w[2];
  for (const QString& o : w.mid(3)) {
    const QString up = o.toUpper();
    if (up != "UNIQUE" && up != "DESCENDING")
      Fail(where, "tag " + tag.name + ": unknown option \"" + o + "\"");
    if (!tag.options.contains(up)) tag.options << up;
  }
  if (!IsName(tag.name) || tag.name.size() > kMaxName)
    Fail(where, "tag name \"" + tag.name + "\" must be 1 to 10 upper-case letters or digits");
  if (!tag.name.startsWith(t.code))
    Fail(where, "tag " + tag.name + " must start with its table's code " + t.code);
  if (tag.expression.size() > kMaxExpression) Fail(where, "tag " + tag.name + ": key too long");
  if (t.tags.empty()) {
    // The first tag is the primary index; the index check opens the table on code + "A".
    if (tag.name != t.code + "A")
      Fail(where, "the first tag of " + t.code + " must be " + t.code + "A");
    if (tag.options.contains("DESCENDING"))
      Fail(where, "tag " + tag.name + ": the primary index cannot be descending");
  }
  for (const Tag& x : t.tags)
    if (x.name == tag.name) Fail(where, "tag " + tag.name + " appears twice in " + t.code);
  CheckExpression(t, tag, where);
  t.tags.push_back(tag);
}

void CloseTable(std::vector<Table>& out, Table& t) {
  if (t.code.isEmpty()) return;
  if (t.fields.empty()) Fail(t.where, "table " + t.code + " has no fields");
  if (t.tags.empty()) Fail(t.where, "table " + t.code + " has no index");
  out.push_back(t);
  t = Table();
}

}  // namespace

std::vector<Table> ParseSource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw SourceError((path + ": cannot be read").toStdString());
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  std::vector<Table> tables;
  Table cur;
  int lineNo = 0;
  static const QRegularExpression codeRe("^[A-Z]{2}[A-Z0-9]{2}$");
  static const QRegularExpression levelsRe("^[01]{4}$");
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    ++lineNo;
    const QString where = path + ":" + QString::number(lineNo);
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QString keyword = Words(line).value(0);
    if (keyword == "table") {
      CloseTable(tables, cur);
      const QStringList w = Words(line);
      if (w.size() < 4) Fail(where, "table: expected CODE LEVELS DESCRIPTION");
      cur.code = w[1];
      cur.levels = w[2];
      cur.description = w.mid(3).join(' ');
      cur.where = where;
      if (!codeRe.match(cur.code).hasMatch())
        Fail(where, "table code \"" + cur.code + "\" must be four upper-case characters");
      if (!levelsRe.match(cur.levels).hasMatch() || !cur.levels.contains('1'))
        Fail(where, "levels \"" + cur.levels + "\" must be four flags 0/1, at least one set");
      if (cur.description.size() > kMaxDescription)
        Fail(where, "description longer than 100 characters");
    } else if (keyword == "field" || keyword == "tag") {
      if (cur.code.isEmpty()) Fail(where, keyword + " outside a table");
      if (keyword == "field")
        ParseField(cur, line, where);
      else
        ParseTag(cur, line, where);
    } else {
      Fail(where, "unknown line \"" + keyword + "\" (table, field, tag or # comment)");
    }
  }
  CloseTable(tables, cur);
  if (tables.empty()) throw SourceError((path + ": holds no table").toStdString());
  return tables;
}


Table FindTable(const QStringList& paths, const QString& code) {
  for (const QString& path : paths)
    for (const Table& t : ParseSource(path))
      if (t.code == code) return t;
  throw SourceError(("no catalogue entry for " + code + " in " + paths.join(", ")).toStdString());
}

}  // namespace catalogo
