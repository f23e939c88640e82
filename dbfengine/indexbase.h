// Index framework: the run-time index objects of an open table. TIndexes is the table's
// collection; TIndex is the abstract index whose virtual operations are everything the table
// calls on an index. Every slot has a harmless default (an unimplemented index looks empty and
// unpositioned, nothing raises), so a format overrides only what it supports. Design-time
// definitions (bags and orders) are in indexdefs.h.
//
// Get-result codes of the stepping operations: 0 positioned on a key, 1 before the first key
// (also LastKey on an empty index), 2 after the last key (also FirstKey on an empty index),
// 3 error. The current key changes only on 0.
//
// Brackets every index-file access follows:
//   single operation:  FLock, work, FUnLock (searches take and release the lock themselves and
//                      answer "not found" when FLock fails)
//   key change:        shared table: FLock, StartUpdate(false), DeleteKey/AddKey, Flush, FUnLock;
//                      exclusive or deny-write table: StartUpdate(true) at Open, each change
//                      FLock, keys, FUnLock, and Close flushes
//   build:             BeginCreateIndexProcess, EvaluteAndAddKey per record,
//                      EndCreateIndexProcess (or a sorter build, CreateIndexUsingSorter)
//
// Bag and order split, and how a format plugs in
// ---------------------------------------------
// A bag is one index file: it owns the file's stream, and a driver hangs on it whatever is
// shared by everything in that file (the file lock, the page cache, the header). An order is
// one key order (a tag) stored in a bag. A TIndex is the run-time view of one order: the table
// sees only TIndex and never asks how many orders a file holds.
//
//   NTX (one order per file): TXdNTXIndex binds to a bag named like its file (or BagName)
//   holding exactly one order (DefineBagFor does this); the bag's lock and cache serve that
//   order alone.
//
//   MDX production index (several tags in one file, one lock and page cache per file): the
//   driver derives TXdMDXBag from TXdDBFIndexBag (its Open reads the file header and the tag
//   table, and it owns the one lock and the one page cache of the file) and TXdMDXOrder from
//   TXdDBFOrder (one tag: key and FOR expressions, its root page), registers the order class
//   for kind 3 (TXdDBFIndexDefs::RegisterOrderClass), and creates the collections with the
//   class names "TXdMDXIndex" / "TXdMDXBag" so IndexKind is 3. A TXdMDXIndex is created per
//   tag; its DefineBag finds or opens the one bag of the .MDX file (by BagName, else the file
//   name without folder and extension) and binds to the order whose Name is the index's Name;
//   several indexes share one bag. FLock/FUnLock, StartUpdate/Flush and the page cache go to
//   the bag (so taking the lock through any tag locks the file once, with a count), while
//   FirstKey/NextKey/FindKey/AddKey/DeleteKey walk that tag's own tree. Activation, IndexName,
//   collation, sorter builds and the table's key maintenance need nothing else: the table
//   keeps calling TIndex operations on the active index and AddKey/DeleteKey on all of them,
//   exactly as for NTX.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "dbfengine/collation.h"
#include "dbfengine/indexdefs.h"
#include "dbfengine/sorter.h"

namespace dbfengine {

class TIndex;
class TProxyStream;

enum TXdGetResult : int { grOK = 0, grBOF = 1, grEOF = 2, grError = 3 };

// Ordinal k (1..33) names a hash table of 2^(k-1) buckets for the tree sorters.
enum class TXdHashTypeForTreeSorters : uint8_t {
  httsDefault = 0,
  htts1 = 1,
  htts2,
  htts4,
  htts8,
  htts16,
  htts32,
  htts64,
  htts128,
  htts256,
  htts512,
  htts1024,
  htts4294967296 = 33,
};
// k significant bits in a hash code (mbhc0 .. mbhc32).
using TXdMaxBitsInHashCode = uint8_t;
inline constexpr TXdMaxBitsInHashCode mbhc32 = 32;

// One constant of an "array of constants" argument, tagged with its kind.
struct TVarRec {
  enum Kind : uint8_t {
    vtInteger,
    vtBoolean,
    vtChar,
    vtExtended,
    vtString,  // short string
    vtPointer,
    vtPChar,
    vtObject,
    vtClass,
    vtWideChar,
    vtPWideChar,
    vtAnsiString,
    vtCurrency,
    vtVariant,
    vtInterface,
    vtWideString,
    vtInt64,
  };
  Kind kind;
  QVariant value;
};

// What an index needs of its key and FOR expressions. The expression parser serves it through
// TXdIndexParserExpression (indexbaseexpr.h); tests and other key sources may supply their own.
class TXdIndexExpression {
 public:
  virtual ~TXdIndexExpression() = default;
  // Key bytes of the current record.
  virtual std::string EvaluateKey() = 0;
  // 32-bit hash of the key last evaluated (the sort item's HashCode during builds).
  virtual uint32_t KeyHashCode() const = 0;
  // The FOR condition of the current record.
  virtual bool EvaluateCondition() = 0;
  // Field names the expression references, in expression order.
  virtual std::vector<QString> FieldReferences() const = 0;
  // The key built from given values instead of the record ("A;B" names values by position).
  virtual std::string KeyFromValues(const QString& fieldNames, const QVariantList& values) = 0;
  virtual int KeyLength() const = 0;
};

// What an index needs of its table. The table component implements it.
class TXdIndexTable {
 public:
  virtual ~TXdIndexTable() = default;
  virtual bool IndexTableActive() const = 0;  // open
  virtual bool IndexTableLoading() const { return false; }
  // Open and past its opening: only then may an index move it (the record buffers exist).
  virtual bool IndexTableBrowsable() const { return IndexTableActive(); }
  virtual int IndexTableRecNo() = 0;               // current record number
  virtual void IndexTableSetRecNo(int recNo) = 0;  // moves the table (re-reads the record)
  virtual void IndexTableFirst() = 0;
  virtual int IndexTableRecordCount() = 0;
  // Keys into the table file's character set (ANSI to OEM on an OEM table), len bytes.
  virtual void IndexTableTranslate(const uint8_t* src, uint8_t* dst, unsigned len);
  // The table's index definitions, where indexes find their bags; may be null.
  virtual TXdDBFIndexDefs* IndexTableDefs() { return nullptr; }
};

class TIndexes {
 public:
  using TIndexFactory = std::function<std::unique_ptr<TIndex>(TIndexes&)>;
  // table: borrowed, may be null; must outlive the collection.
  TIndexes(TXdIndexTable* table, const QString& indexClassName, TIndexFactory factory);
  ~TIndexes();
  TIndexes(const TIndexes&) = delete;
  TIndexes& operator=(const TIndexes&) = delete;

  uint8_t IndexKind() const { return indexKind_; }
  TXdIndexTable* Table() const { return table_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TIndex* Items(int i) const { return items_[i].get(); }
  TIndex& Add();
  void Delete(int i);
  void Clear();
  int IndexOf(const TIndex* index) const;
  TIndex* ActiveIndex() const { return active_; }

  // Closes every open index (searching again from the first after each Close).
  void CloseAll();
  // Same count and pairwise equal by TIndex::IsEqual.
  bool IsEqual(const TIndexes& other) const;

  // The table's IndexName: while the table loads, only remembered (applied by Loaded);
  // otherwise every index of that name (case-insensitive) is activated in order, so the last
  // one wins; an unknown name leaves the active index active.
  void SetIndexName(const QString& name);
  QString IndexName() const;  // at most 255 characters, empty when none is active
  void Loaded();

 private:
  friend class TIndex;
  TXdIndexTable* table_;
  uint8_t indexKind_;
  TIndexFactory factory_;
  std::vector<std::unique_ptr<TIndex>> items_;
  TIndex* active_ = nullptr;
  QString pendingName_;
  bool hasPendingName_ = false;
};

class TIndex : public TXdIndexObject {
 public:
  explicit TIndex(TIndexes& collection);
  ~TIndex() override;
  TIndex(const TIndex&) = delete;
  TIndex& operator=(const TIndex&) = delete;

  // ---- properties ----
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  const QString& BagName() const { return bagName_; }
  void SetBagName(const QString& name) { bagName_ = name; }
  bool Active() const { return active_; }
  void SetActive(bool value);
  TIndexes& Collection() const { return collection_; }
  bool DeactivatingSiblings() const { return deactivatingSiblings_; }

  TXdCollation& Collation() { return *collation_; }
  void SetCollation(const TXdCollation& c) { collation_->Assign(c); }
  TXdLimitIndexPages& LimitPages() { return *limitPages_; }
  void SetLimitPages(const TXdLimitIndexPages& v) { limitPages_->Assign(v); }
  TXdOuterSorterProperties& OuterSorterProperties() { return *outer_; }
  void SetOuterSorterProperties(const TXdOuterSorterProperties& v) { outer_->Assign(v); }
  TXdHashTypeForTreeSorters HashTypeForTreeSorters = TXdHashTypeForTreeSorters::httsDefault;
  TXdMaxBitsInHashCode MaxBitsInHashCode = mbhc32;
  TOnSubIndex OnSubIndex;
  TOnEvaluteFor OnEvaluteFor;
  TOnEvaluteKey OnEvaluteKey;
  TOnCompareKeys OnCompareKeys;
  TOnCreateIndex OnCreateIndex;

  // Copies Name only (formats extend it).
  virtual void Assign(const TIndex& source) { name_ = source.name_; }
  QString GetDisplayName() const;

  // ---- collation in effect ----
  // Raises when the index is open and not inside Open or a build.
  void SetCollationType(TXdCollationTypes type);
  // At Open and at every build: the custom sequence is copied, then SetCollationType with
  // OpeningIndex set (cleared again also when an exception passes).
  void ApplyCollation();
  bool OpeningIndex() const { return openingIndex_; }
  TXdCollationTypes CollationTypeInEffect() const { return collationType_; }
  const uint8_t* CollationTable() const { return collationTable_; }
  const QString& CustomSequenceInEffect() const { return customSequence_; }

  // Key comparison: OnCompareKeys; else with a collation both keys are translated into the
  // file's character set and compared by weight over maxLen bytes; else plain bytes stopping
  // at a zero byte. Does not look at Desc.
  int CompareKeys(const uint8_t* currentKey, const uint8_t* itemKey, unsigned maxLen);
  // Whether keys are kept in descending order (a format answers from its header or order).
  virtual bool IsDescIndex() const { return false; }

  // ---- sorter builds ----
  // The construction values of a build sorter: the index's item and character comparisons
  // (weights without translation, negated for Desc), its hash when HashTypeForTreeSorters is
  // set, and for an outer class the work stream and OuterSorterProperties.
  TXdSorterParams BuildSorterParams(uint32_t capacity, uint16_t keySize, bool unique,
                                    TProxyStream* workStream = nullptr);
  // A work file for an outer sorter: pstFile, read-write, deny none, named in TmpPath (or the
  // system temporary folder). Null when the file cannot be made.
  std::unique_ptr<TProxyStream> CreateSorterWorkStream();
  // Closes the work stream and deletes its file.
  static void DropSorterWorkStream(std::unique_ptr<TProxyStream> stream);

  static QVariant ArrayOfConstToVariant(const std::vector<TVarRec>& values);

  // ---- the operations the table calls (1 .. 73) ----
  virtual bool IsRangeActive() { return false; }
  virtual TXdGetResult FirstKey() { return grError; }
  virtual TXdGetResult NextKey() { return grError; }
  virtual TXdGetResult PriorKey() { return grError; }
  virtual TXdGetResult LastKey() { return grError; }
  virtual void GetCurrentKey(std::string& key) { key.clear(); }
  virtual uint32_t GetCurrentRec() { return 0; }
  virtual QString GetOrder() { return name_; }
  virtual void SetOrder(const QString& value) { name_ = value; }
  virtual void DefineBag() {}
  virtual void DefineBagAndOrder() {}
  virtual TXdDBFIndexBag* GetIndexBag() { return nullptr; }
  virtual TXdDBFOrder* GetIndexOrder() { return nullptr; }
  virtual void GetHashCode(TXdSorterAbstract* /*sorter*/, const uint8_t* /*item*/, uint32_t& code) {
    code = 0;
  }
  virtual bool IsEqual(const TIndex* /*other*/) { return false; }
  virtual bool Open() { return false; }
  virtual void Close() {}
  virtual bool IsOpen() { return false; }
  virtual bool SetToRecord() { return false; }
  virtual bool SetToRecord(const std::string& /*key*/, int /*recNo*/) { return false; }
  virtual bool SetToRecord(int /*recNo*/) { return false; }
  virtual bool Seek(const std::string& /*key*/, bool /*softSeek*/) { return false; }
  virtual bool Seek(const std::string& /*key*/, bool /*softSeek*/, bool /*partialKey*/) {
    return false;
  }
  virtual int SeekFirstRecord(const std::string& /*key*/, bool /*softSeek*/, bool /*partialKey*/) {
    return 0;
  }
  virtual int SeekFields(const QString& /*keyFields*/, const QVariant& /*keyValues*/,
                         bool /*softSeek*/, bool /*partialKey*/) {
    return 0;
  }
  virtual int FindKey(const std::string& /*key*/, bool /*partialKey*/, bool /*softSeek*/,
                      int /*recNo*/) {
    return 0;
  }
  virtual int FindKeyFields(const QString& /*keyFields*/, const QVariant& /*keyValues*/,
                            bool /*partialKey*/) {
    return 0;
  }
  virtual int FindKeyFields(const QString& keyFields, const std::vector<TVarRec>& keyValues,
                            bool partialKey) {
    return FindKeyFields(keyFields, ArrayOfConstToVariant(keyValues), partialKey);
  }
  virtual int FindKeyFields(bool /*partialKey*/) { return 0; }
  virtual bool SubIndex(const std::string& /*loKey*/, const std::string& /*hiKey*/) {
    return false;
  }
  // Record fills: up to bufferCount records of recordSize bytes into buffer, their numbers
  // into recNos; the table file is read at headerLength + (recNo - 1) x recordSize.
  virtual int FillFirstBufRecords(TProxyStream& /*stream*/, uint8_t* /*buffer*/,
                                  int /*bufferCount*/, int /*recordSize*/, int32_t* /*recNos*/,
                                  int /*headerLength*/) {
    return 0;
  }
  virtual int FillLastBufRecords(TProxyStream& /*stream*/, uint8_t* /*buffer*/, int /*bufferCount*/,
                                 int /*recordSize*/, int32_t* /*recNos*/, int /*headerLength*/) {
    return 0;
  }
  virtual void EvaluteKey(std::string& key) { key.clear(); }
  virtual int MatchKeyFields(const QString& /*fieldList*/, int& keyFieldCount) {
    keyFieldCount = 0;
    return 0;
  }
  virtual bool EvaluteFor() { return false; }
  virtual TXdGetResult GetRecordByIndex(int /*getMode*/, int& /*recNo*/) { return grError; }
  virtual TXdGetResult GetFirstByIndex(int& /*recNo*/) { return grError; }
  virtual TXdGetResult GetLastByIndex(int& /*recNo*/) { return grError; }
  virtual void First() {}
  virtual void Next() {}
  virtual void Prior() {}
  virtual void Last() {}
  virtual bool LastKeyWithRec(std::string& key, int& recNo) {
    key.clear();
    recNo = -1;
    return false;
  }
  virtual int FillNextBufRecords(TProxyStream& /*stream*/, uint8_t* /*buffer*/, int /*bufferCount*/,
                                 int /*recordSize*/, int32_t* /*recNos*/, int /*headerLength*/) {
    return 0;
  }
  virtual int FillPriorBufRecords(TProxyStream& /*stream*/, uint8_t* /*buffer*/,
                                  int /*bufferCount*/, int /*recordSize*/, int32_t* /*recNos*/,
                                  int /*headerLength*/) {
    return 0;
  }
  virtual void CreateIndex(bool /*activate*/, uint32_t /*preferableMemory*/) {}
  virtual void CreateIndexUsingSorter(TXdSorterClass /*sorterClass*/, bool /*activate*/) {}
  virtual void CreateIndexUsing8PathMergeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::Merge8PathSorter, activate);
  }
  virtual void CreateIndexUsing4PathMergeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::Merge4PathSorter, activate);
  }
  virtual void CreateIndexUsingMergeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::MergeSorter, activate);
  }
  virtual void CreateIndexUsingTrieTreeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::TrieTreeSorter, activate);
  }
  virtual void CreateIndexUsingAVLTreeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::AVLTreeSorter, activate);
  }
  virtual void CreateIndexUsingRedBlackTreeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::RedBlackTreeSorter, activate);
  }
  virtual void CreateIndexUsingBinaryTreeSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::BinaryTreeSorter, activate);
  }
  virtual void CreateIndexUsingQuickSorter(bool activate) {
    CreateIndexUsingSorter(TXdSorterClass::QuickSorter, activate);
  }
  virtual void CreateCompactIndex(int /*blockBufferSize*/, bool /*activate*/,
                                  bool /*tempFilesBesideIndex*/) {}
  virtual void Reindex(bool /*activate*/) {}
  virtual void SetRangeFields(const QString& fieldList, const std::vector<TVarRec>& values) {
    SetRangeFields(fieldList, ArrayOfConstToVariant(values));
  }
  virtual void SetRangeFields(const QString& /*fieldList*/, const QVariant& /*values*/) {}
  virtual bool InRange(const std::string& /*key*/) { return false; }
  virtual bool InRange() { return false; }
  virtual bool FLock() { return false; }
  virtual bool FUnLock() { return false; }
  virtual void StartUpdate(bool /*unlock*/) {}
  virtual void Flush() {}
  virtual void DeleteKey(const std::string& /*key*/, int /*recNo*/) {}
  virtual void AddKey(const std::string& /*key*/, int /*recNo*/) {}
  virtual void Truncate() {}
  virtual void BeginCreateIndexProcess() {}
  virtual void EvaluteAndAddKey(int /*recNo*/) {}
  virtual void EndCreateIndexProcess() {}
  virtual bool IsUniqueIndex() { return false; }
  virtual bool IsForIndex() { return false; }

 protected:
  // Building blocks for formats, written once against the operations above.

  // Operation 36: next (1) is FirstKey when recNo is -1, else NextKey; prior (2) is LastKey
  // when recNo equals the record count, else PriorKey; recNo then becomes the current record
  // number (0), -1 (1) or the record count (2, 3). Other modes: 0 and the current record.
  TXdGetResult StepByIndex(int getMode, int& recNo);
  // Operations 39-42: step, and on 0 move the table to the current record.
  void MoveTableBy(TXdGetResult result);
  // Operation 34's counting: key fields in expression order whose upper-cased name occurs
  // anywhere in the upper-cased ";"-list, up to the first that does not.
  static int CountMatchingKeyFields(const std::vector<QString>& keyFields, const QString& fieldList,
                                    int& keyFieldCount);
  // Operations 33 and 35 over an expression: the event when assigned, else the expression
  // (no key expression: empty key; no FOR expression: every record qualifies).
  void EvaluteKeyWith(TXdIndexExpression* keyExpr, std::string& key);
  bool EvaluteForWith(TXdIndexExpression* forExpr);
  // Operation 10 for a format with one order per file: finds the bag (by BagName, else the
  // file name without folder and extension, case-insensitive) in the table's definitions or
  // creates it, makes sure it has one order and binds to it. A new order takes this index's
  // settings, an existing one hands its settings to the index. Null without definitions.
  TXdDBFOrder* DefineBagFor(const QString& indexFileName, TXdDBFIndexBag** bag = nullptr);

 private:
  static int SortItemCompare(void* sender, const uint8_t* a, const uint8_t* b, unsigned len);
  static int CharCompare(void* sender, uint8_t a, uint8_t b);
  static uint32_t SorterHash(void* sender, const uint8_t* item);

  TIndexes& collection_;
  bool deactivatingSiblings_ = false;
  QString bagName_;
  bool openingIndex_ = false;
  QString name_;
  bool active_ = false;
  std::unique_ptr<TXdLimitIndexPages> limitPages_;
  std::unique_ptr<TXdOuterSorterProperties> outer_;
  TXdCollationTypes collationType_ = TXdCollationTypes::cltNone;
  uint8_t customCollationTable_[256];
  const uint8_t* collationTable_ = nullptr;
  QString customSequence_;
  std::unique_ptr<TXdCollation> collation_;
};

}  // namespace dbfengine
