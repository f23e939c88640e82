// TfrmConsultaMovimento ("Consulta Movimentos"): the account picker of the movement
// consultation, a browse of the active company's chart that only looks accounts up and opens
// a consultation window ("&Consultar", Enter) for the current one. It keeps the company it
// opened with and hands it to every window it opens.
#pragma once

#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QRadioButton;
class TMaskEdit;
class TProcuraReduzida;
class TfrmConsultaMovimentoCad;

class TfrmConsultaMovimento : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmConsultaMovimento(QWidget* parent = nullptr);
  ~TfrmConsultaMovimento() override;

  TContextoPlano Contexto;
  QRadioButton* rbtnReduzido;  // "Cód.Redu&zido", of procuraReduzida_
  TMaskEdit* medtAcesso;
  TMaskEdit* medtAuxiliar;

  // Opens the consultation of the current account; null when the chart is empty.
  TfrmConsultaMovimentoCad* Consultar();
  void mnuIncluirClick() override;
  void mnuAlterarClick() override;
  void rbtnReduzidoClick();
  // While typing the nearest reduced code; exato (Enter in the auxiliary edit): the exact one.
  bool ProcuraReduzido(bool exato);

 private:
  std::unique_ptr<TProcuraReduzida> procuraReduzida_;
  void CriaColunas();
};
