#include "platform/dbe/mdxfile.h"

#include <QDate>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "dbfengine/proxystream.h"
#include "platform/dbe/dbeerrors.h"

namespace dbe {

namespace {

constexpr int kMaxDepth = 40;  // far beyond any real tree; deeper means a cycle
constexpr int kLockAttempts = 400;
constexpr int kHeaderBytes = kMdxHeaderBlocks * kMdxBlockLength;

bool PageValid(uint32_t page, uint32_t pages) {
  return page >= uint32_t(kMdxHeaderBlocks * kMdxPagesPerBlock) && page % kMdxPagesPerBlock == 0 &&
         page < pages;
}

const uint8_t* U(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

void StampDate(uint8_t out[3]) {
  const QDate d = QDate::currentDate();
  out[0] = uint8_t(d.year() - 1900);
  out[1] = uint8_t(d.month());
  out[2] = uint8_t(d.day());
}

}  // namespace

// ============================== TMdxFile ==============================

TMdxFile::TMdxFile(dbfengine::TProxyStream& stream) : stream_(stream) {}
TMdxFile::~TMdxFile() {
  while (lockCount_ > 0) Unlock();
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
  stream_.Seek(0, 0);
  stream_.SetEndOfFile();
  std::vector<uint8_t> buf(kHeaderBytes, 0);
  EncodeFileHeader(header_, buf.data());
  if (stream_.Seek(0, 0) != 0 || stream_.Write(buf.data(), kHeaderBytes) != kHeaderBytes)
    throw EDbeError(TDbeErrorKind::InvalidHandle,
                    "cannot write " + stream_.FileName().toStdString());
  fileSize_ = kHeaderBytes;
}

void TMdxFile::Open() {
  if (!Lock()) throw EDbeError(TDbeErrorKind::TableBusy, stream_.FileName().toStdString());
  try {
    Reload();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void TMdxFile::Reload() {
  fileSize_ = stream_.Size();
  if (fileSize_ < kHeaderBytes) Damaged("truncated header");
  std::vector<uint8_t> buf(kHeaderBytes);
  if (stream_.Seek(0, 0) != 0 || stream_.Read(buf.data(), kHeaderBytes) != kHeaderBytes)
    Damaged("unreadable header");
  TMdxFileHeader h;
  if (!DecodeFileHeader(buf.data(), h)) Damaged("not an MDX file of this layout");
  if (int64_t(h.pages) * kMdxPageUnit > fileSize_) Damaged("truncated");
  if (h.updating) Damaged("an update was interrupted");
  if (h.freeList != 0 && !PageValid(h.freeList, h.pages)) Damaged("free list beyond the file");
  const bool same = h.changeCounter == header_.changeCounter && h.pages == header_.pages &&
                    h.tagsInUse == header_.tagsInUse && !tags_.empty() && h.changeCounter != 0;
  header_ = h;
  if (same) return;  // nobody changed the file since it was last read: the cache still holds
  DropCache();
  std::vector<uint8_t> block(kMdxBlockLength);
  for (int i = 0; i < h.tagsInUse; ++i) {
    TMdxTagEntry e;
    if (!DecodeTagEntry(buf.data() + kMdxTagTableOffset + i * kMdxTagEntryLength, e))
      Damaged("bad tag table entry");
    if (!PageValid(e.headerPage, h.pages)) Damaged("tag " + e.name + " beyond the file");
    ReadBlock(e.headerPage, block.data());
    TMdxTagHeader t;
    if (!DecodeTagHeader(block.data(), t)) Damaged("bad header of tag " + e.name);
    if (!PageValid(t.rootPage, h.pages) || t.rootPage == e.headerPage)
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
  if (lockCount_ > 0) {
    ++lockCount_;
    return true;
  }
  for (int attempt = 0;; ++attempt) {
    if (stream_.Lock(kLockOffset, 1)) break;
    if (attempt + 1 >= kLockAttempts) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  lockCount_ = 1;
  if (shared_ && !tags_.empty()) {
    try {
      Reload();
    } catch (...) {
      Unlock();
      throw;
    }
  }
  return true;
}

void TMdxFile::Unlock() {
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0) stream_.Unlock(kLockOffset, 1);
}

void TMdxFile::BeginUpdate() {
  if (updating_) return;
  updating_ = true;
  header_.updating = 1;
  WriteHeader();
}

void TMdxFile::EndUpdate() {
  if (!updating_) return;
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
  WriteHeader();
  updating_ = false;
  ++gen_;
  Trim();
}

void TMdxFile::Touch(TMdxNode& node) {
  if (node.dirty) return;
  node.dirty = true;
  dirty_.push_back(node.page);
}

void TMdxFile::WriteNode(const TMdxNode& node) {
  uint8_t block[kMdxBlockLength] = {};
  const int keyLen = node.keyLength;
  const int rec = MdxKeyRecordLength(keyLen);
  PutLe32(block, uint32_t(node.n));
  for (int i = 0; i < node.n; ++i) {
    uint8_t* e = block + kMdxNodeHeader + i * rec;
    PutLe32(e, node.ptr[size_t(i)]);
    std::memcpy(e + 4, node.keys.data() + size_t(i) * keyLen, size_t(keyLen));
  }
  if (!node.leaf) PutLe32(block + kMdxNodeHeader + node.n * rec, node.ptr[size_t(node.n)]);
  WriteBlock(node.page, block);
}

void TMdxFile::WriteDirty() {
  // In page order: the writes then go forward through the file.
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  for (uint32_t page : dirty_) {
    auto it = cache_.find(page);
    if (it == cache_.end() || !it->second->dirty) continue;  // freed since it changed
    WriteNode(*it->second);
    it->second->dirty = false;
  }
  dirty_.clear();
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
}

bool TMdxFile::IsTagHeaderPage(uint32_t page) const {
  for (const auto& t : tags_)
    if (t->entry_.headerPage == page) return true;
  return false;
}

void TMdxFile::WriteHeader() {
  uint8_t buf[kMdxTagTableOffset];
  EncodeFileHeader(header_, buf);
  if (stream_.Seek(0, 0) != 0 || stream_.Write(buf, sizeof buf) != int64_t(sizeof buf))
    throw EDbeError(TDbeErrorKind::InvalidHandle,
                    "cannot write " + stream_.FileName().toStdString());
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
  for (size_t i = 0; i < entries.size(); ++i) {
    tags_[i]->entry_ = entries[i];
    EncodeTagEntry(entries[i], buf.data() + i * kMdxTagEntryLength);
  }
  if (stream_.Seek(kMdxTagTableOffset, 0) != kMdxTagTableOffset ||
      stream_.Write(buf.data(), int64_t(buf.size())) != int64_t(buf.size()))
    throw EDbeError(TDbeErrorKind::InvalidHandle,
                    "cannot write " + stream_.FileName().toStdString());
}

void TMdxFile::ReadBlock(uint32_t page, uint8_t* buf) {
  if (!PageValid(page, header_.pages)) Damaged("page beyond the file");
  const int64_t at = int64_t(page) * kMdxPageUnit;
  if (stream_.Seek(at, 0) != at || stream_.Read(buf, kMdxBlockLength) != kMdxBlockLength)
    Damaged("truncated");
}

void TMdxFile::WriteBlock(uint32_t page, const uint8_t* buf) {
  const int64_t at = int64_t(page) * kMdxPageUnit;
  if (stream_.Seek(at, 0) != at || stream_.Write(buf, kMdxBlockLength) != kMdxBlockLength)
    throw EDbeError(TDbeErrorKind::InvalidHandle,
                    "cannot write " + stream_.FileName().toStdString());
}

void TMdxFile::DropCache() {
  cache_.clear();
  dirty_.clear();
  ++gen_;
}

uint32_t TMdxFile::AllocPage() {
  if (header_.freeList != 0) {
    const uint32_t page = header_.freeList;
    uint8_t buf[kMdxBlockLength];
    ReadBlock(page, buf);
    const uint32_t next = GetLe32(buf);
    if (next != 0 && !PageValid(next, header_.pages)) Damaged("free list beyond the file");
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
  Touch(ref);
  return ref;
}

// ============================== TMdxTag ==============================

TMdxTag::TMdxTag(TMdxFile& file, int slot, const TMdxTagEntry& entry, const TMdxTagHeader& header)
    : file_(file), slot_(slot), entry_(entry), header_(header) {}

int TMdxTag::Compare(const uint8_t* a, const uint8_t* b, int len) const {
  int c = (header_.keyType == 'C') ? std::memcmp(a, b, std::min<int>(len, header_.keyLength))
                                   : CompareMdxKeys(header_.keyType, a, b, header_.keyLength);
  return header_.Descending() ? -c : c;
}

TMdxNode& TMdxTag::Node(uint32_t page) {
  auto it = file_.cache_.find(page);
  if (it != file_.cache_.end()) {
    // A page already read for another tag holds keys of another length: never reinterpret it.
    if (it->second->owner != slot_) file_.Damaged("tag " + Name() + " reaches another tag's page");
    it->second->used = ++file_.tick_;
    return *it->second;
  }
  if (file_.IsTagHeaderPage(page)) file_.Damaged("tag " + Name() + " reaches a tag header");
  uint8_t buf[kMdxBlockLength];
  file_.ReadBlock(page, buf);
  const int rec = header_.keyRecordLength, len = header_.keyLength;
  auto node = std::make_unique<TMdxNode>();
  node->page = page;
  node->keyLength = len;
  node->owner = slot_;
  node->used = ++file_.tick_;
  const uint32_t n = GetLe32(buf);
  if (n > header_.maxKeys) file_.Damaged("node with too many keys");
  node->n = int(n);
  const uint32_t trailing = GetLe32(buf + kMdxNodeHeader + n * rec);
  node->leaf = trailing == 0;
  node->ptr.reserve(n + 1);
  node->keys.resize(size_t(n) * len);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = buf + kMdxNodeHeader + i * rec;
    const uint32_t p = GetLe32(e);
    if (node->leaf ? p == 0 : (!PageValid(p, file_.header_.pages) || p == page))
      file_.Damaged(node->leaf ? "record number 0" : "child beyond the file");
    node->ptr.push_back(p);
    std::memcpy(node->keys.data() + size_t(i) * len, e + 4, len);
  }
  if (!node->leaf) {
    if (!PageValid(trailing, file_.header_.pages) || trailing == page)
      file_.Damaged("child beyond the file");
    node->ptr.push_back(trailing);
  }
  TMdxNode& ref = *node;
  file_.cache_[page] = std::move(node);
  return ref;
}

void TMdxTag::SetRoot(uint32_t page) {
  header_.rootPage = page;
  headerDirty_ = true;
}

void TMdxTag::CountStep(int dir) {
  if (dir != walkDir_) {
    walkDir_ = dir;
    walkSteps_ = 0;
  }
  // A walk in one direction enters every node of a sound tree at most once.
  if (++walkSteps_ > file_.header_.pages / kMdxPagesPerBlock)
    file_.Damaged("tag " + Name() + " reaches a page twice");
}

void TMdxTag::Capture() {
  const Step& s = path_.back();
  TMdxNode& leaf = Node(s.page);
  curKey_.assign(leaf.keys, size_t(s.idx) * header_.keyLength, header_.keyLength);
  curRec_ = leaf.ptr[s.idx];
  positioned_ = true;
  gen_ = file_.gen_;
}

bool TMdxTag::SettleForward() {
  for (;;) {
    if (path_.size() > size_t(kMaxDepth)) file_.Damaged("tree too deep");
    Step& s = path_.back();
    TMdxNode& node = Node(s.page);
    if (node.leaf ? s.idx < node.n : s.idx <= node.n) {
      if (node.leaf) {
        Capture();
        return true;
      }
      CountStep(1);
      path_.push_back({node.ptr[s.idx], 0});
      continue;
    }
    path_.pop_back();
    if (path_.empty()) {
      positioned_ = false;
      return false;
    }
    ++path_.back().idx;
  }
}

bool TMdxTag::SettleBackward() {
  for (;;) {
    if (path_.size() > size_t(kMaxDepth)) file_.Damaged("tree too deep");
    Step& s = path_.back();
    TMdxNode& node = Node(s.page);
    if (s.idx >= 0 && s.idx < (node.leaf ? node.n : node.n + 1)) {
      if (node.leaf) {
        Capture();
        return true;
      }
      const uint32_t child = node.ptr[s.idx];
      CountStep(-1);
      TMdxNode& c = Node(child);
      path_.push_back({child, c.leaf ? c.n - 1 : c.n});
      continue;
    }
    path_.pop_back();
    if (path_.empty()) {
      positioned_ = false;
      return false;
    }
    --path_.back().idx;
  }
}

bool TMdxTag::First() {
  file_.Trim();
  walkDir_ = 0;
  path_.assign(1, {header_.rootPage, 0});
  return SettleForward();
}

bool TMdxTag::Last() {
  file_.Trim();
  walkDir_ = 0;
  TMdxNode& root = Node(header_.rootPage);
  path_.assign(1, {header_.rootPage, root.leaf ? root.n - 1 : root.n});
  return SettleBackward();
}

bool TMdxTag::SeekGE(const uint8_t* key, int len) {
  file_.Trim();
  walkDir_ = 0;
  path_.clear();
  uint32_t page = header_.rootPage;
  for (;;) {
    if (path_.size() > size_t(kMaxDepth)) file_.Damaged("tree too deep");
    TMdxNode& node = Node(page);
    int lo = 0, hi = node.n;  // first key not below key
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const uint8_t* k =
          reinterpret_cast<const uint8_t*>(node.keys.data()) + size_t(mid) * header_.keyLength;
      if (Compare(k, key, len) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    path_.push_back({page, lo});
    if (node.leaf) return SettleForward();
    page = node.ptr[lo];
  }
}

bool TMdxTag::Locate(const uint8_t* key, uint32_t recNo) {
  if (!SeekGE(key, header_.keyLength)) return false;
  while (Compare(reinterpret_cast<const uint8_t*>(curKey_.data()), key, header_.keyLength) == 0) {
    if (curRec_ == recNo) return true;
    ++path_.back().idx;
    if (!SettleForward()) return false;
  }
  return false;
}

uint32_t TMdxTag::RecordOf(const uint8_t* key) {
  // Nothing changes during the probe, so the saved path is still exact afterwards.
  const std::vector<Step> path = path_;
  const uint64_t gen = gen_;
  const bool positioned = positioned_;
  const std::string curKey = curKey_;
  const uint32_t curRec = curRec_;
  const int walkDir = walkDir_;
  const uint32_t walkSteps = walkSteps_;
  uint32_t rec = 0;
  if (SeekGE(key, header_.keyLength) &&
      Compare(reinterpret_cast<const uint8_t*>(curKey_.data()), key, header_.keyLength) == 0)
    rec = curRec_;
  path_ = path;
  gen_ = gen;
  positioned_ = positioned;
  curKey_ = curKey;
  curRec_ = curRec;
  walkDir_ = walkDir;
  walkSteps_ = walkSteps;
  return rec;
}

bool TMdxTag::Revalidate() {
  if (!positioned_) return false;
  if (gen_ == file_.gen_) return true;
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  return Locate(reinterpret_cast<const uint8_t*>(key.data()), rec);
}

bool TMdxTag::Next() {
  if (!positioned_) return false;
  file_.Trim();
  if (!Revalidate()) return positioned_;  // the current pair went away: its successor
  const std::string prev = curKey_;
  ++path_.back().idx;
  if (!SettleForward()) return false;
  // A tree that leads back to keys already passed (one node reached twice) is damaged.
  if (Compare(U(curKey_), U(prev), header_.keyLength) < 0) file_.Damaged("keys out of order");
  return true;
}

bool TMdxTag::Prior() {
  if (!positioned_) return false;
  file_.Trim();
  if (!Revalidate() && !positioned_) return Last();
  const std::string prev = curKey_;
  --path_.back().idx;
  if (!SettleBackward()) return false;
  if (Compare(U(curKey_), U(prev), header_.keyLength) > 0) file_.Damaged("keys out of order");
  return true;
}

bool TMdxTag::InsertInto(uint32_t page, const uint8_t* key, uint32_t recNo, int depth,
                         std::string& sep, uint32_t& newPage) {
  if (depth > kMaxDepth) file_.Damaged("tree too deep");
  const int len = header_.keyLength;
  TMdxNode& node = Node(page);
  int lo = 0, hi = node.n;  // first key above key: equal keys keep their arrival order
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (Compare(reinterpret_cast<const uint8_t*>(node.keys.data()) + size_t(mid) * len, key, len) <=
        0)
      lo = mid + 1;
    else
      hi = mid;
  }
  const int pos = lo;
  if (node.leaf) {
    node.keys.insert(size_t(pos) * len, reinterpret_cast<const char*>(key), len);
    node.ptr.insert(node.ptr.begin() + pos, recNo);
    ++node.n;
  } else {
    std::string childSep;
    uint32_t childNew = 0;
    if (!InsertInto(node.ptr[pos], key, recNo, depth + 1, childSep, childNew)) return false;
    TMdxNode& again = Node(page);  // still cached: nothing is evicted during an update
    again.keys.insert(size_t(pos) * len, childSep);
    again.ptr.insert(again.ptr.begin() + pos + 1, childNew);
    ++again.n;
  }
  file_.Touch(node);
  if (node.n <= header_.maxKeys) return false;
  // Split. An append at the end of a leaf leaves the left node full, so ascending loads
  // (new records) fill their pages.
  const int n = node.n;
  TMdxNode& right = file_.NewNode(node.leaf, len, slot_);
  TMdxNode& left = Node(page);
  if (left.leaf) {
    const int m = (pos == n - 1) ? n - 1 : n / 2;
    right.keys.assign(left.keys, size_t(m) * len, std::string::npos);
    right.ptr.assign(left.ptr.begin() + m, left.ptr.end());
    right.n = n - m;
    left.keys.resize(size_t(m) * len);
    left.ptr.resize(m);
    left.n = m;
    sep.assign(left.keys, size_t(m - 1) * len, len);
  } else {
    const int m = n / 2;
    sep.assign(left.keys, size_t(m) * len, len);
    right.keys.assign(left.keys, size_t(m + 1) * len, std::string::npos);
    right.ptr.assign(left.ptr.begin() + m + 1, left.ptr.end());
    right.n = n - m - 1;
    left.keys.resize(size_t(m) * len);
    left.ptr.resize(m + 1);
    left.n = m;
  }
  newPage = right.page;
  return true;
}

bool TMdxTag::Insert(const uint8_t* key, uint32_t recNo) {
  file_.Trim();
  if (header_.unique && SeekGE(key, header_.keyLength) &&
      Compare(reinterpret_cast<const uint8_t*>(curKey_.data()), key, header_.keyLength) == 0)
    return false;
  std::string sep;
  uint32_t newPage = 0;
  const uint32_t root = header_.rootPage;
  if (InsertInto(root, key, recNo, 0, sep, newPage)) {
    TMdxNode& top = file_.NewNode(false, header_.keyLength, slot_);
    top.keys = sep;
    top.ptr = {root, newPage};
    top.n = 1;
    SetRoot(top.page);
  }
  ++file_.gen_;
  return true;
}

void TMdxTag::RemoveChild(size_t level, int idx) {
  TMdxNode& node = Node(path_[level].page);
  const int len = header_.keyLength;
  file_.Touch(node);
  if (node.n == 0) {  // its only child went: the branch goes too
    if (level == 0) {
      node.leaf = true;
      node.ptr.clear();
      node.keys.clear();
      return;
    }
    const uint32_t page = node.page;
    RemoveChild(level - 1, path_[level - 1].idx);
    file_.FreePage(page);
    return;
  }
  node.ptr.erase(node.ptr.begin() + idx);
  const int keyAt = idx < node.n ? idx : node.n - 1;
  node.keys.erase(size_t(keyAt) * len, len);
  --node.n;
}

void TMdxTag::MergeLeaf(size_t level) {
  TMdxNode& parent = Node(path_[level].page);
  const int i = path_[level].idx;
  const int a = i < parent.n ? i : i - 1;  // merge child a + 1 into child a
  if (a < 0) return;
  if (parent.ptr[size_t(a)] == parent.ptr[size_t(a) + 1]) file_.Damaged("a child twice");
  TMdxNode& left = Node(parent.ptr[a]);
  TMdxNode& right = Node(parent.ptr[a + 1]);
  if (!left.leaf || !right.leaf || left.n + right.n > header_.maxKeys * 3 / 4) return;
  left.keys += right.keys;
  left.ptr.insert(left.ptr.end(), right.ptr.begin(), right.ptr.end());
  left.n += right.n;
  file_.Touch(left);
  const uint32_t gone = right.page;
  parent.keys.erase(size_t(a) * header_.keyLength, header_.keyLength);
  parent.ptr.erase(parent.ptr.begin() + a + 1);
  --parent.n;
  file_.Touch(parent);
  file_.FreePage(gone);
}

void TMdxTag::CollapseRoot() {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    TMdxNode& root = Node(header_.rootPage);
    if (root.leaf || root.n > 0) return;
    const uint32_t child = root.ptr[0];
    file_.FreePage(root.page);
    SetRoot(child);
  }
}

bool TMdxTag::Remove(const uint8_t* key, uint32_t recNo) {
  if (!Locate(key, recNo)) return false;
  const size_t leafLevel = path_.size() - 1;
  TMdxNode& leaf = Node(path_[leafLevel].page);
  const int idx = path_[leafLevel].idx;
  leaf.keys.erase(size_t(idx) * header_.keyLength, header_.keyLength);
  leaf.ptr.erase(leaf.ptr.begin() + idx);
  --leaf.n;
  file_.Touch(leaf);
  if (leafLevel > 0) {
    if (leaf.n == 0) {
      const uint32_t page = leaf.page;
      RemoveChild(leafLevel - 1, path_[leafLevel - 1].idx);
      file_.FreePage(page);
    } else if (leaf.n < header_.maxKeys / 4) {
      MergeLeaf(leafLevel - 1);
    }
  }
  CollapseRoot();
  ++file_.gen_;
  positioned_ = false;
  return true;
}

void TMdxTag::CollectTree(uint32_t page, int depth, std::vector<uint32_t>& pages) {
  if (depth > kMaxDepth) file_.Damaged("tree too deep");
  if (pages.size() >= file_.header_.pages / kMdxPagesPerBlock) file_.Damaged("page reached twice");
  pages.push_back(page);
  const TMdxNode& node = Node(page);
  if (node.leaf) return;
  const std::vector<uint32_t> children = node.ptr;
  for (uint32_t c : children) CollectTree(c, depth + 1, pages);
}

void TMdxTag::BuildSorted(const std::vector<std::pair<std::string, uint32_t>>& pairs) {
  // The old pages are freed only when they form a tree, each once: freeing a page of a
  // damaged tree twice, or one another tag uses, would hand it out twice.
  std::vector<uint32_t> old;
  try {
    CollectTree(header_.rootPage, 0, old);
    std::vector<uint32_t> sorted = old;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) old.clear();
  } catch (const EDbeError&) {
    old.clear();  // abandoned: its pages stay unused until the file is recreated
  }
  for (uint32_t page : old) file_.FreePage(page);
  const int len = header_.keyLength, max = header_.maxKeys;
  struct Item {
    uint32_t page;
    std::string maxKey;
  };
  std::vector<Item> level;
  for (size_t i = 0; i < pairs.size() || level.empty();) {
    file_.Trim();
    TMdxNode& leaf = file_.NewNode(true, len, slot_);
    for (int k = 0; k < max && i < pairs.size(); ++k, ++i) {
      std::string key = pairs[i].first;
      key.resize(len, ' ');
      leaf.keys += key;
      leaf.ptr.push_back(pairs[i].second);
      ++leaf.n;
    }
    level.push_back(
        {leaf.page, leaf.n ? leaf.keys.substr(size_t(leaf.n - 1) * len) : std::string()});
    if (pairs.empty()) break;
  }
  while (level.size() > 1) {
    std::vector<Item> up;
    for (size_t i = 0; i < level.size();) {
      file_.Trim();
      TMdxNode& branch = file_.NewNode(false, len, slot_);
      size_t take = std::min<size_t>(max + 1, level.size() - i);
      // Never leave a last branch with one child when its neighbour can spare one.
      if (level.size() - i - take == 1 && take > 2) --take;
      for (size_t k = 0; k < take; ++k, ++i) {
        branch.ptr.push_back(level[i].page);
        if (k + 1 < take) branch.keys += level[i].maxKey;
      }
      branch.n = int(take) - 1;
      up.push_back({branch.page, level[i - 1].maxKey});
    }
    level.swap(up);
  }
  SetRoot(level[0].page);
  ++file_.gen_;
  positioned_ = false;
}

bool TMdxTag::Verify(std::string* reason, std::vector<std::pair<std::string, uint32_t>>* pairs) {
  const int len = header_.keyLength;
  std::unordered_set<uint32_t> seen;
  std::string last;
  int leafDepth = -1;
  std::string why;
  auto check = [&](auto&& self, uint32_t page, int depth, const std::string* lo,
                   const std::string* hi) -> bool {
    if (depth > kMaxDepth) return why = "tree too deep", false;
    if (!seen.insert(page).second) return why = "page reached twice", false;
    file_.Trim();
    TMdxNode& node = Node(page);
    auto key = [&](int i) {
      return reinterpret_cast<const uint8_t*>(node.keys.data()) + size_t(i) * len;
    };
    for (int i = 0; i < node.n; ++i) {
      if (lo && Compare(key(i), reinterpret_cast<const uint8_t*>(lo->data()), len) < 0)
        return why = "key below its separator", false;
      if (hi && Compare(key(i), reinterpret_cast<const uint8_t*>(hi->data()), len) > 0)
        return why = "key above its separator", false;
    }
    if (node.leaf) {
      if (leafDepth < 0) leafDepth = depth;
      if (leafDepth != depth) return why = "leaves at different depths", false;
      for (int i = 0; i < node.n; ++i) {
        if (!last.empty() &&
            Compare(reinterpret_cast<const uint8_t*>(last.data()), key(i), len) > 0)
          return why = "keys out of order", false;
        last.assign(reinterpret_cast<const char*>(key(i)), len);
        if (pairs) pairs->emplace_back(last, node.ptr[i]);
      }
      return true;
    }
    const std::vector<uint32_t> children = node.ptr;
    const std::string keys = node.keys;
    for (size_t i = 0; i < children.size(); ++i) {
      std::string l = i > 0 ? keys.substr((i - 1) * len, len) : std::string();
      std::string h = int(i) < int(children.size()) - 1 ? keys.substr(i * len, len) : std::string();
      if (!self(self, children[i], depth + 1, i > 0 ? &l : lo,
                int(i) < int(children.size()) - 1 ? &h : hi))
        return false;
    }
    return true;
  };
  bool ok;
  try {
    ok = check(check, header_.rootPage, 0, nullptr, nullptr);
  } catch (const EDbeError& e) {
    ok = false;
    why = e.what();
  }
  if (!ok && reason) *reason = why;
  return ok;
}

int64_t TMdxTag::KeyCount() {
  // The walk borrows the cursor: put it back where the table had it.
  const bool was = positioned_;
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  int64_t n = 0;
  for (bool ok = First(); ok; ok = Next()) ++n;
  if (was)
    Locate(reinterpret_cast<const uint8_t*>(key.data()), rec);
  else
    positioned_ = false;
  return n;
}

}  // namespace dbe
