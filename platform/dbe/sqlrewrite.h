// Internal: turns a statement of the local SQL dialect into SQLite's.
//
//   EXTRACT(YEAR|MONTH|DAY|... FROM x)     CAST(strftime('%Y', x) AS INTEGER)
//   SUBSTRING(x FROM a [FOR b])            SUBSTR(x, a[, b])
//   TRIM(LEADING|TRAILING|BOTH [c] FROM x) LTRIM / RTRIM / TRIM(x[, c])
//   CAST(x AS CHAR(n) / VARCHAR(n))        SUBSTR(CAST(x AS TEXT), 1, n)
//   CAST(x AS NUMERIC / DECIMAL(p,s) ...)  CAST(x AS REAL) (ROUND(.., s) with a scale)
//   CAST(x AS DATE)                        date(x)
//   "text" outside a table position        'text' (the dialect's string literal)
//   'mm/dd/yyyy' compared with a date      'yyyy-mm-dd' (dates are ISO texts in SQLite): a
//   column (=, <>, <, >, <=, >=, BETWEEN,  literal beside any other column, or anywhere
//   IN), or set or inserted into one       else, stays the text it is
//   table names: NAME, NAME.DBF, "path\NAME.DBF", 'path/NAME.STR' after FROM, JOIN, INTO,
//   UPDATE or a comma of a FROM list are collected and written as SQLite identifiers
//   :Name                                  :NAME (parameters are case-insensitive)
// UPPER, LOWER, || and LIKE keep their spelling: the connection gives them the dialect's
// meaning (accented letters, case-sensitive LIKE).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace dbe {

struct TSqlTableRef {
  QString written;  // the name as the statement gives it, quotes removed
  QString ident;    // the identifier it has in the rewritten text (unquoted)
};

struct TSqlRewrite {
  QString sql;                       // SQLite's text
  std::vector<TSqlTableRef> tables;  // each distinct identifier once, in order of appearance
  QStringList params;                // parameter names as first written, each once
  int tableRefs = 0;                 // table names written (one named twice counts twice)
};

// What the rewrite asks of the tables a statement names, to tell a date literal from a text.
class TSqlColumnTypes {
 public:
  virtual ~TSqlColumnTypes() = default;
  // Whether the column holds dates. table is what qualifies it in the statement (a table's
  // identifier or an alias) or empty; when it names no table, any table of the statement
  // with a date column of that name answers.
  virtual bool IsDate(const QString& table, const QString& column) const = 0;
  // Whether the position-th column (from 0) of the table (an identifier) holds dates.
  virtual bool IsDateAt(const QString& table, int position) const = 0;
};

// Raises EDbeError(NotSupported) for text it cannot read (an unclosed quote or bracket).
// withRecNo adds the column "rowid AS ORB_RECNO" before the outermost FROM (for live results).
// Without types (borrowed for the call) no date literal is rewritten.
TSqlRewrite RewriteSql(const QString& text, bool withRecNo = false,
                       const TSqlColumnTypes* types = nullptr);

// The parameter names of a statement (for TQuery, which must know them before any folder).
QStringList SqlParamNames(const QString& text);

}  // namespace dbe
