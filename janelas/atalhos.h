// The Alt+letters of a window as a typist uses them, without looking:
//
//   the letter of a page's tab       shows the page and puts the focus in its first field
//                                    (Qt shows the page and leaves the focus where it was:
//                                    the keys typed next went into a field of another page)
//   the letter of a caption on a     shows that page and does what the caption does (its
//   page not shown                   field takes the focus, its box is ticked)
//   a letter no caption has          is dropped (Qt types it into the focused field: a code
//                                    "00u" out of "00" and Alt+U)
//
// A letter the shown captions share, or a caption on show, is left to Qt and to the
// application's key hook (platform/ui/field_navigation.h).
#pragma once

class QWidget;

// Gives `janela` (a dialog, or the content of an MDI child) these keys for as long as it
// lives; they act while it is shown and the focus is in it. Once per window.
void LigaAtalhos(QWidget* janela);

// The first field of `pagina` in the order it is laid out that can take the focus now (or,
// with soVisiveis false, once shown), or null.
QWidget* PrimeiroCampo(QWidget* pagina, bool soVisiveis = true);
