// Internal: the SQLite virtual-table module "dbf", which serves DBF files as tables.
//
//   CREATE VIRTUAL TABLE temp."<ident>" USING dbf   (the host tells which file <ident> is)
//
//   - columns: C -> text (trailing blanks trimmed; all blanks is NULL), N/F with decimals ->
//     REAL, N without -> INTEGER, D -> ISO text 'yyyy-mm-dd', L -> 0/1, other kinds through
//     the engine's conversions; a blank field is NULL. The declared types (VARCHAR(n),
//     DOUBLE(w,d), INTEGER, DATE_TEXT, TIMESTAMP_TEXT, BOOLEAN, MEMO_TEXT) tell the query the
//     field type of a result column
//   - the rowid is the record number; deleted records are not seen
//   - scans walk the file through a record reader and decode a column only when asked;
//     equality, or a range with both ends, on a column with a plain tag (no FOR condition,
//     ascending) is walked through that tag; SQLite checks every constraint again, so a tag
//     only has to deliver a superset of the rows; a run that looks a table up by equality on
//     a text column many times (the inner side of a join) reads it once, under its index lock,
//     and looks the rest up in memory
//   - INSERT, UPDATE and DELETE go through dbe::TTable: record locks and MDX keys stay right;
//     a statement's writes are held until it ends and then done all or none (sqlwrites.h)
//   - errors inside a callback are kept by the host (KeepError) and raised again by it once
//     SQLite returns
#pragma once

#include <QString>
#include <exception>

struct sqlite3;

namespace dbe {

class TSqlVtabHost {
 public:
  virtual ~TSqlVtabHost() = default;
  // Full path of the file an identifier stands for; empty when none.
  virtual QString TableFile(const QString& ident) = 0;
  virtual void KeepError(std::exception_ptr error) = 0;
  // A statement's INSERT wrote this record.
  virtual void Appended(qint64 recNo) = 0;
  // Changes whenever a statement starts running (again): what a table read for one run is
  // not used by the next.
  virtual quint64 StatementRun() const = 0;
};

// host must outlive the connection's tables.
void RegisterDbfModule(sqlite3* db, TSqlVtabHost* host);

}  // namespace dbe
