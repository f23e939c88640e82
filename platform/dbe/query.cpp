#include "platform/dbe/query.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/sqlengine.h"
#include "platform/dbe/sqlrewrite.h"

#include <cstring>

namespace dbe {

// ---- TParam ---------------------------------------------------------------------------

void TParam::SetValue(const QVariant& value) {
  value_ = value;
  switch (value.typeId()) {
    case QMetaType::QString:
      dataType_ = ftString;
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
      dataType_ = ftInteger;
      break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      dataType_ = ftLargeint;
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      dataType_ = ftFloat;
      break;
    case QMetaType::QDate:
      dataType_ = ftDate;
      break;
    case QMetaType::QDateTime:
      dataType_ = ftDateTime;
      break;
    case QMetaType::QTime:
      dataType_ = ftTime;
      break;
    case QMetaType::Bool:
      dataType_ = ftBoolean;
      break;
    default:
      break;
  }
}

void TParam::Clear() {
  value_ = QVariant();
}

QString TParam::AsString() const {
  if (IsNull()) return QString();
  if (value_.typeId() == QMetaType::QDate) return value_.toDate().toString("dd/MM/yyyy");
  return value_.toString();
}
void TParam::SetAsString(const QString& value) {
  SetValue(value);
}
int TParam::AsInteger() const {
  return IsNull() ? 0 : value_.toInt();
}
void TParam::SetAsInteger(int value) {
  SetValue(value);
}
double TParam::AsFloat() const {
  return IsNull() ? 0.0 : value_.toDouble();
}
void TParam::SetAsFloat(double value) {
  SetValue(value);
}
QDate TParam::AsDate() const {
  if (value_.typeId() == QMetaType::QDateTime) return value_.toDateTime().date();
  return value_.toDate();
}
void TParam::SetAsDate(const QDate& value) {
  SetValue(value);
}
QDateTime TParam::AsDateTime() const {
  if (value_.typeId() == QMetaType::QDate) return value_.toDate().startOfDay();
  return value_.toDateTime();
}
void TParam::SetAsDateTime(const QDateTime& value) {
  SetValue(value);
}
bool TParam::AsBoolean() const {
  return !IsNull() && value_.toBool();
}
void TParam::SetAsBoolean(bool value) {
  SetValue(value);
}

// ---- TQuery ---------------------------------------------------------------------------

struct TQuery::Buffer {
  int row = -1;
  TBookmarkFlag flag = bfCurrent;
};

TQuery::TQuery() {
  BookmarkSize = sizeof(int);
  SetReadOnly(true);
}

TQuery::~TQuery() {
  Close();
}

QStringList& TQuery::SQL() {
  return sql_;
}

void TQuery::SetSQL(const QStringList& lines) {
  Close();
  sql_ = lines;
  SyncText();
}

void TQuery::SetDatabaseName(const QString& folder) {
  if (folder == databaseName_) return;
  Close();
  UnPrepare();
  databaseName_ = folder;
}

void TQuery::SyncText() {
  const QString text = Text();
  if (text == parsedText_) return;
  if (Active()) Close();
  UnPrepare();
  parsedText_ = text;
  ReadParams();
}

void TQuery::ReadParams() {
  QStringList names;
  try {
    names = SqlParamNames(parsedText_);
  } catch (const EDbeError&) {
    // text that cannot be read is reported when it runs
  }
  std::vector<std::unique_ptr<TParam>> next;
  for (const QString& name : names) {
    std::unique_ptr<TParam> p;
    for (auto& old : params_)
      if (old && old->Name().compare(name, Qt::CaseInsensitive) == 0) p = std::move(old);
    next.push_back(p ? std::move(p) : std::make_unique<TParam>(name));
  }
  params_ = std::move(next);
}

std::vector<TSqlBinding> TQuery::Bindings() const {
  std::vector<TSqlBinding> out;
  for (const auto& p : params_)
    // a parameter never given a value is left out: running the statement then says so
    if (p->DataType() != ftUnknown || !p->IsNull()) out.push_back({p->Name(), p->Value()});
  return out;
}

void TQuery::CheckText() const {
  if (parsedText_.trimmed().isEmpty())
    throw EDbeError(TDbeErrorKind::NotSupported, "no SQL statement");
}

TParam* TQuery::FindParam(const QString& name) {
  SyncText();
  for (auto& p : params_)
    if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

TParam& TQuery::ParamByName(const QString& name) {
  TParam* p = FindParam(name);
  if (!p) DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
  return *p;
}

int TQuery::ParamCount() {
  SyncText();
  return int(params_.size());
}

TParam& TQuery::Params(int i) {
  SyncText();
  if (i < 0 || i >= int(params_.size()))
    DatabaseError(QStringLiteral("List index out of bounds (%1)").arg(i));
  return *params_[size_t(i)];
}

void TQuery::Prepare() {
  SyncText();
  CheckText();
  // Compiling opens the tables; they are closed again until the statement runs.
  TSqlConnection(databaseName_).Check(parsedText_);
  prepared_ = true;
}

void TQuery::UnPrepare() {
  prepared_ = false;
}

void TQuery::CheckPrepared() {
  SyncText();
}

void TQuery::ExecSQL() {
  CheckPrepared();
  CheckText();
  rowsAffected_ = TSqlConnection(databaseName_).Run(parsedText_, Bindings(), nullptr);
}

void TQuery::InternalOpen() {
  CheckPrepared();
  CheckText();
  // The rows are read to the end at once: no file stays open behind the dataset.
  auto result = std::make_unique<TSqlResult>();
  TSqlConnection(databaseName_).Run(parsedText_, Bindings(), result.get());
  result_ = std::move(result);
  cursor_ = -1;
  cursorOpen_ = true;
  InternalInitFieldDefs();
  CreateFields();
  BindFields(true);
}

void TQuery::InternalClose() {
  BindFields(false);
  DestroyDefaultFields();
  result_.reset();
  cursorOpen_ = false;
}

void TQuery::InternalInitFieldDefs() {
  FieldDefs().Clear();
  if (!result_) return;
  for (const TSqlColumn& c : result_->columns) {
    TFieldDef* def = FieldDefs().Add(c.name, c.type, c.type == ftString ? c.size : 0);
    def->SetPrecision(c.precision);
  }
}

TRecordBuffer TQuery::AllocRecordBuffer() {
  return reinterpret_cast<TRecordBuffer>(new Buffer);
}

void TQuery::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete reinterpret_cast<Buffer*>(buffer);
  buffer = nullptr;
}

void TQuery::InternalInitRecord(TRecordBuffer buffer) {
  auto* b = reinterpret_cast<Buffer*>(buffer);
  b->row = -1;
  b->flag = bfInserted;
}

TGetResult TQuery::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  const int count = result_ ? int(result_->rows.size()) : 0;
  switch (mode) {
    case gmNext:
      if (cursor_ >= count - 1) {
        cursor_ = count;
        return grEOF;
      }
      ++cursor_;
      break;
    case gmPrior:
      if (cursor_ > count) cursor_ = count;
      if (cursor_ <= 0) {
        cursor_ = -1;
        return grBOF;
      }
      --cursor_;
      break;
    case gmCurrent:
      if (cursor_ < 0 || cursor_ >= count) return grError;
      break;
  }
  auto* b = reinterpret_cast<Buffer*>(buffer);
  b->row = cursor_;
  b->flag = bfCurrent;
  return grOK;
}

void TQuery::InternalLast() {
  cursor_ = result_ ? int(result_->rows.size()) : 0;
}

TBookmark TQuery::GetBookmarkData(TRecordBuffer buffer) {
  const int row = reinterpret_cast<Buffer*>(buffer)->row;
  return TBookmark(reinterpret_cast<const char*>(&row), sizeof row);
}

void TQuery::SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) {
  int row = -1;
  if (data.size() == sizeof row) std::memcpy(&row, data.constData(), sizeof row);
  reinterpret_cast<Buffer*>(buffer)->row = row;
}

TBookmarkFlag TQuery::GetBookmarkFlag(TRecordBuffer buffer) {
  return reinterpret_cast<Buffer*>(buffer)->flag;
}

void TQuery::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  reinterpret_cast<Buffer*>(buffer)->flag = flag;
}

void TQuery::InternalGotoBookmark(const TBookmark& bookmark) {
  int row = -1;
  if (bookmark.size() == sizeof row) std::memcpy(&row, bookmark.constData(), sizeof row);
  if (!result_ || row < 0 || row >= int(result_->rows.size()))
    DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  cursor_ = row;
}

void TQuery::InternalPost() {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

void TQuery::InternalAddRecord(TRecordBuffer, bool) {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

void TQuery::InternalDelete() {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

int TQuery::GetRecordCount() {
  if (FilterActive()) return CountByScan();
  return result_ ? int(result_->rows.size()) : 0;
}

int TQuery::GetRecNo() {
  if (!HasActiveRecord()) return -1;
  if (FilterActive()) return RecNoByScan();
  return reinterpret_cast<Buffer*>(ActiveBuffer())->row + 1;
}

QVariant TQuery::GetFieldData(const TField& field) {
  auto* b = reinterpret_cast<Buffer*>(GetActiveRecordBuffer());
  const int i = field.FieldNo() - 1;
  if (!b || !result_ || b->row < 0 || b->row >= int(result_->rows.size())) return QVariant();
  const auto& row = result_->rows[size_t(b->row)];
  if (i < 0 || i >= int(row.size())) return QVariant();
  return row[size_t(i)];
}

void TQuery::SetFieldData(TField&, const QVariant&) {
  DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

}  // namespace dbe
