// Internal: the writes one SQL statement makes to one table, held until the statement ends and
// then done together or not at all.
//
//   collect  Add: each INSERT, UPDATE or DELETE of a row, its values already converted and
//            checked; Seen: the record image the statement read. Nothing is written yet.
//   lock     Commit first takes the lock of every record to update or delete, in record
//            order; one held by another station fails the statement with the table untouched
//   verify   each record must still be the image the statement read: one another station
//            changed since raises ESqlWriteConflict (locks released, nothing written), and
//            the statement is run again on the records as they now are
//   apply    the operations in the statement's order, the old values of each kept
//   undo     a failure while applying puts back what was already done, newest first, and the
//            failure is raised (with a note when even the undo failed)
#pragma once

#include <QByteArray>
#include <QVariant>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace dbe {

class TTable;

// A record the statement read was changed by another station before the statement could
// lock it.
class ESqlWriteConflict : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSqlWrite {
  enum class TOp { Insert, Update, Delete };
  TOp op = TOp::Insert;
  uint32_t recNo = 0;  // updates and deletes
  // One per field: nullopt leaves the field alone; an invalid QVariant clears it; a QString is
  // given to the field as text, anything else as its value.
  std::vector<std::optional<QVariant>> values;
};

class TSqlWriteSet {
 public:
  // table is borrowed, open, and must outlive the set.
  explicit TSqlWriteSet(TTable& table) : table_(table) {}
  TSqlWriteSet(const TSqlWriteSet&) = delete;
  TSqlWriteSet& operator=(const TSqlWriteSet&) = delete;

  // The image (RecordLength bytes) the statement read for a record; the first one counts.
  void Seen(uint32_t recNo, const uint8_t* image);
  void Add(TSqlWrite write);
  bool Empty() const { return writes_.empty(); }
  // Inserts waiting before the next one: the next record number is a guess until Commit.
  int PendingInserts() const { return inserts_; }
  // Writes everything or nothing (see above); answers the record numbers inserted.
  std::vector<uint32_t> Commit();
  void Clear();

 private:
  struct TDone {
    const TSqlWrite* write;
    uint32_t recNo;
    std::vector<QVariant> old;  // updates: the fields' values before, for the fields changed
  };
  std::vector<uint32_t> LockAll();
  void Verify(const std::vector<uint32_t>& records);
  void Apply(const TSqlWrite& w, TDone& done);
  void Undo(const TDone& done);
  QByteArray DiskImage(uint32_t recNo);

  TTable& table_;
  std::vector<TSqlWrite> writes_;
  std::map<uint32_t, QByteArray> seen_;
  int inserts_ = 0;
};

}  // namespace dbe
