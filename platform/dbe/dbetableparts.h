// What the files of TTable (dbetable*.cpp) share: the guards of a step and of an index read.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

namespace dbe {
class TTable;
class TXdMDXIndex;
}  // namespace dbe

namespace dbe::dbetable_internal {

// The record of operations' repair (opmark::TRepair): every table a dead station's operation
// was writing, its count mended and its tags rebuilt unless they all walk whole (cut: always),
// and a table whose making was cut taken away. False: such a table is held by another station.
bool RepairUnderWay(const QString& folder, const QStringList& files, bool cut);

// A flag set for as long as a step runs, cleared however it ends.
struct TFlagWhile {
  bool& flag;
  explicit TFlagWhile(bool& f) : flag(f) { flag = true; }
  ~TFlagWhile() { flag = false; }
  TFlagWhile(const TFlagWhile&) = delete;
  TFlagWhile& operator=(const TFlagWhile&) = delete;
};

// Records kept while held, at most (a few MiB); past it the memory starts again.
inline constexpr size_t kHeldRecordsMax = 65536;

// Holds the index file's lock over a search or a step along a tag (the index's own locks nest
// in it). A lock another station keeps past the wait is "table busy": answering "no such key"
// instead would let a caller insert a second row or skip a reversal.
class TIndexRead {
 public:
  TIndexRead(TXdMDXIndex& ix, const TTable& table);
  ~TIndexRead();
  TIndexRead(const TIndexRead&) = delete;
  TIndexRead& operator=(const TIndexRead&) = delete;

 private:
  TXdMDXIndex& ix_;
};

}  // namespace dbe::dbetable_internal
