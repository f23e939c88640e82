#include "dbfengine/ntxindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "dbfengine/accessmode.h"
#include "dbfengine/companionfile.h"
#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbflocks.h"
#include "dbfengine/proxystream.h"
#include "platform/os/treepath.h"

namespace dbfengine {

namespace {

std::string NtxiQuoted(const QString& s) {
  return "\"" + s.toStdString() + "\"";
}

// Texts holding a control character are stored as empty.
QString CleanText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 32) return QString();
  return text;
}

uint8_t g_zeroHeader[kNtxPageSize];

}  // namespace

// ---- bag and order ----

void RegisterNTXOrderClass() {
  TXdDBFIndexDefs::RegisterOrderClass(1, [](TXdDBFOrders& c) -> std::unique_ptr<TXdDBFOrder> {
    return std::make_unique<TXdNTXOrder>(c);
  });
}

std::unique_ptr<TXdDBFIndexBag> MakeNTXBag(TXdDBFIndexDefs& defs) {
  return std::make_unique<TXdNTXBag>(defs);
}

TXdNTXOrder::TXdNTXOrder(TXdDBFOrders& collection) : TXdDBFOrder(collection) {
  // Counted before this order joins the collection.
  if (collection.Count() > 0)
    throw EXdDbfError("TXdNTXOrder.Create: NTX bag can not content more then one order!");
}

bool TXdNTXOrder::CreateOrder() {
  TXdNTXBag& bag = static_cast<TXdNTXBag&>(Collection().Bag());
  Header.fill(0);
  uint8_t* h = Header.data();
  PutU16(h + ntxh::Signature, ClipperVer >= TCLIPPER_VERSION::v520 ? 7 : 6);
  PutU16(h + ntxh::Counter, 1);
  PutU32(h + ntxh::Root, kNtxPageSize);
  TIndexAttributes a;
  if (OnCreateIndex) {
    OnCreateIndex(*this, a);
  } else {
    TIndexes* indexes = Collection().Indexes();
    auto* access = indexes ? dynamic_cast<TXdNTXTableAccess*>(indexes->Table()) : nullptr;
    if (!access) throw EXdDbfError("TXdNTXOrder.CreateOrder: There is no table for the key");
    auto eval = access->NtxCompile(KeyExpresion.toStdString(), false);
    std::string key;
    if (OnEvaluteKey)
      OnEvaluteKey(*this, key);
    else
      key = eval->EvaluateKey();
    a.KeySize = uint16_t(std::min<size_t>(key.size(), 0xFFFF));
    a.KeyDec = uint16_t(access->NtxKeyDecimals(KeyExpresion.toStdString()));
    a.KeyExpr = KeyExpresion;
    a.ForExpr = ForExpresion;
  }
  const std::string keyText = a.KeyExpr.toStdString(), forText = a.ForExpr.toStdString();
  const std::string name = Name.toStdString();
  if (a.KeySize < 1 || a.KeySize > kNtxMaxKeySize)
    throw EXdDbfError("TXdNTXOrder.CreateOrder: Key size " + std::to_string(a.KeySize) +
                      " is outside 1 .. 330");
  if (keyText.size() > size_t(kNtxMaxExpr) || forText.size() > size_t(kNtxMaxExpr))
    throw EXdDbfError("TXdNTXOrder.CreateOrder: Expression longer than 255 characters");
  if (name.size() > size_t(kNtxOrderNameSize))
    throw EXdDbfError("TXdNTXOrder.CreateOrder: Order name " + NtxiQuoted(Name) +
                      " is longer than 8 characters");
  NtxPutKeyFields(h, a.KeySize, a.KeyDec, keyText, forText, Unique, Desc);
  std::memcpy(h + ntxh::OrderName, name.data(), name.size());
  uint8_t page[kNtxPageSize] = {};
  NtxInitPage(page, TNtxGeometry::For(a.KeySize));
  TIndexes* indexes = Collection().Indexes();
  auto* table = indexes ? dynamic_cast<TXdNTXTableAccess*>(indexes->Table()) : nullptr;
  TXdDBFCrypt* crypt = table ? table->NtxCrypt() : nullptr;
  if (crypt && crypt->Active()) crypt->EncryptIndexPage(kNtxPageSize, page);
  TProxyStream& s = bag.Stream();
  if (s.Seek(0, 0) < 0 || s.Write(h, kNtxPageSize) != kNtxPageSize ||
      s.Write(page, kNtxPageSize) != kNtxPageSize)
    throw EXdDbfError("TXdNTXOrder.CreateOrder: Write error " + NtxiQuoted(bag.IndexFileName()));
  s.SetEndOfFile();
  return true;
}

void TXdNTXBag::PrepareBagStream() {
  // DOS products wrote "NAME.NTX"; a file of that name in another case is the same index.
  Stream().SetFileName(StorageType() == TProxyStreamType::pstFile
                           ? FindCompanionFile(IndexFileName())
                           : IndexFileName());
  Stream().SetProxyStreamType(StorageType());
  Stream().SetOuterStream(OuterStream);
}

bool TXdNTXBag::CreateBag() {
  if (StorageType() == TProxyStreamType::pstOuterStream && !OuterStream)
    throw EXdDbfError("TXdNTXBag.CreateBag: StorageType = pstOuterStream but OuterStream = nil!");
  PrepareBagStream();
  Stream().CreateProxyStream();
  return Stream().IsOpen();
}

bool TXdNTXBag::Open() {
  if (StorageType() == TProxyStreamType::pstOuterStream && !OuterStream)
    throw EXdDbfError("TXdNTXBag.Open: StorageType = pstOuterStream but OuterStream = nil!");
  PrepareBagStream();
  Stream().Open();
  if (!Stream().IsOpen())
    throw EXdDbfError("TXdNTXBag.Open: Open error " + NtxiQuoted(IndexFileName()));
  if (Orders().Count() == 0) Orders().Add();
  auto* order = static_cast<TXdNTXOrder*>(Orders().Items(0));
  order->Header.fill(0);
  if (Stream().Seek(0, 0) >= 0) Stream().Read(order->Header.data(), kNtxPageSize);
  const uint8_t* h = order->Header.data();
  const std::string name = NtxHeaderText(h, ntxh::OrderName, kNtxOrderNameSize);
  order->Name = name.empty() ? IndexFileBaseName(IndexFileName()) : QString::fromLatin1(name);
  order->KeyExpresion = QString::fromLatin1(NtxHeaderText(h, ntxh::KeyExpr, 256));
  order->ForExpresion = QString::fromLatin1(NtxHeaderText(h, ntxh::ForExpr, 256));
  order->Unique = h[ntxh::Unique] != 0;
  order->Desc = h[ntxh::Desc] != 0;
  return Stream().IsOpen();
}

// ---- range ----

void TXdNTXRange::SetActive(bool value) {
  const bool changed = value != active_;
  active_ = value;
  owner_.SetActive(true);
  TXdIndexTable* t = owner_.Collection().Table();
  if (changed && t && t->IndexTableBrowsable()) t->IndexTableFirst();
}

void TXdNTXRange::Assign(const TXdNTXRange& o) {
  HiKey = o.HiKey;
  LoKey = o.LoKey;
  SetActive(o.active_);
}

// ---- index ----

TXdNTXIndex::TXdNTXIndex(TIndexes& collection) : TIndex(collection), range_(*this) {
  RegisterNTXOrderClass();
}

TXdNTXIndex::~TXdNTXIndex() {
  destroying_ = true;
  try {
    if (IsOpen()) Close();
  } catch (...) {
  }
}

TXdNTXTableAccess* TXdNTXIndex::Access() const {
  return dynamic_cast<TXdNTXTableAccess*>(Collection().Table());
}

std::string TXdNTXIndex::ValuesKey(const QString& fields, const QVariantList& values,
                                   bool partial) {
  std::string key;
  if (TXdNTXTableAccess* a = Access(); a && partial)
    key = a->NtxPartialKey(keyExpr_.toStdString(), fields, values);
  return key.empty() ? keyEval_->KeyFromValues(fields, values) : key;
}

TXdDBFCrypt* TXdNTXIndex::ActiveCrypt() const {
  TXdNTXTableAccess* a = Access();
  TXdDBFCrypt* c = a ? a->NtxCrypt() : nullptr;
  return c && c->Active() ? c : nullptr;
}

TProxyStream& TXdNTXIndex::Stream() {
  return bag_->Stream();
}

uint8_t* TXdNTXIndex::Hdr() {
  return order_ ? order_->Header.data() : g_zeroHeader;
}

const uint8_t* TXdNTXIndex::HeaderImage() const {
  return order_ ? order_->Header.data() : g_zeroHeader;
}

void TXdNTXIndex::SetNTXFileName(const QString& name) {
  fileName_ = name;
  QString base = name;
  const int slash = std::max(base.lastIndexOf('/'), base.lastIndexOf('\\'));
  base = base.mid(slash + 1);
  const int dot = base.indexOf('.');
  SetName(dot >= 0 ? base.left(dot) : base);
}

void TXdNTXIndex::Compile() {
  TXdNTXTableAccess* a = Access();
  TXdIndexTable* t = Collection().Table();
  if (!a || !t || !t->IndexTableActive()) return;
  keyEval_ = keyExpr_.isEmpty() ? nullptr : a->NtxCompile(keyExpr_.toStdString(), false);
  forEval_ = forExpr_.isEmpty() ? nullptr : a->NtxCompile(forExpr_.toStdString(), true);
}

void TXdNTXIndex::SetKeyExpresion(const QString& text) {
  keyExpr_ = CleanText(text);
  TXdNTXTableAccess* a = Access();
  TXdIndexTable* t = Collection().Table();
  if (a && t && t->IndexTableActive())
    keyEval_ = keyExpr_.isEmpty() ? nullptr : a->NtxCompile(keyExpr_.toStdString(), false);
}

void TXdNTXIndex::SetForExpresion(const QString& text) {
  forExpr_ = CleanText(text);
  TXdNTXTableAccess* a = Access();
  TXdIndexTable* t = Collection().Table();
  if (a && t && t->IndexTableActive())
    forEval_ = forExpr_.isEmpty() ? nullptr : a->NtxCompile(forExpr_.toStdString(), true);
}

bool TXdNTXIndex::Unique() const {
  return order_ && bag_ && static_cast<TXdDBFIndexBag*>(bag_)->IsOpen()
             ? HeaderImage()[ntxh::Unique] != 0
             : uniqueMem_;
}

void TXdNTXIndex::SetUnique(bool v) {
  if (IsOpen())
    Hdr()[ntxh::Unique] = v ? 1 : 0;
  else
    uniqueMem_ = v;
}

bool TXdNTXIndex::Desc() const {
  return order_ && bag_ && static_cast<TXdDBFIndexBag*>(bag_)->IsOpen()
             ? HeaderImage()[ntxh::Desc] != 0
             : descMem_;
}

void TXdNTXIndex::SetDesc(bool v) {
  if (IsOpen())
    Hdr()[ntxh::Desc] = v ? 1 : 0;
  else
    descMem_ = v;
}

void TXdNTXIndex::SetCreateNow(bool v) {
  if (v) CreateIndex(true, 65536);
}

void TXdNTXIndex::Assign(const TIndex& source) {
  if (auto* s = dynamic_cast<const TXdNTXIndex*>(&source)) {
    SetName(s->Name());
    SetNTXFileName(s->NTXFileName());
  } else {
    TIndex::Assign(source);
  }
}

bool TXdNTXIndex::IsEqual(const TIndex* other) {
  auto* o = dynamic_cast<const TXdNTXIndex*>(other);
  return o && o->Name() == Name() && o->NTXFileName() == NTXFileName();
}

QString TXdNTXIndex::GetOrder() {
  if (!IsOpen()) return orderMem_;
  const std::string n = NtxHeaderText(Hdr(), ntxh::OrderName, kNtxOrderNameSize);
  for (char c : n)
    if (uint8_t(c) < 32) return Name();
  return n.empty() ? Name() : QString::fromLatin1(n);
}

void TXdNTXIndex::SetOrder(const QString& value) {
  if (!IsOpen()) {
    orderMem_ = value;
    return;
  }
  const std::string n = CleanText(value).toLatin1().left(kNtxOrderNameSize).toStdString();
  uint8_t* h = Hdr();
  std::memset(h + ntxh::OrderName, 0, kNtxOrderNameSize + 1);
  std::memcpy(h + ntxh::OrderName, n.data(), n.size());
  SetName(QString::fromLatin1(n));
}

void TXdNTXIndex::DefineBag() {
  QString base = IndexFileBaseName(fileName_);
  if (base.isEmpty()) base = GetOrder();
  if (base.isEmpty()) base = Name();
  bag_ = nullptr;
  order_ = nullptr;
  TXdDBFIndexBag* bag = nullptr;
  const QString file = fileName_.isEmpty() ? base + ".ntx" : fileName_;
  TXdDBFOrder* order = DefineBagFor(file, &bag);
  if (!order) throw EXdDbfError("TXdNTXIndex.DefineBag: The table has no index definitions");
  // Bound only as a pair: the order's destructor is what unbinds an index from a vanishing bag.
  auto* ntxBag = dynamic_cast<TXdNTXBag*>(bag);
  auto* ntxOrder = dynamic_cast<TXdNTXOrder*>(order);
  if (!ntxBag || !ntxOrder)
    throw EXdDbfError("TXdNTXIndex.DefineBag: The index definitions are not of NTX kind");
  bag_ = ntxBag;
  order_ = ntxOrder;
  if (TXdNTXTableAccess* a = Access()) {
    if (!bag_->IsOpen()) {
      bag_->SetStorageType(bag_->StorageType());
      bag_->Stream().AccessMode().SetAccessMode(a->NtxAccessMode());
    }
  }
  if (!bag_->IsOpen()) bag_->PrepareBagStream();
}

void TXdNTXIndex::DefineBagAndOrder() {
  DefineBag();
  if (!bag_->IsOpen()) bag_->Open();
}

void TXdNTXIndex::ReadGeometry() {
  const uint8_t* h = Hdr();
  geo_ = TNtxGeometry::For(GetU16(h + ntxh::KeySize));
}

void TXdNTXIndex::CheckHeader() {
  // Pages are read by these sizes: a header that disagrees with its key size would send the
  // reader outside a page.
  const uint8_t* h = Hdr();
  ReadGeometry();
  const bool ok = geo_.Valid() && geo_.keySize <= kNtxMaxKeySize &&
                  GetU16(h + ntxh::ItemSize) == geo_.itemSize &&
                  GetU16(h + ntxh::MaxItems) == geo_.maxItems &&
                  GetU16(h + ntxh::HalfPage) == geo_.halfPage;
  if (!ok) Damaged("header sizes");
}

void TXdNTXIndex::Damaged(const char* what) const {
  throw EXdDbfError("TXdNTXIndex: Index file " +
                    NtxiQuoted(fileName_.isEmpty() ? Name() : fileName_) + " is damaged (" + what +
                    ")");
}

void TXdNTXIndex::ConfigureCache() {
  TXdIndexTable* t = Collection().Table();
  cache_.Clear();
  cache_.Crypt = Access() ? Access()->NtxCrypt() : nullptr;
  cache_.Configure(LimitPages(), geo_.halfPage,
                   t && t->IndexTableActive() ? t->IndexTableRecordCount() : 0);
}

bool TXdNTXIndex::Open() {
  lockHeld_ = false;
  DefineBagAndOrder();
  cache_.Clear();
  const uint16_t sig = GetU16(Hdr() + ntxh::Signature);
  if (sig != 6 && sig != 7) {
    bag_->Close();
    throw EXdDbfError("TXdNTXIndex.Open: File " + NtxiQuoted(fileName_) + " is not NTX file");
  }
  try {
    CheckHeader();
    if (!IsOpen()) return false;
    ConfigureCache();
    ApplyCollation();
    const int64_t size = Stream().Size();
    fileEnd_ = uint32_t(std::clamp<int64_t>(size, 0, 0xFFFFFC00) / kNtxPageSize * kNtxPageSize);
    limitEnd_ = fileEnd_;
    TXdNTXTableAccess* a = Access();
    if (a && (a->NtxAccessMode() & (TAccessMode::kShareExclusive | TAccessMode::kShareDenyWrite)))
      StartUpdate(true);
    FirstKey();
    keyExpr_ = QString::fromLatin1(NtxHeaderText(Hdr(), ntxh::KeyExpr, 256));
    forExpr_ = QString::fromLatin1(NtxHeaderText(Hdr(), ntxh::ForExpr, 256));
    Compile();
    forActive_ = !forExpr_.isEmpty();
  } catch (...) {
    cache_.Clear();
    updateMode_ = false;
    bag_->Close();
    throw;
  }
  return true;
}

void TXdNTXIndex::Close() {
  if (order_) {
    order_->SetLimitPages(LimitPages());
    order_->SetCollation(Collation());
    order_->SetOuterSorterProperties(OuterSorterProperties());
  }
  if (IsOpen()) {
    try {
      Flush();
    } catch (...) {
      cache_.Clear();
      bag_->Close();
      forActive_ = false;
      throw;
    }
    cache_.Clear();
    bag_->Close();
    forActive_ = false;
  }
  updateMode_ = false;
  lockHeld_ = false;
  if (Temp) {
    platform::os::UnlinkInTree(fileName_);
    if (!destroying_) {
      const int at = Collection().IndexOf(this);
      if (at >= 0) Collection().Delete(at);  // destroys this object: nothing may follow
    }
  }
}

// ---- keys ----

std::string TXdNTXIndex::FitKey(const std::string& key) const {
  std::string k = key.substr(0, size_t(geo_.keySize));
  k.resize(size_t(geo_.keySize), ' ');
  return k;
}

void TXdNTXIndex::TranslateKey(std::string& key, bool toOem) const {
  TXdNTXTableAccess* a = Access();
  if (!KeyTranslate || !a || !a->NtxOEM() || key.empty()) return;
  std::string out(key.size(), '\0');
  a->NtxTranslate(reinterpret_cast<const uint8_t*>(key.data()),
                  reinterpret_cast<uint8_t*>(out.data()), unsigned(key.size()), toOem);
  key.swap(out);
}

std::string TXdNTXIndex::ToAnsi(const uint8_t* key, unsigned n) const {
  std::string s(reinterpret_cast<const char*>(key), n);
  TranslateKey(s, false);
  return s;
}

void TXdNTXIndex::SetCurrent(const uint8_t* key, uint32_t rec) {
  curRec_ = rec;
  curKey_ = ToAnsi(key, unsigned(geo_.keySize));
}

int TXdNTXIndex::CmpSearch(const std::string& search, const uint8_t* entryKey, unsigned n) {
  if (n == 0) n = unsigned(geo_.keySize);
  // Both sides n bytes and zero-terminated: a short search key counts its missing bytes as
  // zero and nothing is read past either key.
  uint8_t a[kNtxMaxKeySize + 2] = {}, b[kNtxMaxKeySize + 2] = {};
  n = std::min(n, unsigned(kNtxMaxKeySize));
  std::memcpy(a, search.data(), std::min<size_t>(search.size(), n));
  std::memcpy(b, entryKey, n);
  TXdNTXTableAccess* acc = Access();
  if (KeyTranslate && acc && acc->NtxOEM()) acc->NtxTranslate(b, b, n, false);
  const int c = CompareKeys(a, b, n);
  return Desc() ? -c : c;
}

int TXdNTXIndex::CmpNew(const uint8_t* x, const uint8_t* e) {
  const unsigned n = unsigned(geo_.keySize);
  uint8_t a[kNtxMaxKeySize + 2] = {}, b[kNtxMaxKeySize + 2] = {};
  std::memcpy(a, x, n);
  std::memcpy(b, e, n);
  TXdNTXTableAccess* acc = Access();
  if (KeyTranslate && acc && acc->NtxOEM()) {
    acc->NtxTranslate(a, a, n, false);
    acc->NtxTranslate(b, b, n, false);
  }
  const int c = CompareKeys(a, b, n);
  return Desc() ? -c : c;
}

void TXdNTXIndex::EvaluteKey(std::string& key) {
  EvaluteKeyWith(keyEval_.get(), key);
}

bool TXdNTXIndex::EvaluteFor() {
  return EvaluteForWith(forEval_.get());
}

int TXdNTXIndex::MatchKeyFields(const QString& fieldList, int& keyFieldCount) {
  keyFieldCount = 0;
  if (Temp || !keyEval_) return 0;
  return CountMatchingKeyFields(keyEval_->FieldReferences(), fieldList, keyFieldCount);
}

void TXdNTXIndex::GetHashCode(TXdSorterAbstract*, const uint8_t* item, uint32_t& code) {
  code = SortItemHash(item);
}

// ---- lock and update mode ----

bool TXdNTXIndex::FLock() {
  if (lockHeld_) return true;
  TXdNTXTableAccess* a = Access();
  if (!a || (a->NtxAccessMode() & (TAccessMode::kShareExclusive | TAccessMode::kShareDenyWrite))) {
    lockHeld_ = true;
    return true;
  }
  const auto offset = HeaderLockOffset(a->NtxLockProtocol());
  if (!offset || !IsOpen()) {
    lockHeld_ = true;
    return true;
  }
  const int attempts = std::max(1, a->NtxWaitBusyRes());
  for (int i = 0; i < attempts; ++i) {
    if (Stream().Lock(*offset, 1)) {
      lockHeld_ = true;
      return true;
    }
    if (i + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool TXdNTXIndex::FUnLock() {
  TXdNTXTableAccess* a = Access();
  const auto offset = a ? HeaderLockOffset(a->NtxLockProtocol()) : std::nullopt;
  if (!a || (a->NtxAccessMode() & (TAccessMode::kShareExclusive | TAccessMode::kShareDenyWrite)) ||
      !offset || !IsOpen()) {
    lockHeld_ = false;
    return true;
  }
  const bool ok = Stream().Unlock(*offset, 1);
  lockHeld_ = !ok;
  return ok;
}

void TXdNTXIndex::RefreshHeader() {
  if (!IsOpen()) return;
  const int64_t size = Stream().Size();
  limitEnd_ = std::max(fileEnd_, uint32_t(std::clamp<int64_t>(size, 0, 0xFFFFFC00)));
  if (updateMode_ || building_) return;
  uint8_t* h = Hdr();
  const uint16_t before = GetU16(h + ntxh::Counter);
  if (Stream().Seek(0, 0) < 0 || Stream().Read(h, 12) != 12) Damaged("header");
  if (GetU16(h + ntxh::Counter) != before) cache_.Clear();
}

void TXdNTXIndex::StartUpdate(bool unlock) {
  if (updateMode_ || !IsOpen()) return;
  if (!FLock()) return;
  const int64_t size = Stream().Size();
  fileEnd_ = uint32_t(std::clamp<int64_t>(size, 0, 0xFFFFFC00) / kNtxPageSize * kNtxPageSize);
  RefreshHeader();
  updateMode_ = true;
  if (unlock) FUnLock();
}

void TXdNTXIndex::Flush() {
  if (!updateMode_ || !IsOpen()) return;
  cache_.FlushAllBuffers(Stream());
  // Readers drop their caches when the counter moves: an update that changed nothing leaves
  // it alone.
  const bool changed = cache_.Changed;
  cache_.Changed = false;
  if (!building_ && changed) {
    uint8_t* h = Hdr();
    const uint16_t c = GetU16(h + ntxh::Counter);
    PutU16(h + ntxh::Counter, c >= 0xFFFB ? 0 : uint16_t(c + 1));
    if (Stream().Seek(0, 0) < 0 || Stream().Write(h, 12) != 12)
      throw EXdDbfError("TXdNTXIndex.Flush: Can not write the header of " + NtxiQuoted(fileName_));
  }
  updateMode_ = false;
}

// ---- range ----

bool TXdNTXIndex::InRange(const std::string& key) {
  const unsigned ks = unsigned(geo_.keySize ? geo_.keySize : kNtxMaxKeySize);
  const unsigned hi = std::min<unsigned>(unsigned(range_.HiKey.size()), ks);
  if (hi < 1) return false;
  std::string k = key;
  k.resize(std::max<size_t>(k.size(), ks), '\0');
  if (CompareKeys(reinterpret_cast<const uint8_t*>(range_.HiKey.data()),
                  reinterpret_cast<const uint8_t*>(k.data()), hi) < 0)
    return false;
  if (!range_.LoKey.empty()) {
    const unsigned lo = std::min<unsigned>(unsigned(range_.LoKey.size()), ks);
    if (CompareKeys(reinterpret_cast<const uint8_t*>(range_.LoKey.data()),
                    reinterpret_cast<const uint8_t*>(k.data()), lo) > 0)
      return false;
  }
  return true;
}

bool TXdNTXIndex::InRange() {
  std::string key;
  EvaluteKey(key);
  return InRange(key);
}

void TXdNTXIndex::ApplyRange() {
  if (!range_.Active()) {
    range_.SetActive(true);
    return;
  }
  SetActive(true);
  TXdIndexTable* t = Collection().Table();
  if (t && t->IndexTableBrowsable()) t->IndexTableFirst();
}

void TXdNTXIndex::SetRangeFields(const QString& fieldList, const QVariant& values) {
  if (!keyEval_) return;
  const QVariantList list =
      values.typeId() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
  const std::string key = ValuesKey(fieldList, list, true);
  range_.HiKey = key;
  range_.LoKey = key;
  ApplyRange();
}

}  // namespace dbfengine
