// Finishing a swap of files that was interrupted (swapjournal.h), as the first table opened in a
// folder does (folderhold.h).
#pragma once

#include <QString>

namespace dbe {

bool RecoverSwap(const QString& folder);
bool HasSwapJournal(const QString& folder);

}  // namespace dbe
