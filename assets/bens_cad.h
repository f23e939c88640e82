// TfrmBensCad: the edit form of one asset of the register, opened by the asset browse on
// its own current row (insert or edit). Besides the fields it keeps the asset key unique,
// checks the accounts against the chart, enables, clears and restores fields as type,
// nature, rate and balance date change, derives the index value and the index quantities,
// and locks the values of an asset that already has balance rows.
#pragma once

#include <QString>

#include "janelas/padraocad.h"

class QLabel;
class TCustomComboEdit;
class TDBDateEdit;
class TDBEdit;
class TfrmBensCon;
class TKitDBCalcEdit;
class TKitDBComboBox;
class TKitDBComboEdit;
class TKitSpeedButton;
class TZrTable;
class TDataSource;

class TfrmBensCad : public TfrmPadraoCad {
 public:
  // The browse is borrowed and outlives the modal form.
  explicit TfrmBensCad(TfrmBensCon* browse);
  ~TfrmBensCad() override;

  TKitDBComboEdit* dbedtConta;
  TDBEdit* dbedtNumero;
  TDBDateEdit* dbdtedtAquisicao;
  TKitSpeedButton* sbtnConsulta;
  TDBEdit* dbedtNumArq;
  TKitDBComboBox* dbcboTpBem;
  TKitDBComboBox* dbcboNatuBem;
  TKitDBComboEdit* dbedtBemOrigem;
  TDBEdit* dbedtFornecedor;
  TDBEdit* dbedtTpDocAquis;
  TDBEdit* dbedtN_NF;
  TDBEdit* dbedtSerDoc;
  TDBEdit* dbedtQtdBens;
  TKitDBCalcEdit* dbcledtVrAquis;
  TDBDateEdit* dbdtedtBalanco;
  TKitDBCalcEdit* dbcledtVrUltBal;
  QLabel* dbtxtVrIndice;
  TKitDBCalcEdit* dbcledtQtdInd;
  TDBEdit* dbedtTxDepr;
  TDBDateEdit* dbdtedtinidep;
  TKitDBComboEdit* dbcbedtCtaDep;
  TKitDBComboEdit* dbcbedtCtaDepDesp;
  TKitDBCalcEdit* dbcledtVrDepr;
  TDBEdit* dbedtQtdIndDep;
  TZrTable* tabBensCad;
  TDataSource* dsBensCad;

  void FormShowBens();
  void VerificaDadosGravar();
  void bbtnOkBensClick();
  void bbtnCancelaClick();
  bool dbedtContaExit(TKitDBComboEdit* edit);
  bool dbedtNumeroExit();
  bool dbdtedtAquisicaoExit();
  bool dbdtedtBalancoExit(bool doUsuario);
  bool dbcledtVrAquisExit();
  bool dbcledtVrUltBalExit();
  bool dbcledtVrDeprExit();
  bool dbedtQtdBensExit();
  bool dbedtBemOrigemExit();
  bool dbdtedtinidepExit();
  void dbcboTpBemChange();
  void dbcboNatuBemChange();
  void dbedtTxDeprChange();
  void sbtnConsultaClick();
  void ConsultaContaDepreciacao(TKitDBComboEdit* edit);
  void dbedtBemOrigemButtonClick();
  // Forgets the remembered values and the rate (after a new asset and on closing).
  static void EsqueceLembrados();
  // Closing never asks; every way out forgets the remembered values.
  void reject() override;
  void done(int resultado) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Constroi();
  void MostraIndice();
  void DefineIndice(double valor);
  TfrmBensCon* con_;  // borrowed
  QWidget* grpTipoBens_ = nullptr;
  QWidget* grpIndiceBens_ = nullptr;
  QWidget* grpDepBens_ = nullptr;
};
