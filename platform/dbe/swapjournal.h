// A swap of several files, in one folder or in several, that is whole or undone across crashes.
//
// Every name a journal holds is a plain file name of the folder it lies in, so a journal
// planted in the tree can never rename a file of another folder. A swap has a journal in each
// folder it touches and in every folder between those and its root (the folder given to
// TFileSwap, the targets' folder or one above them): kSwapJournalName in the root, and
// "<kSwapJournalName>.<id>" in each other folder (so that a swap run while another is armed
// over the same folder keeps a journal of its own). The root's journal decides for them all:
//
//   line                                   meaning
//   "ORBALISTRA TROCA 2"                   format
//   "I <id>"                               the swap (random, the same in each of its journals)
//   "R" | "P"                              the root's journal | a part beneath it
//   "K 0" | "K 1"                          the old files are removed | kept at their asides
//   "D <folder>"                           a folder beneath with a part of this swap
//   "U" (optional)                         the new files are copies taken before work done
//                                          in place (Arm): finishing the swap undoes the work
//   "N <words>" (optional)                 the run the swap belongs to (SetDescription), for
//                                          the user to be told; a journal without it is
//                                          recovered the same, and told in general words
//   "S <e>\t<target>\t<new>\t<aside>"      one step, plain names of this folder; <e> 1 when
//                                          the target existed; <new> empty: target removed
//   "FIM"                                  the journal is whole
//   "VALE" (root only)                     every part is whole and every new file in its folder
//   "FEITO" (root only)                    every new file is in place
//
// A new file the caller made in another folder is moved into its target's folder first, as
// "<target>.troca-novo"; an old file the caller wants kept elsewhere goes aside in its folder
// ("<target>.troca-ant") and is moved out once the swap is whole (a crash in between leaves it
// there, kept). States and who moves between them (TFileSwap::Run, or RecoverSwap at the next
// open of any folder of the swap):
//
//   none --parts synced, their new files moved in--> staged --the root's synced, its new files
//   moved in, "VALE" synced (with the root's at once when it has none)--> committed
//   committed --targets to asides, news to targets--> moved
//   moved --"FEITO" synced--> placed --asides removed (unless kept), parts, then root removed--> none
//
// Before "VALE" nothing was renamed over a target: a recovery undoes the swap (the staged new
// files and the journals go). From "VALE" on it finishes it in every folder: a target still in
// place goes to its aside, a new file not yet moved goes to its target. A part whose root has
// no journal of its swap was never committed (the root's is written after the parts and
// removed after them). A part is found from the folder opened, going up one folder at a time
// while each journal above is of the same swap and names the folder below; a folder open to
// every user (sticky or world-writable) on the way is refused. Every step checks what is on
// the disk, so a recovery interrupted in turn is finished by the next one. A failure within Run
// undoes the renames done; when even that fails the journals stay and the next open finishes
// the swap. The caller holds the folders of every target and of the root (TFolderHold).
//
// The copies a run takes of the tables it rewrites in place lie in a folder of the root,
// "<kSwapCopiesPrefix><id>" (CopiesFolder), with the run's words in its file "palavras": a
// recovery of the root removes such a folder once no journal of its id is left, for a run
// killed before it armed its swap left only the folder.
//
// A journal of the first format ("ORBALISTRA TROCA 1", one folder, no "I", "R", "D" or "VALE":
// whole at "FIM") left by an earlier version is finished when every name it holds is a plain
// name of its folder, and refused otherwise.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/dbe/swaprecovery.h"

namespace dbe {

inline constexpr char kSwapJournalName[] = ".orbalistra-troca";
inline constexpr char kSwapCopiesPrefix[] = ".orbalistra-troca-copias.";

class TFileSwap {
 public:
  // journalFolder must lie on every target's path (the targets' folder or above).
  explicit TFileSwap(const QString& journalFolder);

  // target is replaced by replacement (empty: target removed); the old target goes to aside
  // (empty: beside the target, with a suffix). Absolute paths.
  void Add(const QString& target, const QString& replacement, const QString& aside = QString());
  // The files of a table (data, index, memo, in whatever case they lie) replaced by the same
  // files of another name in another or the same folder; the replacement table may lack an
  // index or memo that the target has (then that file of the target is removed).
  void AddTable(const QString& targetFolder, const QString& targetName,
                const QString& newFolder, const QString& newName,
                const QString& asideFolder = QString(), const QString& asideName = QString());
  // The old files stay at their asides for the caller.
  void SetKeepAsides(bool keep) { keep_ = keep; }
  // The caller has put the new files on the disk already (else Run and Arm sync them before
  // the journal is written).
  void SetNewFilesSynced() { newFilesSynced_ = true; }
  // The run's own words (its kind, company and year, one line), written in the journals: a
  // recovery hands them to the handler of swaprecovery.h.
  void SetDescription(const QString& words);
  // The folder of the root for the copies of a run that works in place (made at the first
  // call, fresh, with the description written in it; absolute, ending in '/'). Raises
  // EDbeError(WriteFailed) when it cannot be made. The caller removes it once the swap is
  // disarmed or run; one left by a killed run goes with the next recovery of the root.
  QString CopiesFolder();
  bool Empty() const { return steps_.empty(); }
  // Renames the swap makes (the steps AfterStep counts between the journal and its removal).
  int Renames() const;

  // Raises EDbeError(WriteFailed) naming what failed; the files are then as before, or (when
  // the undo failed too) the journal stays and the next open of the folder finishes the swap.
  void Run();

  // For work done in place on the targets, with the replacements as copies of them taken
  // before: Arm writes the journal now, so that an interruption before Disarm is finished at
  // the next open by putting the copies back (the work undone whole). Disarm, once the work is
  // whole, removes the journal and the copies; Run, after a failure, puts the copies back.
  void Arm();
  void Disarm();
  bool Armed() const { return armed_; }

  struct TStep {
    // Absolute, all in the target's folder.
    QString target, replacement, aside;
    QString source;  // where the caller made the new file, when elsewhere: moved in first
    QString keptAt;  // where the caller wants the old file kept, when elsewhere
    bool existed = false;
  };

 private:
  void Prepare();
  QString folder_;
  QByteArray id_;
  std::vector<TStep> steps_;
  bool keep_ = false;
  bool armed_ = false;  // the journal is on the disk
  bool newFilesSynced_ = false;
  QByteArray words_;  // SetDescription's, one line
  bool undoes_ = false;  // armed: the new files are copies, the swap undoes the work
  QString copies_;
};

// RecoverSwap (swaprecovery.h) finishes (or, uncommitted, undoes) the swap journalled in a
// folder, if there is one, in every folder of the swap, under the hold of them all; it answers
// whether there was one. It raises EFolderHeld when another station keeps a folder,
// EDbeError(WriteFailed) when a file cannot be moved (the journals stay), ERefusedName when a
// journal holds a name that is not a plain name of its folder, or its swap leads to a folder
// open to every user: nothing is moved or held, the journals stay.
namespace swapjournal_internal {
// Tests: called after each step of a swap being run (-1, -2, ..: a journal written or a new
// file moved into its folder, before the commit; 0: "VALE" synced; 1..n: a rename done;
// n + 1: "FEITO" synced; n + 2: the root's journal removed).
extern std::function<void(int step)> AfterStep;
}  // namespace swapjournal_internal

}  // namespace dbe
