#include "dbfengine/ntxcompact.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfutil.h"
#include "dbfengine/proxystream.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace dbfengine {

namespace {
std::string NtxcQuoted(const QString& s) {
  return "\"" + s.toStdString() + "\"";
}
void SetEntryBytes(uint8_t* it, uint32_t child, uint32_t rec, const void* key, size_t len,
                   int keySize) {
  PutU32(it, child);
  PutU32(it + 4, rec);
  const size_t take = std::min(len, size_t(keySize));
  std::memcpy(it + 8, key, take);
  std::memset(it + 8 + take, 0, size_t(keySize) - take);
}
void SetEntry(uint8_t* it, const TXdNTXEntry& x, int keySize) {
  SetEntryBytes(it, x.child, x.rec, x.key.data(), x.key.size(), keySize);
}
constexpr int kNtxcBatchPages = 64;
uint8_t* Slot(uint8_t* p, int k) {
  return p + GetU16(p + 2 + 2 * k);
}
}  // namespace

// ---- writer ----

TXdNTXCompactIndex::TXdNTXCompactIndex(int pagesPerBuffer) : pagesPerBuffer_(pagesPerBuffer) {}

TXdNTXCompactIndex::~TXdNTXCompactIndex() = default;

void TXdNTXCompactIndex::CreateEmptyIndex(const uint8_t* header) {
  own_.reset();
  if (TargetStream) {
    out_ = TargetStream;
    out_->CreateProxyStream();
  } else {
    if (TargetFileName.isEmpty()) TargetFileName = MakeTempFileName(TempDir);
    own_ = std::make_unique<TProxyStream>();
    own_->SetProxyStreamType(TProxyStreamType::pstFile);
    own_->SetFileName(TargetFileName);
    own_->AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
    own_->CreateProxyStream();
    out_ = own_.get();
  }
  if (TargetFileName.isEmpty() && !TargetStream) out_ = nullptr;
  if (!out_ || !out_->IsOpen())
    throw EXdDbfError("TXdNTXCompactIndex.CreateEmptyIndex: Index create error");
  std::memcpy(header_.data(), header, kNtxPageSize);
  PutU16(header_.data() + ntxh::Counter, 0);
  PutU32(header_.data() + ntxh::Root, kNtxPageSize);
  PutU32(header_.data() + ntxh::FreeList, 0);
  geo_ = TNtxGeometry::For(GetU16(header_.data() + ntxh::KeySize));
  // Until CloseIndex the file's header is one no reader takes for an index: a build that
  // fails part way leaves a file refused at its next open, not an index that lacks keys.
  uint8_t unfinished[kNtxPageSize];
  std::memcpy(unfinished, header_.data(), kNtxPageSize);
  PutU16(unfinished + ntxh::Signature, 0);
  WriteDirect(0, unfinished);
  levels_.assign(1, {});
  NtxInitPage(levels_[0].data(), geo_);
  next_ = kNtxPageSize;
  behind_.clear();
  behindPos_ = next_;
}

void TXdNTXCompactIndex::AddItem(const TXdNTXEntry& x) {
  AddAt(0, 0, x.rec, x.key.data(), x.key.size());
}

void TXdNTXCompactIndex::AddItem(uint32_t rec, const uint8_t* key, size_t len) {
  AddAt(0, 0, rec, key, len);
}

void TXdNTXCompactIndex::AddAt(int level, uint32_t child, uint32_t rec, const void* key,
                               size_t len) {
  if (level >= kNtxMaxDepth - 1) throw EXdDbfError("TXdNTXCompactIndex.AddItem: Tree too deep");
  if (level >= int(levels_.size())) {
    levels_.emplace_back();
    NtxInitPage(levels_.back().data(), geo_);
  }
  uint8_t* p = levels_[size_t(level)].data();
  const int cnt = GetU16(p);
  if (cnt == geo_.maxItems) {
    NtxSetRightmost(p, cnt, level > 0 ? child : 0, geo_.itemSize);
    const uint32_t pos = next_;
    WritePage(pos, p);
    next_ += kNtxPageSize;
    PutU16(p, 0);
    AddAt(level + 1, pos, rec, key, len);
    return;
  }
  SetEntryBytes(Slot(p, cnt), level == 0 ? 0 : child, rec, key, len, geo_.keySize);
  PutU16(p, uint16_t(cnt + 1));
}

void TXdNTXCompactIndex::WritePage(uint32_t pos, const uint8_t* page) {
  if (pagesPerBuffer_ < 2) {
    WriteDirect(pos, page);
    return;
  }
  // At least kNtxcBatchPages a write: a build's pages would otherwise cost a call each few.
  if (behind_.size() >= size_t(std::max(pagesPerBuffer_, kNtxcBatchPages)) * kNtxPageSize)
    FlushBehind();
  if (behind_.empty()) behindPos_ = pos;
  behind_.insert(behind_.end(), page, page + kNtxPageSize);
  if (Crypt && Crypt->Active())
    Crypt->EncryptIndexPage(pos, behind_.data() + behind_.size() - kNtxPageSize);
}

void TXdNTXCompactIndex::FlushBehind() {
  if (behind_.empty()) return;
  if (out_->Seek(behindPos_, 0) < 0 ||
      out_->Write(behind_.data(), int64_t(behind_.size())) != int64_t(behind_.size()))
    throw EXdDbfError("TXdNTXCompactIndex: Write error in " + NtxcQuoted(out_->FileName()));
  behind_.clear();
}

void TXdNTXCompactIndex::WriteDirect(uint32_t pos, const uint8_t* page) {
  uint8_t copy[kNtxPageSize];
  if (pos != 0 && Crypt && Crypt->Active()) {  // a copy: the caller keeps the plain page
    std::memcpy(copy, page, kNtxPageSize);
    Crypt->EncryptIndexPage(pos, copy);
    page = copy;
  }
  if (out_->Seek(pos, 0) < 0 || out_->Write(page, kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError("TXdNTXCompactIndex: Write error in " + NtxcQuoted(out_->FileName()));
}

void TXdNTXCompactIndex::ReadPage(uint32_t pos, uint8_t* page) {
  if (out_->Seek(pos, 0) < 0 || out_->Read(page, kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError("TXdNTXCompactIndex: Read error in " + NtxcQuoted(out_->FileName()));
  if (pos != 0 && Crypt && Crypt->Active()) Crypt->DecryptIndexPage(pos, page);
}

void TXdNTXCompactIndex::CloseIndex() {
  FlushBehind();
  // Finish the partial pages from the leaves up; the last one written is the root.
  uint32_t below = 0;
  for (size_t l = 0; l < levels_.size(); ++l) {
    uint8_t* p = levels_[l].data();
    NtxSetRightmost(p, GetU16(p), below, geo_.itemSize);
    const uint32_t pos = next_;
    WriteDirect(pos, p);
    next_ += kNtxPageSize;
    below = pos;
  }
  PutU32(header_.data() + ntxh::Root, below);
  PutU32(header_.data() + ntxh::FreeList, 0);
  BalanceRightEdge();
  WriteDirect(0, header_.data());  // the last write: the file is an index from here on
  if (own_) own_->Close();
  out_ = nullptr;
}

// The partial pages of the right edge may hold fewer than half a page; each takes half a page
// from its full left sibling through the separator above them.
void TXdNTXCompactIndex::BalanceRightEdge() {
  const int h = geo_.halfPage;
  uint32_t rOff = GetU32(header_.data() + ntxh::Root);
  uint8_t r[kNtxPageSize], q[kNtxPageSize], s[kNtxPageSize];
  ReadPage(rOff, r);
  for (int guard = 0; guard < kNtxMaxDepth; ++guard) {
    const int rc = GetU16(r);
    const uint32_t qOff = GetU32(Slot(r, rc));
    if (!qOff) return;
    ReadPage(qOff, q);
    const int qc = GetU16(q);
    if (qc < h && rc > 0) {
      const uint32_t sOff = GetU32(Slot(r, rc - 1));
      ReadPage(sOff, s);
      const int sc = GetU16(s);
      auto read = [&](uint8_t* p, int k) {
        TXdNTXEntry e;
        const uint8_t* it = Slot(p, k);
        e.child = GetU32(it);
        e.rec = GetU32(it + 4);
        e.key.assign(reinterpret_cast<const char*>(it + 8), size_t(geo_.keySize));
        return e;
      };
      std::vector<TXdNTXEntry> qe;
      for (int k = sc - (h - 1); k < sc; ++k) qe.push_back(read(s, k));
      TXdNTXEntry sep = read(r, rc - 1);
      sep.child = GetU32(Slot(s, sc));
      qe.push_back(sep);
      for (int k = 0; k < qc; ++k) qe.push_back(read(q, k));
      const uint32_t qRight = GetU32(Slot(q, qc));
      const int newS = sc - h;
      TXdNTXEntry up = read(s, newS);
      // S keeps its first newS entries; the entry at newS goes up, its child becomes S's right.
      NtxSetRightmost(s, newS, up.child, geo_.itemSize);
      PutU16(s, uint16_t(newS));
      up.child = sOff;
      SetEntry(Slot(r, rc - 1), up, geo_.keySize);
      NtxInitPage(q, geo_);
      for (size_t k = 0; k < qe.size(); ++k) SetEntry(Slot(q, int(k)), qe[k], geo_.keySize);
      PutU16(q, uint16_t(qe.size()));
      NtxSetRightmost(q, int(qe.size()), qRight, geo_.itemSize);
      WriteDirect(rOff, r);
      WriteDirect(qOff, q);
      WriteDirect(sOff, s);
    }
    rOff = qOff;
    std::memcpy(r, q, kNtxPageSize);
  }
}

// ---- block iterator ----

TXdNTXBlockIterator::TXdNTXBlockIterator(const QString& fileName, int keySize, int blockSize)
    : fileName_(fileName), keySize_(keySize), blockSize_(blockSize) {}

TXdNTXBlockIterator::~TXdNTXBlockIterator() {
  platform::os::UnlinkInTree(fileName_);
}

void TXdNTXBlockIterator::Open() {
  // A block file beside the index lies in the tree: reached beneath it, never through a link.
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(fileName_, O_RDONLY),
                                      QIODevice::ReadOnly))
    throw EXdDbfError("TXdNTXBlockIterator.Open: Open Error " + NtxcQuoted(fileName_));
  block_.assign(size_t(blockSize_), 0);
  // A short block would lose its keys: the build fails instead.
  if (f.read(reinterpret_cast<char*>(block_.data()), blockSize_) != blockSize_)
    throw EXdDbfError("TXdNTXBlockIterator.Open: Read Error " + NtxcQuoted(fileName_));
  f.close();
  const int slot = keySize_ + 4;
  const int capacity = (blockSize_ - slot - 4) / (slot + 2);
  count_ = GetU16(block_.data());
  bool ok = count_ <= capacity;
  for (int k = 0; ok && k < count_; ++k) {
    const int off = GetU16(block_.data() + 2 + 2 * k);
    ok = off >= 2 && off + slot <= blockSize_;
  }
  if (!ok) throw EXdDbfError("TXdNTXBlockIterator.Open: Damaged block " + NtxcQuoted(fileName_));
  pos_ = 0;
  Eof = count_ == 0;
  if (!Eof) Take();
}

void TXdNTXBlockIterator::Take() {
  const uint8_t* it = block_.data() + GetU16(block_.data() + 2 + 2 * pos_);
  Current.child = 0;
  Current.rec = GetU32(it);
  Current.key.assign(reinterpret_cast<const char*>(it + 4), size_t(keySize_));
}

void TXdNTXBlockIterator::Next() {
  if (++pos_ < count_)
    Take();
  else
    Eof = true;
}

void TXdNTXBlockIterator::Close() {
  block_.clear();
  platform::os::UnlinkInTree(fileName_);
}

// ---- NTX iterator ----

TXdNTXIterator::TXdNTXIterator(const QString& fileName) : fileName_(fileName) {}

TXdNTXIterator::~TXdNTXIterator() {
  file_.reset();
  platform::os::UnlinkInTree(fileName_);
}

void TXdNTXIterator::Read(int depth, uint32_t off) {
  if (depth >= kNtxMaxDepth - 2 || ++reads_ > int(end_ / kNtxPageSize) + 2 || off % kNtxPageSize ||
      off < kNtxPageSize || off >= end_)
    throw EXdDbfError("TXdNTXIterator: Damaged file " + NtxcQuoted(fileName_));
  if (int(stack_.size()) <= depth) stack_.resize(size_t(depth + 1));
  uint8_t* p = stack_[size_t(depth)].data();
  if (file_->Seek(off, 0) < 0 || file_->Read(p, kNtxPageSize) != kNtxPageSize ||
      !NtxPageSane(p, geo_))
    throw EXdDbfError("TXdNTXIterator: Damaged file " + NtxcQuoted(fileName_));
}

void TXdNTXIterator::Open() {
  file_ = std::make_unique<TProxyStream>();
  file_->SetFileName(fileName_);
  file_->AccessMode().SetAccessMode(TAccessMode::kShareExclusive);
  file_->Open();
  if (!file_->IsOpen())
    throw EXdDbfError("TXdNTXIterator.Open: Open Error " + NtxcQuoted(fileName_));
  uint8_t h[kNtxPageSize] = {};
  if (file_->Read(h, kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError("TXdNTXIterator.Open: Open Error " + NtxcQuoted(fileName_));
  geo_ = TNtxGeometry::For(GetU16(h + ntxh::KeySize));
  if (!geo_.Valid() || geo_.keySize > kNtxMaxKeySize)
    throw EXdDbfError("TXdNTXIterator: Damaged file " + NtxcQuoted(fileName_));
  end_ = uint32_t(std::min<int64_t>(file_->Size(), 0xFFFFFC00));
  reads_ = 0;
  depth_ = 0;
  Read(0, GetU32(h + ntxh::Root));
  pos_[0] = 0;
  Eof = GetU16(stack_[0].data()) == 0;
  if (!Eof) {
    Descend();
    Take();
  }
}

void TXdNTXIterator::Descend() {
  for (;;) {
    uint8_t* p = stack_[size_t(depth_)].data();
    const uint32_t ch = GetU32(Slot(p, pos_[size_t(depth_)]));
    if (!ch) return;
    ++depth_;
    Read(depth_, ch);
    pos_[size_t(depth_)] = 0;
  }
}

void TXdNTXIterator::Take() {
  const uint8_t* it = Slot(stack_[size_t(depth_)].data(), pos_[size_t(depth_)]);
  Current.child = 0;
  Current.rec = GetU32(it + 4);
  Current.key.assign(reinterpret_cast<const char*>(it + 8), size_t(geo_.keySize));
}

void TXdNTXIterator::Next() {
  ++pos_[size_t(depth_)];
  Descend();
  while (pos_[size_t(depth_)] >= GetU16(stack_[size_t(depth_)].data())) {
    if (--depth_ < 0) {
      Eof = true;
      return;
    }
  }
  Take();
}

void TXdNTXIterator::Close() {
  file_.reset();
  platform::os::UnlinkInTree(fileName_);
}

}  // namespace dbfengine
