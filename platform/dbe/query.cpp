#include "platform/dbe/query.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/rowcursor.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/sqlengine.h"
#include "platform/dbe/sqlrewrite.h"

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

// A record buffer: the row's identity (its bookmark) and where its values are: in the result
// (read without a copy) or, once edited or new, in the buffer.
struct TQuery::Buffer : TRowIdBuffer {
  int row = -1;      // where the row was fetched from (checked against id)
  bool own = false;  // values holds the row
  std::vector<QVariant> values;
};

namespace {
// The table as a statement names it: a path goes in double quotes.
QString TableInStatement(const QString& written) {
  if (!written.contains('/') && !written.contains('\\')) return written;
  return '"' + written + '"';
}
}  // namespace

TQuery::TQuery() {
  BookmarkSize = sizeof(qint64);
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

void TQuery::SetRequestLive(bool live) {
  CheckInactive();
  requestLive_ = live;
}

bool TQuery::GetCanModify() const {
  return !ReadOnly() && result_ && !result_->liveTable.isEmpty();
}

void TQuery::InternalOpen() {
  CheckPrepared();
  CheckText();
  // The rows are read to the end at once: no file stays open behind the dataset.
  auto result = std::make_unique<TSqlResult>();
  TSqlConnection(databaseName_).Run(parsedText_, Bindings(), result.get(), requestLive_);
  result_ = std::move(result);
  ids_.resize(result_->rows.size());
  for (size_t k = 0; k < ids_.size(); ++k) ids_[k] = qint64(k) + 1;
  lastId_ = qint64(ids_.size());
  cursor_ = -1;
  cursorOpen_ = true;
}

void TQuery::InternalClose() {
  result_.reset();
  ids_.clear();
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

int TQuery::RowCount() const {
  return result_ ? int(result_->rows.size()) : 0;
}

TRecordBuffer TQuery::AllocRecordBuffer() {
  return ToRecordBuffer(new Buffer);
}

TQuery::Buffer* TQuery::AsBuffer(TRecordBuffer buffer) {
  return static_cast<Buffer*>(AsRowIdBuffer(buffer));
}

void TQuery::FreeRecordBuffer(TRecordBuffer& buffer) {
  TRowIdDataSet::FreeRecordBuffer(buffer);
}

void TQuery::InternalInitRecord(TRecordBuffer buffer) {
  auto* b = AsBuffer(buffer);
  b->id = 0;
  b->flag = bfInserted;
  b->row = -1;
  b->own = true;
  b->values.assign(result_ ? result_->columns.size() : 0, QVariant());
}

const std::vector<QVariant>* TQuery::RowOf(Buffer* b) const {
  if (b->own) return &b->values;
  int row = b->row;
  if (row < 0 || row >= RowCount() || ids_[size_t(row)] != b->id) row = IndexOfId(b->id);
  return row < 0 ? nullptr : &result_->rows[size_t(row)];
}

void TQuery::InternalEdit() {
  auto* b = AsBuffer(ActiveBuffer());
  if (const auto* values = RowOf(b)) {
    b->values = *values;
    b->own = true;
  }
}

TGetResult TQuery::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  if (const TGetResult r = StepRowCursor(cursor_, RowCount(), mode); r != ::grOK) return r;
  auto* b = AsBuffer(buffer);
  b->id = ids_[size_t(cursor_)];
  b->flag = bfCurrent;
  b->row = cursor_;
  b->own = false;
  return ::grOK;
}

// ---- writes of a live result: one statement each, through the table ----

int TQuery::RunWrite(const QString& sql, const std::vector<TSqlBinding>& values, qint64* recNo) {
  TSqlConnection c(databaseName_);
  const int n = c.Run(sql, values, nullptr);
  if (recNo) *recNo = c.LastRecNo();
  return n;
}

void TQuery::InternalPost() {
  const int index = PostedRow();
  if (index < 0) return;
  auto* b = AsBuffer(ActiveBuffer());
  if (!b->own) return;  // nothing was changed
  const auto& old = result_->rows[size_t(index)];
  QStringList sets;
  std::vector<TSqlBinding> values;
  for (size_t c = 0; c < result_->columns.size(); ++c) {
    if (b->values[c] == old[c]) continue;
    const QString name = QStringLiteral("V%1").arg(c);
    sets << QStringLiteral("\"%1\" = :%2").arg(result_->columns[c].origin, name);
    values.push_back({name, b->values[c]});
  }
  if (!sets.isEmpty()) {
    values.push_back({QStringLiteral("ORB_RECNO"), result_->recNos[size_t(index)]});
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :ORB_RECNO")
                            .arg(TableInStatement(result_->liveTable), sets.join(", "));
    if (RunWrite(sql, values, nullptr) != 1)
      DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  }
  result_->rows[size_t(index)] = b->values;
  cursor_ = index;
}

void TQuery::InternalCancel() {
  auto* b = AsBuffer(ActiveBuffer());
  if (b && b->id != 0) b->own = false;  // back to the row as the result holds it
}

void TQuery::InternalAddRecord(TRecordBuffer buffer, bool append) {
  if (!GetCanModify()) DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
  auto* b = AsBuffer(buffer);
  b->values.resize(result_->columns.size());
  QStringList names, marks;
  std::vector<TSqlBinding> values;
  for (size_t c = 0; c < result_->columns.size(); ++c) {
    if (!b->values[c].isValid()) continue;
    names << '"' + result_->columns[c].origin + '"';
    marks << QStringLiteral(":V%1").arg(c);
    values.push_back({QStringLiteral("V%1").arg(c), b->values[c]});
  }
  const QString table = TableInStatement(result_->liveTable);
  const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(table, names.join(", "), marks.join(", "));
  qint64 recNo = 0;
  RunWrite(sql, values, &recNo);
  const int at = append ? RowCount() : std::clamp(cursor_, 0, RowCount());
  result_->rows.insert(result_->rows.begin() + at, b->values);
  result_->recNos.insert(result_->recNos.begin() + at, recNo);
  ids_.insert(ids_.begin() + at, ++lastId_);
  b->id = lastId_;
  b->row = at;
  cursor_ = at;
}

void TQuery::InternalDelete() {
  if (!GetCanModify()) DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
  if (cursor_ < 0 || cursor_ >= RowCount())
    DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
  const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = :ORB_RECNO")
                          .arg(TableInStatement(result_->liveTable));
  RunWrite(sql, {{QStringLiteral("ORB_RECNO"), result_->recNos[size_t(cursor_)]}}, nullptr);
  result_->rows.erase(result_->rows.begin() + cursor_);
  result_->recNos.erase(result_->recNos.begin() + cursor_);
  ids_.erase(ids_.begin() + cursor_);
}

QVariant TQuery::GetFieldData(const TField& field) {
  auto* b = AsBuffer(GetActiveRecordBuffer());
  const int i = field.FieldNo() - 1;
  const std::vector<QVariant>* values = b ? RowOf(b) : nullptr;
  if (!values || i < 0 || i >= int(values->size())) return QVariant();
  return (*values)[size_t(i)];
}

void TQuery::SetFieldData(TField& field, const QVariant& value) {
  auto* b = AsBuffer(GetActiveRecordBuffer());
  const int i = field.FieldNo() - 1;
  if (!b || i < 0) return;
  if (!b->own) {
    if (const auto* values = RowOf(b)) b->values = *values;
    b->own = true;
  }
  if (i >= int(b->values.size())) b->values.resize(size_t(i) + 1);
  b->values[size_t(i)] = value;
}

QString LikeLiteral(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
    out += c;
  }
  return out;
}

}  // namespace dbe
