// The reduced-code option of a chart browse's search panel: "Cód.Redu&zido" beside the code and
// name options, with the access and auxiliary edits in place of the single search field,
// searching the chart (the browse's tab) by its tag CGPCC.
#pragma once

#include <functional>

class QRadioButton;
class TMaskEdit;
class TfrmPadraoManut;

class TProcuraReduzida {
 public:
  // janela: the chart browse whose panel gains the option; it must outlive this helper (its
  // member). achou runs when Enter finds the account.
  TProcuraReduzida(TfrmPadraoManut& janela, std::function<void()> achou);

  QRadioButton* rbtnReduzido;
  TMaskEdit* medtAcesso;
  TMaskEdit* medtAuxiliar;

  // The option chosen: the two edits, emptied, take the single field's place.
  void Escolhe();
  // Nearest account while typing; with exato, the account itself, saying whether it was found.
  bool Procura(bool exato);

 private:
  TfrmPadraoManut& janela_;
  std::function<void()> achou_;
};
