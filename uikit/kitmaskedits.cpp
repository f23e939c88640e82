#include "uikit/kitmaskedits.h"

QChar AplicaCharCase(QChar ch, TEditCharCase charCase) {
  switch (charCase) {
    case ecUpperCase:
      return ch.toUpper();
    case ecLowerCase:
      return ch.toLower();
    case ecNormal:
      break;
  }
  return ch;
}

TMaskEdit::TMaskEdit(QWidget* parent) : TCustomComboEdit(parent) {
  SetButtonWidth(0);
  ClickKey = 0;
}

bool TMaskEdit::KeyPress(QChar& ch) {
  if (ch.unicode() >= 32) ch = AplicaCharCase(ch, CharCase);
  return TCustomComboEdit::KeyPress(ch);
}

TDBEdit::TDBEdit(QWidget* parent) : TKitDBComboEdit(parent) {
  SetButtonWidth(0);
  ClickKey = 0;
  AlwaysEnableButton = false;
}

bool TDBEdit::KeyPress(QChar& ch) {
  if (ch.unicode() >= 32) ch = AplicaCharCase(ch, CharCase);
  return TKitDBComboEdit::KeyPress(ch);
}
