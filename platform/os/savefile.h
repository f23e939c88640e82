// Putting a file written through QSaveFile in place of its target, only when it was written
// whole.
#pragma once

class QSaveFile;
class QString;

namespace platform::os {

// QSaveFile::commit() takes a last flush that wrote only part of its buffer (a disk that filled
// at the end) for a success: the flush and any error the file met on the way are checked
// first. A file not written whole is discarded and the target left as it was; false then, with
// the system's reason in reason.
bool CommitWhole(QSaveFile& file, QString* reason = nullptr);

}  // namespace platform::os
