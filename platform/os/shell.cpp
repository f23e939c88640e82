#include "platform/os/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace platform::os {
namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

QString TempFolder() {
  return QDir::cleanPath(QDir::tempPath());
}

void SetUrlOpener(UrlOpener opener) {
  Opener() = std::move(opener);
}

bool OpenDocument(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (Opener()) return Opener()(url);
  return QDesktopServices::openUrl(url);
}

bool OpenHelpFile(const QString& path, int /*context*/) {
  return OpenDocument(path);
}

}  // namespace platform::os
