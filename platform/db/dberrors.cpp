#include "platform/db/dberrors.h"

EDatabaseError::EDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

void DatabaseError(const QString& message) {
  throw EDatabaseError(message);
}

void Abort() {
  throw EAbort();
}
