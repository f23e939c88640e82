// Initial balances: the window TfrmSaldosIniciaisCon (the chart with each account's opening
// balance, and "Recalcular Saldos") and its edit dialog TfrmSaldosIniciaisCad, in which the
// opening balance of one analytic account is typed and carried to its superior accounts.
//
// The window copies the active company's chart context when it is created and keeps working
// on that company and year while it stays open. The dialog moves the window's chart (its
// spin buttons and account edit choose the account) and writes through the window's balance
// table; the writing itself is in journal/saldosiniciais_dados.h.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QAction;
class QLabel;
class TComboEdit;
class TCurrencyEdit;
class TKitSpinButton;

class TfrmSaldosIniciaisCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmSaldosIniciaisCon(QWidget* parent = nullptr);
  ~TfrmSaldosIniciaisCon() override;

  TZrTable* tabSC;  // CGSC of the copied company and year, on CGSCA; owned
  QAction* mnuReCalc;

  const TContextoPlano& Contexto() const { return contexto_; }

  void mnuAlterarClick() override;
  void mnuReCalcClick();
  void rbtnCodigoClickSI();
  void rbtnDescClickSI();
  // Enter in the search edit: true when the account was found.
  bool medtProcEnterSI();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AbreTabelas();
  void CriaComandos();
  void CalculaConta(TDataSet& d);
  TContextoPlano contexto_;
};

class TfrmSaldosIniciaisCad : public TfrmPadraoCad {
 public:
  // janela: the window whose chart and balances the dialog works on (borrowed; the dialog is
  // modal over it).
  explicit TfrmSaldosIniciaisCad(TfrmSaldosIniciaisCon* janela);
  ~TfrmSaldosIniciaisCad() override;

  TComboEdit* medtConta;
  TKitSpinButton* SpinContas;
  QLabel* lblNomeConta;
  TCurrencyEdit* medtSaldo;

  // From now on a change of the account edit is a typed account.
  void Pronto() { pronto_ = true; }
  // The opening balance the current account had when the dialog reached it.
  double ValorAnterior() const { return anterior_; }

  void SpinContasUpClick();
  void SpinContasDownClick();
  void medtContaChange();
  void medtContaButtonClick();
  void bbtnOkClickSI();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChegaNaConta();
  void MostraContaAtual();
  void FechaJanela();
  QPointer<TfrmSaldosIniciaisCon> janela_;
  std::unique_ptr<TZrTable> tabSuperiores_;  // the roll-up's own table on CGSC
  double anterior_ = 0;
  bool pronto_ = false;
};
