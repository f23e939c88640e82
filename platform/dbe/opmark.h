// Operations under way. A scope's writes (syncscope.h: an entry with its balances, movement and
// totals; a batch of documents; a closing) belong together, but their undo lives in the memory
// of the process: one killed in the middle leaves tables that disagree with one another. So
// before a table is first written inside a scope, its file's name goes into the station's
// record in the table's folder; the record is emptied once the scope's end has put the writes
// on the disk. A record that names files and whose process is gone is an operation that never
// ended.
//
// File: kOpMarkPrefix + a name unique to the process, in the folder (hidden like the hold
// file), made at the process's first scope write there and kept open, with an open-file lock on
// byte 0, until the process ends:
//
//   two slots, written by turns: one at 0, the other at a span (4096, doubled as often as a
//   body needs: a body too large for the first slot is written at the doubled span, past
//   every slot there is). A write of more than a sector may reach the disk in part; the slot
//   not being written keeps the last image whole. Each slot, integers little-endian:
//   0   8   "ORBOBRA2"
//   8   8   sequence: the whole slot with the higher one is the record
//   16  4   length n of the body; 0: nothing under way
//   20  4   CRC-32 (zip's) of bytes 0..19 and the body
//   24  n   the names of the table files under way, each followed by '\n'; then, once the
//           process has written any, "@boot " and the boot it runs in, and every table file
//           it has written in the folder since it made the record, each as '+' name '\n'
//   A record with no whole slot cannot be read (being made, or a leftover once a minute old).
//   A record of the previous version ("ORBOBRA1", a 4-byte length, the body) is still read.
//
// A name that begins with kOpWordsMark is no table file: it is an operation's own words
// (NameOperation in syncscope.h: what it was and over which period), which the handler gets
// among the files, so that the subsystem that wrote them knows what to run again. Words are
// synced when named and when they leave, and never armed: a finished operation is not handed
// on after a power cut.
//
// A name that begins with kOpMakingMark is a table file being made (TTable::CreateTable): named
// and synced before the file is made, gone once its files and folder are synced. Never armed.
// A dead station's record naming one hands it to the repair, which takes the table's files
// away when its header is not whole (the making was cut: nothing was written in it), so that
// the next open makes it again; the handler never gets it. A table whose header is not whole
// and which no record names so was not cut while it was made, and is refused.
//
// A station opening a table of the folder first looks for records whose lock nobody holds and
// takes each one's lock: an empty one is removed; for one that names files, the tags of those
// tables are rebuilt from their records (a kill in the middle of an index update outside a
// batch hold leaves pages that point past what was written), then the record is handed to the
// handler the upper layers install (which puts the tables right and tells the user) and
// removed once the handler answers that it did, or kept for the next open.
//
// What reaches the disk:
//   - a kill (SIGKILL included) leaves the record with the writes it guards in the page cache:
//     it is written before them and emptied only after them, so it never misses one;
//   - a file the process writes for the first time is armed: named in the part that stays,
//     and the record synced before the write. A power cut may keep any part of what a post
//     wrote in place, finished or not: a record of an earlier boot hands on every file it
//     names as armed, one of this boot (the process killed, the page cache whole) only those
//     under way. A post pays no sync of its own for the record after its tables are armed;
//   - a batch scope, whose holds write in place for seconds, syncs the record each time it
//     names one more file (a few syncs a batch), so that a batch cut by a power cut is found
//     as well.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace dbe {

inline constexpr char kOpMarkPrefix[] = ".orbalistra-obra.";
inline constexpr char kOpWordsMark = '=';
inline constexpr char kOpMakingMark = '~';

namespace opmark {

// Puts right what a dead station left under way in folder: the names of the table files its
// operation wrote (as the station spelled them, without folder). Answers true when the tables
// are right again, or marked so that no one takes them for right (the record then goes).
using THandler = bool (*)(const QString& folder, const QStringList& files);
// Answers the one it replaces; null: records are left where they are.
THandler SetHandler(THandler handler);

// The table file (name in the folder) is about to be written by a scope of this thread: named
// in the station's record before this returns; durable: the record synced as well. Raises
// EDbeError(WriteFailed) when the record cannot be written (the write must not go on).
// An operation's words (a name beginning with kOpWordsMark) are always durable.
void Note(const QString& folder, const QString& file, bool durable);
// The same for several files of the folder at once, in one write of the record.
void Note(const QString& folder, const QStringList& files, bool durable);
// The scope that noted them ended: the files leave the record (each as often as noted).
// Never raises.
void Done(const std::vector<std::pair<QString, QString>>& notes);

// Before the handler: the tables a dead station's operation was writing (files as above, its
// words among them) put in order, their tags rebuilt and a count past a file's end mended
// (cut: the record is of an earlier boot, a power cut), and a table whose making was cut taken
// away. The table layer, which stands above this record, installs it (TTable); null leaves them
// as they are. Answers false when such a table could not be taken away now (another station
// holds it): the record stays for the next open. SetRepair answers the one replaced.
using TRepair = bool (*)(const QString& folder, const QStringList& files, bool cut);
TRepair SetRepair(TRepair repair);

// Hands the dead records of folder to the handler (see above). Never raises; does nothing
// while this thread is handling one already.
void Recover(const QString& folder);

// Whether an operation is under way in folder, after handing its dead records to the handler
// (Recover): a record, of a live station (read without its lock) or one the handler kept,
// names a table under way, or a batch hold's journal (kHoldJournalSuffix) lies there. A record
// naming only the files it armed is not; one that cannot be read whole (being made) is. For a
// reader that needs the folder's tables as they stand between operations (a backup). Never
// raises.
bool UnderWay(const QString& folder);

// This process's record in folder (its path), empty when it has none; and the files it names.
QString OwnRecord(const QString& folder);
QStringList Named(const QString& recordPath);

}  // namespace opmark
}  // namespace dbe
