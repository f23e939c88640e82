// Data-aware edits whose leaving runs a rule of the form that may keep the focus in them.
// Their classes are not the kit's own, so AssociaDataSource leaves them alone: the form binds
// them (LigaEdits) when it is shown.
#pragma once

#include <QWidget>
#include <functional>

#include "core/excecoes.h"
#include "uikit/kitmaskedits.h"

template <class Base>
class TEditComSaida : public Base {
 public:
  using Base::Base;
  // Runs after the edit wrote its value into the field; false keeps the focus in the edit.
  std::function<bool()> Saida;

 protected:
  bool DoExit() override {
    if (!Base::DoExit()) return false;
    bool sai = true;
    if (Saida) ExecutaProtegido([&] { sai = Saida(); });
    return sai;
  }
};

using TDBEditSaida = TEditComSaida<TDBEdit>;
using TKitDBComboEditSaida = TEditComSaida<TKitDBComboEdit>;
using TMaskEditSaida = TEditComSaida<TMaskEdit>;

// Binds every TEditComSaida edit of the form to the data source.
void LigaEdits(QWidget* form, TDataSource* fonte);
