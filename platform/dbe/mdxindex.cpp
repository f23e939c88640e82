#include "platform/dbe/mdxindex.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "dbfengine/dbfexpr.h"
#include "dbfengine/proxystream.h"
#include "dbfengine/sorter.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"

namespace dbe {

using dbfengine::grBOF;
using dbfengine::grEOF;
using dbfengine::grOK;
using dbfengine::TXdGetResult;

namespace {

const uint8_t* U(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Holds the file lock for one operation.
class TFileLock {
 public:
  explicit TFileLock(TMdxFile& f) : f_(f), ok_(f.Lock()) {}
  ~TFileLock() {
    if (ok_) f_.Unlock();
  }
  bool ok() const { return ok_; }

 private:
  TMdxFile& f_;
  bool ok_;
};

}  // namespace

// ============================== TXdMDXBag ==============================

TXdMDXBag::TXdMDXBag(dbfengine::TXdDBFIndexDefs& collection) : TXdDBFIndexBag(collection) {
  // Index files are shared by every station that has the table open.
  Stream().AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                                      dbfengine::TAccessMode::kShareDenyNone);
}

TXdMDXBag::~TXdMDXBag() {
  Close();
}

bool TXdMDXBag::Open() {
  if (file_) return true;
  Stream().SetFileName(IndexFileName());
  Stream().Open();
  if (!Stream().IsOpen()) {
    if (!platform::os::ExistsInTree(IndexFileName()))
      throw EDbeError(TDbeErrorKind::DamagedIndex, IndexFileName().toStdString() + " (missing)");
    throw EDbeError(TDbeErrorKind::TableBusy, IndexFileName().toStdString());
  }
  auto file = std::make_unique<TMdxFile>(Stream());
  file->SetShared(Stream().AccessMode().IsShared());
  try {
    file->Open();
  } catch (...) {
    Stream().Close();
    throw;
  }
  file_ = std::move(file);
  return true;
}

bool TXdMDXBag::CreateFor(const QString& tableName) {
  Close();
  Stream().SetFileName(IndexFileName());
  Stream().CreateProxyStream();
  if (!Stream().IsOpen()) return false;
  file_ = std::make_unique<TMdxFile>(Stream());
  file_->SetShared(Stream().AccessMode().IsShared());
  const QString name =
      tableName.isEmpty() ? dbfengine::IndexFileBaseName(IndexFileName()) : tableName;
  file_->Create(name.toUpper().toStdString());
  return true;
}

void TXdMDXBag::Close() {
  file_.reset();
  TXdDBFIndexBag::Close();
}

// ============================== TXdMDXIndex ==============================

TXdMDXIndex::TXdMDXIndex(dbfengine::TIndexes& collection) : TIndex(collection) {}
TXdMDXIndex::~TXdMDXIndex() = default;

void TXdMDXIndex::DefineBag() {
  dbfengine::TXdIndexTable* table = Collection().Table();
  dbfengine::TXdDBFIndexDefs* defs = table ? table->IndexTableDefs() : nullptr;
  if (!defs) return;
  const QString key =
      BagName().isEmpty() ? dbfengine::IndexFileBaseName(indexFileName_) : BagName();
  dbfengine::TXdDBFIndexBag* bag = defs->FindBag(key);
  if (!bag) {
    bag = &defs->Add();
    bag->SetIndexFileName(indexFileName_);
    bag->SetName(key);
  }
  bag_ = dynamic_cast<TXdMDXBag*>(bag);
  if (!bag_) throw EDbeError(TDbeErrorKind::NotSupported, "not an MDX bag: " + key.toStdString());
  order_ = nullptr;
  for (int i = 0; i < bag_->Orders().Count(); ++i)
    if (bag_->Orders().Items(i)->Name.compare(Name(), Qt::CaseInsensitive) == 0)
      order_ = bag_->Orders().Items(i);
}

void TXdMDXIndex::RequireOpen() const {
  if (!tag_)
    throw EDbeError(TDbeErrorKind::InvalidHandle, "index " + Name().toStdString() + " is closed");
}

bool TXdMDXIndex::Open() {
  if (tag_) return true;
  if (!bag_) DefineBag();
  if (!bag_) throw EDbeError(TDbeErrorKind::InvalidHandle, "no index definitions");
  if (!bag_->IsOpen()) {
    if (platform::os::ExistsInTree(bag_->IndexFileName()) || !order_)
      bag_->Open();
    else if (!bag_->CreateFor(QString()))
      throw EDbeError(TDbeErrorKind::InvalidHandle, bag_->IndexFileName().toStdString());
  }
  TMdxFile& file = *bag_->File();
  tag_ = file.FindTag(Name().toStdString());
  if (!tag_) {
    if (!order_ || order_->KeyExpresion.isEmpty())
      throw EDbeError(TDbeErrorKind::TagNotFound, Name().toStdString());
    const TMdxTagDef def = DefinitionFromOrder();
    {
      TFileLock lock(file);
      if (!lock.ok())
        throw EDbeError(TDbeErrorKind::TableBusy, bag_->IndexFileName().toStdString());
      file.BeginUpdate();
      tag_ = &file.AddTag(def);
      file.EndUpdate();
    }
    PrepareExpressions();
    Reindex(false);
    return true;
  }
  PrepareExpressions();
  return true;
}

void TXdMDXIndex::Close() {
  tag_ = nullptr;
  keyParser_.reset();
  forParser_.reset();
  if (Active()) SetActive(false);
}

void TXdMDXIndex::PrepareExpressions() {
  keyParser_.reset();
  forParser_.reset();
  if (!source_ || !tag_) return;
  keyParser_ = std::make_unique<dbfengine::TXdDBFExprParser>(source_);
  keyParser_->KeyMode = true;
  keyParser_->ParseKeyExpression(tag_->Header().keyExpression);
  if (!tag_->Header().forExpression.empty()) {
    forParser_ = std::make_unique<dbfengine::TXdDBFExprParser>(source_);
    forParser_->ParseFilterExpression(tag_->Header().forExpression);
  }
}

TMdxTagDef TXdMDXIndex::DefinitionFromOrder() {
  TMdxTagDef d;
  d.name = Name().toUpper().toStdString();
  d.keyExpression = order_->KeyExpresion.toStdString();
  d.forExpression = order_->ForExpresion.toStdString();
  d.unique = order_->Unique;
  d.descending = order_->Desc;
  if (!source_) throw EDbeError(TDbeErrorKind::InvalidHandle, "no fields for the key of " + d.name);
  dbfengine::TXdDBFExprParser parser(source_);
  parser.KeyMode = true;
  parser.ParseKeyExpression(d.keyExpression);
  // The type of the key: the value on the current record, else the first field's type.
  dbfengine::TExprValue v = parser.Evaluate();
  if (v.IsEmpty()) {
    const std::string names = parser.GetFieldNames();
    dbfengine::TExprFieldInfo info;
    if (source_->FindField(names.substr(0, names.find(';')), info)) {
      if (info.dataType == ftDate || info.dataType == ftDateTime)
        v.type = dbfengine::TExprValueType::Date;
      else if (info.dataType != ftString && info.dataType != ftUnknown &&
               info.dataType != ftBoolean)
        v.type = dbfengine::TExprValueType::Float;
      else
        v.type = dbfengine::TExprValueType::String;
    }
  }
  if (v.IsNumber()) {
    d.keyType = 'N';
  } else if (v.IsTemporal()) {
    d.keyType = 'D';
  } else {
    d.keyType = 'C';
    d.keyLength =
        std::clamp(parser.KeyLength() > 0 ? parser.KeyLength() : int(parser.EvaluateKey().size()),
                   1, kMdxMaxKeyLength);
  }
  return d;
}

std::string TXdMDXIndex::Fit(const std::string& key) const {
  std::string k = key.substr(0, tag_->KeyLength());
  k.resize(tag_->KeyLength(), tag_->KeyType() == 'C' ? ' ' : '\0');
  return k;
}

const std::string& TXdMDXIndex::Fitted(const std::string& key, std::string& room) const {
  // A key of the tag's length is fitted already: no copy for the keys of every post.
  if (int(key.size()) == tag_->KeyLength()) return key;
  room = Fit(key);
  return room;
}

std::string TXdMDXIndex::KeyOfText(const std::string& text) const {
  RequireOpen();
  return Fit(text);
}

std::string TXdMDXIndex::KeyOfNumber(double value) const {
  uint8_t b[kMdxNumericKeyLength];
  EncodeNumericKey(value, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

std::string TXdMDXIndex::KeyOfDays(double days, bool empty) const {
  uint8_t b[kMdxDateKeyLength];
  EncodeDateKey(days, empty, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

void TXdMDXIndex::EvaluteKey(std::string& key) {
  RequireOpen();
  if (OnEvaluteKey) {
    OnEvaluteKey(*this, key);
    key = Fit(key);
    return;
  }
  if (!keyParser_)
    throw EDbeError(TDbeErrorKind::InvalidHandle, "no fields for the key of " + tag_->Name());
  switch (tag_->KeyType()) {
    case 'N':
      key = KeyOfNumber(keyParser_->Evaluate().AsFloat());
      break;
    case 'D': {
      const dbfengine::TExprValue v = keyParser_->Evaluate();
      key = KeyOfDays(v.IsEmpty() ? 0 : v.AsDays(), v.IsEmpty());
      break;
    }
    default:
      key = Fit(keyParser_->EvaluateKey());
  }
}

bool TXdMDXIndex::EvaluteFor() {
  RequireOpen();
  if (OnEvaluteFor) {
    bool v = true;
    OnEvaluteFor(*this, v);
    return v;
  }
  return !forParser_ || forParser_->Evaluate().AsBoolean();
}

// One move of the tag under the file's lock; none (nothing moves) when a step has no entry
// to start from, or the move finds no entry.
TXdGetResult TXdMDXIndex::MoveTag(bool (TMdxTag::*move)(), bool step, TXdGetResult none) {
  RequireOpen();
  if (step && !tag_->Positioned()) return none;
  TFileLock lock(*bag_->File());
  if (!lock.ok()) return dbfengine::grError;
  return (tag_->*move)() ? grOK : none;
}

TXdGetResult TXdMDXIndex::FirstKey() {
  return MoveTag(&TMdxTag::First, false, grEOF);
}

TXdGetResult TXdMDXIndex::LastKey() {
  return MoveTag(&TMdxTag::Last, false, grBOF);
}

TXdGetResult TXdMDXIndex::NextKey() {
  return MoveTag(&TMdxTag::Next, true, grEOF);
}

TXdGetResult TXdMDXIndex::PriorKey() {
  return MoveTag(&TMdxTag::Prior, true, grBOF);
}

void TXdMDXIndex::GetCurrentKey(std::string& key) {
  if (tag_ && tag_->Positioned())
    key = tag_->CurrentKey();
  else
    key.clear();
}

uint32_t TXdMDXIndex::GetCurrentRec() {
  return tag_ && tag_->Positioned() ? tag_->CurrentRec() : 0;
}

bool TXdMDXIndex::SetToRecord(const std::string& key, int recNo) {
  RequireOpen();
  TFileLock lock(*bag_->File());
  std::string room;
  return lock.ok() && tag_->Locate(U(Fitted(key, room)), uint32_t(recNo));
}

bool TXdMDXIndex::Seek(const std::string& key, bool softSeek, bool partialKey) {
  return FindKey(key, partialKey, softSeek, 0) != 0;
}

int TXdMDXIndex::FindKey(const std::string& key, bool partialKey, bool softSeek, int recNo) {
  RequireOpen();
  TFileLock lock(*bag_->File());
  if (!lock.ok()) return 0;
  const int len = (partialKey && tag_->KeyType() == 'C')
                      ? std::min<int>(int(key.size()), tag_->KeyLength())
                      : tag_->KeyLength();
  std::string room;
  const std::string& k = Fitted(key, room);
  if (!tag_->SeekGE(U(k), len)) return 0;
  auto equal = [&] { return tag_->Compare(U(tag_->CurrentKey()), U(k), len) == 0; };
  if (!equal()) return softSeek ? int(tag_->CurrentRec()) : 0;
  if (recNo > 0) {
    while (int(tag_->CurrentRec()) != recNo)
      if (!tag_->Next() || !equal()) return 0;
  }
  return int(tag_->CurrentRec());
}

bool TXdMDXIndex::FLock() {
  RequireOpen();
  return bag_->File()->Lock();
}

bool TXdMDXIndex::FUnLock() {
  RequireOpen();
  bag_->File()->Unlock();
  return true;
}

void TXdMDXIndex::StartUpdate(bool /*unlock*/) {
  RequireOpen();
  bag_->File()->BeginUpdate();
}

void TXdMDXIndex::Flush() {
  RequireOpen();
  bag_->File()->EndUpdate();
}

void TXdMDXIndex::AddKey(const std::string& key, int recNo) {
  ChangeKey(true, key, recNo);
}

void TXdMDXIndex::ChangeKey(bool add, const std::string& key, int recNo) {
  RequireOpen();
  TMdxFile& f = *bag_->File();
  TFileLock lock(f);
  if (!lock.ok()) throw EDbeError(TDbeErrorKind::TableBusy, bag_->IndexFileName().toStdString());
  const bool own = !f.Updating();
  if (own) f.BeginUpdate();
  std::string room;
  const std::string& k = Fitted(key, room);
  const bool done = add ? tag_->Insert(U(k), uint32_t(recNo)) : tag_->Remove(U(k), uint32_t(recNo));
  if (own) f.EndUpdate();
  if (add && !done) throw EDbeError(TDbeErrorKind::KeyViolation, tag_->Name());
}

int TXdMDXIndex::RecordOfKey(const std::string& key) {
  RequireOpen();
  TFileLock lock(*bag_->File());
  if (!lock.ok()) throw EDbeError(TDbeErrorKind::TableBusy, bag_->IndexFileName().toStdString());
  std::string room;
  return int(tag_->RecordOf(U(Fitted(key, room))));
}

std::vector<uint32_t> TXdMDXIndex::RecordsOfKey(const std::string& key) {
  RequireOpen();
  TFileLock lock(*bag_->File());
  if (!lock.ok()) throw EDbeError(TDbeErrorKind::TableBusy, bag_->IndexFileName().toStdString());
  std::string room;
  return tag_->RecordsOf(U(Fitted(key, room)), SIZE_MAX);
}

void TXdMDXIndex::DeleteKey(const std::string& key, int recNo) {
  ChangeKey(false, key, recNo);
}

int TXdMDXIndex::CompareSortItems(void*, const uint8_t* a, const uint8_t* b, unsigned maxLen) {
  return std::memcmp(a + dbfengine::kSortItemHeader, b + dbfengine::kSortItemHeader, maxLen);
}

int TXdMDXIndex::CompareSortChars(void*, uint8_t a, uint8_t b) {
  return int(a) - int(b);
}

int TXdMDXIndex::SortKeyLength() const {
  return tag_->KeyType() == 'C' ? tag_->KeyLength() : 8;
}

void TXdMDXIndex::ToSortKey(const std::string& key, uint8_t* out) const {
  const int n = SortKeyLength();
  if (tag_->KeyType() == 'C') {
    std::memcpy(out, key.data(), size_t(n));
  } else {
    const double v = tag_->KeyType() == 'N' ? DecodeNumericKey(U(key)) : DecodeDateKey(U(key));
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(bits >> (56 - 8 * i));
  }
  if (tag_->Descending())
    for (int i = 0; i < n; ++i) out[i] = uint8_t(~out[i]);
}

std::string TXdMDXIndex::FromSortKey(const uint8_t* in) const {
  const int n = SortKeyLength();
  uint8_t b[kMdxMaxKeyLength];
  for (int i = 0; i < n; ++i) b[i] = tag_->Descending() ? uint8_t(~in[i]) : in[i];
  if (tag_->KeyType() == 'C') return std::string(reinterpret_cast<char*>(b), size_t(n));
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | b[i];
  bits = (bits >> 63) ? bits & ~(uint64_t(1) << 63) : ~bits;
  double v;
  std::memcpy(&v, &bits, 8);
  // Numeric keys are written from doubles of at most 15 digits, so the round trip is exact.
  return tag_->KeyType() == 'N' ? KeyOfNumber(v) : KeyOfDays(v - kMdxJulianOfDayZero, v == 0);
}

void TXdMDXIndex::Reindex(bool activate) {
  dbfengine::TXdIndexTable* table = Collection().Table();
  const bool big = table && table->IndexTableRecordCount() > kInMemoryBuildLimit;
  CreateIndexUsingSorter(
      big ? dbfengine::TXdSorterClass::Merge8PathSorter : dbfengine::TXdSorterClass::QuickSorter,
      activate);
}

void TXdMDXIndex::CreateIndexUsingSorter(dbfengine::TXdSorterClass sorterClass, bool activate) {
  RequireOpen();
  dbfengine::TXdIndexTable* table = Collection().Table();
  if (!table) throw EDbeError(TDbeErrorKind::InvalidHandle, "index without a table");
  const int count = table->IndexTableRecordCount();
  std::unique_ptr<dbfengine::TProxyStream> work;
  if (dbfengine::IsOuterSorterClass(sorterClass)) {
    work = CreateSorterWorkStream();
    if (!work) throw EDbeError(TDbeErrorKind::InvalidHandle, "no work file for the index build");
  }
  // Duplicates of a unique tag are dropped on the way out (not every sorter class drops them);
  // equal keys leave every sorter in record order, so the first record of a key stays.
  dbfengine::TXdSorterParams params =
      BuildSorterParams(uint32_t(std::max(count, 1)), uint16_t(SortKeyLength()), false, work.get());
  params.CompareItems = &CompareSortItems;
  params.CompareChars = &CompareSortChars;
  params.Sender = this;
  params.HashFunction = nullptr;
  auto sorter = dbfengine::CreateSorter(sorterClass, params);
  std::vector<uint8_t> item(size_t(dbfengine::kSortItemHeader + SortKeyLength()));
  std::string key;
  // Each record's own key: moving the cursor would stay on the last record shown when the
  // next is one it may not show (a deleted one), and key that one's values under its number.
  auto* owner = dynamic_cast<TRecordKeys*>(table);
  for (int rec = 1; rec <= count; ++rec) {
    if (owner) {
      if (!owner->BuildKeyOf(*this, uint32_t(rec), key)) continue;
    } else {
      table->IndexTableSetRecNo(rec);
      if (!EvaluteFor()) continue;
      EvaluteKey(key);
    }
    dbfengine::SetSortItemHeader(item.data(), 0, uint32_t(rec));
    ToSortKey(key, item.data() + dbfengine::kSortItemHeader);
    sorter->Add(item.data());
  }
  sorter->Sort();
  std::vector<std::pair<std::string, uint32_t>> pairs;
  pairs.reserve(size_t(sorter->Count()));
  for (bool end = sorter->FirstSortItem(); !end; end = sorter->NextSortItem()) {
    const uint8_t* it = sorter->GetCurrentSortItem();
    std::string k = FromSortKey(it + dbfengine::kSortItemHeader);
    if (tag_->Unique() && !pairs.empty() &&
        tag_->Compare(U(pairs.back().first), U(k), tag_->KeyLength()) == 0)
      continue;
    pairs.emplace_back(std::move(k), dbfengine::SortItemRecNo(it));
  }
  sorter.reset();
  if (work) DropSorterWorkStream(std::move(work));
  TMdxFile& f = *bag_->File();
  TFileLock lock(f);
  if (!lock.ok()) throw EDbeError(TDbeErrorKind::TableBusy, bag_->IndexFileName().toStdString());
  f.BeginUpdate();
  tag_->BuildSorted(pairs);
  f.EndUpdate();
  if (activate) SetActive(true);
}

void TXdMDXIndex::CreateIndex(bool activate, uint32_t /*preferableMemory*/) {
  if (!tag_) Open();
  Reindex(activate);
}

// ============================== helpers ==============================

dbfengine::TIndexes::TIndexFactory MakeMdxIndexFactory() {
  return [](dbfengine::TIndexes& c) { return std::make_unique<TXdMDXIndex>(c); };
}

dbfengine::TBagFactory MakeMdxBagFactory() {
  return [](dbfengine::TXdDBFIndexDefs& d) { return std::make_unique<TXdMDXBag>(d); };
}

QString MdxFileNameFor(const QString& dbfFileName) {
  const int slash = std::max(dbfFileName.lastIndexOf('/'), dbfFileName.lastIndexOf('\\'));
  const int dot = dbfFileName.lastIndexOf('.');
  const QString ext = dot > slash ? dbfFileName.mid(dot + 1) : QString();
  const bool lower = !ext.isEmpty() && ext == ext.toLower();
  return (dot > slash ? dbfFileName.left(dot) : dbfFileName) + (lower ? ".mdx" : ".MDX");
}

namespace {
constexpr int64_t kTableFlagsOffset = 28;
constexpr uint8_t kProductionIndexBit = 0x01;

bool OpenRaw(dbfengine::TProxyStream& s, const QString& name, bool write) {
  s.SetFileName(name);
  s.AccessMode().SetAccessMode((write ? dbfengine::TAccessMode::kOpenReadWrite : 0) |
                               dbfengine::TAccessMode::kShareDenyNone);
  s.Open();
  return s.IsOpen();
}
}  // namespace

bool SetProductionIndexFlag(const QString& dbfFileName, bool on) {
  dbfengine::TProxyStream s;
  uint8_t flags = 0;
  if (!OpenRaw(s, dbfFileName, true) || s.Seek(kTableFlagsOffset, 0) != kTableFlagsOffset ||
      s.Read(&flags, 1) != 1)
    return false;
  flags = on ? uint8_t(flags | kProductionIndexBit) : uint8_t(flags & ~kProductionIndexBit);
  return s.Seek(kTableFlagsOffset, 0) == kTableFlagsOffset && s.Write(&flags, 1) == 1;
}

bool ProductionIndexFlag(const QString& dbfFileName) {
  dbfengine::TProxyStream s;
  uint8_t flags = 0;
  return OpenRaw(s, dbfFileName, false) && s.Seek(kTableFlagsOffset, 0) == kTableFlagsOffset &&
         s.Read(&flags, 1) == 1 && (flags & kProductionIndexBit);
}

}  // namespace dbe
