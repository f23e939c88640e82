#include "uikit/kitconst.h"

QCursor KitScreenCursor(int cursor) {
  switch (cursor) {
    case crKitHand:
      return QCursor(Qt::PointingHandCursor);
    case crKitDragHand:
      return QCursor(Qt::ClosedHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}
