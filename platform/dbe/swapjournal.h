// A swap of several files that is whole or undone, across crashes.
//
// The journal (kSwapJournalName in a folder of, or above, every target) is written and synced
// before the first rename, and removed once the last file is in place:
//
//   line                                   meaning
//   "ORBALISTRA TROCA 1"                   format
//   "K 0" | "K 1"                          the old files are removed | kept at their asides
//   "S <e>\t<target>\t<new>\t<aside>"      one step, paths relative to the journal's folder;
//                                          <e> 1 when the target existed; <new> empty: the
//                                          target is removed
//   "FIM"                                  the record is whole (without it nothing was renamed)
//   "FEITO"                                every new file is in place
//
// States and who moves between them (TFileSwap::Run, or RecoverSwap at the next open):
//
//   none --journal synced--> intent --targets to asides--> aside --news to targets--> moved
//   moved --"FEITO" synced--> placed --asides removed (unless kept), journal removed--> none
//
// From intent, aside or moved, RecoverSwap finishes the swap: a target still in place goes to
// its aside, a new file not yet moved goes to its target. Every step checks what is on the disk,
// so a recovery interrupted in turn is finished by the next one. A failure within Run undoes the
// renames done; when even that fails the journal stays and the next open finishes the swap.
// The caller holds the folders of every target and of the journal (TFolderHold) throughout.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/dbe/swaprecovery.h"

namespace dbe {

inline constexpr char kSwapJournalName[] = ".orbalistra-troca";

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
    QString target, replacement, aside;
    bool existed = false;
  };

 private:
  QString folder_;
  std::vector<TStep> steps_;
  bool keep_ = false;
  bool armed_ = false;  // the journal is on the disk
  bool newFilesSynced_ = false;
};

// Finishes the swap journalled in folder, if there is one, under the hold of its folders;
// answers whether there was one. Raises EFolderHeld when another station keeps a folder,
// EDbeError(WriteFailed) when a file cannot be moved (the journal stays), ERefusedName when
// the journal names a path that is not beneath its folder (or climbs to a folder the program
// does not work in): nothing is moved or held, the journal stays.
namespace swapjournal_internal {
// Tests: called after each step of a swap being run (0: journal synced; 1..n: a rename
// done; n + 1: "FEITO" synced; n + 2: journal removed).
extern std::function<void(int step)> AfterStep;
}  // namespace swapjournal_internal

}  // namespace dbe
