// TDataSet: fetching, navigation, bookmarks and searching.
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

#include <cmath>
#include <cstdlib>
#include <utility>

TDataSet::ReadScope::ReadScope(TDataSet& dataSet, Slot& slot)
    : ds(dataSet),
      savedAccess(dataSet.access_),
      savedBuffer(dataSet.filterBuffer_),
      savedState(dataSet.SetTempState(dsFilter)) {
  ds.access_ = &slot;
  ds.filterBuffer_ = slot.data;
}

TDataSet::ReadScope::~ReadScope() {
  ds.RestoreState(savedState);
  ds.access_ = savedAccess;
  ds.filterBuffer_ = savedBuffer;
}

TGetResult TDataSet::Fetch(Slot& slot, TGetMode mode) {
  try {
    return FetchVisible(slot, mode);
  } catch (...) {
    CursorPosChanged();  // the derived cursor may have moved before the failure
    throw;
  }
}

TGetResult TDataSet::FetchVisible(Slot& slot, TGetMode mode) {
  for (;;) {
    const TGetResult result = GetRecord(slot.data, mode, true);
    if (result != grOK) return result;
    CalculateFields(slot);
    if (!FilterActive()) return grOK;
    Slot* savedAccess = access_;
    access_ = &slot;  // so the filter sees this record's calculated fields
    bool visible = false;
    try {
      visible = RecordVisible(slot.data);
    } catch (...) {
      access_ = savedAccess;
      throw;
    }
    access_ = savedAccess;
    if (visible) return grOK;
    if (mode == gmCurrent) return grError;
  }
}

void TDataSet::Activate(Slot& slot) {
  if (&slot != &active_) std::swap(active_, slot);
  hasRecord_ = true;
  cursorInSync_ = true;
}

void TDataSet::ClearActive() {
  hasRecord_ = false;
  cursorInSync_ = false;
}

void TDataSet::UpdateCursorPos() {
  // While inserting, the cursor stays on the record the new one goes before.
  if (!cursorInSync_ && hasRecord_ && state_ != dsInsert) {
    InternalSetToRecord(active_.data);
    cursorInSync_ = true;
  }
}

void TDataSet::InternalSetToRecord(TRecordBuffer buffer) {
  InternalGotoBookmark(GetBookmarkData(buffer));
}

void TDataSet::Resync(TResyncMode mode) {
  TGetResult result = Fetch(fetch_, gmCurrent);
  if (result != grOK) {
    if (mode & rmExact) {
      CursorPosChanged();
      DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
    }
    result = Fetch(fetch_, gmNext);
    if (result != grOK) result = Fetch(fetch_, gmPrior);
  }
  if (result == grOK) {
    Activate(fetch_);
    bof_ = eof_ = false;
  } else {
    ClearActive();
    bof_ = eof_ = true;
  }
  DataEvent(deDataSetChange);
}

void TDataSet::First() {
  MoveToEnd(false);
}

void TDataSet::Last() {
  MoveToEnd(true);
}

void TDataSet::MoveToEnd(bool last) {
  CheckBrowseMode();
  DoBeforeScroll();
  if (last)
    InternalLast();
  else
    InternalFirst();
  const bool found = Fetch(fetch_, last ? gmPrior : gmNext) == grOK;
  if (found)
    Activate(fetch_);
  else
    ClearActive();
  bof_ = !last || !found;
  eof_ = last || !found;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    const bool wasBof = bof_, wasEof = eof_;
    bof_ = eof_ = false;
    const TGetMode mode = distance > 0 ? gmNext : gmPrior;
    const int step = distance > 0 ? 1 : -1;
    while (moved != distance) {
      UpdateCursorPos();
      if (Fetch(fetch_, mode) != grOK) {
        // The cursor now rests on a crack; the next move starts from the active record.
        CursorPosChanged();
        (distance > 0 ? eof_ : bof_) = true;
        break;
      }
      Activate(fetch_);
      moved += step;
    }
    if (moved != 0 || bof_ != wasBof || eof_ != wasEof) DataEvent(deDataSetScroll, moved);
  }
  DoAfterScroll();
  return moved;
}

bool TDataSet::IsEmpty() const {
  return !hasRecord_;
}

int TDataSet::RecordCount() {
  CheckActive();
  return GetRecordCount();
}

int TDataSet::RecNo() {
  if (!Active()) return -1;
  return GetRecNo();
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (recNo < 1) return;
  DoBeforeScroll();
  InternalFirst();
  cursorInSync_ = false;
  int reached = 0;
  while (reached < recNo && Fetch(scan_, gmNext) == grOK) ++reached;
  if (reached == recNo) {
    Activate(scan_);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
  }
  DoAfterScroll();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  DoBeforeRefresh();
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
  DoAfterRefresh();
}

// --- bookmarks -------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() {
  if (!Active() || !hasRecord_ || state_ == dsInsert) return TBookmark();
  if (GetBookmarkFlag(active_.data) != bfCurrent) return TBookmark();
  return GetBookmarkData(active_.data);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.isEmpty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  CursorPosChanged();
  InternalGotoBookmark(bookmark);
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
  if (bookmark.isEmpty() || !Active()) return false;
  CursorPosChanged();
  try {
    InternalGotoBookmark(bookmark);
    return GetRecord(scan_.data, gmCurrent, false) == grOK;
  } catch (const EDatabaseError&) {
    return false;
  }
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

// --- searching -------------------------------------------------------------------------

namespace {

bool IsNull(const QVariant& v) {
  return !v.isValid() || v.isNull();
}

bool IsTextField(const TField& f) {
  switch (f.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
      return true;
    default:
      return false;
  }
}

bool FieldMatches(const TField& field, const QVariant& key, TLocateOptions options) {
  const QVariant value = field.Value();
  if (IsNull(key)) return IsNull(value);
  if (IsNull(value)) return false;
  if (IsTextField(field)) {
    const QString text = value.toString();
    const QString wanted = key.toString();
    const Qt::CaseSensitivity cs =
        options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options.testFlag(loPartialKey)) return text.startsWith(wanted, cs);
    return text.compare(wanted, cs) == 0;
  }
  QVariant native;
  try {
    native = field.ToNative(key);
  } catch (const EDatabaseError&) {
    return false;  // a key that is no value of this type matches nothing
  }
  if (IsNull(native)) return false;
  if (native.typeId() == QMetaType::Double) return value.toDouble() == native.toDouble();
  return value == native;
}

}  // namespace

bool TDataSet::RecordMatches(const std::vector<TField*>& keys, const QVariant& keyValues,
                             TLocateOptions options) {
  const Slot* savedAccess = access_;
  const TRecordBuffer savedBuffer = filterBuffer_;
  access_ = &scan_;
  filterBuffer_ = scan_.data;
  const TDataSetState old = SetTempState(dsFilter);
  bool match = true;
  try {
    if (keys.size() == 1) {
      match = FieldMatches(*keys[0], keyValues, options);
    } else {
      const QVariantList values = keyValues.toList();
      for (size_t i = 0; i < keys.size() && match; ++i)
        match = FieldMatches(
            *keys[i],
            i < static_cast<size_t>(values.size()) ? values[static_cast<int>(i)] : QVariant(),
            options);
    }
  } catch (...) {
    RestoreState(old);
    access_ = const_cast<Slot*>(savedAccess);
    filterBuffer_ = savedBuffer;
    throw;
  }
  RestoreState(old);
  access_ = const_cast<Slot*>(savedAccess);
  filterBuffer_ = savedBuffer;
  return match;
}

bool TDataSet::ScanFor(const std::vector<TField*>& keys, const QVariant& keyValues,
                       TLocateOptions options) {
  CursorPosChanged();
  InternalFirst();
  while (Fetch(scan_, gmNext) == grOK)
    if (RecordMatches(keys, keyValues, options)) return true;
  return false;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  const auto keys = FieldList(keyFields);
  DoBeforeScroll();
  bool found = false;
  ++scanDepth_;
  try {
    found = ScanFor(keys, keyValues, options);
  } catch (...) {
    --scanDepth_;
    CursorPosChanged();
    throw;
  }
  --scanDepth_;
  if (!found) {
    CursorPosChanged();
    return false;
  }
  Activate(scan_);
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
  return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues,
                          const QString& resultFields) {
  CheckActive();
  // A lookup reached again from the calculation of the record it is scanning would
  // overwrite that record; it finds nothing instead.
  if (scanDepth_ > 0) return QVariant();
  CheckBrowseMode();
  const auto keys = FieldList(keyFields);
  const auto results = FieldList(resultFields);
  QVariant answer;
  ++scanDepth_;
  try {
    if (ScanFor(keys, keyValues, {})) {
      ReadScope scope(*this, scan_);
      QVariantList values;
      for (TField* f : results) values << f->Value();
      answer = results.size() == 1 ? values[0] : QVariant(values);
    }
  } catch (...) {
    --scanDepth_;
    CursorPosChanged();
    throw;
  }
  --scanDepth_;
  CursorPosChanged();
  return answer;
}

bool TDataSet::PeekRecord(int distance, const std::function<void(TDataSet&)>& reader) {
  CheckActive();
  if (!hasRecord_ || (state_ == dsInsert && distance != 0)) return false;
  if (distance == 0) {
    reader(*this);
    return true;
  }
  if (scanDepth_ > 0) return false;  // scan_ is in use by a search running now
  UpdateCursorPos();
  const TGetMode mode = distance > 0 ? gmNext : gmPrior;
  bool found = true;
  ++scanDepth_;
  try {
    for (int i = 0; i < std::abs(distance) && found; ++i) found = Fetch(scan_, mode) == grOK;
  } catch (...) {
    --scanDepth_;
    CursorPosChanged();
    throw;
  }
  CursorPosChanged();
  if (!found) {
    --scanDepth_;
    return false;
  }
  // The peeked record stands in as the active one, in browse state so nothing can write it.
  std::swap(active_, scan_);
  const TDataSetState old = SetTempState(dsBrowse);
  auto restore = [&] {
    RestoreState(old);
    std::swap(active_, scan_);
    --scanDepth_;
  };
  try {
    reader(*this);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return true;
}

int TDataSet::ScanFromFirst(const std::function<bool()>& stop) {
  counting_ = true;
  int count = 0;
  try {
    CursorPosChanged();
    InternalFirst();
    while (Fetch(fetch_, gmNext) == grOK) {
      ++count;
      if (stop && stop()) break;
    }
  } catch (...) {
    counting_ = false;
    CursorPosChanged();
    throw;
  }
  counting_ = false;
  CursorPosChanged();
  return count;
}

int TDataSet::CountByScan() {
  if (!Active() || counting_) return -1;
  return ScanFromFirst(nullptr);
}

int TDataSet::RecNoByScan() {
  if (!Active() || counting_ || !hasRecord_ || state_ == dsInsert) return -1;
  const TBookmark current = GetBookmarkData(active_.data);
  bool found = false;
  const int number = ScanFromFirst(
      [&] { return found = CompareBookmarks(GetBookmarkData(fetch_.data), current) == 0; });
  return found ? number : -1;
}
