#include "platform/dbe/sqlwrites.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"

#include <algorithm>
#include <cstring>

namespace dbe {

namespace {

void SetField(TField& f, const QVariant& v) {
  if (!v.isValid() || v.isNull())
    f.Clear();
  else if (v.typeId() == QMetaType::QString)
    f.SetAsString(v.toString());
  else
    f.SetValue(v);
}

// Moves to a record the statement names; it must still be there.
void GoTo(TTable& t, uint32_t recNo) {
  t.SetRecNo(int(recNo));
  if (t.RecNo() != int(recNo)) DatabaseError(QString::fromLatin1(dbmsg::SRecordNotFound));
}

uint32_t RecNoOfBookmark(const TBookmark& b) {
  uint32_t n = 0;
  if (b.size() == 4) std::memcpy(&n, b.constData(), 4);
  return n;
}

// Runs a write in edit or insert state, leaving that state whatever happens.
template <class Fn>
void Posting(TTable& t, Fn&& fn) {
  try {
    fn();
    t.Post();
  } catch (...) {
    if (t.State() == dsEdit || t.State() == dsInsert) t.Cancel();
    throw;
  }
}

}  // namespace

void TSqlWriteSet::Seen(uint32_t recNo, const uint8_t* image) {
  if (!image || seen_.count(recNo)) return;
  seen_.emplace(recNo, QByteArray(reinterpret_cast<const char*>(image), table_.RecordLength()));
}

void TSqlWriteSet::Add(TSqlWrite write) {
  if (write.op == TSqlWrite::TOp::Insert)
    ++inserts_;
  else if (!seen_.count(write.recNo))
    seen_.emplace(write.recNo, DiskImage(write.recNo));
  writes_.push_back(std::move(write));
}

void TSqlWriteSet::Clear() {
  writes_.clear();
  seen_.clear();
  inserts_ = 0;
}

// The record as it is in the file now (decoded as the table reads it); empty when it is gone.
QByteArray TSqlWriteSet::DiskImage(uint32_t recNo) {
  table_.SetRecNo(int(recNo));
  if (table_.RecNo() != int(recNo)) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(table_.RecordImage()), table_.RecordLength());
}

std::vector<uint32_t> TSqlWriteSet::LockAll() {
  std::vector<uint32_t> records;
  for (const TSqlWrite& w : writes_)
    if (w.op != TSqlWrite::TOp::Insert) records.push_back(w.recNo);
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  for (size_t i = 0; i < records.size(); ++i) {
    try {
      table_.LockRecord(records[i]);
    } catch (const EDbeError& e) {
      for (size_t k = 0; k < i; ++k) table_.UnlockRecord(records[k]);
      if (e.kind() != TDbeErrorKind::RecordLocked) throw;
      throw EDbeError(TDbeErrorKind::RecordLocked,
                      "record " + std::to_string(records[i]) +
                          " is in use by another station; no record was changed");
    }
  }
  return records;
}

void TSqlWriteSet::Verify(const std::vector<uint32_t>& records) {
  for (uint32_t n : records) {
    const auto it = seen_.find(n);
    if (it == seen_.end() || DiskImage(n) == it->second) continue;
    for (uint32_t k : records) table_.UnlockRecord(k);
    throw ESqlWriteConflict("record " + std::to_string(n) +
                            " was changed by another station while the statement ran");
  }
}

void TSqlWriteSet::Apply(const TSqlWrite& w, TDone& done) {
  TTable& t = table_;
  const auto assign = [&] {
    for (size_t i = 0; i < w.values.size(); ++i)
      if (w.values[i]) SetField(*t.Fields()[int(i)], *w.values[i]);
  };
  switch (w.op) {
    case TSqlWrite::TOp::Insert:
      t.Append();
      Posting(t, assign);
      done.recNo = RecNoOfBookmark(t.GetBookmark());
      return;
    case TSqlWrite::TOp::Update:
      GoTo(t, w.recNo);
      for (size_t i = 0; i < w.values.size(); ++i)
        done.old.push_back(w.values[i] ? t.Fields()[int(i)]->Value() : QVariant());
      t.Edit();
      Posting(t, assign);
      return;
    case TSqlWrite::TOp::Delete:
      GoTo(t, w.recNo);
      t.DeleteRecallRecord(true);
      return;
  }
}

void TSqlWriteSet::Undo(const TDone& done) {
  TTable& t = table_;
  switch (done.write->op) {
    case TSqlWrite::TOp::Insert:
      // the record number is taken: the record stays, deleted
      GoTo(t, done.recNo);
      t.DeleteRecallRecord(true);
      return;
    case TSqlWrite::TOp::Update:
      GoTo(t, done.recNo);
      t.Edit();
      Posting(t, [&] {
        for (size_t i = 0; i < done.old.size(); ++i)
          if (done.write->values[i]) SetField(*t.Fields()[int(i)], done.old[i]);
      });
      return;
    case TSqlWrite::TOp::Delete: {
      t.SetSetDeleted(false);
      try {
        GoTo(t, done.recNo);
        t.DeleteRecallRecord(false);
      } catch (...) {
        t.SetSetDeleted(true);
        throw;
      }
      t.SetSetDeleted(true);
      return;
    }
  }
}

std::vector<uint32_t> TSqlWriteSet::Commit() {
  const std::vector<uint32_t> records = LockAll();
  Verify(records);
  std::vector<TDone> done;
  std::vector<uint32_t> inserted;
  done.reserve(writes_.size());
  try {
    for (const TSqlWrite& w : writes_) {
      done.push_back({&w, w.recNo, {}});
      Apply(w, done.back());
      if (w.op == TSqlWrite::TOp::Insert) inserted.push_back(done.back().recNo);
    }
  } catch (...) {
    done.pop_back();  // the failed write left its record as it was
    bool undone = true;
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      try {
        Undo(*it);
      } catch (...) {
        undone = false;
      }
    }
    for (uint32_t n : records) table_.UnlockRecord(n);
    if (undone) throw;
    try {
      throw;
    } catch (const EDbeError& e) {
      std::string what = e.what();
      const std::string fixed = std::string(DbeErrorText(e.kind())) + ": ";
      if (what.rfind(fixed, 0) == 0) what.erase(0, fixed.size());
      throw EDbeError(e.kind(), what + "; the records already written could not all be put back");
    }
  }
  for (uint32_t n : records) table_.UnlockRecord(n);
  return inserted;
}

}  // namespace dbe
