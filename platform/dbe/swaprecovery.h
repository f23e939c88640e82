// Finishing a swap of files that was interrupted (swapjournal.h), as the first table opened in a
// folder does (folderhold.h).
#pragma once

#include <QString>

namespace dbe {

bool RecoverSwap(const QString& folder);
bool HasSwapJournal(const QString& folder);

// What a recovery did with a swap cut short, for the upper layers to tell the user.
struct TSwapRecovered {
  QString folder;  // the swap's root (or the folder of a part found alone)
  QString words;   // the run's (TFileSwap::SetDescription); empty when its journal had none
  bool undoesWork = false;  // the swap put back copies taken before work done in place
  // Finished from "VALE" on: the new files are in place (for undoesWork, the copies: the work
  // is undone). False: the swap was taken back before it replaced anything, the files are as
  // before it (for a run killed before its copies were armed, too).
  bool finished = false;
  bool onlyCopies = false;  // nothing but the copies of a run killed before it armed its swap
};
// Called once per swap recovered, after its folders are let go (from the open of a table);
// answers the one it replaces. Null: nobody is told.
using TSwapRecoveredHandler = void (*)(const TSwapRecovered& recovered);
TSwapRecoveredHandler SetSwapRecoveredHandler(TSwapRecoveredHandler handler);

}  // namespace dbe
