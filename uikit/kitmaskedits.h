// Plain edits of the forms built on the combo edit without its button: TMaskEdit (an edit
// with an edit mask, read through Text() and EditMask()) and TDBEdit (a data-aware edit of
// one field). Both may turn typed letters to upper case, as the registers' name and search
// fields do.
#pragma once

#include "uikit/kitdbedits.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TMaskEdit : public TCustomComboEdit {
 public:
  explicit TMaskEdit(QWidget* parent = nullptr);
  TEditCharCase CharCase = ecNormal;

 protected:
  bool KeyPress(QChar& ch) override;
};

class TDBEdit : public TKitDBComboEdit {
 public:
  explicit TDBEdit(QWidget* parent = nullptr);
  TEditCharCase CharCase = ecNormal;

 protected:
  bool KeyPress(QChar& ch) override;
};

// The character as the case rule gives it.
QChar AplicaCharCase(QChar ch, TEditCharCase charCase);
