#include "platform/dbe/mdxfile.h"

#include <unistd.h>

#include <QDate>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>
#include <unordered_set>

#include "dbfengine/proxystream.h"
#include "platform/dbe/dbeerrors.h"

namespace dbe {

namespace {

constexpr int kLockAttempts = 400;
constexpr int kHeaderBytes = kMdxHeaderBlocks * kMdxBlockLength;
constexpr size_t kKeptRunBytes = size_t(256) << 10;

// The first byte where a and b (n bytes each) differ, n when they agree; and one past the last,
// 0 when they agree. Words and runs of them first: a page's unchanged keys are most of it.
size_t FirstDiffering(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  while (i + 32 <= n && std::memcmp(a + i, b + i, 32) == 0) i += 32;
  while (i + 8 <= n && std::memcmp(a + i, b + i, 8) == 0) i += 8;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

size_t LastDiffering(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t e = n;
  while (e >= 32 && std::memcmp(a + e - 32, b + e - 32, 32) == 0) e -= 32;
  while (e >= 8 && std::memcmp(a + e - 8, b + e - 8, 8) == 0) e -= 8;
  while (e > 0 && a[e - 1] == b[e - 1]) --e;
  return e;
}

// Adds [at, at + length) to ranges, joined to the last one when only a few bytes lie between:
// a record's head in the log costs more than they do.
void AddRange(std::vector<std::pair<int64_t, int64_t>>& ranges, int64_t at, int64_t length) {
  if (!ranges.empty()) {
    auto& [from, size] = ranges.back();
    if (at >= from && at <= from + size + 32) {
      size = std::max(size, at + length - from);
      return;
    }
  }
  ranges.emplace_back(at, length);
}

// The span of [from, to) where now and was differ, added to ranges at base + its offset.
void AddDiffering(const uint8_t* now, const uint8_t* was, int64_t from, int64_t to,
                  std::vector<std::pair<int64_t, int64_t>>& ranges, int64_t base) {
  const auto n = size_t(to - from);
  const size_t first = FirstDiffering(now + from, was + from, n);
  if (first == n) return;
  const size_t end = LastDiffering(now + from, was + from, n);
  AddRange(ranges, base + from + int64_t(first), int64_t(end - first));
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The day of the last update, asked of the system at most once a second: the local date reads
// the time zone file on every call, and an index changes at every post.
QDate Today() {
  thread_local QDate day;
  thread_local std::chrono::steady_clock::time_point asked{};
  const auto now = std::chrono::steady_clock::now();
  if (!day.isValid() || now - asked >= std::chrono::seconds(1)) {
    day = QDate::currentDate();
    asked = now;
  }
  return day;
}

void StampDate(uint8_t out[3]) {
  const QDate d = Today();
  out[0] = uint8_t(d.year() - 1900);
  out[1] = uint8_t(d.month());
  out[2] = uint8_t(d.day());
}

// The files of this thread keeping their lock past its use, and whether an Unlock keeps it now
// (an operation scope is open, and no batch): a plain value, which files closed while the
// program ends can still read.
std::vector<TMdxFile*>& KeptFiles() {
  thread_local std::vector<TMdxFile*> files;
  return files;
}
thread_local bool keepLocks = false;
// What the headers written as a kept lock went could not write (the mark stays set).
thread_local std::string leftMarked;

void Unlist(TMdxFile* file) {
  std::vector<TMdxFile*>& list = KeptFiles();
  list.erase(std::remove(list.begin(), list.end(), file), list.end());
}

}  // namespace

// ============================== TMdxFile ==============================

TMdxFile::TMdxFile(dbfengine::TProxyStream& stream) : stream_(stream) {}
TMdxFile::~TMdxFile() {
  while (lockCount_ > 0) Unlock();
  ReleaseKept();
  WritePendingHeader();
}

std::string TMdxFile::RefusalDetail() const {
  // A full disk or a file-size limit says so: the user is told the disk, not a bad handle.
  const int error = errno;
  return "cannot write " + stream_.FileName().toStdString() +
         (error ? std::string(" (") + std::strerror(error) + ")" : std::string());
}

void TMdxFile::WriteRefused() const {
  refusal_ = RefusalDetail();
  throw EDbeError(TDbeErrorKind::WriteFailed, refusal_);
}

void TMdxFile::Damaged(const std::string& why) const {
  throw EDbeError(TDbeErrorKind::DamagedIndex,
                  stream_.FileName().toStdString() + (why.empty() ? "" : " (" + why + ")"));
}

void TMdxFile::Create(const std::string& tableName) {
  header_ = TMdxFileHeader();
  header_.tableName = Upper(tableName.substr(0, 16));
  header_.pages = kMdxHeaderBlocks * kMdxPagesPerBlock;
  StampDate(header_.created);
  std::memcpy(header_.updated, header_.created, 3);
  tags_.clear();
  DropCache();
  headerKnown_ = false;
  errno = 0;
  // Old pages left past the new header would be read as this file's: a cut that fails says so.
  if (stream_.Size() != 0) {
    stream_.Seek(0, 0);
    stream_.SetEndOfFile();
    if (stream_.Size() != 0) WriteRefused();
  }
  std::vector<uint8_t> buf(kHeaderBytes, 0);
  EncodeFileHeader(header_, buf.data());
  if (stream_.Seek(0, 0) != 0 || stream_.Write(buf.data(), kHeaderBytes) != kHeaderBytes)
    WriteRefused();
  fileSize_ = kHeaderBytes;
}

void TMdxFile::Open() {
  if (!Lock()) throw EDbeError(TDbeErrorKind::TableBusy, stream_.FileName().toStdString());
  ReloadLocked();
  Unlock();
}

void TMdxFile::ReloadLocked() {
  try {
    Reload();
  } catch (...) {
    Unlock();
    ReleaseKept();  // a header that failed its read is read again at the next lock
    throw;
  }
}

void TMdxFile::Reload() {
  // On the stack, and the tag table only when the file changed: every outermost lock of a
  // shared file reads the header.
  uint8_t buf[kHeaderBytes];
  if (stream_.Seek(0, 0) != 0 || stream_.Read(buf, kMdxTagTableOffset) != kMdxTagTableOffset)
    Damaged("unreadable header");
  TMdxFileHeader h;
  if (!DecodeFileHeader(buf, h)) Damaged("not an MDX file of this layout");
  // The size is asked again only when the pages seem to pass it: the file never shrinks.
  if (int64_t(h.pages) * kMdxPageUnit > fileSize_) fileSize_ = stream_.Size();
  if (int64_t(h.pages) * kMdxPageUnit > fileSize_) Damaged("truncated");
  if (h.updating) {
    // A writer killed in its update: put back from its journal when there is one.
    auto recover = std::move(onInterrupted_);
    bool restored = false;
    try {
      restored = recover && recover();
    } catch (...) {
      onInterrupted_ = std::move(recover);
      throw;
    }
    onInterrupted_ = std::move(recover);
    if (!restored) Damaged("an update was interrupted");
    DropCache();
    fileSize_ = 0;
    Reload();
    return;
  }
  if (h.freeList != 0 && !MdxPageValid(h.freeList, h.pages)) Damaged("free list beyond the file");
  const bool same = h.changeCounter == header_.changeCounter && h.pages == header_.pages &&
                    h.tagsInUse == header_.tagsInUse && !tags_.empty() && h.changeCounter != 0;
  constexpr int kTableBytes = kHeaderBytes - kMdxTagTableOffset;
  if (!same && (stream_.Seek(kMdxTagTableOffset, 0) != kMdxTagTableOffset ||
                stream_.Read(buf + kMdxTagTableOffset, kTableBytes) != kTableBytes))
    Damaged("unreadable header");
  header_ = h;
  if (!same) {  // else nobody changed the file since it was last read: the cache still holds
    DropCache();
    try {
      LoadTags(buf, h);
    } catch (...) {
      // Tags half taken from a table found bad: the next lock reads it all again rather than
      // find the header unchanged and trust them.
      header_.changeCounter = 0;
      throw;
    }
  }
  std::memcpy(headerSeen_, buf, kMdxTagTableOffset);
  headerKnown_ = true;
}

void TMdxFile::LoadTags(const uint8_t* buf, const TMdxFileHeader& h) {
  uint8_t block[kMdxBlockLength];
  for (int i = 0; i < h.tagsInUse; ++i) {
    TMdxTagEntry e;
    if (!DecodeTagEntry(buf + kMdxTagTableOffset + i * kMdxTagEntryLength, e))
      Damaged("bad tag table entry");
    if (!MdxPageValid(e.headerPage, h.pages)) Damaged("tag " + e.name + " beyond the file");
    ReadBlock(e.headerPage, block);
    TMdxTagHeader t;
    if (!DecodeTagHeader(block, t)) Damaged("bad header of tag " + e.name);
    if (!MdxPageValid(t.rootPage, h.pages) || t.rootPage == e.headerPage)
      Damaged("root of tag " + e.name + " beyond the file");
    if (t.keyType != e.keyType) Damaged("key types of tag " + e.name + " disagree");
    if (i < TagCount()) {
      tags_[i]->entry_ = e;
      tags_[i]->header_ = t;
    } else {
      tags_.push_back(std::make_unique<TMdxTag>(*this, i, e, t));
    }
  }
  if (TagCount() > h.tagsInUse) Damaged("tags vanished");
  // Every tag owns its header and its tree: no page may serve two of them.
  std::unordered_set<uint32_t> owned;
  for (auto& t : tags_)
    if (!owned.insert(t->entry_.headerPage).second || !owned.insert(t->header_.rootPage).second)
      Damaged("tag " + t->Name() + " shares a page with another tag");
}

TMdxTag* TMdxFile::FindTag(const std::string& name) {
  const std::string u = Upper(name);
  for (auto& t : tags_)
    if (t->Name() == u) return t.get();
  return nullptr;
}

TMdxTag& TMdxFile::AddTag(const TMdxTagDef& def) {
  const std::string name = Upper(def.name);
  auto bad = [&](const char* why) {
    throw EDbeError(TDbeErrorKind::NotSupported, "tag " + name + ": " + why);
  };
  if (name.empty() || name.size() > 10) bad("name must have 1 to 10 characters");
  if (FindTag(name)) bad("a tag of that name exists");
  if (TagCount() >= kMdxMaxTags) bad("the file holds 47 tags at most");
  if (def.keyExpression.empty() || def.keyExpression.size() >= kMdxExprLength ||
      def.forExpression.size() >= kMdxExprLength)
    bad("expression too long or empty");
  TMdxTagHeader t;
  t.keyType = def.keyType;
  switch (def.keyType) {
    case 'C':
      if (def.keyLength < 1 || def.keyLength > kMdxMaxKeyLength) bad("key length out of range");
      t.keyLength = uint16_t(def.keyLength);
      break;
    case 'N':
      t.keyLength = kMdxNumericKeyLength;
      break;
    case 'D':
      t.keyLength = kMdxDateKeyLength;
      break;
    default:
      bad("key type must be C, N or D");
  }
  t.keyRecordLength = uint16_t(MdxKeyRecordLength(t.keyLength));
  t.maxKeys = uint16_t(MdxMaxKeys(t.keyRecordLength));
  t.keyFormat =
      uint8_t((def.descending ? kMdxFormatDesc : 0) | (def.unique ? kMdxFormatUnique : 0));
  t.unique = def.unique;
  t.keyExpression = def.keyExpression;
  t.forExpression = def.forExpression;
  TMdxTagEntry e;
  e.name = name;
  e.keyFormat = t.keyFormat;
  e.keyType = t.keyType;
  e.headerPage = AllocPage();
  TMdxNode& root = NewNode(true, t.keyLength, TagCount());
  t.rootPage = root.page;
  tags_.push_back(std::make_unique<TMdxTag>(*this, TagCount(), e, t));
  tags_.back()->headerDirty_ = true;
  header_.tagsInUse = uint16_t(TagCount());
  tagTableDirty_ = true;
  ++gen_;
  return *tags_.back();
}

bool TMdxFile::Lock() {
  return TakeLock(true);
}

bool TMdxFile::TryLock() {
  return TakeLock(false);
}

bool TMdxFile::TakeLock(bool wait) {
  if (lockCount_ > 0) {
    ++lockCount_;
    return true;
  }
  if (TakeKept()) return true;
  // Only the file in use keeps its lock: turning to another lets go of the kept ones, so a
  // station waiting for them finds them free between the steps of an operation.
  ReleaseAllKept();
  if (!wait) return stream_.Lock(kLockOffset, 1) && Taken();
  if (beforeLock_) beforeLock_();
  for (int attempt = 0;; ++attempt) {
    if (stream_.Lock(kLockOffset, 1)) break;
    if (attempt + 1 >= kLockAttempts) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Taken();
}

bool TMdxFile::Taken() {
  if (onLockHeld_) onLockHeld_(true);
  return Locked();
}

void TMdxFile::LetGo() {
  if (onLockHeld_) onLockHeld_(false);
  if (stream_.IsOpen()) stream_.Unlock(kLockOffset, 1);
}

bool TMdxFile::Locked() {
  lockCount_ = 1;
  if (shared_ && !tags_.empty()) ReloadLocked();
  return true;
}

void TMdxFile::Unlock() {
  if (lockCount_ == 0) return;
  if (--lockCount_ > 0) return;
  changed_.clear();
  changedUnique_ = 0;
  if (adopted_) {
    WritePendingHeader();
    adopted_ = false;
    headerKnown_ = false;
  } else if (keepLocks && stream_.IsOpen() && !updating_ &&
             std::uncaught_exceptions() == 0) {
    // Kept only when what is in memory is what the file holds (no update left half done).
    kept_ = true;
    KeptFiles().push_back(this);
  } else {
    WritePendingHeader();
    LetGo();
    headerKnown_ = false;
  }
}

void TMdxFile::SetKeepLocks(bool keep) {
  keepLocks = keep;
}

bool TMdxFile::ReleaseAllKept() {
  std::vector<TMdxFile*>& list = KeptFiles();
  if (list.empty()) return false;
  while (!list.empty()) list.back()->ReleaseKept();  // each unlists itself
  return true;
}

bool TMdxFile::TakeKept() {
  if (!kept_) return false;
  kept_ = false;
  Unlist(this);
  lockCount_ = 1;
  return true;
}

void TMdxFile::ReleaseKept() {
  if (!kept_) return;
  kept_ = false;
  Unlist(this);
  WritePendingHeader();
  headerKnown_ = false;
  LetGo();
}

void TMdxFile::AdoptLock() {
  DropCache();
  headerKnown_ = false;
  changed_.clear();
  changedUnique_ = 0;
  lockCount_ = 1;
  adopted_ = true;
}

void TMdxFile::TakeFrom(TMdxFile& other) {
  if (&other == this || other.tags_.size() != tags_.size()) return;
  headerKnown_ = other.headerKnown_ = false;
  for (uint32_t page : other.changed_) cache_.erase(page);  // a page twice: a second no-op
  ++evictions_;
  ++other.evictions_;
  for (uint32_t page : other.dirty_) {
    auto it = other.cache_.find(page);
    if (it == other.cache_.end() || !it->second->dirty) continue;  // freed since it changed
    cache_[page] = std::move(it->second);
    other.cache_.erase(it);
    dirty_.push_back(page);
    NoteChanged(page);
  }
  other.dirty_.clear();
  other.changed_.clear();
  other.changedUnique_ = 0;
  header_ = other.header_;
  for (size_t i = 0; i < tags_.size(); ++i) {
    TMdxTag& mine = *tags_[i];
    TMdxTag& theirs = *other.tags_[i];
    mine.entry_ = theirs.entry_;
    mine.header_ = theirs.header_;
    mine.headerDirty_ = mine.headerDirty_ || theirs.headerDirty_;
    theirs.headerDirty_ = false;
  }
  tagTableDirty_ = tagTableDirty_ || other.tagTableDirty_;
  other.tagTableDirty_ = false;
  updating_ = other.updating_;
  undoable_ = false;  // a hold's update: its journal puts the pages back
  fileSize_ = std::max(fileSize_, other.fileSize_);
  ++gen_;
  ++other.gen_;
}

void TMdxFile::ForgetHeldUpdate() {
  headerKnown_ = false;
  updating_ = false;
  holdUpdates_ = false;
  undoable_ = false;
  ClearOldImages();
  header_.updating = 0;
  for (auto& t : tags_) t->headerDirty_ = false;
  tagTableDirty_ = false;
  DropCache();
}

void TMdxFile::BeginUpdate() {
  if (updating_) return;
  // The lock held since the last update ended: the file still shows it under way.
  const bool stillMarked = headerPending_ && !holdUpdates_ && !adopted_;
  if (!stillMarked) WritePendingHeader();  // a hold's journal keeps the header as committed
  headerPending_ = false;
  updating_ = true;
  undone_ = false;
  before_ = header_;
  wroteInPlace_ = false;
  ClearOldImages();
  undoable_ = !holdUpdates_;
  header_.updating = 1;
  if (!stillMarked) WriteHeader();
}

void TMdxFile::WritePendingHeader() {
  if (!headerPending_) return;
  headerPending_ = false;
  try {
    if (!stream_.IsOpen()) WriteRefused();
    WriteHeader();
  } catch (const EDbeError& e) {
    // The mark stays: the index is rebuilt before anyone reads it.
    if (!leftMarked.empty()) leftMarked += "; ";
    leftMarked += e.what();
  }
}

std::string TMdxFile::TakeLeftMarked() {
  return std::exchange(leftMarked, std::string());
}

void TMdxFile::UndoUpdate() {
  // Pages in place overwritten with nothing kept to put them back: left to a rebuild.
  if (wroteInPlace_ && !undoable_) return;
  headerKnown_ = false;
  try {
    // The old bytes go back to offsets the disk took once already (the ranges do not
    // overlap); what the update appended goes; the header as it was clears the mark, last.
    for (auto it = oldImages_.rbegin(); it != oldImages_.rend(); ++it) {
      if (it->written == 0) continue;
      const auto length = int64_t(it->written);
      if (it->node) {
        it->bytes.resize(kMdxBlockLength);
        EncodeNode(*it->node, it->bytes.data());
      }
      errno = 0;
      if (WriteAt(it->at, it->bytes.data(), length) != length) WriteRefused();
    }
    const int64_t size = int64_t(before_.pages) * kMdxPageUnit;
    if (stream_.Seek(size, 0) == size) stream_.SetEndOfFile();
    header_ = before_;
    header_.updating = 0;
    WriteHeader();
  } catch (const EDbeError&) {
    return;  // the mark stays: the index is rebuilt before it is read
  }
  ClearOldImages();
  updating_ = false;
  undone_ = true;
  tagTableDirty_ = false;
  for (auto& t : tags_) t->headerDirty_ = false;
  DropCache();
  fileSize_ = 0;
  header_.changeCounter = 0;  // the tags as the disk holds them
  Reload();
}

void TMdxFile::EndUpdate() {
  if (!updating_) return;
  if (holdUpdates_) {
    ++gen_;
    Trim();
    return;
  }
  try {
    WriteDirty();
    std::vector<uint8_t> block(kMdxBlockLength);
    for (auto& t : tags_) {
      if (!t->headerDirty_) continue;
      t->header_.filePages = header_.pages;
      EncodeTagHeader(t->header_, block.data());
      WriteBlock(t->entry_.headerPage, block.data());
      t->headerDirty_ = false;
    }
    if (tagTableDirty_) WriteTagTable();
    tagTableDirty_ = false;
    header_.updating = 0;
    ++header_.changeCounter;
    if (header_.changeCounter == 0) header_.changeCounter = 1;
    StampDate(header_.updated);
    // Under an operation's kept lock no other station reads the file until it goes: the
    // header with the mark cleared is written once then, not once per record of the post
    // and again marked for the next. A kill meanwhile leaves the mark, and a rebuild.
    if (keepLocks && !holdUpdates_ && !adopted_ && OnDisk())
      headerPending_ = true;
    else
      WriteHeader();
  } catch (const EDbeError&) {
    const std::string refused = refusal_;
    UndoUpdate();
    if (undone_) throw;
    throw EDbeError(TDbeErrorKind::WriteFailed,
                    refused + "; the update could not be undone: the index stays marked, "
                              "to be put back or rebuilt before it is read");
  }
  ClearOldImages();
  updating_ = false;
  ++gen_;
  Trim();
}

void TMdxFile::Touch(TMdxNode& node) {
  if (node.dirty) return;
  node.dirty = true;
  dirty_.push_back(node.page);
}

void TMdxFile::EncodeNode(const TMdxNode& node, uint8_t* block) {
  std::memset(block, 0, kMdxBlockLength);
  const auto keyLen = size_t(node.keyLength);
  const int rec = MdxKeyRecordLength(node.keyLength);
  PutLe32(block, uint32_t(node.n));
  const uint32_t* ptr = node.ptr.data();
  const auto* keys = reinterpret_cast<const uint8_t*>(node.keys.data());
  for (int i = 0; i < node.n; ++i) {
    uint8_t* e = block + kMdxNodeHeader + i * rec;
    PutLe32(e, ptr[i]);
    CopyMdxKey(e + 4, keys + size_t(i) * keyLen, keyLen);
  }
  if (!node.leaf) PutLe32(block + kMdxNodeHeader + node.n * rec, node.ptr[size_t(node.n)]);
}

void TMdxFile::WriteDirty() {
  // In page order: the writes then go forward through the file, and pages side by side go
  // with one write.
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  // Inside an update the new pages go first: a disk that refuses them then finds nothing in
  // place overwritten yet.
  if (updating_)
    std::stable_partition(dirty_.begin(), dirty_.end(),
                          [this](uint32_t page) { return page >= before_.pages; });
  // Sized once for every page (EncodeNode fills each whole): no zeroing as it grows.
  std::vector<uint8_t>& run = run_;
  if (run.size() < dirty_.size() * kMdxBlockLength) run.resize(dirty_.size() * kMdxBlockLength);
  size_t blocks = 0;  // in the run under way
  uint32_t first = 0, next = 0;
  runNodes_.resize(dirty_.size());
  for (uint32_t page : dirty_) {
    auto it = cache_.find(page);
    if (it == cache_.end() || !it->second->dirty) continue;  // freed since it changed
    if (blocks && page != next) {
      WriteBlocks(first, run.data(), blocks, runNodes_.data());
      blocks = 0;
    }
    if (!blocks) first = page;
    EncodeNode(*it->second, run.data() + blocks * kMdxBlockLength);
    runNodes_[blocks] = it->second.get();
    ++blocks;
    next = page + kMdxPagesPerBlock;
    it->second->dirty = false;
  }
  if (blocks) WriteBlocks(first, run.data(), blocks, runNodes_.data());
  dirty_.clear();
  // A post's few pages keep their room; a rebuild's megabytes are not held after it.
  if (run.size() > kKeptRunBytes) std::vector<uint8_t>().swap(run);
}

void TMdxFile::Trim() {
  if (!cacheLimit_ || cache_.size() <= cacheLimit_) return;
  if (updating_) WriteDirty();
  // Drop the least recently used quarter at once, so that the scan below is paid rarely.
  std::vector<std::pair<uint64_t, uint32_t>> clean;
  clean.reserve(cache_.size());
  for (auto& [page, node] : cache_)
    if (!node->dirty) clean.emplace_back(node->used, page);
  const size_t keep = cacheLimit_ - cacheLimit_ / 4;
  const size_t drop = std::min(clean.size(), cache_.size() - keep);
  std::nth_element(clean.begin(), clean.begin() + ptrdiff_t(drop), clean.end());
  for (size_t i = 0; i < drop; ++i) cache_.erase(clean[i].second);
  ++evictions_;
}

bool TMdxFile::IsTagHeaderPage(uint32_t page) const {
  for (const auto& t : tags_)
    if (t->entry_.headerPage == page) return true;
  return false;
}

std::vector<std::pair<int64_t, int64_t>> TMdxFile::PendingWrites() const {
  std::vector<std::pair<int64_t, int64_t>> out;
  out.reserve(dirty_.size() + tags_.size() + 1);  // a batch's list runs to thousands of pages
  for (uint32_t page : dirty_) out.emplace_back(int64_t(page) * kMdxPageUnit, kMdxBlockLength);
  for (const auto& t : tags_)
    if (t->headerDirty_) out.emplace_back(int64_t(t->entry_.headerPage) * kMdxPageUnit, kMdxBlockLength);
  out.emplace_back(0, kHeaderBytes);
  return out;
}

void TMdxFile::WriteHeader() {
  uint8_t buf[kMdxTagTableOffset];
  EncodeFileHeader(header_, buf);
  if (beforeWrite_) beforeWrite_(0, int64_t(sizeof buf));
  const bool known = headerKnown_;
  headerKnown_ = false;
  errno = 0;
  if (OnDisk()) {
    // As the stream's own write: no write in place without the log that can put it back.
    dbfengine::TWriteObserver* log = stream_.WriteObserver();
    logRanges_.clear();
    if (known) AddDiffering(buf, headerSeen_, 0, int64_t(sizeof buf), logRanges_, 0);
    if ((log && !log->Writing()) ||
        WriteLogged(0, buf, int64_t(sizeof buf), known ? &logRanges_ : nullptr) !=
            int64_t(sizeof buf))
      WriteRefused();
  } else if (stream_.Seek(0, 0) != 0 || stream_.Write(buf, sizeof buf) != int64_t(sizeof buf)) {
    WriteRefused();
  }
  std::memcpy(headerSeen_, buf, sizeof buf);
  headerKnown_ = true;
}

void TMdxFile::WriteTagTable() {
  // Threads: a binary search tree of the names in slot order, links 1-based.
  std::vector<TMdxTagEntry> entries;
  for (auto& t : tags_) {
    t->entry_.left = t->entry_.right = t->entry_.backward = 0;
    entries.push_back(t->entry_);
  }
  for (size_t i = 1; i < entries.size(); ++i) {
    size_t at = 0;
    for (;;) {
      uint8_t& link = entries[i].name < entries[at].name ? entries[at].left : entries[at].right;
      if (link == 0) {
        link = uint8_t(i + 1);
        entries[i].backward = uint8_t(at + 1);
        break;
      }
      at = link - 1;
    }
  }
  std::vector<uint8_t> buf(kHeaderBytes - kMdxTagTableOffset, 0);
  if (beforeWrite_) beforeWrite_(kMdxTagTableOffset, int64_t(buf.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    tags_[i]->entry_ = entries[i];
    EncodeTagEntry(entries[i], buf.data() + i * kMdxTagEntryLength);
  }
  if (updating_) {
    wroteInPlace_ = true;
    KeepOldImage(kMdxTagTableOffset, int64_t(buf.size()));
  }
  errno = 0;
  const int64_t written = WriteAt(kMdxTagTableOffset, buf.data(), int64_t(buf.size()));
  if (updating_) OldImagesWritten(kMdxTagTableOffset, int64_t(buf.size()), written);
  if (written != int64_t(buf.size())) WriteRefused();
}

// Blocks of a file on disk move with one positioned call each: a post reads and writes a
// few blocks, and the seek before each would double the system calls.
void TMdxFile::ReadBlock(uint32_t page, uint8_t* buf) {
  ReadBlocks(page, buf, 1);
}

void TMdxFile::ReadBlocks(uint32_t page, uint8_t* buf, size_t count) {
  const uint32_t last = page + uint32_t(count - 1) * kMdxPagesPerBlock;
  if (!MdxPageValid(page, header_.pages) || !MdxPageValid(last, header_.pages))
    Damaged("page beyond the file");
  const int64_t at = int64_t(page) * kMdxPageUnit;
  const int64_t length = int64_t(count) * kMdxBlockLength;
  if (OnDisk()) {
    if (::pread(stream_.Handle(), buf, size_t(length), off_t(at)) != length) Damaged("truncated");
    return;
  }
  if (stream_.Seek(at, 0) != at || stream_.Read(buf, length) != length) Damaged("truncated");
}

void TMdxFile::WriteBlock(uint32_t page, const uint8_t* buf) {
  WriteBlocks(page, buf, 1);
}

void TMdxFile::WriteBlocks(uint32_t page, const uint8_t* buf, size_t count,
                           const TMdxNode* const* nodes) {
  const int64_t at = int64_t(page) * kMdxPageUnit;
  const int64_t length = int64_t(count) * kMdxBlockLength;
  for (size_t i = 0; i < count; ++i) NoteChanged(page + uint32_t(i * kMdxPagesPerBlock));
  if (beforeWrite_) beforeWrite_(at, length);
  const bool inPlace = updating_ && page < before_.pages;
  const int64_t inPlaceLength =
      inPlace ? std::min(length, int64_t(before_.pages) * kMdxPageUnit - at) : 0;
  if (inPlace) {
    wroteInPlace_ = true;
    for (int64_t off = 0; off < inPlaceLength; off += kMdxBlockLength)
      KeepOldImage(at + off, std::min<int64_t>(kMdxBlockLength, inPlaceLength - off));
  }
  errno = 0;
  const int64_t written =
      inPlace && OnDisk() && stream_.WriteObserver()
          ? WriteLogged(at, buf, length, &ChangedRanges(at, buf, count, inPlaceLength, nodes))
          : WriteAt(at, buf, length);
  for (int64_t off = 0; off < inPlaceLength; off += kMdxBlockLength)
    OldImagesWritten(at + off, std::min<int64_t>(kMdxBlockLength, inPlaceLength - off),
                     written - off);
  if (written != length) WriteRefused();
}

int64_t TMdxFile::WriteAt(int64_t at, const uint8_t* buf, int64_t length) {
  if (OnDisk()) return WriteLogged(at, buf, length, nullptr);
  if (stream_.Seek(at, 0) != at) return -1;
  return stream_.Write(buf, length);
}

void TMdxFile::AddNodeChanges(const TMdxNode& was, const TMdxNode& now, int64_t base) {
  // Both as EncodeNode lays them: the key count, then entries of pointer and key, then (a
  // branch) one more pointer. Entries after the first that differs and up to the last count.
  const int64_t rec = MdxKeyRecordLength(now.keyLength);
  const auto keyLen = size_t(now.keyLength);
  const auto* wasPtr = reinterpret_cast<const uint8_t*>(was.ptr.data());
  const auto* nowPtr = reinterpret_cast<const uint8_t*>(now.ptr.data());
  const auto* wasKeys = reinterpret_cast<const uint8_t*>(was.keys.data());
  const auto* nowKeys = reinterpret_cast<const uint8_t*>(now.keys.data());
  const auto common = size_t(std::min(was.n, now.n));
  const size_t first = std::min(FirstDiffering(wasPtr, nowPtr, common * 4) / 4,
                                FirstDiffering(wasKeys, nowKeys, common * keyLen) / keyLen);
  size_t last = size_t(std::max(was.n, now.n));
  if (was.n == now.n)
    last = std::max((LastDiffering(wasPtr, nowPtr, common * 4) + 3) / 4,
                    (LastDiffering(wasKeys, nowKeys, common * keyLen) + keyLen - 1) / keyLen);
  if (was.n != now.n) AddRange(logRanges_, base, 4);
  if (first < last)
    AddRange(logRanges_, base + kMdxNodeHeader + int64_t(first) * rec,
             int64_t(last - first) * rec);
  if (!now.leaf && (was.n != now.n || was.ptr[size_t(was.n)] != now.ptr[size_t(now.n)]))
    AddRange(logRanges_, base + kMdxNodeHeader + int64_t(std::max(was.n, now.n)) * rec, 4);
}

const std::vector<std::pair<int64_t, int64_t>>& TMdxFile::ChangedRanges(
    int64_t at, const uint8_t* buf, size_t count, int64_t inPlaceLength,
    const TMdxNode* const* nodes) {
  // Only an image nothing was written over since it was kept is what the page holds now. A
  // node's copy stands for its page as EncodeNode writes it: a page another program left with
  // bytes past its keys differs there only, which no reader looks at.
  logRanges_.clear();
  for (size_t i = 0; i < count; ++i) {
    const int64_t off = int64_t(i) * kMdxBlockLength;
    const ptrdiff_t k = off < inPlaceLength ? FindImage(at + off) : -1;
    const TOldImage* image = k < 0 ? nullptr : &oldImages_[size_t(k)];
    if (!image || image->written != 0) {
      AddRange(logRanges_, off, kMdxBlockLength);
      continue;
    }
    const TMdxNode* now = nodes ? nodes[i] : nullptr;
    if (image->node && now && image->node->leaf == now->leaf &&
        image->node->keyLength == now->keyLength) {
      AddNodeChanges(*image->node, *now, off);
    } else if (!image->node && image->bytes.size() == size_t(kMdxBlockLength)) {
      // A node's key count changes at every insert: apart from it, an insert near the end of
      // the keys changes a few bytes, not all those before it.
      AddDiffering(buf + off, image->bytes.data(), 0, kMdxNodeHeader, logRanges_, off);
      AddDiffering(buf + off, image->bytes.data(), kMdxNodeHeader, kMdxBlockLength, logRanges_,
                   off);
    } else {
      AddRange(logRanges_, off, kMdxBlockLength);
    }
  }
  return logRanges_;
}

int64_t TMdxFile::WriteLogged(int64_t at, const uint8_t* buf, int64_t length,
                              const std::vector<std::pair<int64_t, int64_t>>* ranges) {
  const int64_t n = stream_.WriteAt(at, buf, length);
  dbfengine::TWriteObserver* log = stream_.WriteObserver();
  if (n <= 0 || !log) return n;
  if (!ranges || n != length) {
    log->Written(at, buf, n);
    return n;
  }
  for (const auto& [off, size] : *ranges) log->Written(at + off, buf + off, size);
  // Nothing changed: one byte stands for the write, which the file's log then names.
  if (ranges->empty()) log->Written(at, buf, 1);
  return n;
}

void TMdxFile::KeepClean(const TMdxNode& node) {
  if (!updating_ || !undoable_ || node.dirty || node.page >= before_.pages) return;
  const int64_t at = int64_t(node.page) * kMdxPageUnit;
  if (FindImage(at) >= 0 || oldImageBytes_ + kMdxBlockLength > kMaxOldImageBytes) return;
  TOldImage image;
  image.at = at;
  if (spareNodes_.empty()) {
    image.node = std::make_unique<TMdxNode>(node);
  } else {
    image.node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    *image.node = node;
  }
  oldImageBytes_ += kMdxBlockLength;
  AddImage(std::move(image));
}

void TMdxFile::KeepOldImage(int64_t at, int64_t length) {
  if (!undoable_ || FindImage(at) >= 0) return;
  if (oldImageBytes_ + size_t(length) > kMaxOldImageBytes) {
    // An update this large (a rebuild) is left to the mark, not held in memory.
    undoable_ = false;
    ClearOldImages();
    return;
  }
  TOldImage image;
  image.at = at;
  image.bytes.resize(size_t(length));
  const bool read =
      OnDisk() ? ::pread(stream_.Handle(), image.bytes.data(), size_t(length), off_t(at)) == length
               : stream_.Seek(at, 0) == at && stream_.Read(image.bytes.data(), length) == length;
  if (!read) {
    undoable_ = false;  // what is not known cannot be put back
    return;
  }
  oldImageBytes_ += size_t(length);
  AddImage(std::move(image));
}

void TMdxFile::OldImagesWritten(int64_t at, int64_t length, int64_t written) {
  // Only the bytes the disk took were overwritten: the rest need not (and past a size limit
  // could not) be written back.
  const ptrdiff_t i = FindImage(at);
  if (i < 0 || written <= 0) return;
  TOldImage& image = oldImages_[size_t(i)];
  image.written = std::max(image.written, size_t(std::min(written, length)));
}

ptrdiff_t TMdxFile::FindImage(int64_t at) const {
  if (oldImages_.size() <= kImagedScan) {
    for (size_t i = 0; i < oldImages_.size(); ++i)
      if (oldImages_[i].at == at) return ptrdiff_t(i);
    return -1;
  }
  const auto it = imaged_.find(at);
  return it == imaged_.end() ? -1 : ptrdiff_t(it->second);
}

void TMdxFile::AddImage(TOldImage image) {
  oldImages_.push_back(std::move(image));
  if (oldImages_.size() == kImagedScan + 1) {
    for (size_t i = 0; i < oldImages_.size(); ++i) imaged_.emplace(oldImages_[i].at, i);
  } else if (oldImages_.size() > kImagedScan + 1) {
    imaged_.emplace(oldImages_.back().at, oldImages_.size() - 1);
  }
}

void TMdxFile::ClearOldImages() {
  for (TOldImage& image : oldImages_)
    if (image.node && spareNodes_.size() < kMaxSpareNodes)
      spareNodes_.push_back(std::move(image.node));
  oldImages_.clear();
  imaged_.clear();
  oldImageBytes_ = 0;
}

void TMdxFile::NoteChanged(uint32_t page) {
  changed_.push_back(page);
  // Made unique when it doubled since: a batch writing the same pages over and over keeps
  // it in proportion to the pages, at a sort's cost shared among the inserts.
  if (changed_.size() >= 64 && changed_.size() >= 2 * changedUnique_) {
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    changedUnique_ = changed_.size();
  }
}

bool TMdxFile::OnDisk() const {
  return stream_.ProxyStreamType() == dbfengine::TProxyStreamType::pstFile && stream_.Handle() >= 0;
}

void TMdxFile::DropCache() {
  cache_.clear();
  ++evictions_;
  dirty_.clear();
  ++gen_;
}

uint32_t TMdxFile::AllocPage() {
  if (header_.freeList != 0) {
    const uint32_t page = header_.freeList;
    uint8_t buf[kMdxBlockLength];
    ReadBlock(page, buf);
    const uint32_t next = GetLe32(buf);
    if (next != 0 && !MdxPageValid(next, header_.pages)) Damaged("free list beyond the file");
    header_.freeList = next;
    header_.freeCount =
        header_.freeCount >= kMdxPagesPerBlock ? header_.freeCount - kMdxPagesPerBlock : 0;
    return page;
  }
  const uint32_t page = header_.pages;
  header_.pages += kMdxPagesPerBlock;
  return page;
}

void TMdxFile::FreePage(uint32_t page) {
  cache_.erase(page);
  ++evictions_;
  uint8_t buf[kMdxBlockLength] = {};
  PutLe32(buf, header_.freeList);
  WriteBlock(page, buf);
  header_.freeList = page;
  header_.freeCount += kMdxPagesPerBlock;
}

TMdxNode& TMdxFile::NewNode(bool leaf, int keyLength, int owner) {
  auto node = std::make_unique<TMdxNode>();
  node->page = AllocPage();
  node->leaf = leaf;
  node->keyLength = keyLength;
  node->owner = owner;
  node->used = ++tick_;
  TMdxNode& ref = *node;
  cache_[ref.page] = std::move(node);
  ++evictions_;  // a node it replaced is gone
  Touch(ref);
  return ref;
}

}  // namespace dbe
