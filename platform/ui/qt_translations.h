// Qt's own texts (file dialogs' "Look in" and "File name", the standard buttons) in Brazilian
// Portuguese, from the translations Debian ships with Qt.
#pragma once

namespace platform::ui {

// Installs Qt's Portuguese translations on the running application once. False when they are
// not installed on this machine: Qt's dialogs then speak English.
bool InstallQtTranslations();

}  // namespace platform::ui
