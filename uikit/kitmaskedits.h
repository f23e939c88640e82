// Plain edits of the forms built on the combo edit without its button: TMaskEdit (an edit
// with an edit mask, read through Text() and EditMask()) and TDBEdit (a data-aware edit of
// one field). Both may turn typed letters to upper case, as the registers' name and search
// fields do.
#pragma once

#include "uikit/kitdbedits.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The character as the case rule gives it.
QChar AplicaCharCase(QChar ch, TEditCharCase charCase);

// A combo edit (Base) without its button whose typed characters follow CharCase.
template <class Base>
class TCharCaseEdit : public Base {
 public:
  explicit TCharCaseEdit(QWidget* parent) : Base(parent) {
    this->SetButtonWidth(0);
    this->ClickKey = 0;
  }
  TEditCharCase CharCase = ecNormal;

 protected:
  bool KeyPress(QChar& ch) override {
    if (ch.unicode() >= 32) ch = AplicaCharCase(ch, CharCase);
    return Base::KeyPress(ch);
  }
};

class TMaskEdit : public TCharCaseEdit<TCustomComboEdit> {
 public:
  explicit TMaskEdit(QWidget* parent = nullptr) : TCharCaseEdit(parent) {}
};

class TDBEdit : public TCharCaseEdit<TKitDBComboEdit> {
 public:
  explicit TDBEdit(QWidget* parent = nullptr);
};
