// The rollback journal of a batch hold: the bytes of a table's data and index files as they
// were before the hold, saved before the hold writes over them, so that a process killed in
// the middle of a hold leaves files that the next station puts back as they were.
//
// File: the data file's path with kHoldJournalSuffix, beside it.
//
//   offset   size   meaning
//   0        8      "ORBLOTE1"
//   8        8      size of the data file when the hold began (little-endian)
//   16       8      size of the index file when the hold began
//   24       ...    entries, each:
//     +0     1        file (0 data, 1 index)
//     +1     8        offset of the bytes
//     +9     4        length n
//     +13    n        the bytes as they were
//     +13+n  4        FNV-1a of the 13 + n bytes before it
//
// Order of a hold (TTable): index lock taken -> journal header written -> index marked "update
// under way" -> for each write, its old bytes appended to the journal first -> the index's
// pages and its header with the mark cleared written (the commit point) -> journal removed ->
// locks let go. Bytes past a file's first size need no entry: the file is cut back to it.
//
// A power cut keeps of each file only what was synced, in any mix of the pages written since,
// so each step is on the disk before the next can reach it:
//   1. the journal's header, the data file's header and end mark and the index's header saved
//      in it, synced with its folder entry; then the mark written and the index synced. From
//      here the disk tells a hold under way, and how to undo it.
//   2. an entry is synced before the bytes it guards are written. Writes kept for the hold's
//      end (held records, index pages) share one sync; a write made at once (a delete, a post
//      that moves keys, a cache trimmed mid-hold) syncs only when its bytes are not in the
//      journal's disk image yet, and then saves the blocks around it as well, more each time,
//      so that a batch pays a few syncs, not one per row.
//   3. at the commit the data and index files are synced before the header with the mark
//      cleared is written, and the index after it, before the journal goes.
//
// Recovery, by whoever next takes the index lock with the journal present: the mark still set
// means the hold died before its commit, and every whole entry is written back and both files
// cut to their first sizes; the mark cleared means the hold had committed, and the journal only
// goes. A torn last entry was never followed by its write. Only the process holding the index
// lock reads, writes or removes a journal.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace dbe {

inline constexpr char kHoldJournalSuffix[] = ".lote";

QString HoldJournalPath(const QString& dataFile);

class THoldJournal {
 public:
  enum TFile : uint8_t { fData = 0, fIndex = 1 };
  THoldJournal() = default;
  ~THoldJournal();  // an open journal is closed and left on disk: its hold never committed
  THoldJournal(const THoldJournal&) = delete;
  THoldJournal& operator=(const THoldJournal&) = delete;

  bool Open() const { return fd_ >= 0; }
  // Writes the journal's header with the sizes of both files (descriptors borrowed; index -1
  // when the table has none). Raises EDbeError(WriteFailed).
  void Begin(const QString& path, int dataFd, int indexFd);
  // Saves the old bytes of the ranges (offset, length) of file that lie within its first size
  // and were not saved yet, with one write; call before writing there.
  void Save(TFile file, const std::vector<std::pair<int64_t, int64_t>>& ranges) {
    SaveRanges(file, ranges.data(), ranges.size());
  }
  void Save(TFile file, int64_t offset, int64_t length) {
    const std::pair<int64_t, int64_t> range{offset, length};
    SaveRanges(file, &range, 1);
  }
  // Saves the ranges and has their entries on disk before the caller writes there at once: a
  // sync when something saved is not on disk yet, with the blocks around the ranges saved too.
  void Guard(TFile file, const std::vector<std::pair<int64_t, int64_t>>& ranges);
  // Puts what was saved so far on disk (the first time, the journal's folder entry too).
  void Sync();
  // Everything saved is on disk.
  bool Durable() const { return written_ == synced_; }
  // From here the hold writes its commit: the index header written now clears the mark.
  void BeginCommit() { committing_ = Open(); }
  bool Committing() const { return committing_; }
  // The hold's writes are in place and committed: the journal goes.
  void Commit();
  // Closes without removing (the hold failed before its commit: the next lock rolls it back).
  void Abandon();

 private:
  void SaveRanges(TFile file, const std::pair<int64_t, int64_t>* ranges, size_t count);
  QString path_;
  int fd_ = -1;
  int files_[2] = {-1, -1};
  int64_t sizes_[2] = {0, 0};
  std::vector<uint64_t> saved_[2];          // bits of the 512-byte units already in the journal
  std::unordered_set<uint64_t> blocks_[2];  // kGuardBlock blocks already wholly in it
  int64_t ahead_ = 1;                       // blocks a guard's sync saves around a write
  int64_t written_ = 0;                     // journal bytes written
  int64_t synced_ = 0;                      // of them, on disk
  bool named_ = false;                      // the folder entry is on disk
  bool committing_ = false;
  std::vector<uint8_t> out_;                // entries of a Save, kept for the next one
};

// Writes back what the journal at path holds into the files (descriptors open read-write),
// cuts them to their first sizes, syncs them, then puts back the index's header (clearing
// its mark) and syncs it, and removes the journal. indexCommitted: the
// index's "update under way" mark is clear, so the hold committed and the journal only goes.
// Answers whether anything was written back; raises EDbeError(WriteFailed).
bool RollBackHold(const QString& path, int dataFd, int indexFd, bool indexCommitted);

}  // namespace dbe
