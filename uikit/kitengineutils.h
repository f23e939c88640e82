// Datasets over a copy of an engine table's cursor: a second handle on the same table file,
// so a search can walk, filter or switch index without moving the table the user sees.
#pragma once

#include "platform/dbe/dbetable.h"

// A table's cursor copied without its index: the table file, filter and filter event.
class TCloneDbDataset : public dbe::TTable {
 public:
  TCloneDbDataset() = default;
  TCloneDbDataset(const TCloneDbDataset&) = delete;
  TCloneDbDataset& operator=(const TCloneDbDataset&) = delete;

  // The clone refuses every change; set only while it is closed.
  bool ReadOnly() const { return TDataSet::ReadOnly(); }
  void SetReadOnly(bool readOnly);

  // Takes the cursor of source (borrowed for the call only): the same database and table,
  // opened when source is open (closed first when it is on another table), its Filter and
  // OnFilterRecord, and its Filtered unless reset. Without reset the clone stands on source's
  // record; with reset it is unfiltered and on its first record.
  void TakeCursorOf(dbe::TTable& source, bool reset);

 protected:
  // The clone's order, set once it is open (the tags are known only then).
  virtual void TakeOrderOf(dbe::TTable&, bool) {}
};

// The same with the index: without reset the clone follows source's IndexName (or
// IndexFieldNames); with reset it has no index and no range.
class TCloneTable : public TCloneDbDataset {
 protected:
  void TakeOrderOf(dbe::TTable& source, bool reset) override;
};
