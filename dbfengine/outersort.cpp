#include "dbfengine/outersort.h"

#include <algorithm>
#include <string>

#include "dbfengine/dbferror.h"
#include "dbfengine/memmgr.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {

namespace {
constexpr uint32_t kBlockHeader = 8;

int32_t GetI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void PutI32(uint8_t* p, int32_t v) {
  std::memcpy(p, &v, 4);
}
}  // namespace

// ---- iterators ----

TXdMergeIterator::TXdMergeIterator(TXdMergeSorterBase* sorter, int32_t firstBlock, uint8_t* buffer)
    : sorter_(sorter), firstBlock_(firstBlock), buffer_(buffer) {}

void TXdMergeIterator::Load(int32_t block) {
  // A run never has more blocks than the file: more loads mean a chain that loops.
  if (++loads_ > sorter_->BlockLimit())
    throw EXdDbfError("TXdMergeIterator.Next: Block chain of the work file is damaged!");
  sorter_->ReadBlock(block, buffer_);
  sorter_->FreeBlock(block);
  next_ = GetI32(buffer_);
  count_ = static_cast<uint32_t>(GetI32(buffer_ + 4));
  index_ = 0;
  eof_ = count_ == 0;
  // Entries begin at 8; the current pointer sits 4 bytes before one so that RecNo and Key
  // fall on the sort item's offsets 4 and 8.
  cur_ = buffer_ + kBlockHeader - 4;
}

bool TXdMergeIterator::First() {
  Load(firstBlock_);
  return eof_;
}

bool TXdMergeIterator::Next() {
  if (eof_) return true;
  if (++index_ < count_) {
    cur_ += sorter_->KeySize() + 4;
    return false;
  }
  if (next_ == -1) {
    eof_ = true;
    return true;
  }
  Load(next_);
  return eof_;
}

TXdMerge2PathIterator::TXdMerge2PathIterator(TXdMergeSorterBase* sorter,
                                             std::unique_ptr<TXdMergeIteratorAbstract> left,
                                             std::unique_ptr<TXdMergeIteratorAbstract> right)
    : sorter_(sorter), left_(std::move(left)), right_(std::move(right)) {}

void TXdMerge2PathIterator::Choose() {
  const uint8_t* a = left_->GetCurrent();
  const uint8_t* b = right_->GetCurrent();
  if (a && b) {
    const int k = sorter_->CompareKeys(a, b);
    if (k == 0) {
      current_ = left_.get();
      if (sorter_->Unique()) right_->Next();
    } else {
      current_ = k < 0 ? left_.get() : right_.get();
    }
  } else if (a) {
    current_ = left_.get();
  } else if (b) {
    current_ = right_.get();
  }
}

bool TXdMerge2PathIterator::First() {
  right_->First();
  left_->First();
  current_ = nullptr;
  Choose();
  return Eof();
}

bool TXdMerge2PathIterator::Next() {
  if (current_) current_->Next();
  Choose();
  return Eof();
}

// ---- sorter ----

TXdMergeSorter::TXdMergeSorter(const TXdSorterParams& params) : TXdMergeSorter(params, 2) {}

TXdMergeSorter::TXdMergeSorter(const TXdSorterParams& params, int fanIn)
    : TXdMergeSorterBase(params, false), stream_(params.WorkStream), fanIn_(fanIn) {
  itemless_ = "TXdMergeSorter";
  // Settings the block layout cannot work with are refused here rather than failing later
  // with a damaged work file.
  if (!stream_) throw EXdDbfError("TXdMergeSorter.Create: No work stream!");
  if (IsOuterSorterClass(params.InnerSorterClass))
    throw EXdDbfError("TXdMergeSorter.Create: Inner sorter class must be an inner sorter!");
  entrySize_ = uint32_t(keySize_) + 4;
  if (params.BufferSize < int(kBlockHeader + entrySize_))
    throw EXdDbfError("TXdMergeSorter.Create: BufferSize " + std::to_string(params.BufferSize) +
                      " leaves no room for one entry!");
  bufferSize_ = uint32_t(params.BufferSize);
  entriesPerBlock_ = (bufferSize_ - kBlockHeader) / entrySize_;
  const int s = params.SortItemPerInnerSorter;
  const uint64_t run = s >= 1   ? uint64_t(s)
                       : s == 0 ? entriesPerBlock_
                                : uint64_t(-int64_t(s)) * entriesPerBlock_;
  runSize_ = uint32_t(std::min<uint64_t>(run, 0x7FFFFFFF));
  maxRuns_ = capacity_ / runSize_ + 1;
  // The inner sorter never holds more than a run: giving it the whole capacity would take as
  // much memory as the data, which is what the outer sorter exists to avoid.
  innerLimit_ = std::max<uint32_t>(1, std::min(capacity_, runSize_));
  TXdSorterParams ip = params;
  ip.Capacity = innerLimit_;
  ip.WorkStream = nullptr;
  ip.BufferSize = 4096;
  ip.SortItemPerInnerSorter = 0;
  inner_ = CreateSorter(params.InnerSorterClass, ip);
  auto& mm = XdDBFMemManager();
  for (int i = 0; i < fanIn_; ++i)
    readerBuffers_.push_back(static_cast<uint8_t*>(mm.GetMem(this, int(bufferSize_))));
  outBuffer_ = static_cast<uint8_t*>(mm.GetMem(this, int(bufferSize_)));
  runs_.reserve(maxRuns_);
}

TXdMergeSorter::~TXdMergeSorter() {
  reading_.reset();
  auto& mm = XdDBFMemManager();
  for (uint8_t* b : readerBuffers_) mm.FreeMem(b);
  mm.FreeMem(outBuffer_);
}

int32_t TXdMergeSorter::AllocBlock() {
  if (!freeBlocks_.empty()) {
    const int32_t b = freeBlocks_.back();
    freeBlocks_.pop_back();
    return b;
  }
  return nextNewBlock_++;
}

void TXdMergeSorter::FreeBlock(int32_t block) {
  freeBlocks_.push_back(block);
}

void TXdMergeSorter::WriteBlock(int32_t block, const uint8_t* buffer) {
  // A short write would leave a run that reads back as garbage: fail the build instead.
  const int64_t pos = int64_t(block) * bufferSize_;
  if (stream_->Seek(pos, 0) != pos || stream_->Write(buffer, bufferSize_) != int64_t(bufferSize_))
    throw EXdDbfError("TXdMergeSorter.WriteBlock: Can not write block " + std::to_string(block) +
                      " of the work file!");
}

void TXdMergeSorter::ReadBlock(int32_t block, uint8_t* buffer) {
  if (block < 0 || block >= nextNewBlock_)
    throw EXdDbfError("TXdMergeSorter.ReadBlock: Block " + std::to_string(block) +
                      " is not in the work file!");
  const int64_t pos = int64_t(block) * bufferSize_;
  if (stream_->Seek(pos, 0) != pos || stream_->Read(buffer, bufferSize_) != int64_t(bufferSize_))
    throw EXdDbfError("TXdMergeSorter.ReadBlock: Can not read block " + std::to_string(block) +
                      " of the work file!");
  const int32_t count = GetI32(buffer + 4);
  if (count < 0 || uint32_t(count) > entriesPerBlock_)
    throw EXdDbfError("TXdMergeSorter.ReadBlock: Block " + std::to_string(block) +
                      " of the work file is damaged!");
}

template <class Next>
int32_t TXdMergeSorter::WriteRun(Next next) {
  // Each block is written once, when the number of its successor is known.
  int32_t current = AllocBlock();
  const int32_t first = current;
  uint32_t count = 0;
  uint8_t* out = outBuffer_ + kBlockHeader;
  while (const uint8_t* item = next()) {
    std::memcpy(out, item + 4, entrySize_);
    out += entrySize_;
    if (++count == entriesPerBlock_) {
      const int32_t following = AllocBlock();
      PutI32(outBuffer_, following);
      PutI32(outBuffer_ + 4, int32_t(count));
      WriteBlock(current, outBuffer_);
      current = following;
      count = 0;
      out = outBuffer_ + kBlockHeader;
    }
  }
  PutI32(outBuffer_, -1);
  PutI32(outBuffer_ + 4, int32_t(count));
  std::memset(out, 0, outBuffer_ + bufferSize_ - out);
  WriteBlock(current, outBuffer_);
  return first;
}

void TXdMergeSorter::WriteInnerRun() {
  inner_->Sort();
  if (!inner_->FirstSortItem()) {
    bool started = false;
    runs_.push_back(WriteRun([&]() -> const uint8_t* {
      for (;;) {
        if (started && inner_->NextSortItem()) return nullptr;
        started = true;
        if (const uint8_t* p = inner_->GetCurrentSortItem()) return p;
      }
    }));
  }
  inner_->Clear();
}

bool TXdMergeSorter::Add(const uint8_t* item) {
  const bool taken = inner_->Add(item);
  if (taken) ++count_;
  if (uint32_t(inner_->Count()) >= innerLimit_) WriteInnerRun();
  return taken;
}

std::unique_ptr<TXdMergeIteratorAbstract> TXdMergeSorter::BuildTree(int count, int firstRun,
                                                                    int& leaf) {
  if (count == 1)
    return std::make_unique<TXdMergeIterator>(this, runs_[firstRun], readerBuffers_[leaf++]);
  int left = 1;
  while (left * 2 < count) left *= 2;
  auto l = BuildTree(left, firstRun, leaf);
  auto r = BuildTree(count - left, firstRun + left, leaf);
  return std::make_unique<TXdMerge2PathIterator>(this, std::move(l), std::move(r));
}

std::unique_ptr<TXdMergeIteratorAbstract> TXdMergeSorter::CreateIterator(int runsToRead,
                                                                         int firstRun) {
  reading_.reset();
  if (runsToRead < 1 || runsToRead > fanIn_ || firstRun < 0 || firstRun + runsToRead > RunCount())
    return nullptr;
  int leaf = 0;
  return BuildTree(runsToRead, firstRun, leaf);
}

void TXdMergeSorter::Sort() {
  if (inner_->Count() > 0) WriteInnerRun();
  while (RunCount() > fanIn_) {
    std::vector<int32_t> merged;
    for (int i = 0; i < RunCount();) {
      const int k = std::min(fanIn_, RunCount() - i);
      if (k == 1) {
        merged.push_back(runs_[i]);
      } else {
        auto it = CreateIterator(k, i);
        // Advance only when the next entry is asked for: the one handed out lives in a
        // reader buffer that the step may refill.
        bool started = false;
        merged.push_back(WriteRun([&]() -> const uint8_t* {
          const bool end = started ? it->Next() : it->First();
          started = true;
          return end ? nullptr : it->GetCurrent();
        }));
      }
      i += k;
    }
    runs_ = std::move(merged);
    ++mergePasses_;
  }
}

bool TXdMergeSorter::FirstSortItem() {
  if (runs_.empty()) return true;
  reading_ = CreateIterator(RunCount(), 0);
  return reading_->First();
}

bool TXdMergeSorter::NextSortItem() {
  return reading_ ? reading_->Next() : true;
}

const uint8_t* TXdMergeSorter::GetCurrentSortItem() {
  return reading_ ? reading_->GetCurrent() : nullptr;
}

void TXdMergeSorter::Clear() {
  TXdMergeSorterBase::Clear();
  reading_.reset();
  runs_.clear();
  freeBlocks_.clear();
  nextNewBlock_ = 0;
  mergePasses_ = 0;
  inner_->Clear();
  stream_->Seek(0, 0);
  stream_->SetEndOfFile();
}

}  // namespace dbfengine
