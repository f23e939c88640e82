// The master link of TXdDbfTable: a data link on the master's data source that tells the
// detail table when the master's current record changes or moves. Locate and Lookup of the
// table live beside it in dbflocate.cpp.
#pragma once

#include "platform/db/datasource.h"

namespace dbfengine {

class TXdDbfTable;

class TXdDataLink : public TDataLink {
 public:
  explicit TXdDataLink(TXdDbfTable& table) : table_(table) {}  // the table owns the link

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;

 private:
  TXdDbfTable& table_;
};

}  // namespace dbfengine
