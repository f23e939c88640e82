#include "dbfengine/indexbase.h"

#include <QFile>
#include <cstring>

#include "dbfengine/accessmode.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfutil.h"
#include "dbfengine/proxystream.h"
#include "platform/os/treepath.h"

namespace dbfengine {

void TXdIndexTable::IndexTableTranslate(const uint8_t* src, uint8_t* dst, unsigned len) {
  std::memcpy(dst, src, len);
}

// ---- collection ----

TIndexes::TIndexes(TXdIndexTable* table, const QString& indexClassName, TIndexFactory factory)
    : table_(table),
      indexKind_(IndexKindOfIndexClass(indexClassName)),
      factory_(std::move(factory)) {}

TIndexes::~TIndexes() {
  Clear();
}

TIndex& TIndexes::Add() {
  items_.push_back(factory_ ? factory_(*this) : std::make_unique<TIndex>(*this));
  return *items_.back();
}

void TIndexes::Delete(int i) {
  std::unique_ptr<TIndex> gone = std::move(items_[i]);
  items_.erase(items_.begin() + i);
}

void TIndexes::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TIndexes::IndexOf(const TIndex* index) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == index) return i;
  return -1;
}

void TIndexes::CloseAll() {
  // Close may remove a temporary index from the list, so the search starts over each time.
  for (int guard = Count() + 1; guard > 0; --guard) {
    TIndex* open = nullptr;
    for (const auto& index : items_)
      if (index->IsOpen()) {
        open = index.get();
        break;
      }
    if (!open) return;
    open->Close();
  }
}

bool TIndexes::IsEqual(const TIndexes& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!items_[i]->IsEqual(other.items_[i].get())) return false;
  return true;
}

void TIndexes::SetIndexName(const QString& name) {
  if (table_ && table_->IndexTableLoading()) {
    pendingName_ = name;
    hasPendingName_ = true;
    return;
  }
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) items_[i]->SetActive(true);
}

QString TIndexes::IndexName() const {
  return active_ ? active_->Name().left(255) : QString();
}

void TIndexes::Loaded() {
  if (!hasPendingName_) return;
  hasPendingName_ = false;
  SetIndexName(pendingName_);
}

// ---- index ----

TIndex::TIndex(TIndexes& collection)
    : collection_(collection),
      limitPages_(std::make_unique<TXdLimitIndexPages>()),
      outer_(std::make_unique<TXdOuterSorterProperties>()),
      customSequence_(DefaultCustomCollatingSequence()),
      collation_(std::make_unique<TXdCollation>()) {
  for (int i = 0; i < 256; ++i) customCollationTable_[i] = uint8_t(i);
}

TIndex::~TIndex() {
  if (collection_.active_ == this) collection_.active_ = nullptr;
}

QString TIndex::GetDisplayName() const {
  if (!name_.isEmpty()) return name_;
  const int at = collection_.IndexOf(this);
  return QString("TIndex%1").arg(at < 0 ? 0 : at);
}

void TIndex::SetActive(bool value) {
  if (value == active_) return;
  TXdIndexTable* table = collection_.table_;
  if (value) {
    deactivatingSiblings_ = true;
    try {
      for (int i = 0; i < collection_.Count(); ++i) collection_.Items(i)->SetActive(false);
    } catch (...) {
      deactivatingSiblings_ = false;
      throw;
    }
    deactivatingSiblings_ = false;
    collection_.active_ = this;
    active_ = true;
    if (table && table->IndexTableBrowsable()) {
      // Stay on the same record, now reached through this index; a record the index does
      // not hold (FOR condition) sends the table to its first record.
      const int recNo = table->IndexTableRecNo();
      std::string key;
      EvaluteKey(key);
      const int found = FindKey(key, false, true, recNo);
      if (found)
        table->IndexTableSetRecNo(found);
      else
        table->IndexTableFirst();
    }
    return;
  }
  if (collection_.active_ == this) {
    collection_.active_ = nullptr;
    bool siblingSwitch = false;
    for (int i = 0; i < collection_.Count(); ++i)
      siblingSwitch = siblingSwitch || collection_.Items(i)->deactivatingSiblings_;
    // Physical order again: re-read the same record, unless an activation positions it.
    if (!siblingSwitch && table && table->IndexTableActive())
      table->IndexTableSetRecNo(table->IndexTableRecNo());
  }
  active_ = false;
}

void TIndex::SetCollationType(TXdCollationTypes type) {
  if (!openingIndex_ && IsOpen())
    throw EXdDbfError(
        "TIndex.SetCollationType: You can set collation type only when index is not open!");
  collationType_ = type;
  const int t = static_cast<int>(type);
  if (type == TXdCollationTypes::cltNone) {
    collationTable_ = nullptr;
  } else if (type == TXdCollationTypes::cltCustom) {
    BuildCustomCollationTable(customSequence_, customCollationTable_);
    collationTable_ = customCollationTable_;
  } else if (t >= 2 && t < kCollationTypeCount) {
    collationTable_ = BuiltInCollationTable(type);
  } else {
    collationType_ = TXdCollationTypes::cltNone;
    collationTable_ = nullptr;
  }
}

void TIndex::ApplyCollation() {
  customSequence_ = collation_->CustomCollatingSequence();
  openingIndex_ = true;
  try {
    SetCollationType(collation_->CollationType());
  } catch (...) {
    openingIndex_ = false;
    throw;
  }
  openingIndex_ = false;
}

int TIndex::CompareKeys(const uint8_t* currentKey, const uint8_t* itemKey, unsigned maxLen) {
  if (OnCompareKeys) {
    int c = 0;
    OnCompareKeys(*this, currentKey, itemKey, maxLen, c);
    return c;
  }
  if (collationType_ == TXdCollationTypes::cltNone || !collationTable_)
    return CompareBytes(currentKey, itemKey, maxLen);
  TXdIndexTable* table = collection_.table_;
  if (!table) return CompareWeighted(currentKey, itemKey, maxLen, collationTable_);
  // Page searches compare often: keys up to the sort-item limit translate on the stack.
  uint8_t sa[kMaxSortKeySize], sb[kMaxSortKeySize];
  std::vector<uint8_t> ha, hb;
  uint8_t* a = sa;
  uint8_t* b = sb;
  if (maxLen > unsigned(kMaxSortKeySize)) {
    ha.resize(maxLen);
    hb.resize(maxLen);
    a = ha.data();
    b = hb.data();
  }
  table->IndexTableTranslate(currentKey, a, maxLen);
  table->IndexTableTranslate(itemKey, b, maxLen);
  return CompareWeighted(a, b, maxLen, collationTable_);
}

int TIndex::SortItemCompare(void* sender, const uint8_t* a, const uint8_t* b, unsigned len) {
  TIndex* self = static_cast<TIndex*>(sender);
  const int c = CompareKeyBytes(
      a + kSortItemHeader, b + kSortItemHeader, len,
      self->collationType_ == TXdCollationTypes::cltNone ? nullptr : self->collationTable_);
  return self->IsDescIndex() ? -c : c;
}

int TIndex::CharCompare(void* sender, uint8_t a, uint8_t b) {
  TIndex* self = static_cast<TIndex*>(sender);
  const uint8_t* w =
      self->collationType_ == TXdCollationTypes::cltNone ? nullptr : self->collationTable_;
  const int c = w ? int(w[a]) - int(w[b]) : int(a) - int(b);
  return self->IsDescIndex() ? -c : c;
}

uint32_t TIndex::SorterHash(void* sender, const uint8_t* item) {
  uint32_t code = 0;
  static_cast<TIndex*>(sender)->GetHashCode(nullptr, item, code);
  return code;
}

TXdSorterParams TIndex::BuildSorterParams(uint32_t capacity, uint16_t keySize, bool unique,
                                          TProxyStream* workStream) {
  TXdSorterParams p;
  p.Capacity = capacity;
  p.KeySize = keySize;
  // Without a collation or a descending order the index compares plain bytes, which the
  // sorters do themselves, several times faster than through the index.
  if (collationType_ != TXdCollationTypes::cltNone || IsDescIndex())
    p.CompareItems = &TIndex::SortItemCompare;
  p.CompareChars = &TIndex::CharCompare;
  p.Sender = this;
  p.Unique = unique;
  if (HashTypeForTreeSorters == TXdHashTypeForTreeSorters::httsDefault) {
    p.HashBits = 8;
  } else {
    p.HashFunction = &TIndex::SorterHash;
    p.HashSender = this;
    p.HashBits = uint8_t(int(HashTypeForTreeSorters) - 1);
    p.MaxBitsInHashCode = MaxBitsInHashCode;
  }
  p.KeepHashTree = false;
  if (workStream) {
    p.WorkStream = workStream;
    p.InnerSorterClass = outer_->InnerSorterClass;
    p.BufferSize = outer_->BufferSize;
    p.SortItemPerInnerSorter = outer_->SortItemPerInnerSorter;
  }
  return p;
}

std::unique_ptr<TProxyStream> TIndex::CreateSorterWorkStream() {
  const QString folder = outer_->TmpPath.isEmpty() ? QString(kSystemTmpPath) : outer_->TmpPath;
  const QString name = MakeTempFileName(folder);
  if (name.isEmpty()) return nullptr;
  auto s = std::make_unique<TProxyStream>();
  s->SetProxyStreamType(TProxyStreamType::pstFile);
  s->SetFileName(name);
  s->AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
  s->Open();
  if (!s->IsOpen()) {
    platform::os::UnlinkInTree(name);
    return nullptr;
  }
  return s;
}

void TIndex::DropSorterWorkStream(std::unique_ptr<TProxyStream> stream) {
  if (!stream) return;
  const QString name = stream->FileName();
  stream->Close();
  stream.reset();
  platform::os::UnlinkInTree(name);
}

QVariant TIndex::ArrayOfConstToVariant(const std::vector<TVarRec>& values) {
  QVariantList list;
  for (const TVarRec& v : values) {
    switch (v.kind) {
      case TVarRec::vtInteger:
      case TVarRec::vtBoolean:
      case TVarRec::vtExtended:
      case TVarRec::vtString:
      case TVarRec::vtAnsiString:
      case TVarRec::vtCurrency:
      case TVarRec::vtVariant:
        list.push_back(v.value);
        break;
      case TVarRec::vtChar:
        list.push_back(QVariant(v.value.toString().left(1)));
        break;
      default:
        list.push_back(QVariant());  // kinds a variant cannot hold stay unassigned
        break;
    }
  }
  return QVariant(list);
}

TXdGetResult TIndex::StepByIndex(int getMode, int& recNo) {
  TXdIndexTable* table = collection_.table_;
  const int count = table ? table->IndexTableRecordCount() : 0;
  TXdGetResult r;
  if (getMode == 1)
    r = recNo == -1 ? FirstKey() : NextKey();
  else if (getMode == 2)
    r = recNo == count ? LastKey() : PriorKey();
  else {
    recNo = int(GetCurrentRec());
    return grOK;
  }
  if (r == grOK)
    recNo = int(GetCurrentRec());
  else if (r == grBOF)
    recNo = -1;
  else
    recNo = count;
  return r;
}

void TIndex::MoveTableBy(TXdGetResult result) {
  TXdIndexTable* table = collection_.table_;
  if (result == grOK && table) table->IndexTableSetRecNo(int(GetCurrentRec()));
}

int TIndex::CountMatchingKeyFields(const std::vector<QString>& keyFields, const QString& fieldList,
                                   int& keyFieldCount) {
  keyFieldCount = static_cast<int>(keyFields.size());
  const QString list = fieldList.toUpper();
  int matched = 0;
  for (const QString& f : keyFields) {
    if (!list.contains(f.toUpper())) break;
    ++matched;
  }
  return matched;
}

void TIndex::EvaluteKeyWith(TXdIndexExpression* keyExpr, std::string& key) {
  if (OnEvaluteKey) {
    key.clear();
    OnEvaluteKey(*this, key);
  } else {
    key = keyExpr ? keyExpr->EvaluateKey() : std::string();
  }
}

bool TIndex::EvaluteForWith(TXdIndexExpression* forExpr) {
  if (OnEvaluteFor) {
    bool value = false;
    OnEvaluteFor(*this, value);
    return value;
  }
  return forExpr ? forExpr->EvaluateCondition() : true;
}

TXdDBFOrder* TIndex::DefineBagFor(const QString& indexFileName, TXdDBFIndexBag** bagOut) {
  TXdIndexTable* table = collection_.table_;
  TXdDBFIndexDefs* defs = table ? table->IndexTableDefs() : nullptr;
  if (!defs) return nullptr;
  const QString key = bagName_.isEmpty() ? IndexFileBaseName(indexFileName) : bagName_;
  TXdDBFIndexBag* bag = defs->FindBag(key);
  if (!bag) {
    bag = &defs->Add();
    bag->SetIndexFileName(indexFileName);
    bag->SetName(key);
  }
  TXdDBFOrder* order;
  if (bag->Orders().Count() == 0) {
    order = &bag->Orders().Add();
    order->SetLimitPages(*limitPages_);
    order->SetCollation(*collation_);
    order->SetOuterSorterProperties(*outer_);
  } else {
    order = bag->Orders().Items(0);
    SetLimitPages(order->LimitPages());
    SetCollation(order->Collation());
    SetOuterSorterProperties(order->OuterSorterProperties());
  }
  if (bagOut) *bagOut = bag;
  return order;
}

}  // namespace dbfengine
