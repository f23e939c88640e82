// Keys put in the window system's queue, as a keyboard puts them: the event loop hands each
// to the window that has the focus when it comes out, after whatever runs now. QTest's keys
// are handed over at once to the widget named, so they cannot show what becomes of keys typed
// while the program is busy (a loop that processes events meanwhile may take them, or leave
// them for later). Qt's own test helpers send through this interface; its header is not
// installed, so its exported entry is declared here.
#pragma once

#include <QEvent>
#include <QString>
#include <Qt>

class QWindow;

class QWindowSystemInterface {
 public:
  struct AsynchronousDelivery {};
  template <typename Delivery>
  static bool handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                             const QString& text, bool autorep, ushort count);
};

namespace teclas {

// Press and release of a key (text: the character it types), for the focused window.
inline void NaFila(int tecla, const QString& texto = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
  using Q = QWindowSystemInterface;
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
    Q::handleKeyEvent<Q::AsynchronousDelivery>(nullptr, t, tecla, m, texto, false, 1);
}

// Characters ("\n" is Enter).
inline void NaFila(const QString& texto) {
  for (QChar c : texto) {
    if (c == QLatin1Char('\n'))
      NaFila(Qt::Key_Return, QStringLiteral("\r"));
    else
      NaFila(c.toUpper().unicode(), QString(c));
  }
}

}  // namespace teclas
