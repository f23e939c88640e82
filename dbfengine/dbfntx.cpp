#include "dbfengine/dbfntx.h"

#include <QDataStream>

#include <cstring>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbfexprvalue.h"
#include "dbfengine/indexbaseexpr.h"
#include "dbfengine/ntxkeyplan.h"
#include "platform/db/field.h"

namespace dbfengine {

namespace {
// Widths and decimals of keys come from the DBF definitions, not from the dataset fields.
class TNtxFieldSource : public TExprDataSetSource {
 public:
  explicit TNtxFieldSource(TXdDbfTable& table) : TExprDataSetSource(table) {}

 protected:
  void FieldSize(const ::TField& field, int& width, int& decimals) const override {
    const TXdDBFFieldDef* def = TXdDbfTable::FieldDefOf(field);
    if (!def) return TExprDataSetSource::FieldSize(field, width, decimals);
    width = def->Width();
    decimals = def->dec;
  }
};
}  // namespace

TXdDBFNTX::TXdDBFNTX() {
  RegisterNTXOrderClass();
  indexes_ = std::make_unique<TIndexes>(
      this, "TXdNTXIndex",
      [](TIndexes& c) -> std::unique_ptr<TIndex> { return std::make_unique<TXdNTXIndex>(c); });
  defs_ = std::make_unique<TXdDBFIndexDefs>(indexes_.get(), "TXdNTXBag", &MakeNTXBag);
  source_ = std::make_unique<TNtxFieldSource>(*this);
  SetLockProtocol(LockProtocolType::lpClipperLock);
  SetLobLockProtocol(LockProtocolType::lpClipperLock);
  SetWindowKeyOrder(this);
}

TXdDBFNTX::~TXdDBFNTX() {
  try {
    Close();
  } catch (...) {
  }
  indexes_->Clear();
  defs_->Clear();
}

TXdNTXIndex& TXdDBFNTX::AddIndex(const QString& fileName) {
  auto& ix = static_cast<TXdNTXIndex&>(indexes_->Add());
  ix.SetNTXFileName(fileName);
  return ix;
}

void TXdDBFNTX::IndexTableTranslate(const uint8_t* src, uint8_t* dst, unsigned len) {
  NtxTranslate(src, dst, len, true);
}

void TXdDBFNTX::NtxTranslate(const uint8_t* src, uint8_t* dst, unsigned len, bool toOem) {
  if (src != dst) std::memmove(dst, src, len);
  if (!OEM()) return;
  if (toOem)
    AnsiToOemBuff(reinterpret_cast<char*>(dst), len);
  else
    OemToAnsiBuff(reinterpret_cast<char*>(dst), len);
}

// The whole visibility test (deleted, range, filter) on the deciphered record: an index search
// must answer the same records the cursor shows.
bool TXdDBFNTX::NtxRecordAccepted(uint32_t recNo) {
  if (!FilterActive()) return true;
  std::vector<char> image(size_t(RecordLength()) + 8);
  if (!ReadRecordInto(recNo, image.data())) return false;
  const uint8_t* savedImage = evalImage_;
  evalImage_ = nullptr;
  bool visible;
  try {
    visible = RecordVisible(image.data());
  } catch (...) {
    evalImage_ = savedImage;
    throw;
  }
  evalImage_ = savedImage;
  return visible;
}

std::unique_ptr<TXdIndexExpression> TXdDBFNTX::NtxCompile(const std::string& text, bool condition) {
  return std::make_unique<TXdIndexParserExpression>(source_.get(), text, condition);
}

int TXdDBFNTX::NtxKeyDecimals(const std::string& text) {
  TXdDBFExprParser p(source_.get());
  p.ParseKeyExpression(text);
  return p.KeyDecimals();
}

std::string TXdDBFNTX::NtxPartialKey(const std::string& keyExpr, const QString& fields,
                                     const QVariantList& values) {
  TXdDBFExprParser p(source_.get());
  p.KeyMode = true;
  p.NoPad = true;
  p.ParseKeyExpression(keyExpr);
  // Each value takes the type of its field, so numbers and dates format as the record's own.
  const QStringList names = fields.split(u';');
  std::vector<TExprValue> converted;
  for (int i = 0; i < values.size(); ++i) {
    TExprFieldInfo info;
    const std::string name = i < names.size() ? names[i].trimmed().toUpper().toStdString() : "";
    if (!source_->FindField(name, info)) info.dataType = ftUnknown;
    converted.push_back(VariantToExprValue(values[i], info.dataType));
  }
  std::string key;
  p.EvaluateKeyWithValues(fields.toStdString(), converted, key);
  return key;
}

std::unique_ptr<TNtxKeyPlan> TXdDBFNTX::NtxKeyPlan(const std::string& keyExpr) {
  TXdDBFExprParser p(source_.get());
  p.KeyMode = true;
  p.ParseKeyExpression(keyExpr);
  const TDbfRecordContext& ctx = RecordContext();
  return TNtxKeyPlan::Compile(
      p.Root(),
      // The parser names a data field by its number less one (SetIndex moves the list
      // position, not the number).
      [this](int index) -> const TXdDBFFieldDef* {
        if (index < 0) return nullptr;
        const TField* f = Fields().FieldByNumber(index + 1);
        return f && f->FieldKind() == fkData ? FieldDefOf(*f) : nullptr;
      },
      ctx.oem, ctx.oemPage);
}

int TXdDBFNTX::NtxKeyWidth(const std::string& text) {
  TXdDBFExprParser p(source_.get());
  p.ParseKeyExpression(text);
  return p.KeyWidth();
}

TRecordBuffer TXdDBFNTX::GetActiveRecordBuffer() {
  if (evalImage_) {
    if (!evalBuf_) evalBuf_ = AllocRecordBuffer();
    std::memcpy(evalBuf_, evalImage_, size_t(RecordLength()));
    return evalBuf_;
  }
  return TXdDbfTable::GetActiveRecordBuffer();
}

bool TXdDBFNTX::OpenIndexes() {
  for (int i = 0; i < indexes_->Count(); ++i)
    if (!indexes_->Items(i)->IsOpen()) indexes_->Items(i)->Open();
  for (int b = 0; b < defs_->Count(); ++b) {
    TXdDBFIndexBag* bag = defs_->Items(b);
    if (bag->IsOpen()) continue;
    TXdNTXIndex& ix = AddIndex(bag->IndexFileName());
    ix.Open();
  }
  return true;
}

void TXdDBFNTX::CreateIndexes() {
  if (defs_->Count() == 0) return;
  // Key widths come from evaluating each key on a blank record of the new table.
  Open();
  std::vector<uint8_t> blank(size_t(RecordLength()), ' ');
  evalImage_ = blank.data();
  try {
    for (int b = 0; b < defs_->Count(); ++b) {
      auto* bag = static_cast<TXdNTXBag*>(defs_->Items(b));
      bag->Stream().AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite |
                                               TAccessMode::kShareExclusive);
      if (!bag->CreateBag())
        throw EXdDbfError("TXdNTXBag.CreateBag: Create error \"" +
                          bag->IndexFileName().toStdString() + "\"");
      for (int o = 0; o < bag->Orders().Count(); ++o) bag->Orders().Items(o)->CreateOrder();
      bag->Close();
    }
  } catch (...) {
    evalImage_ = nullptr;
    for (int b = 0; b < defs_->Count(); ++b) defs_->Items(b)->Close();
    Close();
    throw;
  }
  evalImage_ = nullptr;
  Close();
}

void TXdDBFNTX::CloseIndexes() {
  indexes_->CloseAll();
  if (evalBuf_) {
    FreeRecordBuffer(evalBuf_);
    evalBuf_ = nullptr;
  }
}

void TXdDBFNTX::FlushIndexes() {
  for (int i = 0; i < indexes_->Count(); ++i) indexes_->Items(i)->Flush();
}

void TXdDBFNTX::WithEachIndex(TRecordBuffer buffer, const std::function<bool(TXdNTXIndex&)>& wants,
                              const std::function<void(TXdNTXIndex&)>& fn) {
  // An exclusive table keeps its indexes in update mode from open to close: pages stay in the
  // cache and the file is written once, at close. A shared one writes each change through
  // and moves the change counter so the other stations drop their caches.
  const bool shared = AccessMode().IsShared();
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdNTXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen()) continue;
    evalImage_ = reinterpret_cast<const uint8_t*>(buffer);
    bool touch;
    try {
      touch = wants(*ix);
    } catch (...) {
      evalImage_ = nullptr;
      throw;
    }
    if (!touch) {
      evalImage_ = nullptr;
      continue;
    }
    if (!ix->FLock()) {
      evalImage_ = nullptr;
      throw EXdDbfError("TXdDbfTable: Can not write to index file (FLock is false).");
    }
    try {
      ix->StartUpdate(!shared);
      fn(*ix);
      if (shared) ix->Flush();
    } catch (...) {
      evalImage_ = nullptr;
      // What reached the cache goes to the file: a shared index left in update mode would
      // trust pages the other stations go on changing.
      if (shared) {
        try {
          ix->Flush();
        } catch (...) {
        }
      }
      ix->FUnLock();
      throw;
    }
    evalImage_ = nullptr;
    ix->FUnLock();
  }
}

void TXdDBFNTX::RememberKeys() {
  const uint8_t* image = RecordImage();
  oldImage_.assign(image ? reinterpret_cast<const char*>(image) : "", image ? size_t(RecordLength()) : 0);
  oldKeys_.assign(size_t(indexes_->Count()), std::string());
  for (int i = 0; i < indexes_->Count(); ++i)
    if (indexes_->Items(i)->IsOpen()) indexes_->Items(i)->EvaluteKey(oldKeys_[size_t(i)]);
}

void TXdDBFNTX::LockIndexesForWrite(TRecordBuffer buffer, bool append) {
  writeLocked_.clear();
  std::string key;
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdNTXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen() || ix->LockHeld()) continue;
    if (!append) {
      // A post touches only the indexes whose key it changes.
      evalImage_ = reinterpret_cast<const uint8_t*>(buffer);
      try {
        ix->EvaluteKey(key);
      } catch (...) {
        evalImage_ = nullptr;
        ReleaseWriteLocks();
        throw;
      }
      evalImage_ = nullptr;
      const std::string old = size_t(i) < oldKeys_.size() ? oldKeys_[size_t(i)] : std::string();
      if (ix->FitKey(old) == ix->FitKey(key)) continue;
    }
    if (!ix->FLock()) {
      ReleaseWriteLocks();
      throw EXdDbfError(append ? "TXdDbfTable.InternalAddRecord: Can not add key to index file "
                                 "(FLock is false)."
                               : "TXdDbfTable.InternalPost: Can not Delete/add key to index file "
                                 "(FLock is false).");
    }
    writeLocked_.push_back(ix);
  }
}

void TXdDBFNTX::ReleaseWriteLocks() {
  for (TXdNTXIndex* ix : writeLocked_)
    if (ix->IsOpen() && ix->LockHeld()) ix->FUnLock();
  writeLocked_.clear();
}

// An append is whole or undone: when an index refuses its key (a page that cannot be written),
// the keys that went in come out again and the record goes, so that a retried post does not
// append it twice. An index that cannot be put back is named for a rebuild.
void TXdDBFNTX::AddKeys(TRecordBuffer buffer, uint32_t recNo) {
  std::string key;
  std::vector<std::pair<TXdNTXIndex*, std::string>> added;
  try {
    WithEachIndex(
        buffer,
        [&](TXdNTXIndex& ix) {
          ix.EvaluteKey(key);
          return true;
        },
        [&](TXdNTXIndex& ix) {
          added.emplace_back(&ix, key);
          ix.AddKey(key, int(recNo));
          if (&ix == NavIndex()) ix.SetToRecord(key, int(recNo));
        });
  } catch (const std::exception& e) {
    const bool shared = AccessMode().IsShared();
    std::string damaged;
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      TXdNTXIndex& ix = *it->first;
      try {
        if (!ix.FLock()) throw EXdDbfError("FLock is false");
        ix.StartUpdate(!shared);
        ix.DeleteKey(it->second, int(recNo));
        if (shared) ix.Flush();
        ix.FUnLock();
      } catch (...) {
        if (ix.LockHeld()) ix.FUnLock();
        damaged += (damaged.empty() ? "\"" : ", \"") + ix.NTXFileName().toStdString() + "\"";
      }
    }
    InvalidateWindow();
    TakeBackPost(recNo - 1, 0, nullptr);
    if (!damaged.empty())
      throw EXdDbfError(std::string(e.what()) + " The record was not added; the index file " +
                        damaged + " must be rebuilt (Reindex).");
    throw;
  }
}

// A post is whole or undone as an append is (AddKeys): the indexes changed get their old key
// back, then the record its old image.
void TXdDBFNTX::UpdateKeys(TRecordBuffer buffer, uint32_t recNo) {
  std::string key, old;
  struct Changed {
    TXdNTXIndex* ix;
    std::string old, key;
  };
  std::vector<Changed> changed;
  try {
    // An index whose key did not change is not touched: no lock, no write, no counter move.
    WithEachIndex(
        buffer,
        [&](TXdNTXIndex& ix) {
          const size_t at = size_t(indexes_->IndexOf(&ix));
          ix.EvaluteKey(key);
          old = at < oldKeys_.size() ? oldKeys_[at] : std::string();
          return ix.FitKey(old) != ix.FitKey(key);
        },
        [&](TXdNTXIndex& ix) {
          changed.push_back({&ix, old, key});
          ix.DeleteKey(old, int(recNo));
          ix.AddKey(key, int(recNo));
          if (&ix == NavIndex()) {
            ix.SetToRecord(key, int(recNo));
            // The record moved in the order the window holds: read it again around it.
            InvalidateWindow();
          }
        });
  } catch (const std::exception& e) {
    const bool shared = AccessMode().IsShared();
    std::string damaged;
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
      TXdNTXIndex& ix = *it->ix;
      try {
        if (!ix.FLock()) throw EXdDbfError("FLock is false");
        ix.StartUpdate(!shared);
        ix.DeleteKey(it->key, int(recNo));
        ix.AddKey(it->old, int(recNo));
        if (shared) ix.Flush();
        ix.FUnLock();
      } catch (...) {
        if (ix.LockHeld()) ix.FUnLock();
        damaged += (damaged.empty() ? "\"" : ", \"") + ix.NTXFileName().toStdString() + "\"";
      }
    }
    InvalidateWindow();
    if (oldImage_.size() == size_t(RecordLength()))
      TakeBackPost(Header().recordCount, recNo, reinterpret_cast<const uint8_t*>(oldImage_.data()));
    if (!damaged.empty())
      throw EXdDbfError(std::string(e.what()) + " The record was not changed; the index file " +
                        damaged + " must be rebuilt (Reindex).");
    throw;
  }
}

bool TXdDBFNTX::HasActiveRange() const {
  TIndex* a = indexes_->ActiveIndex();
  return a && a->IsRangeActive();
}

bool TXdDBFNTX::RecordInRange(TRecordBuffer buffer) {
  TIndex* a = indexes_->ActiveIndex();
  if (!a || !a->IsRangeActive()) return true;
  evalImage_ = reinterpret_cast<const uint8_t*>(buffer);
  bool in;
  try {
    in = a->InRange();
  } catch (...) {
    evalImage_ = nullptr;
    throw;
  }
  evalImage_ = nullptr;
  return in;
}

namespace {
int KeyFieldCount(const QString& fields) {
  return fields.isEmpty() ? 0 : int(fields.split(';', Qt::SkipEmptyParts).size());
}
}  // namespace

TXdNTXIndex* TXdDBFNTX::BestIndexFor(const QString& fields, int& count, bool withForIndexes) {
  TXdNTXIndex* best = nullptr;
  count = 0;
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdNTXIndex*>(indexes_->Items(i));
    if (!withForIndexes && ix->IsOpen() && ix->IsForIndex()) continue;
    int total = 0;
    const int n = ix->MatchKeyFields(fields, total);
    if (n > count) {
      count = n;
      best = ix;
    }
  }
  return best;
}

TXdNTXIndex* TXdDBFNTX::RangeIndexFor(const QString& fields) {
  const int wanted = KeyFieldCount(fields);
  int bestCount = 0;
  TXdNTXIndex* best = BestIndexFor(fields, bestCount, true);
  if (bestCount == 0 || bestCount != wanted)
    throw EXdDbfError("TXdDbfTable: There is no suitable index for range!");
  return best;
}

void TXdDBFNTX::SetRangeByValues(const QString& fields, const QVariantList& values) {
  RangeIndexFor(fields)->SetRangeFields(fields, QVariant(values));
}

void TXdDBFNTX::SetRangeByVariant(const QString& fields, const QVariant& values) {
  RangeIndexFor(fields)->SetRangeFields(fields, values);
}

// ---- locate ----

// The index answers when its key covers every key field. Not asked: an index with a FOR
// condition (it lacks records the scan would see) and case-insensitive searches (keys keep
// their case), so both answers stay those of the scan. Null values find nothing, as in the scan.
bool TXdDBFNTX::LocateByIndex(const QString& keyFields, const QVariant& keyValues,
                              TLocateOptions options, uint32_t& recNo) {
  if (options.testFlag(loCaseInsensitive)) return false;
  int count = 0;
  TXdNTXIndex* ix = BestIndexFor(keyFields, count, false);
  if (!ix || !ix->IsOpen() || count == 0 || count != KeyFieldCount(keyFields)) return false;
  const QVariantList values =
      keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
  recNo = 0;
  if (values.size() < count) return true;
  for (const QVariant& v : values)
    if (v.isNull() || !v.isValid()) return true;
  const int found = ix->FindKeyFields(keyFields, QVariant(values), options.testFlag(loPartialKey));
  recNo = found > 0 ? uint32_t(found) : 0;
  return true;
}

bool TXdDBFNTX::Locate(const QString& keyFields, const QVariant& keyValues,
                       TLocateOptions options) {
  if (!NavIndex()) return TXdDbfTable::Locate(keyFields, keyValues, options);
  CheckBrowseMode();
  const uint32_t n = LocateRecord(keyFields, keyValues, options);
  if (n == 0) return false;
  SetRecNo(int(n));
  return uint32_t(RecNo()) == n;
}

// ---- loading the stored settings ----

void TXdDBFNTX::SetCreateNow(bool create) {
  if (!create) return;
  if (loading_)
    createOnLoad_ = true;
  else
    CreateTable();
}

void TXdDBFNTX::SetActiveOnLoad(bool active) {
  if (loading_)
    activeOnLoad_ = active;
  else
    SetActive(active);
}

void TXdDBFNTX::Loaded() {
  if (!loading_) return;
  loading_ = false;
  indexes_->Loaded();
  if (createOnLoad_) {
    createOnLoad_ = false;
    CreateTable();
  }
  if (activeOnLoad_) {
    activeOnLoad_ = false;
    Open();
  }
}

// ---- moving in key order ----
// Record buffer layout of the table: image, then record number (4), status (1), flag (1).

TIndex* TXdDBFNTX::NavIndex() const {
  TIndex* a = indexes_->ActiveIndex();
  return a && a->IsOpen() ? a : nullptr;
}

bool TXdDBFNTX::ReadRecordInto(uint32_t recNo, TRecordBuffer buffer) {
  const int len = RecordLength();
  const int64_t pos = int64_t(HeaderLength()) + int64_t(recNo - 1) * len;
  if (recNo < 1 || Proxy().Seek(pos, 0) < 0 || Proxy().Read(buffer, len) != len) return false;
  DecryptRecord(recNo, reinterpret_cast<uint8_t*>(buffer));
  std::memcpy(buffer + len, &recNo, 4);
  buffer[len + 4] = 0;
  buffer[len + 5] = char(bfCurrent);
  return true;
}

namespace {

// A window fill reads the index under its lock. The index's own walk would take a failed lock
// for "no more keys", and the table would look shorter than it is.
class TNtxReadLock {
 public:
  explicit TNtxReadLock(TIndex* ix) : ix_(dynamic_cast<TXdNTXIndex*>(ix)) {
    if (ix_ && !ix_->FLock())
      throw EXdDbfError("TXdDbfTable: Can not read from index file (FLock is false).");
  }
  ~TNtxReadLock() {
    if (ix_) ix_->FUnLock();
  }
  TNtxReadLock(const TNtxReadLock&) = delete;
  TNtxReadLock& operator=(const TNtxReadLock&) = delete;

 private:
  TXdNTXIndex* ix_;
};

}  // namespace

std::string TXdDBFNTX::KeyOfImage(TIndex& ix, const uint8_t* image) {
  std::string key;
  const uint8_t* saved = evalImage_;
  evalImage_ = image;
  try {
    ix.EvaluteKey(key);
  } catch (...) {
    evalImage_ = saved;
    throw;
  }
  evalImage_ = saved;
  return key;
}

int TXdDBFNTX::WindowFillFirst(uint8_t* block, int count, int32_t* recNos) {
  TIndex* ix = NavIndex();
  TNtxReadLock lock(ix);
  return ix->FillFirstBufRecords(Proxy(), block, count, RecordLength(), recNos, HeaderLength());
}

int TXdDBFNTX::WindowFillLast(uint8_t* block, int count, int32_t* recNos) {
  TIndex* ix = NavIndex();
  TNtxReadLock lock(ix);
  return ix->FillLastBufRecords(Proxy(), block, count, RecordLength(), recNos, HeaderLength());
}

// The index stands on the window's edge record, fills from there, and goes back to where it
// stood when nothing is there.
int TXdDBFNTX::FillAround(uint32_t rec, const uint8_t* image, bool forward, uint8_t* block,
                          int count, int32_t* recNos) {
  TIndex* ix = NavIndex();
  TNtxReadLock lock(ix);
  std::string savedKey;
  ix->GetCurrentKey(savedKey);
  const int savedRec = int(ix->GetCurrentRec());
  if (rec != 0) ix->SetToRecord(KeyOfImage(*ix, image), int(rec));
  const int got =
      forward
          ? ix->FillNextBufRecords(Proxy(), block, count, RecordLength(), recNos, HeaderLength())
          : ix->FillPriorBufRecords(Proxy(), block, count, RecordLength(), recNos, HeaderLength());
  if (got == 0 && rec != 0) ix->SetToRecord(savedKey, savedRec);
  return got;
}

int TXdDBFNTX::WindowFillNext(uint32_t rec, const uint8_t* image, uint8_t* block, int count,
                              int32_t* recNos) {
  return FillAround(rec, image, true, block, count, recNos);
}

int TXdDBFNTX::WindowFillPrior(uint32_t rec, const uint8_t* image, uint8_t* block, int count,
                               int32_t* recNos) {
  return FillAround(rec, image, false, block, count, recNos);
}

uint32_t TXdDBFNTX::WindowPositionOn(uint32_t rec, const uint8_t* image) {
  TIndex* ix = NavIndex();
  TNtxReadLock lock(ix);
  if (!ix->SetToRecord(KeyOfImage(*ix, image), int(rec))) return 0;
  return ix->GetCurrentRec();
}

void TXdDBFNTX::DropRange() {
  if (auto* a = static_cast<TXdNTXIndex*>(indexes_->ActiveIndex())) a->NTXRange().SetActive(false);
}

// ---- definitions streaming ----
//   "XDNTX" (byte array), version (quint8 = 1), entry count (quint32), then per entry its
//   name and contents:
//     "IndexData"     index count (quint32); per index a property count (quint32) and
//                     (name, value) pairs, only values that differ from the starting ones
//     "DBFIndexDefs"  the definitions stream of TXdDBFIndexDefs

namespace {
constexpr quint32 kMaxStreamItems = 65536;

[[noreturn]] void DbfntxDamaged() {
  throw EXdDbfError("TXdDBFNTX.ReadDefinitions: Damaged definitions stream!");
}

using TProps = std::vector<std::pair<QString, QVariant>>;

TProps IndexProps(TXdNTXIndex& ix) {
  TProps p;
  p.emplace_back("Name", ix.Name());
  if (!ix.NTXFileName().isEmpty()) p.emplace_back("NTXFileName", ix.NTXFileName());
  if (!ix.KeyExpresion().isEmpty()) p.emplace_back("KeyExpresion", ix.KeyExpresion());
  if (!ix.ForExpresion().isEmpty()) p.emplace_back("ForExpresion", ix.ForExpresion());
  if (!ix.KeyTranslate) p.emplace_back("KeyTranslate", false);
  if (ix.Unique()) p.emplace_back("Unique", true);
  if (ix.Desc()) p.emplace_back("Desc", true);
  if (ix.Temp) p.emplace_back("Temp", true);
  if (ix.ClipperVer != TCLIPPER_VERSION::v500) p.emplace_back("ClipperVer", int(ix.ClipperVer));
  if (ix.DeleteKeyStyle != TDeleteKeyStyle::dksClipper)
    p.emplace_back("DeleteKeyStyle", int(ix.DeleteKeyStyle));
  return p;
}

// A value of the expected kind, else the stream is damaged.
QString TextOf(const QVariant& v) {
  if (v.typeId() != QMetaType::QString) DbfntxDamaged();
  return v.toString();
}
bool BoolOf(const QVariant& v) {
  if (v.typeId() != QMetaType::Bool) DbfntxDamaged();
  return v.toBool();
}
int IntOf(const QVariant& v, int lo, int hi) {
  if (v.typeId() != QMetaType::Int || v.toInt() < lo || v.toInt() > hi) DbfntxDamaged();
  return v.toInt();
}

void SetIndexProp(TXdNTXIndex& ix, const QString& name, const QVariant& v) {
  if (name == "Name")
    ix.SetName(TextOf(v));
  else if (name == "NTXFileName")
    ix.SetNTXFileName(TextOf(v));
  else if (name == "KeyExpresion")
    ix.SetKeyExpresion(TextOf(v));
  else if (name == "ForExpresion")
    ix.SetForExpresion(TextOf(v));
  else if (name == "KeyTranslate")
    ix.KeyTranslate = BoolOf(v);
  else if (name == "Unique")
    ix.SetUnique(BoolOf(v));
  else if (name == "Desc")
    ix.SetDesc(BoolOf(v));
  else if (name == "Temp")
    ix.Temp = BoolOf(v);
  else if (name == "ClipperVer")
    ix.ClipperVer =
        TCLIPPER_VERSION(IntOf(v, int(TCLIPPER_VERSION::v500), int(TCLIPPER_VERSION::v530)));
  else if (name == "DeleteKeyStyle")
    ix.DeleteKeyStyle = TDeleteKeyStyle(IntOf(v, 0, 1));
  else
    throw EXdDbfError("TXdDBFNTX.ReadDefinitions: Property " + name.toStdString() +
                      " does not exist!");
}
}  // namespace

void TXdDBFNTX::WriteDefinitions(QDataStream& out, const TXdDBFNTX* ancestor) const {
  out.setVersion(QDataStream::Qt_6_0);
  const bool writeIndexes =
      ancestor ? !ancestor->indexes_->IsEqual(*indexes_) : indexes_->Count() > 0;
  const bool writeDefs = ancestor ? !ancestor->defs_->IsEqual(*defs_) : defs_->Count() > 0;
  out << QByteArray("XDNTX") << quint8(1) << quint32(int(writeIndexes) + int(writeDefs));
  if (writeIndexes) {
    out << QString("IndexData") << quint32(indexes_->Count());
    for (int i = 0; i < indexes_->Count(); ++i) {
      const TProps p = IndexProps(*static_cast<TXdNTXIndex*>(indexes_->Items(i)));
      out << quint32(p.size());
      for (const auto& [name, value] : p) out << name << value;
    }
  }
  if (writeDefs) {
    out << QString("DBFIndexDefs");
    defs_->WriteTo(out, ancestor ? ancestor->defs_.get() : nullptr);
  }
}

void TXdDBFNTX::ReadDefinitions(QDataStream& in) {
  CheckInactive();
  in.setVersion(QDataStream::Qt_6_0);
  QByteArray magic;
  quint8 version = 0;
  quint32 entries = 0;
  in >> magic >> version >> entries;
  if (in.status() != QDataStream::Ok || magic != "XDNTX" || version != 1 || entries > 2)
    DbfntxDamaged();
  for (quint32 e = 0; e < entries; ++e) {
    QString what;
    in >> what;
    if (in.status() != QDataStream::Ok) DbfntxDamaged();
    if (what == "DBFIndexDefs") {
      defs_->ReadFrom(in);
      continue;
    }
    if (what != "IndexData") DbfntxDamaged();
    indexes_->Clear();
    try {
      quint32 count = 0;
      in >> count;
      if (in.status() != QDataStream::Ok || count > kMaxStreamItems) DbfntxDamaged();
      for (quint32 i = 0; i < count; ++i) {
        auto& ix = static_cast<TXdNTXIndex&>(indexes_->Add());
        quint32 props = 0;
        in >> props;
        if (in.status() != QDataStream::Ok || props > 256) DbfntxDamaged();
        for (quint32 k = 0; k < props; ++k) {
          QString name;
          QVariant value;
          in >> name >> value;
          if (in.status() != QDataStream::Ok) DbfntxDamaged();
          SetIndexProp(ix, name, value);
        }
      }
    } catch (...) {
      indexes_->Clear();
      throw;
    }
  }
}

}  // namespace dbfengine
