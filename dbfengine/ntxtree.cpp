// NTX B-tree walks: stepping, searches, insertion with splits, both delete styles, fills.
#include <algorithm>
#include <cstring>

#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/ntxindex.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {

using Res = TXdGetResult;

// A page pinned and checked before any of its slots is used.
#define NTX_PAGE(var, off, depth)       \
  Visit(depth);                         \
  TNtxPin var(cache_, Stream(), (off)); \
  if (!NtxPageSane(var.Page(), geo_)) Damaged("page slot table")

void TXdNTXIndex::BeginWalk() {
  visits_ = 0;
  // A sound tree visits each page at most once per walk; more visits mean a loop.
  visitBudget_ = int(limitEnd_ / kNtxPageSize) + 2;
}

void TXdNTXIndex::Visit(int depth) {
  if (depth >= kNtxMaxDepth) Damaged("tree too deep");
  if (++visits_ > visitBudget_) Damaged("looping pages");
}

uint32_t TXdNTXIndex::CheckChild(uint32_t off) const {
  if (off == 0) return 0;
  if (off % kNtxPageSize || off < kNtxPageSize || off >= limitEnd_)
    Damaged("page outside the file");
  return off;
}

TXdNTXIndex::Node TXdNTXIndex::LoadNode(const uint8_t* p) const {
  Node n;
  const int c = GetU16(p);
  n.e.resize(size_t(c));
  for (int k = 0; k < c; ++k) {
    n.e[size_t(k)].child = ChildAt(p, k);
    n.e[size_t(k)].rec = RecAt(p, k);
    n.e[size_t(k)].key.assign(reinterpret_cast<const char*>(KeyAt(p, k)), size_t(geo_.keySize));
  }
  n.right = ChildAt(p, c);
  return n;
}

void TXdNTXIndex::StoreNode(uint8_t* p, const Node& n) const {
  NtxInitPage(p, geo_);
  PutU16(p, uint16_t(n.e.size()));
  for (size_t k = 0; k < n.e.size(); ++k) {
    uint8_t* it = p + geo_.FreshSlot(int(k));
    PutU32(it, n.e[k].child);
    PutU32(it + 4, n.e[k].rec);
    std::memcpy(it + 8, n.e[k].key.data(), size_t(geo_.keySize));
  }
  NtxSetRightmost(p, int(n.e.size()), n.right, geo_.itemSize);
}

uint32_t TXdNTXIndex::Root() {
  return CheckChild(GetU32(Hdr() + ntxh::Root));
}

// ---- stepping ----

// The first (or last) entry of the subtree at off becomes current; an empty page is the end
// of the index at the top, damage below it.
Res TXdNTXIndex::EdgeIn(uint32_t off, bool top, int depth, bool first) {
  NTX_PAGE(pg, off, depth);
  const uint8_t* p = pg.Page();
  const int cnt = GetU16(p);
  const uint32_t ch = CheckChild(ChildAt(p, first ? 0 : cnt));
  Res r = cnt ? grOK : (top ? (first ? grEOF : grBOF) : grError);
  if (ch) {
    r = EdgeIn(ch, false, depth + 1, first);
    if (r == grOK) return r;
  }
  if (cnt) {
    const int k = first ? 0 : cnt - 1;
    SetCurrent(KeyAt(p, k), RecAt(p, k));
    return grOK;
  }
  return r;
}

Res TXdNTXIndex::FirstKey() {
  if (!IsOpen()) return grEOF;
  RefreshHeader();
  BeginWalk();
  return EdgeIn(Root(), true, 0, true);
}

Res TXdNTXIndex::LastKey() {
  if (!IsOpen()) return grBOF;
  RefreshHeader();
  BeginWalk();
  return EdgeIn(Root(), true, 0, false);
}

// The current entry against entry k of a page: -1, 0 or 1, record numbers deciding between
// equal keys as they stand in files we write; without that a walk over many equal keys
// searched all of them at every step. In the exhaustive search (a file whose equal keys are
// in another order) an equal key of another record gives kOtherRecord: search on.
int TXdNTXIndex::CmpCurrent(const uint8_t* page, int k) {
  const int c = CmpSearch(curKey_, KeyAt(page, k), 0);
  if (c != 0) return c < 0 ? -1 : 1;
  const uint32_t rec = RecAt(page, k);
  if (rec == curRec_) return 0;
  if (exhaustiveWalk_) return kOtherRecord;
  return curRec_ < rec ? -1 : 1;
}

// Runs a step of a walk; when the current entry was not where the record order puts it, the
// step is run again searching every equal key.
Res TXdNTXIndex::StepFromCurrent(bool forward) {
  bool found = false;
  Res r = StepIn(Root(), found, 0, forward);
  if (r != grError && !found) {
    exhaustiveWalk_ = true;
    try {
      r = StepIn(Root(), found, 0, forward);
    } catch (...) {
      exhaustiveWalk_ = false;
      throw;
    }
    exhaustiveWalk_ = false;
  }
  return r;
}

// One step from the current entry within the subtree at off; found tells whether the walk met
// the current entry.
Res TXdNTXIndex::StepIn(uint32_t off, bool& found, int depth, bool forward) {
  NTX_PAGE(pg, off, depth);
  const uint8_t* p = pg.Page();
  const int cnt = GetU16(p);
  const Res end = forward ? grEOF : grBOF;
  // Entry k becomes current; there is none before the first or after the last.
  auto take = [&](int k) {
    if (k < 0 || k >= cnt) return end;
    SetCurrent(KeyAt(p, k), RecAt(p, k));
    return grOK;
  };
  for (int i = 0; i < cnt; ++i) {
    const int c = CmpCurrent(p, i);
    if (c > 0) continue;
    if (c == 0) {
      found = true;
      if (forward) {
        if (const uint32_t ch = CheckChild(ChildAt(p, i + 1)))
          return EdgeIn(ch, true, depth + 1, true) == grOK ? grOK : grEOF;
        return take(i + 1);
      }
      if (const uint32_t ch = CheckChild(ChildAt(p, i)))
        if (EdgeIn(ch, false, depth + 1, false) == grOK) return grOK;
      return take(i - 1);
    }
    if (const uint32_t ch = CheckChild(ChildAt(p, i))) {
      const Res r = StepIn(ch, found, depth + 1, forward);
      if (r == grOK || r == grError) return r;
      if (found) return take(forward ? i : i - 1);
    }
    if (c == -1) return end;  // every later entry sorts after the current one
  }
  const uint32_t ch = CheckChild(ChildAt(p, cnt));
  if (!ch) return end;
  const Res r = StepIn(ch, found, depth + 1, forward);
  // Back out of the rightmost subtree that held the current entry first: the page's last.
  if (!forward && found && r == grBOF) return cnt ? take(cnt - 1) : grError;
  return r;
}

// Whether entry b sorts after entry a (ANSI keys, record numbers ascending on equal keys).
bool TXdNTXIndex::Follows(const std::string& a, uint32_t ra, const std::string& b, uint32_t rb) {
  const unsigned n = unsigned(geo_.keySize);
  std::string x = a, y = b;
  x.resize(n + 1, '\0');
  y.resize(n + 1, '\0');
  int c = CompareKeys(reinterpret_cast<const uint8_t*>(y.data()),
                      reinterpret_cast<const uint8_t*>(x.data()), n);
  if (Desc()) c = -c;
  return c > 0 || (c == 0 && rb > ra);
}

Res TXdNTXIndex::NextKey() {
  return StepKey(true);
}

Res TXdNTXIndex::PriorKey() {
  return StepKey(false);
}

// One step from the current entry; the current entry stays when there is none, and a step that
// does not move in its direction is damage: a walk over such pages would never end.
Res TXdNTXIndex::StepKey(bool forward) {
  if (!IsOpen()) return forward ? grEOF : grBOF;
  RefreshHeader();
  BeginWalk();
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  const Res r = StepFromCurrent(forward);
  const bool inOrder = r == grOK && (forward ? Follows(key, rec, curKey_, curRec_)
                                             : Follows(curKey_, curRec_, key, rec));
  if (r != grOK || !inOrder) {
    curKey_ = key;
    curRec_ = rec;
  }
  if (r == grOK && !inOrder) Damaged("keys out of order");
  return r;
}

Res TXdNTXIndex::GetFirstByIndex(int& recNo) {
  const Res r = FirstKey();
  recNo = int(curRec_);
  return r;
}

Res TXdNTXIndex::GetLastByIndex(int& recNo) {
  const Res r = LastKey();
  recNo = int(curRec_);
  return r;
}

// ---- searches ----

namespace {
// Takes the index lock for a locked reader; releases only a lock it took.
struct ReaderLock {
  TXdNTXIndex& ix;
  bool had, ok;
  explicit ReaderLock(TXdNTXIndex& i) : ix(i), had(i.LockHeld()), ok(i.FLock()) {}
  ~ReaderLock() {
    if (ok && !had) ix.FUnLock();
  }
};
}  // namespace

void TXdNTXIndex::FindPosIn(uint32_t off, const std::string& key, bool soft, bool& exact,
                            bool& softFound, int depth) {
  NTX_PAGE(pg, off, depth);
  const uint8_t* p = pg.Page();
  const int cnt = GetU16(p);
  for (int i = 0; i < cnt; ++i) {
    const int c = CmpSearch(key, KeyAt(p, i), 0);
    if (c > 0) continue;
    if (const uint32_t ch = CheckChild(ChildAt(p, i)))
      FindPosIn(ch, key, soft, exact, softFound, depth + 1);
    if (c < 0) {
      if (soft && !exact && !softFound) {
        TakeFound(p, i);
        softFound = true;
      }
    } else if (!exact) {
      TakeFound(p, i);
      exact = true;
    }
    return;
  }
  if (cnt) {
    TakeFound(p, cnt - 1);
  }
  if (const uint32_t ch = CheckChild(ChildAt(p, cnt)))
    FindPosIn(ch, key, soft, exact, softFound, depth + 1);
}

void TXdNTXIndex::TakeFound(const uint8_t* page, int i) {
  foundKey_.assign(reinterpret_cast<const char*>(KeyAt(page, i)), size_t(geo_.keySize));
  foundRec_ = RecAt(page, i);
  found_ = true;
}

bool TXdNTXIndex::FindKeyPosition(const std::string& key, bool soft) {
  return FindPosition(&TXdNTXIndex::FindPosIn, key, soft);
}

bool TXdNTXIndex::FindPosition(PositionWalk walk, const std::string& key, bool soft) {
  found_ = false;
  if (!IsOpen()) return false;
  ReaderLock lock(*this);
  if (!lock.ok) return false;
  RefreshHeader();
  BeginWalk();
  bool exact = false, softFound = false;
  (this->*walk)(Root(), key, soft, exact, softFound, 0);
  return exact;
}

void TXdNTXIndex::FindLastIn(uint32_t off, const std::string& key, bool soft, bool& exact,
                             bool& softFound, int depth) {
  NTX_PAGE(pg, off, depth);
  const uint8_t* p = pg.Page();
  const int cnt = GetU16(p);
  const unsigned n = unsigned(std::min<size_t>(key.size(), size_t(geo_.keySize)));
  for (int i = 0; i < cnt; ++i) {
    const int c = n ? CmpSearch(key, KeyAt(p, i), n) : 0;
    if (c > 0) continue;
    if (c < 0) {
      if (const uint32_t ch = CheckChild(ChildAt(p, i)))
        FindLastIn(ch, key, soft, exact, softFound, depth + 1);
      if (soft && !exact && !softFound) {
        TakeFound(p, i);
        softFound = true;
      }
      return;
    }
    TakeFound(p, i);
    exact = true;
  }
  if (const uint32_t ch = CheckChild(ChildAt(p, cnt)))
    FindLastIn(ch, key, soft, exact, softFound, depth + 1);
}

bool TXdNTXIndex::FindLastKeyPosition(const std::string& key, bool soft) {
  return FindPosition(&TXdNTXIndex::FindLastIn, key, soft);
}

bool TXdNTXIndex::FindKeyIn(uint32_t off, const std::string& key, unsigned n, bool softSeek,
                            int recNo, int& hit, int depth) {
  NTX_PAGE(pg, off, depth);
  const uint8_t* p = pg.Page();
  const int cnt = GetU16(p);
  TXdNTXTableAccess* a = Access();
  for (int i = 0; i < cnt; ++i) {
    const int b = CmpSearch(key, KeyAt(p, i), n);
    int c = b;
    if (recNo != 0 && b == 0) {
      const uint32_t r = RecAt(p, i);
      c = r < uint32_t(recNo) ? 1 : (r == uint32_t(recNo) ? 0 : -1);
    }
    if (c > 0) continue;
    if (const uint32_t ch = CheckChild(ChildAt(p, i)))
      if (FindKeyIn(ch, key, n, softSeek, recNo, hit, depth + 1)) return true;
    if (b == 0 || softSeek) {
      if (!a || a->NtxRecordAccepted(RecAt(p, i))) {
        hit = int(RecAt(p, i));
        return true;
      }
      continue;
    }
    return false;
  }
  if (const uint32_t ch = CheckChild(ChildAt(p, cnt)))
    return FindKeyIn(ch, key, n, softSeek, recNo, hit, depth + 1);
  return false;
}

int TXdNTXIndex::FindKey(const std::string& key, bool partialKey, bool softSeek, int recNo) {
  TXdIndexTable* t = Collection().Table();
  if ((t && !t->IndexTableActive()) || !IsOpen()) return 0;
  ReaderLock lock(*this);
  if (!lock.ok) return 0;
  RefreshHeader();
  const unsigned n = unsigned(std::min<size_t>(key.size(), size_t(geo_.keySize)));
  if (!partialKey && !softSeek && n < unsigned(geo_.keySize)) return 0;
  BeginWalk();
  int hit = 0;
  FindKeyIn(Root(), key, n ? n : unsigned(geo_.keySize), softSeek, recNo, hit, 0);
  return hit;
}

bool TXdNTXIndex::Seek(const std::string& key, bool softSeek) {
  return Seek(key, softSeek, false);
}

bool TXdNTXIndex::Seek(const std::string& key, bool softSeek, bool partialKey) {
  const int r = FindKey(key, partialKey, softSeek, 0);
  if (r && Collection().Table()) Collection().Table()->IndexTableSetRecNo(r);
  return r != 0;
}

int TXdNTXIndex::SeekFirstRecord(const std::string& key, bool softSeek, bool partialKey) {
  return FindKey(key, partialKey, softSeek, 0);
}

int TXdNTXIndex::SeekFields(const QString& keyFields, const QVariant& keyValues, bool softSeek,
                            bool partialKey) {
  int total = 0;
  if (!keyEval_ || MatchKeyFields(keyFields, total) == 0) return 0;
  const QVariantList list =
      keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
  return SeekFirstRecord(ValuesKey(keyFields, list, partialKey), softSeek, partialKey);
}

int TXdNTXIndex::FindKeyFields(const QString& keyFields, const QVariant& keyValues,
                               bool partialKey) {
  if (!keyEval_) return 0;
  QString fields = keyFields;
  if (fields.isEmpty()) {
    for (const QString& f : keyEval_->FieldReferences()) fields += f + ";";
  }
  int total = 0;
  const int matched = MatchKeyFields(fields, total);
  if (matched == 0) return 0;
  const QVariantList list =
      keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
  if (list.size() < matched) partialKey = true;
  return FindKey(ValuesKey(fields, list, partialKey), partialKey, false, 0);
}

int TXdNTXIndex::FindKeyFields(bool partialKey) {
  std::string key;
  EvaluteKey(key);
  return FindKey(key, partialKey, false, 0);
}

bool TXdNTXIndex::SetToRecord() {
  TXdIndexTable* t = Collection().Table();
  std::string key;
  EvaluteKey(key);
  return SetToRecord(key, t ? t->IndexTableRecNo() : 0);
}

bool TXdNTXIndex::SetToRecord(int recNo) {
  std::string key;
  EvaluteKey(key);
  return SetToRecord(key, recNo);
}

bool TXdNTXIndex::SetToRecord(const std::string& key, int recNo) {
  curKey_ = IsOpen() ? FitKey(key) : key;
  curRec_ = uint32_t(recNo);
  if (!Unique() && !forActive_) return true;
  const bool exact = FindKeyPosition(curKey_, true);
  if (!found_) return false;
  const std::string ansi =
      ToAnsi(reinterpret_cast<const uint8_t*>(foundKey_.data()), unsigned(foundKey_.size()));
  // The record may have no entry of its own (unique or FOR index): the position goes to the
  // entry standing for its key, also when that key is equal, or stepping would find nothing.
  if (curKey_ != ansi || (exact && foundRec_ != curRec_ && !HasEntry(curKey_, curRec_))) {
    curKey_ = ansi;
    curRec_ = foundRec_;
  }
  return true;
}

bool TXdNTXIndex::HasEntry(const std::string& key, uint32_t rec) {
  if (!IsOpen()) return false;
  ReaderLock lock(*this);
  if (!lock.ok) return false;
  RefreshHeader();
  BeginWalk();
  int hit = 0;
  FindKeyIn(Root(), key, unsigned(geo_.keySize), false, int(rec), hit, 0);
  return hit == int(rec);
}

bool TXdNTXIndex::LastKeyWithRec(std::string& key, int& recNo) {
  key.clear();
  if (!IsOpen()) return false;
  ReaderLock lock(*this);
  if (!lock.ok) return false;
  RefreshHeader();
  BeginWalk();
  const std::string ck = curKey_;
  const uint32_t cr = curRec_;
  const Res r = EdgeIn(Root(), true, 0, false);
  const bool ok = r == grOK;
  if (ok) {
    key = curKey_;
    recNo = int(curRec_);
  }
  curKey_ = ck;
  curRec_ = cr;
  return ok;
}

// ---- pages ----

uint32_t TXdNTXIndex::AllocatePage() {
  uint8_t* h = Hdr();
  const uint32_t free = GetU32(h + ntxh::FreeList);
  if (free) {
    CheckChild(free);
    NTX_PAGE(pg, free, 0);
    uint8_t* p = pg.Page();
    PutU16(p, 0);
    const uint32_t next = GetU32(Item(p, 0));
    PutU32(h + ntxh::FreeList, next);
    PutU32(Item(p, 0), 0);
    pg.Dirty();
    return free;
  }
  if (fileEnd_ > 0xFFFFF800u) throw EXdDbfError("TXdNTXIndex.AllocatePage: Index file too large");
  const uint32_t off = fileEnd_;
  TNtxPin pg(cache_, Stream(), off, false);
  NtxInitPage(pg.Page(), geo_);
  fileEnd_ += kNtxPageSize;
  limitEnd_ = std::max(limitEnd_, fileEnd_);
  pg.Dirty();
  return off;
}

void TXdNTXIndex::FreePage(uint32_t off) {
  NTX_PAGE(pg, off, 0);
  uint8_t* p = pg.Page();
  PutU16(p, 0);
  PutU32(Item(p, 0), GetU32(Hdr() + ntxh::FreeList));
  PutU32(Hdr() + ntxh::FreeList, off);
  pg.Dirty();
}

// ---- insertion ----

void TXdNTXIndex::AddKey(const std::string& key, int recNo) {
  if (!IsOpen()) return;
  const std::string k = FitKey(key);
  bool ok = true;
  if (Unique()) ok = !FindKeyPosition(k, false);
  if (forActive_) ok = ok && EvaluteForWith(forEval_.get());
  if (!ok) return;
  Entry x;
  x.rec = uint32_t(recNo);
  x.key = k;
  TranslateKey(x.key, true);
  InsertItem(std::move(x));
}

void TXdNTXIndex::InsertItem(Entry x) {
  BeginWalk();
  visitBudget_ += 4 * kNtxMaxDepth;  // pages allocated by this insertion
  const uint32_t root = Root();
  uint32_t right = 0;
  if (!InsertIn(root, x, right, 0)) return;
  // The root split: a new root over the two halves.
  const uint32_t nr = AllocatePage();
  NTX_PAGE(pg, nr, 0);
  Node n;
  x.child = root;
  n.e.push_back(x);
  n.right = right;
  StoreNode(pg.Page(), n);
  pg.Dirty();
  PutU32(Hdr() + ntxh::Root, nr);
}

// Returns true when this page split: x then holds the separator (child: this page) and right
// the new page.
bool TXdNTXIndex::InsertIn(uint32_t off, Entry& x, uint32_t& right, int depth) {
  int p, cnt;
  uint32_t ch;
  {
    NTX_PAGE(pg, off, depth);
    const uint8_t* pp = pg.Page();
    cnt = GetU16(pp);
    auto after = [&](int k) {
      const int c = CmpNew(reinterpret_cast<const uint8_t*>(x.key.data()), KeyAt(pp, k));
      return c > 0 || (c == 0 && RecAt(pp, k) < x.rec);
    };
    if (cnt == 0 || !after(0)) {
      p = 0;
    } else {
      int lo = 0, hi = cnt;
      while ((hi - lo) / 2 != 0) {
        const int mid = (lo + hi) / 2;
        if (after(mid))
          lo = mid;
        else
          hi = mid;
      }
      p = hi;
    }
    ch = CheckChild(ChildAt(pp, p));
  }
  uint32_t carried = 0;
  if (ch) {
    if (!InsertIn(ch, x, carried, depth + 1)) return false;
  }
  bool split = false;
  Entry sep;
  PlaceEntry(off, x, p, carried, sep, right, split);
  if (split) x = sep;
  return split;
}

void TXdNTXIndex::PlaceEntry(uint32_t off, const Entry& x, int p, uint32_t carried, Entry& sep,
                             uint32_t& right, bool& split) {
  NTX_PAGE(pg, off, 0);
  uint8_t* page = pg.Page();
  const int cnt = GetU16(page);
  if (cnt < geo_.maxItems) {
    // Rotate the slot table: the first spare slot takes the new entry at p.
    const uint16_t spare = GetU16(page + 2 + 2 * (cnt + 1));
    std::memmove(page + 2 + 2 * (p + 1), page + 2 + 2 * p, size_t(2 * (cnt + 1 - p)));
    PutU16(page + 2 + 2 * p, spare);
    uint8_t* it = page + spare;
    PutU32(it, x.child);
    PutU32(it + 4, x.rec);
    std::memcpy(it + 8, x.key.data(), size_t(geo_.keySize));
    PutU16(page, uint16_t(cnt + 1));
    if (carried) PutU32(Item(page, p + 1), carried);
    pg.Dirty();
    split = false;
    return;
  }
  // Split: of the 2h + 1 entries, h stay, the next goes up, h move to a new page.
  Node all = LoadNode(page);
  Entry in = x;
  all.e.insert(all.e.begin() + p, in);
  if (carried) {
    if (size_t(p + 1) < all.e.size())
      all.e[size_t(p + 1)].child = carried;
    else
      all.right = carried;
  }
  const int h = geo_.halfPage;
  Node left, rightNode;
  left.e.assign(all.e.begin(), all.e.begin() + h);
  left.right = all.e[size_t(h)].child;
  sep = all.e[size_t(h)];
  rightNode.e.assign(all.e.begin() + h + 1, all.e.end());
  rightNode.right = all.right;
  const uint32_t uses = pg.Node()->Buffer->UseCount;
  const uint32_t nOff = AllocatePage();
  {
    TNtxPin np(cache_, Stream(), nOff);
    StoreNode(np.Page(), rightNode);
    np.Dirty();
    np.Node()->Buffer->UseCount = uses / 2;
  }
  StoreNode(page, left);
  pg.Dirty();
  pg.Node()->Buffer->UseCount = uses / 2;
  sep.child = off;
  right = nOff;
  split = true;
}

// ---- deletion ----

void TXdNTXIndex::DeleteKey(const std::string& key, int recNo) {
  if (!IsOpen()) return;
  Entry x;
  x.rec = uint32_t(recNo);
  x.key = FitKey(key);
  BeginWalk();
  // Rebalancing re-reads siblings and the page being searched is fetched once per entry.
  visitBudget_ *= geo_.maxItems + 8;
  if (DeleteKeyStyle == TDeleteKeyStyle::dksNoRebalance) {
    DeleteNoRebalance(Root(), 0, 0, x.key, x.rec, 0);
    return;
  }
  TranslateKey(x.key, true);
  DeleteClipper(Root(), x, 0);
}

bool TXdNTXIndex::DeleteClipper(uint32_t off, const Entry& x, int depth) {
  Node n;
  {
    NTX_PAGE(pg, off, depth);
    n = LoadNode(pg.Page());
  }
  const int cnt = int(n.e.size());
  for (int i = 0; i < cnt; ++i) {
    const int c = CmpNew(reinterpret_cast<const uint8_t*>(x.key.data()),
                         reinterpret_cast<const uint8_t*>(n.e[size_t(i)].key.data()));
    if (c > 0) continue;
    const uint32_t ch = CheckChild(n.e[size_t(i)].child);
    if (ch) {
      const bool ok = DeleteClipper(ch, x, depth + 1);
      Rebalance(off, i);
      if (ok) return true;
      // Nothing was removed below, so nothing moved here either; refresh the copy anyway.
      NTX_PAGE(pg, off, depth);
      n = LoadNode(pg.Page());
      if (i >= int(n.e.size())) return false;
    }
    if (c == 0 && n.e[size_t(i)].rec == x.rec) {
      if (ch) {
        // Replace by the predecessor, then take the predecessor out of the subtree.
        Entry pred;
        uint32_t q = ch;
        for (int d = depth + 1;; ++d) {
          NTX_PAGE(qp, q, d);
          const int qc = GetU16(qp.Page());
          const uint32_t r = CheckChild(ChildAt(qp.Page(), qc));
          if (!r) {
            if (!qc) Damaged("empty leaf");
            pred.rec = RecAt(qp.Page(), qc - 1);
            pred.key.assign(reinterpret_cast<const char*>(KeyAt(qp.Page(), qc - 1)),
                            size_t(geo_.keySize));
            break;
          }
          q = r;
        }
        {
          NTX_PAGE(pg, off, depth);
          uint8_t* it = Item(pg.Page(), i);
          PutU32(it + 4, pred.rec);
          std::memcpy(it + 8, pred.key.data(), size_t(geo_.keySize));
          pg.Dirty();
        }
        DeleteClipper(ch, pred, depth + 1);
        Rebalance(off, i);
      } else {
        NTX_PAGE(pg, off, depth);
        n.e.erase(n.e.begin() + i);
        StoreNode(pg.Page(), n);
        pg.Dirty();
      }
      return true;
    }
    if (c < 0) return false;
  }
  if (const uint32_t ch = CheckChild(n.right)) {
    const bool ok = DeleteClipper(ch, x, depth + 1);
    Rebalance(off, cnt);
    return ok;
  }
  return false;
}

void TXdNTXIndex::Rebalance(uint32_t parent, int q) {
  const int h = geo_.halfPage;
  Node R;
  {
    NTX_PAGE(pg, parent, 0);
    R = LoadNode(pg.Page());
  }
  if (q > int(R.e.size())) return;
  auto childOf = [&](int k) { return k < int(R.e.size()) ? R.e[size_t(k)].child : R.right; };
  auto setChild = [&](int k, uint32_t v) {
    if (k < int(R.e.size()))
      R.e[size_t(k)].child = v;
    else
      R.right = v;
  };
  const uint32_t qOff = CheckChild(childOf(q));
  if (!qOff) return;
  Node Q;
  {
    NTX_PAGE(pg, qOff, 0);
    Q = LoadNode(pg.Page());
  }
  if (int(Q.e.size()) >= h) return;
  uint32_t sOff = 0;
  bool left = false;
  if (q > 0 && (sOff = CheckChild(R.e[size_t(q - 1)].child)) != 0) {
    left = true;
  } else if (q < int(R.e.size()) && (sOff = CheckChild(childOf(q + 1))) != 0) {
    left = false;
  } else {
    return;
  }
  Node S;
  {
    NTX_PAGE(pg, sOff, 0);
    S = LoadNode(pg.Page());
  }
  bool freeQ = false, freeS = false;
  if (left) {
    Entry& L = R.e[size_t(q - 1)];
    if (int(S.e.size()) > h) {
      const int m = (int(S.e.size()) - h + 1) / 2;
      std::vector<Entry> moved(S.e.end() - (m - 1), S.e.end());
      Entry down = L;
      down.child = S.right;
      moved.push_back(down);
      Q.e.insert(Q.e.begin(), moved.begin(), moved.end());
      const Entry& up = S.e[S.e.size() - size_t(m)];
      L.rec = up.rec;
      L.key = up.key;
      S.right = up.child;
      S.e.resize(S.e.size() - size_t(m));
    } else {
      Entry down = L;
      down.child = S.right;
      S.e.push_back(down);
      S.e.insert(S.e.end(), Q.e.begin(), Q.e.end());
      S.right = Q.right;
      R.e.erase(R.e.begin() + (q - 1));
      setChild(q - 1, sOff);
      freeQ = true;
    }
  } else {
    Entry& E = R.e[size_t(q)];
    if (int(S.e.size()) > h) {
      const int m = (int(S.e.size()) - h + 1) / 2;
      Entry down = E;
      down.child = Q.right;
      Q.e.push_back(down);
      Q.e.insert(Q.e.end(), S.e.begin(), S.e.begin() + (m - 1));
      const Entry up = S.e[size_t(m - 1)];
      Q.right = up.child;
      E.rec = up.rec;
      E.key = up.key;
      S.e.erase(S.e.begin(), S.e.begin() + m);
    } else {
      Entry down = E;
      down.child = Q.right;
      Q.e.push_back(down);
      Q.e.insert(Q.e.end(), S.e.begin(), S.e.end());
      Q.right = S.right;
      R.e.erase(R.e.begin() + q);
      setChild(q, qOff);
      freeS = true;
    }
  }
  auto store = [&](uint32_t off, const Node& n) {
    NTX_PAGE(pg, off, 0);
    StoreNode(pg.Page(), n);
    pg.Dirty();
  };
  store(parent, R);
  if (!freeQ) store(qOff, Q);
  if (!freeS) store(sOff, S);
  if (freeQ) FreePage(qOff);
  if (freeS) FreePage(sOff);
  if (R.e.empty() && parent == GetU32(Hdr() + ntxh::Root)) {
    PutU32(Hdr() + ntxh::Root, R.right);
    FreePage(parent);
  }
}

void TXdNTXIndex::FreeIfEmpty(uint32_t off, uint32_t parent, int pos) {
  if (!parent) return;
  {
    NTX_PAGE(pg, off, 0);
    if (GetU16(pg.Page()) != 0 || ChildAt(pg.Page(), 0) != 0) return;
  }
  FreePage(off);
  NTX_PAGE(pp, parent, 0);
  PutU32(Item(pp.Page(), pos), 0);
  pp.Dirty();
}

void TXdNTXIndex::EraseEntry(uint32_t off, int depth, int i) {
  NTX_PAGE(pg, off, depth);
  Node n = LoadNode(pg.Page());
  n.e.erase(n.e.begin() + i);
  StoreNode(pg.Page(), n);
  pg.Dirty();
}

bool TXdNTXIndex::DeleteNoRebalance(uint32_t off, uint32_t parent, int posInParent,
                                    const std::string& key, uint32_t rec, int depth) {
  int cnt;
  {
    NTX_PAGE(pg, off, depth);
    cnt = GetU16(pg.Page());
  }
  for (int i = 0; i < cnt; ++i) {
    int c;
    uint32_t ch, r;
    {
      NTX_PAGE(pg, off, depth);
      c = CmpSearch(key, KeyAt(pg.Page(), i), 0);
      ch = CheckChild(ChildAt(pg.Page(), i));
      r = RecAt(pg.Page(), i);
    }
    if (c > 0) continue;
    if (ch) {
      const bool ok = DeleteNoRebalance(ch, off, i, key, rec, depth + 1);
      FreeIfEmpty(off, parent, posInParent);
      if (ok) return true;
    }
    if (c == 0 && r == rec) {
      if (ch) {
        // Take the predecessor out of the subtree, freeing pages left empty on the way.
        std::vector<std::pair<uint32_t, int>> path;  // page, position in its parent
        uint32_t q = ch, qParent = off;
        int qPos = i;
        Entry pred;
        for (int d = depth + 1;; ++d) {
          NTX_PAGE(qp, q, d);
          path.push_back({q, qPos});
          const int qc = GetU16(qp.Page());
          const uint32_t next = CheckChild(ChildAt(qp.Page(), qc));
          if (!next) {
            if (qc) {
              pred.rec = RecAt(qp.Page(), qc - 1);
              pred.key.assign(reinterpret_cast<const char*>(KeyAt(qp.Page(), qc - 1)),
                              size_t(geo_.keySize));
              Node n = LoadNode(qp.Page());
              n.e.pop_back();
              StoreNode(qp.Page(), n);
              qp.Dirty();
            }
            break;
          }
          qParent = q;
          qPos = qc;
          q = next;
        }
        (void)qParent;
        for (size_t k = path.size(); k-- > 0;)
          FreeIfEmpty(path[k].first, k ? path[k - 1].first : off, path[k].second);
        if (!pred.key.empty()) {
          NTX_PAGE(pg, off, depth);
          uint8_t* it = Item(pg.Page(), i);
          PutU32(it + 4, pred.rec);
          std::memcpy(it + 8, pred.key.data(), size_t(geo_.keySize));
          pg.Dirty();
        } else {
          EraseEntry(off, depth, i);
        }
      } else {
        EraseEntry(off, depth, i);
        FreeIfEmpty(off, parent, posInParent);
      }
      return true;
    }
    if (c < 0) return false;
  }
  uint32_t ch;
  {
    NTX_PAGE(pg, off, depth);
    ch = CheckChild(ChildAt(pg.Page(), cnt));
  }
  bool ok = false;
  if (ch) ok = DeleteNoRebalance(ch, off, cnt, key, rec, depth + 1);
  FreeIfEmpty(off, parent, posInParent);
  return ok;
}

// ---- fills ----
// The fills follow the index with the stepping operations; the current entry is restored
// where the walk must not move it.

void TXdNTXIndex::ReadRecord(FillState& f, uint32_t rec, int slot) {
  uint8_t* dst = f.buffer + size_t(slot) * size_t(f.recordSize);
  const int64_t pos = int64_t(f.headerLength) + int64_t(rec - 1) * f.recordSize;
  if (rec >= 1 && f.stream->Seek(pos, 0) >= 0 && f.stream->Read(dst, f.recordSize) == f.recordSize)
    if (TXdDBFCrypt* c = ActiveCrypt()) c->DecryptRecord(rec, dst, f.recordSize);
  f.recNos[slot] = int32_t(rec);
}

bool TXdNTXIndex::BeyondHi(const std::string& ansiKey) {
  if (!range_.Active() || range_.HiKey.empty()) return false;
  const unsigned n = unsigned(std::min<size_t>(range_.HiKey.size(), size_t(geo_.keySize)));
  std::string k = ansiKey;
  k.resize(std::max<size_t>(k.size(), n), '\0');
  return CompareKeys(reinterpret_cast<const uint8_t*>(range_.HiKey.data()),
                     reinterpret_cast<const uint8_t*>(k.data()), n) < 0;
}

bool TXdNTXIndex::BeforeLo(const std::string& ansiKey) {
  if (!range_.Active() || range_.LoKey.empty()) return false;
  return CmpSearch(range_.LoKey, reinterpret_cast<const uint8_t*>(ansiKey.data()), 0) > 0;
}

int TXdNTXIndex::FillNextBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount,
                                    int recordSize, int32_t* recNos, int headerLength) {
  FillState f{&stream, buffer, bufferCount, recordSize, headerLength, 0, recNos};
  return FillSteps(f, true);
}

int TXdNTXIndex::FillPriorBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount,
                                     int recordSize, int32_t* recNos, int headerLength) {
  FillState f{&stream, buffer, bufferCount, recordSize, headerLength, 0, recNos};
  return FillSteps(f, false);
}

// The records of the entries after (before) the current one, up to the end of the range; the
// prior ones fill the buffer from its end. The current entry stays.
int TXdNTXIndex::FillSteps(FillState& f, bool forward) {
  if (f.bufferCount <= 0 || !IsOpen()) return 0;
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  while (f.count < f.bufferCount && (forward ? NextKey() : PriorKey()) == grOK) {
    if (forward ? BeyondHi(curKey_) : BeforeLo(curKey_)) break;
    ReadRecord(f, curRec_, forward ? f.count++ : f.bufferCount - 1 - f.count++);
  }
  curKey_ = key;
  curRec_ = rec;
  return f.count;
}

int TXdNTXIndex::FillFirstBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount,
                                     int recordSize, int32_t* recNos, int headerLength) {
  if (bufferCount <= 0 || !IsOpen()) return 0;
  FillState f{&stream, buffer, bufferCount, recordSize, headerLength, 0, recNos};
  if (range_.Active()) {
    FindKeyPosition(range_.LoKey, true);
    if (!found_) return 0;
    const std::string ansi =
        ToAnsi(reinterpret_cast<const uint8_t*>(foundKey_.data()), unsigned(foundKey_.size()));
    if (!range_.LoKey.empty() &&
        CompareKeys(reinterpret_cast<const uint8_t*>(ansi.data()),
                    reinterpret_cast<const uint8_t*>(range_.LoKey.data()),
                    unsigned(std::min(range_.LoKey.size(), ansi.size()))) < 0)
      return 0;
    if (BeyondHi(ansi) || range_.HiKey.empty()) return 0;
    curKey_ = ansi;
    curRec_ = foundRec_;
    ReadRecord(f, curRec_, 0);
    return 1 + FillNextBufRecords(stream, buffer + recordSize, bufferCount - 1, recordSize,
                                  recNos + 1, headerLength);
  }
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  for (Res r = FirstKey(); r == grOK && f.count < bufferCount; r = NextKey())
    ReadRecord(f, curRec_, f.count++);
  curKey_ = key;
  curRec_ = rec;
  return f.count;
}

bool TXdNTXIndex::RangeLastEntry() {
  // A soft search for the last key starting with HiKey gives, when none does, the first key
  // beyond it, or nothing when every key lies below it: the range then ends on the entry
  // before that key, or on the index's last one.
  FindLastKeyPosition(range_.HiKey, true);
  if (found_) {
    curKey_ =
        ToAnsi(reinterpret_cast<const uint8_t*>(foundKey_.data()), unsigned(foundKey_.size()));
    curRec_ = foundRec_;
    if (BeyondHi(curKey_) && PriorKey() != grOK) return false;
  } else if (LastKey() != grOK) {
    return false;
  }
  return !BeforeLo(curKey_) && !BeyondHi(curKey_);
}

int TXdNTXIndex::FillLastBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount,
                                    int recordSize, int32_t* recNos, int headerLength) {
  if (bufferCount <= 0 || !IsOpen()) return 0;
  FillState f{&stream, buffer, bufferCount, recordSize, headerLength, 0, recNos};
  if (range_.Active() && !range_.LoKey.empty()) {
    if (range_.HiKey.empty() || !RangeLastEntry()) return 0;
    ReadRecord(f, curRec_, bufferCount - 1);
    return 1 +
           FillPriorBufRecords(stream, buffer, bufferCount - 1, recordSize, recNos, headerLength);
  }
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  for (Res r = LastKey(); r == grOK && f.count < bufferCount; r = PriorKey())
    ReadRecord(f, curRec_, bufferCount - 1 - f.count++);
  curKey_ = key;
  curRec_ = rec;
  return f.count;
}

bool TXdNTXIndex::SubIndex(const std::string& loKey, const std::string& hiKey) {
  if (!IsOpen()) return false;
  ReaderLock lock(*this);
  if (!lock.ok) return false;
  if (hiKey.empty()) return true;
  const std::string key = curKey_;
  const uint32_t rec = curRec_;
  Res r;
  if (loKey.empty()) {
    r = FirstKey();
  } else {
    FindKeyPosition(loKey, true);
    r = grEOF;
    if (found_) {
      curKey_ = ToAnsi(reinterpret_cast<const uint8_t*>(foundKey_.data()), unsigned(geo_.keySize));
      curRec_ = foundRec_;
      r = CmpSearch(loKey, reinterpret_cast<const uint8_t*>(curKey_.data()),
                    unsigned(std::min<size_t>(loKey.size(), size_t(geo_.keySize)))) > 0
              ? grEOF
              : grOK;
    }
  }
  const unsigned nhi = unsigned(std::min<size_t>(hiKey.size(), size_t(geo_.keySize)));
  for (; r == grOK; r = NextKey()) {
    if (CmpSearch(hiKey, reinterpret_cast<const uint8_t*>(curKey_.data()), nhi) < 0) break;
    if (OnSubIndex) {
      std::string item = curKey_;
      TranslateKey(item, true);
      int stop = 0;
      OnSubIndex(*this, item, curRec_, stop);
      if (stop == 1) break;
    }
  }
  curKey_ = key;
  curRec_ = rec;
  return true;
}

}  // namespace dbfengine
