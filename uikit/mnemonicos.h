// The Alt+letter keys the controls of a part of a window answer: the mnemonics Qt registers for
// buttons, labels with a buddy, group boxes, tabs and menu-bar titles, and those of the kit's
// own labels and speed buttons. A window that hosts others (the MDI main window) sets its own
// aside while a hosted window that has the same letter holds the focus: Qt finds such a pair
// ambiguous and hands the key to whichever registered first.
#pragma once

#include <QList>
#include <QKeySequence>
#include <QString>

class QWidget;

// The mnemonics of raiz and of every control inside it that Qt would activate now: visible,
// enabled, in raiz's own top-level window (a dialog parented inside raiz is another window).
QList<QKeySequence> MnemonicosAtivos(const QWidget* raiz);

// texto without the "&" that marks its mnemonic; a doubled "&&" stays as it is.
QString SemMnemonico(const QString& texto);
