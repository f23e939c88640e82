// TXdNTXIndex: one Clipper NTX index file (ntxformat.h) as an index of the framework
// (indexbase.h). It binds to a bag named like its file holding one order (TXdNTXBag,
// TXdNTXOrder; the order carries the 1,024-byte header image), reads and writes pages through
// its own cache (ntxcache.h), and shares the file with other processes through a lock byte,
// an update mode and the header's change counter:
//
//   locked reader: FLock, RefreshHeader, walk, FUnLock (a lock held on entry stays held)
//   writer:        FLock, StartUpdate(false), DeleteKey/AddKey, Flush, FUnLock
//   update mode:   off --StartUpdate--> on --Flush--> off; while on, header and pages are
//                  trusted; Flush writes dirty pages and moves the change counter
//
// Keys enter in OEM form (TranslateKey) and leave in ANSI form when KeyTranslate is set.
// Damaged files (bad slot tables, pages outside the file, loops) raise EXdDbfError.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbfengine/indexbase.h"
#include "dbfengine/ntxcache.h"
#include "dbfengine/ntxformat.h"
#include "dbfengine/ntxkeyplan.h"

namespace dbfengine {

class TXdNTXIndex;
class TProxyStream;
class TXdDBFCrypt;
enum class LockProtocolType : uint8_t;

enum class TDeleteKeyStyle : uint8_t { dksClipper, dksNoRebalance };

// What an NTX index needs of its table beyond TXdIndexTable; the indexed table implements it.
class TXdNTXTableAccess {
 public:
  virtual ~TXdNTXTableAccess() = default;
  virtual TProxyStream& NtxRecordStream() = 0;
  virtual int NtxHeaderLength() = 0;
  virtual int NtxRecordSize() = 0;
  virtual int NtxBufferSize() = 0;
  virtual uint16_t NtxAccessMode() = 0;  // TAccessMode bits
  virtual LockProtocolType NtxLockProtocol() = 0;
  virtual int NtxWaitBusyRes() = 0;
  virtual TProxyStreamType NtxStorageType() = 0;
  virtual bool NtxOEM() = 0;
  // OEM to ANSI (toOem false) or back, len bytes; a copy when the table is not OEM.
  virtual void NtxTranslate(const uint8_t* src, uint8_t* dst, unsigned len, bool toOem) = 0;
  // Field values come from this record image (null: the table's own current record).
  virtual void NtxSetEvalRecord(const uint8_t* image) = 0;
  // The table's visibility test of a record (deleted, filter, range).
  virtual bool NtxRecordAccepted(uint32_t recNo) = 0;
  // A key or FOR evaluator over the table's fields.
  virtual std::unique_ptr<TXdIndexExpression> NtxCompile(const std::string& text,
                                                         bool condition) = 0;
  virtual int NtxKeyDecimals(const std::string& /*text*/) { return 0; }
  virtual int NtxKeyWidth(const std::string& /*text*/) { return 0; }
  // The table's cipher settings (null: none; outlives the indexes). While they are active the
  // index pages are stored enciphered and the records a build or fill reads are deciphered.
  virtual TXdDBFCrypt* NtxCrypt() { return nullptr; }
  // The key of a range from the values of the listed fields in partial mode: texts keep their
  // own length and fields not listed add nothing, so the key is a prefix of the keys it
  // covers. Empty when the table cannot build one (the full key is used then).
  virtual std::string NtxPartialKey(const std::string& /*keyExpr*/, const QString& /*fields*/,
                                    const QVariantList& /*values*/) {
    return std::string();
  }
  // Keys read straight from record images for builds (ntxkeyplan.h); null when the key
  // expression needs the evaluator.
  virtual std::unique_ptr<TNtxKeyPlan> NtxKeyPlan(const std::string& /*keyExpr*/) {
    return nullptr;
  }
};

class TXdNTXRange {
 public:
  explicit TXdNTXRange(TXdNTXIndex& owner) : owner_(owner) {}
  bool Active() const { return active_; }
  void SetActive(bool value);
  std::string LoKey, HiKey;
  void Assign(const TXdNTXRange& o);

 private:
  TXdNTXIndex& owner_;
  bool active_ = false;
};

class TXdNTXOrder : public TXdDBFOrder {
 public:
  explicit TXdNTXOrder(TXdDBFOrders& collection);
  bool CreateOrder() override;
  const char* ClassName() const override { return "TXdNTXOrder"; }
  std::array<uint8_t, kNtxPageSize> Header{};
};

class TXdNTXBag : public TXdDBFIndexBag {
 public:
  explicit TXdNTXBag(TXdDBFIndexDefs& collection) : TXdDBFIndexBag(collection) {}
  bool CreateBag() override;
  bool Open() override;
  bool IsOpen() const override { return const_cast<TXdNTXBag*>(this)->Stream().IsOpen(); }
  const char* ClassName() const override { return "TXdNTXBag"; }
  // Hands the bag's file name and storage to its stream (the access mode is the caller's).
  void PrepareBagStream();
  TXdStream* OuterStream = nullptr;  // borrowed, for pstOuterStream
};

// Registers TXdNTXOrder as the order class of NTX definitions (idempotent).
void RegisterNTXOrderClass();
// A bag factory for TXdDBFIndexDefs of kind "TXdNTXBag".
std::unique_ptr<TXdDBFIndexBag> MakeNTXBag(TXdDBFIndexDefs& defs);

class TXdNTXIndex : public TIndex {
 public:
  explicit TXdNTXIndex(TIndexes& collection);
  ~TXdNTXIndex() override;

  // ---- properties ----
  const QString& NTXFileName() const { return fileName_; }
  void SetNTXFileName(const QString& name);
  const QString& KeyExpresion() const { return keyExpr_; }
  void SetKeyExpresion(const QString& text);
  const QString& ForExpresion() const { return forExpr_; }
  void SetForExpresion(const QString& text);
  bool KeyTranslate = true;
  bool Unique() const;
  void SetUnique(bool v);
  bool Desc() const;
  void SetDesc(bool v);
  bool Temp = false;
  TXdNTXRange& NTXRange() { return range_; }
  TCLIPPER_VERSION ClipperVer = TCLIPPER_VERSION::v500;
  void SetCreateNow(bool v);
  TDeleteKeyStyle DeleteKeyStyle = TDeleteKeyStyle::dksClipper;

  void Assign(const TIndex& source) override;
  bool IsDescIndex() const override { return Desc(); }

  // ---- TIndex operations ----
  bool IsRangeActive() override { return range_.Active(); }
  TXdGetResult FirstKey() override;
  TXdGetResult NextKey() override;
  TXdGetResult PriorKey() override;
  TXdGetResult LastKey() override;
  void GetCurrentKey(std::string& key) override { key = curKey_; }
  uint32_t GetCurrentRec() override { return curRec_; }
  QString GetOrder() override;
  void SetOrder(const QString& value) override;
  void DefineBag() override;
  void DefineBagAndOrder() override;
  TXdDBFIndexBag* GetIndexBag() override { return bag_; }
  TXdDBFOrder* GetIndexOrder() override { return order_; }
  void GetHashCode(TXdSorterAbstract* sorter, const uint8_t* item, uint32_t& code) override;
  bool IsEqual(const TIndex* other) override;
  bool Open() override;
  void Close() override;
  // Through the base: the order's destructor may close this index while its bag is being
  // destroyed, when only the base part of the bag is left.
  bool IsOpen() override { return bag_ && static_cast<TXdDBFIndexBag*>(bag_)->IsOpen(); }
  bool SetToRecord() override;
  bool SetToRecord(const std::string& key, int recNo) override;
  bool SetToRecord(int recNo) override;
  bool Seek(const std::string& key, bool softSeek) override;
  bool Seek(const std::string& key, bool softSeek, bool partialKey) override;
  int SeekFirstRecord(const std::string& key, bool softSeek, bool partialKey) override;
  int SeekFields(const QString& keyFields, const QVariant& keyValues, bool softSeek,
                 bool partialKey) override;
  int FindKey(const std::string& key, bool partialKey, bool softSeek, int recNo) override;
  int FindKeyFields(const QString& keyFields, const QVariant& keyValues, bool partialKey) override;
  int FindKeyFields(bool partialKey) override;
  bool SubIndex(const std::string& loKey, const std::string& hiKey) override;
  int FillFirstBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount, int recordSize,
                          int32_t* recNos, int headerLength) override;
  int FillLastBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount, int recordSize,
                         int32_t* recNos, int headerLength) override;
  int FillNextBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount, int recordSize,
                         int32_t* recNos, int headerLength) override;
  int FillPriorBufRecords(TProxyStream& stream, uint8_t* buffer, int bufferCount, int recordSize,
                          int32_t* recNos, int headerLength) override;
  void EvaluteKey(std::string& key) override;
  int MatchKeyFields(const QString& fieldList, int& keyFieldCount) override;
  bool EvaluteFor() override;
  TXdGetResult GetRecordByIndex(int getMode, int& recNo) override {
    return StepByIndex(getMode, recNo);
  }
  TXdGetResult GetFirstByIndex(int& recNo) override;
  TXdGetResult GetLastByIndex(int& recNo) override;
  void First() override { MoveTableBy(FirstKey()); }
  void Next() override { MoveTableBy(NextKey()); }
  void Prior() override { MoveTableBy(PriorKey()); }
  void Last() override { MoveTableBy(LastKey()); }
  bool LastKeyWithRec(std::string& key, int& recNo) override;
  void CreateIndex(bool activate, uint32_t preferableMemory) override;
  void CreateIndexUsingSorter(TXdSorterClass sorterClass, bool activate) override;
  void CreateCompactIndex(int blockBufferSize, bool activate, bool tempFilesBesideIndex) override;
  void Reindex(bool activate) override;
  void SetRangeFields(const QString& fieldList, const QVariant& values) override;
  using TIndex::SetRangeFields;
  bool InRange(const std::string& key) override;
  bool InRange() override;
  bool FLock() override;
  bool FUnLock() override;
  void StartUpdate(bool unlock) override;
  void Flush() override;
  void DeleteKey(const std::string& key, int recNo) override;
  void AddKey(const std::string& key, int recNo) override;
  void Truncate() override;
  void BeginCreateIndexProcess() override;
  void EvaluteAndAddKey(int recNo) override;
  void EndCreateIndexProcess() override;
  bool IsUniqueIndex() override { return Unique(); }
  bool IsForIndex() override { return forActive_; }

  // ---- NTX specifics ----
  void RefreshHeader();
  void ApplyRange();
  bool FindKeyPosition(const std::string& key, bool soft);
  bool FindLastKeyPosition(const std::string& key, bool soft);
  const std::string& FoundKey() const { return foundKey_; }
  uint32_t FoundRec() const { return foundRec_; }
  bool Found() const { return found_; }
  bool UpdateMode() const { return updateMode_; }
  bool LockHeld() const { return lockHeld_; }
  TXdNTXBuffers& Buffers() { return cache_; }
  const uint8_t* HeaderImage() const;
  int KeySize() const { return geo_.keySize; }
  const TNtxGeometry& Geometry() const { return geo_; }
  // Key bytes padded with blanks or cut to the key size.
  std::string FitKey(const std::string& key) const;

 private:
  struct Entry {
    uint32_t child = 0, rec = 0;
    std::string key;  // page form, key size bytes
  };
  struct Node {
    std::vector<Entry> e;
    uint32_t right = 0;
  };
  friend class TNtxWalk;
  TXdNTXTableAccess* Access() const;
  // The table's cipher while it is active, else null.
  TXdDBFCrypt* ActiveCrypt() const;
  // The key of given field values; in partial mode without the pads of short and missing
  // values, so that it is a prefix of the keys it stands for.
  std::string ValuesKey(const QString& fields, const QVariantList& values, bool partial);
  TProxyStream& Stream();
  uint8_t* Hdr();
  void ReadGeometry();
  void CheckHeader();
  void ConfigureCache();
  void SetCurrent(const uint8_t* key, uint32_t rec);
  std::string ToAnsi(const uint8_t* key, unsigned n) const;
  void TranslateKey(std::string& key, bool toOem) const;
  int CmpSearch(const std::string& search, const uint8_t* entryKey, unsigned n);
  int CmpNew(const uint8_t* a, const uint8_t* b);
  [[noreturn]] void Damaged(const char* what) const;
  // Page access with the checks that keep a damaged file from leading outside it.
  uint32_t CheckChild(uint32_t off) const;
  uint32_t Root();
  bool HasEntry(const std::string& key, uint32_t rec);
  bool Follows(const std::string& a, uint32_t ra, const std::string& b, uint32_t rb);
  void Visit(int depth);
  void BeginWalk();
  // Page slot accessors.
  const uint8_t* Item(const uint8_t* p, int k) const { return p + GetU16(p + 2 + 2 * k); }
  uint8_t* Item(uint8_t* p, int k) const { return p + GetU16(p + 2 + 2 * k); }
  uint32_t ChildAt(const uint8_t* p, int k) const { return GetU32(Item(p, k)); }
  uint32_t RecAt(const uint8_t* p, int k) const { return GetU32(Item(p, k) + 4); }
  const uint8_t* KeyAt(const uint8_t* p, int k) const { return Item(p, k) + 8; }
  Node LoadNode(const uint8_t* p) const;
  void StoreNode(uint8_t* p, const Node& n) const;
  // Walks (ntxtree.cpp).
  TXdGetResult EdgeIn(uint32_t off, bool top, int depth, bool first);
  static constexpr int kOtherRecord = -2;
  int CmpCurrent(const uint8_t* page, int k);
  TXdGetResult StepFromCurrent(bool forward);
  TXdGetResult StepKey(bool forward);
  TXdGetResult StepIn(uint32_t off, bool& found, int depth, bool forward);
  void FindPosIn(uint32_t off, const std::string& key, bool soft, bool& exact, bool& softFound,
                 int depth);
  void FindLastIn(uint32_t off, const std::string& key, bool soft, bool& exact, bool& softFound,
                  int depth);
  // A search for the first or the last entry of a key, run under the reader lock from the root.
  using PositionWalk = void (TXdNTXIndex::*)(uint32_t, const std::string&, bool, bool&, bool&, int);
  bool FindPosition(PositionWalk walk, const std::string& key, bool soft);
  // The entry i of the page becomes the found key and record.
  void TakeFound(const uint8_t* page, int i);
  // Makes the last entry inside the active range current; false when the range is empty.
  bool RangeLastEntry();
  bool FindKeyIn(uint32_t off, const std::string& key, unsigned n, bool softSeek, int recNo,
                 int& hit, int depth);
  bool InsertIn(uint32_t off, Entry& x, uint32_t& right, int depth);
  void PlaceEntry(uint32_t off, const Entry& x, int p, uint32_t carried, Entry& sep,
                  uint32_t& right, bool& split);
  void InsertItem(Entry x);
  bool DeleteClipper(uint32_t off, const Entry& x, int depth);
  void Rebalance(uint32_t parent, int q);
  bool DeleteNoRebalance(uint32_t off, uint32_t parent, int posInParent, const std::string& key,
                         uint32_t rec, int depth);
  void FreeIfEmpty(uint32_t off, uint32_t parent, int pos);
  void EraseEntry(uint32_t off, int depth, int i);
  uint32_t AllocatePage();
  void FreePage(uint32_t off);
  // Fills.
  struct FillState {
    TProxyStream* stream;
    uint8_t* buffer;
    int bufferCount, recordSize, headerLength, count = 0;
    int32_t* recNos;
    bool passed = false, stop = false;
  };
  int FillSteps(FillState& f, bool forward);
  void ReadRecord(FillState& f, uint32_t rec, int slot);
  bool BeyondHi(const std::string& ansiKey);
  bool BeforeLo(const std::string& ansiKey);
  // Builds (ntxbuild.cpp).
  std::array<uint8_t, kNtxPageSize> PrepareHeader(const char* op, const std::string& firstKey,
                                                  int counter);
  std::string BlankKey(const char* op);
  // Hands every record's sort key (key size bytes), the key's hash and the record number to
  // add, in file order, skipping records that fail the FOR condition.
  void ReadTableKeys(const char* op,
                     const std::function<void(const uint8_t*, uint32_t, uint32_t)>& add);
  // ReadTableKeys of a plain file whose keys the plan makes, on several threads; false (and
  // nothing handed to add) when the file changes under it.
  bool ReadPlannedKeys(const TNtxKeyPlan& plan, uint32_t total, bool toOem,
                       const std::function<void(const uint8_t*, uint32_t, uint32_t)>& add);
  void StartNewFile(const char* op, const std::array<uint8_t, kNtxPageSize>& header);
  void Reopen(bool activate);
  void Compile();
  void CheckBuildable(const char* op);

  QString fileName_;
  QString keyExpr_, forExpr_;
  TXdNTXRange range_;
  TXdNTXBag* bag_ = nullptr;
  TXdNTXOrder* order_ = nullptr;
  TXdNTXBuffers cache_;
  TNtxGeometry geo_;
  std::unique_ptr<TXdIndexExpression> keyEval_, forEval_;
  bool forActive_ = false;
  std::string curKey_;
  uint32_t curRec_ = 0;
  std::string foundKey_;
  uint32_t foundRec_ = 0;
  bool found_ = false;
  uint32_t fileEnd_ = 0;
  uint32_t limitEnd_ = 0;  // pages at or beyond it are outside the file
  bool updateMode_ = false, savedUpdate_ = false, building_ = false, reindex_ = false,
       lockHeld_ = false, fromSorter_ = false, destroying_ = false;
  bool uniqueMem_ = false, descMem_ = false;
  QString orderMem_;
  int visits_ = 0, visitBudget_ = 0;
  bool exhaustiveWalk_ = false;  // equal keys searched one by one (CmpCurrent)
};

}  // namespace dbfengine
