#include "platform/dbe/sqlengine.h"

#include "dbfengine/proxystream.h"
#include "platform/db/dberrors.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/sqlrewrite.h"
#include "platform/dbe/sqlvtab.h"
#include "platform/dbe/sqlwrites.h"
#include "platform/os/treepath.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace dbe {

namespace {

// The file a written table name stands for: backslashes are separators, a drive letter is
// dropped, a relative name lies in the folder, a name without extension is a ".DBF", and each
// part of the path is matched without regard to case when it is not there as written.
QString ResolveTableFile(const QString& folder, const QString& written) {
  QString p = written.trimmed();
  p.replace('\\', '/');
  if (p.size() >= 2 && p[1] == ':' && p[0].isLetter()) p = p.mid(2);
  if (QFileInfo(p).suffix().isEmpty()) p += QStringLiteral(".DBF");
  QString path = QFileInfo(p).isAbsolute()
                     ? p
                     : QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(p);
  // Each name looked at beneath the tree's root, never through a link.
  if (platform::os::ExistsInTree(path)) return QFileInfo(path).absoluteFilePath();
  QString built = path.startsWith('/') ? QStringLiteral("/") : QString();
  for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
    QString next = built.isEmpty() ? part : QDir(built).filePath(part);
    if (!platform::os::ExistsInTree(next)) {
      QStringList entries =
          platform::os::NamesInTree(built.isEmpty() ? QStringLiteral(".") : built);
      entries.sort();
      for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          next = built.isEmpty() ? e : QDir(built).filePath(e);
          break;
        }
    }
    built = next;
  }
  return platform::os::ExistsInTree(built) ? QFileInfo(built).absoluteFilePath() : QString();
}

// The dialect's UPPER and LOWER know accented letters.
void CaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  const bool upper = sqlite3_user_data(ctx) != nullptr;
  const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
  sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

QString DetailOf(const EDbeError& e) {
  const std::string what = e.what();
  const std::string prefix = std::string(DbeErrorText(e.kind())) + ": ";
  if (what.rfind(prefix, 0) == 0) return QString::fromStdString(what.substr(prefix.size()));
  return what == DbeErrorText(e.kind()) ? QString() : QString::fromStdString(what);
}

}  // namespace

struct TSqlConnection::Impl : TSqlVtabHost, TSqlColumnTypes {
  QString folder;
  sqlite3* db = nullptr;
  std::map<QString, QString> files;  // identifier (upper case) -> file
  std::exception_ptr kept;
  qint64 appended = 0;  // record number of the last record an INSERT wrote

  quint64 runs = 0;     // statements run so far (each new run of one too)

  void Appended(qint64 recNo) override { appended = recNo; }
  quint64 StatementRun() const override { return runs; }
  // Whether the error kept is a write that met a record changed since the statement read it
  // (taken from kept: the statement is run again).
  bool TakeConflict() {
    if (!kept) return false;
    try {
      std::rethrow_exception(kept);
    } catch (const ESqlWriteConflict&) {
      kept = nullptr;
      return true;
    } catch (...) {
    }
    return false;
  }

  // Date columns: identifier (upper case) -> per column, its name and whether it holds dates.
  mutable std::map<QString, std::vector<std::pair<QString, bool>>> columns;
  std::vector<QString> statementTables;  // identifiers (upper case) of the statement compiled

  const std::vector<std::pair<QString, bool>>& ColumnsOf(const QString& key) const {
    auto it = columns.find(key);
    if (it != columns.end()) return it->second;
    std::vector<std::pair<QString, bool>> list;
    QString quoted = key;
    quoted.replace('"', QStringLiteral("\"\""));
    const QByteArray sql = ("PRAGMA temp.table_info(\"" + quoted + "\")").toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        list.emplace_back(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))),
            type == QLatin1String("DATE_TEXT") || type == QLatin1String("TIMESTAMP_TEXT"));
      }
    }
    sqlite3_finalize(stmt);
    return columns.emplace(key, std::move(list)).first->second;
  }
  bool IsDate(const QString& table, const QString& column) const override {
    const QString named = table.toUpper();
    const bool known =
        std::find(statementTables.begin(), statementTables.end(), named) != statementTables.end();
    for (const QString& key : statementTables) {
      if (known && key != named) continue;
      for (const auto& [name, date] : ColumnsOf(key))
        if (date && name.compare(column, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  }
  bool IsDateAt(const QString& table, int position) const override {
    const auto& list = ColumnsOf(table.toUpper());
    return position >= 0 && size_t(position) < list.size() && list[size_t(position)].second;
  }

  QString TableFile(const QString& ident) override {
    const auto it = files.find(ident.toUpper());
    return it == files.end() ? QString() : it->second;
  }
  void KeepError(std::exception_ptr error) override {
    if (!kept) kept = error;
  }

  // Raises what a callback kept, or SQLite's message, with the statement.
  [[noreturn]] void Raise(const QString& statement, TDbeErrorKind kind, const QString& message) {
    std::exception_ptr e = kept;
    kept = nullptr;
    if (e) {
      try {
        std::rethrow_exception(e);
      } catch (const EDbeError& dbe) {
        throw EDbeError(dbe.kind(),
                        (DetailOf(dbe) + QStringLiteral(" in: ") + statement).toStdString());
      } catch (const EDatabaseError& de) {
        DatabaseError(de.Message() + QStringLiteral(" in: ") + statement);
      } catch (const ESqlWriteConflict& conflict) {
        throw EDbeError(TDbeErrorKind::RecordLocked,
                        (QString::fromStdString(conflict.what()) +
                         QStringLiteral("; no record was changed in: ") + statement)
                            .toStdString());
      } catch (const std::exception& other) {
        // the file engine's own errors: a file it cannot read or write as a table
        throw EDbeError(TDbeErrorKind::DamagedTable,
                        (QString::fromStdString(other.what()) + QStringLiteral(" in: ") + statement)
                            .toStdString());
      }
    }
    throw EDbeError(kind, (message + QStringLiteral(" in: ") + statement).toStdString());
  }

  void Declare(const QString& ident, const QString& written, const QString& statement) {
    const QString key = ident.toUpper();
    if (files.count(key)) return;
    const QString file = ResolveTableFile(folder, written);
    if (file.isEmpty())
      throw EDbeError(TDbeErrorKind::DamagedTable, (QStringLiteral("table not found: ") + written +
                                                    QStringLiteral(" in: ") + statement)
                                                       .toStdString());
    files[key] = file;
    QString quoted = ident;
    quoted.replace('"', QStringLiteral("\"\""));
    const QByteArray sql =
        (QStringLiteral("CREATE VIRTUAL TABLE temp.\"") + quoted + QStringLiteral("\" USING dbf"))
            .toUtf8();
    char* err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
      const QString msg = QString::fromUtf8(err ? err : "cannot open the table");
      sqlite3_free(err);
      files.erase(key);
      Raise(statement, TDbeErrorKind::DamagedTable, msg);
    }
  }

  // Compiles the statement, declaring the tables it names; the caller finalizes.
  sqlite3_stmt* Compile(const QString& text, bool live = false, QString* liveTable = nullptr) {
    // a live result: one table, no grouping, no joins
    static const QRegularExpression notLive(
        QStringLiteral("\\b(GROUP\\s+BY|DISTINCT|UNION|JOIN|INTERSECT|EXCEPT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (live) {
      const TSqlRewrite probe = RewriteSql(text);
      live = probe.tableRefs == 1 && !notLive.match(text).hasMatch() &&
             text.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
      if (live && liveTable) *liveTable = probe.tables[0].written;
    }
    // once to find the tables, once more to know their date columns
    statementTables.clear();
    for (const TSqlTableRef& t : RewriteSql(text, live).tables) {
      Declare(t.ident, t.written, text);
      statementTables.push_back(t.ident.toUpper());
    }
    QByteArray sql = RewriteSql(text, live, this).sql.toUtf8();
    static const QRegularExpression missing(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
    for (int attempt = 0;; ++attempt) {
      sqlite3_stmt* stmt = nullptr;
      const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
      if (rc == SQLITE_OK) {
        if (!stmt) throw EDbeError(TDbeErrorKind::NotSupported, "empty statement");
        return stmt;
      }
      sqlite3_finalize(stmt);
      const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
      const auto m = missing.match(msg);
      // a name the rewrite did not see as a table (a construct it does not follow)
      if (m.hasMatch() && attempt < 16 && !kept) {
        const QString name = m.captured(1);
        if (!files.count(name.toUpper())) {
          Declare(name, name, text);
          statementTables.push_back(name.toUpper());
          sql = RewriteSql(text, live, this).sql.toUtf8();
          continue;
        }
      }
      Raise(text, TDbeErrorKind::NotSupported, msg);
    }
  }
};

TSqlConnection::TSqlConnection(const QString& folder) : d_(std::make_unique<Impl>()) {
  d_->folder = folder;
  if (sqlite3_open_v2(":memory:", &d_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(d_->db);
    d_->db = nullptr;
    throw EDbeError(TDbeErrorKind::NotSupported, "cannot start the SQL engine");
  }
  // Double quotes are names only: the rewrite has already turned the dialect's quoted texts
  // into literals.
  sqlite3_db_config(d_->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(d_->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_exec(d_->db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
  static int upper = 1;
  sqlite3_create_function(d_->db, "UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &upper,
                          CaseFunction, nullptr, nullptr);
  sqlite3_create_function(d_->db, "LOWER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          CaseFunction, nullptr, nullptr);
  RegisterDbfModule(d_->db, d_.get());
}

TSqlConnection::~TSqlConnection() {
  // Closing the connection disconnects the tables, which closes their files.
  sqlite3_close_v2(d_->db);
}

void TSqlConnection::Check(const QString& text) {
  sqlite3_finalize(d_->Compile(text));
}

namespace {

void Bind(sqlite3_stmt* stmt, int index, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      sqlite3_bind_int64(stmt, index, v.toLongLong());
      return;
    case QMetaType::Bool:
      sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(stmt, index, v.toDouble());
      return;
    case QMetaType::QDate: {
      const QByteArray s = v.toDate().toString(Qt::ISODate).toUtf8();
      sqlite3_bind_text(stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QDateTime: {
      // a date at midnight compares as the date itself
      const QDateTime dt = v.toDateTime();
      const QString s = dt.time() == QTime(0, 0)
                            ? dt.date().toString(Qt::ISODate)
                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      const QByteArray u = s.toUtf8();
      sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      const QByteArray s = v.toString().toUtf8();
      sqlite3_bind_text(stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
  }
}

// Result fields typed as the columns' tables declare them; computed columns by their values.
void TypeColumn(TSqlColumn& col, const QString& decl,
                const std::vector<std::vector<QVariant>>& rows, size_t c) {
  static const QRegularExpression sized(QStringLiteral("^(\\w+)\\((\\d+)(?:,(\\d+))?\\)$"));
  const auto m = sized.match(decl);
  const QString base = m.hasMatch() ? m.captured(1) : decl;
  if (!decl.isEmpty()) {
    if (base == "VARCHAR") {
      col.type = ftString;
      col.size = m.captured(2).toInt();
      return;
    }
    if (base == "DOUBLE") {
      col.type = ftFloat;
      col.precision = m.captured(3).toInt();
      return;
    }
    if (base == "DATE_TEXT") {
      col.type = ftDate;
      return;
    }
    if (base == "TIMESTAMP_TEXT") {
      col.type = ftDateTime;
      return;
    }
    if (base == "TIME_TEXT") {
      col.type = ftTime;
      return;
    }
    if (base == "BOOLEAN") {
      col.type = ftBoolean;
      return;
    }
    if (base == "MEMO_TEXT") {
      col.type = ftMemo;
      return;
    }
  }
  bool anyText = false, anyReal = false, anyInt = false, anyBlob = false, allDates = true,
       wide = false;
  int longest = 0;
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  for (const auto& row : rows) {
    const QVariant& v = row[c];
    if (!v.isValid()) continue;
    switch (v.typeId()) {
      case QMetaType::LongLong:
        anyInt = true;
        wide = wide || v.toLongLong() > INT32_MAX || v.toLongLong() < INT32_MIN;
        break;
      case QMetaType::Double:
        anyReal = true;
        break;
      case QMetaType::QByteArray:
        anyBlob = true;
        break;
      default: {
        anyText = true;
        const QString s = v.toString();
        longest = std::max(longest, int(s.size()));
        allDates =
            allDates && iso.match(s).hasMatch() && QDate::fromString(s, Qt::ISODate).isValid();
      }
    }
  }
  if (base == "INTEGER" && !anyText && !anyReal) {
    col.type = wide ? ftLargeint : ftInteger;
  } else if (anyText) {
    col.type = allDates && !anyInt && !anyReal ? ftDate : ftString;
    col.size = std::max(1, longest);
  } else if (anyBlob) {
    col.type = ftBlob;
  } else if (anyReal || !anyInt) {
    col.type = ftFloat;  // numbers, or nothing but nulls
  } else {
    col.type = wide ? ftLargeint : ftInteger;
  }
}

QVariant Convert(const QVariant& v, TFieldType type) {
  if (!v.isValid()) return v;
  switch (type) {
    case ftString:
    case ftMemo:
      if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
      return v.toString();
    case ftInteger:
      return v.toInt();
    case ftLargeint:
      return v.toLongLong();
    case ftFloat:
      return v.toDouble();
    case ftBoolean:
      return v.toLongLong() != 0;
    case ftDate: {
      const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
      return d.isValid() ? QVariant(d) : QVariant();
    }
    case ftDateTime: {
      QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
      if (!dt.isValid()) dt = QDate::fromString(v.toString().left(10), Qt::ISODate).startOfDay();
      return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ftTime: {
      const QTime t = QTime::fromString(v.toString(), Qt::ISODate);
      return t.isValid() ? QVariant(t) : QVariant();
    }
    default:
      return v;
  }
}

// Steps a statement to its end, keeping the rows when rows is given; answers the last code.
int StepAll(sqlite3_stmt* stmt, std::vector<std::vector<QVariant>>* rows) {
  const int columns = sqlite3_column_count(stmt);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    std::vector<QVariant> row(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          row[size_t(c)] = qlonglong(sqlite3_column_int64(stmt, c));
          break;
        case SQLITE_FLOAT:
          row[size_t(c)] = sqlite3_column_double(stmt, c);
          break;
        case SQLITE_TEXT:
          row[size_t(c)] =
              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                sqlite3_column_bytes(stmt, c));
          break;
        case SQLITE_BLOB:
          row[size_t(c)] = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                      sqlite3_column_bytes(stmt, c));
          break;
        default:
          break;
      }
    }
    rows->push_back(std::move(row));
  }
  return rc;
}

// An unnamed CAST(X AS ...) column is named after X, as the dialect names it.
QString ColumnName(const QString& raw) {
  static const QRegularExpression cast(
      QStringLiteral("^(?:CAST|ROUND|SUBSTR)\\(\\s*(?:CAST\\(\\s*)?(?:\\w+\\.)?(\\w+)\\s+AS\\s"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = cast.match(raw);
  return m.hasMatch() ? m.captured(1) : raw;
}

}  // namespace

namespace {

// DROP TABLE: the table's files go (data, production index, memo), once no other station has
// the table open. The table is held exclusively until its files are gone, so nobody opens it
// in between; the data file goes first, so that a failure never leaves a table without its
// index or memo.
int DropTable(const QString& folder, const QString& name, const QString& statement) {
  const QString file = ResolveTableFile(folder, name);
  if (file.isEmpty())
    throw EDbeError(TDbeErrorKind::DamagedTable,
                    ("table not found: " + name + " in: " + statement).toStdString());
  dbfengine::TProxyStream hold;
  hold.SetFileName(file);
  hold.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                                  dbfengine::TAccessMode::kShareExclusive);
  hold.Open();
  if (!hold.IsOpen())
    throw EDbeError(TDbeErrorKind::TableBusy,
                    (file + " is open at another station in: " + statement).toStdString());
  const QFileInfo fi(file);
  QStringList siblings;
  for (const char* ext : {"MDX", "DBT"}) {
    const QString sibling =
        ResolveTableFile(fi.absolutePath(), fi.completeBaseName() + '.' + QLatin1String(ext));
    if (!sibling.isEmpty()) siblings << sibling;
  }
  if (!platform::os::UnlinkInTree(file))
    throw EDbeError(TDbeErrorKind::TableBusy,
                    ("cannot remove " + file + " in: " + statement).toStdString());
  QStringList left;
  for (const QString& sibling : siblings)
    if (!platform::os::UnlinkInTree(sibling)) left << sibling;
  hold.Close();
  if (!left.isEmpty())
    throw EDbeError(
        TDbeErrorKind::TableBusy,
        ("the table is gone, but not " + left.join(", ") + " in: " + statement).toStdString());
  return 0;
}

}  // namespace

qint64 TSqlConnection::LastRecNo() const {
  return d_->appended;
}

int TSqlConnection::Run(const QString& text, const std::vector<TSqlBinding>& params,
                        TSqlResult* result, bool live) {
  static const QRegularExpression drop(
      QStringLiteral("^\\s*DROP\\s+TABLE\\s+(?:\"([^\"]+)\"|'([^']+)'|([^\\s;]+))\\s*;?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = drop.match(text);
  if (m.hasMatch()) {
    if (result)
      throw EDbeError(
          TDbeErrorKind::NotSupported,
          ("the statement answers no rows (run it with ExecSQL) in: " + text).toStdString());
    return DropTable(d_->folder, m.captured(1) + m.captured(2) + m.captured(3), text);
  }
  QString liveTable;
  sqlite3_stmt* stmt = d_->Compile(text, live && result, &liveTable);
  struct Finalizer {
    sqlite3_stmt* s;
    ~Finalizer() { sqlite3_finalize(s); }
  } fin{stmt};

  for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
    const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
    const TSqlBinding* found = nullptr;
    for (const TSqlBinding& p : params)
      if (p.name.compare(name, Qt::CaseInsensitive) == 0) found = &p;
    if (!found) DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
    Bind(stmt, i, found->value);
  }

  const int columns = sqlite3_column_count(stmt);
  if (result && columns == 0)
    throw EDbeError(
        TDbeErrorKind::NotSupported,
        ("the statement answers no rows (run it with ExecSQL) in: " + text).toStdString());
  std::vector<std::vector<QVariant>> rows;
  int rc;
  // A write that met records another station changed meanwhile runs again on what they now
  // hold; nothing of the first run was written.
  constexpr int kRuns = 5;
  for (int run = 1;; ++run) {
    rows.clear();
    ++d_->runs;
    rc = StepAll(stmt, result ? &rows : nullptr);
    if (rc == SQLITE_DONE || run == kRuns || !d_->TakeConflict()) break;
    sqlite3_reset(stmt);
  }
  if (rc != SQLITE_DONE || d_->kept)
    d_->Raise(text, TDbeErrorKind::NotSupported, QString::fromUtf8(sqlite3_errmsg(d_->db)));
  const int changed = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(d_->db);

  if (result) {
    result->columns.assign(size_t(columns), TSqlColumn());
    result->liveTable.clear();
    result->recNos.clear();
    QStringList used;
    for (int c = 0; c < columns; ++c) {
      TSqlColumn& col = result->columns[size_t(c)];
      if (const char* origin = sqlite3_column_origin_name(stmt, c))
        col.origin = QString::fromUtf8(origin);
      QString name = ColumnName(QString::fromUtf8(sqlite3_column_name(stmt, c)));
      // equal names (T1.*, T2.* with a common field) get a suffix
      const QString base = name;
      for (int k = 1; used.contains(name, Qt::CaseInsensitive); ++k)
        name = base + '_' + QString::number(k);
      used << name;
      col.name = name;
      const char* decl = sqlite3_column_decltype(stmt, c);
      TypeColumn(col, decl ? QString::fromUtf8(decl).toUpper() : QString(), rows, size_t(c));
    }
    for (auto& row : rows)
      for (int c = 0; c < columns; ++c)
        row[size_t(c)] = Convert(row[size_t(c)], result->columns[size_t(c)].type);
    // the record numbers of a live result leave the visible columns
    const int last = columns - 1;
    if (!liveTable.isEmpty() && last >= 0 &&
        QString::fromUtf8(sqlite3_column_name(stmt, last)) == QLatin1String("ORB_RECNO")) {
      bool everyField = true;
      for (int c = 0; c < last; ++c)
        everyField = everyField && !result->columns[size_t(c)].origin.isEmpty();
      result->columns.pop_back();
      for (auto& row : rows) {
        result->recNos.push_back(row.back().toLongLong());
        row.pop_back();
      }
      if (everyField) result->liveTable = liveTable;
    }
    result->rows = std::move(rows);
  }
  return changed;
}

}  // namespace dbe
