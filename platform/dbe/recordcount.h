// A DBF file mended to what a dBASE reader reads whole after a power cut.
//
// The program counts a table's records by its size (past the header's count only as far as
// the last record written, RecordsHeld in dbfformat.h); dBase readers and other programs trust the
// header's count (offset 4, little-endian) and stop at a record whose flag byte (its first) is
// neither a blank (live) nor '*' (deleted). A power cut keeps, of the writes since a file's
// last sync, any part: a raised count without the record appended before it, an append
// without the count raised after it, or a later append without an earlier one, which leaves
// a record never written (zeros) in the middle of the file. A redo log's replay may write an
// older count over records the file holds. The repair paths that run with the table alone (the
// replay of the logs, the repair of a dead station's record) mend all of it here: an ordinary
// open never does, as another station may be appending.
//
// A record whose flag byte is neither a blank nor '*' was never whole on the disk: a record
// synced, written in place (its flag byte rewritten with its own sector) or put back by a
// replay carries its flag. So it is one appended since the file's last sync and not reported
// saved (a post reported saved is synced, or in the log replayed before this). Such records
// at the end go, the end mark (0x1A) after the last whole record; one before a whole record
// becomes a deleted record of blanks. It is not taken out by moving the later records down:
// that rewrites records that were on the disk, in place (a cut in the middle of it would lose
// them), and moves every record number the indexes, the logs and a batch's journal hold. A
// deleted record is a row for no account that every reader, the program's included, passes
// over, and the months the dead station was writing are reprocessed after this repair, which
// adds any balance row the lost append held.
#pragma once

#include <QString>

namespace dbe {

// What MendRecordCount changed.
struct TRecordMend {
  bool count = false;    // the header's count, or a torn or unwritten tail cut off
  int deleted = 0;       // records never written, made deleted records of blanks
  bool Changed() const { return count || deleted > 0; }
};

// Mends the file open on fd (read-write), named name for messages; a file that is no DBF (its
// version byte unknown, its lengths impossible) is left as it is. Raises
// EDbeError(WriteFailed) when a write fails. Does not sync.
TRecordMend MendRecordCount(int fd, const QString& name);

}  // namespace dbe
