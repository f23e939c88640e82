// dbf_bench sort N MB: N random 16-byte keys through the eight-way outer merge sorter with a
// memory budget of MB megabytes, then GNU sort (LC_ALL=C sort -S MBM) on the same keys written
// to a file, one after the other; last the line "ratio <ours/sort>".
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "dbfengine/outersort.h"
#include "dbfengine/proxystream.h"

using namespace dbfengine;

namespace {

constexpr int kKeySize = 16;
constexpr int kBlock = 65536;

// Bytes one item costs in the quick sorter: the item, its slot in the sort array and its
// key prefix.
constexpr long kInnerBytesPerItem = kSortItemHeader + kKeySize + 4 + 16;

bool SortOurs(const std::vector<char>& keys, long n, long mb, const QString& dir, double& secs,
              int& runs, int& passes) {
  TProxyStream work;
  work.SetFileName(dir + "/ours.tmp");
  QElapsedTimer timer;
  timer.start();
  work.CreateProxyStream();
  if (!work.IsOpen()) return false;
  // Budget: the reader and output blocks of the eight-way merge, the rest for the run.
  const long budget = mb * 1024 * 1024 - 9L * kBlock;
  TXdSorterParams p;
  p.Capacity = uint32_t(n);
  p.KeySize = kKeySize;
  p.WorkStream = &work;
  p.BufferSize = kBlock;
  p.InnerSorterClass = TXdSorterClass::QuickSorter;
  p.SortItemPerInnerSorter = int(std::max(1L, budget / kInnerBytesPerItem));
  bool ordered = true;
  {
    TXd8PathMergeSorter sorter(p);
    uint8_t item[kSortItemHeader + kKeySize];
    for (long i = 0; i < n; ++i) {
      SetSortItemHeader(item, 0, uint32_t(i + 1));
      std::memcpy(item + kSortItemHeader, &keys[size_t(i) * kKeySize], kKeySize);
      sorter.Add(item);
    }
    sorter.Sort();
    runs = sorter.RunCount();
    passes = sorter.MergePasses();
    uint8_t last[kKeySize] = {};
    long read = 0;
    for (bool end = sorter.FirstSortItem(); !end; end = sorter.NextSortItem()) {
      const uint8_t* cur = sorter.GetCurrentSortItem() + kSortItemHeader;
      if (std::memcmp(last, cur, kKeySize) > 0) ordered = false;
      std::memcpy(last, cur, kKeySize);
      ++read;
    }
    if (read != n) ordered = false;
  }
  work.Close();
  secs = timer.nsecsElapsed() / 1e9;
  QFile::remove(dir + "/ours.tmp");
  return ordered;
}

}  // namespace

double GnuSortSeconds(const QStringList& args);  // ntx_cmds.cpp

int SortCommand(long n, long mb) {
  if (n <= 0 || mb <= 0) {
    std::fprintf(stderr, "usage: dbf_bench sort N MB\n");
    return 2;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  std::vector<char> keys(size_t(n) * kKeySize);
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937_64 rng(20261212);
  for (char& c : keys) c = alphabet[rng() % 62];

  const QString input = dir.filePath("keys.txt");
  {
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    std::vector<char> line(kKeySize + 1, '\n');
    for (long i = 0; i < n; ++i) {
      std::memcpy(line.data(), &keys[size_t(i) * kKeySize], kKeySize);
      f.write(line.data(), kKeySize + 1);
    }
  }

  double ours = 0;
  int runs = 0, passes = 0;
  if (!SortOurs(keys, n, mb, dir.path(), ours, runs, passes)) {
    std::fprintf(stderr, "outer sorter gave a wrong order\n");
    return 1;
  }
  std::printf("ours %.3f s (%ld keys, %ld MB, %d runs left after %d merge passes)\n", ours, n, mb,
              runs, passes);

  const double theirs = GnuSortSeconds(
      {"-S", QString::number(mb) + "M", "-T", dir.path(), "-o", dir.filePath("sorted.txt"), input});
  if (theirs < 0) {
    std::fprintf(stderr, "GNU sort failed\n");
    return 1;
  }
  std::printf("sort %.3f s (LC_ALL=C sort -S %ldM)\n", theirs, mb);
  std::printf("ratio %.3f\n", theirs > 0 ? ours / theirs : 0.0);
  return 0;
}
