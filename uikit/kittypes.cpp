#include "uikit/kittypes.h"

#include <QKeyEvent>

Qt::Alignment QtAlignmentOf(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same codes as the letters
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return modifiers & Qt::KeypadModifier ? 0x60 + (qtKey - Qt::Key_0) : qtKey;
  switch (qtKey) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Plus:
      return modifiers & Qt::KeypadModifier ? VK_ADD : 0xBB;
    case Qt::Key_Minus:
      return modifiers & Qt::KeypadModifier ? VK_SUBTRACT : 0xBD;
    default:
      return 0;
  }
}

TShortCut ShortCutOf(const QKeyEvent* event) {
  const int vk = VirtualKeyOf(event->key(), event->modifiers());
  if (vk == 0) return 0;
  int sc = vk;
  if (event->modifiers() & Qt::ShiftModifier) sc |= scShift;
  if (event->modifiers() & Qt::ControlModifier) sc |= scCtrl;
  if (event->modifiers() & Qt::AltModifier) sc |= scAlt;
  return sc;
}
