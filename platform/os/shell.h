// The desktop's services the program uses: the temporary folder, and opening a help file
// or a document with the viewer the desktop associates with it.
#pragma once

#include <QString>
#include <functional>

class QUrl;

namespace platform::os {

// The system's temporary folder, without a trailing separator.
QString TempFolder();

// Opens a file with the desktop's viewer. False when the file does not exist or no viewer
// took it. The help-file form takes a context number that viewers cannot jump to; the
// file opens at its start.
bool OpenDocument(const QString& path);
bool OpenHelpFile(const QString& path, int context = 0);

// Replaces the desktop call (tests record the URL instead of starting a viewer).
// An empty function restores the desktop.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace platform::os
