// TQuery: an SQL statement of the local dialect run over the DBF files of one folder.
//
//   - SQL() holds the statement as lines; changing the text closes the query and re-reads the
//     ":Name" parameters (values of names that stay are kept)
//   - DatabaseName is the folder whose files the statement names; a table is the file name
//     with or without ".DBF" (any case), or a quoted path ("C:\x\CGSC.DBF", '/tmp/x/GERAL.STR')
//   - Open runs a statement that answers rows and gives a read-only dataset of them, typed:
//     character -> string, numeric with decimals -> float, numeric without -> integer,
//     date -> date, logical -> boolean; computed columns take the type of their first value
//   - ExecSQL runs INSERT, UPDATE and DELETE; the DBF files and their MDX tags are written
//     through dbe::TTable, under its record locks; RowsAffected answers how many records
//   - files stay open only while the query is open (or while ExecSQL runs)
//   - SQL text errors and missing or damaged tables raise EDbeError with the statement in
//     the message
#pragma once

#include "platform/db/rowcursor.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace dbe {

struct TSqlResult;
struct TSqlBinding;

// A ":Name" parameter of a statement and its typed value.
class TParam {
 public:
  explicit TParam(const QString& name = QString()) : name_(name) {}

  QString Name() const { return name_; }
  // ftUnknown until a value is set; then the type of the last value set.
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }

  QVariant Value() const { return value_; }
  void SetValue(const QVariant& value);
  bool IsNull() const { return !value_.isValid() || value_.isNull(); }
  void Clear();

  QString AsString() const;
  void SetAsString(const QString& value);
  int AsInteger() const;
  void SetAsInteger(int value);
  double AsFloat() const;
  void SetAsFloat(double value);
  QDate AsDate() const;
  void SetAsDate(const QDate& value);
  QDateTime AsDateTime() const;
  void SetAsDateTime(const QDateTime& value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);

 private:
  QString name_;
  QVariant value_;
  TFieldType dataType_ = ftUnknown;
};

class TQuery : public TRowIdDataSet {
 public:
  TQuery();
  ~TQuery() override;

  // The statement lines. Changing them closes the query (see SetSQL); the reference is for
  // reading and for the usual Clear()/Add() edits, which are noticed at the next Open,
  // Prepare or ExecSQL (and by ParamByName / ParamCount).
  QStringList& SQL();
  // Replaces the lines, closes the query and re-reads the parameters.
  void SetSQL(const QStringList& lines);
  QString Text() const { return sql_.join('\n'); }

  void SetDatabaseName(const QString& folder);
  QString DatabaseName() const { return databaseName_; }

  // Raises EDatabaseError for a name the statement does not have.
  TParam& ParamByName(const QString& name);
  TParam* FindParam(const QString& name);
  int ParamCount();
  TParam& Params(int i);

  // Checks the statement against the tables (errors come here, not at Open) and keeps it
  // compiled until the text changes or UnPrepare.
  void Prepare();
  void UnPrepare();
  bool Prepared() const { return prepared_; }

  // Runs a statement that changes the tables (or any statement, its rows dropped).
  void ExecSQL();
  // Records changed by the last ExecSQL; -1 before any.
  int RowsAffected() const { return rowsAffected_; }

  // Asks for a result that can be edited: a SELECT of one table (no grouping, DISTINCT,
  // UNION or join) whose columns are all fields of it. Edit/Post, Insert/Append and Delete
  // then write the table (by record number) at once. Any other statement opens read-only,
  // as CanModify tells. Set while closed.
  bool RequestLive() const { return requestLive_; }
  void SetRequestLive(bool live);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return cursorOpen_; }
  void InternalInitFieldDefs() override;
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalEdit() override;
  void InternalCancel() override;
  void InternalPost() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  bool GetCanModify() const override;
  QVariant GetFieldData(const TField& field) override;
  void SetFieldData(TField& field, const QVariant& value) override;
  int RowCount() const override;
  qint64 RowIdAt(int index) const override { return ids_[size_t(index)]; }

 private:
  struct Buffer;
  static Buffer* AsBuffer(TRecordBuffer buffer);
  void SyncText();
  void ReadParams();
  void CheckPrepared();
  void CheckText() const;
  std::vector<TSqlBinding> Bindings() const;
  const std::vector<QVariant>* RowOf(Buffer* b) const;
  int RunWrite(const QString& sql, const std::vector<TSqlBinding>& values, qint64* recNo);

  QStringList sql_;
  QString parsedText_;  // the text the parameters and the prepared statement belong to
  QString databaseName_;
  std::vector<std::unique_ptr<TParam>> params_;
  std::unique_ptr<TSqlResult> result_;
  std::vector<qint64> ids_;  // identity of each row, for bookmarks
  qint64 lastId_ = 0;
  bool requestLive_ = false;
  bool prepared_ = false;
  bool cursorOpen_ = false;
  int rowsAffected_ = -1;
};

// A typed text as a LIKE pattern that matches that text only: '%', '_' and '\' are escaped
// with '\', so the statement must say ESCAPE '\' after the pattern.
QString LikeLiteral(const QString& text);

}  // namespace dbe
