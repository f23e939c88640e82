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
    // What TStringField::SetAsString writes in the key state: the text cut to the field's
    // size, through the record's own encoding; no field event is due outside an edit.
    const QStringView text =
        direct->Size() > 0 && t.text.size() > direct->Size() ? t.text.left(direct->Size()) : t.text;
    dbfengine::WriteFieldText(*FieldDefOf(*direct), reinterpret_cast<uint8_t*>(buffer), text,
                              RecordContext());
  }
  keyFieldCount_ = int(texts.size());
  return GotoKey();
}

void TTable::FindDirectKeyFields(const TXdMDXIndex& ix) {
  const QStringList& names = KeyFieldNamesOf(ix, 0);
  keyFields_.direct.assign(size_t(names.size()), nullptr);
  for (int i = 0; i < names.size(); ++i) {
    ::TField* f = FindField(names[i]);
    const dbfengine::TXdDBFFieldDef* def = f ? FieldDefOf(*f) : nullptr;
    // Only a plain text field whose text the dataset would write straight into the buffer.
    if (f && typeid(std::as_const(*f)) == typeid(TStringField) && f->FieldKind() == fkData && def &&
        dbfengine::TextField(*def) && !dbfengine::IsMemoReference(*def))
      keyFields_.direct[size_t(i)] = f;
  }
  keyFields_.directReady = true;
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

static void AssignKeyValues(TTable& t, const QVariantList& values, int& count) {
  const QStringList fields = t.KeyFieldNames();
  count = std::min(int(values.size()), int(fields.size()));
  for (int i = 0; i < count; ++i) t.FieldByName(fields[i])->SetValue(values[i]);
}

bool TTable::FindKey(const QVariantList& values) {
  SetKey();
  int count = 0;
  AssignKeyValues(*this, values, count);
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
  // index lock, which reads the tag's header fresh.
  TRecordBuffer probe = KeyBufferOf(TKeyBuffer::probe);
  const size_t length = size_t(RecordLength());
  std::vector<std::string> images(keys.size());
  const TKeyBuffer before = keyState_;
  for (size_t k = 0; k < keys.size(); ++k) {
    InternalInitRecord(probe);
    keyState_ = TKeyBuffer::probe;
    SetState(dsSetKey);
    try {
      for (int i = 0; i < fields.size(); ++i) FieldByName(fields[i])->SetValue((*keys[k])[i]);
    } catch (...) {
      SetState(dsBrowse);
      keyState_ = before;
      throw;
    }
    SetState(dsBrowse);
    keyState_ = before;
    images[k].assign(reinterpret_cast<const char*>(probe), length);
    // a batch's hold counts a step a key, as a call for each would
    BatchHold();
  }
  TIndexRead reading(*ix, *this);
  for (const std::string& image : images)
    if (LiveHolder(*ix, EvaluateKeyOf(*ix, reinterpret_cast<const uint8_t*>(image.data())), 0))
      return true;
  return false;
}

void TTable::FindNearest(const QVariantList& values) {
  SetKey();
  int count = 0;
  AssignKeyValues(*this, values, count);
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
  AssignKeyValues(*this, startValues, count);
  rangeCounts_[0] = count;
  SetState(dsBrowse);
  SetRangeEnd();
  AssignKeyValues(*this, endValues, count);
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
