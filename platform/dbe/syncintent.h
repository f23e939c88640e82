// Naming an operation's tables before its first write (syncscope.h, opmark.h).
#pragma once

#include <vector>

namespace dbe {

class TScopeTable;

// Names the tables an operation of the open scope is about to write in the station's record of
// operations under way, each folder's record written once for all of them, as each table's
// first write inside the scope would name it alone. A table named and then not written costs a
// needless repair after a kill, nothing more. Does nothing without a scope; raises
// EDbeError(WriteFailed) when the record cannot be written (nothing may be written then).
void IntendWrites(const std::vector<TScopeTable*>& tables);

}  // namespace dbe
