// A DBF file's header record count made to agree with what the file holds.
//
// The program counts a table's records by its size; dBase readers and other programs trust the
// header's count (offset 4, little-endian). A power cut may keep a raised count without the
// record appended before it, or an append without the count raised after it; a redo log's
// replay may write an older count over records the file holds. The repair paths that run with
// the table alone (the replay of the logs, the repair of a dead station's record) bring the
// count to the whole records the file holds, and drop a torn last record, leaving the end mark
// (0x1A) after the last whole one. An ordinary open never does: another station may be
// appending.
#pragma once

#include <QString>

namespace dbe {

// Mends the file open on fd (read-write), named name for messages. Answers whether it
// changed it; a file that is no DBF (its version byte unknown, its lengths impossible) is left
// as it is. Raises EDbeError(WriteFailed) when a write fails. Does not sync.
bool MendRecordCount(int fd, const QString& name);

}  // namespace dbe
