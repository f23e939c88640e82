// Keyboard and mouse input for widget tests, sent straight to the widget as the window
// system would deliver it.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kittest {

inline void KeyPress(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// A key with its usual character (letters, digits, signs, Enter, Esc, Backspace).
inline void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QString text;
  if (key == Qt::Key_Return || key == Qt::Key_Enter)
    text = QStringLiteral("\r");
  else if (key == Qt::Key_Escape)
    text = QString(QChar(27));
  else if (key == Qt::Key_Backspace)
    text = QString(QChar(8));
  else if (key >= 0x20 && key < 0x7F && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
    text = (mods & Qt::ShiftModifier) ? QString(QChar(key)) : QString(QChar(key)).toLower();
  KeyPress(w, key, mods, text);
}

inline void KeyClicks(QWidget* w, const QString& chars) {
  for (QChar c : chars) {
    int key = c.toUpper().unicode();
    KeyPress(w, key, Qt::NoModifier, QString(c));
  }
}

inline void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // A move carries the held buttons in `button` and names no button of its own.
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  const Qt::MouseButton own = type == QEvent::MouseMove ? Qt::NoButton : button;
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), own, buttons, mods);
  QApplication::sendEvent(w, &e);
}

inline QPoint Centre(QWidget* w) {
  return w->rect().center();
}

inline void MousePress(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                       Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonPress, b, pos, mods);
}
inline void MouseRelease(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                         Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Mouse(w, QEvent::MouseButtonRelease, b, pos, mods);
}
inline void MouseClick(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                       Qt::KeyboardModifiers mods = Qt::NoModifier) {
  MousePress(w, pos, b, mods);
  MouseRelease(w, pos, b, mods);
}
inline void MouseClick(QWidget* w) {
  MouseClick(w, Centre(w));
}

}  // namespace kittest
