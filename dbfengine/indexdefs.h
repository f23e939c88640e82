// Design-time definitions of a table's index files and the settings objects shared by indexes
// and orders.
//
//   TXdDBFIndexDefs  (owned by the table)      collection of bags
//     TXdDBFIndexBag (one index file)          name, file name, storage kind, own stream
//       TXdDBFOrders                            collection of orders
//         TXdDBFOrder (one tag of that file)    key and FOR expressions, flags, settings
//
// An open index binds itself to one bag and one order of these (see indexbase.h). Destroying
// an order closes the index bound to it and removes that index from the table's indexes.
//
// Settings setters copy field by field into the owned object; an owner never swaps the object.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "dbfengine/collation.h"
#include "dbfengine/proxystream.h"
#include "dbfengine/sorter.h"

class QDataStream;

namespace dbfengine {

class TIndexes;
class TXdDBFIndexDefs;
class TXdDBFIndexBag;
class TXdDBFOrders;

// Common base of the objects that send index events (indexes and orders).
class TXdIndexObject {
 public:
  virtual ~TXdIndexObject() = default;
};

enum class TCLIPPER_VERSION : uint8_t { v500, v501, v520, v530 };
enum class TXdLimitBuffersType : uint8_t { lbtAuto, lbtLimited, lbtUnlimited };

// Handed to OnCreateIndex empty; the handler supplies all four values.
struct TIndexAttributes {
  uint16_t KeySize = 0;
  uint16_t KeyDec = 0;
  QString KeyExpr;
  QString ForExpr;
};

using TOnCreateIndex = std::function<void(TXdIndexObject& sender, TIndexAttributes& attr)>;
using TOnEvaluteKey = std::function<void(TXdIndexObject& sender, std::string& key)>;
using TOnEvaluteFor = std::function<void(TXdIndexObject& sender, bool& forValue)>;
using TOnCompareKeys = std::function<void(TXdIndexObject& sender, const uint8_t* currentKey,
                                          const uint8_t* itemKey, unsigned maxLen, int& c)>;
using TOnSubIndex = std::function<void(TXdIndexObject& sender, std::string& itemKey,
                                       uint32_t recordNum, int& exitCode)>;

// Page-cache limits: lbtLimited caps the cache at LimitBuffers buffers of PagesPerBuffer
// pages; lbtUnlimited sets no cap; lbtAuto lets the index compute LimitBuffers when it opens
// and write the values back here.
class TXdLimitIndexPages {
 public:
  TXdLimitBuffersType LimitPagesType = TXdLimitBuffersType::lbtAuto;
  int LimitBuffers = 0;
  int PagesPerBuffer = 4;
  void Assign(const TXdLimitIndexPages& o) { *this = o; }
  bool operator==(const TXdLimitIndexPages&) const = default;
};

// Work files of the outer sorters (see outersort.h for the meaning of the numbers).
class TXdOuterSorterProperties {
 public:
  QString TmpPath;  // empty: the system temporary folder
  int SortItemPerInnerSorter = -32;
  int BufferSize = 65536;
  TXdSorterClass InnerSorterClass = TXdSorterClass::AVLTreeSorter;
  void Assign(const TXdOuterSorterProperties& o) { *this = o; }
  bool operator==(const TXdOuterSorterProperties&) const = default;
};

// Index kind from the item class name: "TXdNTX..." 1, "TXdNDX..." 2, "TXdMDX..." 3,
// "TXdCDX..." 5, anything else 0 (exact, case-sensitive names).
uint8_t IndexKindOfIndexClass(const QString& className);
// File name without folder (either separator: names of the DOS era carry backslashes) and
// without its last extension.
QString IndexFileBaseName(const QString& fileName);
uint8_t IndexKindOfBagClass(const QString& className);

// ---- orders ----

class TXdDBFOrder : public TXdIndexObject {
 public:
  explicit TXdDBFOrder(TXdDBFOrders& collection);
  // Closes every index bound to this order and removes it from the table's indexes.
  ~TXdDBFOrder() override;
  TXdDBFOrder(const TXdDBFOrder&) = delete;
  TXdDBFOrder& operator=(const TXdDBFOrder&) = delete;

  // Fills the order's header for a new index file; the base has no format and answers false.
  virtual bool CreateOrder() { return false; }
  virtual const char* ClassName() const { return "TXdDBFOrder"; }

  // Copies every published property (events included).
  void Assign(const TXdDBFOrder& source);
  QString GetDisplayName() const { return Name; }
  TXdDBFOrders& Collection() const { return collection_; }
  int Index() const;

  QString Name;
  QString KeyExpresion;
  QString ForExpresion;
  bool KeyTranslate = true;
  bool Unique = false;
  bool Desc = false;
  bool Temp = false;
  TCLIPPER_VERSION ClipperVer = TCLIPPER_VERSION::v500;
  TOnEvaluteKey OnEvaluteKey;
  TOnEvaluteFor OnEvaluteFor;
  TOnCompareKeys OnCompareKeys;
  TOnCreateIndex OnCreateIndex;

  TXdLimitIndexPages& LimitPages() { return *limitPages_; }
  const TXdLimitIndexPages& LimitPages() const { return *limitPages_; }
  void SetLimitPages(const TXdLimitIndexPages& v) { limitPages_->Assign(v); }
  TXdOuterSorterProperties& OuterSorterProperties() { return *outer_; }
  const TXdOuterSorterProperties& OuterSorterProperties() const { return *outer_; }
  void SetOuterSorterProperties(const TXdOuterSorterProperties& v) { outer_->Assign(v); }
  TXdCollation& Collation() { return *collation_; }
  const TXdCollation& Collation() const { return *collation_; }
  void SetCollation(const TXdCollation& v) { collation_->Assign(v); }

 private:
  TXdDBFOrders& collection_;
  std::unique_ptr<TXdLimitIndexPages> limitPages_;
  std::unique_ptr<TXdOuterSorterProperties> outer_;
  std::unique_ptr<TXdCollation> collation_;
};

using TOrderFactory = std::function<std::unique_ptr<TXdDBFOrder>(TXdDBFOrders&)>;

class TXdDBFOrders {
 public:
  TXdDBFOrders(TXdDBFIndexBag& bag, TOrderFactory factory);
  ~TXdDBFOrders();
  TXdDBFOrders(const TXdDBFOrders&) = delete;
  TXdDBFOrders& operator=(const TXdDBFOrders&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TXdDBFOrder* Items(int i) const { return items_[i].get(); }
  TXdDBFOrder& Add();
  void Delete(int i);
  void Clear();
  int IndexOf(const TXdDBFOrder* order) const;
  // Replaces the items by copies of other's.
  void Assign(const TXdDBFOrders& other);
  // Orders never compare equal unless both are empty.
  bool IsEqual(const TXdDBFOrders& other) const { return Count() == 0 && other.Count() == 0; }
  TXdDBFIndexBag& Bag() const { return bag_; }
  // The owning table's indexes (through the bag and the definitions); may be null.
  TIndexes* Indexes() const;

 private:
  TXdDBFIndexBag& bag_;
  TOrderFactory factory_;
  std::vector<std::unique_ptr<TXdDBFOrder>> items_;
};

// ---- bags ----

class TXdDBFIndexBag {
 public:
  explicit TXdDBFIndexBag(TXdDBFIndexDefs& collection);
  virtual ~TXdDBFIndexBag();  // frees the orders (closing their indexes), then the stream
  TXdDBFIndexBag(const TXdDBFIndexBag&) = delete;
  TXdDBFIndexBag& operator=(const TXdDBFIndexBag&) = delete;

  virtual bool CreateBag() { return false; }
  virtual bool Open() { return false; }
  virtual bool IsOpen() const { return false; }
  virtual void Close() { stream_.Close(); }
  virtual const char* ClassName() const { return "TXdDBFIndexBag"; }

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  const QString& IndexFileName() const { return indexFileName_; }
  // Stores the name, hands it to the stream and, while the bag still has its starting name,
  // renames the bag to the file name without folder and extension.
  void SetIndexFileName(const QString& fileName);
  TProxyStreamType StorageType() const { return storageType_; }
  void SetStorageType(TProxyStreamType t);
  TXdDBFOrders& Orders() { return *orders_; }
  const TXdDBFOrders& Orders() const { return *orders_; }
  void SetOrders(const TXdDBFOrders& orders) { orders_->Assign(orders); }
  TProxyStream& Stream() { return stream_; }
  TXdDBFIndexDefs& Collection() const { return collection_; }
  int Index() const;
  QString GetDisplayName() const { return name_; }
  // Copies name, file name, storage kind and orders.
  void Assign(const TXdDBFIndexBag& source);

 private:
  TXdDBFIndexDefs& collection_;
  QString name_;
  QString indexFileName_;
  TProxyStreamType storageType_ = TProxyStreamType::pstFile;
  std::unique_ptr<TXdDBFOrders> orders_;
  TProxyStream stream_;
};

using TBagFactory = std::function<std::unique_ptr<TXdDBFIndexBag>(TXdDBFIndexDefs&)>;

class TXdDBFIndexDefs {
 public:
  // indexes: the table's open indexes, borrowed (may be null); must outlive the definitions.
  // bagClassName gives IndexKind; factory makes the bags (null: plain TXdDBFIndexBag).
  TXdDBFIndexDefs(TIndexes* indexes, const QString& bagClassName, TBagFactory factory = {});
  ~TXdDBFIndexDefs();
  TXdDBFIndexDefs(const TXdDBFIndexDefs&) = delete;
  TXdDBFIndexDefs& operator=(const TXdDBFIndexDefs&) = delete;

  uint8_t IndexKind() const { return indexKind_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TXdDBFIndexBag* Items(int i) const { return items_[i].get(); }
  TXdDBFIndexBag& Add();
  void Delete(int i);
  void Clear();
  int IndexOf(const TXdDBFIndexBag* bag) const;
  // Bag by Name, case-insensitive; null when none.
  TXdDBFIndexBag* FindBag(const QString& name) const;
  // Bags never compare equal unless both definitions are empty.
  bool IsEqual(const TXdDBFIndexDefs& other) const { return Count() == 0 && other.Count() == 0; }
  TIndexes* Indexes() const { return indexes_; }

  // Order class of a bag in definitions of this kind: kind 1 and kind 5 have their own
  // (registered by their drivers), every other kind gets TXdDBFOrder. An empty factory
  // removes a registration.
  TOrderFactory OrderFactory() const;
  static void RegisterOrderClass(uint8_t kind, TOrderFactory factory);
  static bool HasOrderClass(uint8_t kind);

  // Streaming with the form. A bag's "Orders" are written when the ancestor's bag at the same
  // position has orders that are not equal (orders are never equal unless both are empty),
  // or, without an ancestor, when the bag has at least one order. Only values that differ
  // from the starting values are written. ReadFrom replaces the bags; a damaged stream raises
  // and leaves the definitions empty.
  void WriteTo(QDataStream& out, const TXdDBFIndexDefs* ancestor = nullptr) const;
  void ReadFrom(QDataStream& in);

 private:
  TIndexes* indexes_;
  uint8_t indexKind_;
  TBagFactory factory_;
  std::vector<std::unique_ptr<TXdDBFIndexBag>> items_;
};

}  // namespace dbfengine
