// dbf_bench index FILE EXPR OUT.NTX  builds OUT.NTX over FILE on the key expression EXPR and
//                                    prints its time; then GNU sort (LC_ALL=C, its own default
//                                    buffer and threads) sorts the same key texts, one a line in
//                                    record order, from a file to a file; each side best of
//                                    three, and the last line is "ratio <build/sort>"
// dbf_bench walk FILE INDEX.NTX      prints the record numbers in key order, one a line
// dbf_bench seek FILE INDEX.NTX K    K searches of keys of random records of FILE; prints the
//                                    searches per second; exit 1 when a key is not found
#include <sched.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dbfengine/accessmode.h"
#include "dbfengine/dbfntx.h"
#include "dbfengine/ntxindex.h"

using namespace dbfengine;

namespace {

// The table read-only, shared: the tools never change it.
TXdNTXIndex& OpenWithIndex(TXdDBFNTX& t, const QString& file, const QString& ntx) {
  t.SetDBFFileName(file);
  t.SetBufferSize(1 << 16);
  t.AccessMode().SetAccessMode(TAccessMode::kShareDenyNone);
  t.Open();
  TXdNTXIndex& ix = t.AddIndex(ntx);
  return ix;
}

// The keys of the index, put back in record order, one a line.
bool WriteKeyTexts(TXdNTXIndex& ix, uint32_t records, const QString& path) {
  std::vector<std::string> keys(records);
  for (auto r = ix.FirstKey(); r == dbfengine::grOK; r = ix.NextKey()) {
    const uint32_t rec = ix.GetCurrentRec();
    if (rec >= 1 && rec <= records) ix.GetCurrentKey(keys[rec - 1]);
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  std::string chunk;
  for (const std::string& k : keys) {
    chunk += k;
    chunk += '\n';
    if (chunk.size() >= (1u << 20)) {
      f.write(chunk.data(), qint64(chunk.size()));
      chunk.clear();
    }
  }
  return f.write(chunk.data(), qint64(chunk.size())) == qint64(chunk.size()) && f.flush();
}

constexpr int kIndexRuns = 3;

// The processors this process may run on, which GNU sort's default thread count follows.
int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

// Seconds of LC_ALL=C sort with the arguments, or a negative value when it fails.
double GnuSortSeconds(const QStringList& args) {
  QProcess sort;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  sort.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  sort.start("sort", args);
  if (!sort.waitForFinished(-1) || sort.exitStatus() != QProcess::NormalExit ||
      sort.exitCode() != 0)
    return -1;
  return timer.nsecsElapsed() / 1e9;
}

int IndexCommand(const QString& file, const QString& expr, const QString& ntx) {
  TXdDBFNTX t;
  TXdNTXIndex& ix = OpenWithIndex(t, file, ntx);
  ix.SetKeyExpresion(expr);
  // Best of three, each into a new file: replacing an index the last run left would add the
  // release of its pages to the build.
  double build = 1e30;
  for (int run = 0; run < kIndexRuns; ++run) {
    if (ix.IsOpen()) ix.Close();
    QFile::remove(ntx);
    QElapsedTimer timer;
    timer.start();
    ix.CreateIndexUsingSorter(TXdSorterClass::QuickSorter, false);
    const double secs = timer.nsecsElapsed() / 1e9;
    std::printf("build %d: %.3f s\n", run + 1, secs);
    build = std::min(build, secs);
  }
  const uint32_t records = uint32_t(t.RecordCount());
  std::printf(
      "index %s: %u records, key size %d, built in %.3f s (best of %d; the table read on up to"
      " %d threads, sorted and written on one)\n",
      qPrintable(ntx), records, ix.KeySize(), build, kIndexRuns, std::min(UsableCpus(), 8));

  QTemporaryDir dir;
  const QString keys = dir.filePath("keys.txt");
  if (!dir.isValid() || !WriteKeyTexts(ix, records, keys)) {
    std::fprintf(stderr, "dbf_bench: cannot write the key texts\n");
    return 1;
  }
  t.Close();
  double sorted = 1e30;
  for (int run = 0; run < kIndexRuns; ++run) {
    const QString out = dir.filePath("sorted.txt");
    QFile::remove(out);
    const double secs = GnuSortSeconds({"-T", dir.path(), "-o", out, keys});
    if (secs < 0) {
      std::fprintf(stderr, "dbf_bench: GNU sort failed\n");
      return 1;
    }
    std::printf("sort %d: %.3f s\n", run + 1, secs);
    sorted = std::min(sorted, secs);
  }
  std::printf(
      "sort %.3f s (best of %d; LC_ALL=C sort of the same key texts, one a line, file to file;"
      " its default buffer and threads: %d CPUs here)\n",
      sorted, kIndexRuns, UsableCpus());
  std::printf("ratio %.3f\n", sorted > 0 ? build / sorted : 0.0);
  return 0;
}

int WalkCommand(const QString& file, const QString& ntx) {
  TXdDBFNTX t;
  TXdNTXIndex& ix = OpenWithIndex(t, file, ntx);
  ix.Open();
  std::string out;
  char line[16];
  for (auto r = ix.FirstKey(); r == dbfengine::grOK; r = ix.NextKey()) {
    out.append(line, size_t(std::snprintf(line, sizeof line, "%u\n", ix.GetCurrentRec())));
    if (out.size() >= (1u << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int SeekCommand(const QString& file, const QString& ntx, long k) {
  if (k <= 0) {
    std::fprintf(stderr, "usage: dbf_bench seek FILE INDEX.NTX K\n");
    return 2;
  }
  TXdDBFNTX t;
  TXdNTXIndex& ix = OpenWithIndex(t, file, ntx);
  ix.Open();
  const int records = t.RecordCount();
  if (records < 1) {
    std::fprintf(stderr, "dbf_bench: %s has no records\n", qPrintable(file));
    return 1;
  }
  // The keys are evaluated first, so that only the searches are timed.
  std::mt19937_64 rng(20261212);
  std::vector<std::string> keys(static_cast<size_t>(k));
  for (std::string& key : keys) {
    t.SetRecNo(int(rng() % uint64_t(records)) + 1);
    ix.EvaluteKey(key);
  }
  long missing = 0;
  const std::string* firstMissing = nullptr;
  QElapsedTimer timer;
  timer.start();
  for (const std::string& key : keys)
    if (ix.SeekFirstRecord(key, false, false) == 0 && !missing++) firstMissing = &key;
  const double secs = timer.nsecsElapsed() / 1e9;
  std::printf("%ld seeks in %.3f s, %.0f seeks/s\n", k, secs, secs > 0 ? double(k) / secs : 0.0);
  if (missing) {
    std::fprintf(stderr, "dbf_bench: %ld keys not found, the first \"%s\"\n", missing,
                 firstMissing->c_str());
    return 1;
  }
  return 0;
}
