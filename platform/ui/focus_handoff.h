// The keys a typist types while a window closes reach the window below it.
//
// On X11 with a window manager, a closing window's keys have nowhere to go until the manager
// focuses another window: the server sends them to the root or the manager's frame (lost), or
// they were sent to the closing window before it went and arrive once it has gone (Qt drops
// them, or gives them to the hidden window). The window that had the keyboard hands it to the
// window it was opened over (its transient parent) before it is taken off the screen, so the
// server sends the next keys there at once, and the keys already on their way to it are
// delivered to that window in the order typed. Other platforms move the focus by themselves;
// there this does nothing.
#pragma once

namespace platform::ui {

// Installs the handoff on the running application (once; later calls do nothing).
void InstallFocusHandoff();
void RemoveFocusHandoff();

}  // namespace platform::ui
