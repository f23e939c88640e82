// grid_bench [N...]   (default 10000 100000)
// For each N: writes a journal-like dBASE level 7 table of N rows with a production index on
// the entry number, then, through the browse grid shown offscreen, times in milliseconds the
// opening (table open, grid attached, first screen painted), one page down (cursor moved and
// the new screen painted, the mean of 20) and one post (a row edited, posted and the screen
// repainted, the mean of 20), in milliseconds of the process's CPU time (the machines these run
// on are shared; wall time there measures the neighbours). A small table goes through first, unprinted, so that what the
// first paint of a process loads (fonts, glyph caches) is not counted. Prints one line per N,
// the sizes side by side, and the largest N's figures last.
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <vector>

#include "bench/support/table_bench.h"
#include "platform/db/datasource.h"
#include "uikit/kitdbgrid.h"

namespace {

struct Figures {
  long rows = 0;
  double open = 0, page = 0, post = 0;
};

void Write(const QString& folder, long n) {
  dbe::TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(QStringLiteral("CGLA01"));
  const std::vector<TField*> f = CreateBenchTable(
      t,
      {{"LANC", 'C', 7}, {"DATA", 'D', 8}, {"DEBITO", 'C', 19}, {"CREDITO", 'C', 19},
       {"VALOR", 'N', 15, 2}, {"HISTORICO", 'C', 60}},
      {{"CGLA01A", "LANC"}});
  TField *lanc = f[0], *data = f[1], *deb = f[2], *cred = f[3], *valor = f[4], *hist = f[5];
  for (long i = 0; i < n; ++i) {
    t.Append();
    lanc->SetAsString(QString::number(i + 1).rightJustified(7, QLatin1Char('0')));
    data->SetValue(QDate(2024, 3, 1).addDays(i % 31));
    deb->SetAsString(QStringLiteral("1101%1").arg(i % 500, 6, 10, QLatin1Char('0')));
    cred->SetAsString(QStringLiteral("2101%1").arg(i % 300, 6, 10, QLatin1Char('0')));
    valor->SetAsFloat(double((i * 7919) % 1000000) / 100.0);
    hist->SetAsString(QStringLiteral("Pagamento da nota fiscal %1").arg(i + 1));
    t.Post();
  }
  t.Close();
}

// CPU time of the process since start().
class CpuTimer {
 public:
  void start() { start_ = Now(); }
  void restart() { start_ = Now(); }
  double Ms() const { return (Now() - start_) * 1e3; }

 private:
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  }
  double start_ = 0;
};

Figures Measure(long n) {
  Figures out;
  out.rows = n;
  QTemporaryDir dir;
  Write(dir.path(), n);

  dbe::TTable table;
  table.SetDatabaseName(dir.path());
  table.SetTableName(QStringLiteral("CGLA01"));
  table.SetIndexName(QStringLiteral("CGLA01A"));
  TDataSource source(&table);
  TKitDBGrid grid;
  grid.resize(900, 600);
  grid.show();
  grid.setFocus();
  QApplication::processEvents();

  CpuTimer timer;
  timer.start();
  table.Open();
  grid.SetDataSource(&source);
  QApplication::processEvents();
  grid.repaint();
  out.open = timer.Ms();

  constexpr int kTimes = 20;
  timer.restart();
  for (int i = 0; i < kTimes; ++i) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&grid, &key);
    QApplication::processEvents();
    grid.repaint();
  }
  out.page = timer.Ms() / kTimes;

  TField* hist = table.FieldByName(QStringLiteral("HISTORICO"));
  timer.restart();
  for (int i = 0; i < kTimes; ++i) {
    table.Edit();
    hist->SetAsString(QStringLiteral("Histórico alterado %1").arg(i));
    table.Post();
    QApplication::processEvents();
    grid.repaint();
    table.Next();
  }
  out.post = timer.Ms() / kTimes;
  grid.SetDataSource(nullptr);
  table.Close();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    const long n = std::atol(argv[i]);
    if (n <= 0) {
      std::fprintf(stderr, "uso: grid_bench [LINHAS...]\n");
      return 2;
    }
    sizes.push_back(n);
  }
  if (sizes.empty()) sizes = {10000, 100000};
  Measure(1000);
  std::vector<Figures> all;
  for (long n : sizes) all.push_back(Measure(n));
  std::printf("ms de CPU\n%10s %10s %10s %10s\n", "linhas", "abrir", "página", "gravar");
  for (const Figures& f : all)
    std::printf("%10ld %10.2f %10.2f %10.2f\n", f.rows, f.open, f.page, f.post);
  const Figures& last = all.back();
  std::printf("grade %ld linhas: abrir %.2f ms, página %.2f ms, gravar %.2f ms\n", last.rows,
              last.open, last.page, last.post);
  return 0;
}
