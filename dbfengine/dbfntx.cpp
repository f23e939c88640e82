#include "dbfengine/dbfntx.h"

#include <cstring>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/indexbaseexpr.h"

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

bool TXdDBFNTX::NtxRecordAccepted(uint32_t recNo) {
  if (!SetDeleted()) return true;
  const int64_t pos = int64_t(HeaderLength()) + int64_t(recNo - 1) * RecordLength();
  char flag = ' ';
  if (Proxy().Seek(pos, 0) < 0 || Proxy().Read(&flag, 1) != 1) return false;
  return flag != '*';
}

std::unique_ptr<TXdIndexExpression> TXdDBFNTX::NtxCompile(const std::string& text, bool condition) {
  return std::make_unique<TXdIndexParserExpression>(source_.get(), text, condition);
}

int TXdDBFNTX::NtxKeyDecimals(const std::string& text) {
  TXdDBFExprParser p(source_.get());
  p.ParseKeyExpression(text);
  return p.KeyDecimals();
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

void TXdDBFNTX::WithEachIndex(TRecordBuffer buffer, const std::function<void(TXdNTXIndex&)>& fn) {
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdNTXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen()) continue;
    if (!ix->FLock())
      throw EXdDbfError("TXdDbfTable: Can not write to index file (FLock is false).");
    evalImage_ = reinterpret_cast<const uint8_t*>(buffer);
    try {
      ix->StartUpdate(false);
      fn(*ix);
      ix->Flush();
    } catch (...) {
      evalImage_ = nullptr;
      ix->FUnLock();
      throw;
    }
    evalImage_ = nullptr;
    ix->FUnLock();
  }
}

void TXdDBFNTX::RememberKeys() {
  oldKeys_.assign(size_t(indexes_->Count()), std::string());
  for (int i = 0; i < indexes_->Count(); ++i)
    if (indexes_->Items(i)->IsOpen()) indexes_->Items(i)->EvaluteKey(oldKeys_[size_t(i)]);
}

void TXdDBFNTX::AddKeys(TRecordBuffer buffer, uint32_t recNo) {
  WithEachIndex(buffer, [&](TXdNTXIndex& ix) {
    std::string key;
    ix.EvaluteKey(key);
    ix.AddKey(key, int(recNo));
    if (&ix == NavIndex()) {
      ix.SetToRecord(key, int(recNo));
      nav_ = TNavState::on;
    }
  });
}

void TXdDBFNTX::UpdateKeys(TRecordBuffer buffer, uint32_t recNo) {
  WithEachIndex(buffer, [&](TXdNTXIndex& ix) {
    const int at = indexes_->IndexOf(&ix);
    std::string key;
    ix.EvaluteKey(key);
    const std::string old = size_t(at) < oldKeys_.size() ? oldKeys_[size_t(at)] : std::string();
    if (ix.FitKey(old) == ix.FitKey(key)) return;
    ix.DeleteKey(old, int(recNo));
    ix.AddKey(key, int(recNo));
    if (&ix == NavIndex()) {
      ix.SetToRecord(key, int(recNo));
      nav_ = TNavState::on;
    }
  });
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

TXdNTXIndex* TXdDBFNTX::RangeIndexFor(const QString& fields) {
  const int wanted = fields.isEmpty() ? 0 : int(fields.split(';', Qt::SkipEmptyParts).size());
  TXdNTXIndex* best = nullptr;
  int bestCount = 0;
  for (int i = 0; i < indexes_->Count(); ++i) {
    int total = 0;
    const int n = indexes_->Items(i)->MatchKeyFields(fields, total);
    if (n > bestCount) {
      bestCount = n;
      best = static_cast<TXdNTXIndex*>(indexes_->Items(i));
    }
  }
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

TGetResult TXdDBFNTX::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
  TIndex* ix = NavIndex();
  if (!ix) return TXdDbfTable::GetRecord(buffer, mode, doCheck);
  TXdGetResult r = grOK;
  switch (mode) {
    case gmCurrent:
      if (nav_ != TNavState::on) return ::grError;
      break;
    case gmNext:
      r = nav_ == TNavState::bof ? ix->FirstKey() : ix->NextKey();
      if (r != grOK) {
        nav_ = TNavState::eof;
        return ::grEOF;
      }
      break;
    case gmPrior:
      r = nav_ == TNavState::eof ? ix->LastKey() : ix->PriorKey();
      if (r != grOK) {
        nav_ = TNavState::bof;
        return ::grBOF;
      }
      break;
  }
  nav_ = TNavState::on;
  if (!ReadRecordInto(ix->GetCurrentRec(), buffer))
    throw EXdDbfError("TXdDbfTable: Can not read from table file.");
  return ::grOK;
}

void TXdDBFNTX::InternalFirst() {
  nav_ = TNavState::bof;
  TXdDbfTable::InternalFirst();
}

void TXdDBFNTX::InternalLast() {
  nav_ = TNavState::eof;
  TXdDbfTable::InternalLast();
}

void TXdDBFNTX::PositionIndexOn(uint32_t recNo) {
  TIndex* ix = NavIndex();
  if (!ix) return;
  if (!evalBuf_) evalBuf_ = AllocRecordBuffer();
  std::vector<char> image(size_t(RecordLength()) + 8);
  if (!ReadRecordInto(recNo, image.data())) return;
  std::string key;
  evalImage_ = reinterpret_cast<const uint8_t*>(image.data());
  try {
    ix->EvaluteKey(key);
  } catch (...) {
    evalImage_ = nullptr;
    throw;
  }
  evalImage_ = nullptr;
  ix->SetToRecord(key, int(recNo));
  nav_ = TNavState::on;
}

void TXdDBFNTX::InternalGotoBookmark(const TBookmark& bookmark) {
  TXdDbfTable::InternalGotoBookmark(bookmark);
  uint32_t n = 0;
  if (bookmark.size() == 4) std::memcpy(&n, bookmark.constData(), 4);
  PositionIndexOn(n);
}

void TXdDBFNTX::SetRecNo(int recNo) {
  if (!NavIndex()) {
    TXdDbfTable::SetRecNo(recNo);
    return;
  }
  CheckBrowseMode();
  if (recNo < 1 || recNo > RecordCount()) return;
  const int before = RecNo();
  PositionIndexOn(uint32_t(recNo));
  TXdDbfTable::SetRecNo(recNo);
  // An invisible record leaves the table where it was: the index goes back there too.
  if (RecNo() != recNo && before > 0) PositionIndexOn(uint32_t(before));
}

void TXdDBFNTX::DropRange() {
  if (auto* a = static_cast<TXdNTXIndex*>(indexes_->ActiveIndex())) a->NTXRange().SetActive(false);
}

}  // namespace dbfengine
