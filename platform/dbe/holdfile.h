// The name of a folder's hold file (folderhold.h), and the form of a folder's path that the
// holds, the logs and the swaps key it by.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace dbe {

inline constexpr char kHoldFileName[] = ".orbalistra-uso";

namespace folderhold_internal {
inline QString Clean(const QString& folder) {
  return QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder)
                             .absoluteFilePath());
}
}  // namespace folderhold_internal

}  // namespace dbe
