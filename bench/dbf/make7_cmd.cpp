// dbf_bench make7 [N] FILE  creates FILE as a dBASE level 7 table with its production index
//                          (three tags: LANC, DTOS(DATA)+LANC, VALOR) and the debit account DEB
//                          (500 codes, for the grouped query of "sql"), appends N records
//                          (1,000,000 when N is left out) through TTable with the table open
//                          exclusively, each post flushed to its files, then reads the whole
//                          table in LANC order and checks the count.
//   It prints the posting rate of the 25,000 records that end at each of 25,000, 100,000,
//   250,000, 500,000 and 1,000,000 records (the ones reached), the resident memory there, the
//   whole run, and last the rate at the largest size reached over the rate at 25,000. Rates
//   per processor second show the work apart from waits on a busy machine's disk.
#include <sys/resource.h>

#include <QDate>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/support/table_bench.h"

namespace {

constexpr long kWindow = 25000;
constexpr long kCheckpoints[] = {25000, 100000, 250000, 500000, 1000000};

// Resident and peak resident memory of this process in MiB.
void Memory(double& rss, double& peak) {
  rss = peak = 0;
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "VmRSS:") rss = parts[1].toDouble() / 1024;
    if (parts[0] == "VmHWM:") peak = parts[1].toDouble() / 1024;
  }
}

// Processor seconds (user and system) spent by this process.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

uint64_t XorShift(uint64_t& seed);  // dbf_bench.cpp

int Make7Command(long n, const QString& file) {
  using Clock = std::chrono::steady_clock;
  dbe::TTable t;
  t.SetTableName(file);
  const std::vector<TField*> f = CreateBenchTable(
      t,
      {{"LANC", 'C', 7}, {"DEB", 'C', 19}, {"DATA", 'D', 8}, {"VALOR", 'N', 15, 2},
       {"HISTORICO_LANCAMENTO", 'C', 60}},
      {{"LANC", "LANC"}, {"DATALANC", "DTOS(DATA)+LANC"}, {"VALOR", "VALOR"}});
  TField *lanc = f[0], *deb = f[1], *data = f[2], *valor = f[3], *hist = f[4];
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto rnd = [&seed] { return XorShift(seed); };
  const QDate month(2024, 3, 1);
  std::vector<double> rates, cpuRates;
  const auto start = Clock::now();
  auto windowStart = start;
  double windowCpu = 0;
  for (long i = 0; i < n; ++i) {
    if (i % kWindow == 0) {
      windowStart = Clock::now();
      windowCpu = CpuSeconds();
    }
    t.Append();
    lanc->SetAsString(QString::number(long(rnd() % 9999999)).rightJustified(7, '0'));
    deb->SetAsString(QStringLiteral("1101%1").arg(long(rnd() % 500), 6, 10, QLatin1Char('0')));
    data->SetValue(month.addDays(long(rnd() % 31)));
    valor->SetAsFloat(double(rnd() % 100000000) / 100.0);
    hist->SetAsString(QStringLiteral("Lançamento %1").arg(i));
    t.Post();
    for (long at : kCheckpoints) {
      if (i + 1 != at) continue;
      const double secs = std::chrono::duration<double>(Clock::now() - windowStart).count();
      const double cpu = CpuSeconds() - windowCpu;
      rates.push_back(secs > 0 ? double(kWindow) / secs : 0.0);
      cpuRates.push_back(cpu > 0 ? double(kWindow) / cpu : 0.0);
      double rss, peak;
      Memory(rss, peak);
      std::printf(
          "make7 at %7ld records: %8.0f records/s (%8.0f per processor second); resident %.1f "
          "MiB (peak %.1f MiB)\n",
          at, rates.back(), cpuRates.back(), rss, peak);
      std::fflush(stdout);
    }
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  t.SetIndexName("LANC");
  long count = 0;
  for (t.First(); !t.Eof(); t.Next()) ++count;
  t.Close();
  std::printf("make7 %ld records: %.3f s, %.0f records/s; %ld in LANC order\n", n, secs,
              secs > 0 ? double(n) / secs : 0.0, count);
  if (rates.size() > 1 && rates.front() > 0 && cpuRates.front() > 0)
    std::printf("make7 rate at %ld over rate at %ld records: %.2f (per processor second %.2f)\n",
                kCheckpoints[rates.size() - 1], kCheckpoints[0], rates.back() / rates.front(),
                cpuRates.back() / cpuRates.front());
  return count == n ? 0 : 1;
}
