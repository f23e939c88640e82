// Small types shared by the kit's edits: text alignment and the platform's shortcut numbers
// (virtual-key code plus shift, control and alt bits), which the forms store as plain numbers
// (113 for F2, 32808 for Alt+Down).
#pragma once

#include <Qt>

#include "platform/db/dbtypes.h"  // TAlignment

class QKeyEvent;

Qt::Alignment QtAlignmentOf(TAlignment alignment);

// Shared by the data-aware and the owner-drawn combo boxes, so both headers fit one file.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

using TShortCut = int;
inline constexpr int scShift = 0x2000;
inline constexpr int scCtrl = 0x4000;
inline constexpr int scAlt = 0x8000;

// Virtual-key codes of the keys the kit and the forms name.
inline constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B,
                     VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
                     VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
                     VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                     VK_F1 = 0x70, VK_F2 = 0x71;

// The virtual-key code of a Qt key (0 when it has none), and the shortcut of a key event.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
TShortCut ShortCutOf(const QKeyEvent* event);
