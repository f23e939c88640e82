// dbf_bench make7 N FILE   creates FILE as a dBASE level 7 table with its production index
//                          (three tags: LANC, DTOS(DATA)+LANC, VALOR) and the debit account DEB
//                          (500 codes, for the grouped query of "sql"), appends N records through
//                          TTable with the table open exclusively, each post flushed to disk,
//                          and prints the seconds taken and the records per second; then reads
//                          the whole table in LANC order and checks the count.
#include <QDate>
#include <QString>
#include <chrono>
#include <cstdio>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

int Make7Command(long n, const QString& file) {
  using Clock = std::chrono::steady_clock;
  dbe::TTable t;
  t.SetTableName(file);
  auto& f = t.DBFFieldDefs();
  f.Add("LANC", 'C', 7);
  f.Add("DEB", 'C', 19);
  f.Add("DATA", 'D', 8);
  f.Add("VALOR", 'N', 15, 2);
  f.Add("HISTORICO_LANCAMENTO", 'C', 60);
  t.IndexDefs().Add("LANC", "LANC");
  t.IndexDefs().Add("DATALANC", "DTOS(DATA)+LANC");
  t.IndexDefs().Add("VALOR", "VALOR");
  t.CreateTable();
  t.SetExclusive(true);
  t.Open();
  TField* lanc = t.FieldByName("LANC");
  TField* deb = t.FieldByName("DEB");
  TField* data = t.FieldByName("DATA");
  TField* valor = t.FieldByName("VALOR");
  TField* hist = t.FieldByName("HISTORICO_LANCAMENTO");
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto rnd = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const QDate month(2024, 3, 1);
  const auto start = Clock::now();
  for (long i = 0; i < n; ++i) {
    t.Append();
    lanc->SetAsString(QString::number(long(rnd() % 9999999)).rightJustified(7, '0'));
    deb->SetAsString(QStringLiteral("1101%1").arg(long(rnd() % 500), 6, 10, QLatin1Char('0')));
    data->SetValue(month.addDays(long(rnd() % 31)));
    valor->SetAsFloat(double(rnd() % 100000000) / 100.0);
    hist->SetAsString(QStringLiteral("Lançamento %1").arg(i));
    t.Post();
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  t.SetIndexName("LANC");
  long count = 0;
  for (t.First(); !t.Eof(); t.Next()) ++count;
  t.Close();
  std::printf("make7 %ld records: %.3f s, %.0f records/s; %ld in LANC order\n", n, secs,
              secs > 0 ? double(n) / secs : 0.0, count);
  return count == n ? 0 : 1;
}
