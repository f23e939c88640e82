// Constants of the kit: its two screen cursors.
#pragma once

#include <QCursor>

inline constexpr int crKitHand = 14000;
inline constexpr int crKitDragHand = 14001;

// The cursor registered under a kit cursor number (the arrow for any other number).
QCursor KitScreenCursor(int cursor);
