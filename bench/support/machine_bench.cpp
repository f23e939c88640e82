// machine_bench: the incident notification's process list (one line per process with its
// owner) over a tree laid out like /proc with 2,000 processes, half of them without an exe
// link (their name read from "comm"), and over the machine's own /proc. The target is under
// one second for the 2,000; the counter "s_por_processo" shows the cost stays flat.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "maintenance/zrmachine.h"
#include "platform/os/machine.h"

namespace {

// A /proc-like tree of n process folders.
QString FazProc(QTemporaryDir& dir, int n) {
  const QString raiz = dir.filePath(QStringLiteral("proc"));
  QDir().mkpath(raiz);
  for (int pid = 1; pid <= n; ++pid) {
    const QString pasta = QDir(raiz).filePath(QString::number(pid));
    QDir().mkpath(pasta);
    if (pid % 2) {
      QFile::link(QStringLiteral("/usr/bin/programa%1").arg(pid), pasta + QStringLiteral("/exe"));
    } else {
      QFile comm(pasta + QStringLiteral("/comm"));
      if (comm.open(QIODevice::WriteOnly)) comm.write(QByteArray("tarefa") + QByteArray::number(pid));
    }
  }
  QDir().mkpath(QDir(raiz).filePath(QStringLiteral("self")));  // not a process
  return raiz;
}

void BM_ListaProcessosFalsos(benchmark::State& state) {
  const int n = int(state.range(0));
  QTemporaryDir dir;
  const QString raiz = FazProc(dir, n);
  const QString estacao = platform::os::ComputerName();
  qsizetype linhas = 0;
  for (auto _ : state) {
    const QStringList l = LinhasDeProcessos(platform::os::RunningProcesses(raiz), estacao);
    linhas = l.size();
    benchmark::DoNotOptimize(linhas);
  }
  if (linhas != n - 1) state.SkipWithError("wrong number of lines");
  state.counters["processos"] = n;
  state.counters["s_por_processo"] = benchmark::Counter(
      double(n) * double(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ListaProcessosFalsos)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ListaProcessosDaMaquina(benchmark::State& state) {
  TZRMachine m;
  for (auto _ : state) benchmark::DoNotOptimize(m.ZRUserDomain());
}
BENCHMARK(BM_ListaProcessosDaMaquina)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
