// NTX builds: key by key through a tree sorter, bottom-up through any sorter, and the compact
// build of sorted blocks merged pairwise.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfutil.h"
#include "dbfengine/ntxcompact.h"
#include "dbfengine/ntxindex.h"
#include "dbfengine/proxystream.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace dbfengine {

namespace {
std::string Quoted(const QString& s) {
  return "\"" + s.toStdString() + "\"";
}
std::string Op(const char* op, const char* text) {
  return std::string("TXdNTXIndex.") + op + ": " + text;
}
// Restores the table's own record and the build flags however the build ends.
struct BuildGuard {
  TXdNTXTableAccess* a;
  bool& building;
  bool& fromSorter;
  ~BuildGuard() {
    if (a) a->NtxSetEvalRecord(nullptr);
    building = false;
    fromSorter = false;
  }
};
}  // namespace

void TXdNTXIndex::CheckBuildable(const char* op) {
  TXdIndexTable* t = Collection().Table();
  if (!t || !t->IndexTableActive() || !Access())
    throw EXdDbfError(Op(op, "Create index only on active DataSet"));
  keyEval_ = keyExpr_.isEmpty() ? nullptr : Access()->NtxCompile(keyExpr_.toStdString(), false);
  forEval_ = forExpr_.isEmpty() ? nullptr : Access()->NtxCompile(forExpr_.toStdString(), true);
  forActive_ = !forExpr_.isEmpty();
  const int rs = Access()->NtxRecordSize();
  if (rs <= 0 || Access()->NtxBufferSize() / rs < 1)
    throw EXdDbfError(Op(op, "Record size too lage"));
}

std::string TXdNTXIndex::BlankKey(const char* op) {
  TXdNTXTableAccess* a = Access();
  std::vector<uint8_t> blank(size_t(a->NtxRecordSize()), ' ');
  a->NtxSetEvalRecord(blank.data());
  std::string key;
  try {
    EvaluteKey(key);
  } catch (...) {
    a->NtxSetEvalRecord(nullptr);
    throw;
  }
  a->NtxSetEvalRecord(nullptr);
  (void)op;
  return key;
}

std::array<uint8_t, kNtxPageSize> TXdNTXIndex::PrepareHeader(const char* op,
                                                             const std::string& firstKey,
                                                             int counter) {
  TIndexAttributes a;
  if (OnCreateIndex) {
    OnCreateIndex(*this, a);
  } else {
    // A blank record may give a null key; the expression still knows its width.
    size_t size = firstKey.size();
    if (size == 0 && !OnEvaluteKey && Access())
      size = size_t(std::max(0, Access()->NtxKeyWidth(keyExpr_.toStdString())));
    a.KeySize = uint16_t(std::min<size_t>(size, 0xFFFF));
    a.KeyDec = uint16_t(Access() ? Access()->NtxKeyDecimals(keyExpr_.toStdString()) : 0);
    a.KeyExpr = keyExpr_;
    a.ForExpr = forExpr_;
  }
  const std::string keyText = a.KeyExpr.toLatin1().toStdString();
  const std::string forText = a.ForExpr.toLatin1().toStdString();
  // The fields of the header and the pages have fixed widths: what does not fit is refused.
  if (a.KeySize < 1 || a.KeySize > kNtxMaxKeySize)
    throw EXdDbfError(Op(op, "Key size ") + std::to_string(a.KeySize) +
                      " is outside 1 .. 330 bytes");
  if (keyText.size() > size_t(kNtxMaxExpr) || forText.size() > size_t(kNtxMaxExpr))
    throw EXdDbfError(Op(op, "Key or FOR expression longer than 255 characters"));
  std::array<uint8_t, kNtxPageSize> h{};
  uint8_t* p = h.data();
  PutU16(p + ntxh::Signature, ClipperVer >= TCLIPPER_VERSION::v520 ? 7 : 6);
  PutU16(p + ntxh::Counter, uint16_t(counter));
  PutU32(p + ntxh::Root, kNtxPageSize);
  NtxPutKeyFields(p, a.KeySize, a.KeyDec, keyText, forText, Unique(), Desc());
  const std::string name =
      (IsOpen() ? GetOrder() : orderMem_).toLatin1().left(kNtxOrderNameSize).toStdString();
  bool clean = true;
  for (char c : name) clean = clean && uint8_t(c) >= 32;
  if (clean) std::memcpy(p + ntxh::OrderName, name.data(), name.size());
  return h;
}

namespace {

// Tables below this many records are read on the calling thread alone.
constexpr uint32_t kNtxbParallelMin = 1u << 16;
constexpr int kNtxbMaxThreads = 8;

int NtxbThreads() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return std::clamp(CPU_COUNT(&set), 1, kNtxbMaxThreads);
#endif
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kNtxbMaxThreads)));
}

// Whole bytes at pos, or fewer only at the end of the file.
int64_t NtxbPread(int fd, uint8_t* to, int64_t count, int64_t pos) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, to + done, size_t(count - done), off_t(pos + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// The hash the evaluator gives a text key: its first four bytes, missing ones as zero.
uint32_t NtxbTextHash(const uint8_t* text, size_t len) {
  uint32_t h = 0;
  for (size_t b = 0; b < 4; ++b) h = (h << 8) | (b < len ? text[b] : 0u);
  return h;
}

// Cut or blank-padded to the key size ks, then into OEM when a (the table) is given.
void NtxbFitSortKey(const uint8_t* text, size_t len, uint8_t* out, size_t ks,
                    TXdNTXTableAccess* a) {
  const size_t take = std::min(len, ks);
  std::memcpy(out, text, take);
  std::memset(out + take, ' ', ks - take);
  if (a && ks) a->NtxTranslate(out, out, unsigned(ks), true);
}

}  // namespace

bool TXdNTXIndex::ReadPlannedKeys(
    const TNtxKeyPlan& plan, uint32_t total, bool toOem,
    const std::function<void(const uint8_t*, uint32_t, uint32_t)>& add) {
  TXdNTXTableAccess* a = Access();
  TProxyStream& s = a->NtxRecordStream();
  const int fd = s.Handle();
  const int rs = a->NtxRecordSize();
  const int64_t header = a->NtxHeaderLength();
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  // The serial read stops at the first record the file does not hold whole.
  const int64_t inFile = st.st_size > header ? (int64_t(st.st_size) - header) / rs : 0;
  total = uint32_t(std::min<int64_t>(total, inFile));
  const size_t ks = size_t(geo_.keySize);
  std::vector<uint8_t> keys(size_t(total) * ks);
  std::vector<uint32_t> hashes(total);
  std::vector<uint8_t> refused(total, 0);
  const int perRead = std::max(a->NtxBufferSize(), 1 << 16) / rs;
  const int threads = NtxbThreads();
  std::atomic<bool> shortRead{false};
  TXdNTXTableAccess* oemTo = toOem ? a : nullptr;
  // Each thread reads its own run of records with its own buffer; the plan and the code-page
  // tables are only read, and each record's key has its own place.
  auto work = [&](uint32_t from, uint32_t to) {
    std::vector<uint8_t> buffer(size_t(std::max(perRead, 1)) * size_t(rs));
    std::vector<uint8_t> planned(size_t(plan.Width()));
    for (uint32_t r = from; r < to && !shortRead;) {
      const uint32_t cnt = std::min<uint32_t>(to - r, uint32_t(std::max(perRead, 1)));
      const int64_t want = int64_t(cnt) * rs;
      if (NtxbPread(fd, buffer.data(), want, header + int64_t(r) * rs) != want) {
        shortRead = true;
        return;
      }
      for (uint32_t i = 0; i < cnt; ++i, ++r) {
        if (!plan.Extract(buffer.data() + size_t(i) * size_t(rs), planned.data())) {
          refused[r] = 1;
          continue;
        }
        hashes[r] = NtxbTextHash(planned.data(), planned.size());
        NtxbFitSortKey(planned.data(), planned.size(), keys.data() + size_t(r) * ks, ks, oemTo);
      }
    }
  };
  std::vector<std::thread> pool;
  const uint32_t share = (total + uint32_t(threads) - 1) / uint32_t(threads);
  for (int t = 1; t < threads; ++t) {
    const uint32_t from = std::min(total, share * uint32_t(t));
    pool.emplace_back(work, from, std::min(total, from + share));
  }
  work(0, std::min(total, share));
  for (std::thread& t : pool) t.join();
  if (shortRead) return false;  // the file changed under the build: read it the serial way
  // The records the plan refused, through the evaluator on this thread.
  std::vector<uint8_t> image(static_cast<size_t>(rs));
  std::string key;
  for (uint32_t r = 0; r < total; ++r) {
    if (!refused[r]) continue;
    if (NtxbPread(fd, image.data(), rs, header + int64_t(r) * rs) != rs) {
      a->NtxSetEvalRecord(nullptr);
      return false;
    }
    a->NtxSetEvalRecord(image.data());
    EvaluteKey(key);
    hashes[r] = keyEval_ ? keyEval_->KeyHashCode() : 0;
    NtxbFitSortKey(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                   keys.data() + size_t(r) * ks, ks, oemTo);
  }
  a->NtxSetEvalRecord(nullptr);
  for (uint32_t r = 0; r < total; ++r) add(keys.data() + size_t(r) * ks, hashes[r], r + 1);
  return true;
}

void TXdNTXIndex::ReadTableKeys(
    const char* op, const std::function<void(const uint8_t*, uint32_t, uint32_t)>& add) {
  TXdNTXTableAccess* a = Access();
  const int rs = a->NtxRecordSize();
  const int n = a->NtxBufferSize() / rs;
  if (n < 1) throw EXdDbfError(Op(op, "Record size too lage"));
  const size_t ks = size_t(geo_.keySize);
  const bool toOem = KeyTranslate && a->NtxOEM();
  const uint32_t total = uint32_t(std::max(0, Collection().Table()->IndexTableRecordCount()));
  TXdDBFCrypt* crypt = ActiveCrypt();
  // Keys that are copies of record bytes skip the evaluator; a handler of the key or a record
  // the plan refuses still goes through it.
  std::unique_ptr<TNtxKeyPlan> plan;
  if (!OnEvaluteKey && keyEval_) plan = a->NtxKeyPlan(keyExpr_.toStdString());
  // Large plain files without a FOR condition are read by several threads at once; records
  // then reach add in the same order, after the whole table is read.
  if (plan && !forActive_ && !crypt && total >= kNtxbParallelMin &&
      a->NtxStorageType() == TProxyStreamType::pstFile && ReadPlannedKeys(*plan, total, toOem, add))
    return;
  std::vector<uint8_t> planned(plan ? size_t(plan->Width()) : 0);
  std::vector<uint8_t> sortKey(ks);
  std::vector<uint8_t> buffer(size_t(n) * size_t(rs));
  TProxyStream& s = a->NtxRecordStream();
  int64_t pos = a->NtxHeaderLength();
  uint32_t recNo = 0;
  std::string key;
  while (recNo < total) {
    // A failed read is no end of the table: the index would lack the keys after it.
    if (s.Seek(pos, 0) != pos) throw EXdDbfError(Op(op, "Can not read the table"));
    const int64_t got = s.Read(buffer.data(), int64_t(buffer.size()));
    if (got < 0) throw EXdDbfError(Op(op, "Can not read the table"));
    const int whole = int(got / rs);
    if (whole < 1) break;
    for (int i = 0; i < whole && recNo < total; ++i) {
      ++recNo;
      uint8_t* image = buffer.data() + size_t(i) * size_t(rs);
      if (crypt) crypt->DecryptRecord(recNo, image, rs);
      a->NtxSetEvalRecord(image);
      const uint8_t* text;
      size_t len;
      uint32_t hash;
      if (plan && plan->Extract(image, planned.data())) {
        text = planned.data();
        len = planned.size();
        hash = NtxbTextHash(text, len);
      } else {
        EvaluteKey(key);
        text = reinterpret_cast<const uint8_t*>(key.data());
        len = key.size();
        hash = keyEval_ ? keyEval_->KeyHashCode() : 0;
      }
      if (forActive_ && !EvaluteForWith(forEval_.get())) continue;
      NtxbFitSortKey(text, len, sortKey.data(), ks, toOem ? a : nullptr);
      add(sortKey.data(), hash, recNo);
    }
    pos += int64_t(whole) * rs;
  }
  a->NtxSetEvalRecord(nullptr);
}

void TXdNTXIndex::StartNewFile(const char* op, const std::array<uint8_t, kNtxPageSize>& header) {
  if (IsOpen()) {
    Flush();
    cache_.Clear();
    bag_->Close();
  }
  DefineBag();
  bag_->Stream().AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite |
                                            TAccessMode::kShareExclusive);
  if (!bag_->CreateBag()) throw EXdDbfError(Op(op, "Create error ") + Quoted(Name()));
  std::memcpy(order_->Header.data(), header.data(), kNtxPageSize);
}

void TXdNTXIndex::Reopen(bool activate) {
  if (IsOpen()) {
    cache_.Clear();
    bag_->Close();
  }
  updateMode_ = false;
  if (Open() && activate) SetActive(true);
}

void TXdNTXIndex::CreateIndex(bool activate, uint32_t preferableMemory) {
  const char* op = "CreateIndex";
  CheckBuildable(op);
  TXdNTXTableAccess* a = Access();
  BuildGuard guard{a, building_, fromSorter_};
  const std::string first = BlankKey(op);
  std::array<uint8_t, kNtxPageSize> h;
  if (reindex_ && IsOpen()) {
    std::memcpy(h.data(), Hdr(), kNtxPageSize);
    PutU16(h.data() + ntxh::Signature, ClipperVer >= TCLIPPER_VERSION::v520 ? 7 : 6);
    PutU16(h.data() + ntxh::Counter, 1);
    PutU32(h.data() + ntxh::Root, kNtxPageSize);
    PutU32(h.data() + ntxh::FreeList, 0);
    h[279] = h[281] = 0;
    cache_.Clear();
    updateMode_ = false;
    bag_->Close();
    DefineBag();
    bag_->Stream().AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite |
                                              TAccessMode::kShareExclusive);
    if (!bag_->CreateBag()) throw EXdDbfError(Op(op, "Create error ") + Quoted(Name()));
    std::memcpy(order_->Header.data(), h.data(), kNtxPageSize);
  } else {
    h = PrepareHeader(op, first, 1);
    StartNewFile(op, h);
  }
  ReadGeometry();
  ConfigureCache();
  ApplyCollation();
  TProxyStream& s = Stream();
  // Until the header's last write no reader takes the file for an index: a build that fails
  // part way leaves a file refused at its next open, not an index that lacks keys.
  std::array<uint8_t, kNtxPageSize> unfinished;
  std::memcpy(unfinished.data(), Hdr(), kNtxPageSize);
  PutU16(unfinished.data() + ntxh::Signature, 0);
  if (s.Seek(0, 0) < 0 || s.Write(unfinished.data(), kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError(Op(op, "Create error ") + Quoted(fileName_));
  s.SetEndOfFile();
  fileEnd_ = limitEnd_ = kNtxPageSize;
  building_ = fromSorter_ = true;
  updateMode_ = true;
  lockHeld_ = true;  // the new file is held exclusively
  AllocatePage();
  const int ks = geo_.keySize;
  const uint32_t capacity = std::max<uint32_t>(1, preferableMemory / uint32_t(ks + 8));
  auto sorter = CreateSorter(TXdSorterClass::RedBlackTreeSorter,
                             BuildSorterParams(capacity, uint16_t(ks), Unique()));
  auto flushSorter = [&] {
    sorter->Sort();
    if (!sorter->FirstSortItem()) {
      do {
        const uint8_t* it = sorter->GetCurrentSortItem();
        Entry e;
        e.rec = SortItemRecNo(it);
        e.key.assign(reinterpret_cast<const char*>(it + kSortItemHeader), size_t(ks));
        if (Unique() && FindKeyPosition(ToAnsi(it + kSortItemHeader, unsigned(ks)), false))
          continue;
        InsertItem(std::move(e));
      } while (!sorter->NextSortItem());
    }
    sorter->Clear();
  };
  std::vector<uint8_t> item(size_t(ks) + kSortItemHeader);
  ReadTableKeys(op, [&](const uint8_t* key, uint32_t hash, uint32_t rec) {
    SetSortItemHeader(item.data(), hash, rec);
    std::memcpy(item.data() + kSortItemHeader, key, size_t(ks));
    sorter->Add(item.data());
    if (uint32_t(sorter->Count()) >= capacity) flushSorter();
  });
  flushSorter();
  Flush();
  if (s.Seek(0, 0) < 0 || s.Write(Hdr(), kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError(Op(op, "Create error ") + Quoted(fileName_));
  cache_.Clear();
  building_ = fromSorter_ = false;
  lockHeld_ = false;
  Reopen(activate);
}

void TXdNTXIndex::Reindex(bool activate) {
  reindex_ = true;
  try {
    CreateIndex(activate, 65536);
  } catch (...) {
    reindex_ = false;
    throw;
  }
  reindex_ = false;
}

void TXdNTXIndex::CreateIndexUsingSorter(TXdSorterClass sorterClass, bool activate) {
  const char* op = "CreateIndexUsingSorter";
  CheckBuildable(op);
  TXdNTXTableAccess* a = Access();
  BuildGuard guard{a, building_, fromSorter_};
  fromSorter_ = true;
  const std::array<uint8_t, kNtxPageSize> h = PrepareHeader(op, BlankKey(op), 0);
  StartNewFile(op, h);
  ReadGeometry();
  ApplyCollation();
  const int ks = geo_.keySize;
  std::unique_ptr<TProxyStream> work;
  if (IsOuterSorterClass(sorterClass)) {
    work = CreateSorterWorkStream();
    if (!work) throw EXdDbfError(Op(op, "Can not create the sorter work file"));
  }
  struct WorkGuard {
    std::unique_ptr<TProxyStream>& w;
    ~WorkGuard() { TIndex::DropSorterWorkStream(std::move(w)); }
  } workGuard{work};
  const uint32_t capacity = uint32_t(std::max(1, Collection().Table()->IndexTableRecordCount()));
  auto sorter =
      CreateSorter(sorterClass, BuildSorterParams(capacity, uint16_t(ks), Unique(), work.get()));
  if (!sorter) throw EXdDbfError(Op(op, "Sorter object is null!"));
  std::vector<uint8_t> item(size_t(ks) + kSortItemHeader);
  ReadTableKeys(op, [&](const uint8_t* key, uint32_t hash, uint32_t rec) {
    SetSortItemHeader(item.data(), hash, rec);
    std::memcpy(item.data() + kSortItemHeader, key, size_t(ks));
    sorter->Add(item.data());
  });
  sorter->Sort();
  TXdNTXCompactIndex writer(LimitPages().PagesPerBuffer);
  writer.TargetStream = &Stream();
  writer.Crypt = ActiveCrypt();
  writer.CreateEmptyIndex(h.data());
  if (!sorter->FirstSortItem()) {
    do {
      const uint8_t* it = sorter->GetCurrentSortItem();
      writer.AddItem(SortItemRecNo(it), it + kSortItemHeader, size_t(ks));
    } while (!sorter->NextSortItem());
  }
  writer.CloseIndex();
  sorter.reset();
  Reopen(activate);
}

void TXdNTXIndex::CreateCompactIndex(int blockBufferSize, bool activate,
                                     bool tempFilesBesideIndex) {
  const char* op = "CreateCompactIndex";
  CheckBuildable(op);
  TXdNTXTableAccess* a = Access();
  BuildGuard guard{a, building_, fromSorter_};
  const std::array<uint8_t, kNtxPageSize> h = PrepareHeader(op, BlankKey(op), 0);
  const int ks = GetU16(h.data() + ntxh::KeySize);
  const uint32_t raw = (uint32_t(blockBufferSize) - uint32_t(ks + 4) - 4u) / uint32_t(ks + 6);
  if (raw > 65535) throw EXdDbfError(Op(op, "BlockBufferSize too large!"));
  const int capacity = int(raw & ~1u);
  // A block must hold at least two entries, or the full-block test would never be met.
  if (capacity < 2) throw EXdDbfError(Op(op, "BlockBufferSize too small!"));
  StartNewFile(op, h);
  ReadGeometry();
  ApplyCollation();
  const QString dir =
      tempFilesBesideIndex ? QFileInfo(fileName_).absolutePath() : QString(kSystemTmpPath);
  std::vector<std::unique_ptr<TXdNTXIndexIterator>> list;
  std::vector<TXdNTXEntry> block;
  auto newKeyAfter = [&](const TXdNTXEntry& x, const TXdNTXEntry& e, bool& equal) {
    const int c = CmpNew(reinterpret_cast<const uint8_t*>(x.key.data()),
                         reinterpret_cast<const uint8_t*>(e.key.data()));
    if (c == 0) equal = true;
    return c > 0 || (c == 0 && e.rec < x.rec);
  };
  auto writeBlock = [&] {
    std::vector<uint8_t> img(size_t(blockBufferSize), 0);
    PutU16(img.data(), uint16_t(block.size()));
    const int slot = ks + 4, tableEnd = 2 + 2 * (capacity + 1);
    for (int k = 0; k <= capacity; ++k)
      PutU16(img.data() + 2 + 2 * k, uint16_t(tableEnd + k * slot));
    for (size_t k = 0; k < block.size(); ++k) {
      uint8_t* it = img.data() + tableEnd + k * size_t(slot);
      PutU32(it, block[k].rec);
      std::memcpy(it + 4, block[k].key.data(), size_t(ks));
    }
    const QString name = MakeTempFileName(dir);
    // Made just now by MakeTempFileName; opened again beneath the tree, never through a link.
    QFile f;
    if (name.isEmpty() ||
        !platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(name, O_WRONLY | O_TRUNC),
                                        QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(img.data()), blockBufferSize) != blockBufferSize ||
        !f.flush()) {
      f.close();
      if (!name.isEmpty()) platform::os::UnlinkInTree(name);
      throw EXdDbfError(Op(op, "Can not write the block file ") + Quoted(name));
    }
    f.close();
    list.push_back(std::make_unique<TXdNTXBlockIterator>(name, ks, blockBufferSize));
    block.clear();
  };
  ReadTableKeys(op, [&](const uint8_t* key, uint32_t, uint32_t rec) {
    if (int(block.size()) >= capacity) writeBlock();
    TXdNTXEntry x;
    x.rec = rec;
    x.key.assign(reinterpret_cast<const char*>(key), size_t(ks));
    bool equal = false;
    size_t p = 0;
    if (!block.empty() && newKeyAfter(x, block[0], equal)) {
      size_t lo = 0, hi = block.size();
      while ((hi - lo) / 2 != 0) {
        const size_t mid = (lo + hi) / 2;
        if (newKeyAfter(x, block[mid], equal))
          lo = mid;
        else
          hi = mid;
      }
      p = hi;
    }
    if (p < block.size()) {
      bool e2 = false;
      newKeyAfter(x, block[p], e2);
      equal = equal || e2;
    }
    if (Unique() && equal) return;
    block.insert(block.begin() + std::ptrdiff_t(p), std::move(x));
  });
  if (!block.empty()) writeBlock();
  TXdNTXCompactIndex writer(LimitPages().PagesPerBuffer);
  writer.TempDir = dir;
  if (list.empty()) {
    writer.TargetStream = &Stream();
    writer.Crypt = ActiveCrypt();
    writer.CreateEmptyIndex(h.data());
    writer.CloseIndex();
  }
  for (size_t i = 0; i < list.size(); i += 2) {
    TXdNTXIndexIterator* A = list[i].get();
    TXdNTXIndexIterator* B = i + 1 < list.size() ? list[i + 1].get() : nullptr;
    const bool last = list.size() - i < 3;
    // Intermediate files stay plain: only the final index is enciphered.
    if (last) {
      writer.TargetStream = &Stream();
      writer.TargetFileName.clear();
      writer.Crypt = ActiveCrypt();
    } else {
      writer.TargetStream = nullptr;
      writer.TargetFileName.clear();
      writer.Crypt = nullptr;
    }
    writer.CreateEmptyIndex(h.data());
    A->Open();
    if (B) B->Open();
    while (!A->Eof || (B && !B->Eof)) {
      if (!B || B->Eof) {
        writer.AddItem(A->Current);
        A->Next();
      } else if (A->Eof) {
        writer.AddItem(B->Current);
        B->Next();
      } else {
        const int c = CmpNew(reinterpret_cast<const uint8_t*>(B->Current.key.data()),
                             reinterpret_cast<const uint8_t*>(A->Current.key.data()));
        if (c == 0 && Unique()) {
          // Blocks are merged in no order of their records (a merged pair comes back after
          // the later blocks): the lower record is the one a unique index keeps.
          writer.AddItem(B->Current.rec < A->Current.rec ? B->Current : A->Current);
          A->Next();
          B->Next();
        } else if (c < 0 || (c == 0 && B->Current.rec < A->Current.rec)) {
          writer.AddItem(B->Current);
          B->Next();
        } else {
          writer.AddItem(A->Current);
          A->Next();
        }
      }
    }
    A->Close();
    if (B) B->Close();
    const QString made = writer.TargetFileName;
    writer.CloseIndex();
    if (!last) list.push_back(std::make_unique<TXdNTXIterator>(made));
  }
  list.clear();
  Reopen(activate);
}

// ---- key-by-key rebuild ----

void TXdNTXIndex::Truncate() {
  if (!IsOpen()) return;
  TProxyStream& s = Stream();
  s.Seek(0, 0);
  s.SetEndOfFile();
  cache_.Clear();
  uint8_t* h = Hdr();
  PutU16(h + ntxh::Counter, 1);
  PutU32(h + ntxh::Root, kNtxPageSize);
  PutU32(h + ntxh::FreeList, 0);
  h[279] = h[281] = 0;
  if (s.Seek(0, 0) < 0 || s.Write(h, kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError("TXdNTXIndex.Truncate: Can not write " + Quoted(fileName_));
  fileEnd_ = limitEnd_ = kNtxPageSize;
  AllocatePage();
}

void TXdNTXIndex::BeginCreateIndexProcess() {
  Truncate();
  building_ = true;
  savedUpdate_ = updateMode_;
  updateMode_ = true;
}

void TXdNTXIndex::EvaluteAndAddKey(int recNo) {
  std::string key;
  EvaluteKey(key);
  AddKey(key, recNo);
}

void TXdNTXIndex::EndCreateIndexProcess() {
  Flush();
  updateMode_ = savedUpdate_;
  if (IsOpen() && (Stream().Seek(0, 0) < 0 || Stream().Write(Hdr(), kNtxPageSize) != kNtxPageSize))
    throw EXdDbfError("TXdNTXIndex.EndCreateIndexProcess: Can not write " + Quoted(fileName_));
  cache_.Clear();
  building_ = false;
}

}  // namespace dbfengine
