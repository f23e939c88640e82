// dbf_bench sql FILE   runs SELECT <key>, SUM(VALOR) FROM <table> GROUP BY <key> through the
//                      query dataset over FILE (the table named by the file's name) and the same
//                      statement on an in-memory SQLite table holding the same rows (loading it
//                      is not timed); prints both times, whether the answers agree, and last
//                      "ratio <layer/native>". The key is DEB when the table has it (the entry
//                      files made by "make" and "make7"), else its first character field.
#include <sqlite3.h>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecordreader.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;  // best of, for both sides

double SqlCmdSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

using TSums = std::map<std::string, double>;

// Loads the visible records' key and VALOR into a native table.
bool LoadNative(sqlite3* db, dbe::TTable& t, const QString& table, const QString& key) {
  const QString create =
      QStringLiteral("CREATE TABLE \"%1\"(\"%2\" TEXT, VALOR REAL)").arg(table, key);
  if (sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  const QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?)").arg(table);
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &ins, nullptr);
  dbfengine::TXdDbfRecordReader r(t);
  int keyAt = -1, valorAt = -1;
  for (int i = 0; i < r.FieldCount(); ++i) {
    if (r.Def(i).Name.compare(key, Qt::CaseInsensitive) == 0) keyAt = i;
    if (r.Def(i).Name.compare("VALOR", Qt::CaseInsensitive) == 0) valorAt = i;
  }
  r.First();
  while (r.Next()) {
    dbfengine::TDbfFieldValue k, v;
    r.Decode(keyAt, k);
    r.Decode(valorAt, v);
    int n = k.length;
    while (n > 0 && (k.text[n - 1] == ' ' || k.text[n - 1] == 0)) --n;
    if (k.isNull || n == 0)
      sqlite3_bind_null(ins, 1);
    else
      sqlite3_bind_text(ins, 1, k.text, n, SQLITE_TRANSIENT);
    if (v.isNull)
      sqlite3_bind_null(ins, 2);
    else
      sqlite3_bind_double(ins, 2, v.number != 0 ? v.number : double(v.integer));
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return true;
}

}  // namespace

int SqlCommand(const QString& file) {
  const QFileInfo fi(file);
  if (!fi.exists()) {
    std::fprintf(stderr, "sql: %s does not exist\n", qPrintable(file));
    return 1;
  }
  const QString table = fi.completeBaseName();
  dbe::TTable t;
  t.SetDatabaseName(fi.absolutePath());
  t.SetTableName(fi.fileName());
  t.SetSetDeleted(true);
  t.Open();
  QString key;
  for (int i = 0; i < t.DBFFieldDefs().Count(); ++i) {
    const auto* d = t.DBFFieldDefs().Items(i);
    if (d->Name.compare("DEB", Qt::CaseInsensitive) == 0) key = d->Name;
    if (key.isEmpty() && d->field_type == 'C' && i == 0) key = d->Name;
  }
  for (int i = 0; key.isEmpty() && i < t.DBFFieldDefs().Count(); ++i)
    if (t.DBFFieldDefs().Items(i)->field_type == 'C') key = t.DBFFieldDefs().Items(i)->Name;
  if (key.isEmpty() || !t.DBFFieldDefs().Find("VALOR")) {
    std::fprintf(stderr, "sql: the table needs a character field and VALOR\n");
    return 1;
  }
  const QString statement =
      QStringLiteral("SELECT %1, SUM(VALOR) FROM %2 GROUP BY %1").arg(key, table);
  std::printf("statement: %s\n", qPrintable(statement));

  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  if (!LoadNative(db, t, table, key)) {
    std::fprintf(stderr, "sql: cannot load the native table\n");
    return 1;
  }
  t.Close();

  // through the layer
  double layer = 1e300;
  TSums layerSums;
  for (int run = 0; run < kRuns; ++run) {
    dbe::TQuery q;
    q.SetDatabaseName(fi.absolutePath());
    q.SQL() << statement;
    const auto start = Clock::now();
    q.Open();
    TSums sums;
    for (q.First(); !q.Eof(); q.Next())
      sums[q.Fields()[0]->AsString().toStdString()] = q.Fields()[1]->AsFloat();
    layer = std::min(layer, SqlCmdSince(start));
    layerSums = std::move(sums);
  }

  // native
  double native = 1e300;
  TSums nativeSums;
  const QByteArray sql = statement.toUtf8();
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    TSums sums;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      sums[k ? k : ""] = sqlite3_column_double(s, 1);
    }
    sqlite3_finalize(s);
    native = std::min(native, SqlCmdSince(start));
    nativeSums = std::move(sums);
  }
  sqlite3_close(db);

  bool agree = layerSums.size() == nativeSums.size();
  for (const auto& [k, v] : nativeSums) {
    const auto it = layerSums.find(k);
    agree = agree && it != layerSums.end() && std::fabs(it->second - v) < 1e-6 * (1 + std::fabs(v));
  }
  std::printf("layer  %.4f s (%zu groups)\n", layer, layerSums.size());
  std::printf("native %.4f s (%zu groups)\n", native, nativeSums.size());
  std::printf("answers %s\n", agree ? "agree" : "DIFFER");
  std::printf("ratio %.2f\n", native > 0 ? layer / native : 0.0);
  return agree ? 0 : 1;
}
