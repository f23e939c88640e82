// dbf_bench sqlwrite FILE   runs UPDATE <table> SET VALOR = VALOR + 1 over every record of FILE
//                           through the query layer (each statement locks every record, checks
//                           it, writes it, all or none), then the same change back; prints the
//                           records changed, each statement's time and last "records/s".
#include <QFileInfo>
#include <chrono>
#include <cstdio>

#include "platform/dbe/query.h"

int SqlWriteCommand(const QString& file) {
  const QFileInfo fi(file);
  if (!fi.exists()) {
    std::fprintf(stderr, "sqlwrite: %s does not exist\n", qPrintable(file));
    return 1;
  }
  const QString table = fi.completeBaseName();
  double total = 0;
  long records = 0;
  for (const char* change : {"VALOR + 1", "VALOR - 1"}) {
    dbe::TQuery q;
    q.SetDatabaseName(fi.absolutePath());
    q.SQL() << QStringLiteral("UPDATE %1 SET VALOR = %2").arg(table, QLatin1String(change));
    const auto start = std::chrono::steady_clock::now();
    q.ExecSQL();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("SET VALOR = %s: %d records in %.3f s\n", change, q.RowsAffected(), s);
    total += s;
    records += q.RowsAffected();
  }
  std::printf("records/s %.0f\n", total > 0 ? double(records) / total : 0.0);
  return 0;
}
