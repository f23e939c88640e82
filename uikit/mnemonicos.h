// The Alt+letter keys the controls of a part of a window answer: the mnemonics Qt registers for
// buttons, labels with a buddy, group boxes, tabs and menu-bar titles, and those of the kit's
// own labels and speed buttons. A window that hosts others (the MDI main window) sets its own
// aside while a hosted window that has the same letter holds the focus: Qt finds such a pair
// ambiguous and hands the key to whichever registered first.
#pragma once

#include <QList>
#include <QKeySequence>
#include <QString>
#include <QWidget>

class QWidget;

// The mnemonics of raiz and of every control inside it that Qt would activate now: visible,
// enabled, in raiz's own top-level window (a dialog parented inside raiz is another window).
QList<QKeySequence> MnemonicosAtivos(const QWidget* raiz);

// A letter more than one control of a window answers, with those controls (a tab bar once per
// tab): Qt hands such a key to one of them by turns, so Alt+C may press "&Cancela" when the
// user meant the field labelled "&Código".
struct TLetraRepetida {
  QKeySequence tecla;
  QList<const QWidget*> donos;
};

// The repeated letters of raiz's window: among every enabled control inside raiz, shown or
// not, that can be on the screen at the same time as another (two pages of one tab or stack
// never are).
// A window whose letters each name one thing gives an empty list.
QList<TLetraRepetida> LetrasRepetidas(const QWidget* raiz);

// Gives every label of raiz whose letter another control also answers the first letter of its
// text no other control uses, or none: buttons, tabs and group boxes keep theirs, and of two
// labels the first keeps it.
void DesfazLetrasRepetidas(QWidget* raiz);

// texto without the "&" that marks its mnemonic; a doubled "&&" stays as it is.
QString SemMnemonico(const QString& texto);

// A key as the X server delivers it and Qt's shortcut map matches it: Shift+Tab arrives as
// Backtab, a shifted symbol as its key with Shift (US layout), a keypad key as the main one
// (Qt drops the keypad modifier; only Enter stays apart from Return), a letter in upper case.
// Two keys equal here are one key to the user: Ctrl+Shift+Tab and Ctrl+Backtab.
QKeySequence TeclaComoX(const QKeySequence& tecla);
