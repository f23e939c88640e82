// TTable's keyed search and ranges on the active tag.
#include <algorithm>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "dbfengine/dbfrecord.h"

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/mdxindex.h"

namespace dbe {

using dbetable_internal::TIndexRead;

// ---- keyed search ----

TRecordBuffer TTable::KeyBufferOf(TKeyBuffer which) {
  TRecordBuffer& b = keyBuffers_[int(which)];
  if (!b) {
    b = AllocRecordBuffer();
    InternalInitRecord(b);
  }
  return b;
}

void TTable::EnterKeyState(TKeyBuffer which, bool clear) {
  CheckBrowseMode();
  if (!NavIndex()) throw EDbeError(TDbeErrorKind::InvalidHandle, "no active index");
  keyState_ = which;
  if (clear) InternalInitRecord(KeyBufferOf(which));
  SetState(dsSetKey);
}

void TTable::SetKey() {
  EnterKeyState(TKeyBuffer::search, true);
  keyFieldCount_ = 0;
}

void TTable::EditKey() {
  EnterKeyState(TKeyBuffer::search, false);
}

void TTable::KeyOfBuffer(TXdMDXIndex& ix, TRecordBuffer buffer, int count, std::string& key,
                         bool& partial) {
  EvaluateKeyInto(ix, reinterpret_cast<const uint8_t*>(buffer), key);
  partial = false;
  const QStringList& fields = KeyFieldNamesOf(ix, 0);
  if (count > 0 && count < fields.size() && ix.Tag()->KeyType() == 'C') {
    size_t len = 0;
    for (int i = 0; i < count; ++i)
      if (auto* d = DBFFieldDefs().Find(fields[i])) len += size_t(d->Width());
    if (len < key.size()) {
      key.resize(len);
      partial = true;
    }
  }
}

template <class Search>
void TTable::SearchKeyBuffer(Search&& search) {
  if (State() == dsSetKey) SetState(dsBrowse);
  TXdMDXIndex* ix = NavIndex();
  if (!ix) throw EDbeError(TDbeErrorKind::InvalidHandle, "no active index");
  BatchHold();
  TIndexRead reading(*ix, *this);
  bool partial = false;
  KeyOfBuffer(*ix, KeyBufferOf(TKeyBuffer::search), keyFieldCount_, searchKey_, partial);
  search(*ix, std::as_const(searchKey_), partial);
}

bool TTable::GotoKey() {
  bool found = false;
  SearchKeyBuffer([&](TXdMDXIndex& ix, const std::string& key, bool partial) {
    const int before = std::max(0, RecNo());
    // Where the tag's cursor stood, to put it back after a miss without reading the record
    // for its key: still in the tag under this lock, unless the cursor had lost its record.
    // Nothing changes the file during the search: the cursor itself is put back, unless a
    // change reached the file before it (then its pair is found again).
    const bool onBefore =
        before > 0 && nav_ == TNavState::on && ix.GetCurrentRec() == uint32_t(before);
    const bool marked = onBefore && ix.Tag()->MarkCursor(searchMark_);
    if (onBefore && !marked) ix.GetCurrentKey(searchBeforeKey_);
    found = MoveToVisibleKey(ix, ix.FindKey(key, partial, false, 0), &key, partial) > 0;
    if (found) return;
    // the cursor stays where it was
    if (marked && ix.Tag()->BackToMark(searchMark_))
      nav_ = TNavState::on;
    else if (onBefore && ix.SetToRecord(marked ? searchMark_.key : searchBeforeKey_, before))
      nav_ = TNavState::on;
    else if (!PositionIndexOnImage(uint32_t(before), TXdDbfTable::GetActiveRecordBuffer()))
      PositionIndexOn(uint32_t(before));
  });
  return found;
}

bool TTable::GotoKeyTexts(std::initializer_list<TKeyText> texts) {
  SetKey();
  TXdMDXIndex& ix = *NavIndex();  // SetKey raised without one
  const QStringList& names = KeyFieldNamesOf(ix, 0);
  if (!keyFields_.directReady) FindDirectKeyFields(ix);
  TRecordBuffer buffer = KeyBufferOf(TKeyBuffer::search);
  int i = 0;
  for (const TKeyText& t : texts) {
    // the names are kept in capitals, as callers mostly write them
    const bool keyField = i < names.size() && SameNameAnyCase(names[i], t.field);
    ::TField* direct = keyField ? keyFields_.direct[size_t(i)] : nullptr;
    ++i;
    if (!direct || direct->OnValidate) {
      FieldByName(t.field)->SetAsString(t.text.toString());
      continue;
    }
    WriteKeyText(*direct, buffer, t.text);
  }
  keyFieldCount_ = int(texts.size());
  return GotoKey();
}

::TField* TTable::DirectKeyField(const QString& name) {
  ::TField* f = FindField(name);
  const dbfengine::TXdDBFFieldDef* def = f ? FieldDefOf(*f) : nullptr;
  // Only a plain text field whose text the dataset would write straight into the buffer.
  if (f && typeid(std::as_const(*f)) == typeid(TStringField) && f->FieldKind() == fkData && def &&
      dbfengine::TextField(*def) && !dbfengine::IsMemoReference(*def))
    return f;
  return nullptr;
}

void TTable::FindDirectKeyFields(const TXdMDXIndex& ix) {
  const QStringList& names = KeyFieldNamesOf(ix, 0);
  keyFields_.direct.assign(size_t(names.size()), nullptr);
  for (int i = 0; i < names.size(); ++i) keyFields_.direct[size_t(i)] = DirectKeyField(names[i]);
  keyFields_.directReady = true;
}

void TTable::WriteKeyText(::TField& direct, TRecordBuffer buffer, QStringView text) {
  // What TStringField::SetAsString writes in the key state: the text cut to the field's
  // size, through the record's own encoding; no field event is due outside an edit.
  if (direct.Size() > 0 && text.size() > direct.Size()) text = text.left(direct.Size());
  dbfengine::WriteFieldText(*FieldDefOf(direct), reinterpret_cast<uint8_t*>(buffer), text,
                            RecordContext());
}

void TTable::GotoNearest() {
  SearchKeyBuffer([&](TXdMDXIndex& ix, const std::string& key, bool partial) {
    if (MoveToVisibleKey(ix, ix.FindKey(key, partial, true, 0), nullptr, partial) <= 0) Last();
  });
}

// Deleted and filtered records keep their keys in the tag: a search goes on along the tag to
// the first record the cursor may show, still under the same key when key is given.
int TTable::MoveToVisibleKey(TXdMDXIndex& ix, int rec, const std::string* key, bool partial) {
  std::string first;
  bool haveFirst = false;
  while (rec > 0) {
    // Not by RecNo(): the cursor may stand on rec already, as it was before a delete.
    if (MoveToRecord(uint32_t(rec))) return rec;
    PositionIndexOn(uint32_t(rec));
    std::string current;
    ix.GetCurrentKey(current);
    if (!haveFirst) {
      first = current;
      haveFirst = true;
    }
    if (ix.NextKey() != dbfengine::grOK) return 0;
    ix.GetCurrentKey(current);
    if (key) {
      const bool same = partial ? current.compare(0, key->size(), *key) == 0 : current == first;
      if (!same) return 0;
    }
    rec = int(ix.GetCurrentRec());
  }
  return 0;
}

void TTable::AssignKeyValues(const QVariantList& values, int& count) {
  TXdMDXIndex* ix = NavIndex();
  if (!ix) {
    count = 0;
    return;
  }
  const QStringList& fields = KeyFieldNamesOf(*ix, 0);
  if (!keyFields_.directReady) FindDirectKeyFields(*ix);
  count = std::min(int(values.size()), int(fields.size()));
  for (int i = 0; i < count; ++i) {
    // a text of a plain text field goes straight into the key buffer, as GotoKeyTexts does
    ::TField* direct = keyFields_.direct[size_t(i)];
    if (direct && !direct->OnValidate && values[i].typeId() == QMetaType::QString &&
        !values[i].isNull())
      WriteKeyText(*direct, KeyBufferOf(keyState_),
                   *static_cast<const QString*>(values[i].constData()));
    else
      FieldByName(fields[i])->SetValue(values[i]);
  }
}

bool TTable::FindKey(const QVariantList& values) {
  SetKey();
  int count = 0;
  AssignKeyValues(values, count);
  keyFieldCount_ = count;
  return GotoKey();
}

bool TTable::HasLiveKey(const QString& tag, const QVariantList& values) {
  const QVariantList* one = &values;
  return HasLiveKeyOfAny(tag, std::span<const QVariantList* const>(&one, 1));
}

bool TTable::HasLiveKeyOfAny(const QString& tag, std::span<const QVariantList* const> keys) {
  CheckBrowseMode();
  TXdMDXIndex* ix = nullptr;
  for (int i = 0; i < indexes_->Count() && !ix; ++i) {
    auto* candidate = static_cast<TXdMDXIndex*>(indexes_->Items(i));
    if (candidate->IsOpen() && SameNameAnyCase(candidate->Name(), tag))
      ix = candidate;
  }
  if (!ix) throw EDbeError(TDbeErrorKind::TagNotFound, tag.toStdString());
  const QStringList fields = KeyFieldNamesOf(*ix, 1);
  for (const QVariantList* values : keys)
    if (values->size() != fields.size())
      throw EDbeError(TDbeErrorKind::InvalidHandle, "not the whole key of " + tag.toStdString());
  // The values reach the key through the fields, as a search's do, in a buffer of their own:
  // the search's and the range's keep theirs. Each key's record is kept, its key made under the
  // index lock, which reads the tag's header fresh. A post asks the same keys each time: a key
  // made before on the same header is taken again.
  TRecordBuffer probe = KeyBufferOf(TKeyBuffer::probe);
  const size_t length = size_t(RecordLength());
  std::vector<std::string> images(keys.size());
  std::vector<int> kept(keys.size(), -1);
  const TKeyBuffer before = keyState_;
  // Texts of plain text fields go straight into the buffer, as GotoKeyTexts writes them.
  ::TField* direct[8] = {};
  bool allDirect = fields.size() <= 8, directFound = false;
  auto makeImage = [&](size_t k) {
    for (int i = 0; !directFound && allDirect && i < fields.size(); ++i) {
      direct[i] = DirectKeyField(fields[i]);
      allDirect = direct[i] && !direct[i]->OnValidate;
    }
    directFound = true;
    InternalInitRecord(probe);
    const QVariantList& values = *keys[k];
    bool texts = allDirect;
    for (int i = 0; texts && i < fields.size(); ++i)
      texts = values[i].typeId() == QMetaType::QString && !values[i].isNull();
    if (texts) {
      for (int i = 0; i < fields.size(); ++i)
        WriteKeyText(*direct[i], probe, *static_cast<const QString*>(values[i].constData()));
    } else {
      keyState_ = TKeyBuffer::probe;
      SetState(dsSetKey);
      try {
        for (int i = 0; i < fields.size(); ++i) FieldByName(fields[i])->SetValue(values[i]);
      } catch (...) {
        SetState(dsBrowse);
        keyState_ = before;
        throw;
      }
      SetState(dsBrowse);
      keyState_ = before;
    }
    images[k].assign(reinterpret_cast<const char*>(probe), length);
  };
  std::vector<TKeyFields::TProbe>& probes = keyFields_.probes;
  for (size_t k = 0; k < keys.size(); ++k) {
    for (size_t p = 0; p < probes.size() && kept[k] < 0; ++p)
      if (probes[p].values.constData() == keys[k]->constData() &&
          probes[p].values.size() == keys[k]->size())
        kept[k] = int(p);
    if (kept[k] < 0) makeImage(k);
    // a batch's hold counts a step a key, as a call for each would
    BatchHold();
  }
  TIndexRead reading(*ix, *this);
  const std::string& expression = ix->Tag()->Header().keyExpression;
  const int keyLength = ix->Tag()->KeyLength();
  if (keyFields_.probeTag != ix->Tag() || keyFields_.probeExpression != expression ||
      keyFields_.probeLength != keyLength) {
    // another header: every key made again on it
    for (size_t k = 0; k < keys.size(); ++k)
      if (kept[k] >= 0) {
        kept[k] = -1;
        makeImage(k);
      }
    probes.clear();
    keyFields_.probeTag = ix->Tag();
    keyFields_.probeExpression = expression;
    keyFields_.probeLength = keyLength;
  }
  constexpr size_t kProbesKept = 32;
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string* key = kept[k] >= 0 ? &probes[size_t(kept[k])].key : nullptr;
    std::string made;
    if (!key) {
      made = EvaluateKeyOf(*ix, reinterpret_cast<const uint8_t*>(images[k].data()));
      key = &made;
      if (probes.size() < kProbesKept) {
        probes.push_back({*keys[k], made});
        key = &probes.back().key;
      }
    }
    if (LiveHolder(*ix, *key, 0)) return true;
  }
  return false;
}

void TTable::FindNearest(const QVariantList& values) {
  SetKey();
  int count = 0;
  AssignKeyValues(values, count);
  keyFieldCount_ = count;
  GotoNearest();
}

// ---- ranges ----

void TTable::SetRangeStart() {
  EnterKeyState(TKeyBuffer::rangeStart, true);
  rangeCounts_[0] = 0;
}

void TTable::SetRangeEnd() {
  EnterKeyState(TKeyBuffer::rangeEnd, true);
  rangeCounts_[1] = 0;
}

void TTable::ApplyRange() {
  if (State() == dsSetKey) SetState(dsBrowse);
  CheckBrowseMode();
  TXdMDXIndex* ix = NavIndex();
  if (!ix) throw EDbeError(TDbeErrorKind::InvalidHandle, "no active index");
  bool partial = false;
  KeyOfBuffer(*ix, KeyBufferOf(TKeyBuffer::rangeStart), rangeCounts_[0], rangeLo_, partial);
  KeyOfBuffer(*ix, KeyBufferOf(TKeyBuffer::rangeEnd), rangeCounts_[1], rangeHi_, partial);
  rangeActive_ = true;
  First();
}

void TTable::SetRange(const QVariantList& startValues, const QVariantList& endValues) {
  int count = 0;
  SetRangeStart();
  AssignKeyValues(startValues, count);
  rangeCounts_[0] = count;
  SetState(dsBrowse);
  SetRangeEnd();
  AssignKeyValues(endValues, count);
  rangeCounts_[1] = count;
  SetState(dsBrowse);
  ApplyRange();
}

void TTable::CancelRange() {
  if (!rangeActive_) return;
  CheckBrowseMode();
  rangeActive_ = false;
  First();
}

bool TTable::RecordInRange(TRecordBuffer buffer) {
  if (!rangeActive_) return true;
  TXdMDXIndex* ix = NavIndex();
  if (!ix) return true;
  const std::string key = EvaluateKeyOf(*ix, reinterpret_cast<const uint8_t*>(buffer));
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  const int lo = int(std::min(rangeLo_.size(), key.size()));
  const int hi = int(std::min(rangeHi_.size(), key.size()));
  return ix->Tag()->Compare(k, reinterpret_cast<const uint8_t*>(rangeLo_.data()), lo) >= 0 &&
         ix->Tag()->Compare(k, reinterpret_cast<const uint8_t*>(rangeHi_.data()), hi) <= 0;
}

}  // namespace dbe
