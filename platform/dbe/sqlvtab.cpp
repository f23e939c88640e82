#include "platform/dbe/sqlvtab.h"

#include "dbfengine/codepage.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/dbfrecordreader.h"
#include "dbfengine/dbfutil.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/sqlwrites.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace dbe {

namespace {

enum class TColKind { Text, Integer, Real, Date, Logical, Memo, Other };

struct TColumn {
  const dbfengine::TXdDBFFieldDef* def = nullptr;
  TColKind kind = TColKind::Other;
  int offset = 0;
  int width = 0;
  QString tag;             // a tag that can walk this column; empty for none
  bool tagSingle = false;  // the tag's key is this column alone
};

// The rows of a table by the text of one column, read once for a statement that looks it up
// many times (the inner side of a join): a hash join instead of a walk through the tag each.
struct TLookupRows {
  int column = -1;
  int recordLength = 0;
  std::string images;          // the live records, one after another
  std::vector<uint32_t> recNos;  // of each image
  std::unordered_map<std::string, std::vector<uint32_t>> byText;  // column text -> rows
};

struct TDbfVtab : sqlite3_vtab {
  TSqlVtabHost* host = nullptr;
  QString folder, file;
  std::unique_ptr<TTable> main;  // natural order: readers scan it, writes go through it
  std::vector<TColumn> cols;
  std::vector<std::unique_ptr<TTable>> freeTables;  // walked through a tag by cursors, idle
  std::unique_ptr<TSqlWriteSet> writes;             // the statement's writes, until its end
  bool writing = false;                             // a writing statement runs
  // Lookups by equality in the statement run lookupRun; past kLookupsInMemory the table is
  // read once into lookupRows for the rest of that run.
  uint64_t lookupRun = 0;
  int lookups = 0;
  std::shared_ptr<const TLookupRows> lookupRows;
};

// A few lookups walk the tag; more read the table once: at least kLookupsInMemory, and one for
// every kRecordsPerLookup records, so that a big table is read whole only for many lookups.
// Tables past kLookupBytesMax are always walked.
constexpr int kLookupsInMemory = 64;
constexpr int kRecordsPerLookup = 32;
constexpr int64_t kLookupBytesMax = int64_t(32) << 20;

struct TDbfCursor : sqlite3_vtab_cursor {
  std::unique_ptr<dbfengine::TXdDbfRecordReader> reader;  // natural order
  std::unique_ptr<TTable> keyed;                          // through a tag
  std::shared_ptr<const TLookupRows> rows;                // the rows of one text, in memory
  const std::vector<uint32_t>* matches = nullptr;         // in rows
  size_t match = 0;
  bool eof = true;
  const uint8_t* image = nullptr;
  uint32_t recNo = 0;
};

TDbfVtab* VtabOf(sqlite3_vtab* v) {
  return static_cast<TDbfVtab*>(v);
}
TDbfCursor* CursorOf(sqlite3_vtab_cursor* c) {
  return static_cast<TDbfCursor*>(c);
}

// Keeps the exception for the host and hands SQLite its text.
int Fail(TDbfVtab* vt, char** pzErr) {
  std::string what = "error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  if (vt && vt->host) vt->host->KeepError(std::current_exception());
  if (pzErr) {
    sqlite3_free(*pzErr);
    *pzErr = sqlite3_mprintf("%s", what.c_str());
  }
  return SQLITE_ERROR;
}
int Fail(TDbfVtab* vt) {
  return Fail(vt, &vt->zErrMsg);
}

std::unique_ptr<TTable> OpenTable(const TDbfVtab& vt) {
  auto t = std::make_unique<TTable>();
  t->SetDatabaseName(vt.folder);
  t->SetTableName(vt.file);
  t->SetSetDeleted(true);
  t->Open();
  return t;
}

TColKind KindOf(const dbfengine::TXdDBFFieldDef& d) {
  if (d.NullBit() >= 0) return TColKind::Other;  // the null flags need the engine's reading
  switch (d.field_type) {
    case 'C':
      return TColKind::Text;
    case 'N':
    case 'F':
      return d.dec > 0 || d.Width() > 18 ? TColKind::Real : TColKind::Integer;
    case 'D':
      return d.Width() == 8 ? TColKind::Date : TColKind::Other;
    case 'L':
      return TColKind::Logical;
    case 'M':
      return TColKind::Memo;
    default:
      return TColKind::Other;
  }
}

QString DeclType(const TColumn& c) {
  switch (c.kind) {
    case TColKind::Text:
      return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case TColKind::Integer:
      return QStringLiteral("INTEGER");
    case TColKind::Real:
      return QStringLiteral("DOUBLE(%1,%2)").arg(c.width).arg(c.def->dec);
    case TColKind::Date:
      return QStringLiteral("DATE_TEXT");
    case TColKind::Logical:
      return QStringLiteral("BOOLEAN");
    case TColKind::Memo:
      return QStringLiteral("MEMO_TEXT");
    case TColKind::Other:
      break;
  }
  switch (c.def->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return QStringLiteral("INTEGER");
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return QStringLiteral("DOUBLE(%1,%2)").arg(c.width).arg(c.def->dec);
    case ftDate:
      return QStringLiteral("DATE_TEXT");
    case ftDateTime:
    case ftTimeStamp:
      return QStringLiteral("TIMESTAMP_TEXT");
    case ftTime:
      return QStringLiteral("TIME_TEXT");
    case ftBoolean:
      return QStringLiteral("BOOLEAN");
    case ftMemo:
    case ftFmtMemo:
    case ftString:
    case ftFixedChar:
    case ftWideString:
      return QStringLiteral("MEMO_TEXT");
    default:
      return QStringLiteral("BLOB");
  }
}

// Tags that can deliver a column's rows: a plain ascending tag without FOR condition on the
// column, or (text columns) a concatenation of text fields that starts with it.
void FindTags(TDbfVtab& vt) {
  TDbeIndexDefs& defs = vt.main->IndexDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TDbeIndexDef& d = defs.Items(i);
    if (!d.Filter.trimmed().isEmpty() || (d.Options & ixDescending)) continue;
    const QStringList parts = d.KeyText().split('+');
    std::vector<int> fields;
    for (const QString& p : parts) {
      int found = -1;
      for (size_t c = 0; c < vt.cols.size(); ++c)
        if (vt.cols[c].def->Name.compare(p.trimmed(), Qt::CaseInsensitive) == 0) found = int(c);
      if (found < 0) {
        fields.clear();
        break;
      }
      fields.push_back(found);
    }
    if (fields.empty()) continue;
    TColumn& first = vt.cols[size_t(fields[0])];
    const bool single = fields.size() == 1;
    bool allText = true;
    for (int f : fields) allText = allText && vt.cols[size_t(f)].kind == TColKind::Text;
    if (!single && !allText) continue;
    if (single && first.kind != TColKind::Text && first.kind != TColKind::Integer &&
        first.kind != TColKind::Real && first.kind != TColKind::Date)
      continue;
    if (first.tag.isEmpty() || (single && !first.tagSingle)) {
      first.tag = d.Name;
      first.tagSingle = single;
    }
  }
}

int Connect(sqlite3* db, void* aux, int, const char* const* argv, sqlite3_vtab** out,
            char** pzErr) {
  auto vt = std::make_unique<TDbfVtab>();
  vt->host = static_cast<TSqlVtabHost*>(aux);
  try {
    const QString ident = QString::fromUtf8(argv[2]);
    const QString path = vt->host->TableFile(ident);
    if (path.isEmpty())
      throw EDbeError(TDbeErrorKind::DamagedTable, "table not found: " + ident.toStdString());
    const QFileInfo fi(path);
    vt->folder = fi.absolutePath();
    vt->file = fi.fileName();
    vt->main = OpenTable(*vt);
    vt->writes = std::make_unique<TSqlWriteSet>(*vt->main);
    auto& defs = vt->main->DBFFieldDefs();
    QString create = QStringLiteral("CREATE TABLE x(");
    for (int i = 0; i < defs.Count(); ++i) {
      TColumn c;
      c.def = defs.Items(i);
      c.kind = KindOf(*c.def);
      c.offset = c.def->Offset();
      c.width = c.def->Width();
      vt->cols.push_back(c);
      QString name = c.def->Name;
      name.replace('"', QStringLiteral("\"\""));
      create += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + name + QStringLiteral("\" ") +
                DeclType(c);
    }
    create += ')';
    FindTags(*vt);
    const int rc = sqlite3_declare_vtab(db, create.toUtf8().constData());
    if (rc != SQLITE_OK)
      throw EDbeError(TDbeErrorKind::DamagedTable,
                      "field names of " + path.toStdString() + ": " + sqlite3_errmsg(db));
  } catch (...) {
    return Fail(vt.get(), pzErr);
  }
  *out = vt.release();
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* v) {
  delete VtabOf(v);
  return SQLITE_OK;
}

bool IsRangeOp(unsigned char op) {
  return op == SQLITE_INDEX_CONSTRAINT_GT || op == SQLITE_INDEX_CONSTRAINT_GE ||
         op == SQLITE_INDEX_CONSTRAINT_LT || op == SQLITE_INDEX_CONSTRAINT_LE;
}
bool IsLow(unsigned char op) {
  return op == SQLITE_INDEX_CONSTRAINT_GT || op == SQLITE_INDEX_CONSTRAINT_GE;
}

// idxStr of an equality that compares bytes (no collation of its own).
constexpr char kBinaryEquality[] = "binary";

// idxNum: 0 natural order; else (column + 1) << 2 | 1 equality | 2 range (argv: low, high).
int BestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
  TDbfVtab* vt = VtabOf(v);
  const double rows = std::max(1, int(vt->main->Header().recordCount));
  int eqAt = -1, bestRangeCol = -1, lowAt = -1, highAt = -1;
  for (int i = 0; i < info->nConstraint && eqAt < 0; ++i) {
    const auto& c = info->aConstraint[i];
    if (!c.usable || c.iColumn < 0 || vt->cols[size_t(c.iColumn)].tag.isEmpty()) continue;
    if (c.op == SQLITE_INDEX_CONSTRAINT_EQ) eqAt = i;
  }
  if (eqAt < 0) {
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& c = info->aConstraint[i];
      if (!c.usable || c.iColumn < 0 || !IsRangeOp(c.op) ||
          vt->cols[size_t(c.iColumn)].tag.isEmpty())
        continue;
      if (bestRangeCol >= 0 && c.iColumn != bestRangeCol) continue;
      bestRangeCol = c.iColumn;
      (IsLow(c.op) ? lowAt : highAt) = i;
      if (lowAt >= 0 && highAt >= 0) break;
    }
  }
  if (eqAt >= 0) {
    info->aConstraintUsage[eqAt].argvIndex = 1;
    info->idxNum = ((info->aConstraint[eqAt].iColumn + 1) << 2) | 1;
    // Only a byte-for-byte equality may be looked up by the column's exact text.
    const char* collation = sqlite3_vtab_collation(info, eqAt);
    if (!collation || sqlite3_stricmp(collation, "BINARY") == 0)
      info->idxStr = const_cast<char*>(kBinaryEquality);
    info->estimatedCost = 10 + std::log2(rows);
    info->estimatedRows = 10;
  } else if (lowAt >= 0 && highAt >= 0) {
    info->aConstraintUsage[lowAt].argvIndex = 1;
    info->aConstraintUsage[highAt].argvIndex = 2;
    info->idxNum = ((bestRangeCol + 1) << 2) | 2;
    info->estimatedCost = rows / 8 + std::log2(rows);
    info->estimatedRows = sqlite3_int64(rows / 8) + 1;
  } else {
    info->idxNum = 0;
    info->estimatedCost = rows;
    info->estimatedRows = sqlite3_int64(rows);
  }
  return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = new TDbfCursor;
  return SQLITE_OK;
}

void ReleaseKeyed(TDbfVtab* vt, TDbfCursor* c) {
  c->reader.reset();
  c->rows.reset();
  c->matches = nullptr;
  // Kept with its range: the next walk sets its own, so nothing need be read to cancel it.
  if (c->keyed) vt->freeTables.push_back(std::move(c->keyed));
}

int Close(sqlite3_vtab_cursor* cur) {
  TDbfCursor* c = CursorOf(cur);
  ReleaseKeyed(VtabOf(cur->pVtab), c);
  delete c;
  return SQLITE_OK;
}

void Settle(TDbfCursor* c, int recordLength) {
  if (c->rows) {
    c->eof = c->match >= c->matches->size();
    if (c->eof) return;
    const uint32_t row = (*c->matches)[c->match];
    c->image = reinterpret_cast<const uint8_t*>(c->rows->images.data()) +
               size_t(row) * size_t(c->rows->recordLength);
    c->recNo = c->rows->recNos[row];
    return;
  }
  if (c->reader) {
    c->image = c->reader->Image();
    c->recNo = c->reader->RecNo();
    return;
  }
  c->eof = c->keyed->Eof();
  if (c->eof) return;
  c->image = c->keyed->RecordImage();
  std::memcpy(&c->recNo, c->image + recordLength, 4);  // the buffer keeps it after the image
}

// The key value of a bound for the tag walk; invalid when the walk cannot serve it.
QVariant KeyValue(const TColumn& col, sqlite3_value* v, bool tagOnly) {
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL) return QVariant();
  switch (col.kind) {
    case TColKind::Text: {
      const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
      if (tagOnly) return s;
      // a range: the tag's collation agrees with SQLite's byte order only for codes
      for (QChar ch : s)
        if (!ch.isDigit() && ch != ' ' && ch != '.' && ch != '-' && ch != '/') return QVariant();
      return s;
    }
    case TColKind::Integer:
    case TColKind::Real:
      if (sqlite3_value_numeric_type(v) != SQLITE_INTEGER &&
          sqlite3_value_numeric_type(v) != SQLITE_FLOAT)
        return QVariant();
      return sqlite3_value_double(v);
    case TColKind::Date: {
      const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
      const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
      return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
      return QVariant();
  }
}

// The text SQLite gets from a text column at p (trailing blanks trimmed, converted from the
// table's code page unless plain ASCII) in text/length; false for NULL (all blanks). conv keeps
// a converted text.
bool ColumnText(const TDbfVtab& vt, const TColumn& col, const uint8_t* p, QByteArray& conv,
                const char*& text, int& length) {
  int n = col.width;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  if (n == 0) return false;
  bool ascii = true;
  for (int k = 0; k < n && ascii; ++k) ascii = p[k] < 0x80;
  if (ascii) {
    text = reinterpret_cast<const char*>(p);
    length = n;
    return true;
  }
  const auto& rc = vt.main->RecordContext();
  const std::string_view raw(reinterpret_cast<const char*>(p), size_t(n));
  conv = (rc.oem ? dbfengine::OemToQString(raw, rc.oemPage) : dbfengine::AnsiToQString(raw))
             .toUtf8();
  text = conv.constData();
  length = int(conv.size());
  return true;
}

// Every live record of the table, grouped by the text of column, read under the index lock so
// that the rows are a state another station committed whole.
std::shared_ptr<const TLookupRows> ReadLookupRows(TDbfVtab& vt, int column) {
  auto rows = std::make_shared<TLookupRows>();
  rows->column = column;
  rows->recordLength = vt.main->RecordLength();
  const TColumn& col = vt.cols[size_t(column)];
  vt.main->ReadCommitted([&] {
    dbfengine::TXdDbfRecordReader reader(*vt.main);
    reader.First();
    QByteArray conv;
    while (reader.Next()) {
      const auto row = uint32_t(rows->recNos.size());
      rows->images.append(reinterpret_cast<const char*>(reader.Image()),
                          size_t(rows->recordLength));
      rows->recNos.push_back(reader.RecNo());
      const char* text = nullptr;
      int length = 0;
      if (ColumnText(vt, col, reader.Image() + col.offset, conv, text, length))
        rows->byText[std::string(text, size_t(length))].push_back(row);
    }
  });
  return rows;
}

// Serves an equality on a text column from the rows read once for the statement's run, once
// the run has looked the table up often enough; false: the tag is walked.
bool LookUpInMemory(TDbfVtab* vt, TDbfCursor* c, int column, sqlite3_value* value) {
  if (vt->cols[size_t(column)].kind != TColKind::Text || vt->writing ||
      sqlite3_value_type(value) != SQLITE_TEXT)
    return false;
  const quint64 run = vt->host->StatementRun();
  if (vt->lookupRun != run) {
    vt->lookupRun = run;
    vt->lookups = 0;
    vt->lookupRows.reset();
  }
  const int64_t records = vt->main->Header().recordCount;
  if (vt->lookups < std::max<int64_t>(kLookupsInMemory, records / kRecordsPerLookup)) {
    ++vt->lookups;
    return false;
  }
  if (!vt->lookupRows || vt->lookupRows->column != column) {
    if (records * vt->main->RecordLength() > kLookupBytesMax) return false;
    vt->lookupRows = ReadLookupRows(*vt, column);
  }
  static const std::vector<uint32_t> kNone;
  c->rows = vt->lookupRows;
  const std::string text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                         size_t(sqlite3_value_bytes(value)));
  const auto it = c->rows->byText.find(text);
  c->matches = it == c->rows->byText.end() ? &kNone : &it->second;
  c->match = 0;
  Settle(c, 0);
  return true;
}

int Filter(sqlite3_vtab_cursor* cur, int idxNum, const char* idxStr, int argc,
           sqlite3_value** argv) {
  TDbfCursor* c = CursorOf(cur);
  TDbfVtab* vt = VtabOf(cur->pVtab);
  try {
    ReleaseKeyed(vt, c);
    c->eof = false;
    if (idxNum != 0) {
      const int column = (idxNum >> 2) - 1;
      const TColumn& col = vt->cols[size_t(column)];
      const bool eq = (idxNum & 1) != 0;
      if (eq && argc >= 1 && idxStr && std::strcmp(idxStr, kBinaryEquality) == 0 &&
          LookUpInMemory(vt, c, column, argv[0]))
        return SQLITE_OK;
      QVariant lo, hi;
      if (eq && argc >= 1) lo = hi = KeyValue(col, argv[0], true);
      if (!eq && argc >= 2) {
        lo = KeyValue(col, argv[0], false);
        hi = KeyValue(col, argv[1], false);
      }
      if (lo.isValid() && hi.isValid()) {
        if (!vt->freeTables.empty()) {
          c->keyed = std::move(vt->freeTables.back());
          vt->freeTables.pop_back();
        } else {
          c->keyed = OpenTable(*vt);
        }
        // a change of tag moves to its first record: only when it is another tag
        if (c->keyed->IndexName().compare(col.tag, Qt::CaseInsensitive) != 0)
          c->keyed->SetIndexName(col.tag);
        c->keyed->SetRange({lo}, {hi});  // stands on the range's first record
        Settle(c, vt->main->RecordLength());
        return SQLITE_OK;
      }
    }
    c->reader = std::make_unique<dbfengine::TXdDbfRecordReader>(*vt->main);
    c->reader->First();
    c->eof = !c->reader->Next();
    if (!c->eof) Settle(c, 0);
    return SQLITE_OK;
  } catch (...) {
    c->eof = true;
    return Fail(vt);
  }
}

int NextRow(sqlite3_vtab_cursor* cur) {
  TDbfCursor* c = CursorOf(cur);
  TDbfVtab* vt = VtabOf(cur->pVtab);
  try {
    if (c->rows) {
      ++c->match;
      Settle(c, 0);
    } else if (c->reader) {
      c->eof = !c->reader->Next();
      if (!c->eof) Settle(c, 0);
    } else if (c->keyed) {
      c->keyed->Next();
      Settle(c, vt->main->RecordLength());
    } else {
      c->eof = true;
    }
    return SQLITE_OK;
  } catch (...) {
    c->eof = true;
    return Fail(vt);
  }
}

int Eof(sqlite3_vtab_cursor* cur) {
  return CursorOf(cur)->eof ? 1 : 0;
}

bool AllBlank(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != ' ' && p[i] != 0) return false;
  return true;
}

void ResultVariant(sqlite3_context* ctx, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_result_null(ctx);
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      sqlite3_result_int64(ctx, v.toLongLong());
      return;
    case QMetaType::Bool:
      sqlite3_result_int(ctx, v.toBool() ? 1 : 0);
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_result_double(ctx, v.toDouble());
      return;
    case QMetaType::QDate: {
      const QByteArray s = v.toDate().toString(Qt::ISODate).toUtf8();
      sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QDateTime: {
      const QByteArray s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
      sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QTime: {
      const QByteArray s = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
      sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      const QByteArray s = v.toString().toUtf8();
      sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
  }
}

int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
  TDbfCursor* c = CursorOf(cur);
  TDbfVtab* vt = VtabOf(cur->pVtab);
  if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;  // an UPDATE that leaves the column alone
  const TColumn& col = vt->cols[size_t(i)];
  const uint8_t* p = c->image + col.offset;
  switch (col.kind) {
    case TColKind::Text: {
      QByteArray conv;
      const char* text = nullptr;
      int length = 0;
      if (ColumnText(*vt, col, p, conv, text, length))
        sqlite3_result_text(ctx, text, length, SQLITE_TRANSIENT);
      else
        sqlite3_result_null(ctx);
      return SQLITE_OK;
    }
    case TColKind::Integer:
    case TColKind::Real: {
      int64_t mant;
      int scale;
      if (dbfengine::ParsePlainNumber(p, col.width, mant, scale)) {
        if (col.kind == TColKind::Integer && scale == 0) {
          sqlite3_result_int64(ctx, mant);
        } else {
          static const double kPow[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
          sqlite3_result_double(ctx, double(mant) / kPow[scale]);
        }
      } else if (AllBlank(p, col.width)) {
        sqlite3_result_null(ctx);
      } else {
        ResultVariant(ctx,
                      dbfengine::ReadFieldVariant(*col.def, c->image, vt->main->RecordContext()));
      }
      return SQLITE_OK;
    }
    case TColKind::Date: {
      char iso[10];
      bool ok = true;
      for (int k = 0; k < 8 && ok; ++k) ok = p[k] >= '0' && p[k] <= '9';
      if (!ok || std::memcmp(p, "00000000", 8) == 0) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
      }
      std::memcpy(iso, p, 4);
      iso[4] = '-';
      std::memcpy(iso + 5, p + 4, 2);
      iso[7] = '-';
      std::memcpy(iso + 8, p + 6, 2);
      sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
      return SQLITE_OK;
    }
    case TColKind::Logical:
      switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          sqlite3_result_int(ctx, 1);
          break;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          sqlite3_result_int(ctx, 0);
          break;
        default:
          sqlite3_result_null(ctx);
      }
      return SQLITE_OK;
    case TColKind::Memo:
      try {
        // the content lives in the memo file: read through a table standing on the record
        TTable* t = c->keyed ? c->keyed.get() : vt->main.get();
        if (!c->keyed) t->SetRecNo(int(c->recNo));
        ResultVariant(ctx, t->FieldByName(col.def->Name)->Value());
      } catch (...) {
        Fail(vt);
        sqlite3_result_error(ctx, "memo", -1);
      }
      return SQLITE_OK;
    case TColKind::Other:
      ResultVariant(ctx,
                    dbfengine::ReadFieldVariant(*col.def, c->image, vt->main->RecordContext()));
      return SQLITE_OK;
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
  TDbfCursor* c = CursorOf(cur);
  TDbfVtab* vt = VtabOf(cur->pVtab);
  *rowid = c->recNo;
  // what a writing statement read: its writes are checked against it before they are done
  if (vt->writing) vt->writes->Seen(c->recNo, c->image);
  return SQLITE_OK;
}

// A value of the statement as the field takes it (see TSqlWrite): converted and checked
// here, so that a bad value fails the statement before anything is written.
QVariant FieldValue(const TColumn& col, sqlite3_value* v) {
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL) return QVariant();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
  switch (col.def->DataType()) {
    case ftDate: {
      QDate d = QDate::fromString(text.left(10), Qt::ISODate);
      // the dialect's own literal, wherever the statement built it
      if (!d.isValid()) d = QDate::fromString(text.trimmed(), QStringLiteral("M/d/yyyy"));
      if (!d.isValid()) DatabaseError(QString::fromLatin1(dbmsg::SInvalidDateValue).arg(text));
      return d;
    }
    case ftDateTime:
    case ftTimeStamp: {
      QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
      if (!dt.isValid()) dt = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
      if (!dt.isValid()) DatabaseError(QString::fromLatin1(dbmsg::SInvalidDateTimeValue).arg(text));
      return dt;
    }
    case ftBoolean:
      return type == SQLITE_TEXT ? text.startsWith('T', Qt::CaseInsensitive) ||
                                       text.startsWith('Y', Qt::CaseInsensitive)
                                 : sqlite3_value_int64(v) != 0;
    default:
      break;
  }
  if (IsNumericFieldType(col.def->DataType())) {
    if (type == SQLITE_INTEGER) return qlonglong(sqlite3_value_int64(v));
    if (type == SQLITE_FLOAT) return sqlite3_value_double(v);
    return text.trimmed();
  }
  if (type == SQLITE_FLOAT) return QString::number(sqlite3_value_double(v), 'g', 15);
  return text;
}

// Rows are collected, not written: the statement's end writes them all or none (sqlwrites.h).
int Update(sqlite3_vtab* v, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
  TDbfVtab* vt = VtabOf(v);
  try {
    TSqlWrite w;
    if (argc == 1) {
      w.op = TSqlWrite::TOp::Delete;
      w.recNo = uint32_t(sqlite3_value_int64(argv[0]));
      vt->writes->Add(std::move(w));
      return SQLITE_OK;
    }
    const bool insert = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    if (!insert) {
      const sqlite3_int64 recNo = sqlite3_value_int64(argv[0]);
      if (sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int64(argv[1]) != recNo)
        throw EDbeError(TDbeErrorKind::NotSupported, "the record number cannot change");
      w.op = TSqlWrite::TOp::Update;
      w.recNo = uint32_t(recNo);
    }
    for (size_t i = 0; i < vt->cols.size() && int(i) + 2 < argc; ++i) {
      sqlite3_value* value = argv[i + 2];
      w.values.emplace_back();
      if (!insert && sqlite3_value_nochange(value)) continue;
      // the field's own conversion says now whether the value fits it
      w.values.back() = vt->main->Fields()[int(i)]->ToNative(FieldValue(vt->cols[i], value));
    }
    if (insert) {
      // the number it will most likely get; the true one is known once it is written
      *rowid = vt->main->RecordCount() + vt->writes->PendingInserts() + 1;
    }
    vt->writes->Add(std::move(w));
    return SQLITE_OK;
  } catch (...) {
    return Fail(vt);
  }
}

int Begin(sqlite3_vtab* v) {
  TDbfVtab* vt = VtabOf(v);
  vt->writes->Clear();
  vt->writing = true;
  return SQLITE_OK;
}

// The statement ran to its end: its writes are done here, where a failure still rolls it back.
int SqlvtabSync(sqlite3_vtab* v) {
  TDbfVtab* vt = VtabOf(v);
  try {
    if (vt->writes->Empty()) return SQLITE_OK;
    for (uint32_t n : vt->writes->Commit()) vt->host->Appended(n);
    return SQLITE_OK;
  } catch (...) {
    return Fail(vt);
  }
}

int End(sqlite3_vtab* v) {
  TDbfVtab* vt = VtabOf(v);
  vt->writes->Clear();
  vt->writing = false;
  return SQLITE_OK;
}

sqlite3_module MakeModule() {
  sqlite3_module m{};
  m.iVersion = 1;
  m.xCreate = Connect;
  m.xConnect = Connect;
  m.xBestIndex = BestIndex;
  m.xDisconnect = Disconnect;
  m.xDestroy = Disconnect;
  m.xOpen = Open;
  m.xClose = Close;
  m.xFilter = Filter;
  m.xNext = NextRow;
  m.xEof = Eof;
  m.xColumn = Column;
  m.xRowid = Rowid;
  m.xUpdate = Update;
  m.xBegin = Begin;
  m.xSync = SqlvtabSync;
  m.xCommit = End;
  m.xRollback = End;
  return m;
}

const sqlite3_module kModule = MakeModule();

}  // namespace

void RegisterDbfModule(sqlite3* db, TSqlVtabHost* host) {
  sqlite3_create_module(db, "dbf", &kModule, host);
}

}  // namespace dbe
