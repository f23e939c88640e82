// TMdxTag: the B-tree of one tag (declared with TMdxFile in mdxfile.h): cursor, changes,
// bottom-up builds and checks.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"

namespace dbe {

namespace {

const uint8_t* TagU(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

}  // namespace

TMdxTag::TMdxTag(TMdxFile& file, int slot, const TMdxTagEntry& entry, const TMdxTagHeader& header)
    : file_(file), slot_(slot), entry_(entry), header_(header) {}

int TMdxTag::Compare(const uint8_t* a, const uint8_t* b, int len) const {
  int c = (header_.keyType == 'C') ? std::memcmp(a, b, std::min<int>(len, header_.keyLength))
                                   : CompareMdxKeys(header_.keyType, a, b, header_.keyLength);
  return header_.Descending() ? -c : c;
}

TMdxNode& TMdxTag::Node(uint32_t page) {
  TRecent& recent = recent_[(page / kMdxPagesPerBlock) % kRecent];
  if (recentAt_ == file_.evictions_) {
    if (recent.page == page) {
      recent.node->used = ++file_.tick_;
      return *recent.node;
    }
  } else {
    for (TRecent& r : recent_) r = TRecent();
    recentAt_ = file_.evictions_;
  }
  auto it = file_.cache_.find(page);
  if (it != file_.cache_.end()) {
    // A page already read for another tag holds keys of another length: never reinterpret it.
    if (it->second->owner != slot_) file_.Damaged("tag " + Name() + " reaches another tag's page");
    it->second->used = ++file_.tick_;
    recent = {page, it->second.get()};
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
  bool leaf = false;
  const uint32_t n = CheckPage(buf, page, leaf);
  node->n = int(n);
  node->leaf = leaf;
  // Room for the key an insert adds before the node splits: no reallocation then.
  node->ptr.reserve(size_t(header_.maxKeys) + 2);
  node->keys.reserve((size_t(header_.maxKeys) + 1) * len);
  node->ptr.resize(leaf ? n : n + 1);
  node->keys.resize(size_t(n) * len);
  uint32_t* ptr = node->ptr.data();
  auto* keys = reinterpret_cast<uint8_t*>(node->keys.data());
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = buf + kMdxNodeHeader + i * rec;
    ptr[i] = GetLe32(e);
    CopyMdxKey(keys + size_t(i) * len, e + 4, size_t(len));
  }
  if (!leaf) ptr[n] = GetLe32(buf + kMdxNodeHeader + n * rec);
  TMdxNode& ref = *node;
  file_.cache_[page] = std::move(node);
  recent = {page, &ref};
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
    if (path_.size() > size_t(kMdxMaxDepth)) file_.Damaged("tree too deep");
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
    if (path_.size() > size_t(kMdxMaxDepth)) file_.Damaged("tree too deep");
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

int TMdxTag::Position(const TMdxNode& node, const uint8_t* key, int len, bool after) const {
  const auto* keys = reinterpret_cast<const uint8_t*>(node.keys.data());
  const auto stride = size_t(header_.keyLength);
  const auto search = [&](auto below) {
    int lo = 0, hi = node.n;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (below(keys + size_t(mid) * stride))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  if (header_.keyType == 'C' && !header_.Descending()) {
    // Compare's order for an ascending text key, without its call at every step.
    const size_t bytes = std::min(size_t(len), stride);
    if (after) return search([&](const uint8_t* k) { return std::memcmp(k, key, bytes) <= 0; });
    return search([&](const uint8_t* k) { return std::memcmp(k, key, bytes) < 0; });
  }
  if (after) return search([&](const uint8_t* k) { return Compare(k, key, len) <= 0; });
  return search([&](const uint8_t* k) { return Compare(k, key, len) < 0; });
}

bool TMdxTag::SeekGE(const uint8_t* key, int len) {
  file_.Trim();
  walkDir_ = 0;
  path_.clear();
  uint32_t page = header_.rootPage;
  for (;;) {
    if (path_.size() > size_t(kMdxMaxDepth)) file_.Damaged("tree too deep");
    TMdxNode& node = Node(page);
    const int lo = Position(node, key, len, false);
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

std::vector<uint32_t> TMdxTag::RecordsOf(const uint8_t* key, size_t most) {
  // Nothing changes during the probe, so the saved path is still exact afterwards. The saved
  // cursor keeps its room from one probe to the next.
  SaveCursor(probeSaved_);
  std::vector<uint32_t> recs;
  for (bool on = SeekGE(key, header_.keyLength);
       on && recs.size() < most &&
       Compare(reinterpret_cast<const uint8_t*>(curKey_.data()), key, header_.keyLength) == 0;
       on = Next())
    recs.push_back(curRec_);
  RestoreCursor(probeSaved_);
  return recs;
}

uint32_t TMdxTag::RecordOf(const uint8_t* key) {
  const std::vector<uint32_t> recs = RecordsOf(key, 1);
  return recs.empty() ? 0 : recs.front();
}

void TMdxTag::SaveCursor(TCursorMark& mark) const {
  mark.path = path_;
  mark.gen = gen_;
  mark.positioned = positioned_;
  mark.key = curKey_;
  mark.rec = curRec_;
  mark.walkDir = walkDir_;
  mark.walkSteps = walkSteps_;
}

void TMdxTag::RestoreCursor(const TCursorMark& mark) {
  path_ = mark.path;
  gen_ = mark.gen;
  positioned_ = mark.positioned;
  curKey_ = mark.key;
  curRec_ = mark.rec;
  walkDir_ = mark.walkDir;
  walkSteps_ = mark.walkSteps;
}

bool TMdxTag::MarkCursor(TCursorMark& mark) const {
  if (!positioned_ || gen_ != file_.gen_) return false;
  SaveCursor(mark);
  return true;
}

bool TMdxTag::BackToMark(const TCursorMark& mark) {
  if (mark.gen != file_.gen_ || mark.path.empty()) return false;
  RestoreCursor(mark);
  return true;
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
  if (Compare(TagU(curKey_), TagU(prev), header_.keyLength) < 0) file_.Damaged("keys out of order");
  return true;
}

bool TMdxTag::Prior() {
  if (!positioned_) return false;
  file_.Trim();
  if (!Revalidate() && !positioned_) return Last();
  const std::string prev = curKey_;
  --path_.back().idx;
  if (!SettleBackward()) return false;
  if (Compare(TagU(curKey_), TagU(prev), header_.keyLength) > 0) file_.Damaged("keys out of order");
  return true;
}

bool TMdxTag::InsertInto(uint32_t page, const uint8_t* key, uint32_t recNo, int depth,
                         std::string& sep, uint32_t& newPage) {
  if (depth > kMdxMaxDepth) file_.Damaged("tree too deep");
  const int len = header_.keyLength;
  TMdxNode& node = Node(page);
  const int pos = Position(node, key, len, true);  // equal keys keep their arrival order
  if (node.leaf) {
    file_.KeepClean(node);
    node.keys.insert(size_t(pos) * len, reinterpret_cast<const char*>(key), len);
    node.ptr.insert(node.ptr.begin() + pos, recNo);
    ++node.n;
  } else {
    std::string childSep;
    uint32_t childNew = 0;
    if (!InsertInto(node.ptr[pos], key, recNo, depth + 1, childSep, childNew)) return false;
    TMdxNode& again = Node(page);  // still cached: nothing is evicted during an update
    file_.KeepClean(again);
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
  for (int depth = 0; depth < kMdxMaxDepth; ++depth) {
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
  file_.KeepClean(leaf);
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
  if (depth > kMdxMaxDepth) file_.Damaged("tree too deep");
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
    if (depth > kMdxMaxDepth) return why = "tree too deep", false;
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

uint32_t TMdxTag::CheckPage(const uint8_t* buf, uint32_t page, bool& leaf) const {
  const int rec = header_.keyRecordLength;
  const uint32_t n = GetLe32(buf);
  if (n > header_.maxKeys) file_.Damaged("node with too many keys");
  // A branch's pointers are its n children and the trailing one, at the place of key n.
  leaf = GetLe32(buf + kMdxNodeHeader + n * rec) == 0;
  const uint32_t pages = file_.header_.pages;
  for (uint32_t i = 0; i < (leaf ? n : n + 1); ++i) {
    const uint32_t p = GetLe32(buf + kMdxNodeHeader + i * rec);
    if (leaf ? p == 0 : (!MdxPageValid(p, pages) || p == page))
      file_.Damaged(leaf ? "record number 0" : "child beyond the file");
  }
  return n;
}

int64_t TMdxTag::CountPage(const uint8_t* buf, uint32_t page, std::vector<uint32_t>& children) {
  bool leaf = false;
  const uint32_t n = CheckPage(buf, page, leaf);
  if (leaf) return n;
  for (uint32_t i = 0; i <= n; ++i)
    children.push_back(GetLe32(buf + kMdxNodeHeader + i * header_.keyRecordLength));
  return 0;
}

int64_t TMdxTag::KeyCount() {
  // Level by level, each node once, the cursor where it was. A node in the cache (changed
  // ones included) is taken from it; the others are read in runs of nearby blocks, one call
  // a run, and counted without entering the cache: a table counts its keys at every open of
  // a month, and a node per read would be hundreds of calls.
  const uint32_t blocks = file_.header_.pages / kMdxPagesPerBlock;
  std::vector<uint32_t> level{header_.rootPage}, next, toRead;
  std::vector<uint8_t> run;
  size_t entered = 0;
  int64_t keys = 0;
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth > kMdxMaxDepth) file_.Damaged("tree too deep");
    next.clear();
    toRead.clear();
    for (uint32_t page : level) {
      if (entered >= blocks) file_.Damaged("page reached twice");
      ++entered;
      const auto it = file_.cache_.find(page);
      if (it == file_.cache_.end()) {
        if (file_.IsTagHeaderPage(page)) file_.Damaged("tag " + Name() + " reaches a tag header");
        if (!MdxPageValid(page, file_.header_.pages)) file_.Damaged("page beyond the file");
        toRead.push_back(page);
        continue;
      }
      const TMdxNode& node = *it->second;
      if (node.owner != slot_) file_.Damaged("tag " + Name() + " reaches another tag's page");
      if (node.leaf)
        keys += node.n;
      else
        next.insert(next.end(), node.ptr.begin(), node.ptr.end());
    }
    std::sort(toRead.begin(), toRead.end());
    for (size_t i = 0; i < toRead.size();) {
      // A run: blocks at most kCountGap apart, up to kCountRun bytes; the blocks between are
      // read too, cheaper than a call of their own.
      size_t j = i + 1;
      while (j < toRead.size() && toRead[j] - toRead[j - 1] <= kCountGap * kMdxPagesPerBlock &&
             int64_t(toRead[j] - toRead[i]) * kMdxPageUnit + kMdxBlockLength <= kCountRun)
        ++j;
      const uint32_t first = toRead[i];
      const size_t count = (toRead[j - 1] - first) / kMdxPagesPerBlock + 1;
      run.resize(count * kMdxBlockLength);
      file_.ReadBlocks(first, run.data(), count);
      for (; i < j; ++i)
        keys += CountPage(run.data() + size_t(toRead[i] - first) * kMdxPageUnit, toRead[i], next);
    }
    level.swap(next);
  }
  return keys;
}

}  // namespace dbe
