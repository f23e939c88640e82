// TMdxFile: one open MDX file (see mdxformat.h for its layout) with its tags, its page cache
// and its file lock; TMdxTag: the B-tree of one tag with a cursor.
//
// Update protocol (every change of keys):
//   Lock  ->  BeginUpdate  ->  Insert / Remove / Build ...  ->  EndUpdate  ->  Unlock
// BeginUpdate writes the "update under way" byte of the header before any page changes;
// EndUpdate writes every changed page, then the header with the byte cleared. A process
// killed in between leaves the byte set, and the next Open reports the file as damaged so
// that it is rebuilt: a half-written tree is never read as a good one. Under a lock an
// operation keeps (SetKeepLocks) that header waits for the lock to go or the next update, which
// then finds the byte still set: no station reads the file in between.
//
// The cache holds decoded nodes, each owned by the tag that first reached it. A file shared
// with other stations drops it at every outermost Lock when another station changed the file;
// an exclusive one keeps it. Changed nodes are listed apart, so EndUpdate writes only those.
// The cache is bounded: past its limit the least recently used clean nodes go (inside an
// update the changed ones are written first, which the "update under way" byte covers).
// Nodes are evicted only at the start of a public operation, never under a reference.
// Every page read is checked against the file and against the tag that reaches it; anything
// a writer never produces raises EDbeError(DamagedIndex), and a walk never enters more nodes
// than the file has blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dbe/mdxformat.h"

namespace dbfengine {
class TProxyStream;
}

namespace dbe {

class TMdxFile;

struct TMdxTagDef {
  std::string name;           // at most 10 characters, stored upper case
  std::string keyExpression;  // in the table's code page
  std::string forExpression;  // empty: every record
  char keyType = 'C';         // 'C', 'N' or 'D'
  int keyLength = 0;          // 'C': 1..100; 'N' and 'D' take their fixed lengths
  bool unique = false;
  bool descending = false;
};

struct TMdxNode {
  uint32_t page = 0;
  bool leaf = true;
  int n = 0;
  int keyLength = 0;          // of the tag the node belongs to
  int owner = -1;             // slot of that tag
  uint64_t used = 0;          // the file's use tick at the last access (eviction order)
  std::vector<uint32_t> ptr;  // leaf: n record numbers; branch: n + 1 child pages
  std::string keys;           // n keys of the tag's key length
  bool dirty = false;
};

class TMdxTag {
 public:
  TMdxTag(TMdxFile& file, int slot, const TMdxTagEntry& entry, const TMdxTagHeader& header);
  TMdxTag(const TMdxTag&) = delete;
  TMdxTag& operator=(const TMdxTag&) = delete;

  const std::string& Name() const { return entry_.name; }
  const TMdxTagHeader& Header() const { return header_; }
  int KeyLength() const { return header_.keyLength; }
  char KeyType() const { return header_.keyType; }
  bool Unique() const { return header_.unique; }
  bool Descending() const { return header_.Descending(); }

  // Key order of the tag (descending reverses it). len < key length compares a prefix.
  int Compare(const uint8_t* a, const uint8_t* b, int len) const;

  // ---- changes (inside BeginUpdate/EndUpdate) ----
  // False, with nothing changed, when the tag is unique and already holds the key.
  bool Insert(const uint8_t* key, uint32_t recNo);
  // False when the pair is not in the tag.
  bool Remove(const uint8_t* key, uint32_t recNo);
  // Replaces the tree by one built from pairs already in tag order (bottom-up, full nodes).
  void BuildSorted(const std::vector<std::pair<std::string, uint32_t>>& pairs);

  // ---- cursor ----
  bool First();
  bool Last();
  bool Next();
  bool Prior();
  // Positions on the first key not below key (its first len bytes); false past the end.
  bool SeekGE(const uint8_t* key, int len);
  // Positions on the pair; false when it is not there.
  bool Locate(const uint8_t* key, uint32_t recNo);
  // The record of the first pair with exactly key (0: none); the cursor stays where it was.
  uint32_t RecordOf(const uint8_t* key);
  // The records of the pairs with exactly key, at most most of them, in tag order; the
  // cursor stays where it was.
  std::vector<uint32_t> RecordsOf(const uint8_t* key, size_t most);
  bool Positioned() const { return positioned_; }
  // A level of the cursor's path: a page and the entry it stands on there.
  struct Step {
    uint32_t page;
    int idx;
  };
  // The cursor as it stands, to be put back after a search that missed (or a probe): cheaper
  // than finding the pair again, and exact while nothing changed the file (its generation is
  // the same).
  struct TCursorMark {
    std::vector<Step> path;
    uint64_t gen = 0;
    bool positioned = false;
    std::string key;
    uint32_t rec = 0;
    int walkDir = 0;
    uint32_t walkSteps = 0;
  };
  // False when the cursor stands on no pair, or on one a change to the file may have moved.
  bool MarkCursor(TCursorMark& mark) const;
  // False, with the cursor as it is, when the file changed since the mark.
  bool BackToMark(const TCursorMark& mark);
  const std::string& CurrentKey() const { return curKey_; }
  uint32_t CurrentRec() const { return curRec_; }

  // Walks the whole tree and checks it (page bounds, key order, no page twice). False with a
  // reason when it is damaged; pairs receives the keys in order when given.
  bool Verify(std::string* reason, std::vector<std::pair<std::string, uint32_t>>* pairs);
  // Number of keys (a full walk); the cursor stays where it was.
  int64_t KeyCount();

 private:
  friend class TMdxFile;
  TMdxNode& Node(uint32_t page);
  bool Revalidate();
  // Counts a node entered by a cursor walk in direction dir; raises when a walk in one
  // direction enters more nodes than the file has blocks (a page reached twice).
  void CountStep(int dir);
  bool SettleForward();
  bool SettleBackward();
  void Capture();
  // Where key goes among node's keys: the first not below it, or with after set the first above
  // it. len < key length compares a prefix.
  int Position(const TMdxNode& node, const uint8_t* key, int len, bool after) const;
  // Inserts into the subtree; on a split sets sep (largest key of page) and newPage.
  bool InsertInto(uint32_t page, const uint8_t* key, uint32_t recNo, int depth, std::string& sep,
                  uint32_t& newPage);
  void RemoveChild(size_t level, int idx);
  void MergeLeaf(size_t level);
  void CollapseRoot();
  // The checks of every page read before it is used (its key count, a leaf's record numbers,
  // a branch's children); answers its key count, leaf set.
  uint32_t CheckPage(const uint8_t* buf, uint32_t page, bool& leaf) const;
  // A page read for KeyCount, checked as Node checks it: its keys (0 for a branch), its
  // children appended to children.
  int64_t CountPage(const uint8_t* buf, uint32_t page, std::vector<uint32_t>& children);
  static constexpr uint32_t kCountGap = 8;                  // blocks
  static constexpr int64_t kCountRun = int64_t(256) << 10;  // bytes
  // The pages of the tree, each once; raises on a damaged tree.
  void CollectTree(uint32_t page, int depth, std::vector<uint32_t>& pages);
  void SetRoot(uint32_t page);

  TMdxFile& file_;
  int slot_;
  TMdxTagEntry entry_;
  TMdxTagHeader header_;
  bool headerDirty_ = false;
  // cursor: path from the root; valid while gen_ equals the file's generation
  std::vector<Step> path_;
  uint64_t gen_ = 0;
  int walkDir_ = 0;  // direction of the walk under way (0: none since the last reset)
  uint32_t walkSteps_ = 0;
  bool positioned_ = false;
  std::string curKey_;
  uint32_t curRec_ = 0;
  TCursorMark probeSaved_;  // the cursor RecordsOf puts back after its probe
  // The nodes Node found last, by page (direct-mapped), valid while the file's evictions_ is
  // recentAt_: a search goes down the same few upper nodes time after time.
  struct TRecent {
    uint32_t page = 0;  // 0: none (page 0 is the file header, never a node)
    TMdxNode* node = nullptr;
  };
  static constexpr size_t kRecent = 64;
  TRecent recent_[kRecent];
  uint64_t recentAt_ = ~uint64_t(0);
  void SaveCursor(TCursorMark& mark) const;
  void RestoreCursor(const TCursorMark& mark);
};

class TMdxFile {
 public:
  // stream: borrowed, open on the .MDX file; must outlive this object.
  explicit TMdxFile(dbfengine::TProxyStream& stream);
  ~TMdxFile();
  TMdxFile(const TMdxFile&) = delete;
  TMdxFile& operator=(const TMdxFile&) = delete;

  // Writes an empty file (header, no tags) over the stream's content.
  void Create(const std::string& tableName);
  // Reads and checks the header, the tag table and every tag header (under the lock).
  void Open();
  // Shared files drop their cache at every outermost Lock; exclusive ones keep it.
  void SetShared(bool shared) { shared_ = shared; }
  bool Shared() const { return shared_; }

  int TagCount() const { return static_cast<int>(tags_.size()); }
  TMdxTag& Tag(int i) { return *tags_[i]; }
  TMdxTag* FindTag(const std::string& name);  // case-insensitive
  // Adds an empty tag (inside BeginUpdate/EndUpdate). Raises on a duplicate name, a full
  // tag table or a bad definition.
  TMdxTag& AddTag(const TMdxTagDef& def);
  const TMdxFileHeader& Header() const { return header_; }

  // File lock (a byte-range lock through the stream), counted. False when another station
  // holds it after the retries.
  bool Lock();
  void Unlock();
  // One attempt, no waiting (a batch taking the file for itself).
  bool TryLock();
  // Inside an operation that keeps its index locks (syncscope.h), the outermost Unlock keeps
  // the file's lock until the operation locks another file or ends: the next Lock costs no
  // system call and no header read, since no other station can have changed the file.
  // ReleaseKept lets it go.
  void ReleaseKept();
  // Whether an Unlock on this thread keeps the lock now: the scopes set it (an operation scope
  // open, and no batch).
  static void SetKeepLocks(bool keep);
  // Lets go of every lock kept on this thread; true when there was any.
  static bool ReleaseAllKept();
  // What the headers left to a kept lock's end could not write (their indexes stay marked, to
  // be rebuilt before they are read); empty when all were written. Cleared.
  static std::string TakeLeftMarked();
  // The lock is held (in use or kept) since a Lock that read the header.
  bool HoldsLock() const { return lockCount_ > 0 || kept_; }
  // Called before Lock takes the file's lock from none held (the table lets another table of
  // its thread that holds the file go first).
  void SetBeforeLock(std::function<void()> fn) { beforeLock_ = std::move(fn); }
  // Told true once the file's lock is taken, false just before it is let go.
  void SetOnLockHeld(std::function<void(bool)> fn) { onLockHeld_ = std::move(fn); }
  int LockCount() const { return lockCount_; }
  // Called with each range (offset, length) just before it is written (a hold's journal saves
  // what was there).
  void SetBeforeWrite(std::function<void(int64_t, int64_t)> fn) { beforeWrite_ = std::move(fn); }
  // Called when the lock finds the header marked "update under way": answers true when it put
  // the file back as it was before the interrupted update (the header is then read again).
  void SetOnInterrupted(std::function<bool()> fn) { onInterrupted_ = std::move(fn); }
  // The ranges the EndUpdate under way will write (changed pages, tag headers, file header).
  std::vector<std::pair<int64_t, int64_t>> PendingWrites() const;
  // While on (a lock is kept the whole time), EndUpdate leaves the update open: changed pages
  // and the header are written once, by the EndUpdate after it is turned off.
  void SetHoldUpdates(bool on) {
    holdUpdates_ = on;
    if (on) undoable_ = false;  // a hold's own journal puts its pages back
  }
  void BeginUpdate();
  // Writes the new pages (past the file's end) first, then the pages in place, each one's old
  // bytes kept before it is overwritten. When a write fails (a full disk, a file-size limit,
  // an I/O error) the file is put back as BeginUpdate found it: the old bytes written back,
  // what was appended cut, the header restored; UpdateUndone answers true until the next
  // BeginUpdate. When that fails too (or the update was a hold's), the mark stays for a
  // rebuild and the error says so. Raises EDbeError(WriteFailed) either way.
  void EndUpdate();
  bool Updating() const { return updating_; }
  bool UpdateUndone() const { return undone_; }
  // An operation that failed half-way through its update (its keys half in): the file put
  // back as BeginUpdate found it, as a refused EndUpdate does. Not for a hold's update, which
  // its journal puts back.
  void AbandonUpdate() {
    if (updating_ && !holdUpdates_) UndoUpdate();
  }
  // ---- a batch hold shared by the tables of one file on one thread ----
  // The lock is counted as held by another handle of this process: no system call now, none
  // at the unlock either. The cache is dropped: the holder's state comes with TakeFrom.
  void AdoptLock();
  // Takes over the state of other, a TMdxFile on the same file written last: its header, its
  // tag headers and its changed pages (moved here, still to be written); the pages it wrote
  // are dropped here, to be read again.
  void TakeFrom(TMdxFile& other);
  // The update left open under a shared hold was ended by another handle: forgets it, with
  // the cache.
  void ForgetHeldUpdate();
  // Cache cap in nodes (0: no cap).
  void SetCacheLimit(size_t nodes) { cacheLimit_ = nodes; }
  size_t CachedNodes() const { return cache_.size(); }
  // About 1 KiB a node: a few tens of MiB at most per open file, and the upper levels of
  // every tag of a table of millions of records stay in memory.
  static constexpr size_t kDefaultCacheLimit = 16384;

  // Byte offset of the file lock, beyond any page (dBASE readers ignore it).
  static constexpr int64_t kLockOffset = 0x7FFFFFFE;

 private:
  friend class TMdxTag;
  // Lock (wait: with its retries) or TryLock.
  bool TakeLock(bool wait);
  // The lock just taken: counts it and reads what another station changed.
  bool Locked();
  bool Taken();  // after the file's lock is taken: the owner told, the lock counted
  void LetGo();  // the owner told, the file's lock let go
  // Reads the header under the lock; a failed read lets the lock go.
  void ReloadLocked();
  // Takes the kept lock back into use; false when none is kept.
  bool TakeKept();
  TMdxNode& NewNode(bool leaf, int keyLength, int owner);
  // Marks a node changed (listed once until it is written).
  void Touch(TMdxNode& node);
  // Called before a node in place is changed: while it is clean it holds what its page does,
  // which becomes the page's old image without a read.
  void KeepClean(const TMdxNode& node);
  // The node's page as it is written (kMdxBlockLength bytes).
  static void EncodeNode(const TMdxNode& node, uint8_t* block);
  void WriteDirty();
  // Brings the cache back under its limit; call only where no node reference is held.
  void Trim();
  bool IsTagHeaderPage(uint32_t page) const;
  void FreePage(uint32_t page);
  uint32_t AllocPage();
  bool OnDisk() const;
  void ReadBlock(uint32_t page, uint8_t* buf);
  // count blocks side by side from page (each checked against the file), with one read.
  void ReadBlocks(uint32_t page, uint8_t* buf, size_t count);
  void WriteBlock(uint32_t page, const uint8_t* buf);
  // count blocks side by side from page, with one write; nodes[i] (if given) the node the
  // i-th block encodes.
  void WriteBlocks(uint32_t page, const uint8_t* buf, size_t count,
                   const TMdxNode* const* nodes = nullptr);
  // One positioned write; the bytes written (-1: none). No old image is kept.
  int64_t WriteAt(int64_t at, const uint8_t* buf, int64_t length);
  // The same on disk, its record in the station's log only the ranges (offset from `at`,
  // length) given (all of it when null): the rest of what it writes is on the disk or in an
  // earlier record already.
  int64_t WriteLogged(int64_t at, const uint8_t* buf, int64_t length,
                      const std::vector<std::pair<int64_t, int64_t>>* ranges);
  // The ranges of the count blocks of buf, to be written in place at `at` (their first
  // inPlaceLength bytes over pages the update found), that differ from what the file holds,
  // where an old image tells; nodes[i] (or null) the node encoded in the i-th block.
  const std::vector<std::pair<int64_t, int64_t>>& ChangedRanges(int64_t at, const uint8_t* buf,
                                                                size_t count,
                                                                int64_t inPlaceLength,
                                                                const TMdxNode* const* nodes);
  // Adds to logRanges_ those of a page (at base) where now's encoding differs from was's.
  void AddNodeChanges(const TMdxNode& was, const TMdxNode& now, int64_t base);
  // Keeps the bytes now at [at, at + length) of the file as it was before the update, for
  // UndoUpdate, unless a range at `at` is kept already.
  void KeepOldImage(int64_t at, int64_t length);
  // After a write at `at` that put `written` bytes (-1: none): the kept images of the ranges
  // [at, at + length) count what of them was overwritten, all the undo writes back.
  void OldImagesWritten(int64_t at, int64_t length, int64_t written);
  void WriteHeader();
  // The header an update ended with under a kept lock (headerPending_), written now.
  void WritePendingHeader();
  void WriteTagTable();
  void Reload();
  // The tag table in buf (the header block as read) and each tag's header, checked.
  void LoadTags(const uint8_t* buf, const TMdxFileHeader& h);
  void UndoUpdate();
  void DropCache();
  [[noreturn]] void Damaged(const std::string& why) const;
  [[noreturn]] void WriteRefused() const;
  std::string RefusalDetail() const;

  dbfengine::TProxyStream& stream_;
  TMdxFileHeader header_;
  std::vector<std::unique_ptr<TMdxTag>> tags_;
  std::unordered_map<uint32_t, std::unique_ptr<TMdxNode>> cache_;
  // Bumped whenever a node leaves the cache (or is replaced in it): the nodes a tag found last
  // are still there while it stays the same.
  uint64_t evictions_ = 0;
  std::vector<uint32_t> dirty_;  // pages of changed nodes (freed ones are skipped)
  size_t cacheLimit_ = kDefaultCacheLimit;
  uint64_t tick_ = 0;
  uint64_t gen_ = 1;  // bumped by every change and cache drop; cursors compare it
  int lockCount_ = 0;
  bool shared_ = true;
  bool updating_ = false;
  TMdxFileHeader before_;      // the header as BeginUpdate found it
  bool wroteInPlace_ = false;  // a page the file held before the update was written
  bool undone_ = false;
  // The bytes in place the update overwrote, as they were (in the order first written), so
  // that a failed update is put back whole. Kept while undoable_: not for a hold's update (its
  // journal does it), nor past kMaxOldImageBytes (a rebuild then).
  struct TOldImage {
    int64_t at = 0;
    std::vector<uint8_t> bytes;
    size_t written = 0;  // its first bytes overwritten so far
    // A clean node's copy stands for its page's bytes until an undo needs them: encoding
    // every page a post changes only in case the write fails costs more than copying it.
    std::unique_ptr<TMdxNode> node;
  };
  std::vector<TOldImage> oldImages_;
  // Offset of a range kept -> its image; filled only past kImagedScan images, below which a
  // scan of oldImages_ is cheaper than a node per insert.
  std::unordered_map<int64_t, size_t> imaged_;
  static constexpr size_t kImagedScan = 32;
  // The image kept of the range at `at` (-1: none).
  ptrdiff_t FindImage(int64_t at) const;
  void AddImage(TOldImage image);
  // Forgets the old images; their node copies are kept as spares for the next update's.
  void ClearOldImages();
  // Node copies of earlier updates, reused so that a copy reuses their vectors' room.
  std::vector<std::unique_ptr<TMdxNode>> spareNodes_;
  static constexpr size_t kMaxSpareNodes = 64;
  std::vector<uint8_t> run_;  // WriteDirty's pages side by side, its room kept
  std::vector<const TMdxNode*> runNodes_;  // the nodes of WriteDirty's run
  std::vector<std::pair<int64_t, int64_t>> logRanges_;  // of a write, for the station's log
  // The header (bytes up to the tag table) as the file holds it, from its read or write under
  // the lock held now; forgotten when the lock goes or another path writes the file.
  uint8_t headerSeen_[kMdxTagTableOffset] = {};
  bool headerKnown_ = false;
  size_t oldImageBytes_ = 0;
  bool undoable_ = false;
  static constexpr size_t kMaxOldImageBytes = size_t(8) << 20;
  mutable std::string refusal_;  // the detail of the last write refused
  bool holdUpdates_ = false;
  std::function<void()> beforeLock_;
  std::function<void(bool)> onLockHeld_;
  std::function<void(int64_t, int64_t)> beforeWrite_;
  std::function<bool()> onInterrupted_;
  bool tagTableDirty_ = false;
  int64_t fileSize_ = 0;
  bool adopted_ = false;  // the lock is another handle's (AdoptLock)
  bool kept_ = false;     // the lock is held past its use (ReleaseKept)
  // The last update's header (its mark cleared) is still to be written: the file shows the
  // mark set until the lock goes or the next update, which then need not set it again.
  bool headerPending_ = false;
  // Pages changed or written since the last TakeFrom, in no order and maybe more than once:
  // a post writes a score of pages, a batch a pile that is made unique now and then.
  std::vector<uint32_t> changed_;
  size_t changedUnique_ = 0;  // entries of changed_ at its last sort
  void NoteChanged(uint32_t page);
};

}  // namespace dbe
