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

TDBEdit::TDBEdit(QWidget* parent) : TCharCaseEdit(parent) {
  AlwaysEnableButton = false;
}
