// Outer merge sorters: items are collected by an inner sorter in runs of RunSize; each sorted
// run is written to the work file; runs are merged F at a time (F = 2, 4 or 8 by class) until
// at most F are left, and those are merged while they are read back.
//
// Work file: blocks of BufferSize bytes, block k at offset k x BufferSize.
//   offset  width              field
//   0       4                  Next: next block of the run, -1 ends the chain
//   4       4                  Count: entries in this block
//   8       Count x EntrySize  entries: RecNo (4 bytes) then the key (KeySize bytes)
//   ...     rest               unused
// A run is a chain of blocks in key order; a run whose last block filled up exactly ends with
// an empty block. Blocks are freed as soon as a reader has copied them, and new runs reuse
// them, so the file stays near the data size.
//
// Derived values: EntrySize = KeySize + 4; EntriesPerBlock = (BufferSize - 8) / EntrySize;
// RunSize = SortItemPerInnerSorter when >= 1, EntriesPerBlock when 0, -k x EntriesPerBlock
// for -k.
//
// States:
//   collecting --Add fills a run--> collecting (run written, inner sorter cleared)
//   collecting --Sort--> sorted (last run written; passes while RunCount > F: each group of F
//                        runs merged into one new run, a trailing single run carried over,
//                        a trailing 2..F-1 runs merged)
//   sorted --FirstSortItem--> reading (merge tree over the 1..F runs left)
//   any --Clear--> collecting, work file cut to 0 bytes
// Equal keys come out in run order, i.e. the order they were added; a unique sorter keeps the
// entry of the earliest run.
#pragma once

#include <memory>
#include <vector>

#include "dbfengine/sorter.h"

namespace dbfengine {

class TXdMergeSorterBase;

class TXdOuterSorter : public TXdSorterAbstract {
 protected:
  using TXdSorterAbstract::TXdSorterAbstract;
};

// Reads entries laid out as sort items (RecNo at +4, key at +8; the hash field is not valid).
class TXdMergeIteratorAbstract {
 public:
  virtual ~TXdMergeIteratorAbstract() = default;
  virtual bool Eof() const = 0;
  virtual const uint8_t* GetCurrent() const = 0;  // null at the end
  virtual bool First() = 0;                       // true when empty
  virtual bool Next() = 0;                        // true when the end is reached
};

// Reads one run, freeing each block once it is in the buffer.
class TXdMergeIterator : public TXdMergeIteratorAbstract {
 public:
  // buffer: one of the sorter's reader buffers, borrowed.
  TXdMergeIterator(TXdMergeSorterBase* sorter, int32_t firstBlock, uint8_t* buffer);
  bool Eof() const override { return eof_; }
  const uint8_t* GetCurrent() const override { return eof_ ? nullptr : cur_; }
  bool First() override;
  bool Next() override;

 private:
  void Load(int32_t block);
  TXdMergeSorterBase* sorter_;
  int32_t firstBlock_;
  uint8_t* buffer_;
  int32_t next_ = -1;
  int32_t loads_ = 0;
  uint32_t count_ = 0;
  uint32_t index_ = 0;
  const uint8_t* cur_ = nullptr;
  bool eof_ = true;
};

// Merges two iterators; on equal keys the left one (earlier runs) goes first.
class TXdMerge2PathIterator : public TXdMergeIteratorAbstract {
 public:
  TXdMerge2PathIterator(TXdMergeSorterBase* sorter, std::unique_ptr<TXdMergeIteratorAbstract> left,
                        std::unique_ptr<TXdMergeIteratorAbstract> right);
  bool Eof() const override { return left_->Eof() && right_->Eof(); }
  const uint8_t* GetCurrent() const override { return current_ ? current_->GetCurrent() : nullptr; }
  bool First() override;
  bool Next() override;

 private:
  void Choose();
  TXdMergeSorterBase* sorter_;
  std::unique_ptr<TXdMergeIteratorAbstract> left_, right_;
  TXdMergeIteratorAbstract* current_ = nullptr;
};

class TXdMergeSorterBase : public TXdOuterSorter {
 public:
  // Gives a block back for reuse.
  virtual void FreeBlock(int32_t block) = 0;
  // Reads block into buffer (BufferSize bytes); raises on a short read, a block number
  // outside the file or a damaged count.
  virtual void ReadBlock(int32_t block, uint8_t* buffer) = 0;
  // Blocks the work file holds: no run can chain more.
  virtual int32_t BlockLimit() const = 0;

 protected:
  using TXdOuterSorter::TXdOuterSorter;
};

class TXdMergeSorter : public TXdMergeSorterBase {
 public:
  explicit TXdMergeSorter(const TXdSorterParams& params);
  ~TXdMergeSorter() override;

  bool Add(const uint8_t* item) override;
  void Sort() override;
  void Clear() override;
  bool FirstSortItem() override;
  bool NextSortItem() override;
  const uint8_t* GetCurrentSortItem() override;

  void FreeBlock(int32_t block) override;
  void ReadBlock(int32_t block, uint8_t* buffer) override;
  int32_t BlockLimit() const override { return nextNewBlock_; }

  // Iterator over runs firstRun .. firstRun + runsToRead - 1 (merge tree: a two-way merge of
  // the largest power of two below the count and the rest); null when the class cannot read
  // that many at once. Frees the previous reading iterator.
  std::unique_ptr<TXdMergeIteratorAbstract> CreateIterator(int runsToRead, int firstRun);
  int FanIn() const { return fanIn_; }

  uint32_t EntriesPerBlock() const { return entriesPerBlock_; }
  uint32_t RunSize() const { return runSize_; }
  uint32_t MaxRuns() const { return maxRuns_; }
  int RunCount() const { return static_cast<int>(runs_.size()); }
  int32_t NextNewBlock() const { return nextNewBlock_; }
  int MergePasses() const { return mergePasses_; }

 protected:
  TXdMergeSorter(const TXdSorterParams& params, int fanIn);

 private:
  std::unique_ptr<TXdMergeIteratorAbstract> BuildTree(int count, int firstRun, int& leaf);
  template <class Next>
  int32_t WriteRun(Next next);
  void WriteInnerRun();
  int32_t AllocBlock();
  void WriteBlock(int32_t block, const uint8_t* buffer);

  TProxyStream* stream_;
  int fanIn_;
  uint32_t bufferSize_;
  uint32_t entrySize_;
  uint32_t entriesPerBlock_;
  uint32_t runSize_;
  uint32_t maxRuns_;
  uint32_t innerLimit_;  // items the inner sorter takes before its run is written
  int32_t nextNewBlock_ = 0;
  std::vector<int32_t> freeBlocks_;
  std::vector<int32_t> runs_;  // first block of each run
  std::vector<uint8_t*> readerBuffers_;
  uint8_t* outBuffer_ = nullptr;
  std::unique_ptr<TXdSorterAbstract> inner_;
  std::unique_ptr<TXdMergeIteratorAbstract> reading_;
  int mergePasses_ = 0;
};

class TXd4PathMergeSorter : public TXdMergeSorter {
 public:
  explicit TXd4PathMergeSorter(const TXdSorterParams& params) : TXdMergeSorter(params, 4) {}

 protected:
  TXd4PathMergeSorter(const TXdSorterParams& params, int fanIn) : TXdMergeSorter(params, fanIn) {}
};

class TXd8PathMergeSorter : public TXd4PathMergeSorter {
 public:
  explicit TXd8PathMergeSorter(const TXdSorterParams& params) : TXd4PathMergeSorter(params, 8) {}
};

}  // namespace dbfengine
