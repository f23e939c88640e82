// The cities GECD (root level): browse, edit dialog and listing. The dialog is also opened by
// the company and person dialogs for a city code they do not know.
#pragma once

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class TKitDBComboBox;
class TMaskEdit;

class TfrmCidadesCad : public TfrmPadraoCad {
 public:
  explicit TfrmCidadesCad(QWidget* parent = nullptr);

  TKitDBComboBox* dbcboUF;
  TDBEdit* dbedtCodDIPJ;
  TDBEdit* dbedtCodEst;
  TKitDBComboBox* dbcboIsento;

  // Leaving the DIPJ code: its digits zero-filled to four.
  void dbedtCodDIPJExit();

 protected:
  bool VerificaRegistro() override;
};

class TfrmCidadesCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmCidadesCon(QWidget* parent = nullptr);

  // The state beside the name in the search by name (two letters, upper case).
  TMaskEdit* edtUFProc;
  void edtUFProcChange();
  // Enter in the state: the exact name and state; found, the search panel closes.
  void edtUFProcEnter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  TfrmPadraoCad* CriaCadastro() override { return new TfrmCidadesCad(this); }
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

// The city table's field rules (masks, display of ISENTO_ICM, required fields), for the
// browse and for any form that edits GECD through its own table.
class TDataSet;
void PreparaTabelaCidades(TDataSet& gecd);
