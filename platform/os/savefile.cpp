#include "platform/os/savefile.h"

#include <QSaveFile>
#include <QString>

namespace platform::os {

bool CommitWhole(QSaveFile& file, QString* reason) {
  if (!file.isOpen()) {
    if (reason) *reason = file.errorString();
    return false;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    if (reason) *reason = file.errorString();
    file.cancelWriting();
    file.commit();  // discards the temporary file
    return false;
  }
  if (file.commit()) return true;
  if (reason) *reason = file.errorString();
  return false;
}

}  // namespace platform::os
