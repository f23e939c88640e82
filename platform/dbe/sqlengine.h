// Internal: the SQLite side of TQuery. One connection serves one database folder for the
// life of an open query or one ExecSQL; the DBF files are reached through the "dbf" virtual
// table module (sqlvtab.h) and opened lazily, the first time a statement names them.
#pragma once

#include "platform/db/dbtypes.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;

namespace dbe {

struct TSqlColumn {
  QString name;
  TFieldType type = ftString;
  int size = 0;       // characters of a string column
  int precision = 0;  // decimals of a float column
  QString origin;     // the table field it shows, empty for a computed column
};

// The rows of a statement, read to the end, so that no file stays open behind the dataset.
struct TSqlResult {
  std::vector<TSqlColumn> columns;
  std::vector<std::vector<QVariant>> rows;
  // A live result (one table, every column a field of it): the table as the statement names
  // it and each row's record number; empty otherwise.
  QString liveTable;
  std::vector<qint64> recNos;
};

struct TSqlBinding {
  QString name;  // without the ':'
  QVariant value;
};

class TSqlConnection {
 public:
  explicit TSqlConnection(const QString& folder);
  ~TSqlConnection();
  TSqlConnection(const TSqlConnection&) = delete;
  TSqlConnection& operator=(const TSqlConnection&) = delete;

  // Rewrites text to SQLite's dialect, declares the tables it names and compiles it; raises
  // EDbeError with the statement on failure.
  void Check(const QString& text);
  // Runs text with the values; rows are collected when result is given (with their record
  // numbers when live and the statement allows it). Answers the number of records changed.
  int Run(const QString& text, const std::vector<TSqlBinding>& params, TSqlResult* result,
          bool live = false);
  // Record number of the last record an INSERT wrote.
  qint64 LastRecNo() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace dbe
