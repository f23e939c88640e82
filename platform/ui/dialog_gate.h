// Checks ExecDialog (message_service.h) runs before it shows any dialog: a layer above can
// make a dialog ask its own question first (through the message service, so tests answer
// it) and keep the dialog from showing.
#pragma once

#include <functional>

class QDialog;

namespace platform::ui {

// A gate answering false keeps the dialog from showing, and ExecDialog answers
// QDialog::Rejected. Gates are kept for the life of the process, run in the order added.
void AddDialogGate(std::function<bool(QDialog& dialog)> gate);

}  // namespace platform::ui
