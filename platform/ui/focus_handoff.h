// Keys a typist types while windows come and go reach the window they were meant for.
//
// On X11 with a window manager the keyboard moves between windows only when the manager moves
// it, and Qt reads keys in batches before it delivers them:
//   a window closes    its keys have nowhere to go until the manager focuses another window
//                      (the server sends them to the root or to the manager's frame), and
//                      the keys already sent to it arrive once it has gone (Qt drops them, or
//                      gives them to the hidden window). The closing window hands the focus
//                      to the window it was opened over (its transient parent) before it
//                      leaves the screen, and the keys already sent to it go to that window.
//   a modal one opens  the keys typed after the key that opened it, until the manager gives
//                      it the focus, were sent to the window below, which it now blocks, and
//                      Qt drops them. They are held, with every key typed after them, until
//                      the modal window has the focus, and then sent to it again, in the
//                      order typed (a question opened while the user types still drops them).
// Other platforms move the focus at once; there this does nothing.
#pragma once

namespace platform::ui {

// Installs the handoff on the running application (once; later calls do nothing).
void InstallFocusHandoff();
void RemoveFocusHandoff();

}  // namespace platform::ui
