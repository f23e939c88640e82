// The MDX driver of the index framework (dbfengine/indexbase.h).
//
//   TXdMDXBag    one .MDX file: its stream, the one TMdxFile (lock, page cache, header) and
//                the orders (tags) defined for it
//   TXdMDXIndex  one tag as the table sees it: key and FOR expressions, cursor, key upkeep
//
// Collections: TIndexes(table, "TXdMDXIndex", MakeMdxIndexFactory()) and
// TXdDBFIndexDefs(&indexes, "TXdMDXBag", MakeMdxBagFactory()) give kind 3. Several indexes
// share one bag; a lock taken through any tag locks the file once (counted).
//
// Keys: 'C' tags take the expression's key text padded with spaces to the key length; 'N'
// tags the value as the 12-byte decimal key; 'D' tags the Julian day as a double. A unique
// tag built from the records keeps the first record of a key (later records of the same key
// are not indexed); adding a key it already holds raises EDbeError(KeyViolation).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dbfengine/indexbase.h"
#include "platform/dbe/mdxfile.h"

namespace dbfengine {
class TExprFieldSource;
class TXdDBFExprParser;
}  // namespace dbfengine

namespace dbe {

class TXdMDXIndex;

// A table that gives a build the key of each record itself (TTable), read from the record
// whether it is shown or not; false when the FOR condition leaves it out.
class TRecordKeys {
 public:
  virtual bool BuildKeyOf(TXdMDXIndex& ix, uint32_t recNo, std::string& key) = 0;

 protected:
  ~TRecordKeys() = default;
};

class TXdMDXBag : public dbfengine::TXdDBFIndexBag {
 public:
  explicit TXdMDXBag(dbfengine::TXdDBFIndexDefs& collection);
  ~TXdMDXBag() override;

  const char* ClassName() const override { return "TXdMDXBag"; }
  // Opens IndexFileName with the stream's access mode and reads the file; raises
  // EDbeError(DamagedIndex) for a damaged file and (TableBusy) when it stays locked.
  bool Open() override;
  bool IsOpen() const override { return file_ != nullptr; }
  void Close() override;
  // Writes a new empty file (no tags) named IndexFileName for tableName; leaves it open.
  bool CreateBag() override { return CreateFor(QString()); }
  bool CreateFor(const QString& tableName);
  // The open file; null while closed.
  TMdxFile* File() const { return file_.get(); }

 private:
  std::unique_ptr<TMdxFile> file_;
};

class TXdMDXIndex : public dbfengine::TIndex {
 public:
  explicit TXdMDXIndex(dbfengine::TIndexes& collection);
  ~TXdMDXIndex() override;

  // Where key and FOR expressions read the record; borrowed, must outlive the index.
  void SetFieldSource(dbfengine::TExprFieldSource* source) { source_ = source; }
  // The .MDX file of the index's bag (the table's name with .MDX, set by the table).
  void SetIndexFileName(const QString& name) { indexFileName_ = name; }
  TMdxTag* Tag() const { return tag_; }
  TXdMDXBag* Bag() const { return bag_; }

  void DefineBag() override;
  dbfengine::TXdDBFIndexBag* GetIndexBag() override { return bag_; }
  dbfengine::TXdDBFOrder* GetIndexOrder() override { return order_; }
  // Opens the bag when needed and binds to the tag of this index's Name; a missing tag
  // raises EDbeError(TagNotFound). With an order and no tag yet, the tag is created from the
  // order (key type from the expression) and built from the table.
  bool Open() override;
  void Close() override;
  bool IsOpen() override { return tag_ != nullptr; }
  bool IsUniqueIndex() override { return tag_ && tag_->Unique(); }
  bool IsForIndex() override { return tag_ && !tag_->Header().forExpression.empty(); }
  bool IsDescIndex() const override { return tag_ && tag_->Descending(); }

  dbfengine::TXdGetResult FirstKey() override;
  dbfengine::TXdGetResult NextKey() override;
  dbfengine::TXdGetResult PriorKey() override;
  dbfengine::TXdGetResult LastKey() override;
  void GetCurrentKey(std::string& key) override;
  uint32_t GetCurrentRec() override;
  bool SetToRecord(const std::string& key, int recNo) override;
  bool Seek(const std::string& key, bool softSeek) override { return Seek(key, softSeek, false); }
  bool Seek(const std::string& key, bool softSeek, bool partialKey) override;
  // The record of the first key equal to key (or its prefix with partialKey), or of the next
  // key with softSeek; 0 when there is none. recNo > 0 looks for that record among equals.
  int FindKey(const std::string& key, bool partialKey, bool softSeek, int recNo) override;

  bool FLock() override;
  bool FUnLock() override;
  void StartUpdate(bool unlock) override;
  void Flush() override;
  // Raises EDbeError(KeyViolation), with nothing changed, when the tag is unique and holds
  // the key already.
  void AddKey(const std::string& key, int recNo) override;
  // The record the tag holds under exactly key (0: none); the cursor stays where it was.
  int RecordOfKey(const std::string& key);
  // Every record the tag holds under exactly key, in tag order; the cursor stays where it was.
  std::vector<uint32_t> RecordsOfKey(const std::string& key);
  void DeleteKey(const std::string& key, int recNo) override;
  void EvaluteKey(std::string& key) override;
  bool EvaluteFor() override;
  // Rebuilds the tag from every record of the table through a sorter of that class (outer
  // sorters work in a file of OuterSorterProperties.TmpPath), then writes the tree bottom-up.
  void CreateIndexUsingSorter(dbfengine::TXdSorterClass sorterClass, bool activate) override;
  // The quick sorter in memory, the eight-way merge sorter beyond kInMemoryBuildLimit records.
  void Reindex(bool activate) override;
  static constexpr int kInMemoryBuildLimit = 2000000;
  void CreateIndex(bool activate, uint32_t preferableMemory) override;

  // Key bytes of a value as this tag stores them.
  std::string KeyOfText(const std::string& text) const;
  std::string KeyOfNumber(double value) const;
  std::string KeyOfDays(double days, bool empty) const;

 private:
  void RequireOpen() const;
  dbfengine::TXdGetResult MoveTag(bool (TMdxTag::*move)(), bool step, dbfengine::TXdGetResult none);
  // Adds the key (raising KeyViolation when a unique tag holds it) or deletes it, under the
  // file's lock and inside an update unless one is open.
  void ChangeKey(bool add, const std::string& key, int recNo);
  void PrepareExpressions();
  std::string Fit(const std::string& key) const;
  // key itself when it has the tag's length, else its fitted copy put in room.
  const std::string& Fitted(const std::string& key, std::string& room) const;
  TMdxTagDef DefinitionFromOrder();
  // Sorters compare bytes (and bucket by the first byte), so keys travel through them in a
  // form whose byte order is the tag's order: numbers and dates as order-preserving doubles,
  // descending tags complemented.
  int SortKeyLength() const;
  void ToSortKey(const std::string& key, uint8_t* out) const;
  std::string FromSortKey(const uint8_t* in) const;
  static int CompareSortItems(void* sender, const uint8_t* a, const uint8_t* b, unsigned maxLen);
  static int CompareSortChars(void* sender, uint8_t a, uint8_t b);

  dbfengine::TExprFieldSource* source_ = nullptr;
  QString indexFileName_;
  TXdMDXBag* bag_ = nullptr;
  dbfengine::TXdDBFOrder* order_ = nullptr;
  TMdxTag* tag_ = nullptr;
  std::unique_ptr<dbfengine::TXdDBFExprParser> keyParser_;
  std::unique_ptr<dbfengine::TXdDBFExprParser> forParser_;
};

// Factories for the collections.
dbfengine::TIndexes::TIndexFactory MakeMdxIndexFactory();
dbfengine::TBagFactory MakeMdxBagFactory();

// The index file of a table: its name with the extension replaced by ".MDX".
QString MdxFileNameFor(const QString& dbfFileName);
// Sets or clears the production-index flag (byte 28, bit 0x01) of a table file on disk.
// False when the file cannot be read or written.
bool SetProductionIndexFlag(const QString& dbfFileName, bool on);
bool ProductionIndexFlag(const QString& dbfFileName);

}  // namespace dbe
